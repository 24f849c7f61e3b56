// Setting a context up from the weave tables, its failures, re-arming it for the next page and tearing it down.
#include "src/weave/weave.h"
#include "tests/src/weave/testhost.h"

#include <gtest/gtest.h>

namespace {
using namespace weave;
using namespace weave_test;

// Arguments for createContext that setup accepts as they stand, so a test changes just the fields
// it is about. create passes no options while limit is empty, so reserved has an effect only
// together with a limit.
struct Request {
    WORD inkSet = 0;
    WORD x = 360, y = 360;
    WORD modeCode = 5;
    WORD flags = InitFlag::Interleaved;
    LONG xOffset = 0;
    LONG planeBytes = 16;
    LONG printable = 400;
    std::optional<WeavePageLimit> limit;
    WORD reserved = 0;
};

// Gives back the new context, or null when setup refuses. The caller owns it and must call
// destroyContext while the TestHost is still installed.
WeaveContext* create(const Request& r)
{
    // The module value 7 is arbitrary: TestHost::weaveTable looks a table up by its number and
    // ignores the module.
    const WeaveTableSource source{7, nullptr};
    const WeaveInitOptions options{r.reserved, r.limit ? &*r.limit : nullptr};
    // The non-null start value shows whether createContext writes the pointer itself. If a failing
    // call left it alone, it would still be 1 and the check below would fail.
    WeaveContext* context = reinterpret_cast<WeaveContext*>(1);
    const WORD ok = createContext(&context, r.inkSet, r.x, r.y, r.modeCode, 0, r.flags, r.xOffset, r.planeBytes,
                                  r.printable, &source, r.limit ? &options : nullptr);
    EXPECT_EQ(ok == 1, context != nullptr);
    return context;
}

// Table 1 with `rows` copies of one layout row.
std::vector<SHORT> layoutRows(std::initializer_list<int> row, int rows = 3)
{
    // The leading word is the row width, not the number of rows, so each row passed in must have
    // 12 words. Three copies make 1 + 3 * 12 = 37 words.
    std::vector<SHORT> table = words({12});
    for (int i = 0; i < rows; ++i)
        for (const int word : row)
            table.push_back(SHORT(word));
    return table;
}

// A refused setup must leave no trace: a null pointer, all blocks released and no temporary file
// on the disk.
TEST(Setup, FailsCleanlyWhenTheTablesOrTheRequestDoNotFit)
{
    const struct {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; what they change
        // comes in by reference.
        void (*prepare)(TestHost&, Request&);
    } cases[] = {
        {"a missing table", [](TestHost& h, Request&) { h.missingTables = {1014}; }},
        {"no dot-mask sources", [](TestHost& h, Request&) { h.missingTables = {103}; }},
        {"eleven command switches",
         [](TestHost& h, Request&) {
             // The leading word counts the switches and eleven do follow, so the table is
             // consistent in itself and the count is what setup refuses. The shaping tests below
             // use ten.
             h.tables[1014] = words({11, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 0});
         }},
        {"a short table 1001",
         [](TestHost& h, Request&) {
             // One entry fewer than the four-entry table that a later test loads with success.
             h.tables[1001] = words({3, 253, 42, 0});
         }},
        {"no mode row", [](TestHost&, Request& r) { r.modeCode = 99; }},
        {"no mode row for 180 dpi", [](TestHost&, Request& r) { r.x = r.y = 180; }},
        {"a page limit shorter than the page",
         [](TestHost&, Request& r) {
             // One line less than the 400 printable lines of the default request.
             r.limit = WeavePageLimit{399, -1};
         }},
        {"options whose reserved word is set",
         [](TestHost&, Request& r) {
             // 500 is longer than the page, so the length rule of the case above is met and the
             // reserved word is what remains to refuse.
             r.limit = WeavePageLimit{500, -1};
             r.reserved = 1;
         }},
        {"a simple feed on a long page",
         [](TestHost& h, Request& r) {
             r.limit = WeavePageLimit{500, -1};
             r.flags |= InitFlag::SimpleFeed;
             // One row of 13 words after the row count. Its first four words, 5, 360, 360 and 1,
             // match the default request, so this row is the one chosen; the word after 120
             // selects the end row.
             h.tables[1101] = words({1, 5, 360, 360, 1, -1, 1, 0, -1, 120, 0, 0, -1, 0});
             h.tables[105] = words({8, 47, 0, 0, 0, -1, -1, 5, -1});
         }},
        {"a long page's end row with a feed sequence",
         [](TestHost& h, Request& r) {
             r.limit = WeavePageLimit{500, -1};
             h.tables[1101] = words({1, 5, 360, 360, 1, -1, 1, 0, -1, 120, 0, 0, -1, 0});
             // The fifth word of the end row now names feed sequence 3, which table 101 below
             // supplies, so the case does not fail merely because the sequence is absent.
             h.tables[105] = words({8, 47, 0, 0, 0, 3, -1, 5, -1});
             h.tables[101] = words({1, 3, 1, 47});
         }},
        {"an end selector before the end rows",
         [](TestHost& h, Request& r) {
             r.limit = WeavePageLimit{500, -1};
             h.tables[1101] = words({1, 5, 360, 360, 1, -1, 1, 0, -1, 120, -5, 0, -1, 0});
         }},
        {"an unknown feed sequence",
         [](TestHost& h, Request&) {
             // The seventh word of a layout row names a feed sequence; 6 is not in the shipped
             // table 101.
             h.tables[1] = layoutRows({47, 0, 0, 0, -1, -1, 6, -1, -4, -1, 100, -1});
         }},
        {"a feed that moves the paper back",
         [](TestHost& h, Request&) {
             h.tables[1] = layoutRows({47, 0, 0, 0, -1, -1, 6, -1, -4, -1, 100, -1});
             // One sequence, number 6, with two feeds: 47 and -1. The number is now found, so the
             // negative feed is what gets refused.
             h.tables[101] = words({1, 6, 2, 47, -1});
         }},
        {"an unknown mask sequence",
         [](TestHost& h, Request&) {
             // The sixth word names a mask sequence in the same way, looked up in table 102.
             h.tables[1] = layoutRows({47, 0, 0, 0, -1, 4, -1, -1, -4, -1, 100, -1});
         }},
        {"an unknown mode-row selector",
         [](TestHost& h, Request&) {
             h.tables[1101] = words({1, 5, 360, 360, 1, -1, 1001, 0, -1, 120, -1, 0, -1, 0});
         }},
        {"a pitch beyond the ring groups",
         [](TestHost& h, Request&) {
             // The row has 40 in place of 120, so the pitch becomes 360 / 40 = 9 instead of 360 /
             // 120 = 3.
             h.tables[1101] = words({1, 5, 360, 360, 1, -1, 1, 0, -1, 40, -1, 0, -1, 0});
         }},
        {"a feed that shares a factor with the pitch",
         [](TestHost& h, Request&) {
             // At 360 lines an inch the pitch is 3, and 48 is a multiple of it. Each pass would
             // start on the same line modulo 3, so two lines in three would get no nozzle; 47
             // leaves remainder 2 and reaches all three.
             h.tables[1] = layoutRows({48, 0, 0, 0, -1, -1, -1, -1, -4, -1, 100, -1});
         }},
        {"no body passes",
         [](TestHost& h, Request&) {
             // The last word sets the passes per line directly; -1 leaves them to be worked out
             // from the nozzle counts, and 0 leaves none.
             h.tables[1] = layoutRows({47, 0, 0, 0, -1, -1, -1, -1, -4, -1, 100, 0});
         }},
    };
    for (const auto& c : cases) {
        TestHost host;
        Request request;
        c.prepare(host, request);
        EXPECT_EQ(create(request), nullptr) << c.what;
        EXPECT_EQ(host.liveBlocks(), 0) << c.what;
        EXPECT_TRUE(host.files.empty()) << c.what;
    }
}

// Each round uses a fresh host whose n-th allocation fails, with n growing until setup gets
// through. This stops setup at one allocation after another and checks the clean-up from each.
TEST(Setup, RunningOutOfMemoryAtAnyStepLeavesNothingBehind)
{
    // With no free memory the line pool goes to a temporary file, so the second run also covers
    // failures while such a file may exist.
    for (const std::uint32_t freeSpace : {64u << 20, 0u}) {
        bool made = false;
        for (int failing = 1; !made && failing < 400; ++failing) {
            TestHost host;
            host.freeSpace_ = freeSpace;
            host.failAllocation = failing;
            Request request;
            request.inkSet = 1;
            WeaveContext* context = create(request);
            made = context != nullptr;
            // Null is allowed here, so failed rounds need no branch. In the last round this tears
            // down a complete context, and the same two checks cover that too.
            destroyContext(context);
            EXPECT_EQ(host.liveBlocks(), 0) << "allocation " << failing;
            EXPECT_TRUE(host.files.empty()) << "allocation " << failing;
        }
        // Shows that the loop ended with a working setup and did not just run out of tries.
        EXPECT_TRUE(made);
    }
}

TEST(Setup, TheRequestAndTheTablesShapeTheContext)
{
    TestHost host;
    {
        WeaveContext* c = create({});
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->job.pageLength, 400) << "no options: the page is the printable length";
        EXPECT_EQ(c->longPage, 0);
        EXPECT_EQ(c->endLayout.nozzles(), 0);
        EXPECT_EQ(c->compressParam, 253);
        EXPECT_EQ(c->job.topOffsetLines, 42);
        EXPECT_EQ(c->job.planeCount, 1);
        EXPECT_EQ(c->job.nozzlePitch, 3);
        EXPECT_EQ(c->job.lineBundleBytes(), 256);
        // One bit per dot, so the two masks take alternate bits and together cover all 16.
        EXPECT_EQ(c->evenDotMask, 0xAAAA);
        EXPECT_EQ(c->oddDotMask, 0x5555);
        EXPECT_TRUE(commandSwitchOn(*c, CommandSwitch::ReturnAfterPlane));
        EXPECT_FALSE(commandSwitchOn(*c, CommandSwitch::OffsetInData));
        EXPECT_EQ(c->positionByCommand, 1);
        EXPECT_EQ(c->commandSwitch[2], 1) << "switch 1 is kept third";
        EXPECT_EQ(c->passDone, 1);
        EXPECT_EQ(c->passNumber, -1);
        destroyContext(c);
    }
    {
        // The host is shared by the three blocks, so this table stays in force to the end of the
        // test.
        host.tables[1001] = words({4, 5, 42, 0, 0});
        Request r;
        r.y = r.x = 720;
        r.flags |= InitFlag::TwoBitDots;
        WeaveContext* c = create(r);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->compressParam, 5);
        EXPECT_EQ(c->compressHighBit, 0);
        EXPECT_EQ(c->job.topOffsetLines, 84) << "42/360 inch at 720 lines an inch";
        EXPECT_EQ(c->job.dotDecoding, 1);
        // Two bits per dot, so the mask alternates in pairs of bits, where the single-dot mask is
        // 0xAAAA.
        EXPECT_EQ(c->evenDotMask, 0xCCCC);
        destroyContext(c);
        // The table still says 5; the flag overrides it with 253.
        r.flags |= InitFlag::ForceRunParam;
        c = create(r);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->compressParam, 253);
        EXPECT_EQ(c->compressHighBit, 1);
        destroyContext(c);
    }
    {
        // The shipped end selector extends the printable length to a longer page.
        Request r;
        r.limit = WeavePageLimit{460, -1};
        WeaveContext* c = create(r);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->job.printableLength, 460);
        EXPECT_EQ(c->job.pageLength, 460);
        EXPECT_EQ(c->job.pageGrowth, 460);
        EXPECT_EQ(c->longPage, 0);
        destroyContext(c);
    }
    EXPECT_EQ(host.liveBlocks(), 0);
}

