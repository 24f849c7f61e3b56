/*
 * Turns GDI drawing on a printer DC into calls to the entries of a loaded printer driver.
 * openPrinter loads and enables the driver, and the resulting PrinterDevice hangs on the DC, where
 * the drawing functions and the job calls find it. A drawing function cuts its target by
 * printerArea, realises the pen or brush it needs, packs the DC's state into a DRAWMODE and calls
 * the driver per visible rectangle. Information DCs draw nothing. ResetDC swaps in a new device
 * while the handle stays the same.
 */
#include "platform/gdi/printer.h"

#include "platform/gdi/dib.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printerdata.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/profiles.h"
#include "platform/ports/spooler.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

namespace win::gdi {

namespace {

// Packs the DC's text and background state for one driver call. The colours are masked to 24 bits,
// so the flag byte at the top of a COLORREF never reaches the driver. The raster operation is a
// parameter because some callers need R2_COPYPEN whatever the DC has selected.
DRAWMODE drawModeOf(const DeviceContext& dc, int rop2)
{
    DRAWMODE mode{};
    mode.Rop2 = SHORT(rop2);
    mode.bkMode = SHORT(dc.state.backgroundMode);
    mode.bkColor = dc.state.backgroundColour & 0xFFFFFF;
    mode.TextColor = dc.state.textColour & 0xFFFFFF;
    mode.TBreakExtra = SHORT(dc.state.breakExtra);
    mode.BreakCount = SHORT(dc.state.breakCount);
    mode.CharExtra = SHORT(dc.state.charExtra);
    mode.LbkColor = dc.state.backgroundColour & 0xFFFFFF;
    mode.LTextColor = dc.state.textColour & 0xFFFFFF;
    return mode;
}

// A physical object: asked for its size first, then realised into a block of that size.
std::vector<std::uint64_t> realize(PrinterDevice& p, SHORT style, const void* logical, LPARAM transform)
{
    // With a null output the driver only reports how many bytes the object takes. Zero or more
    // than 0x10000 bytes counts as a failure, and callers read the empty vector as "no such
    // object".
    const DWORD size = p.realize(p.device(), style, logical, nullptr, transform);
    if (size == 0 || size > 0x10000)
        return {};
    // The size is rounded up to whole 64-bit words, which also aligns the block to 8 bytes: 33
    // bytes become (33 + 7) / 8 = 5 words, or 40 bytes.
    std::vector<std::uint64_t> block((size + 7) / 8);
    if (p.realize(p.device(), style, logical, block.data(), transform) == 0)
        return {};
    return block;
}

std::vector<std::uint64_t> realizePen(PrinterDevice& p, COLORREF colour)
{
    const LOGPEN pen{PS_SOLID, {1, 0}, colour & 0xFFFFFF};
    return realize(p, OBJ_PEN, &pen, 0);
}

// A DIB's header with its colour table, as the driver reads it.
std::vector<BYTE> dibHeader(int width, int height, int bitCount, std::span<const RGBQUAD> colours)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = WORD(bitCount);
    header.biCompression = BI_RGB;
    // DIB rows are padded to 32 bits. At 24 bits a pixel, a row of 5 pixels has 120 bits, (120 +
    // 31) / 32 = 4 double words, so 16 bytes.
    header.biSizeImage = DWORD(((std::size_t(width) * bitCount + 31) / 32) * 4 * std::size_t(height));
    header.biClrUsed = DWORD(colours.size());
    // The colour table follows the header without a gap. A 24-bit DIB has no colours, and the
    // block is then the header alone.
    std::vector<BYTE> info(sizeof header + colours.size_bytes());
    std::memcpy(info.data(), &header, sizeof header);
    if (!colours.empty())
        std::memcpy(info.data() + sizeof header, colours.data(), colours.size_bytes());
    return info;
}

// A memory bitmap in the device's format, or monochrome, as the driver's blits take it as their source. GDI owns
// the bits; the driver fills them through DEVICEBITMAPBITS, and bmlpPDevice leads it to the device whose pixels
// they are (the device's pixels carry more than a colour, which only the device knows how to give them).
struct DeviceBitmap {
    BITMAP header{};
    // header.bmBits points into this vector. Moving the struct keeps the pointer good, since the
    // heap block moves along, but a copy's header would still point at the original's bits, and so
    // would a header whose vector has since been resized.
    std::vector<BYTE> bits;
};

// Lets the driver convert the pixels to its own layout. The result is empty when the driver has no
// DEVICEBITMAPBITS, when the size does not fit the header's fields, or when the driver refuses, so
// each caller needs another way to draw.
std::optional<DeviceBitmap> deviceBitmapOf(PrinterDevice& p, const DeviceContext& dc, const Surface& pixels)
{
    const int planes = pixels.mono() ? 1 : p.info.dpPlanes;
    const int bitsPixel = pixels.mono() ? 1 : p.info.dpBitsPixel;
    // Bitmap rows are padded to 16 bits, unlike the 32 bits of a DIB: 9 monochrome pixels give (9
    // + 15) / 16 = 1 word, 2 bytes. The max keeps a negative depth reported by the driver from
    // turning into a huge unsigned number; the check below then rejects it.
    const std::size_t rowBytes = ((std::size_t(pixels.width) * std::size_t(std::max(bitsPixel, 0)) + 15) / 16) * 2;
    if (!p.deviceBitmapBits || planes < 1 || bitsPixel < 1 || rowBytes > 0xFFFF || pixels.height > 0x7FFF)
        return std::nullopt;
    std::optional<DeviceBitmap> bitmap(std::in_place);
    BITMAP& header = bitmap->header;
    header.bmType = 0;
    header.bmWidth = WORD(pixels.width);
    header.bmHeight = WORD(pixels.height);
    header.bmWidthBytes = WORD(rowBytes);
    header.bmPlanes = BYTE(planes);
    header.bmBitsPixel = BYTE(bitsPixel);
    // The size of one plane in bytes. The planes lie one after another, so the buffer takes this
    // times the number of planes; mirrorRows relies on the same layout.
    header.bmWidthPlanes = DWORD(rowBytes * std::size_t(pixels.height));
    bitmap->bits.assign(std::size_t(header.bmWidthPlanes) * std::size_t(planes), 0);
    header.bmBits = bitmap->bits.data();
    header.bmlpPDevice = p.device();
    std::vector<RGBQUAD> colours;
    // The pixels travel as a DIB, 1 bit for monochrome and 24 bits for everything else. encodeDib
    // fills the colour table as well, so it has to run before dibHeader copies that table.
    auto rows = encodeDib(pixels, pixels.mono() ? 1 : 24, 0, pixels.height, colours);
    auto info = dibHeader(pixels.width, pixels.height, pixels.mono() ? 1 : 24, colours);
    const DRAWMODE mode = drawModeOf(dc, R2_COPYPEN);
    if (p.deviceBitmapBits(&header, 0, 0, WORD(pixels.height), rows.data(), reinterpret_cast<BITMAPINFO*>(info.data()),
                           &mode, nullptr) <= 0)
        return std::nullopt;
    return bitmap;
}

// Realises a brush for the DC's present background colour and brush origin, so the block is made
// anew for each drawing call and not kept. The result is empty for an unknown handle, a null
// brush, a pattern without pixels or a driver that refuses.
std::vector<std::uint64_t> realizeBrush(PrinterDevice& p, const DeviceContext& dc, HBRUSH handle)
{
    const auto* brush = find<BrushObject>(handle);
    if (!brush || brush->logical.lbStyle == BS_NULL)
        return {};
    LOGBRUSH logical = brush->logical;
    logical.lbBkColor = dc.state.backgroundColour & 0xFFFFFF;
    // The origin goes as one packed value, x in the low word and y in the high word: (3, 5)
    // becomes 0x00050003.
    const LPARAM origin = LPARAM(MAKELONG(WORD(dc.state.brushOrigin.x), WORD(dc.state.brushOrigin.y)));
    if (logical.lbStyle != BS_PATTERN && logical.lbStyle != BS_DIBPATTERN)
        return realize(p, OBJ_BRUSH, &logical, origin);
    // A pattern goes as its top left 8 × 8 pixels (a smaller one repeated), monochrome or in the device's format.
    if (!brush->pattern || brush->pattern->width == 0 || brush->pattern->height == 0)
        return {};
    const Surface& pattern = *brush->pattern;
    // The modulo repeats a small pattern over the tile and cuts a large one: with a pattern 3
    // pixels wide, column 7 takes pixel 7 % 3 = 1.
    Surface tile = Surface::make(8, 8, pattern.format);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.at(x, y) = pattern.at(x % pattern.width, y % pattern.height);
    const auto bitmap = deviceBitmapOf(p, dc, tile);
    if (!bitmap) {
        // A driver that cannot fill a bitmap of its own gets the pattern's first colour.
        logical.lbStyle = BS_SOLID;
        logical.lbColor = tile.at(0, 0);
        return realize(p, OBJ_BRUSH, &logical, origin);
    }
    logical.lbStyle = BS_PATTERN;
    // The logical brush only points at the local bitmap, which lives until this function returns.
    // That covers both driver calls inside realize, the sizing one and the filling one.
    logical.lbPattern = &bitmap->header;
    return realize(p, OBJ_BRUSH, &logical, origin);
}

// The clip as rectangles, each inside the printable area.
std::vector<RECT> clipRects(const DeviceContext& dc)
{
    return printerArea(dc).rectangles();
}

// The DC's brush for a blit whose operation uses the pattern; none for any other.
std::vector<std::uint64_t> blitBrush(PrinterDevice& p, const DeviceContext& dc, DWORD rop)
{
    // The third byte of the raster operation code is its truth table: 0x00CC0020 gives 0xCC. An
    // empty result is passed to the driver as a null brush.
    return ropUsesPattern(BYTE(rop >> 16)) ? realizeBrush(p, dc, dc.state.brush) : std::vector<std::uint64_t>{};
}

// Pixels as a bottom-up DIB of the driver's forms: monochrome ones as 1 bit a pixel with the DC's text colour for
// black and its background colour for white, as a blit from a monochrome bitmap shows them; others as 24 bits.
DriverDib pixelsAsDib(const DeviceContext& dc, const Surface& pixels)
{
    std::vector<RGBQUAD> colours;
    DriverDib dib;
    const int bitCount = pixels.mono() ? 1 : 24;
    dib.converted = encodeDib(pixels, bitCount, 0, pixels.height, colours);
    if (pixels.mono()) {
        const auto quad = [](COLORREF c) { return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; };
        // Replaces the table that encodeDib made, so index 0 shows the text colour and index 1 the
        // background colour. The lambda reorders the channels because an RGBQUAD starts with blue
        // and a COLORREF with red.
        colours = {quad(dc.state.textColour), quad(dc.state.backgroundColour)};
    }
    dib.info = dibHeader(pixels.width, pixels.height, bitCount, colours);
    dib.bits = dib.converted.data();
    dib.scans = pixels.height;
    return dib;
}

// Shared by printBitmap, as its last resort, and printStretchedDib. Each call passes the whole
// source and destination and gives the piece only as the clip, so the scaling is the same in every
// piece and no seams arise from rounding at piece edges. Without STRETCHDIBITS or with no rows it
// does nothing.
void stretchDibPieces(DeviceContext& dc, const DriverDib& dib, int x, int y, int width, int height, int xSource,
                      int ySource, int sourceWidth, int sourceHeight, DWORD rop, std::span<const RECT> pieces)
{
    PrinterDevice& p = *dc.printer;
    if (!p.stretchDIBits || dib.scans == 0)
        return;
    const auto brush = blitBrush(p, dc, rop);
    const DRAWMODE mode = drawModeOf(dc, dc.state.rop2);
    for (const RECT& piece : pieces)
        p.stretchDIBits(p.device(), 0, SHORT(x), SHORT(y), SHORT(width), SHORT(height), SHORT(xSource), SHORT(ySource),
                        SHORT(sourceWidth), SHORT(sourceHeight), dib.bits, dib.header(), nullptr, rop,
                        brush.empty() ? nullptr : brush.data(), &mode, &piece);
}

// Turns every row of a device bitmap round, left for right, in GDI's own copy of its bits: the driver is never asked
// to read a bitmap back.
void mirrorRows(DeviceBitmap& bitmap)
{
    const BITMAP& header = bitmap.header;
    const int width = header.bmWidth;
    const int bitsPixel = header.bmBitsPixel;
    // One scratch row is reused for all rows, since turning a row in place would overwrite pixels
    // that are still to be read.
    std::vector<BYTE> turned(header.bmWidthBytes);
    for (int plane = 0; plane < header.bmPlanes; ++plane)
        for (int row = 0; row < header.bmHeight; ++row) {
            BYTE* line =
                bitmap.bits.data() + std::size_t(plane) * header.bmWidthPlanes + std::size_t(row) * header.bmWidthBytes;
            // Cleared for each row because the small pixels below are merged in with OR; the
            // padding at the row's end comes out as zero too.
            std::fill(turned.begin(), turned.end(), BYTE(0));
            if (bitsPixel % 8 == 0) {
                // Pixels of whole bytes are copied as units, so the order of the bytes inside a
                // pixel is kept.
                const std::size_t bytes = std::size_t(bitsPixel / 8);
                for (int x = 0; x < width; ++x)
                    std::memcpy(turned.data() + std::size_t(width - 1 - x) * bytes, line + std::size_t(x) * bytes,
                                bytes);
            } else {
                const int mask = (1 << bitsPixel) - 1;
                for (int x = 0; x < width; ++x) {
                    // Pixels smaller than a byte are counted from the byte's high bit. In a
                    // monochrome row of 10 pixels, pixel 0 goes to bit position 9: byte 1, shifted
                    // left by 8 - 1 - 1 = 6, which is mask 0x40.
                    const int from = x * bitsPixel, to = (width - 1 - x) * bitsPixel;
                    const int value = (line[from / 8] >> (8 - bitsPixel - from % 8)) & mask;
                    turned[std::size_t(to / 8)] |= BYTE(value << (8 - bitsPixel - to % 8));
                }
            }
            std::memcpy(line, turned.data(), turned.size());
        }
}

} // namespace

