// The window manager, dialogs and controls, worked through their messages and through keys and clicks as a person
// at the PC would give them.
#include "platform/gdi/device.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/session.h"
#include "tests/platform/user/dialogtemplate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace win;
using namespace testing_templates;

// Each test starts on an empty desktop and leaves one.
class User : public ::testing::Test {
protected:
    // Ends the tasks before destroying the windows that remain. The top window is asked for afresh
    // each time, because destroying one window can take others with it. The screen flag is put
    // back for the message box test, which turns it on.
    void TearDown() override
    {
        kernel::shutdownTasks();
        while (const HWND top = GetTopWindow(0))
            DestroyWindow(top);
        user::setScreenWatched(false);
    }
};

// A program's main loop: dialogs get their keys first.
int messageLoop()
{
    MSG message;
    // GetMessage returns zero for WM_QUIT, and that message's wParam becomes the program's exit
    // code.
    while (GetMessage(&message, 0, 0, 0)) {
        // A key message is addressed to the control with the focus, but IsDialogMessage needs the
        // dialog, so climb from child to parent until a window is not a child.
        HWND top = message.hwnd;
        while (GetWindowLong(top, GWL_STYLE) & WS_CHILD)
            top = GetParent(top);
        // When this returns true the message has been dealt with; dispatching it as well would
        // deliver the key twice.
        if (top && IsDialogMessage(top, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return int(message.wParam);
}

// Runs a program on the PC until every task waits; `made` gets what its start returns.
template <typename Start>
HTASK runProgram(Start&& start, HWND* made = nullptr)
{
    // The start function is copied into the task, which goes on living after this call. `made` is
    // written while the task runs inside runUntilIdle, so the caller can use the handle as soon as
    // runProgram returns.
    const HTASK task = kernel::startTask(
        [start, made]() {
            const HWND window = start();
            if (made)
                *made = window;
            return messageLoop();
        },
        "TEST", 0, false);
    kernel::runUntilIdle();
    return task;
}

// Like runProgram, but the body supplies its own exit code and gets no message loop. A body that
// opens a modal dialog is still waiting inside it on return, so whatever it captured by reference
// must live until the dialog ends.
HTASK runTask(std::function<int()> body)
{
    const HTASK task = kernel::startTask(std::move(body), "TEST", 0, false);
    kernel::runUntilIdle();
    return task;
}

// Opens a modeless dialog whose program stays in its message loop, so a test can go on working it.
// The template is read before this returns, which is why a reference to it is enough.
HWND openDialog(const Template& t, DLGPROC procedure)
{
    HWND dialog = 0;
    runProgram(
        [&t, procedure] {
            const HWND d = CreateDialogIndirectParam(0, t.bytes(), 0, procedure, 0);
            ShowWindow(d, SW_SHOW);
            return d;
        },
        &dialog);
    return dialog;
}

// Holds entries of the form "id:code". The fixture does not empty it, so a test that reads it
// clears it first.
std::vector<std::string> notes;

// In the 16-bit form of WM_COMMAND, wParam is the control's id and the high word of lParam is the
// notification code.
BOOL recordingDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        const WORD code = HIWORD(DWORD(lParam));
        notes.push_back(std::to_string(wParam) + ":" + std::to_string(code));
        if ((wParam == IDOK || wParam == IDCANCEL) && code == BN_CLICKED) {
            // The id becomes the dialog's result, which the tests read back as the exit code of
            // the task.
            EndDialog(dialog, int(wParam));
            return TRUE;
        }
        // The focus is asked for while the notification is being handled, since it may have moved
        // on by the time the test looks.
        if (wParam == 30 && code == EN_KILLFOCUS)
            notes.push_back("focus now " + std::to_string(GetDlgCtrlID(GetFocus())));
    }
    // TRUE for WM_INITDIALOG lets the dialog manager place the focus on the first tab stop; FALSE
    // for the rest asks for the default handling.
    return message == WM_INITDIALOG;
}

// The order of the controls matters: it is the tab order. WS_GROUP on 11 and again on 20 makes 11
// and 12 one radio group, and the label 29 stands directly before the field 30 so that its
// mnemonic leads there.
Template settingsDialog()
{
    Template t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 10, 10, 200, 120, "Settings");
    t.add({7, 7, 100, 40, 10, BS_GROUPBOX, Button, "Quality"})
        .add({12, 17, 80, 10, 11, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, Button, "&Draft"})
        .add({12, 29, 80, 10, 12, BS_AUTORADIOBUTTON, Button, "&Normal"})
        .add({7, 52, 100, 10, 20, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, Button, "&Black only"})
        .add({7, 66, 30, 9, 29, SS_LEFT, Static, "&Copies"})
        .add({40, 64, 30, 12, 30, ES_LEFT | WS_BORDER | WS_TABSTOP, Edit, "1"})
        .add({115, 7, 78, 40, 40, LBS_NOTIFY | WS_BORDER | WS_TABSTOP, ListBox, ""})
        .add({90, 100, 50, 14, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, Button, "OK"})
        .add({143, 100, 50, 14, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, Button, "Cancel"});
    return t;
}

TEST_F(User, DialogControlsSitWhereTheTemplateSaysInDialogUnits)
{
    const Template t = settingsDialog();
    const HWND dialog = openDialog(t, recordingDialog);
    ASSERT_NE(dialog, 0);
    // Base units from the dialog's own font: the alphabet's average width, and the font's height.
    const HDC dc = GetDC(dialog);
    // A device context starts with the system font, so the dialog's own has to be selected before
    // anything is measured.
    SelectObject(dc, HFONT(SendMessage(dialog, WM_GETFONT, 0, 0)));
    SIZE alphabet;
    GetTextExtentPoint(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &alphabet);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    ReleaseDC(dialog, dc);
    // The average letter width, rounded to nearest. An extent of 310 for the 52 letters gives 310
    // / 26 = 11, then (11 + 1) / 2 = 6.
    const int baseX = (alphabet.cx / 26 + 1) / 2;
    const int baseY = tm.tmHeight;
    // With a base of zero every expected position would be zero too, and the comparisons below
    // would prove nothing.
    ASSERT_GT(baseX, 3);

    struct Case {
        int id, x, y, cx, cy;
    };
    for (const Case& c : {Case{20, 7, 52, 100, 10}, Case{30, 40, 64, 30, 12}, Case{IDCANCEL, 143, 100, 50, 14}}) {
        RECT r;
        GetWindowRect(GetDlgItem(dialog, c.id), &r);
        POINT at{r.left, r.top};
        ScreenToClient(dialog, &at);
        EXPECT_EQ(at.x, c.x * baseX / 4) << c.id;
        EXPECT_EQ(at.y, c.y * baseY / 8) << c.id;
        // A size is the difference between two converted edges, not the converted size. With baseX
        // = 5, Cancel runs from 143 * 5 / 4 = 178 to 193 * 5 / 4 = 241 and is 63 wide, while 50 *
        // 5 / 4 alone gives 62.
        EXPECT_EQ(r.right - r.left, (c.x + c.cx) * baseX / 4 - c.x * baseX / 4) << c.id;
        EXPECT_EQ(r.bottom - r.top, (c.y + c.cy) * baseY / 8 - c.y * baseY / 8) << c.id;
    }
    RECT client;
    GetClientRect(dialog, &client);
    // The client area follows the same rule, starting from the dialog's own x of 10.
    EXPECT_EQ(client.right, (10 + 200) * baseX / 4 - 10 * baseX / 4);
    // The frame fits round the client area.
    RECT frame;
    GetWindowRect(dialog, &frame);
    EXPECT_EQ(frame.bottom - frame.top - client.bottom,
              GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYDLGFRAME));
    // A template cut short makes no dialog.
    auto bytes = t.bytes();
    // The last five bytes are the end of "Cancel", its terminator and the extra data length, so
    // the cut falls inside the last control's text.
    bytes.resize(bytes.size() - 5);
    // The missing dialog is turned into exit code 1, so that the result can be read from outside
    // the task.
    const HTASK broken =
        runTask([&] { return CreateDialogIndirectParam(0, bytes, 0, recordingDialog, 0) == 0 ? 1 : 0; });
    EXPECT_EQ(kernel::exitCodeOf(broken), 1);
}