TEST(Setup, AnOffsetInTheDataBecomesLeadingBytesOfEveryLine)
{
    TestHost host;
    host.tables[1014] = words({10, 0, 1, 1, 1, 1, 1, 1, 0, 1, 0}); // switch 2: no position commands
    Request r;
    r.xOffset = 80;
    WeaveContext* c = create(r);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->positionByCommand, 0);
    // 80 dots are 10 bytes; 10 is no whole mask period of 8, so 2 are left to shift by.
    EXPECT_EQ(c->job.xOffset, 8);
    EXPECT_EQ(c->job.xOffsetRemainder, 2);
    EXPECT_EQ(c->job.planeLineBytes, 32) << "16 + 10 + 1, rounded up to 8";
    // 16 + 10 + 1 is 27, and 32 - 27 leaves 5 bytes of padding.
    EXPECT_EQ(c->job.roundPadBytes, 5);
    destroyContext(c);
}

TEST(Setup, AnOffsetThatIsNoWholeMaskPeriodShiftsTheLines)
{
    TestHost host;
    const struct {
        WORD x;
        // The offset splits into a kept part, which is a whole number of mask periods, and a rest
        // the line data is shifted by: 21 = 16 + 5. A shift can spill into one more byte, so 16 +
        // 1 = 17 rounds up to 24; with no shift the line stays at 16.
        LONG offset, kept, shift, planeBytes;
    } cases[] = {
        {360, 21, 16, 5, 24},
        {1440, 21, 16, 5, 24},
        {1440, 32, 32, 0, 16},
        {720, 7, 0, 7, 24},
    };
    for (const auto& t : cases) {
        Request r;
        r.x = t.x;
        // The shipped mode rows pair both 720 and 1440 dots an inch with 720 lines.
        r.y = t.x == 360 ? 360 : 720;
        r.xOffset = t.offset;
        WeaveContext* c = create(r);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->job.xOffset, t.kept) << t.x << " " << t.offset;
        EXPECT_EQ(c->job.xOffsetRemainder, t.shift) << t.x << " " << t.offset;
        EXPECT_EQ(c->job.planeLineBytes, t.planeBytes) << t.x << " " << t.offset;
        destroyContext(c);
    }
}

