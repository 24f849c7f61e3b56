/*
 * Checks DOS file access, BGI drawing and the 8 x 16 character set, each through its own
 * interface. The file test plants files by their host paths and reads them through dos::Disk, then
 * writes through the disk and reads the bytes back from the host. The drawing test needs no
 * machine: initgraph is handed the adapter once, the later calls name none, and the result is read
 * pixel by pixel until closegraph ends the session.
 */
#include "platform/dos/files.h"
#include "platform/machine/machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

namespace {

TEST(DosFiles, TheDirectorySearchAndOpenFollowDosRulesAndTextModeTurnsLineEnds)
{
    const auto folder = std::filesystem::path(testing::TempDir()) / "dos_files_pc";
    // Files left by an earlier run would otherwise turn up in the search.
    std::filesystem::remove_all(folder);
    auto machine = win::machine::Machine::boot(folder);
    const auto host = [&](const char* name) { return machine->resolve(name).host; };
    // The names mix upper and lower case, and the binary stream keeps "\r\n" as two bytes beside a
    // lone "\n".
    for (const char* name : {"NKUTPI00.DXT", "nkutpi1f.dxt", "NKUTPIA.TXT", "OTHER.DXT"})
        std::ofstream(host(name), std::ios::binary) << "one\r\ntwo\n";
    dos::Disk disk(*machine);
    // In DOS a star fills the rest of the name with question marks, so the second one adds
    // nothing. NKUTPIA.TXT fails on its extension, OTHER.DXT on its name.
    auto found = disk.find("NKUTPI**.DXT");
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"NKUTPI00.DXT", "NKUTPI1F.DXT"}));

    auto text = disk.open("nkutpi00.dxt", dos::OpenMode::Read, dos::Translation::Text);
    ASSERT_TRUE(text);
    std::array<std::uint8_t, 32> bytes{};
    // Text mode drops the carriage return, leaving 8 of the 9 bytes that the binary read below
    // returns.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + long(text->read(bytes))), "one\ntwo\n");
    auto binary = disk.open("NKUTPI00.DXT", dos::OpenMode::Read, dos::Translation::Binary);
    EXPECT_EQ(binary->read(bytes), 9u);

    auto written = disk.open("NEW.TXT", dos::OpenMode::Write, dos::Translation::Text);
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->write("a\nb\n"));
    // Closed before the host reads it, so the check does not depend on when written bytes reach
    // the disk.
    written.reset();
    std::ifstream in(host("NEW.TXT"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a\r\nb\r\n");
    EXPECT_TRUE(disk.remove("new.txt"));
    EXPECT_FALSE(disk.exists("NEW.TXT"));
    EXPECT_FALSE(disk.open("MISSING.TXT", dos::OpenMode::Read, dos::Translation::Text));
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
    // Points count from the viewport's corner: (-50, -50) is screen (50, 50) and (300, 300) is
    // (400, 400), so an unclipped fill would colour pixels outside.
    const dos::bgi::Point square[] = {{-50, -50}, {300, -50}, {300, 300}, {-50, 300}};
    dos::bgi::fillpoly(square);
    int inside = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // Both edges belong to the viewport: 100 to 199 is 100 columns, 100 to 149 is 50 rows.
            const bool within = x >= 100 && x <= 199 && y >= 100 && y <= 149;
            if (within)
                inside += vga.pixel(x, y) == 12;
            else
                ASSERT_EQ(vga.pixel(x, y), 0) << x << "," << y;
        }
    EXPECT_EQ(inside, 100 * 50);

    // A closed outline drawn twice in exclusive-or mode leaves nothing behind.
    dos::bgi::setwritemode(dos::bgi::WriteMode::ExclusiveOr);
    dos::bgi::setcolor(15);
    dos::bgi::setlinestyle(dos::bgi::LineStyle::Dotted, 0, 3);
    // The first point is repeated at the end to close the outline.
    const dos::bgi::Point box[] = {{10, 10}, {60, 10}, {60, 40}, {10, 40}, {10, 10}};
    dos::bgi::drawpoly(box);
    // The outline's corner (10, 10) on the screen. Without this check, a drawpoly that drew
    // nothing would pass the loop below.
    EXPECT_NE(vga.pixel(110, 110), 12);
    dos::bgi::drawpoly(box);
    for (int y = 100; y <= 149; ++y)
        for (int x = 100; x <= 199; ++x)
            ASSERT_EQ(vga.pixel(x, y), 12) << x << "," << y;
    dos::bgi::closegraph();
}

} // namespace

#include "platform/dos/pc.h"

namespace {

// Tests read text back from the screen, and people read it there: every printable glyph must be one of its own.
TEST(DosFont, PrintableGlyphsAreDistinctAndTheSpaceIsBlank)
{
    const auto machine = win::machine::Machine::boot(std::filesystem::path(testing::TempDir()) / "dos_font_pc");
    const dos::Pc pc({machine.get(), 1, false});
    const auto font = pc.font8x16();
    const auto glyph = [&](int c) {
        // Sixteen bytes a character, one for each row: 'A', code 65, takes bytes 1040 to 1055.
        return std::vector<std::uint8_t>(&font[std::size_t(c * 16)], &font[std::size_t(c * 16 + 16)]);
    };
    EXPECT_EQ(glyph(' '), std::vector<std::uint8_t>(16, 0));
    // Starting b after a compares each pair once: 94 glyphs make 4371 pairs.
    for (int a = 33; a < 127; ++a)
        for (int b = a + 1; b < 127; ++b)
            EXPECT_NE(glyph(a), glyph(b)) << char(a) << " and " << char(b);
}

} // namespace
