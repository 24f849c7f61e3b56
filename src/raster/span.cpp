/*
 * Paints horizontal spans with a brush and a binary raster operation, given either as a point list
 * or as a delta-coded stream. rasterOutput checks the call, expands the brush into a static block
 * and compiles a SpanRoutine that points to it; runSpans then turns each clipped span into a job
 * of whole DWORDs with edge masks. For a stream, fillDeltaScanlines takes lines from a DeltaReader
 * and passes each to runSpans in the same point layout. The routine holds only a pointer, so the
 * expanded brush must stay unchanged until the last span is painted. The reader's edges carry over
 * from line to line, so lines must be decoded in order.
 */
#include "src/raster/span.h"

#include "src/raster/bitmap.h"
#include "src/raster/blitkernel.h"
#include "src/raster/color.h"
#include "src/raster/context.h"
#include "src/raster/engine.h"
#include "src/raster/rop.h"

#include <algorithm>
#include <memory>

namespace pagekit {
namespace {

// A span whose brush has a transparency mask changes only the brush's foreground: the mask takes the place of the
// source in the operation S ? op(P, D) : D.
constexpr BYTE maskedTable(BYTE table)
{
    // In the table index, bit 0 is D, bit 1 is S and bit 2 is P. For a plain copy of P, table F0,
    // the entries with S set give C0 and those with S clear keep D, giving 22; together E2.
    BYTE t = 0;
    for (int i = 0; i < 8; ++i) {
        const bool s = i >> 1 & 1;
        const bool result = s ? (table >> i & 1) : (i & 1);
        if (result)
            t = BYTE(t | 1 << i);
    }
    return t;
}

// The operations listed depend on the destination alone or on nothing, so rasterOutput can run
// them without brush or pen.
bool needsBrush(int rop2)
{
    return rop2 != win::R2_BLACK && rop2 != win::R2_NOT && rop2 != win::R2_NOP && rop2 != win::R2_WHITE;
}

} // namespace

SpanRoutine compileSpanRoutine(const BandBitmap& bitmap, const ExpandedBrush& brush, const win::DRAWMODE& mode)
{
    SpanRoutine routine;
    routine.brush = &brush;
    // An operation outside the range is taken as the nearest end, so the table lookup gets a valid
    // one.
    const int rop2 = std::clamp<int>(mode.Rop2, win::R2_BLACK, win::R2_WHITE);
    // The table stays 0 here; runSpans must test SF_NOP before it uses the table, since 0 would
    // paint black.
    if (rop2 == win::R2_NOP) {
        routine.flags = SF_NOP;
        return routine;
    }
    routine.table = rop::fromRop2(rop2);
    WORD flags = 0;
    if (bitmap.bmBitsPixel != 32) {
        flags |= SF_MASKED;
        if (bitmap.bmWidthBytes % 4)
            flags |= SF_BYTECOUNT;
    }
    const bool p = rop::usesP(routine.table), d = rop::usesD(routine.table);
    if (d)
        flags |= SF_READDEST;
    // Kind 0 sets no brush flag even when the operation uses P.
    if (p && brush.kind() != 0) {
        flags |= SF_USEBRUSH;
        if (brush.kind() == 1)
            flags |= SF_SOLID;
        else if (bitmap.bmBitsPixel >= 8)
            flags |= SF_PATTERNROW;
        // A solid brush has no gaps to leave open, so the background mode does not affect it.
        if (mode.bkMode == win::TRANSPARENT && brush.hasMask() && brush.kind() != 1)
            flags |= SF_TRANSPARENT;
    }
    // Pattern rows and masks vary along the line, which rules out a plain fill.
    if ((rop2 == win::R2_COPYPEN || rop2 == win::R2_BLACK || rop2 == win::R2_WHITE) &&
        !(flags & (SF_PATTERNROW | SF_TRANSPARENT)))
        flags |= SF_FASTFILL;
    routine.flags = flags;
    return routine;
}

void runSpans(const BandBitmap& bitmap, std::span<const win::POINT> points, const win::RECT* clip,
              const SpanRoutine& routine)
{
    if ((routine.flags & SF_NOP) || points.empty() || !bitmap.bmBits)
        return;
    const BitmapView view(bitmap);
    // Point 0 supplies only the y; its x is ignored, and the spans start at point 1.
    const int y = points[0].y;
    if (y < 0 || y >= view.height)
        return;
    if (clip && (y < clip->top || y >= clip->bottom))
        return;
    const int bpp = view.bitsPerPixel;
    const bool transparent = routine.flags & SF_TRANSPARENT;
    // For a transparent brush the table is rewritten so that the mask, fed in as the source below,
    // chooses between the result and the old destination.
    const BYTE table = transparent ? maskedTable(routine.table) : routine.table;
    const bool usesP = routine.flags & SF_USEBRUSH;

    BlitJob job;
    job.dest = view;
    job.y = y;
    job.rows = 1;
    job.planes = view.planes;
    job.brush = routine.brush;
    job.solid = routine.flags & SF_SOLID;
    // The mask row of this line, one DWORD per destination DWORD of the row.
    std::vector<BYTE> maskRow;
    RowSource mask;
    if (transparent) {
        const std::size_t dwords = std::size_t(view.widthBytes + 3) / 4;
        maskRow.resize(dwords * 4);
        // The mask follows the colour planes of the expanded pattern: behind one plane at 32 bits
        // per pixel, otherwise behind as many as the bitmap has.
        const BYTE* maskPlane =
            routine.brush->pattern() + std::size_t(bpp == 32 ? 1 : view.planes) * expandedPlaneBytes(bpp);
        // A pattern row is 32 pixels wide and the pattern repeats every 32 lines. At 8 bits per
        // pixel, y = 37 uses row 5, at byte 160.
        const int rowSize = bpp == 1 ? 4 : bpp == 8 ? 32 : 128;
        const BYTE* maskLine = maskPlane + std::size_t(rowSize * (y & 31));
        // The row sizes are powers of two, so the AND wraps the offset: at 8 bits, DWORD 9 reads
        // byte 36 & 31 = 4. Counting from the bitmap's left edge, not the span's, keeps the
        // pattern aligned between neighbouring spans.
        for (std::size_t j = 0; j < dwords; ++j)
            storeDword(maskRow.data() + 4 * j, loadDword(maskLine + ((4 * j) & std::size_t(rowSize - 1))));
        mask.kind = RowSource::Kind::Raw;
        mask.buffer = &maskRow;
        mask.bufferRowBytes = maskRow.size();
        job.source = &mask;
    }
    const BlitKernel kernel = blitKernel(table, bpp, usesP && !job.solid && bpp >= 8, false);

    for (std::size_t i = 1; i < points.size(); ++i) {
        int left = std::max<int>(points[i].x, 0), right = std::min<int>(points[i].y, view.width);
        if (clip) {
            left = std::max<int>(left, clip->left);
            right = std::min<int>(right, clip->right);
        }
        // Dropping empty spans here guarantees that endBit - 1 below is not before startBit.
        if (left >= right)
            continue;
        const long startBit = long(left) * bpp, endBit = long(right) * bpp;
        job.first = int(startBit / 32);
        // The right edge is exclusive, hence the - 1. At 8 bits per pixel, span 3 to 10 covers
        // bits 24 to 79, so DWORDs 0 to 2, with the first masked from bit 24 and the last up to
        // its 16th bit.
        job.last = int((endBit - 1) / 32);
        job.leftMask = edgeMask(int(startBit % 32));
        // An end on a DWORD boundary needs the whole last DWORD; the inverted mask for position 0
        // would select none of it.
        job.rightMask = (endBit % 32) ? ~edgeMask(int(endBit % 32)) : 0xFFFFFFFF;
        // When a span lies within one DWORD, the left mask has to carry both edges.
        if (job.first == job.last)
            job.leftMask &= job.rightMask;
        kernel(job);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The delta-point stream

DeltaReader::DeltaReader(const BYTE* stream, int slots) : at_(stream + 4)
{
    baseX_ = SHORT(stream[0] | stream[1] << 8);
    baseY_ = SHORT(stream[2] | stream[3] << 8);
    y_ = baseY_;
    edges_.assign(std::size_t(std::max(slots, 0)), win::POINT{baseX_, baseX_});
}

// Joining single bytes lets words stand at odd addresses, which happens after one-byte headers.
SHORT DeltaReader::readWord()
{
    const auto v = SHORT(at_[0] | at_[1] << 8);
    at_ += 2;
    return v;
}

// Reads a group header: lines in the top three bits, spans in the next two, coding in the low
// three. 2A means 2 lines of 2 spans in coding 2. Longer counts follow the header, the line count
// before the span count.
bool DeltaReader::startGroup()
{
    for (;;) {
        const BYTE h = *at_++;
        // FF and FE must be tested first, as they also match the long line count below. No valid
        // header is lost, because their low bits would be codings 7 and 6.
        if (h == 0xFF)
            return false;
        if (h == 0xFE) {
            // The new y counts from the base, not from the current line, so it may also move back
            // up.
            y_ = SHORT(baseY_ + readWord());
            continue;
        }
        if ((h & 0xE0) == 0xC0)
            linesLeft_ = *at_++ + 7;
        else if ((h & 0xE0) == 0xE0)
            linesLeft_ = WORD(readWord()) + 7;
        else
            linesLeft_ = (h >> 5) + 1;
        spans_ = (h & 0x18) == 0x18 ? *at_++ : ((h >> 3) & 3) + 1;
        coding_ = h & 7;
        halfPending_ = false;
        // decodeLine writes into edges_ without a check, so a larger span count has to stop here.
        // The invalid mark stays set and ends the reading for good.
        if (coding_ > 4 || spans_ > int(edges_.size())) {
            invalid_ = true;
            return false;
        }
        return true;
    }
}

bool DeltaReader::decodeLine()
{
    // Both helpers restore the sign of a small two's complement number: a nibble of 15 is -1 and 8
    // is -8; of two bits, 2 is -2 and 3 is -1.
    const auto nibble = [](int v) { return v >= 8 ? v - 16 : v; };
    const auto twoBits = [](int v) { return v >= 2 ? v - 4 : v; };
    for (int i = 0; i < spans_; ++i) {
        // The reference changes the stored edge itself, which is the starting point for the next
        // line. Edges beyond this group's span count keep their values.
        win::POINT& e = edges_[std::size_t(i)];
        switch (coding_) {
        case 0:
            e.x = SHORT(baseX_ + readWord());
            e.y = SHORT(baseX_ + readWord());
            break;
        case 1:
            e.x = SHORT(e.x + std::int8_t(at_[0]));
            e.y = SHORT(e.y + std::int8_t(at_[1]));
            at_ += 2;
            break;
        case 2:
            // The low nibble moves the left edge, the high one the right: F2 means left + 2, right
            // - 1.
            e.x = SHORT(e.x + nibble(at_[0] & 0x0F));
            e.y = SHORT(e.y + nibble(at_[0] >> 4));
            ++at_;
            break;
        case 3: {
            int bits;
            // Two spans share a byte, low half first, and the second may belong to the next line
            // of the group. A half of D moves the left edge by 1 and the right edge by -1.
            if (halfPending_) {
                bits = at_[-1] >> 4;
                halfPending_ = false;
            } else {
                bits = at_[0] & 0x0F;
                ++at_;
                halfPending_ = true;
            }
            e.x = SHORT(e.x + twoBits(bits & 3));
            e.y = SHORT(e.y + twoBits(bits >> 2 & 3));
            break;
        }
        default:
            break; // repeated spans
        }
    }
    return true;
}

std::optional<DeltaReader::Line> DeltaReader::next()
{
    if (invalid_)
        return std::nullopt;
    if (linesLeft_ == 0 && !startGroup())
        return std::nullopt;
    decodeLine();
    --linesLeft_;
    if (coding_ == 3 && linesLeft_ == 0)
        halfPending_ = false;
    // The spans are a view of edges_, so they hold only until the next call.
    Line line{y_, std::span<const win::POINT>(edges_.data(), std::size_t(spans_))};
    y_ = SHORT(y_ + 1);
    return line;
}

WORD fillDeltaScanlines(const BandBitmap& bitmap, int slots, const BYTE* stream, const SpanRoutine& routine,
                        const win::RECT* clip)
{
    DeltaReader reader(stream, slots);
    std::vector<win::POINT> points;
    while (const auto line = reader.next()) {
        points.assign(1, win::POINT{0, line->y});
        points.insert(points.end(), line->spans.begin(), line->spans.end());
        runSpans(bitmap, points, clip, routine);
    }
    // A bad coding gives 0, though the lines before it are already painted.
    return reader.invalid() ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------------------------
// RasterOutput

namespace {

// The spans' own slot count: the journal writes 1 in the point count, so every stream is read with all its slots.
constexpr int deltaSlots = 255;

// Puts back the caller's operation on every way out, since rasterOutput may change it to R2_BLACK
// for the call.
struct RopRestore {
    win::DRAWMODE* mode;
    SHORT saved;
    ~RopRestore()
    {
        if (mode)
            mode->Rop2 = saved;
    }
};

} // namespace

SHORT rasterOutput(RasterContext* context, BandBitmap* bitmap, SHORT style, SHORT count, win::POINT* points,
                   const win::PPEN* pen, const win::PBRUSH* brush, win::DRAWMODE* mode, const win::RECT* clip)
{
    constexpr SHORT deltaPoints = 0x1234;
    if (style == win::OS_BEGINNSCAN || style == win::OS_ENDNSCAN)
        return 1;
    if (style != win::OS_SCANLINES && style != deltaPoints)
        return Simulate;
    if (!bitmap || !bitmap->bmBits || !mode || !points)
        return 0;
    const RopRestore restore{mode, mode->Rop2};
    const PixelFormat format = formatOf(*bitmap);

    // One expansion block serves every call (no call is entered again while it runs); only what the expansion
    // writes is read.
    static ExpandedBrush expandedBlock;
    ExpandedBrush* const expanded = &expandedBlock;
    // The block still holds the previous call's brush, and some paths below do not expand a new
    // one.
    expanded->bytes[0] = win::BRUSH_HOLLOW;
    win::PBRUSH penBrush; // realised only when a pen stands in for the brush
    if (needsBrush(mode->Rop2)) {
        if (!brush) {
            if (!pen)
                return 0;
            realizeSolidBrush(context, format, pen->ppColor, 0, penBrush);
            brush = &penBrush;
        }
        if (context) {
            // Tracks exclusive-or, black copy, exclusive-or sequences. The first XOR raises the
            // counter to 1, a copy with a black brush then sets the mark to 1 and paints pure
            // black, and the second XOR takes the counter back to 0 and clears the mark. A copy
            // that does not fit resets both.
            if (mode->Rop2 == win::R2_XORPEN) {
                if (context->xorPairCounter == 0 || context->xorPairCounter > context->xorPairMark)
                    ++context->xorPairCounter;
                else if (--context->xorPairCounter == 0)
                    context->xorPairMark = 0;
            } else if (mode->Rop2 == win::R2_COPYPEN) {
                if ((brush->pbKind & win::BRUSH_FROM_BLACK) && context->xorPairCounter &&
                    context->xorPairCounter >= context->xorPairMark) {
                    mode->Rop2 = win::R2_BLACK;
                    context->xorPairMark = context->xorPairCounter;
                } else {
                    context->xorPairCounter = context->xorPairMark = 0;
                }
            }
        }
        // Tested again because the copy above may just have become black, which needs no expanded
        // brush.
        if (mode->Rop2 != win::R2_BLACK) {
            // An operation that needs the brush draws nothing with a hollow one.
            if ((brush->pbKind & 0x0F) == win::BRUSH_HOLLOW && rop::usesP(rop::fromRop2(mode->Rop2)))
                return 1;
            // The draw mode's colours matter only to a monochrome pattern, which takes them at every use.
            const bool mono = brush->pbKind & win::BRUSH_MONO_PATTERN;
            const DWORD text = mono ? physicalColor(context, format, mode->TextColor, false) : 0;
            const DWORD background = mono ? physicalColor(context, format, mode->bkColor, false) : 0;
            const bool ownBand = context && bitmap->bmBits == context->bandBuffer;
            expandBrush(context, format, *brush, *expanded, text, background, mode->bkMode, !ownBand);
        }
    }
    // This must follow the expansion, as the flags depend on the expanded brush's kind and mask.
    const SpanRoutine routine = compileSpanRoutine(*bitmap, *expanded, *mode);
    if (style == win::OS_SCANLINES) {
        // The count includes point 0, so a count of 1 is accepted but paints nothing.
        if (count < 1)
            return 1;
        runSpans(*bitmap, std::span<const win::POINT>(points, std::size_t(count)), clip, routine);
        return 1;
    }
    return SHORT(fillDeltaScanlines(*bitmap, deltaSlots, reinterpret_cast<const BYTE*>(points), routine, clip));
}

} // namespace pagekit
