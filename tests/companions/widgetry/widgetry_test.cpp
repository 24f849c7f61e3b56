/*
 * Runs the widgetry library inside a program's task on the emulated PC and drives its exports,
 * window classes and messages as a client program would. The fixture puts the DLLs in place, and
 * each test hands its steps to inProgram, which loads the library, runs them and then lets the
 * task wait in a message loop. Windows made by the steps therefore outlive them, and some tests go
 * on sending to them from outside. Results travel through function-local statics, because the
 * window and dialog procedures are lambdas that capture nothing. A test clears its static list
 * before use.
 */
#include "companions/resbank/managertexts.h"
#include "companions/widgetry/widgetry.h"
#include "platform/kernel/files.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/tasks.h"
#include "platform/kernel/version.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "tests/support/pcfixture.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

class Widgetry : public corvex::test::PcTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the copy below asks pc() for its system
        // directory. RESBANK.DLL is copied too because the dialog tests take their templates from
        // it. copy_file throws on failure, so a missing module stops the test here.
        PcTest::SetUp();
        for (const char* file : {"widgetry.dll", "resbank.dll"})
            std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / file,
                                       hostPathOf(pc().systemDirectory()) / file);
    }
    void TearDown() override
    {
        // The task from inProgram is still waiting in its message loop, as no test posts WM_QUIT,
        // so the tasks are ended before the base takes the PC away.
        win::kernel::shutdownTasks();
        PcTest::TearDown();
    }
    // Runs the steps in a program's task with the library loaded; the steps get its handle.
    void inProgram(std::function<void(win::HINSTANCE)> steps)
    {
        // The task's entry is a lambda without captures, so it reaches the steps through this
        // static. It also keeps them alive after this function returns. A later call replaces the
        // steps, so they should not be relied on across two calls.
        static std::function<void(win::HINSTANCE)> run;
        run = std::move(steps);
        win::kernel::startTask(
            [] {
                const win::HINSTANCE library = win::LoadLibrary("WIDGETRY.DLL");
                // Handles below 32 are LoadLibrary's error codes. The steps are then skipped, and
                // a test sees its statics unchanged.
                EXPECT_GE(library, 32);
                if (library >= 32)
                    run(library);
                win::MSG message;
                // GetMessage returns 0 only for WM_QUIT, so this loop keeps the task and its
                // windows alive after the steps are done.
                while (win::GetMessage(&message, 0, 0, 0))
                    win::DispatchMessage(&message);
                return 0;
            },
            "PROGRAM", 0, false);
        // Comes back when the tasks have nothing left to do, not when the program ends.
        win::kernel::runUntilIdle();
    }
};

TEST_F(Widgetry, ExportsWhatTheProgramsBindAtTheVersionTheSheetsAskFor)
{
    inProgram([](win::HINSTANCE library) {
        // The exports are looked up by number, so renumbering one of these breaks the programs
        // that bind to it even if its name stays.
        for (const win::WORD ordinal : {10, 11, 19, 20, 21, 22, 26, 41, 46, 64, 75, 101, 102, 107, 108, 110})
            EXPECT_NE(win::GetProcAddress(library, ordinal), nullptr) << ordinal;
        const auto start = win::GetProcAddress(library, widgetry::StartForSheet);
        EXPECT_NE(start(0), 0);
        win::GetProcAddress(library, widgetry::StopForSheet)();
    });
    char path[260];
    win::OFSTRUCT found;
    // The search fills szPathName with the full path of the file found, which is the path whose
    // version is read below.
    ASSERT_NE(win::OpenFile("WIDGETRY.DLL", &found, win::OF_EXIST | win::OF_SEARCH), -1);
    std::snprintf(path, sizeof path, "%s", found.szPathName);
    std::vector<win::BYTE> block(2000);
    ASSERT_TRUE(win::GetFileVersionInfo(path, 0, win::DWORD(block.size()), block.data()));
    const void* value = nullptr;
    win::UINT length = 0;
    // The root block "\\" is the fixed version record. The pointer returned leads into block,
    // which must stay alive while fixed is used.
    ASSERT_TRUE(win::VerQueryValue(block.data(), "\\", &value, &length));
    const auto& fixed = *static_cast<const win::VS_FIXEDFILEINFO*>(value);
    EXPECT_GE((std::uint64_t(fixed.dwProductVersionMS) << 32) | fixed.dwProductVersionLS, std::uint64_t(0x00020001)
                                                                                              << 32);
}

