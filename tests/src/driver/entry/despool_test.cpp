// A job rendered as the despooler drives the driver: the entries called directly through the table of ordinal 199,
// the page replayed into every band NEXTBAND hands out, and the printer's bytes decoded by the simulated printer.
#include "platform/gdi/ddi.h"
#include "platform/printer/alignment.h"
#include "platform/printer/decoder.h"
#include "src/driver/settings/driver_settings.h"
#include "tests/src/driver/entry/driver_fixture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace win;
using inkdrv::test::DriverTest;
using inkdrv::test::kPrinter;

constexpr WORD kRenderMode = 0x4000;
constexpr const char* kOutput = "C:\\OUT.PRN";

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

class Despool : public DriverTest {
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
    }
    void TearDown() override
    {
        FreeLibrary(driver);
        DriverTest::TearDown();
    }

    HINSTANCE driver = 0;
    inkdrv::DriverDdiTable entries{};
};

// The dots of every ink of a sheet, as the smallest box that holds them, in printer positions.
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

// Renders one page with a one-inch square an inch from the printable area's corner, as the despooler replays it
// into every band, and gives what the printer made of it.
struct Printed {
    int bands = 0;
    int dpi = 0;
    std::vector<printer::Sheet> sheets;
};

// With `cancelAtBand`, the job is cancelled once that many bands are out, and aborted.
Printed printSquare(inkdrv::DriverDdiTable& entries, const DEVMODE* settings, std::optional<std::string>& stream,
                    const std::function<std::optional<std::string>()>& readOutput, int cancelAtBand = 0)
{
    Printed printed;
    GDIINFO info{};
    EXPECT_EQ(entries.enable(&info, kRenderMode | ENABLE_GDIINFO, kPrinter, "LPT1:", settings), sizeof info);
    const int dpi = printed.dpi = info.dpLogPixelsX;
    // The despooler's block is not cleared.
    std::vector<std::uint64_t> block(info.dpDEVICEsize / 8 + 1, 0xCDCDCDCDCDCDCDCDu);
    void* device = block.data();
    if (entries.enable(device, kRenderMode, kPrinter, "LPT1:", settings) != 1) {
        ADD_FAILURE() << "ENABLE";
        return printed;
    }
    const HDC dc = 0;
    EXPECT_EQ(entries.control(device, SETABORTPROC, &dc, reinterpret_cast<void*>(&giveUp)), 1);
    RenderDocInfo document{14, "Square", kOutput};
    EXPECT_EQ(entries.control(device, STARTDOC, "Square", &document), 1);

    const LOGBRUSH black{BS_SOLID, RGB(0, 0, 0)};
    std::vector<std::uint64_t> brush(entries.realizeObject(device, OBJ_BRUSH, &black, nullptr, 0) / 8 + 1);
    EXPECT_NE(entries.realizeObject(device, OBJ_BRUSH, &black, brush.data(), 0), 0u);
    DRAWMODE mode{};
    mode.Rop2 = R2_COPYPEN;
    for (;;) {
        WORD words[2] = {1, 1};
        BandBlock band{};
        if (printed.bands == cancelAtBand && cancelAtBand > 0) {
            const WORD cancel = 1;
            entries.control(device, 12000, &cancel, nullptr);
        }
        if (entries.control(device, NEXTBAND, words, &band) != 1 || band.band == RECT{} || ++printed.bands > 200)
            break;
        if (printed.bands == 1) {
            // The page as the journal's page header describes it: graphics over the whole printable area.
            const BandInfoStruct wanted{1, 0, {0, 0, info.dpHorzRes, info.dpVertRes}};
            EXPECT_EQ(entries.control(device, BANDINFO, &wanted, nullptr), 1);
            continue;
        }
        for (int y = dpi; y < 2 * dpi; ++y) {
            POINT points[2] = {{1, INT(y)}, {INT(dpi), INT(2 * dpi)}};
            entries.output(device, OS_SCANLINES, 2, points, nullptr, brush.data(), &mode, nullptr);
        }
    }
    const WORD ending = cancelAtBand > 0 ? ABORTDOC : ENDDOC;
    EXPECT_EQ(entries.control(device, ending, nullptr, nullptr), 1);
    entries.disable(device);

    stream = readOutput();
    if (!stream)
        return printed;
    printer::HeadAlignment alignment;
    printer::CommandDecoder decoder(alignment);
    decoder.feed({reinterpret_cast<const std::uint8_t*>(stream->data()), stream->size()});
    decoder.finish();
    printed.sheets = decoder.takePages();
    return printed;
}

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
        std::optional<std::string> stream;
        const Printed printed = printSquare(entries, &settings, stream, [this] { return readFile(kOutput); });
        ASSERT_TRUE(stream.has_value()) << c.what;
        EXPECT_GT(printed.bands, 3) << c.what; // the page's rectangle, then several graphics bands
        ASSERT_EQ(printed.sheets.size(), 1u) << c.what;
        const InkBox box = inkBox(printed.sheets[0]);
        ASSERT_FALSE(box.empty) << c.what;
        const printer::Position inch = printer::positionsPerInch;
        const printer::Position dot = inch / printed.dpi;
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
            std::optional<std::string> stream;
            const Printed printed = printSquare(entries, &settings.dm, stream, [this] { return readFile(kOutput); });
            const std::string what =
                "mode " + std::to_string(m.printMode) + (colour == DMCOLOR_COLOR ? " colour" : " black");
            EXPECT_EQ(printed.dpi, m.xDpi) << what;
            ASSERT_EQ(printed.sheets.size(), 1u) << what;
            const InkBox box = inkBox(printed.sheets[0]);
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
    std::optional<std::string> stream;
    const Printed printed = printSquare(
        entries, nullptr, stream, [this] { return readFile(kOutput); }, 3);
    EXPECT_EQ(printed.bands, 3);
    ASSERT_TRUE(stream.has_value());
}

} // namespace