// What the controls held when OK was pressed, copied out because the dialog's windows are gone
// once it has ended.
struct Seen {
    UINT normal, black;
    std::string copies;
};
// okReadingDialog writes through this, so a test points it at its own variable before the dialog
// runs.
Seen* seenAtOk = nullptr;

BOOL okReadingDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The controls are read before the message is passed on, because recordingDialog ends the
    // dialog on IDOK.
    if (message == WM_COMMAND && wParam == IDOK) {
        seenAtOk->normal = IsDlgButtonChecked(dialog, 12);
        seenAtOk->black = IsDlgButtonChecked(dialog, 20);
        char text[16];
        GetDlgItemText(dialog, 30, text, sizeof text);
        seenAtOk->copies = text;
    }
    return recordingDialog(dialog, message, wParam, lParam);
}

// Text after a tab starts at the tab stop itself, whatever came before it on the line, so columns line up.
TEST_F(User, TabbedTextStartsEachColumnAtItsTabStop)
{
    const HDC dc = CreateCompatibleDC(0);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, 400, 40);
    SelectObject(dc, bitmap);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    // The tab stop is counted in average character widths, and with DT_TABSTOP that count sits in
    // bits 8 to 15 of the format: hence 25 here and 25 << 8 below.
    const int stop = 25 * tm.tmAveCharWidth;
    SIZE bar;
    GetTextExtentPoint(dc, "|", 1, &bar);
    const UINT format = DT_EXPANDTABS | DT_TABSTOP | (25 << 8) | DT_NOPREFIX;
    // Draws the text on white and returns the leftmost black column near or after the tab stop, or
    // -1 if there is none. Starting at the stop skips the letters of the label, so a label must be
    // narrower than the stop.
    const auto barAt = [&](const char* text) {
        RECT r{0, 0, 400, 40};
        PatBlt(dc, 0, 0, 400, 40, WHITENESS);
        DrawText(dc, text, -1, &r, format);
        for (int x = 0; x < 400; ++x)
            for (int y = 0; y < tm.tmHeight; ++y)
                if (x >= stop - 1 && GetPixel(dc, x, y) == RGB(0, 0, 0))
                    return x;
        return -1;
    };
    const int after = barAt("i\t|");
    // The bar's stroke may stand a little inside its character cell, so any column within the
    // bar's width will do.
    EXPECT_GE(after, stop);
    EXPECT_LT(after, stop + bar.cx);
    EXPECT_EQ(barAt("Wide label\t|"), after);
    EXPECT_EQ(barAt("Label, longer\t|"), after);
    // The context goes first, because a bitmap cannot be deleted while it is selected into one.
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST_F(User, TheKeyboardAloneWorksADialog)
{
    notes.clear();
    Seen seen{};
    seenAtOk = &seen;
    const Template t = settingsDialog();
    // This returns with the modal dialog waiting for input. The template and `seen` are used by
    // reference and outlive the dialog.
    const HTASK program = runTask([&] { return DialogBoxIndirectParam(0, t.bytes(), 0, okReadingDialog, 0); });
    // Tab from the first control, arrows within the radio group, a mnemonic, text typed into the edit, Enter.
    user::pressKey(VK_TAB); // to the check box
    user::pressKey(VK_TAB); // to the edit field
    user::typeText("3");    // replaces the selected "1"
    // Shift has to stay down across the Tab, so it is pressed and let go by separate events.
    user::keyEvent(VK_SHIFT, true);
    user::pressKey(VK_TAB); // back to the check box
    user::keyEvent(VK_SHIFT, false);
    user::pressKey(VK_SPACE); // checks it
    user::keyEvent(VK_MENU, true);
    user::pressKey('N'); // Alt+N: the Normal radio button
    user::keyEvent(VK_MENU, false);
    user::pressKey(VK_RETURN);
    EXPECT_EQ(kernel::exitCodeOf(program), IDOK);
    EXPECT_EQ(seen.normal, 1u);
    EXPECT_EQ(seen.black, 1u);
    EXPECT_EQ(seen.copies, "3");
    // Leaving the edit field: the focus is already on the check box when the field hears it lost it.
    const auto killed = std::find(notes.begin(), notes.end(), "30:" + std::to_string(EN_KILLFOCUS));
    ASSERT_NE(killed, notes.end());
    // There is an entry after `killed`: recordingDialog adds the focus note directly after noting
    // the loss of the focus.
    EXPECT_EQ(*(killed + 1), "focus now 20");

    const HTASK again = runTask([&] { return DialogBoxIndirectParam(0, t.bytes(), 0, recordingDialog, 0); });
    // Esc reaches the dialog procedure as a click of IDCANCEL, so the same branch ends the dialog.
    user::pressKey(VK_ESCAPE);
    EXPECT_EQ(kernel::exitCodeOf(again), IDCANCEL);
}

TEST_F(User, TheMouseAloneWorksADialog)
{
    const Template t = settingsDialog();
    const HWND dialog = openDialog(t, recordingDialog);
    // The controls are found without their mnemonic mark and, as "normal" shows, without regard to
    // case.
    user::clickWindow(user::findWindowByText("Black only"));
    user::clickWindow(user::findWindowByText("normal"));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 20), 1u);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 12), 1u);
    // Both radio buttons belong to one group, so at most one of them may be checked.
    EXPECT_EQ(IsDlgButtonChecked(dialog, 11), 0u);
    // A press that leaves the button before it is let go is no click.
    RECT r;
    GetWindowRect(GetDlgItem(dialog, 20), &r);
    // The button captures the mouse when pressed, so it also hears of a release outside itself.
    // The box is checked at this point, and a press taken as a click would clear it.
    user::mouseButton(r.left + 2, r.top + 2, user::MouseButton::Left, true);
    user::mouseMove(r.left - 50, r.top - 50);
    user::mouseButton(r.left - 50, r.top - 50, user::MouseButton::Left, false);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 20), 1u);
}

TEST_F(User, ControlsNotifyWhatTheProgramsRelyOn)
{
    notes.clear();
    const Template t = settingsDialog();
    const HWND dialog = openDialog(t, recordingDialog);
    // Opening the dialog may have sent notifications of its own; only those caused from here on
    // count.
    notes.clear();
    const HWND list = GetDlgItem(dialog, 40);
    // The list has no LBS_SORT style, so the strings keep this order and Photo is entry 1.
    for (const char* s : {"Plain", "Photo", "Film"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessage(list, LB_SETCURSEL, 1, 0);
    CheckDlgButton(dialog, 20, 1);
    EXPECT_TRUE(notes.empty()); // setting a selection or a check tells nobody
    SetDlgItemText(dialog, 30, "12345");
    // The order is part of the check: an edit field sends EN_UPDATE before it shows the new text
    // and EN_CHANGE after.
    EXPECT_EQ(notes, (std::vector<std::string>{"30:" + std::to_string(EN_UPDATE), "30:" + std::to_string(EN_CHANGE)}));
    char text[16];
    GetDlgItemText(dialog, 30, text, sizeof text);
    EXPECT_STREQ(text, "12345");
    // Choosing the chosen entry again is told again.
    RECT item;
    // The rectangle is in the list's client coordinates, while clicks are given in screen
    // coordinates, so the middle of the entry is converted below.
    SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    POINT at{INT((item.left + item.right) / 2), INT((item.top + item.bottom) / 2)};
    ClientToScreen(list, &at);
    notes.clear();
    user::click(at.x, at.y);
    user::click(at.x, at.y);
    const std::string change = "40:" + std::to_string(LBN_SELCHANGE);
    // Entry 1 is already selected, so neither click changes the selection. Counting one kind of
    // note leaves room for others, such as those about the focus.
    EXPECT_EQ(std::count(notes.begin(), notes.end(), change), 2);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    // Messages to no window are harmless.
    EXPECT_EQ(SendMessage(0, WM_USER + 5, 1, 2), 0);
}

int subclassCalls = 0;
// The procedure that SetWindowProc replaced. countingProcedure passes each message on to it, so it
// must be set before a message arrives there.
WNDPROC original = nullptr;

LRESULT countingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT)
        ++subclassCalls;
    // Passing on to the old procedure, not to DefWindowProc, is what keeps the window an edit
    // field.
    return CallWindowProc(original, window, message, wParam, lParam);
}

