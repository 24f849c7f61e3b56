/*
 * Prints whole pages and judges the result on the paper, not the module's inner state. A test
 * describes a Job, makePage fills a page for it, and printPage runs it and returns a Printout with
 * the status, the feeds and a list of faults. A TestHost has to be alive around each printPage,
 * since it supplies the memory, tables and files. The tests start with all print modes on small
 * pages, then turn to page edges, scarce memory, other head layouts and full paper sizes.
 */
#include "src/weave/weave.h"
#include "tests/src/weave/headmodel.h"
#include "tests/src/weave/testhost.h"

#include <gtest/gtest.h>

namespace {
using namespace weave;
using namespace weave_test;

struct Combination {
    WORD x, y;
    bool woven;
};
// The five resolutions of the shipped mode table, each without and with weaving. Tests of the
// weave itself skip the entries that are not woven.
constexpr Combination combinations[] = {
    {120, 120, false}, {120, 120, true},  {360, 360, false}, {360, 360, true},   {360, 720, false},
    {360, 720, true},  {720, 720, false}, {720, 720, true},  {1440, 720, false}, {1440, 720, true},
};

// Ten modes, two dot sizes and two ink sets make 40 pages, each on its own host so that a leak is
// charged to the page that caused it.
TEST(Weave, EveryDotLandsOnceAtItsPlaceInEveryPrintMode)
{
    for (const auto& mode : combinations)
        for (const bool twoBits : {false, true})
            for (const auto inkSet : {InkSet::Black, InkSet::FourColour}) {
                TestHost host;
                Job job;
                job.inkSet = inkSet;
                job.xResolution = mode.x;
                job.yResolution = mode.y;
                job.woven = mode.woven;
                job.twoBitDots = twoBits;
                job.printableLength = 300;
                job.lineBytes = 12;
                // 5 is no whole mask period, so the line data has to be shifted in each mode.
                job.xOffset = 5;
                const Page page = makePage(job, Fill::Noise, 7);
                const Printout out = printPage(job, page);
                const std::string what = std::to_string(mode.x) + "x" + std::to_string(mode.y) +
                                         (mode.woven ? " woven" : "") + (twoBits ? " two-bit" : "") +
                                         (inkSet == InkSet::Black ? " black" : " colour");
                ASSERT_TRUE(out.set) << what;
                EXPECT_TRUE(out.finished) << what << ", status " << int(out.status);
                EXPECT_EQ(out.backwardFeeds, 0) << what;
                for (const auto& fault : out.faults)
                    ADD_FAILURE() << what << ": " << fault;
                EXPECT_EQ(host.liveBlocks(), 0) << what;
            }
}

} // namespace

