/*
 * Checks two parts of the DOS layer: file names matched against wildcard patterns, and clipped and
 * exclusive-or drawing read back pixel by pixel from the screen.
 */
#include "platform/dos/files.h"

#include <gtest/gtest.h>

namespace {

TEST(DosFiles, WildcardsFollowTheDirectoryEntryRules)
{
    // A question mark stands for one character, so A?C leaves the D of ABCD unmatched. A name
    // without a dot still matches *.*, but LONGFILENAME does not, having more than the eight
    // characters a directory entry holds.
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"NKUTPI00.DXT", "NKUTPI**.DXT", true},
        {"nkutpi1f.dxt", "NKUTPI**.DXT", true},
        {"NKUTPI0.DXT", "NKUTPI**.DXT", true},
        {"NKUTPIA.TXT", "NKUTPI**.DXT", false},
        {"ABC", "*.*", true},
        {"ABC.D", "A?C.*", true},
        {"ABCD.D", "A?C.*", false},
        {"LONGFILENAME.TXT", "*.*", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dos::matchesDosPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

} // namespace

#include "platform/dos/bgi.h"
#include "platform/dos/vga.h"

namespace {

TEST(DosGraphics, FillsAndExclusiveOrLinesStayInsideTheViewport)
{
    dos::Vga vga;
    dos::bgi::initgraph(vga);
    dos::bgi::setviewport(100, 100, 199, 149, true);
    dos::bgi::setfillstyle(dos::bgi::FillStyle::Solid, 12);
    // Points are relative to the viewport: -50 becomes 50 on the screen and 300 becomes 400, so
    // the square overlaps the viewport on all four sides and clipping alone decides what is
    // filled.
    const dos::bgi::Point square[] = {{-50, -50}, {300, -50}, {300, 300}, {-50, 300}};
    dos::bgi::fillpoly(square);
    int inside = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool within = x >= 100 && x <= 199 && y >= 100 && y <= 149;
            if (within)
                inside += vga.pixel(x, y) == 12;
            else
                ASSERT_EQ(vga.pixel(x, y), 0) << x << "," << y;
        }
    // Both viewport corners are inclusive: 100 to 199 is 100 columns and 100 to 149 is 50 rows.
    EXPECT_EQ(inside, 100 * 50);

    // A closed outline drawn twice in exclusive-or mode leaves nothing behind.
    dos::bgi::setwritemode(dos::bgi::WriteMode::ExclusiveOr);
    dos::bgi::setcolor(15);
    dos::bgi::setlinestyle(dos::bgi::LineStyle::Dotted, 0, 3);
    const dos::bgi::Point box[] = {{10, 10}, {60, 10}, {60, 40}, {10, 40}, {10, 10}};
    // Colour 15 over the fill gives 12 xor 15 = 3, and the second pass gives 3 xor 15 = 12 again.
    dos::bgi::drawpoly(box);
    EXPECT_NE(vga.pixel(110, 110), 12);
    dos::bgi::drawpoly(box);
    for (int y = 100; y <= 149; ++y)
        for (int x = 100; x <= 199; ++x)
            ASSERT_EQ(vga.pixel(x, y), 12) << x << "," << y;
    dos::bgi::closegraph();
}

} // namespace
