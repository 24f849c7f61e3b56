// jobdesk.exe as a program on the PC: its queue window, its menu and its single instance.
#include "platform/gdi/device.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/tasks.h"
#include "platform/user/controls.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

class JobdeskProgram : public corvex::test::PcTest {
protected:
    void SetUp() override
    {
        PcTest::SetUp();
        for (const char* file : {"spoolrec.dll", "pagekit.dll", "resbank.dll", "jobdesk.exe"})
            std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / file,
                                       hostPathOf(pc().systemDirectory()) / file);
        writeFile(pc().windowsDirectory() + "\\WIN.INI",
                  "[windows]\r\ndevice=NORIK Corvex COLOR 5290,INKDRV,LPT1:\r\n"
                  "[devices]\r\nNORIK Corvex COLOR 5290=INKDRV,LPT1:\r\nOther Printer=OTHER,LPT2:\r\n");
        writeFile(pc().windowsDirectory() + "\\JOBDESK.INI", "[Drivers]\r\nINKDRV=1\r\nOTHER=0\r\n");
    }
    static void settle()
    {
        while (win::kernel::runUntilIdle() == win::kernel::RunResult::StillPolling) {
        }
    }
};

TEST_F(JobdeskProgram, ShowsItsQueuesOnceAndClosesOnItsExitCommand)
{
    ASSERT_GE(win::WinExec("jobdesk.exe", win::SW_SHOWNORMAL), 32);
    settle();
    const win::HWND window = win::FindWindow("SPLMGRCLASS", nullptr);
    ASSERT_NE(window, 0);
    const auto picture =
        std::filesystem::path(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") / "jobdesk-window.png";
    EXPECT_TRUE(win::gdi::savePng(win::gdi::screen(), picture));
    // One line for each queue.
    const win::HWND list = win::GetWindow(window, win::GW_CHILD);
    EXPECT_EQ(win::SendMessage(list, win::LB_GETCOUNT, 0, 0), 2);
    const win::HMENU menu = win::GetMenu(window);
    ASSERT_NE(menu, 0);
    EXPECT_EQ(win::GetMenuItemCount(menu), 4);

    // A second start brings the first forward and ends.
    ASSERT_GE(win::WinExec("jobdesk.exe", win::SW_SHOWNORMAL), 32);
    settle();
    EXPECT_EQ(win::kernel::liveTasks().size(), 1u);

    win::PostMessage(window, win::WM_COMMAND, 13003, 0);
    settle();
    EXPECT_TRUE(win::kernel::liveTasks().empty());
}

} // namespace
