// A rendered job through the driver module itself, as the despooler drives it: ENABLE with the job's settings, the
// job escapes and NEXTBAND through the table of direct entries, the page's square drawn as scan lines into every
// band, and the printer's bytes checked and decoded.
#include "platform/gdi/ddi.h"
#include "platform/printer/decoder.h"
#include "src/driver/model/build_model_block.h"
#include "tests/src/driver/entry/direct_entries.h"
#include "tests/src/driver/render/render_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace win;
using namespace std::string_literals;
using corvex::test::ModeChoice;

constexpr const char* kOutput = "C:\\JOB.PRN";

class DespooledJob : public inkdrv::test::DirectEntriesTest {
protected:
    // One job of one page with a black box in device dots; the printer's bytes.
    std::string printJob(const inkdrv::DriverSettings& settings, RECT (*boxOf)(const GDIINFO&))
    {
        inkdrv::test::PageJob job;
        job.box = boxOf;
        job.output = kOutput;
        job.announceBoxOnly = true;
        EXPECT_TRUE(renderPage(&settings.dm, job).enabled);
        return readFile(kOutput).value_or("");
    }
};

// A 16-bit value of an extended command: low byte first, then two zero bytes.
std::string word4(int value)
{
    return std::string{char(value & 0xFF), char(value >> 8 & 0xFF), '\0', '\0'};
}

TEST_F(DespooledJob, AJobAt520InHighQualityStartsAsThePrinterExpectsAndPrintsItsSquareInPlace)
{
    const auto blockBytes = inkdrv::model::buildModelBlock();
    const inkdrv::model::ModelView view(blockBytes);
    const auto modes = view.printModes(1);
    int row = 0;
    while (!(modes[std::size_t(row)].resolutionId == 520 && modes[std::size_t(row)].qualityBitA == 1 &&
             modes[std::size_t(row)].qualityBitB == 1))
        ++row;
    const auto settings =
        corvex::test::PrintModeSettings(view, ModeChoice{1, row, std::uint16_t(modes[std::size_t(row)].defaultRender)});
    // An inch square an inch from the printable area's top left corner.
    const std::string stream = printJob(settings, [](const GDIINFO& info) {
        const INT dpi = info.dpLogPixelsX;
        return RECT{dpi, dpi, INT(2 * dpi), INT(2 * dpi)};
    });

    const std::string start = "\0\0\0\x1b\x01@NJL 1284.4\n@NJL     \n\x1b@\x1b@\x1b(R\x08\0\0REMOTE1PM\x02\0\0\0"s;
    ASSERT_EQ(stream.substr(0, start.size()), start);
    EXPECT_NE(stream.find("\x1b\0\0\0\x1b(G\x01\0\x01"s), std::string::npos);
    EXPECT_NE(stream.find("\x1b(C\x04\0"s + word4(8418)), std::string::npos);
    EXPECT_NE(stream.find("\x1b(c\x08\0"s + word4(0) + word4(8022)), std::string::npos);

    printer::HeadAlignment alignment;
    printer::CommandDecoder decoder(alignment);
    decoder.feed({reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()});
    decoder.finish();
    EXPECT_EQ(decoder.reportCount(), 0u);
    ASSERT_EQ(decoder.pages().size(), 1u);
    const printer::Sheet& sheet = decoder.pages()[0];
    printer::Position left = sheet.width(), top = sheet.length(), right = 0, bottom = 0;
    for (int ink = 0; ink < printer::inkCount; ++ink)
        for (const auto& dot : sheet.dots(printer::Ink(ink))) {
            left = std::min(left, dot.x), right = std::max(right, dot.x);
            top = std::min(top, dot.y), bottom = std::max(bottom, dot.y);
        }
    // The printable area starts 84/720 inch from the paper's left and top edges; 520 prints 360 x 720 dots.
    const printer::Position inch = printer::positionsPerInch;
    const printer::Position corner = 84 * inch / 720;
    EXPECT_NEAR(double(left), double(corner + inch), double(inch) / 360);
    EXPECT_NEAR(double(right - left), double(inch), double(inch) / 180);
    EXPECT_NEAR(double(top), double(corner + inch), double(inch) / 360);
    EXPECT_NEAR(double(bottom - top), double(inch), double(inch) / 180);
}

// The despooler changes the settings between the pages of one job through RESETDEVICE: a black page with the
// driver's own settings, a blank page at 520 in colour, and a colour page come out as three sheets of one job, each
// at its own pitch.
TEST_F(DespooledJob, PagesWithOtherSettingsGoOutAsSheetsOfOneJob)
{
    const auto blockBytes = inkdrv::model::buildModelBlock();
    const inkdrv::model::ModelView view(blockBytes);
    const auto modes = view.printModes(1);
    const auto at520 = std::ranges::find(modes, std::int16_t(520), &inkdrv::model::ManualModeRow::resolutionId);
    ASSERT_NE(at520, modes.end());
    const int row520 = int(at520 - modes.begin());
    const auto blankSettings =
        corvex::test::PrintModeSettings(view, ModeChoice{1, row520, std::uint16_t(at520->defaultRender)});

    DEVMODE black{};
    std::strcpy(black.dmDeviceName, inkdrv::test::kPrinter);
    black.dmSpecVersion = DM_SPECVERSION_95;
    black.dmSize = sizeof black;
    black.dmFields = DM_COLOR;
    black.dmColor = DMCOLOR_MONOCHROME;
    DEVMODE colour = black;
    colour.dmColor = DMCOLOR_COLOR;

    inkdrv::test::PageJob square;
    square.output = kOutput;
    inkdrv::test::PageJob blank = square;
    blank.graphics = false;

    Device first, second, third;
    ASSERT_TRUE(enableDevice(&black, first));
    startJob(first, kOutput);
    EXPECT_GT(drawPage(first, square), 1);
    ASSERT_TRUE(enableDevice(&blankSettings.dm, second));
    ASSERT_TRUE(resetDevice(second, first));
    EXPECT_EQ(drawPage(second, blank), 1) << "only the page's rectangle";
    ASSERT_TRUE(enableDevice(&colour, third));
    ASSERT_TRUE(resetDevice(third, second));
    EXPECT_GT(drawPage(third, square), 1);
    endJob(third);

    const auto stream = readFile(kOutput);
    ASSERT_TRUE(stream.has_value());
    const auto sheets = inkdrv::test::decodeSheets(*stream);
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_GT(sheets[0].dotCount(printer::Ink::Black), 0);
    for (const auto ink : {printer::Ink::Cyan, printer::Ink::Magenta, printer::Ink::Yellow})
        EXPECT_EQ(sheets[0].dotCount(ink), 0) << "the first page is black only";
    EXPECT_TRUE(sheets[1].blank());
    EXPECT_EQ(sheets[1].pitch().vertical, printer::positionsPerInch / 720) << "520 prints 720 rows an inch";
    EXPECT_FALSE(sheets[2].blank());
    const auto box = inkdrv::test::inkBox(sheets[2]);
    const printer::Position inch = printer::positionsPerInch;
    EXPECT_NEAR(double(box.left), double(printer::leftMargin + inch), double(inch) / 180);
    EXPECT_NEAR(double(box.right - box.left), double(inch), double(inch) / 180);
}

} // namespace
