// A job rendered as the despooler drives the driver: the entries called directly through the table of ordinal 199,
// the page replayed into every band NEXTBAND hands out, and the printer's bytes decoded by the simulated printer.
#include "platform/gdi/ddi.h"
#include "platform/printer/alignment.h"
#include "platform/printer/decoder.h"
#include "src/driver/settings/driver_settings.h"
#include "tests/src/driver/entry/direct_entries.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace win;
using inkdrv::test::kPrinter;

constexpr const char* kOutput = "C:\\OUT.PRN";

class Despool : public inkdrv::test::DirectEntriesTest {
protected:
    // Renders the inch square with `settings` and gives what the printer made of it.
    struct Printed {
        inkdrv::test::RenderedPage page;
        std::optional<std::string> stream;
        std::vector<printer::Sheet> sheets;
    };
    Printed printSquare(const DEVMODE* settings, int cancelAtBand = 0)
    {
        Printed printed;
        inkdrv::test::PageJob job;
        job.output = kOutput;
        job.cancelAtBand = cancelAtBand;
        printed.page = renderPage(settings, job);
        EXPECT_TRUE(printed.page.enabled);
        printed.stream = readFile(kOutput);
        if (printed.stream)
            printed.sheets = inkdrv::test::decodeSheets(*printed.stream);
        return printed;
    }
};

DEVMODE settingsOf(SHORT orientation, SHORT colour)
{
    DEVMODE mode{};
    std::strcpy(mode.dmDeviceName, kPrinter);
    mode.dmSpecVersion = DM_SPECVERSION_95;
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_ORIENTATION | DM_COLOR;
    mode.dmOrientation = orientation;
    mode.dmColor = colour;
    return mode;
}

TEST_F(Despool, AOneInchSquarePrintsAtItsSizeAndPlaceAcrossSeveralBands)
{
    const struct {
        const char* what;
        SHORT orientation, colour;
    } cases[] = {{"portrait in colour", DMORIENT_PORTRAIT, DMCOLOR_COLOR},
                 {"portrait in black", DMORIENT_PORTRAIT, DMCOLOR_MONOCHROME},
                 {"landscape in colour", DMORIENT_LANDSCAPE, DMCOLOR_COLOR}};
    for (const auto& c : cases) {
        const DEVMODE settings = settingsOf(c.orientation, c.colour);
        const Printed printed = printSquare(&settings);
        ASSERT_TRUE(printed.stream.has_value()) << c.what;
        EXPECT_GT(printed.page.bands, 3) << c.what; // the page's rectangle, then several graphics bands
        ASSERT_EQ(printed.sheets.size(), 1u) << c.what;
        const auto box = inkdrv::test::inkBox(printed.sheets[0]);
        ASSERT_FALSE(box.empty) << c.what;
        const printer::Position inch = printer::positionsPerInch;
        const printer::Position dot = inch / printed.page.dpi;
        EXPECT_NEAR(double(box.right - box.left + dot), double(inch), double(dot)) << c.what;
        EXPECT_NEAR(double(box.bottom - box.top + dot), double(inch), double(dot)) << c.what;
        if (c.orientation == DMORIENT_PORTRAIT) {
            // The printable area starts 84/720 inch from the paper's left and top edges, where the printer's x = 0
            // is.
            EXPECT_NEAR(double(box.left), double(printer::leftMargin + inch), double(dot)) << c.what;
            EXPECT_NEAR(double(box.top), double(84 * inch / 720 + inch), double(dot)) << c.what;
        }
    }
}

// The print modes of the colour table that reach each of the seven resolutions, and their dots an inch.
TEST_F(Despool, TheSquareKeepsItsSizeAndLeftEdgeInEveryResolutionInColourAndBlack)
{
    const struct {
        std::uint16_t printMode;
        int xDpi, yDpi;
    } modes[] = {{0, 120, 120}, {1, 360, 360}, {4, 360, 360}, {5, 720, 720},
                 {8, 360, 360}, {9, 720, 720}, {14, 720, 720}};
    const auto extDeviceMode = GetProcAddress(driver, inkdrv::EXTDEVICEMODE);
    for (const auto& m : modes)
        for (const SHORT colour : {DMCOLOR_COLOR, DMCOLOR_MONOCHROME}) {
            inkdrv::DriverSettings settings{};
            ASSERT_EQ(extDeviceMode(0, driver, &settings.dm, kPrinter, "LPT1:", nullptr, nullptr, DM_COPY), 1);
            settings.CURMANIDX = m.printMode;
            settings.dm.dmFields |= DM_COLOR;
            settings.dm.dmColor = colour;
            const Printed printed = printSquare(&settings.dm);
            const std::string what =
                "mode " + std::to_string(m.printMode) + (colour == DMCOLOR_COLOR ? " colour" : " black");
            EXPECT_EQ(printed.page.dpi, m.xDpi) << what;
            ASSERT_EQ(printed.sheets.size(), 1u) << what;
            const auto box = inkdrv::test::inkBox(printed.sheets[0]);
            ASSERT_FALSE(box.empty) << what;
            const printer::Position inch = printer::positionsPerInch;
            const double xDot = double(inch / m.xDpi), yDot = double(inch / m.yDpi);
            EXPECT_NEAR(double(box.right - box.left) + xDot, double(inch), xDot) << what;
            EXPECT_NEAR(double(box.bottom - box.top) + yDot, double(inch), yDot) << what;
            EXPECT_NEAR(double(box.left), double(printer::leftMargin + inch), xDot) << what;
        }
}

TEST_F(Despool, ACancelledJobHandsOutNoMoreBands)
{
    const Printed printed = printSquare(nullptr, 3);
    EXPECT_EQ(printed.page.bands, 3);
    ASSERT_TRUE(printed.stream.has_value());
}

} // namespace
