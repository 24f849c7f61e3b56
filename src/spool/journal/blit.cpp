/*
 * Records block transfers, plain and stretched, as journal records holding the operation, the
 * destination, the brush and, where a source is read, the coded bitmap rows. The class of the
 * operation decides the record type and whether a bitmap is needed; a stretch that reads no source
 * is handed on as a plain transfer. Source rectangles are cut to the bitmap before a row is
 * fetched, because the row reader checks no bounds. Lengths unknown at first are filled in by
 * seeking back. The exclusive-or counts live in the context and carry over from one call to the
 * next.
 */
#include "src/spool/codec/row_codec.h"
#include "src/spool/journal/brushes.h"
#include "src/spool/journal/journalfile.h"
#include "src/spool/journal/recorders.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace spoolrec {
namespace {

namespace codec = spool::codec;

namespace rop3 {
inline constexpr win::DWORD PATINVERT = 0x005A0049;
inline constexpr win::DWORD SRCINVERT = 0x00660046;
// By its code, 0x6A, this inverts the destination where pattern and source bits are both set;
// DPSxx, 0x9A, inverts it where the pattern bit is set and the source bit clear.
inline constexpr win::DWORD DPSxnx = 0x006A01E9; // the other two exclusive-or operations of a drawing sequence
inline constexpr win::DWORD DPSxx = 0x009A0709;
inline constexpr win::DWORD DSPDxax = 0x00E20746;
inline constexpr win::DWORD PATCOPY = 0x00F00021;
inline constexpr win::DWORD DSna = 0x00220326;
inline constexpr win::DWORD BLACKNESS = 0x00000042;
} // namespace rop3

// What an operation needs, which is also the record it makes.
enum class RopClass { Nothing, DestinationOnly, Pattern, Source };

// Bits 16 to 23 of an operation are its truth table: the result bit for each mix of pattern
// (weight 4), source (2) and destination (1). An input matters only if flipping it can change the
// result, so the class follows from comparing halves of the table. An operation that uses both
// source and pattern comes out as Source.
RopClass classOf(win::DWORD rop)
{
    const unsigned code = (rop >> 16) & 0xFF;
    if (code == 0xAA)
        return RopClass::Nothing; // the destination stays as it is
    // The shift by two lines up entries that differ only in the source bit. For 0xCC, a plain
    // source copy, it compares 0x33 with 0x00, so the source is needed; for PATCOPY, 0xF0, both
    // sides are 0x30.
    if (((code >> 2) & 0x33) != (code & 0x33))
        return RopClass::Source;
    // The same test for the pattern bit, whose entries lie four apart: 0xF0 compares 0x0F with
    // 0x00.
    if (((code >> 4) & 0x0F) != (code & 0x0F))
        return RopClass::Pattern;
    return RopClass::DestinationOnly;
}

// Exclusive-or drawing: a shape drawn by inverting, masking in black and inverting again. The black step is
// recorded as plain black, so that the despooler's bands need not keep what was under it.
win::DWORD recordedRop(JournalContext& context, win::DWORD rop, const void* brush)
{
    switch (rop) {
    case rop3::PATINVERT:
    case rop3::SRCINVERT:
    case rop3::DPSxnx:
    case rop3::DPSxx:
        countExclusiveOr(context);
        return rop;
    case rop3::DSPDxax:
    case rop3::PATCOPY:
        // One shape traced: the first inversion makes xorRun 1, the black PATCOPY finds 1 >= 0,
        // sets xorMark to 1 and becomes BLACKNESS, and the closing inversion takes xorRun back to
        // 0 and clears xorMark. With two inversions open the mark becomes 2; once one is undone
        // xorRun is 1, below the mark, so a black PATCOPY is then recorded unchanged and clears
        // both counts.
        if (isBlackBrush(brush) &&
            ((context.xorRun != 0 && context.xorRun >= context.xorMark) || rop == rop3::DSPDxax)) {
            context.xorMark = context.xorRun;
            // DSPDxax puts the pattern where the source is set and keeps the destination
            // elsewhere; with a black pattern that equals DSna, which still needs the source but
            // no brush. BLACKNESS reads neither, so its record carries no brush at all.
            return rop == rop3::DSPDxax ? rop3::DSna : rop3::BLACKNESS;
        }
        context.xorRun = context.xorMark = 0;
        return rop;
    default:
        return rop;
    }
}

// How the rows of a device bitmap of one depth are taken and coded.
struct RowForm {
    std::size_t firstByte;  // of the rectangle within a plane row
    std::size_t planeBytes; // bytes of one plane row of the rectangle
    std::size_t laneWidth;  // bytes per pixel gathered into lanes, or 0
    bool exclusiveOr;       // exclusive-or step and PackBits, else byte delta and the delta-row code
};

// Expects x and width already cut to the bitmap. A depth other than 1, 8 or 32 gives no form, and
// the callers then return 0.
std::optional<RowForm> rowFormOf(const win::BITMAP& bitmap, int x, int width)
{
    switch (bitmap.bmBitsPixel) {
    case 1:
        // One-bit rows are taken in whole bytes, so the pixels before x in its first byte come
        // along. For x = 13 and width = 10 the first byte is 1 and (5 + 10 + 7) / 8 = 2 bytes are
        // taken, which hold pixels 8 to 23.
        return RowForm{std::size_t(x / 8), std::size_t(((x & 7) + width + 7) / 8), 0, true};
    case 8:
        return RowForm{std::size_t(x), std::size_t(width), 0, false};
    case 32:
        return RowForm{std::size_t(4 * x), std::size_t(4 * width), 4, false};
    }
    return std::nullopt;
}

// Finds the first byte of one plane of one row; row and plane must lie within the bitmap. In a
// segmented bitmap the planes of a row follow each other bmWidthBytes apart; otherwise each plane
// is a block of its own, bmWidthPlanes from the next.
const std::uint8_t* planeRow(const win::BITMAP& bitmap, int row, int plane)
{
    const bool segmented = bitmap.bmSegmentIndex != 0; // planes interleaved row by row
    const std::size_t planeStride = segmented ? bitmap.bmWidthBytes : bitmap.bmWidthPlanes;
    const std::size_t rowStride = segmented ? std::size_t(bitmap.bmPlanes) * bitmap.bmWidthBytes : bitmap.bmWidthBytes;
    std::size_t offset = std::size_t(row) * rowStride + std::size_t(plane) * planeStride;
    // Each full run of bmScanSegment rows is followed by bmFillBytes unused bytes. With 100 rows
    // to a segment, row 250 has two such gaps before it.
    if (segmented && bitmap.bmScanSegment)
        offset += std::size_t(row / bitmap.bmScanSegment) * bitmap.bmFillBytes;
    return bitmap.bmBits + offset;
}

// The rows of a rectangle of a device bitmap, as JournalBitmapRows or, for the DIB form, as JournalDibRows of an
// upside-down DIB (three 8-bit planes then go in reverse order, as a DIB's bytes are blue, green, red).
void writeSourceRows(JournalContext& context, const win::BITMAP& bitmap, const RowForm& form, int y, int width,
                     int height, bool dibForm)
{
    // The header needs the total length, known only after the last row, so its room is skipped
    // here and it is written at the end.
    const std::uint32_t headerAt = file::tell(context);
    const std::uint32_t dataStart =
        headerAt + std::uint32_t(dibForm ? sizeof(spool::JournalDibRows) : sizeof(spool::JournalBitmapRows));
    file::seek(context, dataStart);

    const int planes = bitmap.bmPlanes;
    const bool reversePlanes = dibForm && planes == 3 && bitmap.bmBitsPixel == 8;
    std::vector<std::uint8_t> raw(std::size_t(planes) * form.planeBytes), reference, coded;
    std::uint32_t groupAt = 0;
    // Fills in the length of the group that began at groupAt. The length does not count its own
    // four bytes, and the file position returns to the end so that writing can go on.
    const auto patchGroup = [&] {
        const std::uint32_t end = file::tell(context);
        file::seek(context, groupAt);
        file::writeRecord(context, std::uint32_t(end - groupAt - 4));
        file::seek(context, end);
    };
    bool colourSeen = false;
    for (int row = 0; row < height; ++row) {
        if (row % spool::kRowsPerGroup == 0) {
            if (row > 0)
                patchGroup();
            groupAt = file::tell(context);
            file::seek(context, groupAt + 4);
            // The first row of a group is coded against an empty reference rather than the row
            // before it, so no group depends on an earlier one. Keeping the old reference would
            // change the coding of that row.
            reference.clear();
        }
        for (int plane = 0; plane < planes; ++plane) {
            const int from = reversePlanes ? planes - 1 - plane : plane;
            // Gathers one row plane after plane, so plane p starts at p * planeBytes; the grey
            // test below relies on that layout.
            std::memcpy(raw.data() + std::size_t(plane) * form.planeBytes,
                        planeRow(bitmap, y + row, from) + form.firstByte, form.planeBytes);
        }
        // A pixel is grey when its bytes in the three planes are equal, which holds in either
        // plane order. One coloured pixel settles the matter, so later rows are not searched.
        if (planes == 3 && bitmap.bmBitsPixel == 8 && !colourSeen)
            for (std::size_t i = 0; i < form.planeBytes && !colourSeen; ++i)
                colourSeen = raw[i] != raw[form.planeBytes + i] || raw[i] != raw[2 * form.planeBytes + i];
        const std::vector<std::uint8_t> ordered = form.laneWidth ? codec::toLanes(raw, form.laneWidth) : raw;
        coded.clear();
        if (form.exclusiveOr)
            codec::packBitsEncode(codec::xorStep(ordered, reference), coded);
        else
            codec::deltaRowEncode(codec::byteDeltaStep(ordered, reference), coded);
        // Each row has its own coded length in front, inside the group's length.
        file::writeRecord(context, std::uint32_t(coded.size()));
        file::write(context, coded);
        // The next row is compared with the row as it stood before the step and the coding, but
        // after any gathering into lanes.
        reference = ordered;
    }
    // The loop closes a group only when the next one starts, so the last group, full or not, is
    // closed here.
    if (height > 0)
        patchGroup();
    const std::uint32_t end = file::tell(context);
    file::seek(context, headerAt);
    // The DIB header gives the width in pixels and the planes folded into one depth, 3 * 8 = 24;
    // the other gives the bytes of a plane row and keeps planes and depth apart.
    if (dibForm)
        file::writeRecord(context, spool::JournalDibRows{end - dataStart, std::uint16_t(width), std::uint16_t(height),
                                                         std::uint8_t(planes * bitmap.bmBitsPixel), 0, 0});
    else
        file::writeRecord(context,
                          spool::JournalBitmapRows{end - dataStart, std::uint16_t(form.planeBytes),
                                                   std::uint16_t(height), std::uint8_t(planes), bitmap.bmBitsPixel});
    file::seek(context, end);
    if (colourSeen)
        seeColour(context.analysis);
}

} // namespace