TEST_F(User, SubclassingPutsAProcedureInFrontOfTheClasssOwn)
{
    HWND edit = 0;
    runProgram([] { return CreateWindow("EDIT", "", WS_POPUP | WS_BORDER, 0, 0, 80, 20, 0, 0, 0, nullptr); }, &edit);
    original = SetWindowProc(edit, countingProcedure);
    ASSERT_NE(original, nullptr);
    SetWindowText(edit, "abc");
    EXPECT_EQ(subclassCalls, 1);
    char text[8];
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "abc"); // the class's procedure still did its work
    // Putting the old procedure back returns the one it displaces. The count then stays at 1, as
    // texts no longer pass through countingProcedure.
    EXPECT_EQ(SetWindowProc(edit, original), countingProcedure);
    SetWindowText(edit, "d");
    EXPECT_EQ(subclassCalls, 1);
    // Property names are matched without regard to case, and the properties go when their window
    // is destroyed.
    SetProp(edit, "VTP", 0x1234);
    EXPECT_EQ(GetProp(edit, "vtp"), 0x1234);
    DestroyWindow(edit);
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(GetProp(edit, "VTP"), 0);
}

// Paints a hatch with text on it, so that a repaint with a shifted origin or a wrong clip changes
// pixels that a plain fill would leave alike.
LRESULT paintedProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        RECT all;
        GetClientRect(window, &all);
        const HBRUSH brush = CreateHatchBrush(HS_DIAGCROSS, RGB(200, 0, 0));
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        // Without this the text would fill its own background and wipe out the hatch between the
        // letters.
        SetBkMode(dc, TRANSPARENT);
        TextOut(dc, 5, 5, "Uncover me", 10);
        // BeginPaint and EndPaint belong together; BeginPaint marks the window as painted, and
        // without it WM_PAINT would keep coming back.
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(User, UncoveringAWindowRepaintsItPixelForPixel)
{
    WNDCLASS wc;
    wc.lpfnWndProc = paintedProcedure;
    // A class may name a system colour in place of a brush; the one added keeps colour 0 apart
    // from having no brush.
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = "Painted";
    RegisterClass(&wc);
    HWND below = 0;
    runProgram(
        [] {
            return CreateWindow("Painted", "Below", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200, 0, 0, 0,
                                nullptr);
        },
        &below);
    // This is a copy of the whole screen, so later drawing does not change it.
    const auto before = gdi::screen().pixels;
    HWND cover = 0;
    runProgram(
        [] {
            return CreateWindow("Painted", "Cover", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120, 90, 300, 200, 0, 0, 0,
                                nullptr);
        },
        &cover);
    // Shows that the cover did draw; otherwise the comparison at the end would hold without
    // anything having been repainted.
    EXPECT_NE(gdi::screen().pixels, before);
    // Moving the cover about and then closing it, so the window below is active again, leaves the first picture.
    MoveWindow(cover, 20, 150, 300, 200, TRUE);
    // The part uncovered by the move is painted now, before the cover goes away altogether.
    kernel::runUntilIdle();
    // The message is queued for the cover's own task, and DefWindowProc answers WM_CLOSE by
    // destroying the window.
    PostMessage(cover, WM_CLOSE, 0, 0);
    kernel::runUntilIdle();
    EXPECT_FALSE(IsWindow(cover));
    EXPECT_EQ(GetActiveWindow(), below);
    // The comparison is made outside the macro, so a failure does not print every pixel.
    EXPECT_TRUE(gdi::screen().pixels == before);
    UnregisterClass("Painted", 0);
}

TEST_F(User, WindowsMoveSizeAndMinimiseByTheirFrames)
{
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Plain";
    RegisterClass(&wc);
    HWND plain = 0;
    runProgram(
        [] {
            return CreateWindow("Plain", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 150, 0, 0, 0, nullptr);
        },
        &plain);
    RECT r;
    GetWindowRect(plain, &r);
    // Drag by the caption.
    user::mouseMove(r.left + 60, r.top + 10);
    // The mouse travels from (60, 10) to (90, 30) within the window's old position, so the window
    // should move by 30 and 20 and keep its size.
    user::mouseButton(r.left + 60, r.top + 10, user::MouseButton::Left, true);
    user::mouseMove(r.left + 90, r.top + 30);
    user::mouseButton(r.left + 90, r.top + 30, user::MouseButton::Left, false);
    RECT moved;
    GetWindowRect(plain, &moved);
    EXPECT_EQ(moved, (RECT{INT(r.left + 30), INT(r.top + 20), INT(r.right + 30), INT(r.bottom + 20)}));
    // Size by the bottom-right corner.
    user::mouseButton(moved.right - 1, moved.bottom - 1, user::MouseButton::Left, true);
    // The right and bottom edges lie outside the window, so right - 1 is the last column in it.
    // From there to right + 49 is 50 pixels, which makes 200 into 250; likewise 10 pixels make 150
    // into 160.
    user::mouseMove(moved.right + 49, moved.bottom + 9);
    user::mouseButton(moved.right + 49, moved.bottom + 9, user::MouseButton::Left, false);
    RECT sized;
    GetWindowRect(plain, &sized);
    EXPECT_EQ(sized.right - sized.left, 250);
    EXPECT_EQ(sized.bottom - sized.top, 160);
    // Minimise from the caption's button, and open the icon again with a click.
    RECT box;
    GetWindowRect(plain, &box);
    // The x passes the two 16-pixel buttons on the right and then goes 8 further, to the middle of
    // the third: 46 pixels in all from the edge.
    user::click(box.right - 4 - 2 - 16 - 16 - 8, box.top + 4 + 8); // the minimise button, left of maximise and close
    EXPECT_TRUE(IsIconic(plain));
    // Minimising a second time must not replace the remembered normal rectangle with the icon's,
    // which the placement is checked for below.
    SendMessage(plain, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(plain));
    WINDOWPLACEMENT placement;
    GetWindowPlacement(plain, &placement);
    EXPECT_EQ(placement.showCmd, SW_SHOWMINIMIZED);
    EXPECT_EQ(placement.rcNormalPosition, sized);
    user::clickWindow(plain);
    EXPECT_FALSE(IsIconic(plain));
    GetWindowRect(plain, &r);
    EXPECT_EQ(r, sized);
    // Moves gathered and made together; the task's windows one by one.
    HDWP moves = BeginDeferWindowPos(1);
    // Each call returns the handle to go on with. The arguments are a position and a size, so the
    // rectangle ends at 5 + 120 = 125 and 6 + 80 = 86, and the window goes there when
    // EndDeferWindowPos is called.
    moves = DeferWindowPos(moves, plain, 0, 5, 6, 120, 80, SWP_NOZORDER);
    EXPECT_TRUE(EndDeferWindowPos(moves));
    GetWindowRect(plain, &r);
    EXPECT_EQ(r, (RECT{5, 6, 125, 86}));
    int count = 0;
    EnumTaskWindows(
        GetWindowTask(plain),
        [](HWND, LPARAM counter) -> BOOL {
            // The counter's address travels as the LPARAM, and returning TRUE asks for the next
            // window.
            ++*reinterpret_cast<int*>(counter);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    EXPECT_EQ(count, 1);
}

TEST_F(User, MessageBoxesWithoutAWatchedScreenAnswerSafely)
{
    struct Case {
        UINT type;
        int answer;
        const char* shown;
    };
    // The answer expected is the one that commits to least: Cancel where it is offered, otherwise
    // No or Abort, and OK where there is no other button.
    const Case cases[] = {
        {MB_OK, IDOK, "[OK]"},
        {MB_OKCANCEL, IDCANCEL, "[Cancel]"},
        {MB_YESNO | MB_ICONQUESTION, IDNO, "[No]"},
        {MB_YESNOCANCEL, IDCANCEL, "[Cancel]"},
        {MB_ABORTRETRYIGNORE, IDABORT, "[Abort]"},
        {MB_RETRYCANCEL, IDCANCEL, "[Cancel]"},
    };
    for (const auto& c : cases) {
        // Capturing starts anew for each case, so that the text read back belongs to one box
        // alone.
        testing::internal::CaptureStderr();
        EXPECT_EQ(MessageBox(0, "The printer\nis out of paper.", "Printing", c.type), c.answer);
        const std::string written = testing::internal::GetCapturedStderr();
        // The line break inside the message is written as a space, which keeps a box to one line
        // of output.
        EXPECT_EQ(written, std::string("Printing: The printer is out of paper. ") + c.shown + "\n");
    }
    // Watched, the box waits for its answer: here a key press.
    user::setScreenWatched(true);
    // The box now waits for input, so it runs in a task; called directly, it would keep the test
    // from reaching the key press.
    const HTASK asking =
        runTask([] { return MessageBox(0, "Print the test page?", "Printer", MB_YESNO | MB_ICONQUESTION); });
    user::keyEvent(VK_MENU, true);
    user::pressKey('Y');
    user::keyEvent(VK_MENU, false);
    EXPECT_EQ(kernel::exitCodeOf(asking), IDYES);
}

} // namespace

namespace {

std::vector<UINT> endings;

// Notes the two session messages and still passes them on: DefWindowProc answers
// WM_QUERYENDSESSION with consent, without which the session would not end.
LRESULT endingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_QUERYENDSESSION || message == WM_ENDSESSION)
        endings.push_back(message);
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(User, ClosingTheDisplayEndsTheSessionProperly)
{
    // SDL's dummy driver needs no real screen. It has to be chosen before the display is opened.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    WNDCLASS wc;
    wc.lpfnWndProc = endingProcedure;
    wc.lpszClassName = "Ending";
    RegisterClass(&wc);
    endings.clear();
    HWND window = 0;
    runProgram(
        [] {
            return CreateWindow("Ending", "Program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, 0, 0, 0,
                                nullptr);
        },
        &window);
    // Another program presses the close box of the display once it is up.
    kernel::startTask(
        [] {
            // No runUntilIdle follows the start of this task, unlike in runProgram, because the
            // request is meant to come while runOnDisplay has the display up.
            user::requestSessionEnd();
            MSG m;
            // The task stays in a loop after asking, so it is itself one of the tasks that the end
            // of the session has to finish.
            while (GetMessage(&m, 0, 0, 0))
                DispatchMessage(&m);
            return 0;
        },
        "CLOSER", 0, false);
    ASSERT_TRUE(user::runOnDisplay({}));
    // The question must come before the announcement, and each just once.
    EXPECT_EQ(endings, (std::vector<UINT>{WM_QUERYENDSESSION, WM_ENDSESSION}));
    EXPECT_TRUE(kernel::liveTasks().empty());
    EXPECT_FALSE(IsWindow(window));
}

} // namespace

