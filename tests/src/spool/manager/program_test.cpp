// jobdesk.exe as a program on the PC: its queue window, its menu and its single instance.
#include "platform/gdi/device.h"
#include "platform/host/png.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/tasks.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"
#include "platform/user/winhelp.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>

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
    // While a timer of the program runs its ticks never let the PC fall idle: a few rounds of them.
    static void settleWithTimers()
    {
        for (int round = 0; round < 20 && win::kernel::runUntilIdle() == win::kernel::RunResult::StillPolling;
             ++round) {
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

// The default printer's line is underlined in its name column only: the underline, the longest run of text pixels
// in the line, ends before the name column does (the name is not cut), and no run as long lies in the status column.
TEST_F(JobdeskProgram, TheDefaultPrintersLineShowsItsWholeNameAndAPlainStatus)
{
    ASSERT_GE(win::WinExec("jobdesk.exe", win::SW_SHOWNORMAL), 32);
    settle();
    const win::HWND window = win::FindWindow("SPLMGRCLASS", nullptr);
    ASSERT_NE(window, 0);
    const win::HWND list = win::GetWindow(window, win::GW_CHILD);
    win::SendMessage(list, win::LB_SETCURSEL, static_cast<win::WPARAM>(-1), 0);
    settle();
    const auto file =
        std::filesystem::path(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") / "jobdesk-lines.png";
    ASSERT_TRUE(win::gdi::savePng(win::gdi::screen(), file));
    const auto screen = host::readPng(file);
    ASSERT_TRUE(screen);
    const auto dark = [&](int x, int y) {
        const std::uint8_t* pixel = &screen->pixels[(static_cast<std::size_t>(y) * screen->width + x) * 3];
        return pixel[0] + pixel[1] + pixel[2] < 3 * 96;
    };
    win::RECT line{};
    win::SendMessage(list, win::LB_GETITEMRECT, 0, reinterpret_cast<win::LPARAM>(&line));
    win::POINT origin{0, 0};
    win::ClientToScreen(list, &origin);
    win::POINT header{0, 0};
    win::ClientToScreen(window, &header);
    // The header's first column line, one pixel left of the status column, runs down its whole height.
    int statusColumn = 0;
    for (int x = header.x + 40; x < header.x + 400 && !statusColumn; ++x)
        if (dark(x, header.y + 2) && dark(x, header.y + 8))
            statusColumn = x + 1;
    ASSERT_GT(statusColumn, 0);
    int underlineEnd = 0, underlineLength = 0, longestInStatus = 0;
    for (int y = origin.y + line.top; y < origin.y + line.bottom; ++y)
        for (int x = origin.x, run = 0; x < origin.x + line.right; ++x) {
            run = dark(x, y) ? run + 1 : 0;
            if (x < statusColumn && run > underlineLength)
                underlineLength = run, underlineEnd = x;
            if (x >= statusColumn)
                longestInStatus = std::max(longestInStatus, std::min(run, x - statusColumn + 1));
        }
    EXPECT_GT(underlineLength, 100);
    EXPECT_LT(underlineEnd, statusColumn - 3);
    EXPECT_LT(longestInStatus, 12);
    win::PostMessage(window, win::WM_COMMAND, 13003, 0);
    settle();
}

// Saves the screen where the tests are asked to keep their pictures.
void keepPicture(const char* name)
{
    if (const char* folder = std::getenv("CORVEX_SHOT_DIR"))
        win::gdi::savePng(win::gdi::screen(), std::filesystem::path(folder) / name);
}

// With the control library on the PC the dialogs take their look and helpers from it: the queue setup runs in its
// dialog runner, the directory picker in the program's own template with its help, and the timer fields take no
// more than a minute.
TEST_F(JobdeskProgram, ItsDialogsRunThroughTheControlLibraryWithTheirHelp)
{
    for (const char* file : {"widgetry.dll", "inkdrv.drv", "inklang.dll"})
        std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / file,
                                   hostPathOf(pc().systemDirectory()) / file);
    writeFile(pc().windowsDirectory() + "\\JOBHELP.HLP",
              "#30 The spool manager\r\nQueues and jobs.\r\n#32 Queue setup\r\nWhere jobs wait.\r\n"
              "#35 Timers and fonts\r\nHow often.\r\n");
    win::user::setScreenWatched(true);
    ASSERT_GE(win::WinExec("jobdesk.exe", win::SW_SHOWNORMAL), 32);
    settle();
    const win::HWND window = win::FindWindow("SPLMGRCLASS", nullptr);
    ASSERT_NE(window, 0);
    const win::HWND list = win::GetWindow(window, win::GW_CHILD);
    // The driver gives its queue's pictures: the printer's grey body is in the line, which the program's own
    // pictures, in the 16 standard colours, do not have.
    keepPicture("jobdesk-driver-pictures.png");
    {
        win::RECT line{};
        win::SendMessage(list, win::LB_GETITEMRECT, 0, reinterpret_cast<win::LPARAM>(&line));
        win::POINT origin{0, 0};
        win::ClientToScreen(list, &origin);
        const win::HDC screen = win::GetDC(0);
        int body = 0;
        for (int y = line.top; y < line.bottom; ++y)
            for (int x = 2; x < 22; ++x)
                body += win::GetPixel(screen, origin.x + x, origin.y + y) == win::RGB(0xC8, 0xC8, 0xC0);
        win::ReleaseDC(0, screen);
        EXPECT_GT(body, 20);
    }
    // The queue of this family's printer has the setup; the other printer's line opens nothing.
    win::HWND setup = 0;
    for (int line = 0; line < 2 && !setup; ++line) {
        win::SendMessage(list, win::LB_SETCURSEL, static_cast<win::WPARAM>(line), 0);
        win::PostMessage(window, win::WM_COMMAND, 13002, 0);
        settle();
        if (win::GetActiveWindow() != window)
            setup = win::GetActiveWindow();
    }
    ASSERT_NE(setup, 0);
    char caption[64] = {};
    win::GetWindowText(setup, caption, sizeof caption);
    EXPECT_STREQ(caption, "Queue Setup");
    keepPicture("jobdesk-queue-setup.png");
    // Its two pages lie under a tab strip; the first holds the spool directory, the second the remote one.
    EXPECT_NE(win::GetDlgItem(setup, 0xFFF8), 0);
    const auto pageWith = [&](int id) {
        for (win::HWND page = win::GetWindow(setup, win::GW_CHILD); page; page = win::GetWindow(page, win::GW_HWNDNEXT))
            if (win::GetDlgItem(page, id))
                return page;
        return win::HWND(0);
    };
    const win::HWND spooling = pageWith(10107);
    ASSERT_NE(spooling, 0);
    EXPECT_TRUE(win::IsWindowVisible(spooling));
    ASSERT_NE(pageWith(10210), 0);
    EXPECT_FALSE(win::IsWindowVisible(pageWith(10210)));
    // The spool directory's Browse button opens the picker, which shows folders only and has help for the queue.
    win::user::clickWindow(win::GetDlgItem(spooling, 10107));
    settle();
    const win::HWND picker = win::GetActiveWindow();
    ASSERT_NE(picker, setup);
    EXPECT_NE(win::GetDlgItem(picker, 0x0461), 0);
    EXPECT_FALSE(win::IsWindowVisible(win::GetDlgItem(picker, 0x0480)));
    keepPicture("jobdesk-directory-picker.png");
    win::user::clickWindow(win::GetDlgItem(picker, 0x040E));
    settle();
    const auto help = win::user::shownHelp();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->context, 32u);
    win::PostMessage(picker, win::WM_COMMAND, win::IDCANCEL, 0);
    settle();
    // Spooling for another computer greys the remote directory's tab; printing here makes it usable again.
    const win::HWND remote = pageWith(10210);
    const auto tryRemoteTab = [&] {
        win::RECT strip;
        win::GetWindowRect(win::GetDlgItem(setup, 0xFFF8), &strip);
        win::user::click(strip.left + 8, (strip.top + strip.bottom) / 2);
        win::user::pressKey(win::VK_RIGHT);
        settle();
        return win::IsWindowVisible(remote) != 0;
    };
    win::user::clickWindow(win::GetDlgItem(spooling, 10102));
    EXPECT_FALSE(tryRemoteTab());
    win::user::clickWindow(win::GetDlgItem(spooling, 10101));
    EXPECT_TRUE(tryRemoteTab());
    keepPicture("jobdesk-queue-remote.png");
    win::PostMessage(setup, win::WM_COMMAND, win::IDCANCEL, 0);
    settle();

    win::PostMessage(window, win::WM_COMMAND, 13014, 0);
    settle();
    const win::HWND timers = win::GetActiveWindow();
    ASSERT_NE(timers, window);
    const win::HWND update = win::GetDlgItem(timers, 10602);
    win::SetWindowText(update, "");
    win::user::clickWindow(update);
    win::user::typeText("75");
    settle();
    char typed[16] = {};
    win::GetWindowText(update, typed, sizeof typed);
    EXPECT_STREQ(typed, "7");
    keepPicture("jobdesk-timers.png");
    win::PostMessage(timers, win::WM_COMMAND, win::IDCANCEL, 0);
    settle();

    win::PostMessage(window, win::WM_COMMAND, 13015, 0);
    settle();
    const win::HWND font = win::GetActiveWindow();
    ASSERT_NE(font, window);
    win::GetWindowText(font, caption, sizeof caption);
    EXPECT_STREQ(caption, "List Font");
    keepPicture("jobdesk-font.png");
    win::PostMessage(font, win::WM_COMMAND, win::IDCANCEL, 0);
    settle();

    // The default directory picked with OK is the folder shown, kept in jobdesk.ini: at first the PC's TEMP.
    win::PostMessage(window, win::WM_COMMAND, 13013, 0);
    settle();
    const win::HWND folders = win::GetActiveWindow();
    ASSERT_NE(folders, window);
    win::PostMessage(folders, win::WM_COMMAND, win::IDOK, 0);
    settle();
    EXPECT_EQ(win::GetActiveWindow(), window);
    const auto ini = readFile(pc().windowsDirectory() + "\\JOBDESK.INI");
    ASSERT_TRUE(ini);
    EXPECT_NE(ini->find("Default Dir=" + pc().tempDirectory() + "\r\n"), std::string::npos) << *ini;

    win::PostMessage(window, win::WM_COMMAND, 13003, 0);
    settle();
    win::user::setScreenWatched(false);
    EXPECT_TRUE(win::kernel::liveTasks().empty());
}

// A job remembered from the last run comes back held, and the keys of the list and the job's dialogs work on it.
TEST_F(JobdeskProgram, ItsKeysMenuAndJobDialogsWorkOnTheLines)
{
    std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / "widgetry.dll",
                               hostPathOf(pc().systemDirectory()) / "widgetry.dll");
    writeFile(pc().windowsDirectory() + "\\JOBHELP.HLP", "#30 The spool manager\r\nQueues and jobs.\r\n");
    const std::string journal = pc().windowsDirectory() + "\\RV000001.JNL";
    writeFile(journal, "");
    writeFile(pc().windowsDirectory() + "\\JOBDESK.INI",
              "[Drivers]\r\nINKDRV=1\r\nOTHER=0\r\n[Devices]\r\nNORIK Corvex COLOR 5290=INKDRV,LPT1:\r\n"
              "[NORIK Corvex COLOR 5290, LPT1:]\r\nJobs1=1 \r\nJ0001A=Quarterly report\r\nJ0001B=" +
                  journal + "\r\nJ0001C=50 0 0\r\nJ0001D=0 1\r\n");
    writeFile(pc().windowsDirectory() + "\\WIN.INI",
              "[windows]\r\ndevice=NORIK Corvex COLOR 5290,INKDRV,LPT1:\r\n"
              "[devices]\r\nNORIK Corvex COLOR 5290=INKDRV,LPT1:\r\nOther Printer=OTHER,LPT2:\r\n"
              "[intl]\r\niTime=1\r\niTLZero=1\r\nsTime=:\r\nsShortDate=dd.MM.yyyy\r\n");
    win::user::setScreenWatched(true);
    // Started from a task of the PC, as the journal writer starts it: its update timer runs while the remembered job
    // is there, and only the host that runs the tasks gets a look between its ticks.
    win::kernel::startTask([] { return int(win::WinExec("jobdesk.exe", win::SW_SHOWNORMAL)); }, "STARTER", 0, false);
    settleWithTimers();
    const win::HWND window = win::FindWindow("SPLMGRCLASS", nullptr);
    ASSERT_NE(window, 0);
    const win::HWND list = win::GetWindow(window, win::GW_CHILD);
    const win::HMENU menu = win::GetMenu(window);
    // The printer's queue, its job, the other printer's queue.
    ASSERT_EQ(win::SendMessage(list, win::LB_GETCOUNT, 0, 0), 3);
    const auto checked = [&](win::UINT command) {
        return (win::GetMenuState(menu, command, win::MF_BYCOMMAND) & win::MF_CHECKED) != 0;
    };
    const auto pressOnLine = [&](int line, win::BYTE key) {
        win::SendMessage(list, win::LB_SETCURSEL, static_cast<win::WPARAM>(line), 0);
        win::SetFocus(list);
        win::user::pressKey(key);
        settleWithTimers();
    };
    // The list tells its window of the new selection, as a click on the job's line would.
    win::SendMessage(list, win::LB_SETCURSEL, 1, 0);
    win::SendMessage(window, win::WM_COMMAND, 10000,
                     static_cast<win::LPARAM>(win::DWORD(win::LBN_SELCHANGE) << 16 | win::DWORD(list)));
    settleWithTimers();
    keepPicture("jobdesk-kept-job.png");
    EXPECT_TRUE(checked(13004)) << "the remembered job comes back held";
    EXPECT_TRUE(checked(13005));

    // Pause on the queue's line pauses the queue, on the job's line releases the job and holds it again.
    pressOnLine(0, win::VK_PAUSE);
    EXPECT_TRUE(checked(13001));
    pressOnLine(1, win::VK_PAUSE);
    EXPECT_FALSE(checked(13004));
    pressOnLine(1, win::VK_PAUSE);
    EXPECT_TRUE(checked(13004));

    // F1 opens the main window's help.
    pressOnLine(1, win::VK_F1);
    const auto help = win::user::shownHelp();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->context, 30u);

    // Enter on the job's line opens its settings, named after the document, with its marks.
    pressOnLine(1, win::VK_RETURN);
    const win::HWND settings = win::GetActiveWindow();
    ASSERT_NE(settings, window);
    char caption[64] = {};
    win::GetWindowText(settings, caption, sizeof caption);
    EXPECT_STREQ(caption, "Quarterly report");
    char shownPath[128] = {};
    win::GetDlgItemText(settings, 10201, shownPath, sizeof shownPath);
    EXPECT_EQ(std::string(shownPath), journal);
    // When the journal was made, in the time and date formats of win.ini.
    char stamp[64] = {};
    win::GetDlgItemText(settings, 10203, stamp, sizeof stamp);
    EXPECT_TRUE(std::regex_match(stamp, std::regex(R"([0-2][0-9]:[0-5][0-9] [0-3][0-9]\.[01][0-9]\.20[0-9][0-9])")))
        << stamp;
    EXPECT_EQ(win::IsDlgButtonChecked(settings, 10206), 1u);
    EXPECT_EQ(win::IsDlgButtonChecked(settings, 10207), 1u);
    keepPicture("jobdesk-job-settings.png");
    // Released there, the job is released in the list.
    win::CheckDlgButton(settings, 10206, 0);
    win::PostMessage(settings, win::WM_COMMAND, win::IDOK, 0);
    settleWithTimers();
    EXPECT_EQ(win::GetActiveWindow(), window);
    EXPECT_FALSE(checked(13004));

    // The About box names the package's files.
    win::PostMessage(window, win::WM_COMMAND, 13016, 0);
    settleWithTimers();
    const win::HWND about = win::GetActiveWindow();
    ASSERT_NE(about, window);
    char versions[256] = {};
    win::GetDlgItemText(about, 10604, versions, sizeof versions);
    EXPECT_NE(std::string(versions), "");
    keepPicture("jobdesk-about.png");
    win::PostMessage(about, win::WM_COMMAND, win::IDOK, 0);
    settleWithTimers();
    EXPECT_EQ(win::GetActiveWindow(), window);

    // Delete asks first; Yes deletes the job with its journal.
    pressOnLine(1, win::VK_DELETE);
    EXPECT_NE(win::GetActiveWindow(), window);
    keepPicture("jobdesk-delete-question.png");
    win::user::keyEvent(win::VK_MENU, true);
    win::user::pressKey('Y');
    win::user::keyEvent(win::VK_MENU, false);
    settleWithTimers();
    EXPECT_EQ(win::SendMessage(list, win::LB_GETCOUNT, 0, 0), 2);
    EXPECT_FALSE(readFile(journal));
    // The queue's only job went: its queue's line is selected, not the next queue's.
    EXPECT_EQ(win::SendMessage(list, win::LB_GETCURSEL, 0, 0), 0);

    win::PostMessage(window, win::WM_COMMAND, 13003, 0);
    settleWithTimers();
    win::user::setScreenWatched(false);
    EXPECT_TRUE(win::kernel::liveTasks().empty());
}

