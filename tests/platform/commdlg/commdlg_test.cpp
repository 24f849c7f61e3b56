// The common dialogs worked as a person would, on a PC with files on its disk.
#include "platform/commdlg/commdlg.h"
#include "platform/gdi/device.h"
#include "platform/host/png.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls.h"
#include "platform/user/input.h"
#include "platform/user/winhelp.h"
#include "tests/platform/commdlg/modules/dlgtpl.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using namespace win;

// Starts each common dialog in a task of its own, lets the tasks run until they are idle, and then
// works the open dialog with keys, clicks and control messages. When the dialog closes, its result
// becomes the task's exit code, and the test reads the choice from the request structure it shares
// with the task. Those structures are static because the task functions capture nothing, so each
// test resets them before use. Hook functions report through globals in the same way. The later
// tests load templates from a library that is first copied onto the PC.
class CommonDialogs : public corvex::test::PcTest {
protected:
    void TearDown() override
    {
        // A test that stopped early may leave a task waiting in its dialog; the tasks end before
        // the base class takes down the PC.
        kernel::shutdownTasks();
        PcTest::TearDown();
    }
};

// For WM_INITDIALOG the hook's lParam is the address of the request, so the test can compare it
// with its own structure.
OPENFILENAME* seenByHook = nullptr;

UINT recordingHook(HWND, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        seenByHook = reinterpret_cast<OPENFILENAME*>(lParam);
    return FALSE;
}

// Reads from the active window, so the dialog has to be in front when this is called. Text beyond
// 127 characters is cut.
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
    // Static variables keep their values from one run to the next, hence the explicit reset of
    // both below.
    static char file[64];
    static OPENFILENAME request;
    request = {};
    file[0] = 0;
    // The filter is a list of pairs, description and pattern, each string ended by a null and the
    // list by one more, which the literal's own terminator supplies. The first pair applies at the
    // start, so PHOTO.BMP is not counted below.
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
    // Standard error is captured around this one key press, so the text found must come from the
    // refusal of this name.
    testing::internal::CaptureStderr();
    user::pressKey(VK_RETURN);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("File not found"), std::string::npos);
    // No exit code means that the task is still running, so the dialog is still open. That differs
    // from an exit code equal to FALSE, with which a cancelled dialog ends.
    EXPECT_FALSE(kernel::exitCodeOf(program));
    // Replaces the whole field, which still holds the name that was refused.
    SetDlgItemText(dialog, edt1, "b.txt");
    user::pressKey(VK_RETURN);
    EXPECT_EQ(kernel::exitCodeOf(program), TRUE);
    EXPECT_STREQ(file, "C:\\DATA\\B.TXT");
    // Both offsets count characters from the start of the path. In C:\DATA\B.TXT the name begins
    // at 8, after the second backslash, and the extension at 10, after the dot.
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
    // Given without a dot; it is added when the name has no extension, which makes "keep" meet the
    // existing KEEP.TXT.
    request.lpstrDefExt = "TXT";
    request.Flags = OFN_OVERWRITEPROMPT;
    const HTASK program = kernel::startTask([] { return int(GetSaveFileName(&request)); }, "SAVER", 0, false);
    kernel::runUntilIdle();
    testing::internal::CaptureStderr();
    user::pressKey(VK_RETURN); // "keep" becomes keep.txt, which exists: the safe answer is No
    EXPECT_NE(testing::internal::GetCapturedStderr().find("already exists"), std::string::npos);
    EXPECT_FALSE(kernel::exitCodeOf(program));
    // Answering No only closed the question. The dialog is still there, and Escape is what ends
    // it.
    user::pressKey(VK_ESCAPE);
    EXPECT_EQ(kernel::exitCodeOf(program), FALSE);
    // Zero after a FALSE result means that the dialog was cancelled; a dialog that failed leaves
    // an error code here.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(file, "keep");
}

