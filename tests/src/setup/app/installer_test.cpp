// setup.exe from the installation disks, run by the person at the PC: the sheet, the agreement and the copy.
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

} // namespace
} // namespace setup::test
