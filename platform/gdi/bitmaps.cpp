// Bitmaps in the device's format, DIB transfers to and from them and to devices, pattern brushes from DIBs, icons.
#include "platform/gdi/device.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/memory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace win::gdi {

namespace {

// How much of a header or a row block behind a bare pointer may be read or written: up to the end of the memory block
// that holds it, when it lies in one; otherwise the pointer carries no size, and the DIB's own header is the only
// bound.
constexpr std::size_t unknownLength = std::size_t(1) << 40;

std::size_t bytesBehind(const void* address)
{
    return kernel::bytesInBlockFrom(address).value_or(unknownLength);
}

constexpr int maxBitmapSide = 32767;

// Rows in the device's format are padded to whole 16-bit words. A monochrome row of 10 pixels
// takes 2 bytes; at 24 bits a pixel, 3 pixels need 9 bytes and take 10.
std::size_t deviceStride(const Surface& surface)
{
    return ((std::size_t(surface.width) * surface.bitsPixel() + 15) / 16) * 2;
}

HBITMAP addBitmap(Surface surface)
{
    return addObject(BitmapObject{std::move(surface), 0});
}

// Besides the limit on each side, the area may be at most 67,108,864 pixels: 32767 x 2048 passes
// and 32767 x 2049 does not. Callers test this before they allocate a surface.
bool sensibleSize(int width, int height)
{
    return width > 0 && height > 0 && width <= maxBitmapSide && height <= maxBitmapSide &&
           (long long)width * height <= (64LL << 20);
}

// Rows of a DIB as decoded pixels: rows [startScan, startScan + scans) from the DIB's own first row.
struct DecodedDib {
    // present marks the pixels that the decoding really supplied. Callers copy only those, and
    // divide its area by the DIB's width to get the number of rows.
    DibLayout layout;
    Surface picture;
    Region present;
};

std::optional<DecodedDib> decodeFrom(const BITMAPINFO* info, const void* bits, UINT usage, UINT startScan, UINT scans)
{
    auto layout = readDibLayout(info, bytesBehind(info), usage);
    if (!layout || !bits)
        return std::nullopt;
    Region present;
    auto picture = decodeDib(*layout, static_cast<const BYTE*>(bits), std::min(layout->imageBytes, bytesBehind(bits)),
                             int(startScan), int(scans), present);
    if (!picture)
        return std::nullopt;
    return DecodedDib{std::move(*layout), std::move(*picture), std::move(present)};
}

// The driver's entries take 16-bit coordinates; a place beyond them is far off the page.
bool fitsDriver(std::initializer_list<int> values)
{
    return std::all_of(values.begin(), values.end(), [](int v) { return v >= -32768 && v <= 32767; });
}

// SetDIBitsToDevice on a printer: the source rectangle's lower-left corner (xSource, ySource) goes to the logical
// point (x, y), so the DIB's own top left lies shifted from there, and the destination rectangle becomes the clip.
int printDibRowsOf(DeviceContext& dc, int x, int y, int width, int height, int xSource, int ySource, UINT startScan,
                   UINT scans, const void* bits, const BITMAPINFO* info, UINT usage)
{
    const auto layout = readDibLayout(info, bytesBehind(info), usage);
    if (!layout)
        return 0;
    const auto dib = driverDib(*layout, static_cast<const BYTE*>(bits), bytesBehind(bits), int(startScan), int(scans));
    if (!dib)
        return 0;
    // A top-down DIB counts its source rectangle from the top; the driver's copy counts from the bottom.
    const int sourceLow = layout->topDown ? layout->height - ySource - height : ySource;
    // Only the corner goes through the mapping; width and height are used as device pixels. For a
    // bottom-up DIB of 100 rows with ySource 10 and height 30, sourceLow is 10 and top is at.y -
    // 60, which puts DIB row 60, the first of the rectangle, at at.y. The same numbers in a
    // top-down DIB give sourceLow 60 and top at.y - 10.
    const Point at = dc.toSurface(x, y);
    const int left = at.x - xSource;
    const int top = at.y + sourceLow + height - layout->height;
    if (fitsDriver({left, top, at.x + width, at.y + height}))
        printDibRows(dc, *dib, left, top, {at.x, at.y, at.x + width, at.y + height});
    // The row count is returned even when the place was too far off for the driver and nothing was
    // printed.
    return dib->scans;
}

int printStretchedDibOf(DeviceContext& dc, int x, int y, int width, int height, int xSource, int ySource,
                        int sourceWidth, int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                        DWORD rop)
{
    const auto layout = readDibLayout(info, bytesBehind(info), usage);
    if (!layout || sourceWidth == 0 || sourceHeight == 0 || width == 0 || height == 0)
        return 0;
    const auto dib = driverDib(*layout, static_cast<const BYTE*>(bits), bytesBehind(bits), 0, layout->height);
    if (!dib)
        return 0;
    // Turned over, a top-down DIB's rows [low, low + n) are rows [height - low - n, height - low) from the bottom;
    // the sign of the source height still says which way up the rectangle goes.
    if (layout->topDown) {
        // For 100 rows, ySource 10 and sourceHeight 20 become ySource 70, covering rows 70 to 89
        // from the bottom. The turned rectangle ySource 30 and sourceHeight -20 covers the same
        // rows and becomes ySource 90, from which the negative height counts down.
        const int low = std::min(ySource, ySource + sourceHeight);
        ySource = sourceHeight > 0 ? layout->height - low - sourceHeight : layout->height - low;
    }
    const Point a = dc.toSurface(x, y);
    const Point b = dc.toSurface(x + width, y + height);
    // The corners are compared after mapping because a nonzero logical size can still shrink to no
    // device pixels.
    if (a.x == b.x || a.y == b.y || !fitsDriver({a.x, a.y, b.x - a.x, b.y - a.y, xSource, ySource}))
        return 0;
    printStretchedDib(dc, *dib, a.x, a.y, b.x - a.x, b.y - a.y, xSource, ySource, sourceWidth, sourceHeight, rop);
    return std::abs(sourceHeight);
}

// Surfaces hold a full colour for each pixel in either format, so going to monochrome means
// replacing each pixel by its nearest colour and changing the tag. A request for Colour returns
// the picture as it came.
Surface inFormat(Surface picture, PixelFormat format)
{
    if (format == PixelFormat::Mono) {
        for (auto& pixel : picture.pixels)
            pixel = nearestColour(pixel, format);
        picture.format = format;
    }
    return picture;
}

} // namespace

} // namespace win::gdi

