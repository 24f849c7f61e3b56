// The pass planner: feeds, the phases and the moves between them, and the plan of a single pass.
#include "src/weave/weave.h"
#include "tests/src/weave/testhost.h"

#include <gtest/gtest.h>

namespace {
using namespace weave;
using namespace weave_test;

WeaveContext* create(WORD x, WORD y, WORD modeCode, WORD flags = InitFlag::Interleaved, LONG printable = 100,
                     const WeavePageLimit* limit = nullptr)
{
    const WeaveTableSource source{7, nullptr};
    const WeaveInitOptions options{0, limit};
    WeaveContext* context = nullptr;
    createContext(&context, 0, x, y, modeCode, 0, flags, 0, 8, printable, &source, limit ? &options : nullptr);
    return context;
}

std::vector<SHORT> repeatedRows(int rowWords, int rows, std::initializer_list<int> row)
{
    std::vector<SHORT> table = words({rowWords});
    for (int i = 0; i < rows; ++i)
        for (const int word : row)
            table.push_back(SHORT(word));
    return table;
}

// Mode-selection rows at 360 dpi, pitch 2, for the given codes: {code, layout row, end row}.
std::vector<SHORT> modeRows(std::initializer_list<std::array<int, 3>> rows)
{
    std::vector<SHORT> table = words({int(rows.size())});
    for (const auto& [code, row, end] : rows)
        for (const int word : {code, 360, 360, 1, -1, row, 0, -1, 180, end, 0, -1, 0})
            table.push_back(SHORT(word));
    return table;
}

TEST(Feeds, FollowTheirTypeAndPhase)
{
    TestHost host;
    host.tables[1] = repeatedRows(12, 3, {7, 21, 0, 0, -1, -1, 6, -1, -4, -1, 100, -1}); // four passes per line
    host.tables[101] = words({1, 6, 3, 5, 9, 13});
    WeaveContext* c = create(1440, 720, 5, 0);
    ASSERT_NE(c, nullptr);
    const struct {
        LONG pass;
        FeedType type;
        Phase phase;
        std::optional<LONG> feed;
    } cases[] = {
        {0, FeedType::OneLine, Phase::Body, 1},
        {9, FeedType::ThreeLines, Phase::Top, 3},
        {9, FeedType::FiveLines, Phase::Bottom, 5},
        {0, FeedType::Sequence, Phase::Start, 5},
        {4, FeedType::Sequence, Phase::Start, 9},
        {-1, FeedType::Sequence, Phase::Start, 13},
        {2, FeedType::Fixed, Phase::Top, 13},   // by the start phase's sequence
        {2, FeedType::Fixed, Phase::Bottom, 0}, // the end layout has no nozzles
        {2, FeedType::Fixed, Phase::Flush, 1},
        {2, FeedType::Sequence, Phase::Body, std::nullopt}, // the body has no sequence
        {2, FeedType(-7), Phase::Body, std::nullopt},
    };
    for (const auto& t : cases) {
        LONG feed = -99;
        const WORD ok = feedAfterPass(c, t.pass, SHORT(t.type), WORD(t.phase), &feed);
        EXPECT_EQ(ok == 1, t.feed.has_value()) << int(t.type) << " pass " << t.pass;
        EXPECT_EQ(feed, t.feed.value_or(0)) << int(t.type) << " pass " << t.pass;
    }
    EXPECT_EQ(c->status, WeaveStatus::PlanFailure) << "an unknown feed type";

    std::vector<LONG> oncePerRound;
    for (LONG pass = 0; pass < 8; ++pass) {
        LONG feed = 0;
        feedAfterPass(c, pass, SHORT(FeedType::OneLinePerLineRound), WORD(Phase::Body), &feed);
        oncePerRound.push_back(feed);
    }
    EXPECT_EQ(oncePerRound, (std::vector<LONG>{0, 0, 0, 1, 0, 0, 0, 1}));

    LONG sum = -1;
    EXPECT_EQ(feedOverPasses(c, 3, 3, SHORT(FeedType::OneLine), WORD(Phase::Body), &sum), 0);
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(feedOverPasses(c, 0, 8, SHORT(FeedType::OneLinePerLineRound), WORD(Phase::Body), &sum), 1);
    EXPECT_EQ(sum, 2);
    EXPECT_EQ(feedOverPasses(c, 2, 5, SHORT(FeedType::ThreeLines), WORD(Phase::Body), &sum), 1);
    EXPECT_EQ(sum, 9);
    EXPECT_EQ(feedOverPasses(c, 1, 4, SHORT(FeedType::Fixed), WORD(Phase::Top), &sum), 1);
    EXPECT_EQ(sum, 9 + 13 + 5);
    destroyContext(c);
}

TEST(Phases, WithoutWeavingEveryPassMovesOneLineUntilThePageEnds)
{
    TestHost host;
    WeaveContext* c = create(360, 360, 5, 0, 40);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->layout.nozzles(), 1);
    for (LONG pass = 0; pass <= 40; ++pass) {
        ASSERT_EQ(advanceToNextPass(c), 1) << pass;
        EXPECT_EQ(c->phaseIndex, Phase::Flush);
        EXPECT_EQ(c->head->baseLine, pass);
    }
    EXPECT_EQ(advanceToNextPass(c), 0);
    EXPECT_EQ(c->status, WeaveStatus::PageEnd);
    destroyContext(c);
}