// DISABLE runs before the library is freed, because its code lies in that library. It is called
// only if the second ENABLE succeeded; a device given up halfway through openPrinter just releases
// its module.
PrinterDevice::~PrinterDevice()
{
    if (enabled && disable)
        disable(device());
    if (module)
        FreeLibrary(module);
}

std::shared_ptr<PrinterDevice> openPrinter(std::string_view driver, const char* device, const char* output,
                                           const void* mode, bool informationOnly)
{
    std::string driverName(driver);
    // A port given by the caller wins; the one in win.ini is used only when this is empty.
    std::string port = output ? output : "";
    // Without a driver name the device's win.ini entry names it: [devices] device=driver,port.
    if (driverName.empty() && device) {
        char entry[128];
        GetProfileString("devices", device, "", entry, sizeof entry);
        const std::string text = entry;
        // An entry "DRIVER,LPT1:" gives the driver "DRIVER" and the port "LPT1:". Without a comma
        // the whole text is the driver name and the port stays empty.
        const std::size_t comma = text.find(',');
        driverName = text.substr(0, comma);
        if (port.empty() && comma != std::string::npos)
            port = text.substr(comma + 1);
    }
    if (driverName.empty())
        return nullptr;
    // A bare name gets the driver extension; a name that already has a dot, such as the file name
    // ResetDC passes, is used as it is.
    if (driverName.find('.') == std::string::npos)
        driverName += ".DRV";
    auto p = std::make_shared<PrinterDevice>();
    // The driver decides at its start where it keeps its settings, by the printer-data services it finds.
    offerPrinterDataServices();
    p->module = LoadLibrary(driverName);
    if (loadFailed(p->module)) {
        // A failed load leaves an error value in the handle. It is set to 0 so that the destructor
        // does not try to free it.
        p->module = 0;
        return nullptr;
    }
    p->enable = GetProcAddress(p->module, ddi::ENABLE);
    p->disable = GetProcAddress(p->module, ddi::DISABLE);
    p->control = GetProcAddress(p->module, ddi::CONTROL);
    p->realize = GetProcAddress(p->module, ddi::REALIZEOBJECT);
    p->output = GetProcAddress(p->module, ddi::OUTPUT);
    p->bitblt = GetProcAddress(p->module, ddi::BITBLT);
    p->stretchBlt = GetProcAddress(p->module, ddi::STRETCHBLT);
    p->deviceBitmapBits = GetProcAddress(p->module, ddi::DEVICEBITMAPBITS);
    p->pixel = GetProcAddress(p->module, ddi::PIXEL);
    p->setDIBitsToDevice = GetProcAddress(p->module, ddi::SETDIBITSTODEVICE);
    p->stretchDIBits = GetProcAddress(p->module, ddi::STRETCHDIBITS);
    p->extTextOut = GetProcAddress(p->module, ddi::EXTTEXTOUT);
    // These five entries are required, so the rest of the code calls them without a check. The
    // others may be null and are tested where they are used. From here on an early return frees
    // the module through the destructor.
    if (!p->enable || !p->disable || !p->control || !p->realize || !p->output)
        return nullptr;
    p->deviceName = device ? device : "";
    p->outputName = port;
    const auto* devmode = static_cast<const DEVMODE*>(mode);
    // ENABLE is called twice. This first call only fills the GDIINFO, whose dpDEVICEsize tells how
    // large the PDEVICE has to be; the second one initialises the PDEVICE itself.
    if (p->enable(&p->info, ENABLE_GDIINFO, p->deviceName.c_str(), port.c_str(), devmode) == 0)
        return nullptr;
    // Rounded up to 64-bit words with one to spare: 100 bytes give 107 / 8 + 1 = 14 words. The
    // spare word also keeps device() from being null when the driver reports a size of 0. The
    // vector must not be resized afterwards, since the driver is handed its address on every call.
    p->pdevice.assign((std::size_t(p->info.dpDEVICEsize) + 7) / 8 + 1, 0);
    const WORD style = informationOnly ? ENABLE_INFO_CONTEXT : 0;
    if (p->enable(p->device(), style, p->deviceName.c_str(), port.c_str(), devmode) == 0)
        return nullptr;
    // Set last, as it is what obliges the destructor to call DISABLE.
    p->enabled = true;
    return p;
}

