// The entries called on the device itself: objects realised for the journal too, sources GDI has to convert first,
// and the entries of a device that keeps no fonts or bitmaps of its own.
#include "platform/gdi/ddi.h"
#include "src/driver/device/pdevice.h"
#include "tests/src/driver/entry/driver_fixture.h"

#include <cstring>
#include <vector>

namespace {

using namespace win;
using inkdrv::test::DriverTest;
using inkdrv::test::kPrinter;

class DeviceEntries : public DriverTest {
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        driver = LoadLibrary("INKDRV.DRV");
        enable = GetProcAddress(driver, ddi::ENABLE);
        disable = GetProcAddress(driver, ddi::DISABLE);
        realize = GetProcAddress(driver, ddi::REALIZEOBJECT);
    }
    void TearDown() override
    {
        for (auto& block : blocks)
            disable(block.data());
        FreeLibrary(driver);
        DriverTest::TearDown();
    }
    void* device(WORD style, const DEVMODE* mode = nullptr)
    {
        blocks.emplace_back(sizeof(inkdrv::PDEVICE) / 8 + 1, 0);
        EXPECT_EQ(enable(blocks.back().data(), style, kPrinter, "LPT1:", mode), 1);
        return blocks.back().data();
    }

    HINSTANCE driver = 0;
    decltype(ddi::ENABLE)::Function enable = nullptr;
    decltype(ddi::DISABLE)::Function disable = nullptr;
    decltype(ddi::REALIZEOBJECT)::Function realize = nullptr;
    std::vector<std::vector<std::uint64_t>> blocks;
};

TEST_F(DeviceEntries, ARecordingDeviceRealisesBrushesWithRoomForTheJournalsForm)
{
    void* recording = device(0);
    void* information = device(ENABLE_INFO_CONTEXT);
    const LOGBRUSH hatched{BS_HATCHED, RGB(0, 0, 255), HS_CROSS};
    const DWORD engineOnly = realize(information, OBJ_BRUSH, &hatched, nullptr, 0);
    const DWORD withJournal = realize(recording, OBJ_BRUSH, &hatched, nullptr, 0);
    EXPECT_GT(engineOnly, 0u);
    EXPECT_GT(withJournal, engineOnly);
    const LOGPEN pen{PS_SOLID, {1, 0}, RGB(0, 0, 0)};
    EXPECT_EQ(realize(recording, OBJ_PEN, &pen, nullptr, 0), realize(information, OBJ_PEN, &pen, nullptr, 0));
    // The driver has no fonts: GDI brings its own raster fonts.
    LOGFONT font{};
    EXPECT_EQ(realize(recording, OBJ_FONT, &font, nullptr, 0), 0u);
    EXPECT_EQ(realize(recording, 4, &font, nullptr, 0), 0u);
}

TEST_F(DeviceEntries, ASourceOfAnotherFormatIsLeftToGdiToConvert)
{
    void* recording = device(0);
    const auto& band = static_cast<const inkdrv::PDEVICE*>(recording)->pdBand;
    const auto bitblt = GetProcAddress(driver, ddi::BITBLT);
    std::vector<BYTE> bits(16 * 16 * 4, 0xFF);
    BITMAP source{};
    source.bmWidth = 16;
    source.bmHeight = 16;
    source.bmBits = bits.data();
    const struct {
        BYTE planes, bitsPerPixel;
        SHORT result; // outside a job the journal refuses the call with 0
    } cases[] = {
        {1, 1, 0}, {band.bmPlanes, band.bmBitsPixel, 0}, {1, 32, -1}, {BYTE(band.bmPlanes == 1 ? 3 : 1), 8, -1}};
    for (const auto& c : cases) {
        source.bmPlanes = c.planes;
        source.bmBitsPixel = c.bitsPerPixel;
        source.bmWidthBytes = WORD(2 * c.bitsPerPixel);
        source.bmWidthPlanes = 16u * source.bmWidthBytes;
        EXPECT_EQ(bitblt(recording, 0, 0, &source, 0, 0, 16, 16, SRCCOPY, nullptr, nullptr), c.result)
            << int(c.planes) << "x" << int(c.bitsPerPixel);
    }
    // A device as the source is refused outright.
    EXPECT_EQ(bitblt(recording, 0, 0, recording, 0, 0, 16, 16, SRCCOPY, nullptr, nullptr), 0);
}

TEST_F(DeviceEntries, CharacterWidthsOutsideTheFontAreThoseOfItsDefaultCharacter)
{
    void* recording = device(0);
    const auto charWidth =
        reinterpret_cast<SHORT (*)(void*, WORD*, WORD, WORD, const FONTINFO*, const DRAWMODE*, const TEXTXFORM*)>(
            GetProcAddress(driver, "GETCHARWIDTH"));
    ASSERT_TRUE(charWidth);
    const auto image = inkdrv::test::threeCharacterFont();
    const auto* font = reinterpret_cast<const FONTINFO*>(image.data() + FONT_IMAGE_PREFIX);
    DRAWMODE mode{};
    mode.Rop2 = R2_COPYPEN;
    WORD widths[6] = {};
    ASSERT_EQ(charWidth(recording, widths, 30, 35, font, &mode, nullptr), 1);
    EXPECT_EQ(std::vector<WORD>(widths, widths + 6), (std::vector<WORD>{3, 3, 3, 10, 4, 3}));
    // No job is needed, and nothing is recorded.
    EXPECT_EQ(charWidth(recording, widths, 33, 32, font, &mode, nullptr), 1);
}

TEST_F(DeviceEntries, EntriesOfADeviceWithoutFontsOrBitmapsOfItsOwn)
{
    void* recording = device(0);
    const auto bitmapBits =
        reinterpret_cast<SHORT (*)(void*, WORD, WORD, WORD, void*, BITMAPINFO*, const DRAWMODE*, const void*)>(
            GetProcAddress(driver, "DEVICEBITMAPBITS"));
    const auto scanLR = reinterpret_cast<SHORT (*)(void*, SHORT, SHORT, DWORD, WORD)>(GetProcAddress(driver, "SCANLR"));
    const auto enumFonts =
        reinterpret_cast<SHORT (*)(void*, const char*, void*, void*)>(GetProcAddress(driver, "ENUMDFONTS"));
    ASSERT_TRUE(bitmapBits && scanLR && enumFonts);
    BITMAPINFO info{};
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    EXPECT_EQ(bitmapBits(recording, 1, 0, 1, nullptr, &info, nullptr, nullptr), 0);
    EXPECT_EQ(scanLR(recording, 0, 0, 0, 0), -1);
    EXPECT_EQ(enumFonts(recording, nullptr, nullptr, nullptr), 1);
}

} // namespace
