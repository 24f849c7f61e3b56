// A person installs the package on Windows 95 through setup.exe's sheet, with a printer name and a port of their own.
#include "platform/gdi/device.h"
#include "platform/kernel/kernel32.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/tasks.h"
#include "platform/machine/printerstore.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using win::machine::WindowsVersion;

const std::string kSetup = "D:\\DISK1\\SETUP.EXE";

// TEST_TMPDIR is tested before it is used because a path cannot be built from the null that getenv
// returns for an unset variable.
std::filesystem::path picturePath(const char* name)
{
    return std::filesystem::path(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") / name;
}

// Returns on the first result other than StillPolling, so a task that polls without end would keep
// the test here.
void settle()
{
    while (win::kernel::runUntilIdle() == win::kernel::RunResult::StillPolling) {
    }
}

// The shown top-level window other than the one given.
win::HWND shownWindowOtherThan(win::HWND other)
{
    // The callback captures nothing, so both the window to skip and the result travel through the
    // LPARAM as a pointer to this struct.
    struct Search {
        win::HWND other;
        win::HWND found = 0;
    } search{other};
    win::EnumWindows(
        [](win::HWND window, win::LPARAM data) -> win::BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            if (window != s.other && win::IsWindowVisible(window)) {
                s.found = window;
                // FALSE ends the enumeration at the first match; if there is none, found stays 0,
                // which the caller has to check.
                return win::FALSE;
            }
            return win::TRUE;
        },
        reinterpret_cast<win::LPARAM>(&search));
    return search.found;
}

// The sheet's shown page that holds the control.
win::HWND pageWith(win::HWND sheet, int control)
{
    // Looks at direct children only. Both conditions matter, since a hidden page may hold the
    // control too.
    for (win::HWND child = win::GetWindow(sheet, win::GW_CHILD); child; child = win::GetWindow(child, win::GW_HWNDNEXT))
        if (win::GetDlgItem(child, control) && win::IsWindowVisible(child))
            return child;
    return 0;
}

class SetupPagesScenario : public corvex::test::PcTest {};

TEST_F(SetupPagesScenario, APersonInstallsThePrinterUnderTheirOwnNameOnLpt2)
{
    boot(WindowsVersion::Win95);
    pc().mapDrive({'D', win::machine::DriveKind::CdRom, CORVEX_DISK_DIR, {}, true});
    writeFile(pc().windowsDirectory() + "\\WIN.INI", "[ports]\r\nLPT1:=\r\nLPT2:=\r\nLPT3:=\r\nFILE:=\r\n");
    const auto started = win::kernel::startProgram(kSetup, win::SW_SHOWNORMAL, true);
    ASSERT_TRUE(std::holds_alternative<win::PROCESS_INFORMATION>(started));
    const auto process = std::get<win::PROCESS_INFORMATION>(started);
    win::ResumeThread(process.process);
    settle();
    // The script's caption, in the PC's code page.
    const win::HWND sheet = win::FindWindow(nullptr, "Instala\xE7\xE3o da NORIK Corvex COLOR 5290");
    ASSERT_NE(sheet, 0);

    // The custom page follows the model chosen on the printer page.
    win::SendMessage(sheet, 0x1401, 1, 0);
    settle();
    const win::HWND custom = pageWith(sheet, 132);
    ASSERT_NE(custom, 0);
    const win::HWND ports = win::GetDlgItem(custom, 132);
    // Searching from -1 starts at the top of the list and matches by prefix; a missing port gives
    // a negative result, which the next check catches before it is used as an index.
    const auto lpt2 = win::SendMessage(ports, win::CB_FINDSTRING, win::WPARAM(-1), win::LPARAM("LPT2:"));
    ASSERT_GE(lpt2, 0);
    win::SendMessage(ports, win::CB_SETCURSEL, win::WPARAM(lpt2), 0);
    win::SetDlgItemText(custom, 135, "A minha Corvex");
    settle();
    EXPECT_TRUE(win::gdi::savePng(win::gdi::screen(), picturePath("setup-own-name.png")));

    // Posted, not sent: a sent message returns only when its handler does, and OK brings up the
    // agreement that the test itself must answer.
    win::PostMessage(sheet, win::WM_COMMAND, win::IDOK, 0);
    settle();
    const win::HWND agreement = shownWindowOtherThan(sheet);
    ASSERT_NE(agreement, 0);
    win::PostMessage(agreement, win::WM_COMMAND, win::IDOK, 0);
    settle();
    // The optional is empty while the process has no exit code, so this also proves that setup has
    // ended.
    ASSERT_EQ(win::kernel::exitCodeOf(process.process), std::optional<int>(0));
    const auto printer = pc().printers().printer("A minha Corvex");
    ASSERT_TRUE(printer);
    EXPECT_EQ(printer->port, "LPT2:");
    // The person's name replaces the model's name; no second printer appears under the default
    // one.
    EXPECT_FALSE(pc().printers().printer("NORIK Corvex COLOR 5290"));
    char device[128] = {};
    win::GetProfileString("windows", "device", "", device, sizeof device);
    // "A minha Corvex" has 14 characters, so 15 take in the comma as well and a longer name such
    // as "A minha Corvex 2" would fail.
    EXPECT_EQ(std::string(device).substr(0, 15), "A minha Corvex,");
}

} // namespace
