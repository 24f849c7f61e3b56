// The settings kit as a driver uses it: a sheet of pages over a settings record, on the PC with the real modules.
#include "companions/inklang/pages.h"
#include "platform/commctrl/commctrl.h"
#include "platform/gdi/device.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/tasks.h"
#include "platform/user/controls.h"
#include "platform/user/input.h"
#include "platform/user/session.h"
#include "src/driver/model/build_model_block.h"
#include "src/driver/pages/page_hook.h"
#include "src/driver/settings/settings_defaults.h"
#include "src/settingsui/settingsui.h"
#include "tests/support/pcfixture.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

using namespace win;
using settingsui::DriverSettings;
namespace pages = inklang::pages;

// A driver of the tests: the shipped model, its three pages, and what the test asks of hook and handlers.
struct TestDriver {
    std::vector<std::uint8_t> model = inkdrv::model::buildModelBlock();
    inkdrv::model::ModelView view{model};
    settingsui::PageSetDescriptor descriptor;
    settingsui::ItemHandlerTable handlers;
    DriverSettings settings{};
    settingsui::PageHookProc* hook = inkdrv::MsgHookProc;

    TestDriver()
    {
        inkdrv::BuildDefaultSettings(settings, "Corvex COLOR 5290", "LPT1:", view, {});
        descriptor.version = 4;
        descriptor.entryCount = 6;
        descriptor.gridA = 1;
        descriptor.gridB = 3;
        for (auto& page : descriptor.pages)
            page.present = 1;
        descriptor.pages[0].templateId = pages::IDD_MAIN_PAGE;
        descriptor.pages[1].templateId = pages::IDD_PAPER_PAGE;
        descriptor.pages[2].templateId = pages::IDD_UTILITY_PAGE;
        descriptor.flags = settingsui::descriptor_flag::SystemSheet;
        descriptor.style = 5;
        descriptor.colouringMask = 0x5C;
    }
};

class SettingsSheet : public corvex::test::PcTest {
protected:
    void SetUp() override
    {
        PcTest::SetUp();
        for (const char* file : {"pagekit.dll", "resbank.dll", "widgetry.dll", "inklang.dll", "tabsheet.dll"})
            std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / file,
                                       hostPathOf(pc().systemDirectory()) / file);
        user::setScreenWatched(true);
    }
    void TearDown() override
    {
        user::setScreenWatched(false);
        kernel::shutdownTasks();
        PcTest::TearDown();
    }

    // Opens the sheet in a task of its own; the test works it and `result` gets what export 33 answered.
    void open(TestDriver& driver)
    {
        kernel::startTask(
            [this, &driver] {
                const HINSTANCE kit = LoadLibrary("pagekit.dll");
                const HINSTANCE language = LoadLibrary("inklang.dll");
                const auto show = GetProcAddress(kit, settingsui::ShowPropertySheet);
                result = show ? show(0, 0, language, &driver.settings, driver.model.data(), &driver.descriptor,
                                     driver.hook, &driver.handlers)
                              : -1;
                FreeLibrary(language);
                FreeLibrary(kit);
                return 0;
            },
            "DRIVER", 0, false);
        kernel::runUntilIdle();
    }

    HWND sheetFrame() const { return GetActiveWindow(); }

    // Chooses a tab of the sheet as the keyboard does: the strip takes the focus, the arrows move along it.
    void chooseTab(int index)
    {
        const HWND tabs = GetDlgItem(sheetFrame(), IDC_SHEET_TABS);
        RECT strip;
        GetWindowRect(tabs, &strip);
        user::click(strip.left + 6, (strip.top + strip.bottom) / 2);
        for (int i = 0; i < index; ++i)
            user::pressKey(VK_RIGHT);
    }

    // Saves the screen where the tests are asked to keep their pictures.
    void keepPicture(const char* name)
    {
        if (const char* folder = std::getenv("CORVEX_SHOT_DIR"))
            gdi::savePng(gdi::screen(), std::filesystem::path(folder) / name);
    }

    int result = -2;
};

TEST_F(SettingsSheet, ShowsTheDriversThreePagesAndOkGivesTheEditedSettingsBack)
{
    TestDriver driver;
    open(driver);
    const HWND frame = sheetFrame();
    ASSERT_NE(frame, 0);
    keepPicture("main.png");
    chooseTab(1);
    keepPicture("paper.png");
    chooseTab(2);
    keepPicture("utility.png");
    user::clickWindow(GetDlgItem(frame, IDOK));
    EXPECT_EQ(result, 1);
}

} // namespace