TEST(Phases, TheStartPhaseHandsOverToTheBodyByItsLayoutRow)
{
    // Seven nozzles two lines apart, feeds of one line in the body, a 100-line page: the start passes lie at 8, 15,
    // ..., 85, the head then reaches the body at line 88 with 2 lines left below it; the first body feed is 1 and
    // the start feed 7.
    const struct {
        int row;
        std::optional<LONG> firstFeed;
        LONG passCount;
    } rules[] = {
        {3, 1, 2},   {27, 7, 2},   {4, 1, 31},  {8, 11, 16}, {10, 1, 17},          {29, 1, 12},
        {30, 1, 23}, {47, 13, 16}, {55, 1, 10}, {62, 45, 2}, {5, std::nullopt, 0},
    };
    for (const auto& rule : rules) {
        TestHost host;
        host.tables[1] = repeatedRows(12, 71, {7, 0, 0, 0, -1, -1, -1, -1, -1, -1, 0, -1});
        host.tables[1101] = modeRows({{rule.row, rule.row, -1}});
        WeaveContext* c = create(360, 360, WORD(rule.row));
        ASSERT_NE(c, nullptr) << rule.row;
        EXPECT_EQ(c->startPhase.firstLineOffset, 8);
        EXPECT_EQ(c->bodyStartLine, 88);
        LONG last = 0;
        while (advanceToNextPass(c) && c->phaseIndex != Phase::Body)
            last = c->head->baseLine;
        EXPECT_EQ(last, 85) << rule.row;
        if (!rule.firstFeed) {
            EXPECT_EQ(c->status, WeaveStatus::PlanFailure) << rule.row;
        } else {
            ASSERT_EQ(c->phaseIndex, Phase::Body) << rule.row;
            EXPECT_EQ(c->head->baseLine, 85 + *rule.firstFeed) << rule.row;
            EXPECT_EQ(c->bodyPhase.passCount, rule.passCount) << rule.row;
            EXPECT_EQ(c->bodyEndLine, c->head->baseLine + rule.passCount - 1) << rule.row;
            EXPECT_EQ(c->bodyPhase.firstLineOffset, c->head->baseLine - 100) << rule.row;
        }
        destroyContext(c);
    }
}

