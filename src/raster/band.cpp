// Band buffers and strips: sizing a page's band to the memory at hand, and pulling each band apart line by line in
// page orientation, halftoned when the engine does its own halftoning.
#include "src/common/globalmem.h"
#include "src/raster/bitmap.h"
#include "src/raster/context.h"
#include "src/raster/engine.h"
#include "src/raster/halftone.h"
#include "src/raster/system.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace pagekit {
namespace {

// Splits a page into bands that fit in memory and hands each band back one page line at a time.
// allocBandBuffers picks the band size, fills in the band and strip headers and, for halftoning,
// prepares a one-line work bitmap. getNextBandStrip then finds the next line, copies it turned or
// mirrored into the strip or the work bitmap, halftones it if needed and reports the bytes it
// wrote through the cursor. The buffers belong to the RasterContext, so allocation has to succeed
// before any strip is pulled. Set bits and 0xFF bytes mean white until an inversion step flips
// them.
constexpr WORD WF_ENHANCED = 0x20;

// Works for non-negative values and a positive multiple: 13 to a multiple of 8 gives 20 / 8 * 8 =
// 16, while 16 and 0 stay as they are.
int roundUp(int value, int multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

// The bytes a band may take, from the PC's free memory; never below 256 KB.
DWORD memoryBudget(const RasterContext& context)
{
    const sys::MemoryFigures m = sys::memoryFigures();
    // The current band buffer counts as available because a successful replaceBlock gives it back.
    const std::uint64_t free = std::uint64_t(m.freeSpace) + context.bandBufferBytes;
    std::uint64_t budget;
    if (m.memManInfo && (m.winFlags & WF_ENHANCED) && m.pageSize) {
        // The floor of 1 keeps b above zero, since b is the divisor below.
        const std::uint64_t a = m.totalPages > 384 ? m.totalPages - 384 : 1;
        const std::uint64_t b = a + m.swapFilePages;
        const std::uint64_t p = free / m.pageSize;
        std::uint64_t q = (p * a + b / 2) / b;
        q = std::max<std::uint64_t>(q, m.freePages);
        // With p = 1000, a = 1000 and b = 2000, q is 500 and the budget is 2,000,000 / 6000 = 333
        // pages.
        budget = DWORD(((2 * b * q) / (2 * (p + b))) * m.pageSize);
    } else {
        budget = free / 2;
    }
    budget = DWORD(budget);
    // The two branches meet: 0x70000 less the 0x30000 held back is exactly the 0x40000 floor, so
    // the result never drops as memory grows.
    return budget > 0x70000 ? DWORD(budget - 0x30000) : 0x40000;
}

// Allocates the new block before freeing the old one, so a failure leaves both the pointer and its
// recorded size usable. On success, any bitmap header that still points at the old block is stale.
bool replaceBlock(BYTE*& block, std::size_t& held, std::size_t bytes)
{
    auto* fresh = static_cast<BYTE*>(common::allocateGlobal(bytes));
    if (!fresh)
        return false;
    common::freeGlobal(block);
    block = fresh;
    held = bytes;
    return true;
}

// At a quarter turn a page line runs down a band column, so width and height swap roles wherever
// this is true.
bool rotated(WORD rotation)
{
    return rotation == 90 || rotation == 270;
}

// Only these two methods go through the work line and a 1-bit strip; with any other,
// getNextBandStrip copies band pixels straight to the strip.
bool halftoning(const RasterContext& context)
{
    const BYTE method = methodOf(context.halftone);
    return method == BYTE(HalftoneMethod::Diffusion) || method == BYTE(HalftoneMethod::ThresholdArray);
}

// Sets up the work line that copyPageLine fills and halftoneLine reads. Diffusion also needs its
// kernels and error rows, and if either is unavailable the whole band allocation fails.
bool prepareLineHalftoning(RasterContext& context, const BandBitmap& band, WORD rotation)
{
    // Whole groups of eight pixels let getNextBandStrip widen a range to byte boundaries without
    // leaving the line.
    const int length = roundUp(rotated(rotation) ? band.bmHeight : band.bmWidth, 8);
    BandBitmap& line = context.lineBitmap;
    line = BandBitmap{};
    line.bmWidth = WORD(length);
    line.bmHeight = 1;
    line.bmPlanes = band.bmPlanes;
    line.bmBitsPixel = band.bmBitsPixel;
    line.bmWidthBytes = WORD((band.bmBitsPixel * length + 7) / 8);
    line.bmSegmentIndex = 8;
    line.bmScanSegment = 1;
    line.bmlpPDevice = band.bmlpPDevice;
    common::freeGlobal(context.lineBitmap.bmBits);
    line.bmBits = static_cast<BYTE*>(common::allocateGlobal(std::size_t(line.bmPlanes) * line.bmWidthBytes));
    if (!line.bmBits)
        return false;
    // Threshold halftoning carries nothing from pixel to pixel, so it needs neither kernels nor
    // error rows.
    if (methodOf(context.halftone) != BYTE(HalftoneMethod::Diffusion))
        return true;
    if (!chooseDiffusionKernels(context.halftone, formatOf(band), context.stripPlanes, context.evenKernel,
                                context.oddKernel))
        return false;
    const int margin = diffusionMargin(context.halftone);
    // The length is in bytes: two for each SHORT, over the line plus the margin the kernels ask
    // for.
    context.errorRowLength = WORD((length + margin) * 2);
    common::freeGlobal(context.errorBuffer);
    context.errorBuffer = static_cast<SHORT*>(
        common::allocateGlobal(std::size_t(context.errorRowLength) * std::max<int>(context.stripPlanes, 4)));
    return context.errorBuffer != nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Page lines of a band

// Elements along a page line before any rotation: bytes of 1-bit rows, pixels otherwise.
int lineElements(const BandBitmap& band, WORD rotation)
{
    if (rotated(rotation))
        return band.bmHeight;
    return band.bmBitsPixel == 1 ? (band.bmWidth + 7) / 8 : band.bmWidth;
}

// The bytes [first, end) of the first `bytes` bytes of a band row that hold ink in some plane; an empty range for a
// white row. White is all ones in every format, so this is a plain scan for bytes other than 0xFF.
std::pair<int, int> inkBytes(const BitmapView& view, const BYTE* row, int bytes)
{
    // These start values make a row without ink come out as {bytes, bytes}, which callers
    // recognise as empty because both ends are equal.
    int first = bytes, end = 0;
    for (int k = 0; k < view.planes; ++k) {
        const BYTE* plane = row + std::size_t(k) * view.planeDistance;
        int f = 0;
        while (f < bytes && plane[f] == 0xFF)
            ++f;
        if (f == bytes)
            continue; // a white plane
        first = std::min(first, f);
        int e = bytes;
        // The backward scan stops at the end found in earlier planes, since bytes before it cannot
        // extend the range.
        while (e > std::max(end, f) && plane[e - 1] == 0xFF)
            --e;
        end = std::max(end, e);
    }
    return {first, std::max(first, end)};
}

// Whether pixel (x, y) holds ink in any plane, for a depth chosen once for the whole line.
template <int Bits>
bool inkAtPixel(const BitmapView& view, int x, int y)
{
    for (int k = 0; k < view.planes; ++k) {
        const BYTE* row = view.row(y, k);
        if constexpr (Bits == 1) {
            // A clear bit is ink, and bit 7 is the leftmost pixel of its byte.
            if (!(row[x >> 3] & (0x80 >> (x & 7))))
                return true;
        } else {
            for (int b = 0; b < Bits / 8; ++b)
                if (row[x * (Bits / 8) + b] != 0xFF)
                    return true;
        }
    }
    return false;
}

// The positions [first, end) of a band column, counted along `rows`, that hold ink.
template <int Bits, typename Rows>
std::pair<int, int> inkAlongColumn(const BitmapView& view, int column, int count, Rows rows)
{
    // `rows` translates a position along the page line into a band row, so the result is already
    // in page order for either quarter turn. A blank column gives {count, count}.
    int first = 0;
    while (first < count && !inkAtPixel<Bits>(view, column, rows(first)))
        ++first;
    int end = count;
    while (end > first && !inkAtPixel<Bits>(view, column, rows(end - 1)))
        --end;
    return {first, end};
}

// The band column of page line L for rotated bands, and the band row of page position i.
int rotatedColumn(const BandBitmap& band, WORD rotation, bool mirror, int line)
{
    if (rotation == 90)
        return mirror ? line : band.bmWidth - 1 - line;
    return mirror ? band.bmWidth - 1 - line : line;
}
int rotatedRow(const BandBitmap& band, WORD rotation, int i)
{
    return rotation == 90 ? i : band.bmHeight - 1 - i;
}

// Half-open and counted in the units of lineElements; the default value is empty and stands for a
// blank line.
struct Range {
    int first = 0, end = 0;
};

// Finds the inked part of one page line without copying it. Unrotated lines are scanned by bytes,
// rotated ones pixel by pixel down a column, and both results are turned into elements in page
// order.
Range scanLineRange(const BandBitmap& band, int line, WORD rotation, bool mirror)
{
    const BitmapView view(band);
    Range range;
    const int count = lineElements(band, rotation);
    if (!rotated(rotation)) {
        const BYTE* row = view.row(rotation == 180 ? band.bmHeight - 1 - line : line);
        const int elementBytes = view.bitsPerPixel == 1 ? 1 : view.bitsPerPixel / 8;
        const auto [firstByte, endByte] = inkBytes(view, row, count * elementBytes);
        if (firstByte == endByte)
            return range;
        // The start rounds down and the end up, so a partly inked pixel counts whole: bytes [5, 7)
        // of 32-bit pixels become pixel range [1, 2).
        range = {firstByte / elementBytes, (endByte + elementBytes - 1) / elementBytes};
        // A half turn already reverses the line, so mirroring on top of it restores the band's own
        // direction.
        const bool reverse = rotation == 0 ? mirror : !mirror;
        // Reflects the range within the line: with 100 elements, [10, 20) becomes [80, 90).
        if (reverse)
            range = {count - range.end, count - range.first};
        return range;
    }
    const int column = rotatedColumn(band, rotation, mirror, line);
    const auto rows = [&band, rotation](int i) { return rotatedRow(band, rotation, i); };
    std::pair<int, int> ink;
    switch (view.bitsPerPixel) {
    case 1:
        ink = inkAlongColumn<1>(view, column, count, rows);
        break;
    case 8:
        ink = inkAlongColumn<8>(view, column, count, rows);
        break;
    default:
        ink = inkAlongColumn<32>(view, column, count, rows);
    }
    const auto [first, end] = ink;
    if (first == end)
        return range;
    // Positions down a 1-bit column are pixels, but the range must be in bytes: [13, 17) becomes
    // [1, 3).
    if (view.bitsPerPixel == 1)
        return {first / 8, (end + 7) / 8};
    return {first, end};
}

// Swaps nibbles, then pairs, then single bits: 0xD0 becomes 0x0D, 0x07 and finally 0x0B.
BYTE reverseBits(BYTE v)
{
    v = BYTE((v & 0xF0) >> 4 | (v & 0x0F) << 4);
    v = BYTE((v & 0xCC) >> 2 | (v & 0x33) << 2);
    return BYTE((v & 0xAA) >> 1 | (v & 0x55) << 1);
}

// Copies elements first ... end - 1 of page line `line` into row 0 of the target, plane by plane.
template <int Bits>
void copyPageLineOf(const BandBitmap& band, int line, WORD rotation, bool mirror, BandBitmap& target, int first,
                    int end)
{
    const BitmapView view(band), to(target);
    constexpr int bytes = Bits == 1 ? 1 : Bits / 8;
    if (!rotated(rotation)) {
        const int count = lineElements(band, rotation);
        const int y = rotation == 180 ? band.bmHeight - 1 - line : line;
        const bool reverse = rotation == 0 ? mirror : !mirror;
        // A range widened for halftoning may reach past the row, so the copy stops at the last
        // element.
        end = std::min(end, count);
        for (int k = 0; k < view.planes; ++k) {
            const BYTE* from = view.row(y, k);
            BYTE* into = to.row(0, k);
            if (!reverse) {
                std::memcpy(into + first * bytes, from + first * bytes, std::size_t((end - first) * bytes));
                continue;
            }
            for (int x = first; x < end; ++x) {
                // The same reflection as in scanLineRange: with 100 elements, target 80 reads
                // source 19.
                const BYTE* source = from + (count - 1 - x) * bytes;
                // Reversing the byte order of a 1-bit row still leaves each byte's eight pixels
                // backwards, so the bits are reversed too.
                if constexpr (Bits == 1)
                    into[x] = reverseBits(*source);
                else
                    std::memcpy(into + x * bytes, source, std::size_t(bytes));
            }
        }
        return;
    }
    const int column = rotatedColumn(band, rotation, mirror, line);
    const int pixelFirst = Bits == 1 ? first * 8 : first;
    const int pixelEnd = Bits == 1 ? end * 8 : end;
    for (int k = 0; k < view.planes; ++k) {
        BYTE* into = to.row(0, k);
        for (int i = pixelFirst; i < pixelEnd; ++i) {
            // Rounding to whole bytes can run past the column. With 20 rows, a range of 3 bytes
            // covers positions 0 to 23, and 20 to 23 are written as white.
            const bool inside = i < band.bmHeight;
            const BYTE* row = inside ? view.row(rotatedRow(band, rotation, i), k) : nullptr;
            if constexpr (Bits == 1) {
                const bool white = !inside || (row[column >> 3] & (0x80 >> (column & 7)));
                const BYTE bit = BYTE(0x80 >> (i & 7));
                // The target still holds an earlier line, so each bit is written whether it is
                // white or ink.
                into[i >> 3] = white ? BYTE(into[i >> 3] | bit) : BYTE(into[i >> 3] & ~bit);
            } else {
                if (inside)
                    std::memcpy(into + i * bytes, row + column * bytes, std::size_t(bytes));
                else
                    std::memset(into + i * bytes, 0xFF, std::size_t(bytes));
            }
        }
    }
}

// The copy above, with the depth chosen once for the line.
void copyPageLine(const BandBitmap& band, int line, WORD rotation, bool mirror, BandBitmap& target, int first, int end)
{
    switch (band.bmBitsPixel) {
    case 1:
        return copyPageLineOf<1>(band, line, rotation, mirror, target, first, end);
    case 8:
        return copyPageLineOf<8>(band, line, rotation, mirror, target, first, end);
    default:
        return copyPageLineOf<32>(band, line, rotation, mirror, target, first, end);
    }
}

// Moves the cursor to the next line to output and sets its range in elements. The line number is
// not stepped past the line found, so the caller must advance it or get the same line again. When
// nothing is found the cursor stays unchanged.
bool findNextStripRange(RasterContext& context, StripCursor& cursor, const BandBitmap& band)
{
    const int end = rotated(cursor.rotation) ? band.bmWidth : band.bmHeight;
    if (cursor.line >= end)
        return false;
    const bool mirror = cursor.flags & Mirror;
    // Without SkipBlank, blank lines are returned as well, each with its full length as the range.
    if (!(cursor.flags & SkipBlank)) {
        cursor.first = 0;
        const int length = rotated(cursor.rotation) ? band.bmHeight : band.bmWidth;
        cursor.end = WORD(band.bmBitsPixel == 1 ? (length + 7) / 8 : length);
        return true;
    }
    DWORD lastPump = sys::tickCount();
    for (int line = cursor.line; line < end; ++line) {
        const Range range = scanLineRange(band, line, cursor.rotation, mirror);
        if (range.end > range.first) {
            cursor.line = WORD(line);
            cursor.first = WORD(range.first);
            cursor.end = WORD(range.end);
            return true;
        }
        // A long run of blank lines could keep the application from handling messages, so they are
        // pumped once more than 50 ticks have passed.
        if (sys::tickCount() - lastPump > 50) {
            pumpMessagesFor(&context, 0);
            lastPump = sys::tickCount();
            // Pumping may let the job be cancelled. The caller gets the same false as at the end
            // of the band, and context.aborted tells the two apart.
            if (context.aborted)
                return false;
        }
    }
    return false;
}

// Sets a bit, meaning white, where the value reaches its threshold: against 128, a value of 200
// stays white and 100 becomes ink. `first` and `end` must be multiples of 8, because the output is
// cleared by whole bytes and bits are only ever added.
void thresholdLine(const RasterContext& context, const StripCursor& cursor, const BandBitmap& line, BandBitmap& strip,
                   int first, int end)
{
    const BitmapView from(line), to(strip);
    // Counting from the page position rather than the band's top keeps the threshold pattern
    // unbroken where bands meet.
    const int y = cursor.bandTop + cursor.line;
    const int row = y % context.thresholdHeight;
    const BYTE* thresholds = context.thresholdArray + std::size_t(row) * context.thresholdWidth;
    const bool wide = line.bmBitsPixel == 32;
    const int planes = wide ? std::min<int>(to.planes, 4) : from.planes;
    // A plane's values: its own row, or byte k of each 32-bit pixel.
    const int step = wide ? 4 : 1;
    for (int k = 0; k < planes; ++k) {
        BYTE* out = to.row(0, k);
        const BYTE* values = wide ? from.row(0) + k : from.row(0, k);
        std::fill(out + first / 8, out + end / 8, BYTE(0));
        // Starting from the page column keeps the pattern in place when blank pixels are skipped:
        // with an array 16 wide, bandLeft 0 and first 40, it starts at column 8.
        int column = (cursor.bandLeft + first) % context.thresholdWidth;
        for (int x = first; x < end; ++x) {
            const BYTE v = values[x * step];
            if (v >= thresholds[column])
                out[x >> 3] = BYTE(out[x >> 3] | (0x80 >> (x & 7)));
            if (++column == context.thresholdWidth)
                column = 0;
        }
    }
}

void halftoneLine(RasterContext& context, const StripCursor& cursor, BandBitmap& strip, int first, int end)
{
    const int y = cursor.bandTop + cursor.line;
    if (methodOf(context.halftone) == BYTE(HalftoneMethod::ThresholdArray)) {
        thresholdLine(context, cursor, context.lineBitmap, strip, first, end);
        return;
    }
    const DiffusionLine job{&context,
                            &context.lineBitmap,
                            &strip,
                            first,
                            end,
                            (2 * (context.thresholdNoise[std::size_t(y & 255)] & 0xFF) + y) & 31,
                            context.lineBitmap.bmWidth};
    (y % 2 ? context.oddKernel : context.evenKernel)(job);
}

// Takes colour ink away wherever plane 3 prints black. A black byte of 0xF0 has ink in its low
// four pixels, so k is 0x0F and those pixels turn white in planes 0 to 2.
void mergeBlackPlane(BandBitmap& strip, int first, int end)
{
    const BitmapView view(strip);
    BYTE* black = view.row(0, 3);
    for (int i = first; i < end; ++i) {
        const BYTE k = BYTE(~black[i]);
        for (int p = 0; p < 3; ++p)
            view.row(0, p)[i] |= k;
    }
}

// The range is in bytes, so it has to run after pixel positions have been converted.
void invertStripRange(BandBitmap& strip, int first, int end)
{
    const BitmapView view(strip);
    for (int y = 0; y < view.height; ++y)
        for (int k = 0; k < view.planes; ++k) {
            BYTE* row = view.row(y, k);
            for (int i = first; i < end; ++i)
                row[i] = BYTE(~row[i]);
        }
}

} // namespace

// On entry `band` supplies depth, planes and device, `strip` its height, and `limit` a cap on band
// size in units of 10,000 pixels. On success `limit` returns the number of bands. A failure after
// the band is chosen returns 0 with `band` and `limit` already changed but `strip` untouched.
WORD allocBandBuffers(RasterContext* context, BandBitmap* band, WORD width, WORD height, WORD rotation,
                      BandBitmap* strip, SHORT* limit)
{
    if (!context || !band || !strip || !limit)
        return 0;
    const int w8 = roundUp(width, 8), h8 = roundUp(height, 8);
    const int bits = band->bmBitsPixel, planes = band->bmPlanes;
    const int stripHeight = std::max<int>(strip->bmHeight, 1);
    int n0 = 1;
    // The fewest bands that respect the cap: 2400 x 3300 pixels with a limit of 200 is 7,920,000 /
    // 2,000,000, rounded up to 4. The product is taken in 64 bits because it can exceed 32. A
    // limit of zero or below starts at one band.
    if (*limit != -1 && *limit > 0)
        n0 = std::max(1, int((std::int64_t(width) * height + 10000LL * *limit - 1) / (10000LL * *limit)));
    // Bands are cut across the direction in which page lines advance, which is the width at a
    // quarter turn.
    const int dimension = rotated(rotation) ? width : height;
    const DWORD budget = memoryBudget(*context);

    int chosen = 0, previous = -1;
    int bandWidth = 0, bandHeight = 0, rowBytes = 0;
    for (int n = n0; n <= std::max(dimension, 1); ++n) {
        int b = roundUp((dimension + n - 1) / n, stripHeight);
        // For 3300 lines in 4 bands with a strip height of 1, 825 becomes 832.
        b = roundUp(std::max(b, 1), 32);
        // Rounding often gives the same size for neighbouring counts, and that size has just been
        // rejected, so only the last count tries it again.
        if (b == previous && n != dimension)
            continue;
        previous = b;
        bandWidth = rotated(rotation) ? b : w8;
        bandHeight = rotated(rotation) ? h8 : b;
        // Pads rows to four bytes: 40 pixels at 1 bit need 5 bytes and take 71 / 8 = 8.
        rowBytes = ((bits * bandWidth + 31) / 8) & ~3;
        const std::size_t size = std::size_t(planes) * std::size_t(bandHeight) * std::size_t(rowBytes);
        // The last count is tried even over budget, so a tight estimate alone cannot fail the
        // page. A failed allocation also moves on to a smaller band.
        if (size > budget && n < dimension)
            continue;
        if (replaceBlock(context->bandBuffer, context->bandBufferBytes, size)) {
            chosen = b;
            break;
        }
    }
    if (!chosen)
        return 0;

    // Saved because resetting the header would lose the caller's device pointer.
    void* device = band->bmlpPDevice;
    *band = BandBitmap{};
    band->bmWidth = WORD(bandWidth);
    band->bmHeight = WORD(bandHeight);
    band->bmWidthBytes = WORD(rowBytes);
    band->bmPlanes = BYTE(planes);
    band->bmBitsPixel = BYTE(bits);
    band->bmBits = context->bandBuffer;
    band->bmWidthPlanes = DWORD(bandHeight) * DWORD(rowBytes);
    band->bmlpPDevice = device;
    // A nonzero value makes clearBand compute the size in full rather than in 16 bits.
    band->bmSegmentIndex = 8;
    band->bmScanSegment = WORD(bandHeight);
    *limit = SHORT((std::max(dimension, 1) + chosen - 1) / chosen);
    context->bandSize = WORD(chosen);
    clearBand(band);

    BandBitmap made{};
    made.bmlpPDevice = band->bmlpPDevice;
    // Every plane that the copy or the halftoning writes exists, whatever the settings asked for.
    int needed = planes;
    if (halftoning(*context))
        needed = formatOf(*band) == PixelFormat::Grey8 ? 1 : context->stripPlanes == 4 ? 4 : 3;
    // Extra planes requested in stripPlanes are kept, but the count never falls below what is
    // written.
    made.bmPlanes = BYTE(std::max<int>(context->stripPlanes, needed));
    made.bmBitsPixel = BYTE(bits);
    made.bmWidth = rotated(rotation) ? band->bmHeight : band->bmWidth;
    made.bmHeight = WORD(stripHeight);
    if (halftoning(*context)) {
        if (!prepareLineHalftoning(*context, *band, rotation))
            return 0;
        made.bmBitsPixel = 1;
    }
    // A 32-bit strip keeps its colours side by side within each pixel, so one plane holds them
    // all.
    if (made.bmBitsPixel == 32)
        made.bmPlanes = 1;
    made.bmWidthBytes = WORD((made.bmBitsPixel * made.bmWidth + 7) / 8);
    made.bmSegmentIndex = 8;
    made.bmScanSegment = WORD(stripHeight);
    const std::size_t stripBytes = std::size_t(made.bmPlanes) * made.bmHeight * made.bmWidthBytes;
    if (!replaceBlock(context->stripBuffer, context->stripBufferBytes, std::max<std::size_t>(stripBytes, 1)))
        return 0;
    made.bmBits = context->stripBuffer;
    made.bmWidthPlanes = DWORD(made.bmHeight) * made.bmWidthBytes;
    *strip = made;
    return 1;
}

// Makes the bitmap white. The result is -1 in every case, so it does not tell whether there was a
// buffer to clear.
SHORT clearBand(BandBitmap* bitmap)
{
    if (!bitmap || !bitmap->bmBits)
        return -1;
    std::size_t bytes;
    if (bitmap->bmSegmentIndex == 0) {
        // The size is held in 16 bits here, so a bitmap with segment index 0 must stay below 64 KB
        // to be cleared whole.
        bytes = WORD(bitmap->bmPlanes * bitmap->bmWidthBytes * bitmap->bmHeight) & ~std::size_t(1);
    } else {
        bytes = std::size_t(bitmap->bmPlanes) * bitmap->bmWidthBytes * bitmap->bmHeight;
        // Counts the filler after each full group of bmScanSegment rows: 600 rows in groups of 200
        // add three gaps.
        if (bitmap->bmFillBytes && bitmap->bmScanSegment)
            bytes += std::size_t(bitmap->bmHeight / bitmap->bmScanSegment) * bitmap->bmFillBytes;
        // Band rows are already multiples of four bytes, so rounding down loses none of them.
        bytes &= ~std::size_t(3);
    }
    std::memset(bitmap->bmBits, 0xFF, bytes);
    return -1;
}

// Nothing needs releasing between bands: the buffers stay in the context until a later allocation
// replaces them.
void unlockBandBuffers(RasterContext*) {}

// Returns 1 with one line in row 0 of the strip, or 0 for a null argument, a missing buffer, an
// abort or the end of the band. On return the cursor's range is in strip bytes, and bytes outside
// it may be left over from earlier lines. The caller steps cursor->line before the next call.
WORD getNextBandStrip(RasterContext* context, BandBitmap* band, BandBitmap* strip, StripCursor* cursor)
{
    if (!context || !band || !strip || !cursor || !band->bmBits || !strip->bmBits)
        return 0;
    if (!findNextStripRange(*context, *cursor, *band))
        return 0;
    const bool toned = halftoning(*context);
    int first = cursor->first, end = cursor->end;
    if (toned) {
        // Halftoned output is written in whole bytes, so pixels [13, 30) widen to [8, 32) before
        // the copy. The extra pixels are then real band values, and the range ends up as strip
        // bytes [1, 4).
        first = first / 8 * 8;
        end = roundUp(end, 8);
    }
    BandBitmap& target = toned ? context->lineBitmap : *strip;
    copyPageLine(*band, cursor->line, cursor->rotation, cursor->flags & Mirror, target, first, end);
    if (toned) {
        end = std::min<int>(end, target.bmWidth);
        halftoneLine(*context, *cursor, *strip, first, end);
        first /= 8;
        end /= 8;
    } else if (formatOf(*band) == PixelFormat::Rgbk1) {
        mergeBlackPlane(*strip, first, end);
    }
    if (strip->bmBitsPixel == 32) {
        // Pixel positions become bytes: [5, 9) becomes [20, 36).
        first *= 4;
        end *= 4;
    }
    // Inversion comes last because the earlier steps, black merging included, rely on set bits
    // being white.
    if (cursor->flags & InvertRange)
        invertStripRange(*strip, first, end);
    cursor->first = WORD(first);
    cursor->end = WORD(end);
    return 1;
}

// Flips only plane 0 of the first row; the range is in bytes, as getNextBandStrip leaves it in the
// cursor.
void invertPlaneBytes(BandBitmap* strip, WORD first, WORD end)
{
    BYTE* row = BitmapView(*strip).row(0, 0);
    for (int i = first; i < end; ++i)
        row[i] = BYTE(~row[i]);
}

// A fourth plane, if there is one, keeps its polarity.
void invertThreePlanes(BandBitmap* strip, WORD first, WORD end)
{
    const BitmapView view(*strip);
    for (int k = 0; k < 3; ++k) {
        BYTE* row = view.row(0, k);
        for (int i = first; i < end; ++i)
            row[i] = BYTE(~row[i]);
    }
}

// Expects set bits to be white and leaves set bits as ink, so the strip must not have been
// inverted beforehand. It needs four planes and overwrites the last. Bytes 0xF0, 0xCC and 0xC0
// give black 0x03 and colour planes 0x0C, 0x30 and 0x3C.
void rgbPlanesToCmyk(BandBitmap* strip, WORD first, WORD end)
{
    const BitmapView view(*strip);
    BYTE* r = view.row(0, 0);
    BYTE* g = view.row(0, 1);
    BYTE* b = view.row(0, 2);
    BYTE* k = view.row(0, 3);
    for (int i = first; i < end; ++i) {
        // Black is where all three colours are clear. It has to be worked out before the planes
        // are overwritten, and is then kept out of the other three inks.
        const BYTE black = BYTE(~(r[i] | g[i] | b[i]));
        r[i] = BYTE(~(r[i] | black));
        g[i] = BYTE(~(g[i] | black));
        b[i] = BYTE(~(b[i] | black));
        k[i] = black;
    }
}

} // namespace pagekit
