// The shipped print modes, pass by pass: where the passes lie, which nozzles print and with which masks.
#include "companions/inkmodes/inkmodes.h"
#include "tests/src/weave/headmodel.h"
#include "tests/src/weave/testhost.h"

#include <gtest/gtest.h>

namespace {
using namespace weave;
using namespace weave_test;

// Both ends are included; a last below first gives an empty list.
std::vector<int> nozzleRange(int first, int last)
{
    std::vector<int> range;
    for (int k = first; k <= last; ++k)
        range.push_back(k);
    return range;
}

TEST(ShippedModes, PassesLieWhereTheHeadNeedsThem)
{
    const struct {
        WORD x, y;
        std::vector<LONG> bases;
        std::vector<std::vector<int>> topNozzles;
    } modes[] = {
        {360, 360, {0, 1, 2, 49, 96, 143}, {nozzleRange(0, 31), nozzleRange(0, 15), nozzleRange(0, 46)}},
        {720,
         720,
         {0, 1, 2, 3, 4, 5, 52, 99, 146},
         {nozzleRange(0, 39), nozzleRange(0, 31), nozzleRange(0, 23), nozzleRange(0, 15), nozzleRange(0, 7),
          nozzleRange(0, 46)}},
        {1440, 720, {-6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 28, 51, 74}, {}},
    };
    for (const auto& mode : modes) {
        TestHost host;
        Job job;
        job.xResolution = mode.x;
        job.yResolution = mode.y;
        job.printableLength = 400;
        job.lineBytes = 8;
        const Printout out = printPage(job, makePage(job, Fill::Solid, 1));
        // Stops before the loops index passes that were not sent.
        ASSERT_GE(out.sent.size(), mode.bases.size());
        for (std::size_t i = 0; i < mode.bases.size(); ++i)
            EXPECT_EQ(out.sent[i].baseLine, mode.bases[i]) << mode.x << " dpi, pass " << i;
        for (std::size_t i = 0; i < mode.topNozzles.size(); ++i)
            EXPECT_EQ(out.sent[i].printing, mode.topNozzles[i]) << mode.x << " dpi, top pass " << i;
    }
}

TEST(ShippedModes, At1440TheTopPassesAlternateTheirDotColumns)
{
    TestHost host;
    Job job;
    job.xResolution = 1440;
    job.yResolution = 720;
    job.printableLength = 400;
    const Printout out = printPage(job, makePage(job, Fill::Solid, 1));
    ASSERT_GE(out.sent.size(), 13u);
    for (int pass = 0; pass < 12; ++pass) {
        const bool even = pass % 2 == 0;
        // Passes 0 to 5 start at -6 to -1 and passes 6 to 11 at 0 to 5, so pass p and pass p + 6
        // meet the same lines and need opposite masks. Pass 0 has 0x5555 and pass 6 has 0xAAAA;
        // equal masks would print half the dots twice and miss the others.
        const WORD expected = (pass < 6) == even ? 0x5555 : 0xAAAA;
        EXPECT_EQ(out.sent[std::size_t(pass)].maskCode, expected) << "pass " << pass;
    }
    EXPECT_EQ(out.sent[12].maskCode, 0x5555) << "the first start pass";
}

TEST(ShippedModes, OneDotOnLine100ComesOutAsTheHandWorkedStream)
{
    // 360 dpi, woven, black, 8-byte lines, only line 100 inked (C0 00 ...): one pass, at base 49, sends it.
    TestHost host;
    Job job;
    job.printableLength = 200;
    job.lineBytes = 8;
    Page page = makePage(job, Fill::Noise, 1);
    std::fill(page.blank.begin(), page.blank.end(), true);
    page.blank[100] = false;
    page.planes[0][100] = {0xC0, 0, 0, 0, 0, 0, 0, 0};
    const Printout out = printPage(job, page);
    ASSERT_TRUE(out.finished);
    // 0x3840 is 14400, and 14400 / 0x78 is 120 rows an inch. In the feed command 0x5B is 91, that
    // is 42 + 49. The raster header ends with 8 bytes a row and 0x2F = 47 rows.
    std::vector<BYTE> expected = {0x1B, 0x28, 0x44, 0x04, 0x00, 0x40, 0x38, 0x78, 0x28, // rows 1/120 inch apart
                                  0x1B, 0x28, 0x76, 0x04, 0x00, 0x5B, 0x00, 0x00, 0x00, // 42 + 49 lines down
                                  0x1B, 0x69, 0x00, 0x01, 0x01, 0x08, 0x00, 0x2F, 0x00};
    for (int row = 0; row < 47; ++row) {
        const std::vector<BYTE> code =
            row == 17 ? std::vector<BYTE>{0x00, 0xC0, 0xFA, 0x00} : std::vector<BYTE>{0xF9, 0x00};
        expected.insert(expected.end(), code.begin(), code.end());
    }
    expected.push_back(0x0D);
    expected.push_back(0x0C);
    EXPECT_EQ(out.pageCommands, expected);
}

TEST(ShippedModes, DotMaskSourcesPackTheDotsOfAPass)
{
    // The dots of B4 (1011 0100 as single dots, 10 11 01 00 as two-bit dots) in the two-variant tables.
    const auto one = inkmodes::weaveTable(103);
    const auto two = inkmodes::weaveTable(104);
    // One leading word and 26 tables of 256: four for two variants from word 1, sixteen for four
    // variants from 1025, then two and four index tables from 5121 and 5633.
    ASSERT_EQ(one.size(), 6657u);
    ASSERT_EQ(two.size(), 6657u);
    const int b = 0xB4;
    // Tables 0 and 1 gather the odd dots of B4, 0110, into the high and the low half; tables 2 and
    // 3 do so with the even dots, 1100. With two-bit dots the odd ones are 11 00 and the even ones
    // 10 01.
    const int expectedOne[4] = {0x60, 0x06, 0xC0, 0x0C};
    const int expectedTwo[4] = {0xC0, 0x0C, 0x90, 0x09};
    for (int table = 0; table < 4; ++table) {
        EXPECT_EQ(one[std::size_t(1 + 256 * table + b)], expectedOne[table]) << "table " << table;
        EXPECT_EQ(two[std::size_t(1 + 256 * table + b)], expectedTwo[table]) << "table " << table;
    }
    // Four variants: one dot in four, two bits each. B4's dots 3 and 7 are 1 and 0; its two-bit dot 3 is 00.
    EXPECT_EQ(one[std::size_t(1025 + b)], 0x80);
    EXPECT_EQ(two[std::size_t(1025 + 256 * 12 + b)], 0x80); // dot 0 (10) at the top
    // The index tables keep a pass's dots in place.
    EXPECT_EQ(one[std::size_t(5121 + b)], 0xB4 & 0x55);
    EXPECT_EQ(two[std::size_t(5121 + 256 + b)], 0xB4 & 0xCC);
    EXPECT_EQ(one[std::size_t(5633 + 256 * 2 + b)], 0xB4 & 0x44);
    EXPECT_EQ(two[std::size_t(5633 + 256 * 2 + b)], 0xB4 & 0x30);
}

TEST(ShippedModes, EveryQualityMeetsEveryResolution)
{
    const auto rows = inkmodes::weaveTable(1101);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], 80);
    // Eight modes, five resolutions and two weave settings make the 80 rows, so finding each
    // combination once also rules out strays.
    ASSERT_EQ(rows.size(), 1u + 80u * 13u);
    for (const int mode : {0, 1, 2, 3, 4, 5, 7, 16})
        for (const auto& [x, y] : {std::pair{120, 120}, {360, 360}, {360, 720}, {720, 720}, {1440, 720}})
            for (const int weave : {0, 1}) {
                int found = 0;
                for (std::size_t row = 0; row < 80; ++row) {
                    const auto* w = &rows[1 + row * 13];
                    found += w[0] == mode && w[1] == x && w[2] == y && w[3] == weave;
                }
                EXPECT_EQ(found, 1) << mode << " " << x << "x" << y << " weave " << weave;
            }
    // Compares as many words as table 1101 has, so the three tables must agree in their row count
    // as well.
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), inkmodes::weaveTable(1102).begin()));
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), inkmodes::weaveTable(1103).begin()));
}

} // namespace