TEST(Phases, ALongPageEndsWithTheBottomPhaseByItsEndRow)
{
    // As above with row 27 (body base 92, body to line 93) on a 130-line page; the end rows have 4 nozzles and the
    // body leaves 2 lines below the head.
    const struct {
        int endRow;
        std::optional<LONG> extraFeed;
    } rows[] = {{1, 3}, {18, 2}, {24, 7}, {26, 2}, {29, 4}, {41, 6}, {47, 9}, {48, 2}, {5, std::nullopt}};
    for (const auto& row : rows) {
        TestHost host;
        host.tables[1] = repeatedRows(12, 28, {7, 0, 0, 0, -1, -1, -1, -1, -1, -1, 0, -1});
        host.tables[1101] = modeRows({{100 + row.endRow, 27, row.endRow}});
        std::vector<SHORT> endRows = repeatedRows(8, 49, {4, 0, 0, 0, -1, -1, -200, -1});
        endRows[1 + 47 * 8 + 6] = 9;  // a fixed extra feed
        endRows[1 + 48 * 8 + 6] = -7; // at most 7, at most the lines left
        host.tables[105] = endRows;
        const WeavePageLimit limit{130, -1};
        WeaveContext* c = create(360, 360, WORD(100 + row.endRow), InitFlag::Interleaved, 100, &limit);
        ASSERT_NE(c, nullptr) << row.endRow;
        EXPECT_EQ(c->longPage, 1);
        EXPECT_EQ(c->bottomEndLine, 130);
        std::vector<LONG> bases;
        while (advanceToNextPass(c))
            bases.push_back(c->head->baseLine);
        if (!row.extraFeed) {
            EXPECT_EQ(bases.back(), 93) << row.endRow;
            EXPECT_EQ(c->phaseIndex, Phase::Bottom);
            destroyContext(c);
            continue;
        }
        EXPECT_EQ(c->status, WeaveStatus::PageEnd) << row.endRow;
        const auto body = std::find(bases.begin(), bases.end(), 93);
        ASSERT_NE(body, bases.end());
        ASSERT_NE(body + 1, bases.end()) << row.endRow;
        EXPECT_EQ(*(body + 1), 93 + *row.extraFeed + 4) << row.endRow;
        for (auto pass = body + 2; pass < bases.end(); ++pass)
            EXPECT_EQ(*pass - *(pass - 1), 4) << "bottom passes move by the end layout's lead nozzles";
        EXPECT_LE(bases.back(), 130);
        destroyContext(c);
    }
}

TEST(Phases, TheStartPhaseGoesOnWhileTheBodyCannotCompleteItsLines)
{
    // Five nozzles three lines apart, start feeds of 5, body feeds of 3, a 60-line page: the start passes lie at 7,
    // 12, ..., 42, and the body would start at line 45. No body start up to the next start base (47) gives every line
    // the start passes leave one more hit, so the start phase goes on there and the body moves to 2 lines below it.
    TestHost host;
    host.tables[1] = repeatedRows(12, 3, {5, 0, 0, 0, -1, -1, -1, -1, -2, -1, 100, -1});
    host.tables[1101] = modeRows({{5, 1, -1}});
    host.tables[1101][9] = 120; // pitch 3
    WeaveContext* c = create(360, 360, 5, InitFlag::Interleaved, 60);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->startPhase.firstLineOffset, 7);
    EXPECT_EQ(c->bodyStartLine, 45);
    EXPECT_EQ(c->bodyEndLine, 53);
    LONG base = 0;
    while (advanceToNextPass(c) && c->head->baseLine < 42)
        base = c->head->baseLine;
    EXPECT_EQ(base, 37);
    ASSERT_EQ(c->head->baseLine, 42);
    const struct {
        LONG base, bodyStart, bodyEnd;
    } steps[] = {{47, 49, 57}, {52, 54, 62}};
    for (const auto& step : steps) {
        ASSERT_EQ(advanceToNextPass(c), 1);
        EXPECT_EQ(c->phaseIndex, Phase::Start);
        EXPECT_EQ(c->head->baseLine, step.base);
        EXPECT_EQ(c->bodyPhase.firstLineOffset + c->job.printableLength, step.bodyStart);
        EXPECT_EQ(c->bodyEndLine, step.bodyEnd);
    }
    // From 52 the head has no lines left below it: the move fails, and no status says why.
    EXPECT_EQ(advanceToNextPass(c), 0);
    EXPECT_EQ(c->status, WeaveStatus::None);
    destroyContext(c);
}