TEST(Setup, PassesPerLineFollowFromTheNozzleCounts)
{
    const struct {
        std::initializer_list<int> row;
        WORD passes;
    } cases[] = {
        {{7, 21, 0, 0, -1, -1, -1, -1, -4, -1, 100, -1}, 4},
        {{0, 24, 0, 0, -1, -1, 6, -1, -1, -1, 100, -1}, 1},
        {{23, 23, 0, 0, -1, -1, -1, -1, -4, -1, 100, -1}, 2},
        {{23, 23, 0, 0, -1, -1, -1, -1, -4, -1, 100, 1}, 1},
    };
    for (const auto& t : cases) {
        TestHost host;
        host.tables[1] = layoutRows(t.row);
        // One sequence, number 6, holding a single feed of 5 lines, which shares no factor with
        // the pitch of 6.
        host.tables[101] = words({1, 6, 1, 5});
        Request r;
        r.x = 1440;
        r.y = 720;
        WeaveContext* c = create(r);
        ASSERT_NE(c, nullptr) << t.passes;
        EXPECT_EQ(c->layout.passesPerLine, t.passes);
        EXPECT_EQ(c->layout.maskVariants, t.passes);
        destroyContext(c);
    }
}

TEST(Setup, ASimpleFeedFixesTheFeedsAndDropsTheTopOffset)
{
    TestHost host;
    Request r;
    r.x = 1440;
    r.y = 720;
    r.flags |= InitFlag::SimpleFeed;
    WeaveContext* c = create(r);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->simpleFeed, 1);
    // A woven page at 720 lines an inch would have 42 * 720 / 360 = 84 here.
    EXPECT_EQ(c->job.topOffsetLines, 0);
    EXPECT_EQ(c->topPhase.firstLineOffset, 0);
    EXPECT_EQ(c->topPhase.feedType, FeedType::OneLinePerLineRound);
    EXPECT_EQ(c->bodyPhase.feedType, FeedType::OneLinePerLineRound);
    EXPECT_EQ(c->bodyPhase.transitionCode, 100);
    EXPECT_EQ(c->layout.maskVariants, 1) << "two passes per line, one dot phase";
    destroyContext(c);
}

