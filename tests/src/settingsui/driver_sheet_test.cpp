// The driver's settings sheet as a person works it: what is chosen on its pages is what the driver then stores.
#include "companions/inklang/pages.h"
#include "platform/commctrl/commctrl.h"
#include "platform/gdi/device.h"
#include "platform/kernel/tasks.h"
#include "platform/user/controls.h"
#include "platform/user/input.h"
#include "platform/user/session.h"
#include "src/driver/settings/extdevicemode.h"
#include "tests/src/driver/entry/driver_fixture.h"

#include <cstdlib>

namespace {

using namespace win;
using inkdrv::test::kPrinter;
namespace pages = inklang::pages;

class DriverSheet : public inkdrv::test::DriverTest {
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        install("widgetry.dll");
        user::setScreenWatched(true);
    }
    void TearDown() override
    {
        user::setScreenWatched(false);
        kernel::shutdownTasks();
        DriverTest::TearDown();
    }

    // The printer's settings dialog, as the Control Panel opens it; `answer` gets DEVICEMODE's result.
    void openSettings()
    {
        kernel::startTask(
            [this] {
                const HINSTANCE driver = LoadLibrary("INKDRV.DRV");
                const auto deviceMode = GetProcAddress(driver, inkdrv::DEVICEMODE);
                answer = deviceMode ? deviceMode(0, driver, kPrinter, "LPT1:") : -99;
                FreeLibrary(driver);
                return 0;
            },
            "CONTROL", 0, false);
        kernel::runUntilIdle();
    }

    HWND frame() const { return GetActiveWindow(); }

    // The page shown now: the frame's child dialog that is visible.
    HWND page() const
    {
        for (HWND child = GetWindow(frame(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            char name[16]{};
            GetClassName(child, name, sizeof name);
            if (std::string(name) == "#32770" && IsWindowVisible(child))
                return child;
        }
        return 0;
    }

    void chooseTab(int index)
    {
        RECT strip;
        GetWindowRect(GetDlgItem(frame(), IDC_SHEET_TABS), &strip);
        user::click(strip.left + 6, (strip.top + strip.bottom) / 2);
        for (int i = 0; i < index; ++i)
            user::pressKey(VK_RIGHT);
    }

    void clickControl(int id) { user::clickWindow(GetDlgItem(page(), id)); }

    void spinUp()
    {
        RECT spin;
        GetWindowRect(GetDlgItem(page(), pages::CopiesSpin), &spin);
        user::click(spin.left + 3, spin.top + 3);
    }

    void keepPicture(const char* name)
    {
        if (const char* folder = std::getenv("CORVEX_SHOT_DIR"))
            gdi::savePng(gdi::screen(), std::filesystem::path(folder) / name);
    }

    inkdrv::DriverSettings stored()
    {
        inkdrv::DriverSettings record{};
        const HINSTANCE driver = LoadLibrary("INKDRV.DRV");
        const auto extDeviceMode = GetProcAddress(driver, inkdrv::EXTDEVICEMODE);
        extDeviceMode(0, driver, &record.dm, kPrinter, "LPT1:", nullptr, nullptr, DM_COPY);
        FreeLibrary(driver);
        return record;
    }

    int answer = -2;
};

TEST_F(DriverSheet, BlackLandscapeAndThreeCopiesAreStoredOnOkAndNothingOnCancel)
{
    const auto before = stored();
    ASSERT_EQ(before.dm.dmColor, 2);
    for (const bool ok : {false, true}) {
        openSettings();
        ASSERT_NE(page(), 0);
        clickControl(pages::BlackInk);
        keepPicture(ok ? "driver-main.png" : "driver-main-cancel.png");
        chooseTab(1);
        clickControl(pages::Landscape);
        spinUp();
        spinUp();
        keepPicture(ok ? "driver-paper.png" : "driver-paper-cancel.png");
        user::clickWindow(GetDlgItem(frame(), ok ? IDOK : IDCANCEL));
        EXPECT_EQ(answer, ok ? IDOK : IDCANCEL);
        const auto after = stored();
        EXPECT_EQ(after.dm.dmColor, ok ? 1 : 2);
        EXPECT_EQ(after.dm.dmOrientation, ok ? 2 : 1);
        EXPECT_EQ(after.dm.dmCopies, ok ? 3 : 1);
        EXPECT_EQ(after.colourFormatIndex, ok ? 0 : 1);
    }
}

} // namespace
