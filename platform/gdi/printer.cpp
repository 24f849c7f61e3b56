#include "platform/gdi/printer.h"

#include "platform/gdi/dib.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printerdata.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/profiles.h"
#include "platform/ports/spooler.h"

#include <algorithm>
#include <cstring>

namespace win::gdi {

namespace {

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
    const DWORD size = p.realize(p.device(), style, logical, nullptr, transform);
    if (size == 0 || size > 0x10000)
        return {};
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

std::vector<std::uint64_t> realizeBrush(PrinterDevice& p, const DeviceContext& dc, HBRUSH handle)
{
    const auto* brush = find<BrushObject>(handle);
    if (!brush || brush->logical.lbStyle == BS_NULL)
        return {};
    LOGBRUSH logical = brush->logical;
    logical.lbBkColor = dc.state.backgroundColour & 0xFFFFFF;
    // Pattern brushes go as the pattern's colours; their bitmaps stay with GDI.
    if (logical.lbStyle == BS_PATTERN || logical.lbStyle == BS_DIBPATTERN) {
        logical.lbStyle = BS_SOLID;
        logical.lbColor = brush->pattern && brush->pattern->width ? brush->pattern->at(0, 0) : 0;
    }
    const LPARAM origin = LPARAM(MAKELONG(WORD(dc.state.brushOrigin.x), WORD(dc.state.brushOrigin.y)));
    return realize(p, OBJ_BRUSH, &logical, origin);
}

// The clip as rectangles, each inside the printable area.
std::vector<RECT> clipRects(const DeviceContext& dc)
{
    return printerArea(dc).rectangles();
}

} // namespace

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
    std::string port = output ? output : "";
    // Without a driver name the device's win.ini entry names it: [devices] device=driver,port.
    if (driverName.empty() && device) {
        char entry[128];
        GetProfileString("devices", device, "", entry, sizeof entry);
        const std::string text = entry;
        const std::size_t comma = text.find(',');
        driverName = text.substr(0, comma);
        if (port.empty() && comma != std::string::npos)
            port = text.substr(comma + 1);
    }
    if (driverName.empty())
        return nullptr;
    if (driverName.find('.') == std::string::npos)
        driverName += ".DRV";
    auto p = std::make_shared<PrinterDevice>();
    // The driver decides at its start where it keeps its settings, by the printer-data services it finds.
    offerPrinterDataServices();
    p->module = LoadLibrary(driverName);
    if (loadFailed(p->module)) {
        p->module = 0;
        return nullptr;
    }
    p->enable = GetProcAddress(p->module, ddi::ENABLE);
    p->disable = GetProcAddress(p->module, ddi::DISABLE);
    p->control = GetProcAddress(p->module, ddi::CONTROL);
    p->realize = GetProcAddress(p->module, ddi::REALIZEOBJECT);
    p->output = GetProcAddress(p->module, ddi::OUTPUT);
    p->bitblt = GetProcAddress(p->module, ddi::BITBLT);
    p->pixel = GetProcAddress(p->module, ddi::PIXEL);
    p->setDIBitsToDevice = GetProcAddress(p->module, ddi::SETDIBITSTODEVICE);
    p->stretchDIBits = GetProcAddress(p->module, ddi::STRETCHDIBITS);
    p->extTextOut = GetProcAddress(p->module, ddi::EXTTEXTOUT);
    if (!p->enable || !p->disable || !p->control || !p->realize || !p->output)
        return nullptr;
    p->deviceName = device ? device : "";
    p->outputName = port;
    const auto* devmode = static_cast<const DEVMODE*>(mode);
    if (p->enable(&p->info, ENABLE_GDIINFO, p->deviceName.c_str(), port.c_str(), devmode) == 0)
        return nullptr;
    p->pdevice.assign((std::size_t(p->info.dpDEVICEsize) + 7) / 8 + 1, 0);
    const WORD style = informationOnly ? ENABLE_INFO_CONTEXT : 0;
    if (p->enable(p->device(), style, p->deviceName.c_str(), port.c_str(), devmode) == 0)
        return nullptr;
    p->enabled = true;
    return p;
}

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
        p.output(p.device(), OS_BEGINNSCAN, 0, nullptr, penBlock, brushBlock, &mode, &clip);
        std::vector<POINT> points;
        for (const auto& band : part.bands())
            for (int y = band.top; y < band.bottom; ++y)
                for (std::size_t first = 0; first < band.spans.size(); first += ddi::maxScanPairs) {
                    const std::size_t last = std::min(band.spans.size(), first + ddi::maxScanPairs);
                    points.assign(1, POINT{INT(last - first), INT(y)});
                    for (std::size_t i = first; i < last; ++i)
                        points.push_back({INT(band.spans[i].left), INT(band.spans[i].right)});
                    p.output(p.device(), OS_SCANLINES, SHORT(points.size()), points.data(), penBlock, brushBlock, &mode,
                             &clip);
                }
        p.output(p.device(), OS_ENDNSCAN, 0, nullptr, penBlock, brushBlock, &mode, &clip);
    }
}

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

