// Every print mode of both tables, with each halftoning it allows, prints a one-inch square one inch from the corner
// of the printable area: the settings of the mode go to the driver in a device mode, as the despooler hands it over,
// and the simulated printer says where the ink landed. A small custom paper keeps the pages quick.
#include "platform/gdi/ddi.h"
#include "platform/printer/alignment.h"
#include "platform/printer/decoder.h"
#include "src/driver/model/build_model_block.h"
#include "src/driver/settings/driver_settings.h"
#include "src/driver/settings/print_modes.h"
#include "tests/src/driver/entry/driver_fixture.h"

#include <algorithm>
#include <vector>

namespace {

using namespace win;
using inkdrv::test::kPrinter;

constexpr WORD kRenderMode = 0x4000;
constexpr const char* kOutput = "C:\\MODE.PRN";
constexpr std::int16_t kPaperSide = 2520; // the smallest custom paper, 3.5 inches square

WORD giveUp(WORD, const char*, WORD)
{
    return 1;
}

struct RenderDocInfo {
    WORD size = 14;
    const char* document = nullptr;
    const char* output = nullptr;
};

#pragma pack(push, 1)
struct BandBlock {
    RECT band;
    WORD bandCount;
    WORD spare[3];
};
#pragma pack(pop)

struct BandInfoStruct {
    SHORT graphics;
    SHORT text;
    RECT area;
};

struct InkBox {
    printer::Position left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
};

InkBox inkBox(const printer::Sheet& sheet)
{
    InkBox box;
    for (int ink = 0; ink < printer::inkCount; ++ink)
        for (const auto& dot : sheet.dots(printer::Ink(ink))) {
            if (box.empty) {
                box = {dot.x, dot.y, dot.x, dot.y, false};
                continue;
            }
            box.left = std::min(box.left, dot.x);
            box.top = std::min(box.top, dot.y);
            box.right = std::max(box.right, dot.x);
            box.bottom = std::max(box.bottom, dot.y);
        }
    return box;
}

class EveryMode : public inkdrv::test::DriverTest {
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        for (const char* file : {"tonemod.dll", "toneres.dll", "inkmodes.dll", "photokit.dll"})
            install(file);
        driver = LoadLibrary("INKDRV.DRV");
        ASSERT_FALSE(loadFailed(driver));
        const auto fill = GetProcAddress(driver, inkdrv::GetDriverDdiTable);
        ASSERT_TRUE(fill);
        ASSERT_EQ(fill(&entries), 1);
        ASSERT_EQ(entries.extDeviceMode(0, driver, &base.dm, kPrinter, "LPT1:", nullptr, nullptr, DM_COPY | 0x8000), 1);
    }
    void TearDown() override
    {
        FreeLibrary(driver);
        DriverTest::TearDown();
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
        GDIINFO info{};
        if (entries.enable(&info, kRenderMode | ENABLE_GDIINFO, kPrinter, "LPT1:", &settings.dm) != sizeof info)
            return 0;
        const int dpi = info.dpLogPixelsX;
        std::vector<std::uint64_t> block(info.dpDEVICEsize / 8 + 1, 0xCDCDCDCDCDCDCDCDu);
        void* device = block.data();
        if (entries.enable(device, kRenderMode, kPrinter, "LPT1:", &settings.dm) != 1)
            return 0;
        const HDC dc = 0;
        entries.control(device, SETABORTPROC, &dc, reinterpret_cast<void*>(&giveUp));
        RenderDocInfo document{14, "Square", kOutput};
        EXPECT_EQ(entries.control(device, STARTDOC, "Square", &document), 1);
        const LOGBRUSH black{BS_SOLID, RGB(0, 0, 0)};
        std::vector<std::uint64_t> brush(entries.realizeObject(device, OBJ_BRUSH, &black, nullptr, 0) / 8 + 1);
        entries.realizeObject(device, OBJ_BRUSH, &black, brush.data(), 0);
        DRAWMODE mode{};
        mode.Rop2 = R2_COPYPEN;
        const int yDpi = info.dpLogPixelsY;
        for (int bands = 0;; ++bands) {
            WORD words[2] = {1, 1};
            BandBlock band{};
            EXPECT_EQ(entries.control(device, NEXTBAND, words, &band), 1);
            if (band.band == RECT{} || bands > 400)
                break;
            if (bands == 0) {
                const BandInfoStruct wanted{1, 0, {0, 0, info.dpHorzRes, info.dpVertRes}};
                entries.control(device, BANDINFO, &wanted, nullptr);
                continue;
            }
            for (int y = yDpi; y < 2 * yDpi; ++y) {
                POINT points[2] = {{1, INT(y)}, {INT(dpi), INT(2 * dpi)}}; // one span on row y, x from dpi to 2 dpi
                entries.output(device, OS_SCANLINES, 2, points, nullptr, brush.data(), &mode, nullptr);
            }
        }
        EXPECT_EQ(entries.control(device, ENDDOC, nullptr, nullptr), 1);
        entries.disable(device);
        return dpi;
    }

    InkBox printedBox()
    {
        const auto stream = readFile(kOutput);
        if (!stream) {
            ADD_FAILURE() << "no output";
            return {};
        }
        printer::HeadAlignment alignment;
        printer::CommandDecoder decoder(alignment);
        decoder.feed({reinterpret_cast<const std::uint8_t*>(stream->data()), stream->size()});
        decoder.finish();
        if (decoder.pages().size() != 1) {
            ADD_FAILURE() << decoder.pages().size() << " pages, " << stream->size() << " bytes";
            return {};
        }
        return inkBox(decoder.pages()[0]);
    }

    HINSTANCE driver = 0;
    inkdrv::DriverDdiTable entries{};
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
