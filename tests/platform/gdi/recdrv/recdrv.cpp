/*
 * Stands in for a printer driver: GDI calls the entry points, which copy their arguments into a
 * Call, append it to one shared list and mostly answer with success without drawing. The list and
 * the refusal flags live in function-local statics, and two extra exports give tests pointers to
 * both. A test sets the flags first, draws through GDI, then reads the list. Bitmaps, rows, points
 * and text are copied during the call, so a record stays valid after the caller frees its data.
 */
#include "tests/platform/gdi/recdrv/recdrv.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace recdrv {

namespace {

using namespace win;

// Nothing here empties the list, so calls from earlier drawing stay in front of later ones until
// the holder of the pointer clears it.
std::vector<Call>& calls()
{
    static std::vector<Call> recorded;
    return recorded;
}

Refusals& refusals()
{
    static Refusals refused;
    return refused;
}

// A null source leaves the Call's defaults, so a blit without a source shows zero planes and no
// bytes.
void takeSource(Call& call, const void* source)
{
    if (!source)
        return;
    const auto& bitmap = *static_cast<const BITMAP*>(source);
    call.sourcePlanes = bitmap.bmPlanes;
    call.sourceBits = bitmap.bmBitsPixel;
    // True only for a memory bitmap (bmType 0) whose bmlpPDevice is set and leads to something
    // other than another bitmap.
    call.sourceOwned = bitmap.bmType == 0 && bitmap.bmlpPDevice && !isBitmap(bitmap.bmlpPDevice);
    call.source.assign(bitmap.bmBits, bitmap.bmBits + std::size_t(bitmap.bmWidthPlanes) * bitmap.bmPlanes);
}

// A physical pen or brush of the recorder: its kind and its colour.
struct Physical {
    DWORD kind;
    COLORREF colour;
};

// A missing pen or brush gives all bits set, which no RGB() value equals because RGB() leaves the
// top byte zero.
COLORREF colourOf(const void* physical)
{
    return physical ? static_cast<const Physical*>(physical)->colour : 0xFFFFFFFF;
}

// The style decides what device points to: a GDIINFO to fill when ENABLE_GDIINFO is set, otherwise
// the PDEVICE to initialise.
WORD enable(void* device, WORD style, const char*, const char*, const DEVMODE*)
{
    calls().push_back({"ENABLE", style});
    if (style & ENABLE_GDIINFO) {
        auto* info = static_cast<GDIINFO*>(device);
        *info = GDIINFO{};
        info->dpVersion = 0x0300;
        info->dpTechnology = DT_RASPRINTER;
        info->dpHorzRes = pageWidth;
        info->dpVertRes = pageHeight;
        info->dpLogPixelsX = dotsPerInch;
        info->dpLogPixelsY = dotsPerInch;
        // deviceBitmapBits relies on this format: it writes four bytes for each colour pixel.
        info->dpBitsPixel = 32;
        info->dpPlanes = 1;
        info->dpDEVICEsize = 16;
        info->dpRaster = RC_BITBLT | RC_DIBTODEV | RC_STRETCHDIB;
        return sizeof(GDIINFO);
    }
    // A nonzero first word tells a device from a memory bitmap, whose bmType is 0.
    static_cast<PDEVICE*>(device)->pdType = 1;
    return 1;
}

void disable(void*)
{
    calls().push_back({"DISABLE"});
}

SHORT control(void*, WORD escape, const void*, void*)
{
    calls().push_back({"CONTROL", escape});
    return 1;
}

// Runs in two steps for pens and brushes: a null physical asks for the size, then a second call
// fills the block. Only the second is recorded, while a font request is recorded whenever it
// comes.
DWORD realize(void*, SHORT style, const void* logical, void* physical, LPARAM)
{
    // Scalable fonts are left to GDI.
    if (style == OBJ_FONT) {
        calls().push_back({"REALIZEOBJECT", style});
        return 0;
    }
    if (!physical)
        return sizeof(Physical);
    auto* out = static_cast<Physical*>(physical);
    out->kind = DWORD(style);
    // Whatever is not a pen is read as a LOGBRUSH here, fonts having returned above.
    out->colour = style == OBJ_PEN ? static_cast<const LOGPEN*>(logical)->lopnColor
                                   : static_cast<const LOGBRUSH*>(logical)->lbColor;
    Call call{"REALIZEOBJECT", style};
    if (style == OBJ_BRUSH && static_cast<const LOGBRUSH*>(logical)->lbStyle == BS_PATTERN)
        takeSource(call, static_cast<const LOGBRUSH*>(logical)->lbPattern);
    calls().push_back(call);
    return 1;
}

SHORT output(void*, SHORT style, SHORT count, const POINT* points, const void* pen, const void* brush,
             const DRAWMODE* mode, const RECT* clip)
{
    Call call{"OUTPUT", style};
    if (points)
        call.points.assign(points, points + count);
    call.pen = colourOf(pen);
    call.brush = colourOf(brush);
    call.rect = clip ? *clip : RECT{};
    // Zero marks a missing draw mode, since the R2_ codes start at 1.
    call.rop2 = mode ? mode->Rop2 : 0;
    calls().push_back(call);
    return 1;
}

SHORT bitblt(void*, SHORT x, SHORT y, const void* source, SHORT xs, SHORT ys, SHORT cx, SHORT cy, DWORD rop,
             const void* brush, const DRAWMODE*)
{
    Call call{"BITBLT"};
    // The rectangle holds corners, not a size: x 10 with cx 20 gives left 10 and right 30.
    call.rect = {x, y, INT(x + cx), INT(y + cy)};
    call.points = {{xs, ys}};
    call.rop = rop;
    call.brush = colourOf(brush);
    takeSource(call, source);
    calls().push_back(call);
    // The call is already recorded, so a refused blit still shows in the list. Pattern fills pass
    // no source and succeed even with sourceBlits set.
    return source && refusals().sourceBlits ? -1 : 1;
}

SHORT stretchBlt(void*, SHORT x, SHORT y, SHORT cx, SHORT cy, const void* source, SHORT xs, SHORT ys, SHORT cxs,
                 SHORT cys, DWORD rop, const void*, const DRAWMODE*, const RECT* clip)
{
    Call call{"STRETCHBLT"};
    // Negative extents are kept as reversed corners: x 100 with cx -20 gives 100 then 80.
    call.points = {{x, y}, {INT(x + cx), INT(y + cy)}, {xs, ys}, {INT(xs + cxs), INT(ys + cys)}};
    call.rect = clip ? *clip : RECT{};
    call.rop = rop;
    takeSource(call, source);
    calls().push_back(call);
    // Only a sign difference between the widths mirrors the picture: cx -20 with cxs 20 is
    // refused, but both negative cancel out. Heights play no part.
    return refusals().sourceBlits || (refusals().mirrors && (cx < 0) != (cxs < 0)) ? -1 : 1;
}

// Fills a memory bitmap from a DIB of 1 or 24 bits: monochrome rows as they are, colour pixels with their class.
SHORT deviceBitmapBits(void* destination, WORD get, WORD firstScan, WORD scans, void* bits, BITMAPINFO* info,
                       const DRAWMODE*, const void*)
{
    Call call{"DEVICEBITMAPBITS", get};
    call.bitCount = info->bmiHeader.biBitCount;
    calls().push_back(call);
    auto& bitmap = *static_cast<BITMAP*>(destination);
    if (get || !isBitmap(destination))
        return 0;
    // DIB rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, which gives 16 bytes.
    const std::size_t stride = (std::size_t(info->bmiHeader.biWidth) * info->bmiHeader.biBitCount + 31) / 32 * 4;
    const auto* rows = static_cast<const BYTE*>(bits);
    for (int s = 0; s < scans; ++s) {
        const BYTE* from = rows + std::size_t(s) * stride;
        // DIB rows run bottom up and bitmap rows top down: with height 10 and firstScan 2, the
        // first row given lands in row 7. The band must lie within the bitmap's height.
        BYTE* to = bitmap.bmBits + std::size_t(bitmap.bmHeight - 1 - (firstScan + s)) * bitmap.bmWidthBytes;
        if (bitmap.bmBitsPixel == 1) {
            // The two row lengths can differ by their padding, and the shorter one keeps both the
            // read and the write inside their rows.
            std::memcpy(to, from, std::min<std::size_t>(stride, bitmap.bmWidthBytes));
            continue;
        }
        for (int x = 0; x < bitmap.bmWidth; ++x) {
            std::memcpy(to + 4 * x, from + 3 * x, 3);
            to[4 * x + 3] = pixelClass;
        }
    }
    return SHORT(scans);
}

DWORD pixel(void*, SHORT x, SHORT y, DWORD colour, const DRAWMODE*)
{
    Call call{"PIXEL"};
    call.points = {{x, y}};
    call.pen = colour;
    calls().push_back(call);
    return colour;
}

// What a DIB call hands over: the header's fields, the colour table, and the bytes of the rows given.
void takeDib(Call& call, const BITMAPINFO* info, const void* bits, int firstScan, int scans)
{
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // The sign carries the row order, so a top-down DIB of 24 bits is recorded as -24.
    call.bitCount = header.biHeight < 0 ? -header.biBitCount : header.biBitCount;
    call.compression = header.biCompression;
    call.sizeImage = header.biSizeImage;
    // A zero biClrUsed means a full table: 4 bits give 16 colours, while biClrUsed 5 gives 5.
    // Deeper than 8 bits, no table is read.
    const DWORD count = header.biBitCount > 8 ? 0 : header.biClrUsed ? header.biClrUsed : 1u << header.biBitCount;
    for (DWORD i = 0; i < count; ++i)
        call.colours.push_back(RGB(info->bmiColors[i].rgbRed, info->bmiColors[i].rgbGreen, info->bmiColors[i].rgbBlue));
    call.firstScan = firstScan;
    call.scans = scans;
    const std::size_t stride = (std::size_t(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    // Compressed rows have no fixed length, so biSizeImage must then hold the byte count.
    const std::size_t bytes = header.biCompression != BI_RGB ? header.biSizeImage : stride * std::size_t(scans);
    const auto* from = static_cast<const BYTE*>(bits);
    call.rows.assign(from, from + bytes);
}

SHORT setDIBitsToDevice(void*, SHORT x, SHORT y, WORD firstScan, WORD scans, const RECT* clip, const DRAWMODE*,
                        const void* bits, const BITMAPINFO* info, const void*)
{
    Call call{"SETDIBITSTODEVICE"};
    call.points = {{x, y}};
    call.rect = clip ? *clip : RECT{};
    takeDib(call, info, bits, firstScan, scans);
    calls().push_back(call);
    return SHORT(scans);
}

SHORT stretchDIBits(void*, WORD get, SHORT x, SHORT y, SHORT cx, SHORT cy, SHORT xs, SHORT ys, SHORT cxs, SHORT cys,
                    const void* bits, const BITMAPINFO* info, const void*, DWORD rop, const void*, const DRAWMODE*,
                    const RECT* clip)
{
    Call call{"STRETCHDIBITS", get};
    call.points = {{x, y}, {INT(x + cx), INT(y + cy)}, {xs, ys}, {INT(xs + cxs), INT(ys + cys)}};
    call.rect = clip ? *clip : RECT{};
    call.rop = rop;
    // The whole DIB is handed over here, so the row count comes from the header, where a top-down
    // height is negative.
    takeDib(call, info, bits, 0, std::abs(info->bmiHeader.biHeight));
    calls().push_back(call);
    return cy;
}

DWORD extTextOut(void*, SHORT x, SHORT y, const RECT* clip, const char* text, SHORT count, const FONTINFO* font,
                 const DRAWMODE*, const TEXTXFORM*, const SHORT* widths, const RECT*, WORD)
{
    Call call{"EXTTEXTOUT", count};
    call.points = {{x, y}};
    call.rect = clip ? *clip : RECT{};
    call.text.assign(text, std::size_t(count));
    const BYTE* image = fontImage(font);
    // Copying the bytes avoids relying on the image's alignment; the glyph entries below are read
    // the same way.
    std::memcpy(&call.imageVersion, image, 2);
    call.fontType = font->dfType;
    call.pixHeight = font->dfPixHeight;
    const auto* table =
        reinterpret_cast<const GlyphEntry3*>(image + FONT_IMAGE_PREFIX + sizeof(FONTINFO) + FONT_V3_EXTRA);
    for (SHORT i = 0; i < count; ++i) {
        call.widths.push_back(widths ? widths[i] : 0);
        GlyphEntry3 entry;
        // The table starts at dfFirstChar: with 32 there, 'A' (65) uses entry 33. The BYTE cast
        // keeps characters above 127 from indexing backwards.
        std::memcpy(&entry, &table[BYTE(text[i]) - font->dfFirstChar], sizeof entry);
        call.tableWidths.push_back(entry.width);
        int inked = 0;
        // Glyph rows round up to whole bytes: 10 pixels wide and 16 high makes 32 bytes, counted
        // from the start of the image.
        for (std::size_t b = 0; b < std::size_t((entry.width + 7) / 8) * std::size_t(font->dfPixHeight); ++b)
            for (int bit = 0; bit < 8; ++bit)
                inked += (image[entry.offset + b] >> bit) & 1;
        call.inkedPixels.push_back(inked);
    }
    calls().push_back(call);
    return 1;
}

// The pointer leads to the live list. Later calls may move its elements, so hold the list rather
// than a reference to one Call.
std::vector<Call>* recorded()
{
    return &calls();
}

Refusals* refusalsOf()
{
    return &refusals();
}

} // namespace

} // namespace recdrv

CORVEX_MODULE_EXPORTS(
    win::exported(win::ddi::ENABLE, &recdrv::enable), win::exported(win::ddi::DISABLE, &recdrv::disable),
    win::exported(win::ddi::CONTROL, &recdrv::control), win::exported(win::ddi::REALIZEOBJECT, &recdrv::realize),
    win::exported(win::ddi::OUTPUT, &recdrv::output), win::exported(win::ddi::BITBLT, &recdrv::bitblt),
    win::exported(win::ddi::PIXEL, &recdrv::pixel), win::exported(win::ddi::STRETCHDIBITS, &recdrv::stretchDIBits),
    win::exported(win::ddi::SETDIBITSTODEVICE, &recdrv::setDIBitsToDevice),
    win::exported(win::ddi::STRETCHBLT, &recdrv::stretchBlt),
    win::exported(win::ddi::DEVICEBITMAPBITS, &recdrv::deviceBitmapBits),
    win::exported(win::ddi::EXTTEXTOUT, &recdrv::extTextOut), win::exported(recdrv::RECORDED, &recdrv::recorded),
    win::exported(recdrv::REFUSALS, &recdrv::refusalsOf))