namespace {

std::vector<UINT> commands;

// For a choice from a menu or an accelerator, wParam of WM_COMMAND is the item's id.
LRESULT menuProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        commands.push_back(UINT(wParam));
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(User, MenusWorkWithTheMouseTheKeyboardAndAccelerators)
{
    WNDCLASS wc;
    wc.lpfnWndProc = menuProcedure;
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = "WithMenu";
    RegisterClass(&wc);
    commands.clear();
    // The menu is static so that the lambda below can use it without capturing it. The text after
    // the tab is only shown beside the item; the key itself works through the accelerator table
    // further down.
    static const auto bar = res::encodeMenu(
        {res::popup("&Job", {res::item("&Pause", 101), res::separator(), res::item("&Delete\tCtrl+D", 102)}),
         res::popup("&View", {res::item("&Status bar", 201, res::MF_CHECKED)})});
    HWND window = 0;
    runProgram(
        [] {
            return CreateWindow("WithMenu", "Queues", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200, 0,
                                LoadMenuIndirect(bar), 0, nullptr);
        },
        &window);
    const HMENU menu = GetMenu(window);
    ASSERT_NE(menu, 0);
    // The separator counts as an item, which makes three.
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(menu, 0)), 3);
    // Searching by command also looks into the popups, so the id 201 is found from the bar's
    // handle.
    EXPECT_EQ(GetMenuState(menu, 201, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    // The bar sits between the caption and the client area.
    RECT frame, client;
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    EXPECT_EQ(frame.bottom - frame.top - client.bottom,
              2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU));

    // The mouse: open Job on the bar, choose Delete.
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    // The bar ends where the client area starts, so half its height above the origin is its
    // middle.
    user::click(origin.x + 12, origin.y - GetSystemMetrics(SM_CYMENU) / 2);
    gdi::savePng(gdi::screen(), testing::TempDir() + "menu.png");
    // While its menu is open, Job is highlighted on the bar, and only Job.
    const POINT besideJob{INT(origin.x + 4), INT(origin.y - 2)};
    EXPECT_EQ(gdi::screen().at(besideJob.x, besideJob.y), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(gdi::screen().at(besideJob.x + 60, besideJob.y), GetSysColor(COLOR_MENU));
    // Altogether 38 pixels below the top of the client area: past Pause and the separator and into
    // Delete.
    user::click(origin.x + 30, origin.y + 3 + 18 + 8 + 9);
    EXPECT_EQ(commands, (std::vector<UINT>{102}));
    // Choosing an item closes the menu, and the bar has to lose its highlight with it.
    EXPECT_EQ(gdi::screen().at(besideJob.x, besideJob.y), GetSysColor(COLOR_MENU));

    // The keyboard: Alt+J, down past the separator, Enter; then Alt+J and Esc chooses nothing.
    user::keyEvent(VK_MENU, true);
    user::pressKey('J');
    user::keyEvent(VK_MENU, false);
    user::pressKey(VK_DOWN);
    user::pressKey(VK_DOWN);
    user::pressKey(VK_RETURN);
    user::keyEvent(VK_MENU, true);
    user::pressKey('J');
    user::keyEvent(VK_MENU, false);
    user::pressKey(VK_ESCAPE);
    EXPECT_EQ(commands, (std::vector<UINT>{102, 102}));

    // The system menu from the keyboard: Alt+Space, then N for Minimize.
    user::keyEvent(VK_MENU, true);
    user::pressKey(VK_SPACE);
    user::keyEvent(VK_MENU, false);
    user::pressKey('N');
    // Choices from the system menu arrive as WM_SYSCOMMAND, so `commands` does not grow here, as
    // the last check of it confirms.
    EXPECT_TRUE(IsIconic(window));

    // Accelerators: Ctrl+D gives Delete.
    const BYTE table[] = {FVIRTKEY | FCONTROL | 0x80, 'D', 0, 102, 0};
    // An entry is five bytes: the flags, then the key and the id in 16 bits each, low byte first.
    // The 0x80 among the flags marks the last entry.
    const HACCEL accelerators = CreateAcceleratorTable(table);
    // The message carries no trace of Ctrl, so it has to be noted as held in the keyboard's state.
    keyboard::noteKey(VK_CONTROL, true);
    MSG press{window, WM_KEYDOWN, 'D', 0, 0, {}};
    EXPECT_EQ(TranslateAccelerator(window, accelerators, &press), 1);
    keyboard::noteKey(VK_CONTROL, false);
    // Without Ctrl the entry does not match. The zero tells a message loop to go on with the key,
    // and no command is sent.
    EXPECT_EQ(TranslateAccelerator(window, accelerators, &press), 0);
    EXPECT_EQ(commands, (std::vector<UINT>{102, 102, 102}));
}

// One scroll message as the window received it, comparable so that a whole sequence can be checked
// at once.
struct Scroll {
    UINT message;
    WPARAM code;
    int position;
    friend bool operator==(const Scroll&, const Scroll&) = default;
};
std::vector<Scroll> scrolls;
std::vector<int> clientHeights;

// In the 16-bit form of the scroll messages, the low word of lParam is the thumb's position and
// the high word is the handle of a scroll bar control, which is zero for a window's own bars.
LRESULT scrollingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HSCROLL || message == WM_VSCROLL) {
        EXPECT_EQ(HIWORD(DWORD(lParam)), 0) << "a window's own bar is no control";
        scrolls.push_back({message, wParam, int(LOWORD(DWORD(lParam)))});
        return 0;
    }
    // The high word of lParam in WM_SIZE is the new height of the client area, which shows when
    // the horizontal bar comes or goes.
    if (message == WM_SIZE)
        clientHeights.push_back(HIWORD(DWORD(lParam)));
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(User, AWindowsOwnScrollBarsTellItWhatIsPressedAndShowWhileTheirRangeIsNotEmpty)
{
    WNDCLASS wc;
    wc.lpfnWndProc = scrollingProcedure;
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = "Scrolling";
    RegisterClass(&wc);
    scrolls.clear();
    HWND window = 0;
    runProgram(
        [] {
            return CreateWindow("Scrolling", "Journal", WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL | WS_VISIBLE, 20,
                                20, 300, 200, 0, 0, 0, nullptr);
        },
        &window);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    const int frame = GetSystemMetrics(SM_CXFRAME);
    RECT client;
    GetClientRect(window, &client);
    // The vertical bar takes its width from the client area and the horizontal bar takes its
    // height. The same two measures serve for both directions below.
    EXPECT_EQ(client.right, 300 - 2 * frame - bar);
    EXPECT_EQ(client.bottom, 200 - 2 * frame - GetSystemMetrics(SM_CYCAPTION) - bar);

    // The range clamps the position.
    SetScrollRange(window, SB_VERT, 0, 10, TRUE);
    // The call returns the position from before it: first 0, then 3, although the 50 asked for is
    // cut to 10.
    EXPECT_EQ(SetScrollPos(window, SB_VERT, 3, TRUE), 0);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 3);
    EXPECT_EQ(SetScrollPos(window, SB_VERT, 50, TRUE), 3);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 10);
    SetScrollPos(window, SB_VERT, 0, TRUE);
    gdi::savePng(gdi::screen(), testing::TempDir() + "scrollbars.png");
    POINT corner{client.right, client.bottom}; // where the two bars meet, in screen coordinates
    ClientToScreen(window, &corner);
    EXPECT_EQ(gdi::screen().at(corner.x + bar / 2, corner.y + bar / 2), GetSysColor(COLOR_BTNFACE));

    // Presses on the vertical bar: its lower arrow, the track below the thumb, and the thumb dragged past the end.
    const int x = corner.x + bar / 2;
    // The top of the client area in screen coordinates, where the vertical bar begins with its
    // upper arrow.
    const int top = corner.y - client.bottom;
    user::click(x, corner.y - bar / 2);
    // At position 0 the thumb lies directly under the upper arrow, so two bar widths and a little
    // more reach the track below it.
    user::click(x, top + 2 * bar + 10);
    // One and a half bar widths down is the middle of the thumb.
    user::mouseButton(x, top + bar + bar / 2, user::MouseButton::Left, true);
    user::mouseMove(x, corner.y + 40);
    user::mouseButton(x, corner.y + 40, user::MouseButton::Left, false);
    // The horizontal bar's left arrow.
    user::click(corner.x - client.right + bar / 2, corner.y + bar / 2);
    // The window does not set a position in answer, so the thumb stays at 0 between the presses.
    // Only the two thumb codes carry a position, held at the range's end of 10 although the mouse
    // went further, and each press closes with SB_ENDSCROLL.
    EXPECT_EQ(scrolls, (std::vector<Scroll>{{WM_VSCROLL, SB_LINEDOWN, 0},
                                            {WM_VSCROLL, SB_ENDSCROLL, 0},
                                            {WM_VSCROLL, SB_PAGEDOWN, 0},
                                            {WM_VSCROLL, SB_ENDSCROLL, 0},
                                            {WM_VSCROLL, SB_THUMBTRACK, 10},
                                            {WM_VSCROLL, SB_THUMBPOSITION, 10},
                                            {WM_VSCROLL, SB_ENDSCROLL, 0},
                                            {WM_HSCROLL, SB_LINEUP, 0},
                                            {WM_HSCROLL, SB_ENDSCROLL, 0}}));

    // An empty range takes the horizontal bar away and gives its room to the client area; a range brings it back.
    clientHeights.clear();
    SetScrollRange(window, SB_HORZ, 0, 0, TRUE);
    kernel::runUntilIdle();
    // There must be exactly one entry: the client area grows by the bar's height and the window is
    // told of it once.
    EXPECT_EQ(clientHeights, (std::vector<int>{int(client.bottom + bar)}));
    // The hit test takes screen coordinates. The point lies where the horizontal bar was, to the
    // left of the corner, so the answer tells whether the bar is there.
    EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, LPARAM(MAKELONG(WORD(x - bar), WORD(corner.y + bar / 2)))),
              HTCLIENT);
    SetScrollRange(window, SB_HORZ, 0, 5, TRUE);
    kernel::runUntilIdle();
    EXPECT_EQ(clientHeights.back(), client.bottom);
    EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, LPARAM(MAKELONG(WORD(x - bar), WORD(corner.y + bar / 2)))),
              HTHSCROLL);
}

} // namespace

