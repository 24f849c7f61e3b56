/*
 * Drives the colour analysis directly, with no journal or print job around it, and checks how a
 * page is classed. The analysis is switched on and a page opened first; colours, image areas and
 * scan-line records are then fed in. The page's class and level are read only after endPage, while
 * colorFlags can be read at once.
 */
#include "src/spool/journal/analysis.h"

#include <gtest/gtest.h>

namespace spoolrec {
namespace {

ColourAnalysis analysisOf(std::uint16_t flags)
{
    ColourAnalysis analysis;
    AutoColorBlock block{};
    block.flags = flags;
    switchOn(analysis, block);
    startPage(analysis);
    return analysis;
}

constexpr spool::JournalRect kInkBox{0, 0, 100, 100}; // 10,000 pixels

TEST(ColourAnalysis, OnlyAColourJobSeesColour)
{
    ColourAnalysis colour = analysisOf(auto_color::ColourJob);
    testColour(colour, 0x00808080); // grey
    EXPECT_EQ(colour.colorFlags, 0);
    // Grey means three equal components, so one step of difference, 0x81 against 0x80, already
    // counts as colour.
    testColour(colour, 0x00808081);
    EXPECT_EQ(colour.colorFlags, 1);

    ColourAnalysis mono = analysisOf(0);
    testColour(mono, 0x000000FF);
    EXPECT_EQ(mono.colorFlags, 0);
}

TEST(ColourAnalysis, TheSixtyFourthDistinctBrushColourMakesABusyPage)
{
    ColourAnalysis analysis = analysisOf(auto_color::ColourJob);
    // The inner calls add nothing, as 0 is also the first value of c: 126 calls leave 63 distinct
    // colours, one short of a busy page.
    for (std::uint32_t c = 0; c < 63; ++c) {
        countSolidColour(analysis, c);
        countSolidColour(analysis, 0); // colours seen before are not counted again
    }
    endPage(analysis, kInkBox);
    EXPECT_EQ(analysis.pageClass, PlainPage);
    EXPECT_EQ(analysis.colorLevel, 1);

    startPage(analysis);
    for (std::uint32_t c = 0; c < 64; ++c)
        countSolidColour(analysis, c);
    endPage(analysis, kInkBox);
    EXPECT_EQ(analysis.pageClass, BusyPage);
    EXPECT_EQ(analysis.colorLevel, 3);
}

TEST(ColourAnalysis, TheShareOfColourImagesClassesThePage)
{
    struct Case {
        bool exclusiveOr;
        std::uint64_t imageArea;
        std::uint32_t scanRecords;
        PageClass expected;
    };
    // An exclusive-or page has limits of its own: the image share must pass 20 % instead of 10 %,
    // with fewer than 300 scan-line records, and missing either makes it busy rather than plain.
    const Case cases[] = {
        {false, 1500, 0, ImagePage},                               // 15 %
        {false, 1000, 0, PlainPage},                               // 10 % is not above 10
        {true, 3000, 299, ImagePage}, {true, 3000, 500, BusyPage}, // 500 scan-line records are not below 300
        {true, 2000, 0, BusyPage},                                 // 20 % is not above 20
    };
    for (const Case& c : cases) {
        ColourAnalysis analysis = analysisOf(auto_color::ColourJob);
        if (c.exclusiveOr)
            noteExclusiveOr(analysis);
        addColourArea(analysis, c.imageArea);
        for (std::uint32_t i = 0; i < c.scanRecords; ++i)
            noteScanRecord(analysis);
        endPage(analysis, kInkBox);
        EXPECT_EQ(analysis.pageClass, c.expected) << c.imageArea << " " << c.scanRecords;
    }
}

} // namespace
} // namespace spoolrec
