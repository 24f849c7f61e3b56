#include "platform/printer/decoder.h"
#include "streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using namespace streams;
using printer::Ink;

const Bytes init = reset + reset;
const Bytes lineEnd{0x0D, 0x0A};
const Bytes superStart{0x1B, 'S', 0x1B, 0x1B, 'S', 0x1C};
const Bytes superEnd{0x1B, 'S', 0x1B, 0x1B, 'S', 0x4B};

Bytes testPatterns(int item)
{
    return remote("DT", {0, static_cast<std::uint8_t>(item), 0});
}

Bytes gapValue(int item, int value)
{
    return remote("DA", {0, static_cast<std::uint8_t>(item), 0, static_cast<std::uint8_t>(value)});
}

Bytes job(const Bytes& records)
{
    return superStart + init + remoteIn + records + remoteOut + init + superEnd;
}

struct Printer {
    printer::HeadAlignment alignment;
    printer::CommandDecoder decoder{alignment};
    void send(const Bytes& bytes)
    {
        decoder.feed(bytes);
        ASSERT_TRUE(decoder.reports().empty()) << decoder.reports()[0].what << " at " << decoder.reports()[0].offset;
    }
};

// The x positions of the black dots in one row of the sheet.
std::set<printer::Position> blackAt(const printer::Sheet& sheet, printer::Position y)
{
    std::set<printer::Position> xs;
    for (const auto& dot : sheet.dots(Ink::Black))
        if (dot.y == y)
            xs.insert(dot.x);
    return xs;
}

TEST(HeadAlignment, TestPatternsLineUpExactlyAtTheTrueValue)
{
    Printer p;
    p.alignment.setItems({{7, 180}, {9, 360}, {5, 120}});
    p.alignment.setTrueValue(1, 6);
    // A job of two items, as the alignment utility sends it.
    p.send(init + lineEnd + lineEnd + remoteIn + testPatterns(0) + testPatterns(1) + remoteOut + formFeed + init);
    ASSERT_EQ(p.decoder.pages().size(), 1u);
    const auto& sheet = p.decoder.pages()[0];

    // Item 2 starts below item 1, 180/360 inch down; its lines fill it below the numbers.
    const printer::Position top = 180 * printer::alignmentUnit;
    const auto upper = blackAt(sheet, top + 100 * printer::alignmentUnit);
    const auto lower = blackAt(sheet, top + 300 * printer::alignmentUnit);
    ASSERT_EQ(upper.size(), 9u);
    ASSERT_EQ(lower.size(), 9u);
    std::vector<printer::Position> both;
    std::set_intersection(upper.begin(), upper.end(), lower.begin(), lower.end(), std::back_inserter(both));
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0], *std::next(upper.begin(), 5)); // the sixth pattern
    // Every other pattern is off by its distance from the true value, in 1/360 inch.
    EXPECT_EQ(*lower.begin() - *upper.begin(), -5 * printer::alignmentUnit);
    EXPECT_EQ(*lower.rbegin() - *upper.rbegin(), 3 * printer::alignmentUnit);
    // The next item would start 360/360 inch further down.
    EXPECT_EQ(p.decoder.pagesDelivered(), 1);
}

TEST(HeadAlignment, GapValuesAreSetSavedAndReloadedWithoutAPage)
{
    Printer p;
    p.alignment.setItems({{7, 180}, {9, 180}, {5, 180}});
    EXPECT_EQ(p.alignment.items()[1].working, 5); // the middle pattern
    EXPECT_EQ(p.alignment.items()[1].saved, 5);

    p.send(job(gapValue(0, 1) + gapValue(1, 5) + gapValue(2, 3)));
    p.send(job(gapValue(1, 9)));
    EXPECT_EQ(p.alignment.items()[0].working, 1);
    EXPECT_EQ(p.alignment.items()[1].working, 9);
    EXPECT_EQ(p.alignment.items()[0].saved, 4);

    p.send(job(remote("SV", {})));
    EXPECT_EQ(p.alignment.items()[1].saved, 9);

    p.send(job(gapValue(1, 2)) + reset);
    EXPECT_EQ(p.alignment.items()[1].working, 2); // a reset keeps the working values
    p.send(job(remote("LD", {})));
    EXPECT_EQ(p.alignment.items()[1].working, 9);
    EXPECT_EQ(p.alignment.items()[0].working, 1);

    EXPECT_EQ(p.decoder.pagesDelivered(), 0);
}

TEST(HeadAlignment, APageBreakInsideTheRemoteModeKeepsThePrintedPart)
{
    Printer p;
    p.alignment.setItems({{3, 540}, {3, 540}});
    const Bytes start = init + lineEnd + lineEnd + remoteIn;
    // The break sends the whole start again, with a form feed, while the printer is in the remote mode.
    p.send(superStart + start + testPatterns(0) + superStart + init + formFeed + lineEnd + lineEnd + remoteIn +
           testPatterns(1) + remoteOut + formFeed + init + superEnd);
    ASSERT_EQ(p.decoder.pages().size(), 2u);
    // Each page holds one item, from the top of the paper.
    for (const auto& page : p.decoder.pages()) {
        const auto dots = page.dots(Ink::Black);
        ASSERT_FALSE(dots.empty());
        EXPECT_EQ(dots.front().y, 0);
        EXPECT_LT(dots.back().y, 540 * printer::alignmentUnit);
    }
}

TEST(HeadAlignment, RecordsForNoItemOrNoPatternAreReported)
{
    printer::HeadAlignment alignment;
    alignment.setItems({{7, 180}});
    printer::CommandDecoder decoder(alignment);
    decoder.feed(job(testPatterns(3) + gapValue(0, 8) + gapValue(0, 0) + remote("DA", {0, 0})));
    ASSERT_EQ(decoder.reports().size(), 4u);
    for (const auto& r : decoder.reports())
        EXPECT_EQ(r.kind, printer::ReportKind::MalformedCommand);
    EXPECT_EQ(alignment.items()[0].working, 4);
}

} // namespace
