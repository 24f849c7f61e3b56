/*
 * Feeds rows of left and right edges to a ScanStream and compares the bytes it yields. Rows are
 * coded by their differences from the row before, and the first row from pairs of zero, with edges
 * taken relative to the stream's origin. The size of the differences decides how wide the codes
 * are, so the cases pick edges that force one form or another. finish() writes the closing byte
 * and comes before take().
 */
#include "src/spool/journal/scanstream.h"

#include <gtest/gtest.h>

#include <vector>

namespace spoolrec {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Row {
    std::int16_t y;
    std::vector<Segment> segments;
};

// The last argument of addRow is true for a row of one segment, counted before empty segments are
// left out.
Bytes streamOf(std::int16_t originX, const std::vector<Row>& rows, const spool::JournalRect* clip = nullptr)
{
    ScanStream stream(originX);
    for (const Row& row : rows)
        stream.addRow(row.y, row.segments, clip, row.segments.size() == 1);
    stream.finish();
    return stream.take();
}

TEST(ScanStream, RowsAreCodedAgainstTheRowBefore)
{
    struct Case {
        const char* what;
        std::vector<Row> rows;
        Bytes expected;
    };
    const Case cases[] = {
        {"edges moving right by one share nibbles, the first in the low half",
         {{10, {{5, 9}}}, {11, {{6, 10}}}, {12, {{7, 11}}}},
         // origin 5, row 10; (0, +4) as nibbles; two rows of crumbs (+1, +1) in one byte
         {5, 0, 10, 0, 0x02, 0x40, 0x23, 0x55, 0xFF}},
        {"an unchanged lone segment fills the high half of a crumb byte",
         {{10, {{5, 9}}}, {11, {{6, 10}}}, {12, {{6, 10}}}},
         {5, 0, 10, 0, 0x02, 0x40, 0x23, 0x05, 0xFF}},
        {"a skipped line is a jump from the first row",
         {{10, {{5, 9}}}, {12, {{5, 9}}}},
         {5, 0, 10, 0, 0x02, 0x40, 0xFE, 2, 0, 0x04, 0xFF}},
        {"seven unchanged rows take the count byte",
         {{10, {{5, 9}}},
          {11, {{5, 9}}},
          {12, {{5, 9}}},
          {13, {{5, 9}}},
          {14, {{5, 9}}},
          {15, {{5, 9}}},
          {16, {{5, 9}}},
          {17, {{5, 9}}}},
         {5, 0, 10, 0, 0x02, 0x40, 0xC4, 0x00, 0xFF}},
        {"two segments with byte deltas, and empty segments left out",
         {{3, {{0, 20}, {30, 30}, {40, 60}}}},
         // deltas from the zero pairs: (0, 20) and (40, 60) exceed 7 but not 127
         {0, 0, 3, 0, 0x09, 0, 20, 40, 60, 0xFF}},
        {"a wide segment is absolute", {{0, {{100, 400}}}}, {100, 0, 0, 0, 0x00, 0, 0, 0x2C, 0x01, 0xFF}},
    };
    // The origin is the first left edge, so that edge is coded as 0. In the wide case 400 becomes
    // 300, which is 0x012C and is stored low byte first. A case therefore needs at least one row
    // with one segment.
    for (const Case& c : cases)
        EXPECT_EQ(streamOf(c.rows.front().segments.front().left, c.rows), c.expected) << c.what;
}

TEST(ScanStream, ARowOfMoreThanTwoHundredSegmentsGoesOnAtTheSameLine)
{
    std::vector<Segment> segments;
    // 202 segments are two more than one coded row takes; the last edge is 10 * 201 + 5 = 2015.
    for (std::int16_t i = 0; i < 202; ++i)
        segments.push_back({std::int16_t(10 * i), std::int16_t(10 * i + 5)});
    // The first 200 segments carry 16-bit edges. The other two follow after a jump of 0 lines:
    // 2000 is 0x07D0 and 2015 is 0x07DF, low byte first.
    Bytes expected = {0, 0, 10, 0, 0x18, 200};
    for (int i = 0; i < 200; ++i)
        for (const int value : {10 * i, 10 * i + 5})
            expected.insert(expected.end(), {std::uint8_t(value), std::uint8_t(value >> 8)});
    // The rest, at the same line: its two segments against the first two of the row before.
    expected.insert(expected.end(), {0xFE, 0, 0, 0x08, 0xD0, 0x07, 0xD5, 0x07, 0xDA, 0x07, 0xDF, 0x07, 0xFF});
    EXPECT_EQ(streamOf(0, {{10, segments}}), expected);
}

TEST(ScanStream, ClippingDecidesWhatIsLeft)
{
    const spool::JournalRect clip{10, 5, 20, 8};
    ScanStream outside(0);
    outside.addRow(4, std::vector<Segment>{{10, 15}}, &clip, true); // above
    outside.addRow(8, std::vector<Segment>{{10, 15}}, &clip, true); // at the bottom
    outside.addRow(6, std::vector<Segment>{{0, 10}}, &clip, true);  // left of it
    EXPECT_TRUE(outside.empty());

    ScanStream cut(0);
    cut.addRow(6, std::vector<Segment>{{0, 30}}, &clip, true);
    cut.finish();
    EXPECT_EQ(cut.take(), (Bytes{0, 0, 6, 0, 0x01, 10, 20, 0xFF}));
    EXPECT_EQ(cut.bounds().left, 10);
    EXPECT_EQ(cut.bounds().right, 20);
    EXPECT_EQ(cut.bounds().top, 6);
    EXPECT_EQ(cut.bounds().bottom, 7);
}

} // namespace
} // namespace spoolrec
