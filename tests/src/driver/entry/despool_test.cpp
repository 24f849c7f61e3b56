// A job rendered as the despooler drives the driver: the entries called directly through the table of ordinal 199,
// the page replayed into every band NEXTBAND hands out, and the printer's bytes decoded by the simulated printer.
#include "platform/gdi/ddi.h"
#include "platform/printer/alignment.h"
#include "platform/printer/decoder.h"
#include "tests/src/driver/entry/driver_fixture.h"

#include <algorithm>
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

TEST_F(Despool, AOneInchSquarePrintsOneInchFromThePrintableAreasCorner)
{
    GDIINFO info{};
    ASSERT_EQ(entries.enable(&info, kRenderMode | ENABLE_GDIINFO, kPrinter, "LPT1:", nullptr), sizeof info);
    const int dpi = info.dpLogPixelsX;
    ASSERT_EQ(dpi, 360);
    // The despooler's block is not cleared.
    std::vector<std::uint64_t> block(info.dpDEVICEsize / 8 + 1, 0xCDCDCDCDCDCDCDCDu);
    void* device = block.data();
    ASSERT_EQ(entries.enable(device, kRenderMode, kPrinter, "LPT1:", nullptr), 1);

    const HDC dc = 0;
    EXPECT_EQ(entries.control(device, SETABORTPROC, &dc, reinterpret_cast<void*>(&giveUp)), 1);
    RenderDocInfo document{14, "Square", kOutput};
    ASSERT_EQ(entries.control(device, STARTDOC, "Square", &document), 1);

    const LOGBRUSH black{BS_SOLID, RGB(0, 0, 0)};
    std::vector<std::uint64_t> brush(entries.realizeObject(device, OBJ_BRUSH, &black, nullptr, 0) / 8 + 1);
    ASSERT_NE(entries.realizeObject(device, OBJ_BRUSH, &black, brush.data(), 0), 0u);
    DRAWMODE mode{};
    mode.Rop2 = R2_COPYPEN;

    int bands = 0;
    for (;;) {
        WORD words[2] = {1, 1};
        BandBlock band{};
        ASSERT_EQ(entries.control(device, NEXTBAND, words, &band), 1);
        if (band.band == RECT{})
            break;
        ASSERT_LT(++bands, 200);
        if (bands == 1) {
            // The page as the journal's page header describes it: graphics over the whole printable area.
            const BandInfoStruct wanted{1, 0, {0, 0, info.dpHorzRes, info.dpVertRes}};
            EXPECT_EQ(entries.control(device, BANDINFO, &wanted, nullptr), 1);
            continue;
        }
        // Every band gets the whole page, as a journal replays it.
        for (int y = dpi; y < 2 * dpi; ++y) {
            POINT points[2] = {{1, INT(y)}, {INT(dpi), INT(2 * dpi)}};
            entries.output(device, OS_SCANLINES, 2, points, nullptr, brush.data(), &mode, nullptr);
        }
    }
    EXPECT_GT(bands, 3); // the page's rectangle, then several graphics bands
    EXPECT_EQ(entries.control(device, ENDDOC, nullptr, nullptr), 1);
    entries.disable(device);

    const auto stream = readFile(kOutput);
    ASSERT_TRUE(stream.has_value());
    printer::HeadAlignment alignment;
    printer::CommandDecoder decoder(alignment);
    decoder.feed({reinterpret_cast<const std::uint8_t*>(stream->data()), stream->size()});
    decoder.finish();
    ASSERT_EQ(decoder.pages().size(), 1u);
    const InkBox box = inkBox(decoder.pages()[0]);
    ASSERT_FALSE(box.empty);
    const printer::Position inch = printer::positionsPerInch;
    const printer::Position dot = inch / dpi;
    // The printable area starts 84/720 inch from the paper's left and top edges, where the printer's x = 0 is.
    EXPECT_NEAR(double(box.left), double(printer::leftMargin + inch), double(dot));
    EXPECT_NEAR(double(box.right - box.left + dot), double(inch), double(dot));
    EXPECT_NEAR(double(box.top), double(84 * inch / 720 + inch), double(dot));
    EXPECT_NEAR(double(box.bottom - box.top + dot), double(inch), double(dot));
}

} // namespace