namespace {

// Does not set woven, the ink set or the dot size: these stay at Job's defaults, and callers that
// need others change them afterwards.
Job wovenJob(WORD x, WORD y, LONG lines)
{
    Job job;
    job.xResolution = x;
    job.yResolution = y;
    job.printableLength = lines;
    job.lineBytes = 8;
    return job;
}

// The shared verdict on a page. Faults are reported one by one without stopping, so a single run
// shows them all.
void expectPrintedRight(const Printout& out, const std::string& what)
{
    EXPECT_TRUE(out.finished) << what << ", status " << int(out.status);
    EXPECT_EQ(out.backwardFeeds, 0) << what;
    for (const auto& fault : out.faults)
        ADD_FAILURE() << what << ": " << fault;
}

TEST(Weave, EveryPageLengthPrintsRightInEveryWeavingMode)
{
    for (const auto& mode : combinations) {
        if (!mode.woven)
            continue;
        // From 360 dpi up these pages are shorter than the head: 47 nozzles at pitch 3 span 46 * 3
        // + 1 = 139 lines, and at pitch 6 they span 277. Top, body and end of the page therefore
        // meet in many different ways.
        for (LONG lines = 1; lines <= 130; ++lines) {
            TestHost host;
            const Job job = wovenJob(mode.x, mode.y, lines);
            expectPrintedRight(printPage(job, makePage(job, Fill::Solid, 1)), std::to_string(mode.x) + "x" +
                                                                                  std::to_string(mode.y) + ", " +
                                                                                  std::to_string(lines) + " lines");
        }
    }
}

TEST(Weave, InkOnlyAtTheEdgesOfThePageOrEndingInTheTopPassesPrintsRight)
{
    for (const auto& mode : combinations) {
        const std::string name = std::to_string(mode.x) + "x" + std::to_string(mode.y) + (mode.woven ? " woven" : "");
        Job job = wovenJob(mode.x, mode.y, 240);
        job.woven = mode.woven;
        const Page noise = makePage(job, Fill::Noise, 3);

        Page firstOnly = noise;
        std::fill(firstOnly.blank.begin() + 1, firstOnly.blank.end(), true);
        Page lastOnly = noise;
        std::fill(lastOnly.blank.begin(), lastOnly.blank.end() - 1, true);
        Page earlyEnd = noise;
        earlyEnd.lastLine = 4; // the page's ink ends while the head is still entering it
        Page gaps = noise;
        for (std::size_t line = 0; line < gaps.blank.size(); ++line)
            gaps.blank[line] = (line / 7) % 3 == 1;
        for (const auto& [page, what] : {std::pair{&firstOnly, "ink on line 0 only"},
                                         {&lastOnly, "ink on the last line only"},
                                         {&earlyEnd, "page ending in the top passes"},
                                         {&gaps, "blank gaps"}}) {
            TestHost host;
            expectPrintedRight(printPage(job, *page), name + ", " + what);
        }

        // The host of the loop above is gone by now. It has to be, because its destructor would
        // uninstall this one.
        TestHost host;
        Page blank = noise;
        std::fill(blank.blank.begin(), blank.blank.end(), true);
        const Printout out = printPage(job, blank);
        expectPrintedRight(out, name + ", blank page");
        EXPECT_EQ(out.passesSent, 0) << name << ": a blank page sends no raster data";
    }
}

TEST(Weave, EachLineAt1440ArrivesInTwoPassesWithAnyOffset)
{
    // 0 and 16 are whole mask periods and need no shift; 3, 9 and 21 leave a remainder.
    for (const LONG offset : {0, 3, 9, 16, 21}) {
        for (const bool twoBits : {false, true}) {
            TestHost host;
            Job job = wovenJob(1440, 720, 260);
            job.xOffset = offset;
            job.twoBitDots = twoBits;
            Page page = makePage(job, Fill::Noise, unsigned(offset + 1));
            for (std::size_t line = 0; line < page.blank.size(); ++line)
                page.blank[line] = line % 5 == 2;
            expectPrintedRight(printPage(job, page), "offset " + std::to_string(offset));
        }
    }
}

TEST(Weave, LittleFreeMemorySpillsLinesToAFileThatIsGoneAfterwards)
{
    for (const auto& mode : combinations) {
        if (!mode.woven)
            continue;
        TestHost host;
        Job job = wovenJob(mode.x, mode.y, 400);
        job.inkSet = InkSet::FourColour;
        job.lineBytes = 40;
        host.freeSpace_ = 30 * 256; // room for 30 lines; the rest of the pool goes to the spill file
        const Printout out = printPage(job, makePage(job, Fill::Sparse, 11), 2);
        const std::string name = std::to_string(mode.x) + "x" + std::to_string(mode.y);
        expectPrintedRight(out, name);
        EXPECT_TRUE(out.spillFileDuringPage) << name;
        // The 1440 mode uses 23 + 23 nozzles, the others 47.
        const LONG nozzles = mode.x == 1440 ? 46 : 47;
        // Lines between nozzles: 120 / 60 = 2, 360 / 120 = 3 and 720 / 120 = 6.
        const LONG pitch = mode.y / (mode.y == 120 ? 60 : 120);
        // Two head heights of 256-byte lines: 2 * 47 * 3 * 256 = 72192 bytes at 360 dpi. The 30
        // lines that fit in memory are not taken off.
        EXPECT_EQ(out.spillFileBytes, std::size_t(2 * nozzles * pitch * 256)) << name;
        EXPECT_TRUE(host.files.empty()) << name << ": the spill file outlives the context";
        EXPECT_EQ(host.liveBlocks(), 0) << name;
    }
}

// A spill read that returns nothing must end the page with its own status, and the context must
// still give back its memory and its file.
TEST(Weave, AFailingSpillReadFailsThePage)
{
    TestHost host;
    Job job = wovenJob(720, 720, 300);
    host.freeSpace_ = 10 * 256;
    // The countdown is set from the callback, so the third spill read after that point fails.
    const Printout out = printPage(job, makePage(job, Fill::Noise, 2), 1, 7, [&] { host.failSpillRead = 3; });
    EXPECT_FALSE(out.finished);
    EXPECT_EQ(out.status, WeaveStatus::SpillFailed);
    EXPECT_EQ(host.liveBlocks(), 0);
    EXPECT_TRUE(host.files.empty());
}

TEST(Weave, ALongerPageExtendsThePrintableLength)
{
    TestHost host;
    Job job = wovenJob(360, 360, 150);
    // 40 lines beyond the printable length, the case in which setup takes the longer page as the
    // new printable length.
    job.pageLength = 190;
    Page page = makePage(job, Fill::Noise, 4);
    const Printout out = printPage(job, page);
    expectPrintedRight(out, "longer page");
}

TEST(Weave, OtherHeadLayoutsPrintRight)
{
    // Layouts the shipped modes do not use: the body phase (body feed by the lead nozzles), overlapping masks, four
    // passes per line with a top mask sequence.
    const struct {
        const char* what;
        // A layout row as in table 1: lead nozzles, further nozzles and the selectors. 11 and 33
        // give (11 + 33) / 11 = 4 passes per line.
        std::vector<SHORT> row;
        WORD x, y;
        LONG lines;
        std::vector<SHORT> maskSequences;
    } layouts[] = {
        {"one pass per line at 1440", words({47, 0, 0, 0, -1, -1, -1, -1, -4, -1, 100, -1}), 1440, 720, 300, {}},
        {"body phase, one pass", words({47, 0, 0, 0, -1, -1, -1, -1, -1, -1, 100, -1}), 720, 720, 700, {}},
        {"body phase, two passes", words({23, 23, 0, 0, -1, -1, -1, -1, -1, -1, 100, -1}), 1440, 720, 700, {}},
        {"overlapping masks", words({41, 5, 0, 0, -1, -1, -1, -1, -4, -1, 100, -1}), 1440, 720, 300, {}},
        {"four passes", words({11, 33, 0, 0, -1, 1, -1, -1, -4, -1, 100, -1}), 1440, 720, 300,
         words({1,    1,    24,   0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22, 0x22,
                0x22, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88})},
    };
    for (const auto& layout : layouts)
        for (const bool twoBits : {false, true}) {
            TestHost host;
            // The row width, followed by three copies of the row.
            std::vector<SHORT> modeRows = words({12});
            for (int row = 0; row < 3; ++row)
                modeRows.insert(modeRows.end(), layout.row.begin(), layout.row.end());
            host.tables[1] = modeRows;
            if (!layout.maskSequences.empty()) {
                std::vector<SHORT> sequences = layout.maskSequences;
                if (twoBits)
                    for (std::size_t i = 3; i < sequences.size(); ++i)
                        sequences[i] = SHORT(sequences[i] == 0x11   ? 0x03
                                             : sequences[i] == 0x22 ? 0x0C
                                             : sequences[i] == 0x44 ? 0x30
                                                                    : 0xC0);
                host.tables[102] = sequences;
            }
            Job job = wovenJob(layout.x, layout.y, layout.lines);
            job.twoBitDots = twoBits;
            // An offset that needs a shift, so the masks are also tried on lines that do not start
            // on a byte.
            job.xOffset = 3;
            expectPrintedRight(printPage(job, makePage(job, Fill::Noise, 5)),
                               std::string(layout.what) + (twoBits ? ", two-bit" : ""));
        }
}

} // namespace