TEST(Plans, BottomPassesFinishTheirLinesWithTheEndLayout)
{
    // The long page of the end-row test: bottom passes from line 100, 4 lines apart, with four lead nozzles.
    TestHost host;
    host.tables[1] = repeatedRows(12, 28, {7, 0, 0, 0, -1, -1, -1, -1, -1, -1, 0, -1});
    host.tables[1101] = modeRows({{101, 27, 1}});
    host.tables[105] = repeatedRows(8, 2, {4, 0, 0, 0, -1, -1, -200, -1});
    const WeavePageLimit limit{130, -1};
    WeaveContext* c = create(360, 360, 101, InitFlag::Interleaved, 100, &limit);
    ASSERT_NE(c, nullptr);
    while (advanceToNextPass(c) && c->phaseIndex != Phase::Bottom) {
    }
    const struct {
        LONG base;
        int finishing; // nozzles that print their line for the last time; the rest are idle
    } passes[] = {{100, 4}, {104, 4}, {124, 3}};
    for (const auto& pass : passes) {
        while (c->head->baseLine < pass.base)
            ASSERT_EQ(advanceToNextPass(c), 1);
        ASSERT_EQ(c->phaseIndex, Phase::Bottom);
        ASSERT_EQ(c->head->baseLine, pass.base);
        for (WORD i = 0; i < c->slotCount; ++i)
            c->slots[i].flags |= WeaveSlot::Free;
        for (LONG line = pass.base; line < pass.base + 14; ++line) {
            WeaveSlot* slot = findFreeSlot(c, line);
            ASSERT_NE(slot, nullptr);
            slot->flags &= BYTE(~WeaveSlot::Free);
            slot->line = line;
            slot->maskUse = 0;
        }
        c->lastLineStored = pass.base + 13;
        ASSERT_NE(planCurrentPass(c, c->head), nullptr) << pass.base;
        EXPECT_EQ(c->head->maskCode, noMask);
        for (int k = 0; k < c->head->nozzleCount; ++k)
            EXPECT_EQ(c->head->entries[k].flags, k < pass.finishing ? WeaveHeadEntry::LastPrint : WeaveHeadEntry::Idle)
                << "base " << pass.base << ", nozzle " << k;
    }
    destroyContext(c);
}

TEST(Plans, APassWithoutStoredLinesIsEmpty)
{
    TestHost host;
    WeaveContext* c = create(360, 360, 5);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(advanceToNextPass(c), 1);
    ASSERT_EQ(planCurrentPass(c, c->head), c->head);
    EXPECT_EQ(c->head->maskCode, 0);
    for (WORD k = 0; k < c->head->nozzleCount; ++k)
        EXPECT_EQ(c->head->entries[k].flags, WeaveHeadEntry::Idle) << k;
    destroyContext(c);
}

TEST(Plans, AtThePageEndEveryLineMayBeAbsentAndNoSlotStaysAttached)
{
    TestHost host;
    WeaveContext* c = create(360, 360, 5);
    ASSERT_NE(c, nullptr);
    for (LONG line = 0; line < 141; ++line) {
        WeaveSlot* slot = findFreeSlot(c, line);
        ASSERT_NE(slot, nullptr);
        slot->flags &= BYTE(~WeaveSlot::Free);
        slot->line = line;
        std::fill(std::begin(slot->planeEmpty), std::end(slot->planeEmpty), 1);
        c->lastLineStored = line;
    }
    ASSERT_EQ(advanceToNextPass(c), 1);
    ASSERT_NE(planCurrentPass(c, c->head), nullptr);
    ASSERT_EQ(attachHeadLines(c, c->head), 1);
    EXPECT_NE(c->head->entries[0].slot, nullptr);
    EXPECT_TRUE(c->head->entries[0].has(WeaveHeadEntry::LastPrint));
    c->pageEnding = 1;
    ASSERT_NE(planCurrentPass(c, c->head), nullptr);
    for (WORD k = 0; k < c->head->nozzleCount; ++k) {
        EXPECT_TRUE(c->head->entries[k].has(WeaveHeadEntry::MayBeAbsent)) << k;
        EXPECT_EQ(c->head->entries[k].slot, nullptr) << k;
    }
    destroyContext(c);
}

} // namespace
