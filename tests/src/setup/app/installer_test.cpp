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

TEST_F(Installer, ShowsTheSheetThenTheAgreement)
{
    ASSERT_GE(WinExec("A:\\SETUP.EXE", SW_SHOWNORMAL), 32);
    settle();
    keepPicture("installer-sheet.png");
    const HWND sheet = GetActiveWindow();
    ASSERT_NE(sheet, 0);
    user::clickWindow(GetDlgItem(sheet, IDOK));
    keepPicture("installer-after-ok.png");
}

} // namespace
} // namespace setup::test