// Returns 1 when the transfer is recorded or clipping leaves nothing to draw, and 0 on failure.
// The source is cut to its bitmap and the destination follows pixel for pixel; the destination is
// not cut to the page here.
win::INT journalBitBlt(JournalContext* context, win::INT x, win::INT y, const win::BITMAP* source, win::INT sourceX,
                       win::INT sourceY, win::INT width, win::INT height, win::DWORD rop, const void* brush,
                       const win::DRAWMODE* drawMode)
{
    JournalContext& job = *context;
    if (!enterState(job, WriterState::InPage))
        return 0;
    job.maskPending = false;
    int dx = x, dy = y, sx = sourceX, sy = sourceY, w = width, h = height;
    if (source) {
        // A start left of the bitmap moves the destination right by the same amount: x = 100,
        // sourceX = -3 and width = 10 become 103, 0 and 7.
        if (sx < 0) {
            dx -= sx;
            w += sx;
            sx = 0;
        }
        if (sy < 0) {
            dy -= sy;
            h += sy;
            sy = 0;
        }
        w = std::min(w, int(source->bmWidth) - sx);
        h = std::min(h, int(source->bmHeight) - sy);
    }
    if (w <= 0 || h <= 0)
        return job.status == Good ? 1 : 0; // nothing left to draw
    job.bandInfo.graphics = 1;
    inkBoxAdd(job, {std::int16_t(dx), std::int16_t(dy), std::int16_t(dx + w), std::int16_t(dy + h)});

    // Must come before the classing below, since the replacement can change the class: a black
    // PATCOPY turned into BLACKNESS goes from Pattern to DestinationOnly.
    rop = recordedRop(job, rop, brush);
    const spool::JournalBlt blt{rop, std::int16_t(dx), std::int16_t(dy), std::int16_t(w), std::int16_t(h)};
    const win::DRAWMODE noMode{};
    const win::DRAWMODE& mode = drawMode ? *drawMode : noMode;
    switch (classOf(rop)) {
    case RopClass::Nothing:
        break;
    case RopClass::DestinationOnly:
        file::writeByte(job, std::uint8_t(spool::RecordType::DstBlt));
        file::writeRecord(job, blt);
        break;
    case RopClass::Pattern:
        file::writeByte(job, std::uint8_t(spool::RecordType::PatBlt));
        file::writeRecord(job, blt);
        writeBrush(job, brush, mode);
        break;
    case RopClass::Source: {
        const auto form = source ? rowFormOf(*source, sx, w) : std::nullopt;
        if (!form)
            return 0; // no source, or one of a depth the journal has no rows for
        // With the page analysis on, bitmaps deeper than one bit are recorded as DIBs; one-bit
        // bitmaps keep the form that carries the call's two colours.
        const bool dibForm = job.analysis.on() && source->bmBitsPixel > 1;
        if (dibForm) {
            file::writeByte(job, std::uint8_t(spool::RecordType::StretchDIB));
            // The rows are stored top row first, so the source starts at h and runs -h, which
            // describes them as upside down.
            file::writeRecord(job, spool::JournalStretchDIB{rop,
                                                            mode.bkColor,
                                                            mode.TextColor,
                                                            win::OPAQUE,
                                                            std::int16_t(dx),
                                                            std::int16_t(dy),
                                                            std::int16_t(w),
                                                            std::int16_t(h),
                                                            0,
                                                            std::int16_t(h),
                                                            std::int16_t(w),
                                                            std::int16_t(-h),
                                                            {std::int16_t(dx), std::int16_t(dy), std::int16_t(dx + w),
                                                             std::int16_t(dy + h)}});
        } else {
            file::writeByte(job, std::uint8_t(spool::RecordType::SrcBlt));
            // One-bit rows start on a byte border, so the record says how many pixels to skip: 5
            // for sx = 13. Deeper rows start exactly at sx.
            const auto phase = std::int16_t(source->bmBitsPixel == 1 ? sx % 8 : 0);
            file::writeRecord(job,
                              spool::JournalSrcBlt{rop, std::int16_t(dx), std::int16_t(dy), phase, 0, std::int16_t(w),
                                                   std::int16_t(h), mode.bkColor, mode.TextColor});
        }
        // A brush form goes into every source record, even when the operation ignores the pattern;
        // a null brush is written as the hollow form, which keeps the record's layout the same.
        writeBrush(job, brush, mode);
        writeSourceRows(job, *source, *form, sy, w, h, dibForm);
        // A one-bit bitmap has no colours of its own: it is drawn in the call's text and
        // background colours, so those are tested.
        if (source->bmPlanes == 1 && source->bmBitsPixel == 1) {
            testColour(job.analysis, mode.bkColor);
            testColour(job.analysis, mode.TextColor);
        } else if (source->bmPlanes == 3 && source->bmBitsPixel == 8) {
            addColourArea(job.analysis, std::uint64_t(w) * std::uint64_t(h));
        }
        break;
    }
    }
    const bool good = job.status == Good;
    file::close(job);
    return good ? 1 : 0;
}