COLORREF printPixel(DeviceContext& dc, int x, int y, COLORREF colour)
{
    PrinterDevice& p = *dc.printer;
    if (!p.pixel || !printerArea(dc).contains(x, y) || dc.kind == DcKind::Information)
        return COLORREF(-1);
    const DRAWMODE mode = drawModeOf(dc, dc.state.rop2);
    p.pixel(p.device(), SHORT(x), SHORT(y), colour & 0xFFFFFF, &mode);
    return colour & 0xFFFFFF;
}

bool printPicture(DeviceContext& dc, const Surface& picture, int x, int y, int width, int height, DWORD rop)
{
    PrinterDevice& p = *dc.printer;
    if (!p.stretchDIBits || picture.width == 0 || picture.height == 0)
        return false;
    if (dc.kind == DcKind::Information)
        return true;
    std::vector<RGBQUAD> colours;
    const auto bits = encodeDib(picture, 24, 0, picture.height, colours);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = picture.height; // bottom up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = DWORD(bits.size());
    const auto brush = realizeBrush(p, dc, dc.state.brush);
    const DRAWMODE mode = drawModeOf(dc, dc.state.rop2);
    for (const RECT& clip : clipRects(dc)) {
        const RECT visible{std::max<INT>(clip.left, INT(x)), std::max<INT>(clip.top, INT(y)),
                           std::min<INT>(clip.right, INT(x + width)), std::min<INT>(clip.bottom, INT(y + height))};
        if (visible.right <= visible.left || visible.bottom <= visible.top)
            continue;
        p.stretchDIBits(p.device(), 0, SHORT(x), SHORT(y), SHORT(width), SHORT(height), 0, 0, SHORT(picture.width),
                        SHORT(picture.height), bits.data(), &info, nullptr, rop, brush.empty() ? nullptr : brush.data(),
                        &mode, &visible);
    }
    return true;
}

