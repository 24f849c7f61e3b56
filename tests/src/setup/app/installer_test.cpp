// setup.exe from the installation disks, run by the person at the PC: the sheet, the agreement and the copy.
#include "platform/kernel/resourcescript.h"
#include "platform/user/controls.h"
#include "tests/src/setup/app/setupui_fixture.h"

#include <filesystem>

namespace setup::test {
namespace {

using namespace win;

class Installer : public SetupUiTest {
protected:
    void SetUp() override
    {
        SetupUiTest::SetUp();
        const auto disks = std::filesystem::path(CORVEX_DISK_DIR);
        pc().mapDrive({'A', machine::DriveKind::Floppy, disks / "DISK1"});
    }
};

// The sheet shows the model in the icon view; OK brings the agreement, centred over the sheet with its text wrapped to
// the box, and refusing it ends the installer without installing.
TEST_F(Installer, TheSheetLeadsToTheAgreementAndRefusingItInstallsNothing)
{
    ASSERT_GE(WinExec("A:\\SETUP.EXE", SW_SHOWNORMAL), 32);
    settle();
    keepPicture("installer-sheet.png");
    const HWND sheet = GetActiveWindow();
    ASSERT_NE(sheet, 0);
    user::clickWindow(GetDlgItem(sheet, IDOK));
    const HWND agreement = GetActiveWindow();
    ASSERT_NE(agreement, sheet);
    keepPicture("installer-agreement.png");
    const HWND text = GetDlgItem(agreement, IdAgreementText);
    ASSERT_NE(text, 0);
    EXPECT_GT(SendMessage(text, EM_GETLINECOUNT, 0, 0), 3);
    RECT box, over;
    GetWindowRect(agreement, &box);
    GetWindowRect(sheet, &over);
    EXPECT_NEAR((box.left + box.right) / 2, (over.left + over.right) / 2, 1);
    EXPECT_EQ(GetFocus(), GetDlgItem(agreement, IDOK));
    user::clickWindow(GetDlgItem(agreement, IDCANCEL));
    settle();
    EXPECT_TRUE(kernel::liveTasks().empty());
    EXPECT_FALSE(readFile(pc().systemDirectory() + "\\INKDRV.DRV"));
}

// With the second disk elsewhere the copy asks for it over its progress window; Esc in the progress window then stops
// the installation once that disk's first file is in, and nothing of it stays.
TEST_F(Installer, EscInTheProgressWindowCancelsTheInstallation)
{
    const auto first = newHostFolder();
    const auto second = newHostFolder();
    std::filesystem::copy(std::filesystem::path(CORVEX_DISK_DIR) / "DISK1", first / "DISK1");
    std::filesystem::copy(std::filesystem::path(CORVEX_DISK_DIR) / "DISK2", second / "DISK2");
    pc().mapDrive({'A', machine::DriveKind::Floppy, first / "DISK1"});
    pc().mapDrive({'B', machine::DriveKind::Floppy, second / "DISK2"});
    ASSERT_GE(WinExec("A:\\SETUP.EXE", SW_SHOWNORMAL), 32);
    settle();
    const HWND sheet = GetActiveWindow();
    user::clickWindow(GetDlgItem(sheet, IDOK));
    user::clickWindow(GetDlgItem(GetActiveWindow(), IDOK)); // the agreement
    const HWND gauge = FindWindow("SetupCopyProgress", nullptr);
    ASSERT_NE(gauge, 0);
    const HWND prompt = GetActiveWindow();
    ASSERT_NE(GetDlgItem(prompt, IdPathBox), 0);
    PostMessage(gauge, WM_KEYDOWN, VK_ESCAPE, 1);
    settle();
    SetWindowText(GetDlgItem(prompt, IdPathBox), "B:\\");
    user::clickWindow(GetDlgItem(prompt, IDOK));
    // The final message: cancelled.
    const HWND message = GetActiveWindow();
    EXPECT_NE(user::findWindowByText(res::codePage1252("Instalação anulada.")), 0);
    keepPicture("installer-cancelled.png");
    user::pressKey(VK_RETURN);
    settle();
    EXPECT_FALSE(IsWindow(message));
    EXPECT_TRUE(kernel::liveTasks().empty());
    EXPECT_FALSE(readFile(pc().systemDirectory() + "\\INKDRV.DRV"));
    EXPECT_FALSE(readFile(pc().systemDirectory() + "\\PAGEKIT.DLL"));
}

} // namespace
} // namespace setup::test