// Closed, it starts again in the same session, as the journal writer starts it for every job.
TEST_F(JobdeskProgram, StartsAgainAfterItWasClosed)
{
    for (int round = 0; round < 2; ++round) {
        ASSERT_GE(win::WinExec("jobdesk.exe", win::SW_SHOWNORMAL), 32);
        settle();
        const win::HWND window = win::FindWindow("SPLMGRCLASS", nullptr);
        ASSERT_NE(window, 0) << round;
        win::PostMessage(window, win::WM_COMMAND, 13003, 0);
        settle();
        ASSERT_TRUE(win::kernel::liveTasks().empty());
    }
}

} // namespace

// With the help file that the package installs, F1 and the Help buttons show the topic of the window or dialog that
// is open: the main window's, the timer dialog's, and the same for the font dialog through the common dialogs' help.
TEST_F(JobdeskProgram, F1AndHelpShowTheTopicOfTheWindowOrDialogOpen)
{
    for (const char* file : {"widgetry.dll", "jobhelp.hlp"})
        std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / file,
                                   hostPathOf(pc().systemDirectory()) / file);
    win::user::setScreenWatched(true);
    ASSERT_GE(win::WinExec("jobdesk.exe", win::SW_SHOWNORMAL), 32);
    settle();
    const win::HWND window = win::FindWindow("SPLMGRCLASS", nullptr);
    ASSERT_NE(window, 0);
    const auto shownTitle = [] {
        const auto help = win::user::shownHelp();
        return help ? std::to_string(help->context) + " " + help->title : std::string("none");
    };
    win::user::pressKey(win::VK_F1);
    settle();
    EXPECT_EQ(shownTitle(), "30 The Spool Manager");
    keepPicture("jobdesk-help.png");
    win::WinHelp(0, "jobhelp.hlp", win::HELP_QUIT, 0);
    settle();

    win::PostMessage(window, win::WM_COMMAND, 13014, 0);
    settle();
    const win::HWND timers = win::GetActiveWindow();
    ASSERT_NE(timers, window);
    win::user::clickWindow(win::GetDlgItem(timers, 10601));
    settle();
    EXPECT_EQ(shownTitle(), "35 Timers, default directory and font");
    win::WinHelp(0, "jobhelp.hlp", win::HELP_QUIT, 0);
    win::SetActiveWindow(timers);
    win::user::pressKey(win::VK_F1);
    settle();
    EXPECT_EQ(shownTitle(), "35 Timers, default directory and font");
    keepPicture("jobdesk-timers-help.png");
    win::WinHelp(0, "jobhelp.hlp", win::HELP_QUIT, 0);
    win::PostMessage(timers, win::WM_COMMAND, win::IDCANCEL, 0);
    settle();

    win::PostMessage(window, win::WM_COMMAND, 13015, 0);
    settle();
    const win::HWND font = win::GetActiveWindow();
    ASSERT_NE(font, window);
    win::user::clickWindow(win::GetDlgItem(font, 0x040E));
    settle();
    EXPECT_EQ(shownTitle(), "35 Timers, default directory and font");
    win::WinHelp(0, "jobhelp.hlp", win::HELP_QUIT, 0);
    win::PostMessage(font, win::WM_COMMAND, win::IDCANCEL, 0);
    settle();

    win::PostMessage(window, win::WM_COMMAND, 13003, 0);
    settle();
    win::user::setScreenWatched(false);
    EXPECT_TRUE(win::kernel::liveTasks().empty());
}
