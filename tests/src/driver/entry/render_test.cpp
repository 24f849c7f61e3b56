// The drawing entries in render mode: calls are drawn into the band that is out, in band dots, and only while a
// band for graphics is out; and the escapes and callbacks of the despooler's side.
#include "platform/gdi/ddi.h"
#include "src/driver/device/pdevice.h"
#include "src/raster/raster.h"
#include "src/spool/protocol.h"
#include "tests/src/driver/entry/driver_fixture.h"

#include <algorithm>
#include <vector>

namespace {

using namespace win;
using inkdrv::PDEVICE;
using inkdrv::test::DriverTest;
using inkdrv::test::kPrinter;

constexpr WORD kRenderMode = 0x4000;
constexpr SHORT kBandLeft = 50;
constexpr SHORT kBandTop = 100;

class Render : public DriverTest {
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        driver = LoadLibrary("INKDRV.DRV");
        pagekit = LoadLibrary("PAGEKIT.DLL");
        enable = GetProcAddress(driver, ddi::ENABLE);
        disable = GetProcAddress(driver, ddi::DISABLE);
        control = GetProcAddress(driver, ddi::CONTROL);
        output = GetProcAddress(driver, ddi::OUTPUT);
        realize = GetProcAddress(driver, ddi::REALIZEOBJECT);
        block.assign(sizeof(PDEVICE) / 8 + 1, 0);
        ASSERT_EQ(enable(block.data(), kRenderMode, kPrinter, "LPT1:", nullptr), 1);
    }
    void TearDown() override
    {
        disable(block.data());
        FreeLibrary(pagekit);
        FreeLibrary(driver);
        DriverTest::TearDown();
    }
    PDEVICE& device() { return *reinterpret_cast<PDEVICE*>(block.data()); }

    // A job open and a band for graphics out, as STARTDOC and NEXTBAND leave them, with band buffers of the page's
    // width and 64 lines.
    void handOutBand(std::uint16_t state)
    {
        PDEVICE& d = device();
        d.pdFlags |= inkdrv::device_flag::JobOpen;
        d.pdStatus = inkdrv::StatusGood;
        d.pdBandState = state;
        d.pdBandRect = {kBandLeft, kBandTop, INT(kBandLeft + 400), INT(kBandTop + 64)};
        SHORT limit = -1;
        d.pdStrip.bmHeight = 8;
        const auto allocate = GetProcAddress(pagekit, pagekit::AllocBandBuffers);
        ASSERT_EQ(allocate(d.pdRaster, &d.pdBand, 400, 64, 0, &d.pdStrip, &limit), 1);
        brushBlock.assign(64, 0);
        const LOGBRUSH black{BS_SOLID, RGB(0, 0, 0)};
        const DWORD size = realize(block.data(), OBJ_BRUSH, &black, nullptr, 0);
        ASSERT_GT(size, 0u);
        brushBlock.assign(size / 8 + 1, 0);
        ASSERT_NE(realize(block.data(), OBJ_BRUSH, &black, brushBlock.data(), 0), 0u);
    }
    // Whether a pixel of the band's first plane is white, all ones, in any of the band's byte formats.
    bool bandIsWhite(int x, int y)
    {
        const BITMAP& band = device().pdBand;
        const std::size_t bytes = std::max(1, band.bmBitsPixel / 8);
        const BYTE* pixel = band.bmBits + std::size_t(y) * band.bmWidthBytes + std::size_t(x) * bytes;
        return std::all_of(pixel, pixel + bytes, [](BYTE b) { return b == 0xFF; });
    }
    SHORT scanLine(std::vector<POINT> points, const RECT* clip)
    {
        DRAWMODE mode{};
        mode.Rop2 = R2_COPYPEN;
        return output(block.data(), OS_SCANLINES, SHORT(points.size()), points.data(), nullptr, brushBlock.data(),
                      &mode, clip);
    }

