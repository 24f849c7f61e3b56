// Woven pages through the driver's render path: a page without ink between two inked ones, and the longer printable
// length of A4 when the standard printable area is off.
#include "tests/src/driver/render/render_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using corvex::test::ModeChoice;
using corvex::test::TestPage;
using printer::Position;
using namespace std::string_literals;

struct Box {
    Position left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
};

// The bounding box of every dot on the sheet, in 1/14400 inch, the last dot's cell included.
Box inkedBox(const printer::Sheet& sheet)
{
    Box box{sheet.width(), sheet.length(), 0, 0, true};
    for (int ink = 0; ink < printer::inkCount; ++ink)
        for (const auto& dot : sheet.dots(printer::Ink(ink))) {
            box.left = std::min(box.left, dot.x), box.right = std::max(box.right, dot.x);
            box.top = std::min(box.top, dot.y), box.bottom = std::max(box.bottom, dot.y);
            box.empty = false;
        }
    const printer::Pitch pitch = sheet.pitch();
    box.right += pitch.horizontal, box.bottom += pitch.vertical;
    return box;
}

std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

class WovenPages : public corvex::test::RenderedJob {
protected:
    // The first colour row that weaves 720 x 720 dots.
    ModeChoice woven720() const
    {
        const auto rows = view().printModes(1);
        std::size_t r = 0;
        while (r < rows.size() && !(rows[r].resolutionId == 720 && rows[r].qualityBitB == 1))
            ++r;
        EXPECT_LT(r, rows.size());
        return ModeChoice{1, int(r), std::uint16_t(rows[r].defaultRender)};
    }

    // Where a box of device dots lies on the paper of a portrait page, in 1/14400 inch.
    Box onPaper(const win::RECT& box)
    {
        const auto& d = device();
        const auto inch = [](Position dots, Position dpi) { return dots * printer::positionsPerInch / dpi; };
        const Position x = d.pdResolution[0].x, y = d.pdResolution[0].y;
        return {inch(d.pdPrintOffset.x + box.left, x), inch(d.pdPrintOffset.y + box.top, y),
                inch(d.pdPrintOffset.x + box.right, x), inch(d.pdPrintOffset.y + box.bottom, y), false};
    }

    void expectAt(const printer::Sheet& sheet, const Box& want, const std::string& label)
    {
        const Box got = inkedBox(sheet);
        ASSERT_FALSE(got.empty) << label;
        const double slack = double(printer::positionsPerInch) / 360;
        EXPECT_NEAR(double(got.left), double(want.left), slack) << label;
        EXPECT_NEAR(double(got.right), double(want.right), slack) << label;
        EXPECT_NEAR(double(got.top), double(want.top), slack) << label;
        EXPECT_NEAR(double(got.bottom), double(want.bottom), slack) << label;
        EXPECT_EQ(sheet.counts.dotsLaidTwice, 0) << label;
        EXPECT_EQ(sheet.counts.backwardFeeds, 0) << label;
        EXPECT_EQ(sheet.counts.misplacedDots, 0) << label;
    }
};

TEST_F(WovenPages, APageWithoutInkSendsNoRasterDataAndTheNextPageStartsAfresh)
{
    enable(settingsFor(woven720()));
    startJob();
    const win::RECT box = inchSquare(0.5, 0.75);
    printPage(TestPage{{box}});
    const Box want = onPaper(box);
    TestPage blank;
    blank.graphicsWanted = false;
    printPage(blank);
    printPage(TestPage{{box}});
    EXPECT_EQ(device().pdStatus, inkdrv::StatusGood);
    const std::string stream = disable();

    // Rows 1/120 inch apart (the nozzle pitch), dots 1/720 inch: the raster resolution of each inked page.
    EXPECT_EQ(occurrences(stream, "\x1B(D\x04\0\x40\x38\x78\x14"s), 2u);
    const std::size_t firstEnd = stream.find('\x0C', stream.find("\x1Bi"));
    ASSERT_NE(firstEnd, std::string::npos);
    const std::size_t blankEnd = stream.find('\x0C', firstEnd + 1);
    ASSERT_NE(blankEnd, std::string::npos);
    const std::string blankPage = stream.substr(firstEnd + 1, blankEnd - firstEnd);
    EXPECT_EQ(blankPage.find("\x1Bi"), std::string::npos) << "no raster data on the blank page";
    EXPECT_EQ(blankPage.find("\x1B(v"), std::string::npos) << "and no feed";
    EXPECT_EQ(blankPage.substr(blankPage.size() - 2), "\x0A\x0C");

    const auto sheets = decode(stream);
    ASSERT_EQ(sheets.size(), 3u);
    expectAt(sheets[0], want, "first page");
    EXPECT_TRUE(inkedBox(sheets[1]).empty);
    expectAt(sheets[2], want, "third page, at the same place as the first");
    EXPECT_EQ(sheets[2].dotCount(printer::Ink::Black), sheets[0].dotCount(printer::Ink::Black));
}

TEST_F(WovenPages, WithoutTheStandardAreaA4At720PrintsItsLongerLengthToTheEnd)
{
    auto settings = settingsFor(woven720());
    settings.FSTANDARDAREA = 0;
    settings.paperSizeIndex = std::uint16_t((settings.paperSizeIndex & ~3u) | 2u); // the maximum area, not standard
    enable(settings);
    ASSERT_EQ(device().pdPrintable.cy, 8250);
    startJob();
    // The lines beyond the standard area's length, 7938 to 8249, across the whole width.
    const win::RECT box{0, 7938, win::INT(device().pdPrintable.cx & ~7), 8250};
    printPage(TestPage{{box}});
    EXPECT_EQ(device().pdStatus, inkdrv::StatusGood);
    const Box want = onPaper(box);
    const auto sheets = decode(disable());
    ASSERT_EQ(sheets.size(), 1u);
    expectAt(sheets[0], want, "the last 312 lines");
}

} // namespace
