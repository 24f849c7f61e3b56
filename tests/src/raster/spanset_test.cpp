/*
 * Exercises span sets, which hold half-open spans on numbered rows, through adding, removing,
 * intersecting, bounding and merging. Small cases fix the edge rules with exact numbers, and a
 * randomised case compares sets with a grid of bits. Set ties the life of a SpanSet to a scope and
 * reads a row back as a vector, which both kinds of case use for comparison.
 */
#include "src/raster/engine.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {
using namespace pagekit;

// Each Set destroys the set it holds, so one SpanSet must belong to just one Set; a copied Set
// would destroy it twice.
struct Set {
    SpanSet* set = nullptr;
    Set() { EXPECT_EQ(createSpanSet(&set), 1); }
    // Takes over a set made elsewhere, such as the one mergeSpanSetsToNew returns.
    explicit Set(SpanSet* adopted) : set(adopted) {}
    ~Set() { destroySpanSet(set); }
    std::vector<win::POINT> row(SHORT y) const
    {
        // The buffer is larger than the 4192 spans of the fullest row tested; the returned count
        // then trims it.
        std::vector<win::POINT> spans(5000);
        spans.resize(std::size_t(spansOfRow(set, y, spans.data(), 5000)));
        return spans;
    }
};

using Spans = std::vector<win::POINT>;

TEST(SpanSets, TouchingSpansJoinAndOnlyExactSpansAreRemoved)
{
    Set s;
    addSpan(s.set, 5, 10, 3);
    addSpan(s.set, 10, 20, 3);
    EXPECT_EQ(s.row(3), (Spans{{5, 20}}));
    // [5, 15) lies inside the stored [5, 20) but is not that span, so nothing is removed or split.
    EXPECT_EQ(removeSpan(s.set, 5, 15, 3), 0);
    EXPECT_EQ(s.row(3), (Spans{{5, 20}}));
    for (const SHORT x : {10, 30, 50})
        addSpan(s.set, x, SHORT(x + 10), 4);
    addSpan(s.set, 0, 100, 4);
    EXPECT_EQ(s.row(4), (Spans{{0, 100}}));

    Set t;
    addSpan(t.set, 10, 20, 0);
    // Ends are exclusive: [10, 20) and [20, 30) share no coordinate until [20, 21) is added.
    EXPECT_EQ(spanRowIntersects(t.set, 20, 30, 0), 0);
    addSpan(t.set, 20, 21, 0);
    EXPECT_EQ(spanRowIntersects(t.set, 20, 30, 0), 1);
    EXPECT_EQ(spanRowIntersects(t.set, 0, 100, -1), 0);
    EXPECT_EQ(addSpan(t.set, 0, 1, -1), 0);
    // Top equals bottom, so there is nothing to add, yet this counts as success, unlike the
    // negative row above.
    EXPECT_EQ(addSpanRows(t.set, win::RECT{0, 5, 9, 5}), 1); // no rows
}

TEST(SpanSets, RemovingTheFirstRowsOnlySpanMovesTheBoundOn)
{
    Set s;
    addSpan(s.set, 0, 4, 7);
    addSpan(s.set, 0, 4, 9);
    EXPECT_EQ(spanSetBounds(s.set), (win::POINT{7, 9}));
    EXPECT_EQ(removeSpan(s.set, 0, 4, 7), 1);
    EXPECT_EQ(spanSetBounds(s.set), (win::POINT{8, 9})); // a bound, not the exact first row
    // The bottom of the rectangle is exclusive, so this touches row 9 alone.
    removeSpanRows(s.set, win::RECT{0, 9, 4, 10});
    EXPECT_EQ(spanSetBounds(s.set), (win::POINT{8, 8})); // each bound moves by one
    // The set is now empty although its bounds still name row 8, so bounds alone do not prove that
    // a row has spans.
    EXPECT_EQ(spanRowsIntersect(s.set, win::RECT{0, 0, 100, 100}), 0);
}

