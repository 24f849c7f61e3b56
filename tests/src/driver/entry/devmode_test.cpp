// Device modes as applications hand them in: short, cut off, or full of values the model has no row for. The
// driver mends what it can read and refuses the rest; it never reads past the size the record gives itself.
#include "platform/gdi/ddi.h"
#include "src/driver/device/pdevice.h"
#include "tests/src/driver/entry/driver_fixture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

using namespace win;
using inkdrv::test::DriverTest;
using inkdrv::test::kPrinter;

// Feeds damaged device modes to the driver by two routes, CreateDC and a direct call of ENABLE,
// and then checks what ENABLE does with a well-formed one. The table names each kind of damage,
// and make turns a row into a block of bytes just before use. A refusal is a good result on both
// routes; only a context or device that was granted is looked at further and then released.
constexpr WORD kRenderMode = 0x4000;

// A device mode in a block exactly as long as it says it is (never shorter than its own header words).
struct OddDevMode {
    // Names the row in the failure messages.
    const char* what;
    // The value for dmSize, which is also where the private part begins; the 0 and 40 rows both
    // get the 40 bytes that end before dmFields.
    WORD size;
    WORD extra;
    // Runs on zeroed bytes before make writes the two size words, so those words hold whatever a
    // row fills in.
    void (*fill)(std::vector<BYTE>& bytes);
};

// Stores the low 16 bits of the value, so -5 becomes 0xFFFB, and leaves the block alone when the
// word would not fit wholly inside it.
void setWord(std::vector<BYTE>& bytes, std::size_t at, int value)
{
    if (at + 2 <= bytes.size())
        std::memcpy(bytes.data() + at, &value, 2);
}

const OddDevMode kOddModes[] = {
    {"empty", 0, 0, [](std::vector<BYTE>&) {}},
    {"cut before its fields", 40, 0, [](std::vector<BYTE>&) {}},
    {"cut inside its fields", 50, 0, [](std::vector<BYTE>& b) { std::fill(b.begin() + 40, b.end(), BYTE(0xFF)); }},
    {"a name without an end", 148, 0, [](std::vector<BYTE>& b) { std::fill_n(b.begin(), 32, BYTE('Z')); }},
    {"every public field wrong", 148, 0,
     [](std::vector<BYTE>& b) {
         // Setting every bit of dmFields makes the driver take all the values below as given;
         // fields not named below stay 0xFFFF.
         std::fill(b.begin() + 40, b.end(), BYTE(0xFF));
         setWord(b, offsetof(DEVMODE, dmOrientation), 9);
         setWord(b, offsetof(DEVMODE, dmPaperSize), 30000);
         setWord(b, offsetof(DEVMODE, dmCopies), -5);
         setWord(b, offsetof(DEVMODE, dmPrintQuality), -99);
         setWord(b, offsetof(DEVMODE, dmColor), 9);
     }},
    {"a private part of garbage", 148, 128,
     [](std::vector<BYTE>& b) {
         std::memcpy(b.data(), kPrinter, std::strlen(kPrinter));
         setWord(b, offsetof(DEVMODE, dmDriverVersion), 0x1050);
         std::fill(b.begin() + 148, b.end(), BYTE(0xEE));
     }},
    {"the old form with a private part of garbage", 68, 208,
     [](std::vector<BYTE>& b) {
         // This block is 276 bytes long like the one before it, 68 + 208 against 148 + 128, but
         // its private part begins at 68, so the total length cannot tell the two apart.
         std::memcpy(b.data(), kPrinter, std::strlen(kPrinter));
         setWord(b, offsetof(DEVMODE, dmDriverVersion), 0x1050);
         std::fill(b.begin() + 68, b.end(), BYTE(0x7F));
     }},
};

std::vector<BYTE> make(const OddDevMode& mode)
{
    std::vector<BYTE> bytes(std::max<std::size_t>(offsetof(DEVMODE, dmFields), std::size_t(mode.size) + mode.extra));
    mode.fill(bytes);
    setWord(bytes, offsetof(DEVMODE, dmSize), mode.size);
    setWord(bytes, offsetof(DEVMODE, dmDriverExtra), mode.extra);
    return bytes;
}

class DevModes : public DriverTest {};

