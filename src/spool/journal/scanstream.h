// The scan-point stream of a scan-line record: the rows of one shape, each a list of half-open segments, coded
// against the same-numbered segment of the row before so that the smooth edges of a filled shape take a nibble or
// less a segment.
//
// The stream starts with the origin x and the first row; every x in it counts from the origin. Rows on consecutive
// lines gather into groups whose header byte gives the rows' count, the segments' count and the data kind; a row
// that does not follow the one before is announced by a jump item. What the stream holds is handed out as it is
// made (take()), so that the recorder writes it into the journal piece by piece.
#pragma once

#include "src/spool/protocol.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace spoolrec {

struct Segment {
    std::int16_t left;
    std::int16_t right; // exclusive
};

class ScanStream {
public:
    explicit ScanStream(std::int16_t originX);

    // Adds a row. Segments are clipped to the clip rectangle when one is given; empty ones are left out; a row with
    // nothing left adds nothing. A row of more segments than the coding remembers goes on as further rows of the
    // same line. `singleSegmentCall` is set for a call of exactly one segment, which may share a nibble run.
    void addRow(std::int16_t y, std::span<const Segment> segments, const spool::JournalRect* clip,
                bool singleSegmentCall);
    // Ends the stream with its end mark.
    void finish();

    // The bytes made since the last take.
    std::vector<std::uint8_t> take();
    bool empty() const { return firstRow_; } // no row has been written
    const spool::JournalRect& bounds() const { return bounds_; }

private:
    enum Kind : std::uint8_t { Absolute = 0, ByteDeltas = 1, NibbleDeltas = 2, Crumbs = 3, Unchanged = 4 };
    static constexpr std::uint8_t kNoGroup = 255;
    static constexpr std::uint8_t kManySegments = 24; // the segment count follows the header
    static constexpr std::size_t kGroupDataRoom = 800;

    struct Delta {
        int left;
        int right;
    };

    void addCodedRow(std::int16_t y, std::span<const Segment> segments, bool singleSegmentCall);
    static Kind kindFor(int largestDelta);
    std::size_t dataBytes(Kind kind, std::size_t segments) const;
    void appendSegment(Kind kind, Segment pair, Delta delta);
    void startRow(std::int16_t y);
    void flushGroup();
    void put(std::uint8_t byte) { out_.push_back(byte); }
    void putWord(std::uint16_t word);

    std::int16_t originX_;
    std::int16_t firstY_ = 0;
    std::int16_t currentY_ = 0;
    bool firstRow_ = true;
    spool::JournalRect bounds_{spool::kEmptyInkBoxCorner, spool::kEmptyInkBoxCorner, 0, 0};
    std::array<Segment, spool::kScanSegmentMemory> previous_{};

    std::uint8_t groupCode_ = kNoGroup; // segment code + kind
    std::uint16_t groupRows_ = 0;       // rows in the group minus 1
    std::uint16_t groupSegments_ = 0;
    std::vector<std::uint8_t> groupData_;
    bool halfByteOpen_ = false; // the group's last byte has only its low nibble filled

    std::vector<std::uint8_t> out_;
};

} // namespace spoolrec