// An extent along one axis, normalised: from `low` to `high`, and which way the call ran.
StretchSpan stretchSpanOf(int origin, int extent)
{
    // An origin of 50 with an extent of -20 becomes 30 to 50, reversed.
    return extent < 0 ? StretchSpan{origin + extent, origin, true} : StretchSpan{origin, origin + extent, false};
}

// Clips the stretch along one axis: `clipped` is the destination part that is drawn; the source shrinks in
// proportion and to the bitmap, and the destination then to what the source still covers. False when nothing is
// left.
bool clipStretch(const StretchSpan& destination, StretchSpan& clipped, StretchSpan& source, bool reversed,
                 int bitmapSize)
{
    const int dw = destination.size(), sw = source.size();
    if (dw <= 0 || sw <= 0 || clipped.size() <= 0)
        return false;
    const StretchSpan whole = source;
    // When the axis is mirrored, what is cut from the low end of the destination comes off the
    // high end of the source. For a destination of 0 to 100 clipped to 20 to 100 and a source of 0
    // to 50, before is 10, leaving 10 to 50, or 0 to 40 when mirrored. The division rounds down,
    // so too little is cut rather than too much.
    const int before = sw * (clipped.low - destination.low) / dw, after = sw * (destination.high - clipped.high) / dw;
    source.low += reversed ? after : before;
    source.high -= reversed ? before : after;
    source.low = std::max(source.low, 0);
    source.high = std::min(source.high, bitmapSize);
    if (source.size() <= 0)
        return false;
    const int cutLow = source.low - whole.low, cutHigh = whole.high - source.high;
    // Carries the source cuts back to the destination. If the bitmap in the unmirrored example
    // ends at 40, both cuts are 10, the source reaches from 20 to 80, and that is what remains
    // clipped.
    const int reachLow = destination.low + dw * (reversed ? cutHigh : cutLow) / sw;
    const int reachHigh = destination.high - dw * (reversed ? cutLow : cutHigh) / sw;
    // The clip can only shrink here, so the rounding above never widens it.
    clipped.low = std::max(clipped.low, reachLow);
    clipped.high = std::min(clipped.high, reachHigh);
    return clipped.size() > 0;
}