TEST_F(CommonDialogs, TheFontDialogStartsFromTheFontGivenAndReturnsTheChoice)
{
    static LOGFONT font;
    font = {};
    std::strcpy(font.lfFaceName, "Times New Roman");
    // A negative height gives the character height rather than that of the cell: 16 * 72 / 96 =
    // 12.
    font.lfHeight = -16; // 12 points at 96 dots an inch
    font.lfWeight = FW_BOLD;
    static CHOOSEFONT request;
    request = {};
    request.lpLogFont = &font;
    // CF_INITTOLOGFONTSTRUCT makes the dialog start from the font above, and CF_EFFECTS gives it
    // the check boxes for effects, one of which is ticked below.
    request.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
    const HTASK program = kernel::startTask([] { return int(ChooseFont(&request)); }, "FONTS", 0, false);
    kernel::runUntilIdle();
    EXPECT_EQ(dialogText(cmb3), "12");
    // This box is the underline effect, as lfUnderline shows at the end. The other values were not
    // touched and must come back as they were given.
    CheckDlgButton(GetActiveWindow(), chx2, 1);
    user::pressKey(VK_RETURN);
    EXPECT_EQ(kernel::exitCodeOf(program), TRUE);
    EXPECT_STREQ(font.lfFaceName, "Times New Roman");
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_EQ(font.lfItalic, 0);
    EXPECT_EQ(font.lfUnderline, 1);
    EXPECT_EQ(font.lfHeight, -16);
    // The size is in tenths of a point, so 12 points give 120.
    EXPECT_EQ(request.iPointSize, 120);
}

} // namespace

