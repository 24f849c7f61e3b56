// StretchBlt: a source bitmap scaled to a destination rectangle by replication and omission, then handed in blocks of
// rows to the block transfer, which applies the raster operation, the format conversion and the brush.
#include "src/raster/stretch.h"

#include "src/raster/bitmap.h"
#include "src/raster/context.h"
#include "src/raster/engine.h"
#include "src/raster/system.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pagekit {
namespace {

// A half-open range with low never above high, whatever the sign of the size; flipped keeps the
// sign so that mirroring can be judged later.
struct Extent {
    int low, high; // [low, high)
    bool flipped;
};

Extent extentOf(int start, int size)
{
    // A negative size runs back from start, which is then the exclusive end: start 10 with size -4
    // gives [6, 10) flipped. The sum is made in int, so it cannot wrap as a SHORT would.
    return size < 0 ? Extent{start + size, start, true} : Extent{start, start + size, false};
}

// Replicates each source pixel of one plane row by its count into the row buffer.
template <int Bpp>
void replicate(const BYTE* source, int firstColumn, const std::vector<WORD>& counts, BYTE* out)
{
    // x counts output pixels across all columns, so the row is packed from the buffer's left edge
    // wherever it will land in the destination.
    int x = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const int column = firstColumn + int(i);
        for (int n = counts[i]; n > 0; --n, ++x) {
            if constexpr (Bpp == 32) {
                std::memcpy(out + 4 * x, source + 4 * column, 4);
            } else if constexpr (Bpp == 8) {
                out[x] = source[column];
            } else {
                // Column 10 is bit 0x20 of byte 1. The output bit is set or cleared on its own,
                // which leaves the other seven pixels of the byte as they were.
                const bool on = source[column >> 3] & (0x80 >> (column & 7));
                const BYTE bit = BYTE(0x80 >> (x & 7));
                out[x >> 3] = on ? BYTE(out[x >> 3] | bit) : BYTE(out[x >> 3] & ~bit);
            }
        }
    }
}

} // namespace