    HINSTANCE driver = 0, pagekit = 0;
    decltype(ddi::ENABLE)::Function enable = nullptr;
    decltype(ddi::DISABLE)::Function disable = nullptr;
    decltype(ddi::CONTROL)::Function control = nullptr;
    decltype(ddi::OUTPUT)::Function output = nullptr;
    decltype(ddi::REALIZEOBJECT)::Function realize = nullptr;
    std::vector<std::uint64_t> block, brushBlock;
};

TEST_F(Render, ScanLinesAreDrawnInBandDotsWithinTheClipMovedAlongWithThem)
{
    handOutBand(3);
    // Page row 105, page columns 60 to 80, clipped to columns up to 70: band row 5, band columns 10 to 20.
    const RECT clip{0, 0, 70, 200};
    ASSERT_EQ(scanLine({{1, 105}, {60, 80}}, &clip), 1);
    EXPECT_EQ(clip.right, 70);
    EXPECT_TRUE(device().pdFlags & inkdrv::device_flag::BandHasDrawing);
    for (int x = 5; x < 30; ++x)
        EXPECT_EQ(bandIsWhite(x, 5), x < 10 || x >= 20) << x;
    for (int x = 5; x < 30; ++x)
        EXPECT_TRUE(bandIsWhite(x, 4)) << x;
}

TEST_F(Render, NothingIsDrawnBeforeAGraphicsBandOrWhileThePageIsSampled)
{
    handOutBand(2);
    EXPECT_EQ(scanLine({{1, 105}, {60, 80}}, nullptr), 1);
    device().pdBandState = 3;
    device().pdPhotoPass = inkdrv::PhotoSampling;
    EXPECT_EQ(scanLine({{1, 105}, {60, 80}}, nullptr), 1);
    EXPECT_FALSE(device().pdFlags & inkdrv::device_flag::BandHasDrawing);
    EXPECT_TRUE(bandIsWhite(15, 5));
}

// Monochrome text blitted with "D and not S" at 720 dots an inch goes through a brush of the text colour.
TEST_F(Render, MonochromeTextAt720DotsTakesTheTextColour)
{
    handOutBand(3);
    const auto bitblt = GetProcAddress(driver, ddi::BITBLT);
    std::vector<BYTE> ink(2 * 8, 0xFF);
    BITMAP glyph{};
    glyph.bmWidth = 16;
    glyph.bmHeight = 8;
    glyph.bmWidthBytes = 2;
    glyph.bmPlanes = 1;
    glyph.bmBitsPixel = 1;
    glyph.bmBits = ink.data();
    glyph.bmWidthPlanes = 16;
    DRAWMODE mode{};
    mode.Rop2 = R2_COPYPEN;
    mode.TextColor = mode.LTextColor = RGB(255, 0, 0);
    mode.bkColor = mode.LbkColor = RGB(255, 255, 255);
    constexpr DWORD dAndNotS = 0x00220326;
    const auto pixelAt = [&](int x) {
        const BITMAP& band = device().pdBand;
        const std::size_t bytes = std::max(1, band.bmBitsPixel / 8);
        return std::vector<BYTE>(band.bmBits + std::size_t(x) * bytes, band.bmBits + std::size_t(x + 1) * bytes);
    };
    device().pdResolution[0].x = 360;
    ASSERT_EQ(bitblt(block.data(), kBandLeft, kBandTop, &glyph, 0, 0, 16, 8, dAndNotS, nullptr, &mode), 1);
    const auto at360 = pixelAt(4);
    device().pdResolution[0].x = 720;
    ASSERT_EQ(bitblt(block.data(), SHORT(kBandLeft + 100), kBandTop, &glyph, 0, 0, 16, 8, dAndNotS, nullptr, &mode), 1);
    const auto at720 = pixelAt(104);
    EXPECT_FALSE(bandIsWhite(4, 0));
    EXPECT_FALSE(bandIsWhite(104, 0));
    // The glyph's dots carry the text colour either way: at 720 through the pattern of a brush of that colour.
    EXPECT_EQ(at360, at720);
    EXPECT_TRUE(bandIsWhite(120, 0));
}