namespace win {

using namespace gdi;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPixel, const void* bits)
{
    if (!sensibleSize(width, height) || planes != 1)
        return 0;
    const bool mono = bitsPixel == 1;
    // Depths 4, 8, 16 and 32 are accepted only without initial bits and give a Colour bitmap. With
    // bits, only 1 and 24 are accepted, because SetBitmapBits reads either eight pixels a byte or
    // three bytes a pixel.
    if (!mono && bitsPixel != 24 && (bits || (bitsPixel != 4 && bitsPixel != 8 && bitsPixel != 16 && bitsPixel != 32)))
        return 0;
    const HBITMAP bitmap =
        addBitmap(Surface::make(width, height, mono ? PixelFormat::Mono : PixelFormat::Colour, Black));
    // The length is computed here, not given by the caller, so bits must hold word-padded rows for
    // the full height: 8 bytes for a monochrome bitmap of 8 x 4.
    if (bits)
        SetBitmapBits(bitmap, DWORD(deviceStride(find<BitmapObject>(bitmap)->surface) * height), bits);
    return bitmap;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bitmap)
{
    return bitmap
               ? CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel, bitmap->bmBits)
               : 0;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    const DeviceContext* context = findDc(dc);
    if (!context || width < 0 || height < 0)
        return 0;
    // A zero size gives the 1 × 1 monochrome bitmap, as it always has.
    if (width == 0 || height == 0)
        return CreateBitmap(1, 1, 1, 1, nullptr);
    if (!sensibleSize(width, height))
        return 0;
    return addBitmap(Surface::make(width, height, context->format(), Black));
}