// Without a clip in the DC the result is the whole page, from (0, 0) to the driver's resolution.
// It may be empty, and the loops over its rectangles then send nothing.
Region printerArea(const DeviceContext& dc)
{
    const GDIINFO& info = dc.printer->info;
    Region area = Region::fromRect(0, 0, info.dpHorzRes, info.dpVertRes);
    if (dc.state.clip)
        area = area & *dc.state.clip;
    return area;
}

void printArea(DeviceContext& dc, const Region& area, HBRUSH brush, std::optional<COLORREF> penColour, int rop2)
{
    PrinterDevice& p = *dc.printer;
    if (dc.kind == DcKind::Information || area.empty())
        return;
    // With a pen colour the pen has to be realised and a brush is optional; without one the brush
    // is required.
    const auto pen = penColour ? realizePen(p, *penColour) : std::vector<std::uint64_t>{};
    const auto physicalBrush = brush ? realizeBrush(p, dc, brush) : std::vector<std::uint64_t>{};
    // Never a hollow brush or a null pen: what has neither is not sent at all.
    if ((penColour && pen.empty()) || (!penColour && physicalBrush.empty()))
        return;
    const void* penBlock = pen.empty() ? nullptr : pen.data();
    const void* brushBlock = physicalBrush.empty() ? nullptr : physicalBrush.data();
    const DRAWMODE mode = drawModeOf(dc, rop2);
    for (const RECT& clip : clipRects(dc)) {
        const Region part = area & Region(clip);
        if (part.empty())
            continue;
        // The scan lines of each clip rectangle are bracketed by OS_BEGINNSCAN and OS_ENDNSCAN
        // with the same pen, brush and clip. Nothing may leave the loop between the two, or the
        // driver is left inside an open sequence.
        p.output(p.device(), OS_BEGINNSCAN, 0, nullptr, penBlock, brushBlock, &mode, &clip);
        std::vector<POINT> points;
        for (const auto& band : part.bands())
            for (int y = band.top; y < band.bottom; ++y)
                for (std::size_t first = 0; first < band.spans.size(); first += ddi::maxScanPairs) {
                    // A row with many spans is split into several calls of at most maxScanPairs
                    // pairs, all with the same y.
                    const std::size_t last = std::min(band.spans.size(), first + ddi::maxScanPairs);
                    // The first point is a header holding the number of pairs and the row; each
                    // further point is a left and right edge. Spans 10 to 20 and 30 to 35 on row 7
                    // go as (2, 7), (10, 20), (30, 35), with a count of 3 points.
                    points.assign(1, POINT{INT(last - first), INT(y)});
                    for (std::size_t i = first; i < last; ++i)
                        points.push_back({INT(band.spans[i].left), INT(band.spans[i].right)});
                    p.output(p.device(), OS_SCANLINES, SHORT(points.size()), points.data(), penBlock, brushBlock, &mode,
                             &clip);
                }
        p.output(p.device(), OS_ENDNSCAN, 0, nullptr, penBlock, brushBlock, &mode, &clip);
    }
}

