// The common dialogs worked as a person would, on a PC with files on its disk.
#include "platform/commdlg/commdlg.h"
#include "platform/user/controls.h"
#include "platform/user/input.h"
#include "platform/user/winhelp.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace win;

class CommonDialogs : public corvex::test::PcTest {
protected:
    void TearDown() override
    {
        kernel::shutdownTasks();
        PcTest::TearDown();
    }
};

OPENFILENAME* seenByHook = nullptr;

UINT recordingHook(HWND, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        seenByHook = reinterpret_cast<OPENFILENAME*>(lParam);
    return FALSE;
}

std::string dialogText(int id)
{
    char text[128];
    GetDlgItemText(GetActiveWindow(), id, text, sizeof text);
    return text;
}

TEST_F(CommonDialogs, OpenListsTheFilesOfTheTypeAndGivesThePathChosen)
{
    writeFile("C:\\DATA\\A.TXT", "a");
    writeFile("C:\\DATA\\B.TXT", "b");
    writeFile("C:\\DATA\\PHOTO.BMP", "c");
    writeFile("C:\\DATA\\SUB\\D.TXT", "d");
    static char file[64];
    static OPENFILENAME request;
    request = {};
    file[0] = 0;
    request.lpstrFilter = "Text files\0*.TXT\0All files\0*.*\0";
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrInitialDir = "C:\\DATA";
    request.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLEHOOK;
    request.lpfnHook = recordingHook;
    const HTASK program = kernel::startTask([] { return int(GetOpenFileName(&request)); }, "OPENER", 0, false);
    kernel::runUntilIdle();
    EXPECT_EQ(seenByHook, &request);
    const HWND dialog = GetActiveWindow();
    EXPECT_EQ(SendDlgItemMessage(dialog, lst1, LB_GETCOUNT, 0, 0), 2); // a.txt and b.txt
    EXPECT_EQ(SendDlgItemMessage(dialog, lst2, LB_GETCOUNT, 0, 0), 2); // [..] and [sub]
    EXPECT_EQ(dialogText(stc1), "c:\\data");
    // A name that is not there keeps the dialog open (the box that says so answers itself).
    user::typeText("missing.txt");
    testing::internal::CaptureStderr();
    user::pressKey(VK_RETURN);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("File not found"), std::string::npos);
    EXPECT_FALSE(kernel::exitCodeOf(program));
    SetDlgItemText(dialog, edt1, "b.txt");
    user::pressKey(VK_RETURN);
    EXPECT_EQ(kernel::exitCodeOf(program), TRUE);
    EXPECT_STREQ(file, "C:\\DATA\\B.TXT");
    EXPECT_EQ(request.nFileOffset, 8u);
    EXPECT_EQ(request.nFileExtension, 10u);
}

TEST_F(CommonDialogs, SaveAsksBeforeReplacingAndCancelGivesNothing)
{
    writeFile("C:\\DATA\\KEEP.TXT", "k");
    static char file[64];
    static OPENFILENAME request;
    request = {};
    std::strcpy(file, "keep");
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrInitialDir = "C:\\DATA";
    request.lpstrDefExt = "TXT";
    request.Flags = OFN_OVERWRITEPROMPT;
    const HTASK program = kernel::startTask([] { return int(GetSaveFileName(&request)); }, "SAVER", 0, false);
    kernel::runUntilIdle();
    testing::internal::CaptureStderr();
    user::pressKey(VK_RETURN); // "keep" becomes keep.txt, which exists: the safe answer is No
    EXPECT_NE(testing::internal::GetCapturedStderr().find("already exists"), std::string::npos);
    EXPECT_FALSE(kernel::exitCodeOf(program));
    user::pressKey(VK_ESCAPE);
    EXPECT_EQ(kernel::exitCodeOf(program), FALSE);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(file, "keep");
}

TEST_F(CommonDialogs, TheFontDialogStartsFromTheFontGivenAndReturnsTheChoice)
{
    static LOGFONT font;
    font = {};
    std::strcpy(font.lfFaceName, "Times New Roman");
    font.lfHeight = -16; // 12 points at 96 dots an inch
    font.lfWeight = FW_BOLD;
    static CHOOSEFONT request;
    request = {};
    request.lpLogFont = &font;
    request.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
    const HTASK program = kernel::startTask([] { return int(ChooseFont(&request)); }, "FONTS", 0, false);
    kernel::runUntilIdle();
    EXPECT_EQ(dialogText(cmb3), "12");
    CheckDlgButton(GetActiveWindow(), chx2, 1);
    user::pressKey(VK_RETURN);
    EXPECT_EQ(kernel::exitCodeOf(program), TRUE);
    EXPECT_STREQ(font.lfFaceName, "Times New Roman");
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_EQ(font.lfItalic, 0);
    EXPECT_EQ(font.lfUnderline, 1);
    EXPECT_EQ(font.lfHeight, -16);
    EXPECT_EQ(request.iPointSize, 120);
}

} // namespace

namespace {

TEST_F(CommonDialogs, HelpShowsTheTopicOfAContextId)
{
    writeFile("C:\\WINDOWS\\PRINTER.HLP",
              "#100 Paper\r\nChoose the paper size.\r\n\r\n#200 Colour\r\nAdjust the colours.\r\n");
    const HTASK program = kernel::startTask(
        [] {
            const BOOL shown = WinHelp(0, "PRINTER.HLP", HELP_CONTEXT, 200);
            MSG message;
            while (GetMessage(&message, 0, 0, 0))
                DispatchMessage(&message);
            return int(shown);
        },
        "HELPER", 0, false);
    kernel::runUntilIdle();
    const auto topic = user::shownHelp();
    ASSERT_TRUE(topic);
    EXPECT_EQ(topic->context, 200u);
    EXPECT_EQ(topic->title, "Colour");
    EXPECT_EQ(topic->text, "Adjust the colours.");
    kernel::killTask(program);
    EXPECT_FALSE(user::shownHelp());
    const HTASK missing =
        kernel::startTask([] { return int(WinHelp(0, "PRINTER.HLP", HELP_CONTEXT, 300)); }, "H2", 0, false);
    kernel::runUntilIdle();
    EXPECT_EQ(kernel::exitCodeOf(missing), FALSE);
}

} // namespace