HBITMAP CreateDiscardableBitmap(HDC dc, int width, int height)
{
    return CreateCompatibleBitmap(dc, width, height);
}

// Walks the output byte by byte and derives row and column from the position, so a size that ends
// in the middle of a row works too. The result is the number of bytes written, at most the whole
// bitmap.
LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits)
{
    const auto* object = find<BitmapObject>(bitmap);
    if (!object || size < 0 || !bits)
        return 0;
    const Surface& surface = object->surface;
    const std::size_t stride = deviceStride(surface);
    const std::size_t total = std::min<std::size_t>(std::size_t(size), stride * surface.height);
    auto* out = static_cast<BYTE*>(bits);
    // Clearing first gives zero padding and lets the monochrome branch only OR in its white
    // pixels.
    std::memset(out, 0, total);
    for (std::size_t at = 0; at < total; ++at) {
        const int y = int(at / stride);
        const std::size_t column = at % stride;
        if (surface.mono()) {
            for (int bit = 0; bit < 8; ++bit) {
                const int x = int(column * 8) + bit;
                if (x < surface.width && surface.at(x, y) == White)
                    out[at] |= BYTE(0x80 >> bit);
            }
        } else if (column / 3 < std::size_t(surface.width)) {
            const COLORREF c = surface.at(int(column / 3), y);
            // A COLORREF holds red in its low byte, while the bitmap's bytes run blue, green, red.
            // Columns 0, 1 and 2 therefore shift by 16, 8 and 0: 0x332211 is stored as 33, 22, 11.
            out[at] = BYTE(c >> (8 * (2 - column % 3)));
        }
    }
    return LONG(total);
}

// The inverse of GetBitmapBits, with the same row layout. Bytes past the bitmap's size are
// ignored, and pixels that a short buffer does not reach keep their colours.
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits)
{
    auto* object = find<BitmapObject>(bitmap);
    if (!object || !bits)
        return 0;
    Surface& surface = object->surface;
    const std::size_t stride = deviceStride(surface);
    const std::size_t total = std::min<std::size_t>(size, stride * surface.height);
    const auto* in = static_cast<const BYTE*>(bits);
    for (std::size_t at = 0; at < total; ++at) {
        const int y = int(at / stride);
        const std::size_t column = at % stride;
        // Bit 7 is the leftmost pixel and a set bit means white. Padding bits beyond the width are
        // skipped, as they have no pixel.
        if (surface.mono()) {
            for (int bit = 0; bit < 8; ++bit) {
                const int x = int(column * 8) + bit;
                if (x < surface.width)
                    surface.at(x, y) = (in[at] & (0x80 >> bit)) ? White : Black;
            }
        } else if (column / 3 < std::size_t(surface.width)) {
            COLORREF& c = surface.at(int(column / 3), y);
            const int shift = int(8 * (2 - column % 3));
            // Only one component is replaced, so a buffer that ends inside a pixel leaves the
            // other components unchanged.
            c = (c & ~(COLORREF(0xFF) << shift)) | (COLORREF(in[at]) << shift);
        }
    }
    return LONG(total);
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage)
{
    if (!header)
        return 0;
    int width = 0;
    int height = 0;
    // The older core header has narrower fields and no negative height, so it needs its own
    // reading. A header size that fits neither form leaves both sides 0, which sensibleSize then
    // refuses.
    if (header->biSize == sizeof(BITMAPCOREHEADER)) {
        const auto* core = reinterpret_cast<const BITMAPCOREHEADER*>(header);
        width = core->bcWidth;
        height = core->bcHeight;
    } else if (header->biSize >= sizeof(BITMAPINFOHEADER)) {
        width = header->biWidth;
        // A negative height marks a top-down DIB; the bitmap needs just its magnitude.
        height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    }
    const DeviceContext* context = findDc(dc);
    // Without a valid device context the bitmap becomes a colour one.
    const PixelFormat format = context ? context->format() : PixelFormat::Colour;
    if (!sensibleSize(width, height))
        return 0;
    const HBITMAP bitmap = addBitmap(Surface::make(width, height, format, Black));
    // The size comes from header but the pixels are described by info, and the two may differ. If
    // no row could be set, the new bitmap is deleted so that the failed call leaves no object
    // behind.
    if ((init & CBM_INIT) && SetDIBits(dc, bitmap, 0, UINT(height), bits, info, usage) == 0) {
        DeleteObject(bitmap);
        return 0;
    }
    return bitmap;
}