// False means that the driver has no BITBLT. An information DC answers true without drawing.
bool printPatternBlit(DeviceContext& dc, int left, int top, int right, int bottom, DWORD rop)
{
    PrinterDevice& p = *dc.printer;
    if (!p.bitblt)
        return false;
    if (dc.kind == DcKind::Information)
        return true;
    const auto brush = realizeBrush(p, dc, dc.state.brush);
    const DRAWMODE mode = drawModeOf(dc, dc.state.rop2);
    // BITBLT takes no clip: each piece of the rectangle inside the clip goes on its own.
    for (const RECT& piece : (Region::fromRect(left, top, right, bottom) & printerArea(dc)).rectangles())
        p.bitblt(p.device(), piece.left, piece.top, nullptr, 0, 0, SHORT(piece.right - piece.left),
                 SHORT(piece.bottom - piece.top), rop, brush.empty() ? nullptr : brush.data(), &mode);
    return true;
}

// Returns -1 when the pixel cannot be drawn: no PIXEL entry, a point outside the printable area or
// clip, or an information DC. Otherwise it returns the requested colour in 24 bits, not what the
// driver answered.
COLORREF printPixel(DeviceContext& dc, int x, int y, COLORREF colour)
{
    PrinterDevice& p = *dc.printer;
    if (!p.pixel || !printerArea(dc).contains(x, y) || dc.kind == DcKind::Information)
        return COLORREF(-1);
    const DRAWMODE mode = drawModeOf(dc, dc.state.rop2);
    p.pixel(p.device(), SHORT(x), SHORT(y), colour & 0xFFFFFF, &mode);
    return colour & 0xFFFFFF;
}

