// setup.exe from the installation disks, run by the person at the PC: the sheet, the agreement and the copy.
#include "platform/kernel/files.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/resourcescript.h"
#include "platform/machine/machine.h"
#include "platform/machine/printerstore.h"
#include "platform/user/controls.h"
#include "platform/winspool/winspool.h"
#include "tests/src/setup/app/setupui_fixture.h"

#include <filesystem>
#include <string>
#include <utility>

namespace setup::test {
namespace {

using namespace win;

class Installer : public SetupUiTest {
protected:
    // The texts of the active window's controls, one after the other.
    static std::string boxText()
    {
        std::string texts;
        EnumChildWindows(
            GetActiveWindow(),
            [](HWND child, LPARAM data) -> BOOL {
                *reinterpret_cast<std::string*>(data) += textOf(child);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&texts));
        return texts;
    }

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

// Removing the printer given with /P, with the questions that a removal asks of the person: a utility linked to the
// printer whose file is held open is named once as in use, under the title of the utilities' removal, and the
// printer goes all the same.
TEST_F(Installer, AnApplicationThatCannotGoIsReportedOnceAndThePrinterStillGoes)
{
    pc().mapDrive({'D', machine::DriveKind::CdRom, CORVEX_DISK_DIR, {}, true});
    ASSERT_GE(WinExec("D:\\DISK1\\SETUP.EXE /nodisp /P\"NORIK Corvex COLOR 5290\"", SW_SHOWNORMAL), 32);
    settle();
    ASSERT_TRUE(kernel::liveTasks().empty());
    const std::string held = pc().windowsDirectory() + "\\HELD\\HELD.EXE";
    std::filesystem::create_directories(hostPathOf(pc().windowsDirectory()) / "HELD");
    writeFile(held, "x");
    HKEY key = 0;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "SOFTWARE\\NORIK\\NKHELD", &key), 0);
    for (const auto& [name, value] : {std::pair<const char*, std::string>{"Installer Version", "4.30.1"},
                                      {"caption", "Held"},
                                      {"Installed Files", "0:HELD\\HELD.EXE"}})
        RegSetValueEx(key, name, 0, 1, reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1));
    RegCloseKey(key);
    SpoolHandle printer = 0;
    ASSERT_TRUE(OpenPrinterA("NORIK Corvex COLOR 5290", &printer, nullptr));
    const std::string linked = "\"NKHELD\"";
    SetPrinterDataA(printer, "LinkedAppName", 1, reinterpret_cast<const BYTE*>(linked.c_str()),
                    DWORD(linked.size() + 1));
    ClosePrinter(printer);
    OFSTRUCT record{};
    const HFILE file = OpenFile(held.c_str(), &record, OF_READ | OF_SHARE_EXCLUSIVE);
    ASSERT_NE(file, HFILE_ERROR);

    ASSERT_GE(WinExec("D:\\DISK1\\SETUP.EXE /R /P\"NORIK Corvex COLOR 5290\"", SW_SHOWNORMAL), 32);
    settle();
    // Every box is answered with its default button: Yes to each question.
    int inUse = 0;
    bool named = false;
    int boxes = 0;
    for (; boxes < 10 && !kernel::liveTasks().empty(); ++boxes) {
        const std::string text = boxText();
        if (text.starts_with("Alguns ficheiros associados")) {
            ++inUse;
            EXPECT_EQ(textOf(GetActiveWindow()), res::codePage1252("Eliminação de Utilitários"));
            named = text.starts_with("Alguns ficheiros associados a Held na directoria " + pc().windowsDirectory() +
                                     "\\HELD n");
        }
        if (boxes == 1)
            keepPicture("installer-in-use.png");
        user::pressKey(VK_RETURN);
        settle();
    }
    _lclose(file);
    EXPECT_LT(boxes, 10);
    EXPECT_EQ(inUse, 1);
    EXPECT_TRUE(named);
    EXPECT_FALSE(pc().printers().printer("NORIK Corvex COLOR 5290"));
    EXPECT_TRUE(readFile(held));
}

} // namespace
} // namespace setup::test
