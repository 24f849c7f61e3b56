// Regions and the scan converter, checked against small hand-worked pictures.
#include "platform/gdi/scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using win::gdi::Point;
using win::gdi::Region;

// A picture of a region over a small grid, one string a row, '#' for a pixel inside.
std::vector<std::string> picture(const Region& region, int width, int height)
{
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x)
            row += region.contains(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(Region, SetOperationsOfTwoOverlappingSquares)
{
    // Right and bottom edges are exclusive: this covers pixels 0 to 2, so the squares share the
    // four pixels from (1,1) to (2,2).
    const Region a = Region::fromRect(0, 0, 3, 3);
    const Region b = Region::fromRect(1, 1, 4, 4);
    struct Case {
        win::gdi::RegionOp op;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {win::gdi::RegionOp::And, {"....", ".##.", ".##.", "...."}},
        {win::gdi::RegionOp::Or, {"###.", "####", "####", ".###"}},
        {win::gdi::RegionOp::Xor, {"###.", "#..#", "#..#", ".###"}},
        {win::gdi::RegionOp::Diff, {"###.", "#...", "#...", "...."}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(picture(a.combine(b, c.op), 4, 4), c.expected) << int(c.op);
}

TEST(Region, KeepsOneCanonicalFormWhateverTheOrderOfBuilding)
{
    Region::Builder rows;
    // Rows go in from the bottom and the right span before the left, so build() has to order the
    // rows and join the spans for the comparison below to hold.
    for (int y = 3; y >= 0; --y) {
        rows.add(y, 2, 4);
        rows.add(y, 0, 2); // touches the first: one span
    }
    const Region built = rows.build();
    EXPECT_EQ(built, Region::fromRect(0, 0, 4, 4));
    EXPECT_TRUE(built.isRectangle());
    const Region hole = Region::fromRect(0, 0, 4, 4) - Region::fromRect(1, 1, 3, 3);
    EXPECT_EQ(hole.rectangles().size(), 4u); // top band, two sides, bottom band
    // 16 pixels less the 4 of the hole.
    EXPECT_EQ(hole.area(), 12);
    EXPECT_EQ((hole | Region::fromRect(1, 1, 3, 3)), Region::fromRect(0, 0, 4, 4));
}

TEST(ScanConverter, ThinLinesLeaveOutTheirLastPoint)
{
    // Steps through (0,0), (1,0), (2,1) and (3,1). The exact halves at columns 1 and 3 go to the
    // upper row, and (4,2) is left out.
    const Point line[] = {{0, 0}, {4, 2}};
    EXPECT_EQ(picture(win::gdi::strokeThin(line, false).drawn, 5, 3),
              (std::vector<std::string>{"##...", "..##.", "....."}));
    // Each side omits its end, but the next side starts there, so a closed figure has no missing
    // corner.
    const Point closedSquare[] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
    EXPECT_EQ(picture(win::gdi::strokeThin(closedSquare, true).drawn, 4, 4),
              (std::vector<std::string>{"####", "#..#", "#..#", "####"}));
}

TEST(ScanConverter, DashesRunOnAcrossJoints)
{
    static constexpr int oneOnOneOff[] = {1, 1};
    // The first side uses up on, off, on, so the corner (3,0) falls in a gap. If the pattern
    // restarted at the joint, that pixel would be drawn.
    const Point path[] = {{0, 0}, {3, 0}, {3, 3}};
    const auto stroke = win::gdi::strokeThin(path, false, oneOnOneOff);
    EXPECT_EQ(picture(stroke.drawn, 4, 3), (std::vector<std::string>{"#.#.", "...#", "...."}));
    // The gaps are the path's other pixels: three drawn and three skipped make up the six, with
    // (3,3) left out as the last point.
    EXPECT_EQ(picture(stroke.gaps, 4, 3), (std::vector<std::string>{".#.#", "....", "...#"}));
}

TEST(ScanConverter, PolygonsFillPixelCentresByTheirFillRule)
{
    // The slanted edge is x + y = 4. Pixel (2,0) has its centre at 2.5 + 0.5 = 3 and is inside;
    // (3,0) has its centre exactly on the edge and is left out.
    const Point triangle[] = {{0, 0}, {4, 0}, {0, 4}};
    EXPECT_EQ(picture(win::gdi::fillPolygon(triangle, win::gdi::FillRule::Alternate), 4, 4),
              (std::vector<std::string>{"###.", "##..", "#...", "...."}));
    // Two nested squares drawn the same way round: winding fills the hole, alternate leaves it.
    const std::vector<std::vector<win::gdi::PointF>> nested{{{0, 0}, {4, 0}, {4, 4}, {0, 4}},
                                                            {{1, 1}, {3, 1}, {3, 3}, {1, 3}}};
    EXPECT_EQ(picture(win::gdi::fillPolygons(nested, win::gdi::FillRule::Alternate), 4, 4),
              (std::vector<std::string>{"####", "#..#", "#..#", "####"}));
    // The inner square is enclosed twice: an even count is outside for Alternate, but a winding
    // number of two is not zero and so fills.
    EXPECT_EQ(win::gdi::fillPolygons(nested, win::gdi::FillRule::Winding), Region::fromRect(0, 0, 4, 4));
}

TEST(ScanConverter, EllipsesAreSymmetricAndOutlinesDoNotOverlapInteriors)
{
    // The corner centre (0.5,0.5) lies about 3.54 from the middle (3,3), beyond the radius 3,
    // while (1.5,0.5) lies about 2.92 away and is filled.
    EXPECT_EQ(picture(win::gdi::fillEllipse(0, 0, 6, 6), 6, 6),
              (std::vector<std::string>{".####.", "######", "######", "######", "######", ".####."}));
    const Region disc = win::gdi::fillEllipse(0, 0, 9, 7);
    const Region ring = win::gdi::boundaryOf(disc);
    EXPECT_TRUE((ring & (disc - ring)).empty());
    // Holds only if the ring has no pixel outside the disc.
    EXPECT_EQ(ring | (disc - ring), disc);
    EXPECT_EQ(win::gdi::fillRoundRect(0, 0, 5, 5, 0, 0), Region::fromRect(0, 0, 5, 5));
}

TEST(ScanConverter, WidePensAreRoundAndAsWideAsAsked)
{
    const Point line[] = {{2, 5}, {12, 5}};
    const Region wide = win::gdi::strokeWide(line, false, 5);
    // Across the middle of the line the pen covers exactly five rows.
    int rows = 0;
    // Column 7 is midway between the end points, clear of both round ends, so the count is the
    // pen's width alone.
    for (int y = 0; y < 12; ++y)
        rows += wide.contains(7, y);
    EXPECT_EQ(rows, 5);
    // Round ends reach half the width beyond the end points on the axis, not at the corners.
    EXPECT_TRUE(wide.contains(0, 5));
    EXPECT_TRUE(wide.contains(14, 5));
    // Two across and two up from the end point is about 2.83 away, more than the half width of
    // 2.5, whereas (0,5) is only 2 away. A square end would cover this pixel.
    EXPECT_FALSE(wide.contains(0, 3));
}

} // namespace