namespace {

LRESULT ownerDrawingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MEASUREITEM) {
        // A list of the LBS_OWNERDRAWVARIABLE kind asks its owner how high an item is before it
        // has the item drawn.
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 20;
        return 1;
    }
    if (message == WM_DRAWITEM) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // The solid colour makes a single pixel inside the item enough to tell whether the drawing
        // is still there.
        const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(item->hDC, &item->rcItem, red);
        DeleteObject(red);
        return 1;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// A child that paints itself before its parent, as a list box does when it takes the focus, is drawn again after
// the parent has painted over it.
TEST_F(User, AChildPaintedBeforeItsParentIsNotLostUnderTheParent)
{
    WNDCLASS wc;
    wc.lpfnWndProc = ownerDrawingProcedure;
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = "Owner";
    RegisterClass(&wc);
    HWND list = 0;
    runProgram(
        [] {
            const HWND owner =
                CreateWindow("Owner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0, 0, 0, nullptr);
            const HWND made = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE, 10, 10, 200,
                                           100, owner, HMENU(7), 0, nullptr);
            // Without LBS_HASSTRINGS an owner-drawn list keeps the number itself as the item's
            // data, so 1 is not taken for the address of a text.
            SendMessage(made, LB_ADDSTRING, 0, 1);
            return made;
        },
        &list);
    // This point is inside item 0, which the owner made 20 pixels high.
    POINT corner{5, 5};
    ClientToScreen(list, &corner);
    // A COLORREF has red in its lowest byte, so RGB(255, 0, 0) is 0x0000FF; the mask drops the
    // highest byte, which is not part of the colour.
    const auto red = [&] { return gdi::screen().at(corner.x, corner.y) & 0xFFFFFF; };
    EXPECT_EQ(red(), 0x0000FFu);
    // The order makes the case: the owner is due for repainting, the list is made to paint ahead
    // of it, and only then does the owner get its turn to erase.
    InvalidateRect(GetParent(list), nullptr, TRUE);
    UpdateWindow(list);
    kernel::runUntilIdle();
    EXPECT_EQ(red(), 0x0000FFu) << "the owner's drawing of item 0";
    UnregisterClass("Owner", 0);
}