// Tries up to three forms in turn: the bitmap in the device's format, the same bitmap with its
// rows turned round, and a DIB. Each attempt starts at the piece where the one before was refused.
// False means only that the driver has no BITBLT; true does not promise that the driver drew
// anything.
bool printBitmap(DeviceContext& dc, const Surface& pixels, const Rect& target, bool mirrorX, bool mirrorY, DWORD rop)
{
    PrinterDevice& p = *dc.printer;
    if (!p.bitblt)
        return false;
    const int width = target.right - target.left;
    const int height = target.bottom - target.top;
    if (dc.kind == DcKind::Information || width <= 0 || height <= 0 || pixels.width == 0 || pixels.height == 0)
        return true;
    const auto pieces =
        (Region::fromRect(target.left, target.top, target.right, target.bottom) & printerArea(dc)).rectangles();
    const auto brush = blitBrush(p, dc, rop);
    const void* brushBlock = brush.empty() ? nullptr : brush.data();
    const DRAWMODE mode = drawModeOf(dc, dc.state.rop2);
    // A mirrored blit counts as stretched even at equal size, since BITBLT has no way to express a
    // mirror.
    const bool stretched = width != pixels.width || height != pixels.height || mirrorX || mirrorY;
    // Sends the pieces from `first` on; the result is the piece that the driver refused with -1, or the end.
    auto send = [&](DeviceBitmap& bitmap, std::size_t first, bool mirrored) {
        for (std::size_t i = first; i < pieces.size(); ++i) {
            const RECT& piece = pieces[i];
            // Starts as a refusal, so a stretch with a driver that has no STRETCHBLT falls through
            // to the next form. In the unstretched case the source moves with the piece: for a
            // target at 100 and a piece at 120, the source x is 20. In the stretched case the
            // whole rectangle goes and the piece is the clip; a mirrored target from 100 to 150
            // starts at 150 with an extent of -50.
            SHORT result = -1;
            if (!stretched)
                result =
                    p.bitblt(p.device(), SHORT(piece.left), SHORT(piece.top), &bitmap.header,
                             SHORT(piece.left - target.left), SHORT(piece.top - target.top),
                             SHORT(piece.right - piece.left), SHORT(piece.bottom - piece.top), rop, brushBlock, &mode);
            else if (p.stretchBlt)
                // A negative extent mirrors: the rectangle then runs from its right or bottom edge back.
                result = p.stretchBlt(p.device(), SHORT(mirrored ? target.right : target.left),
                                      SHORT(mirrorY ? target.bottom : target.top), SHORT(mirrored ? -width : width),
                                      SHORT(mirrorY ? -height : height), &bitmap.header, 0, 0, SHORT(pixels.width),
                                      SHORT(pixels.height), rop, brushBlock, &mode, &piece);
            if (result == -1)
                return i;
        }
        return pieces.size();
    };
    // Stays 0 when no device bitmap could be made, so that all the pieces then go as a DIB.
    std::size_t refused = 0;
    if (auto bitmap = deviceBitmapOf(p, dc, pixels)) {
        refused = send(*bitmap, 0, mirrorX);
        // A mirror that the driver cannot draw goes as rows turned round, drawn the right way.
        if (refused < pieces.size() && mirrorX) {
            mirrorRows(*bitmap);
            // Resumes at the refused piece. Drawing an earlier piece again would spoil it under an
            // operation that combines with the page, such as XOR. Only the horizontal mirror is
            // undone here; a vertical one still goes as a negative height.
            refused = send(*bitmap, refused, false);
        }
    }
    // A format that the driver does not take goes as a DIB.
    if (refused < pieces.size())
        stretchDibPieces(dc, pixelsAsDib(dc, pixels), mirrorX ? target.right : target.left,
                         mirrorY ? target.bottom : target.top, mirrorX ? -width : width, mirrorY ? -height : height, 0,
                         0, pixels.width, pixels.height, rop, std::span(pieces).subspan(refused));
    return true;
}