namespace {

// In the help file a line with # and a number starts a topic, the rest of that line is its title,
// and the lines below are its text. Context 200 therefore gives the title Colour without its
// number.
TEST_F(CommonDialogs, HelpShowsTheTopicOfAContextId)
{
    writeFile("C:\\WINDOWS\\PRINTER.HLP",
              "#100 Paper\r\nChoose the paper size.\r\n\r\n#200 Colour\r\nAdjust the colours.\r\n");
    const HTASK program = kernel::startTask(
        [] {
            // The program goes on to a message loop, so its task stays alive while the test looks
            // at the topic.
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
    // The topic shown belongs to the task that asked for it and disappears when that task ends.
    kernel::killTask(program);
    EXPECT_FALSE(user::shownHelp());
    // The file has no topic 300, so WinHelp answers FALSE. This program has no loop and ends by
    // itself.
    const HTASK missing =
        kernel::startTask([] { return int(WinHelp(0, "PRINTER.HLP", HELP_CONTEXT, 300)); }, "H2", 0, false);
    kernel::runUntilIdle();
    EXPECT_EQ(kernel::exitCodeOf(missing), FALSE);
}

} // namespace

namespace {

// A program's own template: what its hook sees, and what it reads of its extra control when OK is pressed.
struct TemplateHookLog {
    // The -1 tells a hook that never saw WM_INITDIALOG from one that found an empty list.
    LRESULT filesAtInit = -1; // the files listed when the hook first sees the dialog
    LRESULT facesAtInit = -1;
    bool extraClicked = false;
    bool extraCheckedAtOk = false;
} hookLog;

// One hook serves both kinds of dialog: the file tests read filesAtInit and the font test reads
// facesAtInit.
UINT templateHook(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        hookLog.filesAtInit = SendDlgItemMessage(dialog, lst1, LB_GETCOUNT, 0, 0);
        hookLog.facesAtInit = SendDlgItemMessage(dialog, cmb1, CB_GETCOUNT, 0, 0);
        return TRUE; // the usual answer: let the dialog set the focus
    }
    // In this 16-bit form of WM_COMMAND, wParam is the control's id alone and the notification
    // code is in the high word of lParam, so wParam can be compared directly.
    if (message == WM_COMMAND && wParam == dlgtpl::ExtraBox)
        hookLog.extraClicked = true;
    // The box is read while OK is still being handled, because the control is gone once the dialog
    // has closed. Returning FALSE afterwards lets the dialog carry out the OK.
    if (message == WM_COMMAND && wParam == IDOK)
        hookLog.extraCheckedAtOk = IsDlgButtonChecked(dialog, dlgtpl::ExtraBox) != 0;
    return FALSE;
}

// Saves the whole screen, not just the dialog. The folder is CORVEX_SHOT_DIR if set, otherwise
// TEST_TMPDIR, otherwise /tmp.
void keepPicture(const std::string& name)
{
    const char* folder = std::getenv("CORVEX_SHOT_DIR") ? std::getenv("CORVEX_SHOT_DIR") : std::getenv("TEST_TMPDIR");
    win::gdi::savePng(win::gdi::screen(), std::filesystem::path(folder ? folder : "/tmp") / name);
}

class CustomTemplates : public CommonDialogs {
protected:
    void SetUp() override
    {
        CommonDialogs::SetUp();
        // In the system directory the library is found by its bare name, which is how the tests
        // load it.
        std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / "dlgtpl.dll",
                                   hostPathOf(pc().systemDirectory()) / "dlgtpl.dll");
        hookLog = {};
    }
};

// Open and save in the program's template, named in its library or already loaded by it: the extra check box is there
// and reaches the hook, and the standard controls, wherever the template puts them, list the files and give the name
// chosen.
TEST_F(CustomTemplates, FileDialogsRunInTheProgramsTemplateWithItsExtraControl)
{
    writeFile("C:\\DATA\\A.TXT", "a");
    writeFile("C:\\DATA\\B.TXT", "b");
    // The typed name and the chosen path differ where the dialog completes the name: "new" gets
    // the folder and the default extension and becomes C:\DATA\NEW.TXT.
    struct Case {
        bool save;
        const char* templateName;
        const char* caption;
        const char* typed;
        const char* chosen;
        bool loaded = false;
    };
    for (const Case& c : {Case{false, "#100", "Open a Copy", "b.txt", "C:\\DATA\\B.TXT"},
                          Case{true, "#101", "Save with Backup", "new", "C:\\DATA\\NEW.TXT"},
                          Case{false, "#100", "Open a Copy", "a.txt", "C:\\DATA\\A.TXT", true}}) {
        SCOPED_TRACE(std::string(c.caption) + (c.loaded ? ", loaded" : ""));
        hookLog = {};
        static char file[64];
        static OPENFILENAME request;
        static bool save;
        request = {};
        file[0] = 0;
        save = c.save;
        const HINSTANCE library = LoadLibrary("dlgtpl.dll");
        // LoadLibrary reports failure with a value below 32, so a plain test against zero would
        // miss most errors.
        ASSERT_GE(library, 32);
        // The name "#100" stands for the resource with the number 100.
        const HGLOBAL loaded = c.loaded ? LoadResource(library, FindResource(library, c.templateName, RT_DIALOG)) : 0;
        // The field has two meanings: with OFN_ENABLETEMPLATE it is the library that holds the
        // named template, with OFN_ENABLETEMPLATEHANDLE the memory block of a template already
        // loaded, and then no name is needed.
        request.hInstance = c.loaded ? loaded : library;
        request.lpTemplateName = c.loaded ? nullptr : c.templateName;
        request.lpstrFilter = "Text files\0*.TXT\0All files\0*.*\0";
        request.lpstrFile = file;
        request.nMaxFile = sizeof file;
        request.lpstrInitialDir = "C:\\DATA";
        request.lpstrDefExt = "TXT";
        // Only opening demands an existing file; the name saved in the second case is not on the
        // disk yet.
        request.Flags = (c.loaded ? OFN_ENABLETEMPLATEHANDLE : OFN_ENABLETEMPLATE) | OFN_ENABLEHOOK | OFN_SHOWHELP |
                        (c.save ? 0 : OFN_FILEMUSTEXIST);
        request.lpfnHook = templateHook;
        const HTASK program = kernel::startTask(
            [] { return int(save ? GetSaveFileName(&request) : GetOpenFileName(&request)); }, "TEMPLATES", 0, false);
        kernel::runUntilIdle();
        const HWND dialog = GetActiveWindow();
        char caption[64] = {};
        GetWindowText(dialog, caption, sizeof caption);
        EXPECT_STREQ(caption, c.caption);
        EXPECT_EQ(hookLog.filesAtInit, 2) << "the hook sees the dialog filled in";
        const HWND extra = GetDlgItem(dialog, dlgtpl::ExtraBox);
        ASSERT_NE(extra, 0);
        EXPECT_TRUE(IsWindowVisible(extra));
        EXPECT_EQ(SendDlgItemMessage(dialog, lst2, LB_GETCOUNT, 0, 0), 1); // [..]
        EXPECT_EQ(dialogText(stc1), "c:\\data");
        user::clickWindow(extra);
        kernel::runUntilIdle();
        EXPECT_TRUE(hookLog.extraClicked);
        EXPECT_TRUE(IsDlgButtonChecked(dialog, dlgtpl::ExtraBox));
        keepPicture(std::string("commdlg-template-") + (c.save ? "save" : "open") + ".png");
        // Picking a file from the list puts its name in the field; then the name typed is the one given back.
        SendDlgItemMessage(dialog, lst1, LB_SETCURSEL, 0, 0);
        // LB_SETCURSEL changes the selection without notifying the parent, so the test sends the
        // LBN_SELCHANGE that a click would cause, with the code in the high word.
        SendMessage(dialog, WM_COMMAND, lst1, LPARAM(DWORD(LBN_SELCHANGE) << 16));
        EXPECT_EQ(dialogText(edt1), "a.txt");
        SetDlgItemText(dialog, edt1, c.typed);
        user::clickWindow(GetDlgItem(dialog, IDOK));
        kernel::runUntilIdle();
        EXPECT_EQ(kernel::exitCodeOf(program), TRUE);
        EXPECT_STRCASEEQ(file, c.chosen);
        EXPECT_TRUE(hookLog.extraCheckedAtOk);
        // The task has ended by now, so the dialog no longer needs the template. The block is
        // freed before the library it came from.
        if (loaded)
            FreeResource(loaded);
        FreeLibrary(library);
    }
}

TEST_F(CustomTemplates, TheFontDialogRunsInTheProgramsTemplateWithItsExtraControl)
{
    static LOGFONT font;
    font = {};
    std::strcpy(font.lfFaceName, "Courier New");
    font.lfHeight = -13; // 10 points at 96 dots an inch
    static CHOOSEFONT request;
    request = {};
    request.hInstance = LoadLibrary("dlgtpl.dll");
    ASSERT_GE(request.hInstance, 32);
    request.lpTemplateName = "#102";
    request.lpLogFont = &font;
    request.lpfnHook = templateHook;
    request.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLETEMPLATE | CF_ENABLEHOOK | CF_SHOWHELP;
    const HTASK program = kernel::startTask([] { return int(ChooseFont(&request)); }, "FONTS", 0, false);
    kernel::runUntilIdle();
    const HWND dialog = GetActiveWindow();
    char caption[64] = {};
    GetWindowText(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, "Font of the Lists");
    // The hook runs after the dialog has filled its list of faces, so it already counts all four.
    EXPECT_EQ(hookLog.facesAtInit, 4) << "the hook sees the dialog filled in";
    EXPECT_EQ(dialogText(cmb1), "Courier New");
    // The height of 13 gives 13 * 72 / 96 = 9.75 points, which the dialog shows as the whole
    // number 10.
    EXPECT_EQ(dialogText(cmb3), "10");
    const HWND extra = GetDlgItem(dialog, dlgtpl::ExtraBox);
    ASSERT_NE(extra, 0);
    user::clickWindow(extra);
    kernel::runUntilIdle();
    EXPECT_TRUE(hookLog.extraClicked);
    // The template has no effects: the font chosen is plain, in the size typed.
    SetDlgItemText(dialog, cmb3, "14");
    keepPicture("commdlg-template-font.png");
    user::clickWindow(GetDlgItem(dialog, IDOK));
    kernel::runUntilIdle();
    EXPECT_EQ(kernel::exitCodeOf(program), TRUE);
    EXPECT_TRUE(hookLog.extraCheckedAtOk);
    EXPECT_STREQ(font.lfFaceName, "Courier New");
    // Tenths of a point again: the 14 typed gives 140.
    EXPECT_EQ(request.iPointSize, 140);
    EXPECT_EQ(font.lfUnderline, 0);
    FreeLibrary(request.hInstance);
}

// A template that the library does not have, a handle that is no memory block, or a block that holds no template
// makes the dialog fail, and says why.
TEST_F(CustomTemplates, AMissingTemplateFailsTheDialog)
{
    const HINSTANCE library = LoadLibrary("dlgtpl.dll");
    // The handle is valid and can be locked, so this case gets further than the made-up handle and
    // fails only when the dialog is built from the six zero bytes.
    const HGLOBAL garbage = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 6);
    for (const auto& [flags, instance, expected] :
         {std::tuple{OFN_ENABLETEMPLATE, library, CDERR_FINDRESFAILURE},
          std::tuple{OFN_ENABLETEMPLATEHANDLE, HINSTANCE(0x7FF0), CDERR_LOCKRESFAILURE},
          std::tuple{OFN_ENABLETEMPLATEHANDLE, HINSTANCE(garbage), CDERR_DIALOGFAILURE}}) {
        static OPENFILENAME request;
        request = {};
        static char file[64] = "";
        request.hInstance = instance;
        // The name is set in all three cases but counts only in the first; the other two take the
        // template from the handle.
        request.lpTemplateName = "#999";
        request.lpstrFile = file;
        request.nMaxFile = sizeof file;
        request.Flags = flags;
        const HTASK program = kernel::startTask([] { return int(GetOpenFileName(&request)); }, "MISSING", 0, false);
        kernel::runUntilIdle();
        // No input is given, because the task ends by itself when the dialog cannot be made. FALSE
        // alone would look like Cancel, so the error code is checked as well.
        EXPECT_EQ(kernel::exitCodeOf(program), FALSE) << expected;
        EXPECT_EQ(CommDlgExtendedError(), expected);
    }
    GlobalFree(garbage);
    FreeLibrary(library);
}

} // namespace