// An owner that sets a field's text while it erases, under a modal box that has it drawn again as the box comes up:
// the field paints at once and the owner's erasing then covers it, so it is drawn again after the owner.
BOOL erasingOwner(HWND dialog, UINT message, WPARAM, LPARAM)
{
    // The result for this message is FALSE, so the default erasing still follows, after the field
    // has been given its text.
    if (message == WM_ERASEBKGND)
        SetDlgItemText(dialog, 30, "42");
    return message == WM_INITDIALOG;
}

BOOL ownerRepaintingBox(HWND dialog, UINT message, WPARAM, LPARAM)
{
    // For an owned popup GetParent gives the owner, so this marks the dialog under the box for
    // repainting.
    if (message == WM_INITDIALOG)
        InvalidateRect(GetParent(dialog), nullptr, TRUE);
    return message == WM_INITDIALOG;
}

TEST_F(User, AFieldUnderANewModalBoxKeepsItsPictureWhenTheOwnerRepaints)
{
    Template owner(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 200, 120, "Owner");
    owner.add({10, 80, 40, 12, 30, ES_RIGHT | WS_BORDER, Edit, "1"});
    // The box starts at x = 100 and the field ends at 50, so the box does not cover the pixels
    // counted below.
    Template box(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 100, 0, 80, 40, "Box");
    box.add({10, 10, 50, 14, IDOK, BS_DEFPUSHBUTTON, Button, "OK"});
    HWND field = 0;
    // When this returns, the task is still inside the modal box, so the screen is examined with
    // the box up. The field's handle comes out through the reference.
    runTask([&] {
        const HWND made = CreateDialogIndirectParam(0, owner.bytes(), 0, erasingOwner, 0);
        field = GetDlgItem(made, 30);
        return DialogBoxIndirectParam(0, box.bytes(), made, ownerRepaintingBox, 0);
    });
    ASSERT_NE(field, 0);
    RECT r;
    GetClientRect(field, &r);
    // A RECT is laid out as two points, so asking for two converts both corners to screen
    // coordinates.
    MapWindowPoints(field, 0, reinterpret_cast<POINT*>(&r), 2);
    // Counts the pixels in three system colours; each comparison adds 0 or 1. The client rectangle
    // leaves out the field's border, which is no part of the question.
    int text = 0, paper = 0, face = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = gdi::screen().at(x, y) & 0xFFFFFF;
            text += c == GetSysColor(COLOR_WINDOWTEXT);
            paper += c == GetSysColor(COLOR_WINDOW);
            face += c == GetSysColor(COLOR_BTNFACE);
        }
    EXPECT_GT(text, 0) << "the digits";
    EXPECT_GT(paper, 0) << "the field's white";
    EXPECT_EQ(face, 0) << "nothing of the owner's erasing";
}

// A program's window classes go with its last instance, so that it can be started again; while another instance
// of it runs they stay.
TEST_F(User, AProgramsClassesGoWithItsLastInstance)
{
    constexpr HINSTANCE program = HINSTANCE(0x2345);
    // RegisterClass returns zero when the name is already taken, so a class left behind by an
    // earlier instance would show as exit code 1.
    const auto registerAndEnd = [] {
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = DefWindowProc;
        windowClass.hInstance = program;
        windowClass.lpszClassName = "AGAIN";
        return RegisterClass(&windowClass) != 0 ? 0 : 1;
    };
    HTASK first = kernel::startTask(registerAndEnd, "AGAIN", program, false);
    kernel::runUntilIdle();
    EXPECT_EQ(kernel::exitCodeOf(first), 0);
    WNDCLASS found{};
    // The only instance has ended, so its class must have gone with it.
    EXPECT_FALSE(GetClassInfo(0, "AGAIN", &found));

    // One instance waits for a message while the other registers and ends.
    const HTASK waiting = kernel::startTask(
        [] {
            // This returns at the first message, the one posted below, and then the task ends.
            MSG message;
            GetMessage(&message, 0, 0, 0);
            return 0;
        },
        "AGAIN", program, false);
    const HTASK second = kernel::startTask(registerAndEnd, "AGAIN", program, false);
    kernel::runUntilIdle();
    EXPECT_EQ(kernel::exitCodeOf(second), 0);
    // The class outlives the task that registered it, because the waiting task still runs as the
    // same program.
    EXPECT_TRUE(GetClassInfo(0, "AGAIN", &found));
    // The waiting task has no window, so the message is addressed to the task itself.
    PostAppMessage(waiting, WM_USER, 0, 0);
    kernel::runUntilIdle();
    EXPECT_TRUE(kernel::exitCodeOf(waiting).has_value());
    EXPECT_FALSE(GetClassInfo(0, "AGAIN", &found));
}

} // namespace

namespace {

// A dialog with every kind of control; what it holds at OK is read into `atOk`.
struct GalleryState {
    // The -1 values match no entry and no position in the range, so a field that was not filled in
    // cannot pass for a real choice.
    UINT normal = 0, black = 0;
    std::string copies;
    LRESULT list = -1, paper = -1;
    int density = -1;
};
// Null while nobody wants the values, which galleryProcedure checks for. A test resets it at its
// end, before the variable it points to goes away.
GalleryState* galleryAtOk = nullptr;

// The order is the tab order, and each label stands directly before the control its mnemonic leads
// to: 29 before 30, 49 before 50, 59 before 60. The combo box's height of 60 includes the list
// that drops down.
Template galleryDialog()
{
    Template t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 10, 10, 236, 128, "Every control");
    t.add({7, 7, 100, 40, 10, BS_GROUPBOX, Button, "Quality"})
        .add({12, 17, 80, 10, 11, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, Button, "&Draft"})
        .add({12, 29, 80, 10, 12, BS_AUTORADIOBUTTON, Button, "&Normal"})
        .add({7, 52, 100, 10, 20, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, Button, "&Black only"})
        .add({7, 68, 30, 9, 29, SS_LEFT, Static, "&Copies"})
        .add({40, 66, 30, 12, 30, ES_LEFT | WS_BORDER | WS_TABSTOP, Edit, "1"})
        .add({115, 7, 114, 36, 40, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, ListBox, ""})
        .add({115, 50, 30, 9, 49, SS_LEFT, Static, "&Paper"})
        .add({148, 48, 81, 60, 50, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, ComboBox, ""})
        .add({115, 68, 30, 9, 59, SS_LEFT, Static, "Densit&y"})
        .add({148, 67, 81, 10, 60, SBS_HORZ | WS_TABSTOP, ScrollBar, ""})
        .add({7, 86, 222, 1, 70, SS_ETCHEDHORZ, Static, ""})
        .add({124, 106, 50, 14, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, Button, "OK"})
        .add({179, 106, 50, 14, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, Button, "Cancel"});
    return t;
}