void printDibRows(DeviceContext& dc, const DriverDib& dib, int x, int y, const Rect& visible)
{
    PrinterDevice& p = *dc.printer;
    if (!p.setDIBitsToDevice || dc.kind == DcKind::Information || dib.scans == 0)
        return;
    const DRAWMODE mode = drawModeOf(dc, dc.state.rop2);
    // The DIB's position and rows are the same in each call and only the clip rectangle changes,
    // so the pieces line up.
    for (const RECT& piece :
         (Region::fromRect(visible.left, visible.top, visible.right, visible.bottom) & printerArea(dc)).rectangles())
        // 0 may only mean that nothing of the piece was visible to the driver.
        p.setDIBitsToDevice(p.device(), SHORT(x), SHORT(y), WORD(dib.firstScan), WORD(dib.scans), &piece, &mode,
                            dib.bits, dib.header(), nullptr);
}

void printStretchedDib(DeviceContext& dc, const DriverDib& dib, int x, int y, int width, int height, int xSource,
                       int ySource, int sourceWidth, int sourceHeight, DWORD rop)
{
    if (dc.kind == DcKind::Information)
        return;
    // The extents may be negative, so the edges are sorted before the clip is applied: x = 200
    // with width -50 covers 150 to 200. The driver still gets the signed values, which carry the
    // mirroring.
    const Region target = Region::fromRect(std::min(x, x + width), std::min(y, y + height), std::max(x, x + width),
                                           std::max(y, y + height));
    stretchDibPieces(dc, dib, x, y, width, height, xSource, ySource, sourceWidth, sourceHeight, rop,
                     (target & printerArea(dc)).rectangles());
}

// Builds the image in one growing buffer. The header, table and face name have fixed places,
// worked out first, and the glyph bits are appended behind them. All stored offsets count from the
// image's start, so they survive the buffer being reallocated.
std::vector<BYTE> fontImage(RealizedFont& font, int dpiX, int dpiY)
{
    const TEXTMETRIC& tm = font.metrics();
    const int first = tm.tmFirstChar;
    const int last = tm.tmLastChar;
    const int count = last - first + 1;
    const int height = tm.tmHeight;
    constexpr std::size_t tableAt = FONT_IMAGE_PREFIX + sizeof(FONTINFO) + FONT_V3_EXTRA;
    // The table has count + 1 entries, the additional one for the blank glyph, and the face name
    // with its terminating zero comes directly behind it.
    const std::size_t faceAt = tableAt + std::size_t(count + 1) * sizeof(GlyphEntry3);
    const std::string face(font.faceName());
    std::vector<BYTE> image(faceAt + face.size() + 1, 0);
    std::memcpy(image.data() + faceAt, face.c_str(), face.size() + 1);
    std::vector<GlyphEntry3> table(std::size_t(count + 1));
    for (int c = first; c <= last + 1; ++c) {
        // The extra entry past the last character is a valid blank glyph, as wide as a space.
        const BYTE character = BYTE(c <= last ? c : ' ');
        // At least 1, so each character has at least one column of bits.
        const int width = std::max(1, font.advance(character));
        const host::Glyph& glyph = font.glyph(character);
        const std::size_t columns = std::size_t(width + 7) / 8;
        // The present end of the image is where this glyph starts; the offset goes into the table,
        // which is kept apart until all the glyphs are placed.
        const std::size_t at = image.size();
        image.resize(at + columns * std::size_t(height), 0);
        if (c <= last)
            for (int gy = 0; gy < glyph.height; ++gy)
                for (int gx = 0; gx < glyph.width; ++gx) {
                    const int x = glyph.left + gx;
                    // Glyph rows are placed relative to the baseline: with an ascent of 12 and a
                    // glyph top of 9, the first row lands on cell row 3. Ink outside the
                    // character's cell is dropped by the check below, because it would land in
                    // another column's bytes or beyond the glyph.
                    const int y = tm.tmAscent - glyph.top + gy;
                    if (!glyph.pixels[std::size_t(gy) * glyph.width + gx] || x < 0 || x >= width || y < 0 ||
                        y >= height)
                        continue;
                    // The bits are stored column by column, not row by row. With a height of 16,
                    // pixel (10, 3) is in byte 1 * 16 + 3 = 19 of the glyph, under mask 0x80 >> 2
                    // = 0x20.
                    image[at + std::size_t(x / 8) * std::size_t(height) + std::size_t(y)] |= BYTE(0x80 >> (x % 8));
                }
        table[std::size_t(c - first)] = {WORD(width), DWORD(at)};
    }
    std::memcpy(image.data() + tableAt, table.data(), table.size() * sizeof(GlyphEntry3));
    const WORD version = FONT_VERSION_3;
    const DWORD size = DWORD(image.size());
    std::memcpy(image.data(), &version, 2);
    std::memcpy(image.data() + 2, &size, 4);
    FONTINFO info{};
    info.dfType = 0; // a raster font of GDI's, neither vector nor device
    // The point size leaves out the internal leading: a height of 56 with 6 of leading at 300 dots
    // an inch gives 50 * 72 / 300 = 12. The max avoids a division by zero.
    info.dfPoints = WORD((tm.tmHeight - tm.tmInternalLeading) * 72 / std::max(1, dpiY));
    info.dfVertRes = WORD(dpiY);
    info.dfHorizRes = WORD(dpiX);
    info.dfAscent = tm.tmAscent;
    info.dfInternalLeading = tm.tmInternalLeading;
    info.dfExternalLeading = tm.tmExternalLeading;
    info.dfItalic = tm.tmItalic;
    info.dfWeight = WORD(tm.tmWeight);
    info.dfCharSet = tm.tmCharSet;
    // Despite its name, TMPF_FIXED_PITCH is set for a font of variable pitch, and a dfPixWidth of
    // 0 tells the driver to take widths from the table.
    info.dfPixWidth = (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) ? 0 : tm.tmAveCharWidth;
    info.dfPixHeight = SHORT(height);
    info.dfPitchAndFamily = tm.tmPitchAndFamily;
    info.dfAvgWidth = tm.tmAveCharWidth;
    info.dfMaxWidth = tm.tmMaxCharWidth;
    info.dfFirstChar = BYTE(first);
    info.dfLastChar = BYTE(last);
    // The default and break characters are stored relative to the first one: with a first
    // character of 32, a space becomes 0.
    info.dfDefaultChar = BYTE(tm.tmDefaultChar - first);
    info.dfBreakChar = BYTE(tm.tmBreakChar - first);
    info.dfFace = DWORD(faceAt);
    // The same place as the first glyph's offset in the table, just past the face name's
    // terminating zero.
    info.dfBitsOffset = DWORD(faceAt + face.size() + 1);
    std::memcpy(image.data() + FONT_IMAGE_PREFIX, &info, sizeof info);
    return image;
}