TEST_F(Widgetry, ABitmapButtonSwapsItsImagesAndClicksLikeAButton)
{
    static std::vector<win::WPARAM> commands;
    commands.clear();
    static win::HWND button;
    static win::HBITMAP first, second;
    inProgram([](win::HINSTANCE) {
        win::WNDCLASS parent;
        // The parent records the wParam of each WM_COMMAND, which holds the control id for a
        // click.
        parent.lpfnWndProc = [](win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
            if (message == win::WM_COMMAND)
                commands.push_back(wParam);
            return win::DefWindowProc(window, message, wParam, lParam);
        };
        parent.lpszClassName = "PARENT";
        win::RegisterClass(&parent);
        const win::HWND frame =
            win::CreateWindow("PARENT", "", win::WS_OVERLAPPED | win::WS_VISIBLE, 0, 0, 200, 100, 0, 0, 0, nullptr);
        // For a child window the menu argument is the control id, so 15007 is what the parent
        // should receive.
        button = win::CreateWindow(widgetry::kBitmapButtonClass, "", win::WS_CHILD | win::WS_VISIBLE, 10, 10, 30, 24,
                                   frame, win::HMENU(15007), 0, nullptr);
        first = win::CreateBitmap(8, 8, 1, 1, nullptr);
        second = win::CreateBitmap(8, 8, 1, 1, nullptr);
    });
    ASSERT_TRUE(button);
    const auto slot = win::WPARAM(widgetry::ButtonImage::Normal);
    // Setting an image answers with the one it replaces: 0 for the empty slot, then first when
    // second takes its place.
    EXPECT_EQ(win::SendMessage(button, widgetry::BTN_SETIMAGE, slot, first), 0);
    EXPECT_EQ(win::SendMessage(button, widgetry::BTN_SETIMAGE, slot, second), first);
    EXPECT_EQ(win::SendMessage(button, widgetry::BTN_SETIMAGE, 7, first), 0); // no such slot: nothing kept

    win::user::clickWindow(button);
    EXPECT_EQ(commands, std::vector<win::WPARAM>{15007});
    // A disabled button must send nothing, so the count stays at the one command from the first
    // click.
    win::EnableWindow(button, 0);
    win::user::clickWindow(button);
    EXPECT_EQ(commands.size(), 1u);
}

TEST_F(Widgetry, ANumericFieldTakesOnlyDigitsUpToItsLimit)
{
    static win::HWND field;
    inProgram([](win::HINSTANCE) {
        field = win::CreateWindow(widgetry::kNumericEditClass, "", win::WS_OVERLAPPED | win::WS_VISIBLE, 0, 0, 80, 20,
                                  0, 0, 0, nullptr);
    });
    ASSERT_TRUE(field);
    // The message is registered by name, so its number is known only at run time and has to be
    // asked for with the same text. The limit of 60 goes in lParam.
    win::SendMessage(field, win::RegisterWindowMessage(widgetry::kNumericLimitsMessage), 0, 60);
    const struct {
        const char* typed;
        // The check is made per keystroke, and a refused one leaves the text as it was. In "7a5"
        // the letter is dropped, and 5 is refused because 75 is over 60. "061" stops at "06"
        // because 61 is over, while 60 itself is allowed.
        const char* shown;
    } cases[] = {{"7a5", "7"}, {"60", "60"}, {"061", "06"}, {"x", ""}};
    for (const auto& c : cases) {
        // All cases share one field, so the text left by the previous one has to go first.
        win::SetWindowText(field, "");
        for (const char* typed = c.typed; *typed; ++typed)
            win::SendMessage(field, win::WM_CHAR, win::WPARAM(*typed), 0);
        char text[16] = {};
        win::GetWindowText(field, text, sizeof text);
        EXPECT_STREQ(text, c.shown) << c.typed;
    }
}