TEST_F(DevModes, AnyDeviceModeGivesASanePageOrNoContext)
{
    for (const OddDevMode& mode : kOddModes) {
        const auto bytes = make(mode);
        const HDC dc = CreateDC("INKDRV", kPrinter, "LPT1:", bytes.data());
        // No context means that the driver refused the mode, which the test allows.
        if (!dc)
            continue;
        EXPECT_GT(GetDeviceCaps(dc, HORZRES), 0) << mode.what;
        EXPECT_GT(GetDeviceCaps(dc, VERTRES), 0) << mode.what;
        const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
        EXPECT_TRUE(dpi == 120 || dpi == 360 || dpi == 720) << mode.what << " " << dpi;
        SHORT copies = 0;
        const SHORT one = 1;
        EXPECT_EQ(Escape(dc, SETCOPYCOUNT, 2, &one, &copies), 1) << mode.what;
        DeleteDC(dc);
    }
}

TEST_F(DevModes, TheDespoolersEnableTakesTheSameModesOnAnUnclearedBlock)
{
    const HINSTANCE driver = LoadLibrary("INKDRV.DRV");
    const auto enable = GetProcAddress(driver, ddi::ENABLE);
    const auto disable = GetProcAddress(driver, ddi::DISABLE);
    for (const OddDevMode& mode : kOddModes) {
        auto bytes = make(mode);
        GDIINFO info{};
        // The first call asks only for the capability block, whose dpDEVICEsize says how large the
        // device block must be; 0 is a refusal.
        if (enable(&info, kRenderMode | ENABLE_GDIINFO, kPrinter,
                   "LPT1:", reinterpret_cast<const DEVMODE*>(bytes.data())) == 0)
            continue;
        ASSERT_GE(info.dpDEVICEsize, sizeof(inkdrv::PDEVICE)) << mode.what;
        // The despooler's block is not cleared: whatever it held must not be taken for something made.
        std::vector<std::uint64_t> device(info.dpDEVICEsize / 8 + 1, 0xCDCDCDCDCDCDCDCDu);
        // A device is disabled only when ENABLE made it; after a refusal the block may still hold
        // filler.
        if (enable(device.data(), kRenderMode, kPrinter, "LPT1:", reinterpret_cast<const DEVMODE*>(bytes.data())))
            disable(device.data());
    }
    FreeLibrary(driver);
}

TEST_F(DevModes, RenderModeTakesTheColourButClearsItsFieldBitInTheCallersRecord)
{
    const HINSTANCE driver = LoadLibrary("INKDRV.DRV");
    const auto enable = GetProcAddress(driver, ddi::ENABLE);
    const auto disable = GetProcAddress(driver, ddi::DISABLE);
    for (const SHORT colour : {DMCOLOR_MONOCHROME, DMCOLOR_COLOR}) {
        // Built anew on each pass, because ENABLE changes the caller's dmFields.
        DEVMODE mode{};
        std::strcpy(mode.dmDeviceName, kPrinter);
        mode.dmSpecVersion = DM_SPECVERSION_95;
        mode.dmSize = sizeof mode;
        mode.dmFields = DM_COLOR | DM_ORIENTATION;
        mode.dmOrientation = DMORIENT_PORTRAIT;
        mode.dmColor = colour;
        std::vector<std::uint64_t> device(sizeof(inkdrv::PDEVICE) / 8 + 1, 0xCDCDCDCDCDCDCDCDu);
        ASSERT_EQ(enable(device.data(), kRenderMode, kPrinter, "LPT1:", &mode), 1);
        // Only the field bit goes: the colour value stays in the caller's record and is also found
        // in the device's own settings.
        EXPECT_EQ(mode.dmFields, DM_ORIENTATION);
        EXPECT_EQ(mode.dmColor, colour);
        const auto& pd = *reinterpret_cast<const inkdrv::PDEVICE*>(device.data());
        EXPECT_EQ(pd.pdSettings.dm.dmColor, colour);
        // The block began as 0xCD bytes, so these start values must have been written by ENABLE.
        // The status is StatusFailed here, before any STARTDOC.
        EXPECT_FALSE(pd.pdFlags & inkdrv::device_flag::RecordMode);
        EXPECT_EQ(pd.pdPhotoPass, inkdrv::PhotoOff);
        EXPECT_EQ(pd.pdJournal, nullptr);
        EXPECT_EQ(pd.pdStatus, inkdrv::StatusFailed);
        disable(device.data());
    }
    FreeLibrary(driver);
}

} // namespace
