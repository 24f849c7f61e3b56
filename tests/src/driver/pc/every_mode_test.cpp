// Every print mode of both tables, with each halftoning it allows, prints a one-inch square one inch from the corner
// of the printable area: the settings of the mode go to the driver in a device mode, as the despooler hands it over,
// and the simulated printer says where the ink landed. A small custom paper keeps the pages quick.
#include "platform/gdi/ddi.h"
#include "platform/printer/alignment.h"
#include "platform/printer/decoder.h"
#include "src/driver/model/build_model_block.h"
#include "src/driver/settings/driver_settings.h"
#include "src/driver/settings/print_modes.h"
#include "tests/src/driver/entry/direct_entries.h"

#include <algorithm>
#include <vector>

namespace {

using namespace win;
using inkdrv::test::kPrinter;

constexpr const char* kOutput = "C:\\MODE.PRN";
constexpr std::int16_t kPaperSide = 2520; // the smallest custom paper, 3.5 inches square

class EveryMode : public inkdrv::test::DirectEntriesTest {
protected:
    void SetUp() override
    {
        DirectEntriesTest::SetUp();
        ASSERT_EQ(entries.extDeviceMode(0, driver, &base.dm, kPrinter, "LPT1:", nullptr, nullptr, DM_COPY | 0x8000), 1);
    }
    // The settings of print mode `row` of a colour format with one of its halftonings, on the small paper.
    inkdrv::DriverSettings settingsFor(std::uint16_t colourFormat, int row, std::int16_t render) const
    {
        const inkdrv::PrintModes modes(view);
        const auto& mode = view.printModes(colourFormat)[std::size_t(row)];
        inkdrv::DriverSettings settings = base;
        settings.colourFormatIndex = colourFormat;
        settings.dm.dmColor = colourFormat == 1 ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
        settings.CURMANIDX = std::uint16_t(row);
        auto record = modes.CaptureSettings(settings);
        record.mediaIndex = std::int16_t(modes.papType2Idx(mode.mediaCode));
        record.colourFormat = std::int16_t(colourFormat);
        record.resolutionLevel = mode.resolutionLevel;
        record.qualityIndex = std::int16_t((mode.qualityBitA ? 0 : 1) + (mode.qualityBitB ? 2 : 0));
        record.renderIndex = render;
        record.finestDetail = mode.finestDetail;
        record.fullOverlap = mode.fullOverlap;
        record.documentType = colourFormat == 1 ? 0 : 1;
        modes.ApplyPrintMode(record, settings);
        const auto custom =
            std::ranges::find(view.paperSizes(), std::int16_t(256), &inkdrv::model::PaperSizeRow::paperId);
        settings.paperSizeIndex = std::uint16_t(custom - view.paperSizes().begin()); // variant 0: both area flags set
        settings.FMAXAREA |= 1;
        settings.FSTANDARDAREA |= 1;
        settings.customWidth = kPaperSide;
        settings.customLength = kPaperSide;
        settings.dm.dmPaperSize = 256;
        settings.dm.dmPaperWidth = std::int16_t((kPaperSide * 254 + 360) / 720);
        settings.dm.dmPaperLength = settings.dm.dmPaperWidth;
        return settings;
    }

    // Prints the square through the direct entries; the dots per inch the driver rendered at, 0 when it refused.
    int printSquare(const inkdrv::DriverSettings& settings)
    {
        inkdrv::test::PageJob job;
        job.output = kOutput;
        const auto page = renderPage(&settings.dm, job);
        return page.enabled ? page.dpi : 0;
    }

    inkdrv::test::InkBox printedBox()
    {
        const auto stream = readFile(kOutput);
        if (!stream) {
            ADD_FAILURE() << "no output";
            return {};
        }
        const auto sheets = inkdrv::test::decodeSheets(*stream);
        if (sheets.size() != 1) {
            ADD_FAILURE() << sheets.size() << " pages, " << stream->size() << " bytes";
            return {};
        }
        return inkdrv::test::inkBox(sheets[0]);
    }

    inkdrv::DriverSettings base{};
    std::vector<std::uint8_t> bytes = inkdrv::model::buildModelBlock();
    inkdrv::model::ModelView view{bytes};
};

TEST_F(EveryMode, EachPrintModeAndHalftoningPrintsTheSquareInItsPlace)
{
    const printer::Position inch = printer::positionsPerInch;
    for (const std::uint16_t colourFormat : {1, 0}) {
        const auto rows = view.printModes(colourFormat);
        for (int row = 0; row < int(rows.size()); ++row) {
            const auto& mode = rows[std::size_t(row)];
            for (const auto render : mode.allowedRenders) {
                if (render < 0)
                    break;
                SCOPED_TRACE(testing::Message() << "colour format " << colourFormat << ", mode " << row << " ("
                                                << mode.resolutionId << "), halftoning " << render);
                const auto settings = settingsFor(colourFormat, row, render);
                const int dpi = printSquare(settings);
                const auto& resolution = view.resolutions()[settings.resolutionIndex];
                ASSERT_EQ(resolution.id, mode.resolutionId);
                EXPECT_EQ(dpi, resolution.xDpi);
                const auto box = printedBox();
                EXPECT_FALSE(box.empty);
                if (box.empty)
                    continue;
                const printer::Position dot = inch / std::max<int>(resolution.yDpi, 1) + 1;
                EXPECT_NEAR(double(box.left), double(printer::leftMargin + inch), double(dot));
                EXPECT_NEAR(double(box.right - box.left), double(inch), double(2 * dot));
                EXPECT_NEAR(double(box.top), double(84 * inch / 720 + inch), double(dot));
                EXPECT_NEAR(double(box.bottom - box.top), double(inch), double(2 * dot));
            }
        }
    }
}

} // namespace
