// The settings and information entries as inkdrv.drv exports them, bound by name as applications and the DEVMODE
// library bind them.
#include "src/driver/info/printer_info.h"
#include "src/driver/settings/extdevicemode.h"
#include "src/driver/settings/item_handlers.h"
#include "tests/src/driver/entry/driver_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace inkdrv;
using inkdrv::test::kPrinter;

class ModuleEntries : public inkdrv::test::DriverTest {};

TEST_F(ModuleEntries, TheDefaultA4RecordOffersTwentyThreePapers)
{
    const win::HINSTANCE driver = win::LoadLibrary("INKDRV.DRV");
    ASSERT_FALSE(win::loadFailed(driver));
    // Bound by its plain text name, this entry needs a cast to its type. The entries below are
    // bound through constants such as EXTDEVICEMODE, and their results are called without one.
    const auto capabilities =
        reinterpret_cast<DeviceCapabilitiesEntry*>(win::GetProcAddress(driver, "DeviceCapabilities"));
    ASSERT_NE(capabilities, nullptr);
    EXPECT_EQ(capabilities(kPrinter, "LPT1:", win::DC_PAPERS, nullptr, nullptr), 23);
    EXPECT_EQ(capabilities(kPrinter, "LPT1:", win::DC_COPIES, nullptr, nullptr), 9999);

    const auto extDeviceMode = win::GetProcAddress(driver, EXTDEVICEMODE);
    DriverSettings record{};
    // A copy answers 1 and fills the record that the paper size handler is given further down; a
    // device without a model answers -1.
    ASSERT_EQ(extDeviceMode(0, driver, &record.dm, kPrinter, "LPT1:", nullptr, nullptr, win::DM_COPY), 1);
    EXPECT_EQ(record.dm.dmPaperSize, 9);
    // In tenths of a millimetre: 2100 is the 210 mm width of A4, which is paper 9.
    EXPECT_EQ(record.dm.dmPaperWidth, 2100);
    EXPECT_EQ(extDeviceMode(0, driver, nullptr, "Plotter", "LPT2:", nullptr, nullptr, win::DM_COPY), -1);

    const auto paperSize = win::GetProcAddress(driver, PAPERSIZEHANDLER);
    ASSERT_NE(paperSize, nullptr);
    // The last argument decides the kind of call: a coded change event, answered here even without
    // a record, or a small variant number that is checked against the record's area flags.
    EXPECT_EQ(paperSize(nullptr, nullptr, ChangedEvent(SettingsItemSlot::PaperSource)), 1);
    EXPECT_EQ(paperSize(&record, nullptr, 0), kEntryAllowed) << "variant 0: both area flags set";
    EXPECT_EQ(paperSize(&record, nullptr, 1), kEntryBarred);

    EXPECT_NE(win::GetProcAddress(driver, DEVICEMODE), nullptr);
    EXPECT_NE(win::GetProcAddress(driver, DEVINSTALL), nullptr);
    const auto image = win::GetProcAddress(driver, GETDRIVERIMAGE);
    ASSERT_NE(image, nullptr);
    // The first index past the last picture gives no handle.
    EXPECT_EQ(image(kPrinter, 11), 0);
    // Comes last, because the entry pointers above lead into this library.
    win::FreeLibrary(driver);
}

} // namespace