TEST_F(Widgetry, ABitmapIsDrawnAtItsCornerWithMagentaShowingThrough)
{
    inProgram([](win::HINSTANCE library) {
        const auto drawBitmap = win::GetProcAddress(library, widgetry::DrawBitmap);
        const win::HDC screen = win::GetDC(0);
        const win::HDC target = win::CreateCompatibleDC(screen);
        const win::HBITMAP canvas = win::CreateCompatibleBitmap(screen, 6, 4);
        win::SelectObject(target, canvas);
        const win::RECT all{0, 0, 6, 4};
        const win::HBRUSH green = win::CreateSolidBrush(0x00FF00);
        // A green ground shows which pixels the drawing leaves alone.
        win::FillRect(target, &all, green);

        const win::HDC source = win::CreateCompatibleDC(screen);
        const win::HBITMAP overlay = win::CreateCompatibleBitmap(screen, 2, 1);
        win::SelectObject(source, overlay);
        win::SetPixel(source, 0, 0, 0xFF00FF); // magenta: see-through
        win::SetPixel(source, 1, 0, 0x0000FF); // red (COLORREF is blue, green, red from the top byte down)
        // A bitmap can be selected into only one device context at a time, so this one is released
        // before the library draws the overlay.
        win::DeleteDC(source);

        // The 2 x 1 overlay lands on (3, 2) and (4, 2). The first is magenta and stays green, the
        // second turns red. (5, 2) and (4, 1) lie just outside and catch a drawing that is too
        // wide or a row too high.
        drawBitmap(target, overlay, 3, 2, 0, 0);
        EXPECT_EQ(win::GetPixel(target, 3, 2), 0x00FF00u);
        EXPECT_EQ(win::GetPixel(target, 4, 2), 0x0000FFu);
        EXPECT_EQ(win::GetPixel(target, 5, 2), 0x00FF00u);
        EXPECT_EQ(win::GetPixel(target, 4, 1), 0x00FF00u);
        win::DeleteDC(target);
        win::ReleaseDC(0, screen);
    });
}

TEST_F(Widgetry, TheDialogRunnerRunsAFrameWithoutPagesAndHandsItsProcedureTheUserValue)
{
    static std::vector<win::LPARAM> seen;
    seen.clear();
    inProgram([](win::HINSTANCE library) {
        const auto run = win::GetProcAddress(library, widgetry::RunDialog);
        const win::HINSTANCE resbank = win::LoadLibrary("RESBANK.DLL");
        static const win::WORD pages[] = {9998, 9999, 0}; // no such templates: the frame runs alone
        widgetry::DialogBlock block;
        block.resources = resbank;
        block.frameTemplate = resbank::manager::IDD_QUEUE_SETUP;
        block.pageTemplates = pages;
        block.user = 0x1234;
        // The fifth parameter is the block's user value, handed over with the message, so a
        // procedure without captures can still reach its caller's data.
        block.procedure = [](win::HWND dialog, win::UINT message, win::WPARAM, win::LPARAM, win::LPARAM user) {
            if (message != win::WM_INITDIALOG)
                return win::LRESULT(0);
            seen.push_back(user);
            // The frame's answer to this message is recorded as well, and has to be 0 here, where
            // no page exists.
            seen.push_back(win::SendMessage(dialog, 0x400 + 119, 1, 0));
            // The value given to EndDialog becomes the runner's result, checked as 42 below.
            win::EndDialog(dialog, 42);
            return win::LRESULT(1);
        };
        EXPECT_EQ(run(&block), 42);
        // As a window that stays: made with the same procedure and user value, and there until destroyed.
        block.procedure = [](win::HWND, win::UINT message, win::WPARAM, win::LPARAM, win::LPARAM user) {
            // Adding 1 tells this call from the first: 0x1235 in the list can only come from the
            // window that stays.
            if (message == win::WM_INITDIALOG)
                seen.push_back(user + 1);
            return win::LRESULT(message == win::WM_INITDIALOG);
        };
        const win::HWND window = win::GetProcAddress(library, widgetry::CreateFramedWindow)(&block);
        EXPECT_TRUE(win::IsWindow(window));
        win::DestroyWindow(window);
        // Without a frame template nothing can be made: the runner reports -1 and the window maker
        // 0. Neither adds to the list, so the procedure saw no WM_INITDIALOG.
        block.frameTemplate = 9999;
        EXPECT_EQ(run(&block), -1);
        EXPECT_EQ(win::GetProcAddress(library, widgetry::CreateFramedWindow)(&block), 0);
        win::FreeLibrary(resbank);
    });
    EXPECT_EQ(seen, (std::vector<win::LPARAM>{0x1234, 0, 0x1235}));
}