// Keeps one image, for the resolution asked for last. The returned reference refers to that cache,
// so a call with another resolution changes what it shows.
const std::vector<BYTE>& RealizedFont::printerImage(int dpiX, int dpiY)
{
    if (printerImage_.empty() || printerImageDpi_ != std::pair(dpiX, dpiY)) {
        printerImage_ = fontImage(*this, dpiX, dpiY);
        printerImageDpi_ = {dpiX, dpiY};
    }
    return printerImage_;
}

void printText(DeviceContext& dc, RealizedFont& font, int x, int y, std::string_view text,
               const std::vector<int>& advances)
{
    PrinterDevice& p = *dc.printer;
    if (!p.extTextOut || dc.kind == DcKind::Information || text.empty())
        return;
    const LOGFONT& logical = font.logical();
    TEXTXFORM transform{};
    transform.ftHeight = font.metrics().tmHeight;
    transform.ftWidth = font.metrics().tmAveCharWidth;
    transform.ftEscapement = logical.lfEscapement;
    transform.ftOrientation = logical.lfOrientation;
    transform.ftWeight = SHORT(font.metrics().tmWeight);
    transform.ftItalic = logical.lfItalic;
    // The driver is asked first; a driver that realises no scalable font answers 0 and GDI brings the image.
    if (p.realize(p.device(), OBJ_FONT, &logical, nullptr, reinterpret_cast<LPARAM>(&transform)) != 0)
        return;
    const std::vector<BYTE>& image = font.printerImage(dc.dpiX, dc.dpiY);
    // Points into the cached image, which must stay unchanged until the last EXTTEXTOUT call
    // below.
    const auto* info = reinterpret_cast<const FONTINFO*>(image.data() + FONT_IMAGE_PREFIX);
    std::vector<SHORT> widths(advances.begin(), advances.end());
    // The last width reaches over the last glyph's ink, so the text's extent covers all of it.
    if (!widths.empty()) {
        const host::Glyph& glyph = font.glyph(BYTE(text.back()));
        // With an advance of 8 and a glyph whose ink runs from 1 over 9 pixels, the last width
        // becomes 10. Only the last one is widened, so no character moves.
        widths.back() = SHORT(std::max<int>(widths.back(), glyph.left + glyph.width));
    }
    const DRAWMODE mode = drawModeOf(dc, R2_COPYPEN);
    // The whole string goes once per clip rectangle, from the same origin, and the driver cuts it.
    for (const RECT& clip : clipRects(dc))
        p.extTextOut(p.device(), SHORT(x), SHORT(y), &clip, text.data(), SHORT(text.size()), info, &mode, &transform,
                     widths.data(), nullptr, 0);
}