BOOL galleryProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // The controls exist by the time WM_INITDIALOG arrives, and the strings keep this order,
        // so the tests can count on the entry numbers.
        for (const char* s : {"Plain paper", "Photo paper", "Film"})
            SendDlgItemMessage(dialog, 40, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendDlgItemMessage(dialog, 40, LB_SETCURSEL, 0, 0);
        for (const char* s : {"A4", "Letter", "Legal"})
            SendDlgItemMessage(dialog, 50, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendDlgItemMessage(dialog, 50, CB_SETCURSEL, 0, 0);
        // The range goes first, since a position is clamped to the range in force when it is set.
        SetScrollRange(GetDlgItem(dialog, 60), SB_CTL, 0, 10, FALSE);
        SetScrollPos(GetDlgItem(dialog, 60), SB_CTL, 5, FALSE);
        return TRUE;
    // The high word of lParam is the bar's handle. A scroll bar only reports what was pressed; the
    // thumb stays where it is until the owner sets a new position.
    case WM_HSCROLL: {
        const HWND bar = HWND(HIWORD(DWORD(lParam)));
        const int now = GetScrollPos(bar, SB_CTL);
        // There is no check for either end, because SetScrollPos keeps the result within the
        // range.
        if (wParam == SB_LINEDOWN)
            SetScrollPos(bar, SB_CTL, now + 1, TRUE);
        else if (wParam == SB_LINEUP)
            SetScrollPos(bar, SB_CTL, now - 1, TRUE);
        return TRUE;
    }
    case WM_COMMAND:
        // The values are read before EndDialog below, while the controls still hold them.
        if (wParam == IDOK && galleryAtOk) {
            galleryAtOk->normal = IsDlgButtonChecked(dialog, 12);
            galleryAtOk->black = IsDlgButtonChecked(dialog, 20);
            char text[16];
            GetDlgItemText(dialog, 30, text, sizeof text);
            galleryAtOk->copies = text;
            galleryAtOk->list = SendDlgItemMessage(dialog, 40, LB_GETCURSEL, 0, 0);
            galleryAtOk->paper = SendDlgItemMessage(dialog, 50, CB_GETCURSEL, 0, 0);
            galleryAtOk->density = GetScrollPos(GetDlgItem(dialog, 60), SB_CTL);
        }
        if ((wParam == IDOK || wParam == IDCANCEL) && HIWORD(DWORD(lParam)) == BN_CLICKED) {
            EndDialog(dialog, int(wParam));
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

TEST_F(User, ADialogWithEveryKindOfControlIsWorkedByTheKeyboardAlone)
{
    GalleryState seen;
    galleryAtOk = &seen;
    const Template t = galleryDialog();
    const HTASK program = runTask([&] { return DialogBoxIndirectParam(0, t.bytes(), 0, galleryProcedure, 0); });
    gdi::savePng(gdi::screen(), testing::TempDir() + "every-control.png");
    // The focus starts on Draft, the first control with WS_TABSTOP. An arrow key moves to the next
    // radio button of the group and checks it as well.
    user::pressKey(VK_DOWN);  // within the radio group: Normal
    user::pressKey(VK_TAB);   // to the check box
    user::pressKey(VK_SPACE); // checks it
    user::pressKey(VK_TAB);   // to the edit field, its text selected
    user::typeText("3");
    user::pressKey(VK_TAB);  // to the list
    user::pressKey(VK_DOWN); // its second entry
    user::pressKey(VK_TAB);  // to the paper list
    user::pressKey(VK_END);  // its last entry
    user::pressKey(VK_TAB);  // to the scroll bar
    // Each press reaches galleryProcedure as SB_LINEDOWN and adds one, so the two of them take 5
    // to 7.
    user::pressKey(VK_RIGHT);
    user::pressKey(VK_RIGHT);
    user::keyEvent(VK_MENU, true);
    user::pressKey('P'); // Alt+P: the paper list, through its label
    user::keyEvent(VK_MENU, false);
    // End had chosen Legal, entry 2, so one step up gives Letter, entry 1.
    user::pressKey(VK_UP);
    // Enter presses the default button although the focus is on the paper list.
    user::pressKey(VK_RETURN);
    EXPECT_EQ(kernel::exitCodeOf(program), IDOK);
    EXPECT_EQ(seen.normal, 1u);
    EXPECT_EQ(seen.black, 1u);
    EXPECT_EQ(seen.copies, "3");
    EXPECT_EQ(seen.list, 1);
    EXPECT_EQ(seen.paper, 1);
    EXPECT_EQ(seen.density, 7);

    const HTASK again = runTask([&] { return DialogBoxIndirectParam(0, t.bytes(), 0, galleryProcedure, 0); });
    user::pressKey(VK_ESCAPE);
    EXPECT_EQ(kernel::exitCodeOf(again), IDCANCEL);
    galleryAtOk = nullptr;
}

TEST_F(User, ADialogWithEveryKindOfControlIsWorkedByTheMouseAlone)
{
    GalleryState seen;
    galleryAtOk = &seen;
    const Template t = galleryDialog();
    HWND dialog = 0;
    const HTASK program = runTask([&] {
        // A modal dialog's handle is not returned while it is open, so the address of `dialog`
        // goes in as the creation parameter. WM_INITDIALOG hands it back in lParam, and the rest
        // is left to galleryProcedure.
        return DialogBoxIndirectParam(
            0, t.bytes(), 0,
            [](HWND d, UINT m, WPARAM w, LPARAM l) -> BOOL {
                if (m == WM_INITDIALOG)
                    *reinterpret_cast<HWND*>(l) = d;
                return galleryProcedure(d, m, w, l);
            },
            reinterpret_cast<LPARAM>(&dialog));
    });
    ASSERT_NE(dialog, 0);
    user::clickWindow(user::findWindowByText("&Normal"));
    user::clickWindow(user::findWindowByText("&Black only"));
    // The third entry of the list.
    const HWND list = GetDlgItem(dialog, 40);
    RECT item;
    // Entry 2 is Film. Its rectangle is relative to the list and is converted to screen
    // coordinates before the click.
    SendMessage(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    POINT at{INT((item.left + item.right) / 2), INT((item.top + item.bottom) / 2)};
    ClientToScreen(list, &at);
    user::click(at.x, at.y);
    // The paper list drops down at a click and takes the entry clicked in it.
    const HWND paper = GetDlgItem(dialog, 50);
    user::clickWindow(paper);
    ASSERT_TRUE(SendMessage(paper, CB_GETDROPPEDSTATE, 0, 0));
    RECT dropped;
    SendMessage(paper, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    RECT field;
    GetWindowRect(paper, &field);
    const int itemHeight = int(SendMessage(paper, CB_GETITEMHEIGHT, 0, 0));
    // The list opens under the field, so two and a half entries below the field's bottom is the
    // middle of the third, Legal.
    user::click((dropped.left + dropped.right) / 2, field.bottom + itemHeight * 2 + itemHeight / 2);
    EXPECT_FALSE(SendMessage(paper, CB_GETDROPPEDSTATE, 0, 0));
    // The scroll bar's left arrow, three times.
    RECT bar;
    GetWindowRect(GetDlgItem(dialog, 60), &bar);
    // Each click takes one from the starting position, so 5 becomes 2.
    for (int i = 0; i < 3; ++i)
        user::click(bar.left + 3, (bar.top + bar.bottom) / 2);
    gdi::savePng(gdi::screen(), testing::TempDir() + "every-control-mouse.png");
    user::clickWindow(user::findWindowByText("OK"));
    EXPECT_EQ(kernel::exitCodeOf(program), IDOK);
    EXPECT_EQ(seen.normal, 1u);
    EXPECT_EQ(seen.black, 1u);
    // Nothing was typed, so the field still has the text from the template.
    EXPECT_EQ(seen.copies, "1");
    EXPECT_EQ(seen.list, 2);
    EXPECT_EQ(seen.paper, 2);
    EXPECT_EQ(seen.density, 2);

    // The close box of the caption is the mouse's Esc.
    const HTASK again = runTask([&] { return DialogBoxIndirectParam(0, t.bytes(), 0, galleryProcedure, 0); });
    RECT frame;
    GetWindowRect(user::findWindowByText("Every control"), &frame);
    const int edge = GetSystemMetrics(SM_CXDLGFRAME);
    // The middle of the close box: one frame and half a button in from the right, and one frame
    // and half a caption down from the top.
    user::click(frame.right - edge - GetSystemMetrics(SM_CXSIZE) / 2,
                frame.top + edge + GetSystemMetrics(SM_CYCAPTION) / 2);
    EXPECT_EQ(kernel::exitCodeOf(again), IDCANCEL);
    galleryAtOk = nullptr;
}

} // namespace

namespace {

// Every call that takes a window fails harmlessly when the window is gone, or never was: handles are reused
// numbers, so a call must never reach what a stale one once named.
TEST_F(User, AStaleWindowHandleMakesCallsFail)
{
    HWND edit = 0;
    runProgram([] { return CreateWindow("EDIT", "x", WS_POPUP | WS_BORDER, 0, 0, 80, 20, 0, 0, 0, nullptr); }, &edit);
    ASSERT_NE(edit, 0);
    DestroyWindow(edit);
    // One handle did name a window until just now, and the other is a number that has not named
    // any.
    for (const HWND stale : {edit, HWND(0x7ABC)}) {
        char text[8] = "keep";
        EXPECT_EQ(GetWindowText(stale, text, sizeof text), 0);
        EXPECT_EQ(GetWindowTextLength(stale), 0);
        SetWindowText(stale, "abc");
        EXPECT_EQ(SendMessage(stale, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abc")), 0);
        EXPECT_FALSE(PostMessage(stale, WM_USER, 0, 0));
        EXPECT_FALSE(DestroyWindow(stale));
        EXPECT_FALSE(ShowWindow(stale, SW_SHOW));
        EXPECT_FALSE(MoveWindow(stale, 0, 0, 10, 10, TRUE));
        EXPECT_FALSE(SetWindowPos(stale, 0, 0, 0, 10, 10, 0));
        EXPECT_FALSE(IsWindowVisible(stale));
        EXPECT_EQ(GetParent(stale), 0);
        EXPECT_EQ(GetWindowLong(stale, GWL_STYLE), 0);
        EXPECT_EQ(SetWindowLong(stale, GWL_STYLE, 0), 0);
        EXPECT_EQ(GetWindowProc(stale), nullptr);
        EXPECT_EQ(SetWindowProc(stale, DefWindowProc), nullptr);
        EXPECT_EQ(GetDC(stale), 0);
        // The structure is zeroed because BeginPaint fails and EndPaint is handed it all the same.
        PAINTSTRUCT paint{};
        EXPECT_EQ(BeginPaint(stale, &paint), 0);
        // Calls that have no result to compare are made as well; the test is that they return.
        EndPaint(stale, &paint);
        InvalidateRect(stale, nullptr, TRUE);
        UpdateWindow(stale);
        RECT r{1, 2, 3, 4};
        GetClientRect(stale, &r);
        GetWindowRect(stale, &r);
        POINT p{5, 6};
        ScreenToClient(stale, &p);
        ClientToScreen(stale, &p);
        EXPECT_EQ(GetDlgItem(stale, 1), 0);
        SetDlgItemText(stale, 1, "a");
        EXPECT_EQ(GetDlgItemText(stale, 1, text, sizeof text), 0);
        EXPECT_EQ(SendDlgItemMessage(stale, 1, WM_USER, 0, 0), 0);
        EXPECT_EQ(SetFocus(stale), 0);
        // The return value of SetFocus tells of the window that had the focus before, so the focus
        // itself is asked for too.
        EXPECT_NE(GetFocus(), stale);
        SetCapture(stale);
        EXPECT_NE(GetCapture(), stale);
        EXPECT_EQ(GetMenu(stale), 0);
        EXPECT_FALSE(SetMenu(stale, 0));
        EXPECT_EQ(GetSystemMenu(stale, FALSE), 0);
        SetScrollRange(stale, SB_VERT, 0, 10, TRUE);
        EXPECT_EQ(SetScrollPos(stale, SB_VERT, 3, TRUE), 0);
        EXPECT_EQ(GetScrollPos(stale, SB_VERT), 0);
        EXPECT_FALSE(EndDialog(stale, 1));
        MSG message{};
        EXPECT_FALSE(IsDialogMessage(stale, &message));
        EXPECT_EQ(GetClassName(stale, text, sizeof text), 0);
        EXPECT_EQ(SetProp(stale, "A", 1), FALSE);
        EXPECT_EQ(ScrollWindow(stale, 1, 1, nullptr, nullptr), 0);
        EXPECT_EQ(ReleaseDC(stale, 0), 0);
    }
}

} // namespace

namespace {

std::vector<std::string> hookNotes;
HHOOK firstHook = 0, secondHook = 0;

// Notes the key and passes it on. CallNextHookEx is what lets the remaining hooks run, and its
// result decides whether the key goes through.
LRESULT firstKeyboardHook(int code, WPARAM key, LPARAM data)
{
    hookNotes.push_back("first " + std::to_string(key));
    return CallNextHookEx(firstHook, code, key, data);
}

LRESULT secondKeyboardHook(int code, WPARAM key, LPARAM data)
{
    hookNotes.push_back("second " + std::to_string(key));
    // Bit 31 of the data is set when a key is let go, so only the press of F1 is swallowed and its
    // release passes on.
    if (key == VK_F1 && !(data & 0x80000000))
        return 1; // swallowed
    return CallNextHookEx(secondHook, code, key, data);
}

// A hook for one task sees only the input for that task's windows, and goes when that task ends, as do the hooks it
// set for the whole system: their procedures may live in code that ends with it.
TEST_F(User, HooksSeeTheirTasksInputAndGoWithTheTaskThatSetThem)
{
    hookNotes.clear();
    HWND edit = 0;
    const HTASK owner = runProgram(
        [] {
            // A task of 0 makes the first hook system-wide, while the second is tied to this task.
            // Both are set from inside the program, because a hook belongs to the task that sets
            // it.
            firstHook = SetWindowsHookEx(WH_KEYBOARD, firstKeyboardHook, 0, 0);
            secondHook = SetWindowsHookEx(WH_KEYBOARD, secondKeyboardHook, 0, GetCurrentTask());
            const HWND e = CreateWindow("EDIT", "", WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 80, 20, 0, 0, 0, nullptr);
            SetFocus(e);
            return e;
        },
        &edit);
    ASSERT_NE(firstHook, 0);
    ASSERT_NE(secondHook, 0);
    user::pressKey(VK_F1);
    user::pressKey('A');
    // The hook set last is called first. F1 is 112: its press stops at the second hook and its
    // release reaches both. A is 65 and passes both hooks twice, once for the press and once for
    // the release.
    EXPECT_EQ(hookNotes, (std::vector<std::string>{"second 112", "second 112", "first 112", "second 65", "first 65",
                                                   "second 65", "first 65"}));
    char text[8];
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "a");

    // Another program's window has the focus: only the hook for the whole system sees its keys.
    hookNotes.clear();
    HWND other = 0;
    const HTASK second = runProgram(
        [] {
            const HWND e = CreateWindow("EDIT", "", WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 40, 80, 20, 0, 0, 0, nullptr);
            SetFocus(e);
            return e;
        },
        &other);
    user::pressKey(VK_F1);
    // The second hook is tied to the other task and does not swallow the press here, so the first
    // hook sees both the press and the release.
    EXPECT_EQ(hookNotes, (std::vector<std::string>{"first 112", "first 112"}));

    // The task that set both ends: neither is called again, nor can it be unhooked.
    kernel::killTask(owner);
    kernel::runUntilIdle();
    hookNotes.clear();
    // The second program still runs and can take the key, so an empty list means that the hooks
    // are gone and not that there was nobody to type to.
    user::pressKey('B');
    EXPECT_TRUE(hookNotes.empty());
    EXPECT_FALSE(UnhookWindowsHookEx(firstHook));
    EXPECT_FALSE(UnhookWindowsHookEx(secondHook));
    EXPECT_EQ(SetWindowsHookEx(WH_KEYBOARD, firstKeyboardHook, 0, owner), 0) << "a hook for a task that is gone";
    EXPECT_EQ(SetWindowsHookEx(WH_GETMESSAGE, firstKeyboardHook, 0, 0), 0) << "a kind of hook that is never run";
    kernel::killTask(second);
}

} // namespace