TEST(SpanSets, AFullRowJoinsItsNearestNeighboursToMakeRoom)
{
    Set s;
    // Gaps of two coordinates keep these spans from joining, which fills the row with 4192
    // separate entries.
    for (int i = 0; i < 4192; ++i)
        ASSERT_EQ(addSpan(s.set, SHORT(3 * i), SHORT(3 * i + 1), 0), 1);
    ASSERT_EQ(addSpan(s.set, 20000, 20001, 0), 1); // two spans two apart became one
    const auto spans = s.row(0);
    EXPECT_EQ(spans.size(), 4192u);
    // [0, 1) and [3, 4) were joined across their gap, which also covers coordinates 1 and 2 that
    // nobody added. One entry is freed and one used, so the count stays 4192.
    EXPECT_EQ(spans[0], (win::POINT{0, 4}));
    EXPECT_EQ(spans.back(), (win::POINT{20000, 20001}));
}

// The model: a bit per coordinate and row.
struct Model {
    // Random spans start at 109 at most and are at most 9 long, so they end by 118 and stay inside
    // the width.
    static constexpr int rows = 24, width = 120;
    std::vector<std::vector<bool>> bits = std::vector<std::vector<bool>>(rows, std::vector<bool>(width));
    void add(int row, int s, int e)
    {
        for (int x = s; x < e; ++x)
            bits[std::size_t(row)][std::size_t(x)] = true;
    }
    // A span starts at a set bit whose left neighbour is clear. Touching or overlapping additions
    // therefore come out joined, as the set is expected to store them.
    Spans spans(int row) const
    {
        Spans out;
        for (int x = 0; x < width; ++x)
            if (bits[std::size_t(row)][std::size_t(x)] && (x == 0 || !bits[std::size_t(row)][std::size_t(x - 1)])) {
                int e = x;
                while (e < width && bits[std::size_t(row)][std::size_t(e)])
                    ++e;
                out.push_back({SHORT(x), SHORT(e)});
            }
        return out;
    }
};

TEST(SpanSets, RandomAddsAndMergesEqualABitmapModel)
{
    std::mt19937 random(21);
    for (int round = 0; round < 20; ++round) {
        Set a, b;
        Model ma, mb;
        for (int i = 0; i < 60; ++i) {
            const int row = int(random() % Model::rows), s = int(random() % 110), e = s + 1 + int(random() % 9);
            const bool toA = random() % 2;
            addSpan(toA ? a.set : b.set, SHORT(s), SHORT(e), SHORT(row));
            (toA ? ma : mb).add(row, s, e);
        }
        for (int row = 0; row < Model::rows; ++row) {
            ASSERT_EQ(a.row(SHORT(row)), ma.spans(row));
            ASSERT_EQ(b.row(SHORT(row)), mb.spans(row));
        }
        // Moving into a new set: the spans of A within `margin` rows and coordinates of a span of B.
        const SHORT margin = SHORT(1 + round % 3);
        Model gathered, rest;
        int expectedCount = 0;
        for (int row = 0; row < Model::rows; ++row)
            for (const auto& span : ma.spans(row)) {
                bool near = false;
                // Rows count as near when they differ by less than the margin, so a margin of 1
                // looks at the same row only.
                for (int j = row - margin + 1; j < row + margin; ++j)
                    if (j >= 0 && j < Model::rows)
                        for (const auto& other : mb.spans(j))
                            near = near || (span.x < other.y + margin && other.x - margin < span.y);
                (near ? gathered : rest).add(row, span.x, span.y);
                expectedCount += near;
            }
        SpanSet* made = nullptr;
        ASSERT_EQ(mergeSpanSetsToNew(a.set, b.set, &made, margin, 1), expectedCount);
        // Adopting the result here lets it be destroyed at the end of the round.
        Set d(made);
        for (int row = 0; row < Model::rows; ++row) {
            ASSERT_EQ(d.row(SHORT(row)), gathered.spans(row)) << "round " << round << " row " << row;
            // Gathered spans must leave A, while B only selects them and stays as it was.
            ASSERT_EQ(a.row(SHORT(row)), rest.spans(row)) << "round " << round << " row " << row;
            ASSERT_EQ(b.row(SHORT(row)), mb.spans(row));
        }
        EXPECT_EQ(mergeSpanSets(a.set, b.set, 0, 1), 0); // a margin of 0 gathers nothing
    }
}

} // namespace