namespace {

TEST(Weave, FullLengthPagesPrintRight)
{
    // A4 is 11.69 inches long; narrow lines keep the paper model small.
    for (const auto& mode : combinations) {
        if (!mode.woven)
            continue;
        TestHost host;
        // The cast drops the fraction: 1402, 4208 and 8416 lines at 120, 360 and 720 lines an
        // inch.
        Job job = wovenJob(mode.x, mode.y, LONG(11.69 * mode.y));
        job.lineBytes = 2;
        job.twoBitDots = mode.x == 1440;
        expectPrintedRight(printPage(job, makePage(job, Fill::Sparse, 9)),
                           std::to_string(mode.x) + "x" + std::to_string(mode.y) + " A4");
    }
}

} // namespace

namespace {

TEST(Weave, FullWidthColourLinesPrintRight)
{
    // An A4 line, 8.27 inches wide, in four colours at 720 dpi and in black at 1440 by 720.
    const struct {
        WORD x, y;
        InkSet inks;
        bool twoBits;
    } modes[] = {{720, 720, InkSet::FourColour, true}, {1440, 720, InkSet::Black, false}};
    for (const auto& mode : modes) {
        TestHost host;
        Job job = wovenJob(mode.x, mode.y, 240);
        job.inkSet = mode.inks;
        job.twoBitDots = mode.twoBits;
        // The dots are cut to a whole number before the bits are counted. 720 dpi gives 5954 dots
        // of two bits and 1440 dpi gives 11908 of one bit, so both come to 1488 bytes a line.
        job.lineBytes = LONG(8.27 * mode.x) * (mode.twoBits ? 2 : 1) / 8;
        // 13 is no multiple of 8, so the full-width line is shifted and its last bits move into a
        // further byte.
        job.xOffset = 13;
        expectPrintedRight(printPage(job, makePage(job, Fill::Sparse, 21)),
                           std::to_string(mode.x) + " dpi, full width");
    }
}

} // namespace
