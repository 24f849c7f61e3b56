// modeset.dll on a PC with the driver installed: items set on a device mode the driver made, and information
// contexts made on what they set.
#include "platform/gdi/gdi.h"
#include "src/devmodeapi/modeset.h"
#include "src/driver/settings/driver_settings.h"
#include "tests/src/driver/entry/driver_fixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {

using namespace modeset;
using inkdrv::test::kPrinter;

// The context and the record must lie in one object: the library gets just the context's address
// and reaches the device mode through the offsets stored there.
struct Block {
    ModesetContext context{};
    inkdrv::DriverSettings record{}; // the device mode, and room for the rest of the driver's record
};

class ModesetOnAPc : public inkdrv::test::DriverTest {
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        install("modeset.dll");
        library = win::LoadLibrary("MODESET.DLL");
        ASSERT_FALSE(win::loadFailed(library));
        std::strcpy(block.context.device, kPrinter);
        std::strcpy(block.context.port, "LPT1:");
        std::strcpy(block.context.driverFile, "inkdrv.drv");
        block.context.deviceModeSize = 276;
        block.context.deviceModeOffset = offsetof(Block, record);
        // The private part starts 148 bytes into the device mode, which leaves it 128 of the 276.
        block.context.privateOffset = offsetof(Block, record) + 148;
        block.context.layout = 1;
    }
    void TearDown() override
    {
        // The library is released before the base fixture takes down the environment it was loaded
        // in.
        win::FreeLibrary(library);
        DriverTest::TearDown();
    }

    // The device mode as the driver hands it out.
    void fromDriver()
    {
        const auto driver = win::LoadLibrary("INKDRV.DRV");
        ASSERT_FALSE(win::loadFailed(driver));
        const auto extDeviceMode = win::GetProcAddress(driver, inkdrv::EXTDEVICEMODE);
        // DM_COPY with no input mode makes the driver write its own settings to the record; 1 is
        // IDOK. A failed ASSERT leaves just this helper, and the calling test runs on.
        ASSERT_EQ(extDeviceMode(0, driver, &block.record.dm, kPrinter, "LPT1:", nullptr, nullptr, win::DM_COPY), 1);
        win::FreeLibrary(driver);
    }

    // Makes a new information context from the record as it stands, so calls before and after a
    // set show its effect. A failed context gives 0, which matches no expected resolution.
    int dpiOfAContext()
    {
        const auto ic = win::CreateIC("inkdrv", kPrinter, "LPT1:", &block.record.dm);
        EXPECT_NE(ic, 0);
        const int dpi = ic ? win::GetDeviceCaps(ic, win::LOGPIXELSX) : 0;
        if (ic)
            win::DeleteDC(ic);
        return dpi;
    }

    win::HINSTANCE library = 0;
    Block block;
};

TEST_F(ModesetOnAPc, APrintModeSetOnTheDriversRecordGivesItsResolution)
{
    fromDriver();
    EXPECT_EQ(dpiOfAContext(), 360) << "the model's default print mode";
    const auto setData = reinterpret_cast<SetDataEntry*>(win::GetProcAddress(library, "NKDD_SETDATA"));
    const auto getData = reinterpret_cast<GetDataEntry*>(win::GetProcAddress(library, "NKDD_GETDATA"));
    ASSERT_NE(setData, nullptr);
    ASSERT_NE(getData, nullptr);

    PrintModeData mode{1, 1, 1, win::DMCOLOR_COLOR};
    // A structured item travels as its address in an integer.
    ASSERT_EQ(setData(&block.context, win::WORD(Item::PrintMode), std::intptr_t(&mode)), Ok);
    EXPECT_EQ(block.record.CURMANIDX, 9);
    EXPECT_EQ(dpiOfAContext(), 720);
    PrintModeData read{};
    ASSERT_EQ(getData(&block.context, win::WORD(Item::PrintMode), &read), Ok);
    EXPECT_EQ(read.mode, 1);
    EXPECT_EQ(read.modeClass, 1);
    EXPECT_EQ(read.mediaId, 1);

    PaperData paper{};
    ASSERT_EQ(getData(&block.context, win::WORD(Item::Paper), &paper), Ok);
    // A4 in tenths of a millimetre, with 9 as DMPAPER_A4; the test has set no paper so far.
    EXPECT_EQ(paper.physicalWidth, 2100);
    EXPECT_EQ(paper.physicalHeight, 2970);
    EXPECT_EQ(paper.paperSize, 9);

    PaperChoice custom{1000, 2000, 256};
    ASSERT_EQ(setData(&block.context, win::WORD(Item::Paper), std::intptr_t(&custom)), Ok);
    // The record holds 1/720 inch, rounded to nearest: 1000 * 720 / 254 = 2834.6 and 2000 * 720 /
    // 254 = 5669.3. The dm fields below keep tenths of a millimetre.
    EXPECT_EQ(block.record.customWidth, 2835);
    EXPECT_EQ(block.record.customLength, 5669);
    EXPECT_EQ(block.record.dm.dmPaperWidth, 1000);
    EXPECT_EQ(block.record.dm.dmPaperLength, 2000);
}

TEST_F(ModesetOnAPc, RangesComeFromTheDriversCapabilities)
{
    fromDriver();
    // The export name is in lower case here and in upper case in the test above; the lookup has to
    // accept either.
    const auto getRange = reinterpret_cast<GetRangeEntry*>(win::GetProcAddress(library, "nkdd_getrange"));
    ASSERT_NE(getRange, nullptr);
    std::uint16_t copies = 0;
    EXPECT_EQ(getRange(&block.context, win::WORD(Item::Copies), &copies), Ok);
    EXPECT_EQ(copies, 9999);
    std::uint16_t ids[23] = {};
    PaperRange papers{};
    // The caller supplies the array, which needs room for all 23 paper numbers.
    papers.paperIds = ids;
    EXPECT_EQ(getRange(&block.context, win::WORD(Item::Paper), &papers), Ok);
    EXPECT_EQ(papers.paperCount, 23);
    EXPECT_EQ(ids[0], 9);
    EXPECT_EQ(ids[22], 256);
    EXPECT_EQ(papers.smallestWidth, 889);
    EXPECT_EQ(block.context.driverModule, 0) << "the driver is bound for one call at a time";

    // With no driver left bound from the calls before, the new file name takes effect at once, and
    // a driver that cannot be loaded is reported as Unsupported.
    std::strcpy(block.context.driverFile, "absent.drv");
    EXPECT_EQ(getRange(&block.context, win::WORD(Item::Copies), &copies), Unsupported);
}

} // namespace