TEST_F(Render, TooManyScanPointsAreRefused)
{
    handOutBand(3);
    std::vector<POINT> points(0x4000, POINT{60, 80});
    points[0] = {SHORT(points.size() - 1), 105};
    EXPECT_EQ(scanLine(points, nullptr), 0);
}

TEST_F(Render, EscapesOfTheDespoolersSide)
{
    const WORD copyCount = SETCOPYCOUNT, bandInfo = BANDINFO;
    EXPECT_EQ(control(block.data(), QUERYESCSUPPORT, &copyCount, nullptr), 0); // the model makes no copies itself
    EXPECT_EQ(control(block.data(), QUERYESCSUPPORT, &bandInfo, nullptr), 1);
    // A record-mode device cannot hand its job to a render-mode one.
    std::vector<std::uint64_t> recordBlock(sizeof(PDEVICE) / 8 + 1, 0);
    ASSERT_EQ(enable(recordBlock.data(), ENABLE_INFO_CONTEXT, kPrinter, "LPT1:", nullptr), 1);
    EXPECT_EQ(control(block.data(), 128, recordBlock.data(), nullptr), -1);
    disable(recordBlock.data());
    // The render position: rotation and the line the strip loop reached.
    device().pdRenderLine = 77;
    SHORT position[3] = {9, 9, 9};
    EXPECT_EQ(control(block.data(), 12003, position, nullptr), 1);
    EXPECT_EQ(position[1], 0);
    EXPECT_EQ(position[2], 77);
    // The status window's libraries, for a device of one of the driver's models; no device block is needed.
    spool::DespoolerUiRequest request;
    request.device = kPrinter;
    spool::DespoolerUiInfo ui;
    EXPECT_EQ(control(nullptr, 12001, &request, &ui), 1);
    EXPECT_STREQ(ui.resourceLibrary, "resbank.dll");
    EXPECT_STREQ(ui.helpFile, "inkdrv.hlp");
    EXPECT_STREQ(ui.iniSection, "NorikPrint");
    // A name of no model, with no printer of the driver's in win.ini to stand for it, gets nothing.
    writeFile(pc().windowsDirectory() + "\\WIN.INI", "[devices]\r\nOther=OTHERDRV,LPT2:\r\n");
    request.device = "Another Printer";
    spool::DespoolerUiInfo none;
    EXPECT_EQ(control(nullptr, 12001, &request, &none), 0);
    EXPECT_STREQ(none.resourceLibrary, "");
    // Cancelling is final for the job.
    const WORD cancel = 1;
    control(block.data(), 12000, &cancel, nullptr);
    EXPECT_TRUE(device().pdFlags & inkdrv::device_flag::JobCancelled);
}

TEST_F(Render, CallbacksGiveTheColourClassAndThePortTrouble)
{
    const auto adjust = reinterpret_cast<pagekit::ColorAdjustLong*>(GetProcAddress(driver, "DVADJUSTCOLOUR"));
    const auto status = reinterpret_cast<pagekit::ChannelStatusLong*>(GetProcAddress(driver, "DVCHNLCALLBACK"));
    ASSERT_TRUE(adjust && status);
    EXPECT_EQ(adjust(nullptr, 1, 0x0102, 0xAB123456, 0), 0x12345602u);
    EXPECT_EQ(adjust(nullptr, 0, 3, 0xAB123456, 0), 0xAB123456u);
    EXPECT_EQ(status(nullptr, 0x10, 4, 0x378, nullptr, nullptr), 9);
    EXPECT_EQ(status(nullptr, 0x28, 4, 0x378, nullptr, nullptr), 4);
    EXPECT_EQ(status(nullptr, 0x08, 12, 0x378, nullptr, nullptr), 12);
}

} // namespace