// A frame with two pages: the frame's procedure call comes first and already reaches every page's controls; the
// tab helpers find, show and switch pages; a greyed tab cannot be chosen.
TEST_F(Widgetry, TheTabbedDialogMakesEveryPageAtOnceAndReachesTheirControlsFromTheFrame)
{
    static std::vector<std::string> seen;
    seen.clear();
    inProgram([](win::HINSTANCE library) {
        static win::HINSTANCE widgetry = library;
        // The initialiser of a static runs only once, so the handle is assigned again for any
        // later run. The variable shares its name with the namespace, but a name before :: is
        // looked up only among namespaces and types, so widgetry::DlgItem still works.
        widgetry = library;
        const win::HINSTANCE resbank = win::LoadLibrary("RESBANK.DLL");
        static const win::WORD pages[] = {20201, 20202, 20203, 0}; // the grid shows the first two
        widgetry::DialogBlock block;
        block.resources = resbank;
        block.frameTemplate = 20000;
        block.pageTemplates = pages;
        // One column by two rows gives room for two pages, so 20203, the third in the list, is not
        // made.
        block.columns = 1;
        block.rows = 2;
        block.procedure = [](win::HWND window, win::UINT message, win::WPARAM, win::LPARAM, win::LPARAM) {
            constexpr win::UINT kCheck = win::WM_USER + 500;
            const auto item = win::GetProcAddress(widgetry, widgetry::DlgItem);
            // Frame and pages share this procedure. Pages are child windows and the frame is not,
            // so the style bit tells them apart.
            const bool frame = !(win::GetWindowLong(window, win::GWL_STYLE) & win::WS_CHILD);
            if (message == win::WM_INITDIALOG) {
                seen.push_back(frame ? "frame" : "page");
                if (frame) {
                    seen.push_back(item(window, 21103) ? "landscape found" : "landscape missing");
                    // The frame is initialised before its pages, so the checks are posted rather
                    // than run here. They start once the dialog handles its messages, with every
                    // page set up.
                    win::PostMessage(window, kCheck, 0, 0);
                }
                return win::LRESULT(1);
            }
            if (message != kCheck)
                return win::LRESULT(0);
            const auto tab = win::GetProcAddress(widgetry, widgetry::CurrentTab);
            const auto shown = win::GetProcAddress(widgetry, widgetry::ControlOnShownPage);
            const win::HWND landscape = item(window, 21103);  // on the paper page, the first
            const win::HWND halftoning = item(window, 20700); // on the graphics page
            EXPECT_EQ(tab(window), 0);
            EXPECT_EQ(shown(window, 21103), 1);
            EXPECT_EQ(shown(window, 20700), 0);
            EXPECT_EQ(shown(window, 20102), 1) << "the frame's own buttons are always there";
            // Tabs count from 0, so the second page is tab 1. The control is found there although
            // its page is hidden.
            EXPECT_EQ(win::GetProcAddress(widgetry, widgetry::TabOfControl)(window, halftoning), 1);
            win::GetProcAddress(widgetry, widgetry::CheckRadio)(window, 21102, 21103, 21103);
            EXPECT_EQ(win::SendMessage(landscape, win::BM_GETCHECK, 0, 0), 1);
            EXPECT_EQ(win::GetProcAddress(widgetry, widgetry::IsChecked)(window, 21103), 1);
            win::GetProcAddress(widgetry, widgetry::SelectTab)(window, 1);
            EXPECT_EQ(tab(window), 1);
            EXPECT_EQ(shown(window, 20700), 1);
            EXPECT_TRUE(win::IsWindowVisible(halftoning));
            // Switching must also hide the page left behind, not just show the new one.
            EXPECT_FALSE(win::IsWindowVisible(landscape));
            // A greyed tab gives its place to another and cannot be chosen again until it is usable.
            const widgetry::TabState grey{1, 0, "Sheet"};
            // SendMessage returns only after the message is handled, so passing the address of a
            // local is enough. Tab 1 is the current one here, which forces the move back to tab 0.
            win::SendMessage(window, widgetry::TDM_SETTAB, 0, reinterpret_cast<win::LPARAM>(&grey));
            EXPECT_EQ(tab(window), 0);
            // The request is ignored rather than reported, so the test looks at the current tab
            // again.
            win::GetProcAddress(widgetry, widgetry::SelectTab)(window, 1);
            EXPECT_EQ(tab(window), 0);
            const widgetry::TabState usable{1, 1, nullptr};
            win::SendMessage(window, widgetry::TDM_SETTAB, 0, reinterpret_cast<win::LPARAM>(&usable));
            win::GetProcAddress(widgetry, widgetry::SelectTab)(window, 1);
            EXPECT_EQ(tab(window), 1);
            // The control is named by id and the message goes to the frame, although landscape
            // sits on the page that is now hidden.
            win::SendMessage(window, widgetry::TDM_ENABLECONTROL, 21103, 0);
            EXPECT_FALSE(win::IsWindowEnabled(landscape));
            win::EndDialog(window, 7);
            return win::LRESULT(1);
        };
        EXPECT_EQ(win::GetProcAddress(library, widgetry::RunDialog)(&block), 7);
        // The same as a window that stays, as a despooler's composite status window is made.
        seen.push_back("window");
        block.procedure = [](win::HWND, win::UINT message, win::WPARAM, win::LPARAM, win::LPARAM) {
            return win::LRESULT(message == win::WM_INITDIALOG);
        };
        const win::HWND window = win::GetProcAddress(library, widgetry::CreateFramedWindow)(&block);
        ASSERT_TRUE(win::IsWindow(window));
        EXPECT_NE(win::GetDlgItem(window, widgetry::kTabStripId), 0);
        EXPECT_NE(win::GetProcAddress(library, widgetry::DlgItem)(window, 20700), 0);
        win::DestroyWindow(window);
        // A page that cannot be made, here for a class of another library, fails the dialog.
        static const win::WORD foreign[] = {20200, 0};
        // The failure of a single page has to fail the whole dialog, with the same results as a
        // missing frame: -1 from the runner and 0 from the window maker.
        block.pageTemplates = foreign;
        EXPECT_EQ(win::GetProcAddress(library, widgetry::RunDialog)(&block), -1);
        EXPECT_EQ(win::GetProcAddress(library, widgetry::CreateFramedWindow)(&block), 0);
        win::FreeLibrary(resbank);
    });
    // The order is the point: the frame comes first and already finds a page's control, then
    // exactly two pages follow.
    EXPECT_EQ(seen, (std::vector<std::string>{"frame", "landscape found", "page", "page", "window"}));
}

} // namespace
