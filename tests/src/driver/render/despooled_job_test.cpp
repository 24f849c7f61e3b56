// A rendered job through the driver module itself, as the despooler drives it: ENABLE with the job's settings, the
// job escapes and NEXTBAND through the table of direct entries, the page's square drawn as scan lines into every
// band, and the printer's bytes checked and decoded.
#include "platform/gdi/ddi.h"
#include "platform/printer/decoder.h"
#include "src/driver/model/build_model_block.h"
#include "tests/src/driver/entry/direct_entries.h"
#include "tests/src/driver/render/render_fixture.h"

#include <gtest/gtest.h>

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
    EXPECT_NEAR(double(left), double(corner + inch), double(inch / 360));
    EXPECT_NEAR(double(right - left), double(inch), double(inch / 180));
    EXPECT_NEAR(double(top), double(corner + inch), double(inch / 360));
    EXPECT_NEAR(double(bottom - top), double(inch), double(inch / 180));
}

} // namespace