// Answers from the GDIINFO stored when the device was opened, without calling the driver. An index
// that is not listed gives 0.
int printerCaps(const DeviceContext& dc, int index)
{
    const GDIINFO& i = dc.printer->info;
    switch (index) {
    case DRIVERVERSION:
        return i.dpVersion;
    case TECHNOLOGY:
        return i.dpTechnology;
    case HORZSIZE:
        return i.dpHorzSize;
    case VERTSIZE:
        return i.dpVertSize;
    case HORZRES:
        return i.dpHorzRes;
    case VERTRES:
        return i.dpVertRes;
    case BITSPIXEL:
        return i.dpBitsPixel;
    case PLANES:
        return i.dpPlanes;
    case NUMBRUSHES:
        return i.dpNumBrushes;
    case NUMPENS:
        return i.dpNumPens;
    case NUMFONTS:
        return i.dpNumFonts;
    case NUMCOLORS:
        return i.dpNumColors;
    case ASPECTX:
        return i.dpAspectX;
    case ASPECTY:
        return i.dpAspectY;
    case ASPECTXY:
        return i.dpAspectXY;
    case LOGPIXELSX:
        return i.dpLogPixelsX;
    case LOGPIXELSY:
        return i.dpLogPixelsY;
    case RASTERCAPS:
        return i.dpRaster;
    case SIZEPALETTE:
        return i.dpPalColors;
    case NUMRESERVED:
        return i.dpPalReserved;
    case COLORRES:
        return i.dpPalResolution;
    default:
        return 0;
    }
}

} // namespace win::gdi

namespace win {

using namespace gdi;

namespace {

// Null for an unknown handle and for a DC that is not on a printer. The DC keeps ownership, so the
// pointer must not be held across a ResetDC, which replaces the device.
PrinterDevice* printerOf(HDC dc)
{
    DeviceContext* context = findDc(dc);
    return context && context->onPrinter() ? context->printer.get() : nullptr;
}

// The common way for job calls and escapes into the driver's CONTROL entry. A handle without a
// printer gives SP_ERROR; otherwise the driver's own answer is returned.
int control(HDC dc, WORD escape, const void* input, void* output)
{
    PrinterDevice* p = printerOf(dc);
    if (!p)
        return SP_ERROR;
    return p->control(p->device(), escape, input, output);
}

} // namespace

// The byte count of the input is not passed on, since the CONTROL entry takes only the two
// pointers.
int Escape(HDC dc, int escape, int, const void* input, void* output)
{
    return control(dc, WORD(escape), input, output);
}

int StartDoc(HDC dc, const DOCINFO* document)
{
    // The driver gets an empty string, never null, when there is no document or no name.
    const char* name = document && document->lpszDocName ? document->lpszDocName : "";
    return control(dc, STARTDOC, name, nullptr);
}

int EndDoc(HDC dc)
{
    return control(dc, ENDDOC, nullptr, nullptr);
}

// Tells the driver nothing; it only checks that the handle belongs to a printer DC.
int StartPage(HDC dc)
{
    return printerOf(dc) ? 1 : SP_ERROR;
}

int EndPage(HDC dc)
{
    PrinterDevice* p = printerOf(dc);
    if (!p || !(p->info.dpRaster & RC_BANDING))
        return control(dc, NEWFRAME, nullptr, nullptr);
    // A banding driver ends its page through its bands: they are asked for until the empty one. The page's drawing
    // has already gone to the driver as it was made, so no band is drawn again.
    constexpr int mostBands = 1000;
    // The caller gets the answer to the last NEXTBAND, whichever way the loop ends. The limit on
    // bands stops a driver that never reports an empty one from holding the loop for ever.
    int result = SP_ERROR;
    for (int band = 0; band < mostBands; ++band) {
        // Cleared on each pass, so a driver that leaves the rectangle untouched counts as having
        // returned the empty band.
        RECT rect{};
        result = p->control(p->device(), NEXTBAND, nullptr, &rect);
        if (result < 1 || (rect.right <= rect.left && rect.bottom <= rect.top))
            break;
    }
    return result;
}

int AbortDoc(HDC dc)
{
    return control(dc, ABORTDOC, nullptr, nullptr);
}

// The input is the address of the parameter itself, so it is valid only during this call.
int SetAbortProc(HDC dc, ABORTPROC procedure)
{
    // The driver gets the DC's handle as the input and the procedure itself as the output.
    return control(dc, SETABORTPROC, &dc, reinterpret_cast<void*>(procedure));
}

HDC ResetDC(HDC dc, const DEVMODE* mode)
{
    DeviceContext* context = findDc(dc);
    if (!context || !context->onPrinter())
        return 0;
    // A reference into the device the DC still owns; it must not be used once context->printer is
    // replaced below.
    PrinterDevice& old = *context->printer;
    // The new device is enabled before the old one goes, so a refusal leaves the DC as it was.
    char moduleName[260] = {};
    GetModuleFileName(old.module, moduleName, sizeof moduleName);
    std::string driver = moduleName;
    // Leaves the file name with its extension, so openPrinter takes it as it is and does not look
    // up the driver in win.ini.
    if (const std::size_t slash = driver.find_last_of("\\/"); slash != std::string::npos)
        driver = driver.substr(slash + 1);
    auto fresh =
        openPrinter(driver, old.deviceName.c_str(), old.outputName.c_str(), mode, context->kind == DcKind::Information);
    if (!fresh)
        return 0;
    // The new device takes over the old one's job; a driver with no job to carry refuses, and the DC is reset all
    // the same.
    constexpr WORD resetDevice = 128;
    fresh->control(fresh->device(), resetDevice, old.device(), nullptr);
    // Drops the DC's hold on the old device, which is disabled and unloaded if nobody else shares
    // it. The control call above needs the old PDEVICE and so has to come first.
    context->printer = std::move(fresh);
    // The new mode may have another resolution. printText passes these values to printerImage,
    // which then builds a font image to match.
    context->dpiX = context->printer->info.dpLogPixelsX;
    context->dpiY = context->printer->info.dpLogPixelsY;
    return dc;
}

} // namespace win