int SetDIBits(HDC, HBITMAP bitmap, UINT startScan, UINT scans, const void* bits, const BITMAPINFO* info, UINT usage)
{
    auto* object = find<BitmapObject>(bitmap);
    if (!object)
        return 0;
    auto dib = decodeFrom(info, bits, usage, startScan, scans);
    if (!dib)
        return 0;
    Surface& target = object->surface;
    const Surface picture = inFormat(std::move(dib->picture), target.format);
    // DIB rows line up with the bitmap's rows from the bottom for bottom-up DIBs and from the top for top-down ones.
    const int shift = dib->layout.topDown ? 0 : target.height - picture.height;
    Region area = dib->present;
    area.offset(0, shift);
    area = area & target.area();
    // The source origin moves against the shift, so that target row 40 takes picture row 0 in that
    // example.
    blit(target, area, {&picture, 0, -shift, nullptr, 0, 0, 0xCC});
    // Rows are counted before clipping to the bitmap, so decoded rows that fell outside it count
    // as well.
    return int(std::max<long long>(dib->present.area() / std::max(1, dib->layout.width), 0));
}

int GetDIBits(HDC, HBITMAP bitmap, UINT startScan, UINT scans, void* bits, BITMAPINFO* info, UINT usage)
{
    const auto* object = find<BitmapObject>(bitmap);
    // Only colour tables of RGB values are produced, and the old core header is refused because
    // the fields written below do not exist in it.
    if (!object || !info || usage != DIB_RGB_COLORS || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    const Surface& surface = object->surface;
    BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biBitCount == 0) {
        // Asked only to describe the bitmap.
        header.biWidth = surface.width;
        header.biHeight = surface.height;
        header.biPlanes = 1;
        header.biBitCount = WORD(surface.bitsPixel());
        header.biCompression = BI_RGB;
        // DIB rows are padded to 32 bits, unlike the 16 bits of the device's format: 10 pixels at
        // 24 bits are 240 bits and take 32 bytes.
        header.biSizeImage = DWORD(((std::size_t(surface.width) * header.biBitCount + 31) / 32) * 4 * surface.height);
        header.biClrUsed = 0;
        return surface.height;
    }
    static constexpr int bitCounts[] = {1, 4, 8, 16, 24, 32};
    if (std::find(std::begin(bitCounts), std::end(bitCounts), header.biBitCount) == std::end(bitCounts) ||
        header.biCompression != BI_RGB)
        return 0;
    // The request is cut to the rows that exist: on a bitmap of 100 rows, startScan 90 with 20
    // scans gives 10 rows, and startScan 120 gives none.
    const int first = std::min<int>(int(startScan), surface.height);
    const int rows = std::clamp<int>(int(scans), 0, surface.height - first);
    std::vector<RGBQUAD> colours;
    // Encoding goes to a buffer of its own, so the sizes are known and can be checked before the
    // caller's memory is touched.
    const auto encoded = encodeDib(surface, header.biBitCount, first, rows, colours);
    // A colour table or rows that would run past the end of their memory block are not written at all.
    if ((bits && encoded.size() > bytesBehind(bits)) ||
        (header.biBitCount <= 8 && sizeof(BITMAPINFOHEADER) + colours.size() * sizeof(RGBQUAD) > bytesBehind(info)))
        return 0;
    // The header is filled in only after every check has passed, so a refused call leaves it as it
    // was.
    header.biWidth = surface.width;
    header.biHeight = surface.height;
    header.biPlanes = 1;
    // This is the size of the whole bitmap, even when fewer rows were asked for.
    header.biSizeImage = DWORD(((std::size_t(surface.width) * header.biBitCount + 31) / 32) * 4 * surface.height);
    header.biClrUsed = 0;
    if (header.biBitCount <= 8)
        std::copy(colours.begin(), colours.end(), info->bmiColors);
    // With null bits the caller still gets the header, the colour table and the row count.
    if (bits)
        std::memcpy(bits, encoded.data(), encoded.size());
    return rows;
}

