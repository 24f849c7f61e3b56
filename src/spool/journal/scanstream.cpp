/*
 * Turns rows of segments into a compact byte stream, coding each row as differences from
 * remembered edges. A row passes through clipping, is cut into pieces the edge memory can hold,
 * and joins the pending group if its shape and data kind match. A group's header holds its row
 * count, so its data waits apart from the output until the group is flushed. Rows must all be
 * added before finish(), which flushes the last group and settles the bottom of the bounds; take()
 * may be called at any point between.
 */
#include "src/spool/journal/scanstream.h"

#include <algorithm>
#include <cstdlib>

namespace spoolrec {

ScanStream::ScanStream(std::int16_t originX) : originX_(originX)
{
    groupData_.reserve(kGroupDataRoom);
}

void ScanStream::putWord(std::uint16_t word)
{
    put(std::uint8_t(word));
    put(std::uint8_t(word >> 8));
}

void ScanStream::addRow(std::int16_t y, std::span<const Segment> segments, const spool::JournalRect* clip,
                        bool singleSegmentCall)
{
    if (clip && (y < clip->top || y >= clip->bottom))
        return;
    std::vector<Segment> kept;
    kept.reserve(segments.size());
    for (Segment segment : segments) {
        if (clip) {
            segment.left = std::max(segment.left, clip->left);
            segment.right = std::min(segment.right, clip->right);
        }
        // Clipping can turn a segment inside out: 10 to 20 against a clip that starts at 25
        // becomes 25 to 20 and is dropped here.
        if (segment.left < segment.right)
            kept.push_back(segment);
    }
    // Past the segments the coding remembers, the row goes on as another row of the same line.
    for (std::size_t at = 0; at < kept.size(); at += spool::kScanSegmentMemory) {
        const std::size_t count = std::min<std::size_t>(spool::kScanSegmentMemory, kept.size() - at);
        addCodedRow(y, std::span(kept).subspan(at, count), singleSegmentCall);
    }
}

void ScanStream::addCodedRow(std::int16_t y, std::span<const Segment> segments, bool singleSegmentCall)
{
    // At least one segment is required: front() and back() are read below, and the segment code is
    // built from f - 1.
    const auto f = std::uint16_t(segments.size());
    std::vector<Delta> deltas(f);
    int largest = 0;
    for (std::size_t i = 0; i < f; ++i) {
        // Edges are compared relative to the origin, and the memory starts at zero, so the first
        // row's deltas are its distances from the origin. Slots past f keep their values, so a
        // third segment is coded against the last row that had one, even across a jump.
        const Segment relative{std::int16_t(segments[i].left - originX_), std::int16_t(segments[i].right - originX_)};
        deltas[i] = {relative.left - previous_[i].left, relative.right - previous_[i].right};
        largest = std::max({largest, std::abs(deltas[i].left), std::abs(deltas[i].right)});
        previous_[i] = relative;
    }
    // Only the outermost edges are looked at, which relies on segments running from left to right.
    bounds_.left = std::min(bounds_.left, segments.front().left);
    bounds_.right = std::max(bounds_.right, segments.back().right);

    // A further piece of the same line has y equal to currentY_, so it too is announced by a jump.
    if (firstRow_ || y != currentY_ + 1)
        startRow(y);
    currentY_ = y;

    const std::uint8_t segmentCode = f <= 3 ? std::uint8_t((f - 1) << 3) : kManySegments;
    Kind kind = kindFor(largest);
    // A lone unchanged segment costs nothing more in a nibble group when it falls into a byte already begun.
    if (singleSegmentCall && kind == Unchanged && groupCode_ == Crumbs && halfByteOpen_)
        kind = Crumbs;

    const std::uint8_t code = std::uint8_t(segmentCode + kind);
    // With more than three segments the code alone does not tell the count, so that must match as
    // well. The row limit keeps the 16-bit counter from wrapping.
    const bool continues = groupCode_ == code && !(segmentCode == kManySegments && f != groupSegments_) &&
                           groupData_.size() + dataBytes(kind, f) <= kGroupDataRoom && groupRows_ != 0xFFFF;
    if (continues) {
        ++groupRows_;
    } else {
        flushGroup();
        groupCode_ = code;
    }
    groupSegments_ = f;
    for (std::size_t i = 0; i < f; ++i)
        appendSegment(kind, previous_[i], deltas[i]);
}

std::size_t ScanStream::dataBytes(Kind kind, std::size_t segments) const
{
    switch (kind) {
    case Absolute:
        return 4 * segments;
    case ByteDeltas:
        return 2 * segments;
    case NibbleDeltas:
        return segments;
    case Crumbs:
        // Two segments a byte; the first may go into the high half of a byte already begun.
        return halfByteOpen_ ? segments / 2 : (segments + 1) / 2;
    case Unchanged:
        break;
    }
    return 0;
}

ScanStream::Kind ScanStream::kindFor(int largestDelta)
{
    // One kind serves the whole row, chosen by its largest change: 7 still fits a signed nibble, 8
    // needs bytes, 128 needs absolute edges.
    if (largestDelta == 0)
        return Unchanged;
    if (largestDelta == 1)
        return Crumbs;
    if (largestDelta < 8)
        return NibbleDeltas;
    return largestDelta < 128 ? ByteDeltas : Absolute;
}

void ScanStream::appendSegment(Kind kind, Segment pair, Delta delta)
{
    switch (kind) {
    case Absolute:
        for (const std::int16_t value : {pair.left, pair.right}) {
            groupData_.push_back(std::uint8_t(value));
            groupData_.push_back(std::uint8_t(std::uint16_t(value) >> 8));
        }
        break;
    case ByteDeltas:
        groupData_.push_back(std::uint8_t(delta.left));
        groupData_.push_back(std::uint8_t(delta.right));
        break;
    case NibbleDeltas:
        groupData_.push_back(std::uint8_t((delta.left & 15) | ((delta.right & 15) << 4)));
        break;
    case Crumbs: {
        // Two bits hold each change in two's complement: left -1 and right 1 give 3 + 4 = 7,
        // stored as 0x07 in the low half or 0x70 in the high half.
        const auto nibble = std::uint8_t((delta.left & 3) | ((delta.right & 3) << 2));
        if (halfByteOpen_)
            groupData_.back() |= std::uint8_t(nibble << 4);
        else
            groupData_.push_back(nibble);
        halfByteOpen_ = !halfByteOpen_;
        break;
    }
    case Unchanged:
        break;
    }
}

void ScanStream::startRow(std::int16_t y)
{
    if (firstRow_) {
        putWord(std::uint16_t(originX_));
        putWord(std::uint16_t(y));
        firstY_ = y;
        firstRow_ = false;
    } else {
        // The pending rows belong before the jump, so they go out first. The bounds' bottom is
        // caught up here because consecutive rows advance currentY_ alone.
        flushGroup();
        bounds_.bottom = std::max<std::int16_t>(bounds_.bottom, std::int16_t(currentY_ + 1));
        put(spool::kScanStreamNewRow);
        // The jump counts from the first row, not the previous one; a row above it wraps, so 95
        // after a first row of 100 is written as 0xFFFB.
        putWord(std::uint16_t(y - firstY_));
    }
    bounds_.top = std::min(bounds_.top, y);
    bounds_.bottom = std::max<std::int16_t>(bounds_.bottom, std::int16_t(y + 1));
}

void ScanStream::flushGroup()
{
    if (groupCode_ == kNoGroup)
        return;
    const std::uint16_t c = groupRows_;
    // The top three bits hold the row count minus 1 up to 5. Seven rows give c = 6, written as
    // 0xC0 and a byte of 0; from c = 262 a word follows instead.
    const std::uint8_t rowCode = c <= 5 ? std::uint8_t(c << 5) : c <= 261 ? 0xC0 : 0xE0;
    put(std::uint8_t(rowCode + groupCode_));
    if (rowCode == 0xC0)
        put(std::uint8_t(c - 6));
    else if (rowCode == 0xE0)
        putWord(std::uint16_t(c - 6));
    if (groupCode_ - groupCode_ % 8 == kManySegments)
        put(std::uint8_t(groupSegments_));
    out_.insert(out_.end(), groupData_.begin(), groupData_.end());
    groupCode_ = kNoGroup;
    groupRows_ = 0;
    groupData_.clear();
    halfByteOpen_ = false;
}

void ScanStream::finish()
{
    flushGroup();
    put(spool::kScanStreamEnd);
    if (!firstRow_)
        bounds_.bottom = std::max<std::int16_t>(bounds_.bottom, std::int16_t(currentY_ + 1));
}

std::vector<std::uint8_t> ScanStream::take()
{
    // Rows still in the pending group are not included; they come out with a later take, once
    // flushed.
    std::vector<std::uint8_t> bytes;
    bytes.swap(out_);
    return bytes;
}

} // namespace spoolrec