// Returns 1 when recorded or when nothing is visible, 0 on failure and -1 for a horizontally
// mirrored source, which is not recorded. A record keeps the call's full rectangles along with the
// clipped one, so clipping does not alter the scale.
win::INT journalStretchBlt(JournalContext* context, win::INT x, win::INT y, win::INT width, win::INT height,
                           const win::BITMAP* source, win::INT sourceX, win::INT sourceY, win::INT sourceWidth,
                           win::INT sourceHeight, win::DWORD rop, const void* brush, const win::DRAWMODE* drawMode,
                           const win::RECT* clip)
{
    JournalContext& job = *context;
    job.maskPending = false;
    const StretchSpan destinationX = stretchSpanOf(x, width), destinationY = stretchSpanOf(y, height);
    StretchSpan clippedX = destinationX, clippedY = destinationY;
    if (clip) {
        clippedX = {std::max(clippedX.low, int(clip->left)), std::min(clippedX.high, int(clip->right)), false};
        clippedY = {std::max(clippedY.low, int(clip->top)), std::min(clippedY.high, int(clip->bottom)), false};
    }
    if (clippedX.size() <= 0 || clippedY.size() <= 0)
        return 1;
    switch (classOf(rop)) {
    case RopClass::Nothing:
        return 1;
    case RopClass::DestinationOnly:
    case RopClass::Pattern:
        // Without a source there is nothing to scale, so the clipped rectangle is filled by the
        // plain recorder, which also does the exclusive-or counting.
        return journalBitBlt(context, clippedX.low, clippedY.low, nullptr, 0, 0, clippedX.size(), clippedY.size(), rop,
                             brush, drawMode);
    case RopClass::Source:
        break;
    }
    if (!source)
        return 0;
    StretchSpan stored = stretchSpanOf(sourceX, sourceWidth), storedY = stretchSpanOf(sourceY, sourceHeight);
    const bool mirroredX = destinationX.reversed != stored.reversed;
    // Two reversed extents cancel out; only a difference between source and destination mirrors
    // the image.
    const bool mirroredY = destinationY.reversed != storedY.reversed;
    if (!clipStretch(destinationX, clippedX, stored, mirroredX, source->bmWidth) ||
        !clipStretch(destinationY, clippedY, storedY, mirroredY, source->bmHeight))
        return 1;
    // Vertical mirroring goes on and is recorded through the signs of the heights.
    if (mirroredX)
        return -1;
    if (source->bmBitsPixel == 1) {
        // Widens one-bit sources to whole bytes, so that the stored rows begin at a pixel on a
        // byte border: 13 to 23 becomes 8 to 24.
        stored.low &= ~7;
        stored.high = (stored.high + 7) & ~7;
    }
    const auto form = rowFormOf(*source, stored.low, stored.size());
    if (!form)
        return 0;
    // Asked for only now, so that a call which draws nothing or is turned down above does not
    // start a page.
    if (!enterState(job, WriterState::InPage))
        return 0;
    const spool::JournalRect drawn{std::int16_t(clippedX.low), std::int16_t(clippedY.low), std::int16_t(clippedX.high),
                                   std::int16_t(clippedY.high)};
    job.bandInfo.graphics = 1;
    inkBoxAdd(job, drawn);

    const win::DRAWMODE noMode{};
    const win::DRAWMODE& mode = drawMode ? *drawMode : noMode;
    const bool dibForm = job.analysis.on() && source->bmBitsPixel > 1;
    // The call's source origin is restated relative to the stored columns: 13 - 8 = 5. It is
    // negative when the call began left of the bitmap.
    const auto relativeX = std::int16_t(sourceX - stored.low);
    if (dibForm) {
        file::writeByte(job, std::uint8_t(spool::RecordType::StretchDIB));
        // The source y is counted from the first stored row and runs backwards: with sourceY = 20,
        // sourceHeight = 30 and storedY.low = 20 it starts at 30 and extends -30.
        file::writeRecord(job, spool::JournalStretchDIB{rop, mode.bkColor, mode.TextColor, win::OPAQUE, std::int16_t(x),
                                                        std::int16_t(y), std::int16_t(width), std::int16_t(height),
                                                        relativeX, std::int16_t(sourceY + sourceHeight - storedY.low),
                                                        std::int16_t(sourceWidth), std::int16_t(-sourceHeight), drawn});
    } else {
        file::writeByte(job, std::uint8_t(spool::RecordType::StretchBlt));
        file::writeRecord(job, spool::JournalStretchBlt{rop, drawn, std::int16_t(x), std::int16_t(y),
                                                        std::int16_t(width), std::int16_t(height), relativeX,
                                                        std::int16_t(sourceY - storedY.low), std::int16_t(sourceWidth),
                                                        std::int16_t(sourceHeight), mode.bkColor, mode.TextColor});
    }
    writeBrush(job, brush, mode);
    writeSourceRows(job, *source, *form, storedY.low, stored.size(), storedY.size(), dibForm);
    if (source->bmPlanes == 1 && source->bmBitsPixel == 1) {
        testColour(job.analysis, mode.bkColor);
        testColour(job.analysis, mode.TextColor);
    } else if (source->bmPlanes == 3 && source->bmBitsPixel == 8) {
        // The area is that of the whole destination before clipping, in device pixels rather than
        // source pixels.
        addColourArea(job.analysis, std::uint64_t(destinationX.size()) * std::uint64_t(destinationY.size()));
    }
    const bool good = job.status == Good;
    file::close(job);
    return good ? 1 : 0;
}

} // namespace spoolrec