// Returns 0 on failure or abort, 1 when the work is done or nothing is visible, and Simulate for a
// horizontal mirror, which is not drawn here.
SHORT rasterStretchBlt(RasterContext* context, BandBitmap* dest, SHORT x, SHORT y, SHORT width, SHORT height,
                       const BandBitmap* source, SHORT sx, SHORT sy, SHORT swidth, SHORT sheight, DWORD rop,
                       const win::PBRUSH* brush, const win::DRAWMODE* mode, const win::RECT* clip)
{
    if (!dest || !dest->bmBits)
        return 0;
    const Extent dx = extentOf(x, width), dy = extentOf(y, height);
    // The clip can only shrink the rectangle that already lies within the bitmap, so later steps
    // need no further bounds test on the destination.
    int left = std::max(dx.low, 0), right = std::min(dx.high, int(dest->bmWidth));
    int top = std::max(dy.low, 0), bottom = std::min(dy.high, int(dest->bmHeight));
    if (clip) {
        left = std::max<int>(left, clip->left);
        right = std::min<int>(right, clip->right);
        top = std::max<int>(top, clip->top);
        bottom = std::min<int>(bottom, clip->bottom);
    }
    if (left >= right || top >= bottom)
        return 1;
    // Without a source there is nothing to scale; the clipped rectangle goes to the block transfer
    // in one call.
    if (!source)
        return SHORT(rasterBitBlt(context, dest, SHORT(left), SHORT(top), nullptr, 0, 0, SHORT(right - left),
                                  SHORT(bottom - top), rop, brush, mode));
    if (!source->bmBits)
        return 0;
    const Extent sxe = extentOf(sx, swidth), sye = extentOf(sy, sheight);
    const int dw = dx.high - dx.low, dh = dy.high - dy.low, sw = sxe.high - sxe.low, sh = sye.high - sye.low;
    // Stepper divides by the source size, so an empty source rectangle has to leave before one is
    // built.
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0)
        return 1;
    // Two flips cancel out, so only a difference between source and destination counts as a
    // mirror. A vertical one is handled below by reading the source rows in reverse.
    if (dx.flipped != sxe.flipped)
        return Simulate;
    const bool flipY = dy.flipped != sye.flipped;

    // Columns: each source column's destination pixels, kept where they are visible and the column exists.
    Stepper stepX(dw, sw);
    std::vector<WORD> counts;
    // The visible range starts out inverted, so it stays empty unless some column contributes a
    // pixel.
    int firstColumn = -1, position = dx.low, visibleLeft = right, visibleRight = left;
    for (int column = sxe.low; column < sxe.high; ++column) {
        // The step is taken for skipped columns too, since the remainder and the position must
        // advance for the later ones to land correctly. Three columns stretched to five pixels get
        // 1, 2 and 2.
        const int n = stepX.step();
        const int from = std::max(position, left), to = std::min(position + n, right);
        position += n;
        if (column < 0 || column >= source->bmWidth)
            continue;
        // Leading columns without a visible pixel are dropped, but zero counts after the first are
        // kept, because replicate finds the source column from the index in counts.
        if (firstColumn < 0) {
            if (to <= from)
                continue;
            firstColumn = column;
            visibleLeft = from;
        }
        counts.push_back(WORD(std::max(to - from, 0)));
        if (to > from)
            visibleRight = to;
    }
    // Columns past the right edge have left zeros at the end; removing them spares replicate a
    // pass over them in each row.
    while (!counts.empty() && counts.back() == 0)
        counts.pop_back();
    if (firstColumn < 0 || visibleLeft >= visibleRight)
        return 1;
    const int visibleWidth = visibleRight - visibleLeft;

    // The row buffer: the source's format at the visible width, planes interleaved row by row.
    const BitmapView from(*source);
    const int rowBytes = (from.bitsPerPixel == 1 ? (visibleWidth + 7) / 8 : visibleWidth * from.bitsPerPixel / 8 + 0);
    // Rows are padded to 4 bytes: 13 one-bit pixels need 2 bytes and take 4.
    const int stride = (rowBytes + 3) / 4 * 4;
    const int rowSize = stride * from.planes;
    // Blocks hold about 64 KB but at least one row: a row size of 3000 bytes gives 21 rows.
    int capacity = std::max(1, 65536 / rowSize);
    if (source->bmBits == dest->bmBits)
        capacity = bottom - top; // read all of the source before anything is written
    std::vector<BYTE> buffer(std::size_t(rowSize) * std::size_t(capacity), 0xFF);
    // This bitmap only borrows the buffer's memory, so the vector must not be resized while it is
    // in use.
    BandBitmap rows{};
    rows.bmWidth = WORD(visibleWidth);
    rows.bmWidthBytes = WORD(stride);
    rows.bmPlanes = source->bmPlanes;
    rows.bmBitsPixel = source->bmBitsPixel;
    rows.bmBits = buffer.data();
    rows.bmlpPDevice = source->bmlpPDevice;
    rows.bmSegmentIndex = 8;

    int buffered = 0, bufferTop = 0;
    // Sends the collected rows to the destination from bufferTop down and empties the buffer. An
    // empty buffer counts as success, so it may be called at any time. The height is set anew
    // because a block can be shorter than the capacity.
    const auto flush = [&]() -> bool {
        if (!buffered)
            return true;
        rows.bmHeight = WORD(buffered);
        rows.bmScanSegment = WORD(buffered);
        const WORD done = rasterBitBlt(context, dest, SHORT(visibleLeft), SHORT(bufferTop), &rows, 0, 0,
                                       SHORT(visibleWidth), SHORT(buffered), rop, brush, mode);
        buffered = 0;
        return done != 0;
    };

    Stepper stepY(dh, sh);
    int destRow = dy.low;
    DWORD lastPump = sys::tickCount();
    for (int i = 0; i < sh && destRow < bottom; ++i) {
        // With sye.low 0 and sh 4, a flipped copy reads rows 3, 2, 1, 0.
        const int sourceRow = flipY ? sye.high - 1 - i : sye.low + i;
        const int n = stepY.step();
        const int first = std::max(destRow, top), last = std::min(destRow + n, bottom);
        destRow += n;
        if (last > first && sourceRow >= 0 && sourceRow < source->bmHeight) {
            for (int r = first; r < last; ++r) {
                // A block knows only its top row, so the rows in it must be consecutive in the
                // destination.
                if (buffered == 0)
                    bufferTop = r;
                BYTE* out = buffer.data() + std::size_t(buffered) * std::size_t(rowSize);
                if (r == first) {
                    for (int k = 0; k < from.planes; ++k) {
                        const BYTE* in = from.row(sourceRow, k);
                        BYTE* plane = out + k * stride;
                        if (from.bitsPerPixel == 32)
                            replicate<32>(in, firstColumn, counts, plane);
                        else if (from.bitsPerPixel == 8)
                            replicate<8>(in, firstColumn, counts, plane);
                        else
                            replicate<1>(in, firstColumn, counts, plane);
                    }
                } else {
                    std::memcpy(out, out - rowSize, std::size_t(rowSize));
                }
                if (++buffered == capacity && !flush())
                    return 0;
            }
        } else if (last > first && !flush()) {
            return 0;
        }
        // Messages are pumped at most about every 50 ms, between source rows. The unsigned
        // difference stays right when the tick count wraps. An abort drops the rows still in the
        // buffer, while blocks already flushed remain drawn.
        if (context && sys::tickCount() - lastPump > 50) {
            pumpMessagesFor(context, 0);
            lastPump = sys::tickCount();
            if (context->aborted)
                return 0;
        }
    }
    return flush() ? 1 : 0;
}

} // namespace pagekit