int SetDIBitsToDevice(HDC dc, int x, int y, int width, int height, int xSource, int ySource, UINT startScan, UINT scans,
                      const void* bits, const BITMAPINFO* info, UINT usage)
{
    DeviceContext* context = findDc(dc);
    if (!context || width < 0 || height < 0)
        return 0;
    if (context->onPrinter())
        return printDibRowsOf(*context, x, y, width, height, xSource, ySource, startScan, scans, bits, info, usage);
    auto dib = decodeFrom(info, bits, usage, startScan, scans);
    if (!dib)
        return 0;
    // The source rectangle's origin is its lower-left corner, counted from the DIB's bottom row.
    const int scansSet = int(dib->present.area() / std::max(1, dib->layout.width));
    const long long dibHeight = dib->layout.height;
    // Rows of the decoded picture count from the top. In a bottom-up DIB of 100 rows, ySource 10
    // with height 30 starts at row 60. The sums are done in 64 bits because callers may pass
    // extreme coordinates.
    const long long sourceTop = dib->layout.topDown ? ySource : dibHeight - ySource - height;
    // Only the part of the source rectangle that lies on the DIB can show; its place moves with its corner.
    const int left = int(std::max<long long>(xSource, 0));
    const int top = int(std::clamp<long long>(sourceTop, 0, dibHeight));
    const int right = int(std::clamp<long long>((long long)xSource + width, left, dib->layout.width));
    const int bottom = int(std::clamp<long long>(sourceTop + height, top, dibHeight));
    if (left >= right || top >= bottom)
        return scansSet;
    // Rows that were not supplied in this call are left out, so a picture sent in bands does not
    // overwrite its other bands. The region is then moved to the cut-out's own coordinates.
    Region valid = dib->present & Region::fromRect(left, top, right, bottom);
    valid.offset(-left, -top);
    Surface picture = Surface::make(right - left, bottom - top, PixelFormat::Colour);
    for (int row = 0; row < picture.height; ++row)
        for (int column = 0; column < picture.width; ++column)
            if (valid.contains(column, row))
                picture.at(column, row) = dib->picture.at(column + left, row + top);
    picture = inFormat(std::move(picture), context->format());
    const Point at = context->toSurface(x, y);
    // If the source rectangle starts left of the DIB, the picture moves right by the same amount:
    // xSource -5 gives left 0 and a place of at.x + 5. The clamp to half the int range leaves room
    // to add the picture's size without overflow.
    const int placeX = int(std::clamp<long long>((long long)at.x + left - xSource, INT32_MIN / 2, INT32_MAX / 2));
    const int placeY = int(std::clamp<long long>((long long)at.y + top - sourceTop, INT32_MIN / 2, INT32_MAX / 2));
    blitSurface(*context, {placeX, placeY, placeX + picture.width, placeY + picture.height}, &picture, valid, SRCCOPY);
    return scansSet;
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int xSource, int ySource, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    DeviceContext* context = findDc(dc);
    if (!context)
        return 0;
    if (context->onPrinter())
        return printStretchedDibOf(*context, x, y, width, height, xSource, ySource, sourceWidth, sourceHeight, bits,
                                   info, usage, rop);
    auto dib = decodeFrom(info, bits, usage, 0, 0x7FFF);
    if (!dib || sourceWidth == 0 || sourceHeight == 0 || width == 0 || height == 0)
        return 0;
    const int dibHeight = dib->layout.height;
    // A negative extent runs back from its starting point, so xSource 50 with width -20 covers
    // columns 30 to 49. From here on the rectangle is kept in normal order, and the signs are used
    // again only for mirroring.
    const int left = std::min(xSource, xSource + sourceWidth);
    const int bottomUpLow = std::min(ySource, ySource + sourceHeight);
    const int taken = std::abs(sourceHeight);
    // For a bottom-up DIB of 100 rows, ySource 10 with 20 rows starts at row 70 from the top.
    const int top = dib->layout.topDown ? bottomUpLow : dibHeight - bottomUpLow - taken;
    // Both corners are mapped, because the mapping can scale and can also reverse an axis.
    const Point a = context->toSurface(x, y);
    const Point b = context->toSurface(x + width, y + height);
    const Rect target{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    // The sizes come straight from the caller, so both are checked before surfaces are made for
    // them.
    if (!holdableSize({0, 0, std::abs(sourceWidth), taken}) || !holdableSize(target))
        return 0;
    Surface part = Surface::make(std::abs(sourceWidth), taken, PixelFormat::Colour);
    Region::Builder inside;
    // Source pixels outside the DIB, or not supplied, stay out of the region, so the blit leaves
    // the destination alone there instead of painting them black.
    for (int row = 0; row < taken; ++row)
        for (int column = 0; column < part.width; ++column)
            if (dib->present.contains(left + column, top + row)) {
                part.at(column, row) = dib->picture.at(left + column, top + row);
                inside.add(row, column, column + 1);
            }
    Region valid;
    // Each axis is mirrored when exactly one of target and source runs backwards; two reversals
    // cancel out. The pixels get the device's format before they are stretched.
    part = stretchPixels(inFormat(std::move(part), context->format()), inside.build(), target.right - target.left,
                         target.bottom - target.top, (b.x < a.x) != (sourceWidth < 0),
                         (b.y < a.y) != (sourceHeight < 0), context->state.stretchMode, valid);
    blitSurface(*context, target, &part, valid, rop);
    // This is the height of the source rectangle, including rows that lie outside the DIB.
    return taken;
}

HBRUSH CreateDIBPatternBrush(const void* packedDib, UINT usage)
{
    const std::size_t available = bytesBehind(packedDib);
    auto layout = readDibLayout(packedDib, available, usage);
    if (!layout)
        return 0;
    Region present;
    // In a packed DIB the rows follow directly after the header and colour table, which
    // headerBytes covers together.
    auto picture = decodeDib(*layout, static_cast<const BYTE*>(packedDib) + layout->headerBytes,
                             std::min(layout->imageBytes, available - layout->headerBytes), 0, layout->height, present);
    if (!picture)
        return 0;
    // The brush takes over the decoded picture, so it does not depend on the packed DIB
    // afterwards.
    BrushObject brush{{BS_DIBPATTERN, 0, 0}, std::move(*picture)};
    return addObject(std::move(brush));
}

HBITMAP CreateBitmapFromPackedDib(HDC dc, std::span<const BYTE> packedDib)
{
    auto layout = readDibLayout(packedDib.data(), packedDib.size(), DIB_RGB_COLORS);
    // The header must fit in the span, since the subtraction below is unsigned and would wrap to a
    // huge length.
    if (!layout || layout->headerBytes > packedDib.size())
        return 0;
    Region present;
    auto picture = decodeDib(*layout, packedDib.data() + layout->headerBytes, packedDib.size() - layout->headerBytes, 0,
                             layout->height, present);
    // A DIB whose rows are all absent gives no bitmap, rather than a black one.
    if (!picture || present.empty())
        return 0;
    const DeviceContext* context = findDc(dc);
    // A 1-bit DIB becomes monochrome only if its table is exactly black, then white; any other
    // pair needs a colour bitmap to keep its colours. Without a valid device context, any
    // two-colour table is accepted and each colour goes to its nearest monochrome one.
    const bool mono = layout->bitCount == 1 && layout->colours.size() == 2 &&
                      ((layout->colours[0] == Black && layout->colours[1] == White) || !context);
    return addBitmap(inFormat(std::move(*picture), mono ? PixelFormat::Mono : PixelFormat::Colour));
}

HICON CreateIcon(HINSTANCE, int width, int height, BYTE planes, BYTE bitsPixel, const void* andBits,
                 const void* xorBits)
{
    // These tests cover the conditions under which CreateBitmap returns 0, which matters because
    // both results are looked up below without a check.
    if (!sensibleSize(width, height) || !andBits || !xorBits || planes != 1 || (bitsPixel != 1 && bitsPixel != 24))
        return 0;
    IconObject icon{Surface::make(width, height, bitsPixel == 1 ? PixelFormat::Mono : PixelFormat::Colour),
                    Surface::make(width, height, PixelFormat::Mono)};
    // Going through CreateBitmap means that both bit arrays use the device's layout, with rows
    // padded to 16 bits and the top row first. The icon copies the two surfaces, so the temporary
    // bitmaps can be deleted.
    const HBITMAP colour = CreateBitmap(width, height, 1, bitsPixel, xorBits);
    const HBITMAP mask = CreateBitmap(width, height, 1, 1, andBits);
    icon.colour = find<BitmapObject>(colour)->surface;
    icon.mask = find<BitmapObject>(mask)->surface;
    DeleteObject(colour);
    DeleteObject(mask);
    return addObject(std::move(icon));
}

HICON CreateIconFromResourceBits(std::span<const BYTE> image)
{
    auto layout = readDibLayout(image.data(), image.size(), DIB_RGB_COLORS);
    // The header's height counts both the colour rows and the mask rows.
    if (!layout || layout->height % 2 != 0 || layout->topDown || layout->compression != BI_RGB ||
        layout->headerBytes > image.size())
        return 0;
    // A header height of 64 describes an icon 32 rows high: 32 colour rows followed by 32 mask
    // rows.
    const int height = layout->height / 2;
    DibLayout colourLayout = *layout;
    colourLayout.height = height;
    colourLayout.imageBytes = colourLayout.stride * std::size_t(height);
    // The mask shares the width and the halved height, but has one bit a pixel and its own stride:
    // 32 pixels take 4 bytes a row and 33 take 8.
    DibLayout maskLayout = colourLayout;
    maskLayout.bitCount = 1;
    maskLayout.colours = {Black, White};
    maskLayout.stride = ((std::size_t(layout->width) + 31) / 32) * 4;
    maskLayout.imageBytes = maskLayout.stride * std::size_t(height);
    const BYTE* rows = image.data() + layout->headerBytes;
    const std::size_t available = image.size() - layout->headerBytes;
    // Both blocks must be complete. An icon of 32 x 32 at 4 bits needs 512 bytes of colour and 128
    // of mask, 640 together.
    if (available < colourLayout.imageBytes + maskLayout.imageBytes)
        return 0;
    Region present;
    // The present region is overwritten by the second call and not used, because the length check
    // has already ensured that both blocks are complete.
    auto colour = decodeDib(colourLayout, rows, colourLayout.imageBytes, 0, height, present);
    auto mask = decodeDib(maskLayout, rows + colourLayout.imageBytes, maskLayout.imageBytes, 0, height, present);
    if (!colour || !mask)
        return 0;
    return addObject(IconObject{std::move(*colour), inFormat(std::move(*mask), PixelFormat::Mono)});
}

BOOL DestroyIcon(HICON icon)
{
    // The lookup is by type, so a handle to another kind of object is refused and not removed.
    if (!find<IconObject>(icon))
        return FALSE;
    removeObject(icon);
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    DeviceContext* context = findDc(dc);
    const auto* object = find<IconObject>(icon);
    if (!context || !object)
        return FALSE;
    const Point at = context->toSurface(x, y);
    // The mapping moves only the corner; the icon keeps its own size in device pixels.
    const Rect target{at.x, at.y, at.x + object->colour.width, at.y + object->colour.height};
    const Region all = Region::fromRect(0, 0, object->colour.width, object->colour.height);
    // The mask is ANDed onto the screen, then the colour image XORed over it.
    const Surface mask = convertFormat(object->mask, context->format(), White, Black, White);
    const Surface colour = convertFormat(object->colour, context->format(), White, Black, White);
    // The order matters. Black mask pixels clear the screen so that the XOR puts the colour there
    // exactly; white ones keep it, so black colour leaves the screen visible and white colour
    // inverts it. With the XOR first, the AND would wipe out the icon's own colours.
    blitSurface(*context, target, &mask, all, SRCAND);
    blitSurface(*context, target, &colour, all, SRCINVERT);
    return TRUE;
}

} // namespace win