std::vector<BYTE> fontImage(RealizedFont& font, int dpiX, int dpiY)
{
    const TEXTMETRIC& tm = font.metrics();
    const int first = tm.tmFirstChar;
    const int last = tm.tmLastChar;
    const int count = last - first + 1;
    const int height = tm.tmHeight;
    constexpr std::size_t tableAt = FONT_IMAGE_PREFIX + sizeof(FONTINFO) + FONT_V3_EXTRA;
    const std::size_t faceAt = tableAt + std::size_t(count + 1) * sizeof(GlyphEntry3);
    const std::string face(font.faceName());
    std::vector<BYTE> image(faceAt + face.size() + 1, 0);
    std::memcpy(image.data() + faceAt, face.c_str(), face.size() + 1);
    std::vector<GlyphEntry3> table(std::size_t(count + 1));
    for (int c = first; c <= last + 1; ++c) {
        // The extra entry past the last character is a valid blank glyph, as wide as a space.
        const BYTE character = BYTE(c <= last ? c : ' ');
        const int width = std::max(1, font.advance(character));
        const host::Glyph& glyph = font.glyph(character);
        const std::size_t columns = std::size_t(width + 7) / 8;
        const std::size_t at = image.size();
        image.resize(at + columns * std::size_t(height), 0);
        if (c <= last)
            for (int gy = 0; gy < glyph.height; ++gy)
                for (int gx = 0; gx < glyph.width; ++gx) {
                    const int x = glyph.left + gx;
                    const int y = tm.tmAscent - glyph.top + gy;
                    if (!glyph.pixels[std::size_t(gy) * glyph.width + gx] || x < 0 || x >= width || y < 0 ||
                        y >= height)
                        continue;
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
    info.dfPoints = WORD((tm.tmHeight - tm.tmInternalLeading) * 72 / std::max(1, dpiY));
    info.dfVertRes = WORD(dpiY);
    info.dfHorizRes = WORD(dpiX);
    info.dfAscent = tm.tmAscent;
    info.dfInternalLeading = tm.tmInternalLeading;
    info.dfExternalLeading = tm.tmExternalLeading;
    info.dfItalic = tm.tmItalic;
    info.dfWeight = WORD(tm.tmWeight);
    info.dfCharSet = tm.tmCharSet;
    info.dfPixWidth = (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) ? 0 : tm.tmAveCharWidth;
    info.dfPixHeight = SHORT(height);
    info.dfPitchAndFamily = tm.tmPitchAndFamily;
    info.dfAvgWidth = tm.tmAveCharWidth;
    info.dfMaxWidth = tm.tmMaxCharWidth;
    info.dfFirstChar = BYTE(first);
    info.dfLastChar = BYTE(last);
    info.dfDefaultChar = BYTE(tm.tmDefaultChar - first);
    info.dfBreakChar = BYTE(tm.tmBreakChar - first);
    info.dfFace = DWORD(faceAt);
    info.dfBitsOffset = DWORD(faceAt + face.size() + 1);
    std::memcpy(image.data() + FONT_IMAGE_PREFIX, &info, sizeof info);
    return image;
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
    auto image = fontImage(font, dc.dpiX, dc.dpiY);
    auto* info = reinterpret_cast<FONTINFO*>(image.data() + FONT_IMAGE_PREFIX);
    std::vector<SHORT> widths(advances.begin(), advances.end());
    // The last width reaches over the last glyph's ink, so the text's extent covers all of it.
    if (!widths.empty()) {
        const host::Glyph& glyph = font.glyph(BYTE(text.back()));
        widths.back() = SHORT(std::max<int>(widths.back(), glyph.left + glyph.width));
    }
    const DRAWMODE mode = drawModeOf(dc, R2_COPYPEN);
    for (const RECT& clip : clipRects(dc))
        p.extTextOut(p.device(), SHORT(x), SHORT(y), &clip, text.data(), SHORT(text.size()), info, &mode, &transform,
                     widths.data(), nullptr, 0);
}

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

PrinterDevice* printerOf(HDC dc)
{
    DeviceContext* context = findDc(dc);
    return context && context->onPrinter() ? context->printer.get() : nullptr;
}

int control(HDC dc, WORD escape, const void* input, void* output)
{
    PrinterDevice* p = printerOf(dc);
    if (!p)
        return SP_ERROR;
    return p->control(p->device(), escape, input, output);
}

} // namespace

int Escape(HDC dc, int escape, int, const void* input, void* output)
{
    return control(dc, WORD(escape), input, output);
}

int StartDoc(HDC dc, const DOCINFO* document)
{
    const char* name = document && document->lpszDocName ? document->lpszDocName : "";
    return control(dc, STARTDOC, name, nullptr);
}

int EndDoc(HDC dc)
{
    return control(dc, ENDDOC, nullptr, nullptr);
}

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
    int result = SP_ERROR;
    for (int band = 0; band < mostBands; ++band) {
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
    PrinterDevice& old = *context->printer;
    // The new device is enabled before the old one goes, so a refusal leaves the DC as it was.
    const char* driver = nullptr;
    char moduleName[260] = {};
    GetModuleFileName(old.module, moduleName, sizeof moduleName);
    std::string name = moduleName;
    if (const std::size_t slash = name.find_last_of("\\/"); slash != std::string::npos)
        name = name.substr(slash + 1);
    driver = name.c_str();
    auto fresh =
        openPrinter(driver, old.deviceName.c_str(), old.outputName.c_str(), mode, context->kind == DcKind::Information);
    if (!fresh)
        return 0;
    // The new device takes over the old one's job; a driver with no job to carry refuses, and the DC is reset all
    // the same.
    constexpr WORD resetDevice = 128;
    fresh->control(fresh->device(), resetDevice, old.device(), nullptr);
    context->printer = std::move(fresh);
    context->dpiX = context->printer->info.dpLogPixelsX;
    context->dpiY = context->printer->info.dpLogPixelsY;
    return dc;
}

} // namespace win