TEST(Setup, RearmingStartsTheNextPageAfresh)
{
    TestHost host;
    WeaveContext* c = create({});
    ASSERT_NE(c, nullptr);
    const LONG bodyEnd = c->bodyEndLine;
    // From here to the call, the test disturbs state that a printed page changes, so that each
    // check below can fail if rearmContext forgets its part.
    for (WORD i = 0; i < 10; ++i)
        c->slots[i].flags &= BYTE(~WeaveSlot::Free);
    c->passNumber = 12;
    c->passDone = 0;
    c->pendingLines[1] = 4;
    c->job.printableLength += 400; // a page that grew
    c->bodyEndLine += 400;
    c->bodyPhase.firstLineOffset = 17;
    EXPECT_EQ(rearmContext(c), c->slotCount);
    for (WORD i = 0; i < c->slotCount; ++i)
        EXPECT_TRUE(c->slots[i].has(WeaveSlot::Free));
    EXPECT_EQ(c->passNumber, -1);
    EXPECT_EQ(c->passDone, 1);
    EXPECT_EQ(c->pendingLines[1], 0);
    EXPECT_EQ(c->job.printableLength, 400);
    EXPECT_EQ(c->bodyEndLine, bodyEnd);
    // Minus one head height: pitch 3 times 47 nozzles, in place of the 17 set above.
    EXPECT_EQ(c->bodyPhase.firstLineOffset, -3 * 47);
    EXPECT_EQ(destroyContext(c), 1);
    EXPECT_EQ(destroyContext(nullptr), 1);
    EXPECT_EQ(host.liveBlocks(), 0);
}

TEST(Setup, TheWordSizedEntryGivesTheSameContext)
{
    TestHost host;
    const WeaveTableSource source{7, nullptr};
    WeaveContext* c = nullptr;
    // 0x8010 has its top bit set: taken as signed it would become -32752 instead of 32784. It is
    // also a multiple of 16, so no remainder is split off and the whole value can be compared.
    ASSERT_EQ(createContextWordSized(&c, 1, 720, 720, 5, InitFlag::Interleaved, 0x8010, 40, 300, &source), 1);
    EXPECT_EQ(c->job.xOffset, 0x8010) << "widened without sign";
    EXPECT_EQ(c->job.planeCount, 4);
    destroyContext(c);
}

} // namespace
