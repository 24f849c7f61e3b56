// The despooler's and the spool manager's dialogs as their programs make them, with the control library loaded:
// every control each program reaches is there, and none lies outside its dialog or over another.
//
// The status line holds each of the despooler's status texts whole.
//
// With CORVEX_DIALOG_PICTURES naming a folder, each dialog (and the status window with each status text) is also
// saved there as a PNG of the screen, to look at.
#include "companions/resbank/despooler.h"
#include "companions/resbank/managertexts.h"
#include "companions/widgetry/widgetry.h"
#include "platform/gdi/device.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/resourcescript.h"
#include "platform/kernel/tasks.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "tests/support/pcfixture.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace despooler = resbank::despooler;
namespace manager = resbank::manager;

// The name prefixes the dialog's fault messages and becomes its picture's file name, so it has to
// be unique and usable as a file name. Only the controls listed here are checked.
struct DialogCase {
    const char* name;
    win::WORD id;
    std::vector<win::WORD> controls;
};

// A control that a program starts to use must be added to its row, because one missing from the
// list is neither looked up nor compared with its neighbours.
const DialogCase kDialogs[] = {
    {"status",
     despooler::IDD_STATUS,
     {despooler::IDC_ABOUT, despooler::IDC_HELP, despooler::IDC_CANCEL, despooler::IDC_DEVICE, despooler::IDC_OUTPUT,
      despooler::IDC_STATUS, despooler::IDC_PAGES, despooler::IDC_COPIES, despooler::IDC_TIME, despooler::IDC_PAUSE,
      despooler::IDC_OPTIONS, despooler::IDC_PICTURE, despooler::IDC_PROGRESS, despooler::IDC_PAGE_LABEL,
      despooler::IDC_COPY_LABEL, despooler::IDC_TIME_LABEL}},
    {"despooler-about", despooler::IDD_ABOUT, {despooler::IDC_VERSIONS, win::IDOK}},
    {"job-options",
     despooler::IDD_OPTIONS,
     {despooler::IDC_REPRINT_PAGE, despooler::IDC_RESTART, despooler::IDC_STOP_AND_HOLD, despooler::IDC_CANCEL}},
    {"confirm",
     despooler::IDD_CONFIRM,
     {despooler::IDC_YES, despooler::IDC_CANCEL, despooler::IDC_ICON, despooler::IDC_MESSAGE}},
    {"queue", manager::IDD_QUEUE_SETUP, {manager::IDC_QUEUE_HELP, win::IDOK, win::IDCANCEL}},
    {"job",
     manager::IDD_JOB_SETTINGS,
     {manager::IDC_JOB_PATH, manager::IDC_JOB_SIZE, manager::IDC_JOB_TIME, manager::IDC_JOB_STATUS,
      manager::IDC_JOB_HELD, manager::IDC_JOB_KEEP, manager::IDC_JOB_DELETE, manager::IDC_JOB_STOP, win::IDOK,
      win::IDCANCEL}},
    {"manager-about", manager::IDD_ABOUT, {manager::IDC_VERSION_TEXT, win::IDOK}},
    {"timers",
     manager::IDD_TIMERS,
     {manager::IDC_TIMER_HELP, manager::IDC_UPDATE_PERIOD, manager::IDC_REMOTE_PERIOD, win::IDOK, win::IDCANCEL}},
};

// Returning 0 for each message leaves it to the dialog manager's default handling, so a dialog
// appears just as its template lays it out.
win::BOOL quietDialog(win::HWND, win::UINT, win::WPARAM, win::LPARAM)
{
    return 0;
}

// Window procedure of the class "drainer". Passing everything to DefDlgProc makes a window of this
// private class behave as a dialog, which is also why its registration reserves DLGWINDOWEXTRA
// bytes.
win::LRESULT despoolerWindow(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    return win::DefDlgProc(window, message, wParam, lParam);
}

// Fills the status window as the despooler does while it prints, to look at: texts, the pause button's pictures,
// the printer picture with the paused overlay.
void showAJob(win::HWND window, win::HINSTANCE resbank, win::HINSTANCE widgetry)
{
    // The zeroed buffer makes a string that fails to load come out as an empty text. The result is
    // a copy, so it outlives the buffer.
    const auto text = [&](win::WORD id) {
        char buffer[128] = {};
        win::LoadString(resbank, id, buffer, sizeof buffer);
        return std::string(buffer);
    };
    win::SetDlgItemText(window, despooler::IDC_DEVICE, "NORIK Corvex COLOR 5290");
    win::SetDlgItemText(window, despooler::IDC_OUTPUT, "Holiday pictures on LPT1:");
    win::SetDlgItemText(window, despooler::IDC_PAGE_LABEL, text(despooler::IDS_PAGE_LABEL).c_str());
    win::SetDlgItemText(window, despooler::IDC_COPY_LABEL, text(despooler::IDS_COPY_LABEL).c_str());
    win::SetDlgItemText(window, despooler::IDC_TIME_LABEL, text(despooler::IDS_TIME_LABEL).c_str());
    win::SetDlgItemText(window, despooler::IDC_PAGES, "2 of 5");
    win::SetDlgItemText(window, despooler::IDC_COPIES, "1 of 1");
    win::SetDlgItemText(window, despooler::IDC_TIME, "0:01:25");
    win::SetDlgItemText(window, despooler::IDC_STATUS, text(despooler::IDS_PAUSED).c_str());
    // Slot 2 gets no picture here. The first pair is spelled out because the list's element type
    // is deduced from it; the bare braces after it convert to that type.
    for (const auto& [slot, name] : {std::pair{0, "PLAY1"}, {1, "PLAY2"}, {3, "PLAY4"}})
        win::SendDlgItemMessage(window, despooler::IDC_PAUSE, widgetry::BTN_SETIMAGE, slot,
                                win::LoadBitmap(resbank, name));
    // The controls must paint before the drawing below, which goes straight to the window's DC: a
    // paint that came later would cover it.
    win::user::pumpMessages();

    win::RECT frame;
    win::GetWindowRect(win::GetDlgItem(window, despooler::IDC_PICTURE), &frame);
    // GetWindowRect gives screen coordinates, but the DC below counts from the window's client
    // corner. The count of 2 converts the rectangle as two points, top left and bottom right.
    win::MapWindowPoints(0, window, reinterpret_cast<win::POINT*>(&frame), 2);
    win::InflateRect(&frame, -1, -1);
    const win::HDC dc = win::GetDC(window);
    // The printer picture is passed on as the loaded resource, a device-independent bitmap with
    // its header, and not as an HBITMAP like the overlay below.
    const auto picture = win::LoadResource(resbank, win::FindResource(resbank, despooler::IDB_PRINTER, win::RT_BITMAP));
    win::GetProcAddress(widgetry, widgetry::DrawDib)(dc, &frame, picture, 0);
    const win::HBITMAP overlay = win::LoadBitmap(resbank, despooler::IDB_PAUSED_OVERLAY);
    // The overlay's corner lies 20 pixels in from the right and bottom of the shrunken frame: a
    // frame ending at (120, 90) puts it at (100, 70).
    win::GetProcAddress(widgetry, widgetry::DrawBitmap)(dc, overlay, win::SHORT(frame.right - 20),
                                                        win::SHORT(frame.bottom - 20), 0, 0);
    win::ReleaseDC(window, dc);
}

// Gives each test a PC whose system directory holds the two libraries, so that the tasks can load
// them by bare file name.
class ResbankDialogs : public corvex::test::PcTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the copy needs the PC's system directory. The copy
        // does not overwrite, so it throws if a library is already there.
        PcTest::SetUp();
        for (const char* file : {"widgetry.dll", "resbank.dll"})
            std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / file,
                                       hostPathOf(pc().systemDirectory()) / file);
    }
    void TearDown() override
    {
        // The tasks end before the base class takes down the PC they were running on.
        win::kernel::shutdownTasks();
        PcTest::TearDown();
    }
};

// Which of a dialog's controls overlap, or leave the dialog's client area: a message for each.
std::vector<std::string> layoutFaults(win::HWND dialog, const std::vector<win::WORD>& ids)
{
    // Works in screen coordinates throughout, so the rectangles of the dialog and its controls
    // compare without conversion. An id without a control is reported too, and an empty result
    // means that no fault was found.
    std::vector<std::string> faults;
    win::RECT client;
    win::GetWindowRect(dialog, &client);
    std::vector<std::pair<win::WORD, win::RECT>> placed;
    for (const win::WORD id : ids) {
        const win::HWND control = win::GetDlgItem(dialog, id);
        if (!control) {
            faults.push_back("no control " + std::to_string(id));
            continue;
        }
        win::RECT rect;
        win::GetWindowRect(control, &rect);
        // The comparisons are strict: a control may touch the dialog's edge without being
        // reported.
        if (rect.left < client.left || rect.top < client.top || rect.right > client.right ||
            rect.bottom > client.bottom)
            faults.push_back("control " + std::to_string(id) + " leaves the dialog");
        for (const auto& [other, otherRect] : placed) {
            win::RECT both;
            // IntersectRect is true only for a shared area, so neighbours that merely touch pass:
            // one spanning 10 to 50 and one spanning 50 to 90 do not overlap.
            if (win::IntersectRect(&both, &rect, &otherRect))
                faults.push_back("controls " + std::to_string(other) + " and " + std::to_string(id) + " overlap");
        }
        // Added after the comparisons, so a control never meets itself and each pair is reported
        // once. One that leaves the dialog is still added and compared with those that follow.
        placed.push_back({id, rect});
    }
    return faults;
}

TEST_F(ResbankDialogs, HoldEveryControlTheirProgramsReachLaidOutApart)
{
    // The task's entry is a lambda without captures, so it shares its results with the test
    // through statics. They outlive a run and are therefore reset before each one.
    static std::vector<std::string> faults;
    faults.clear();
    const char* pictures = std::getenv("CORVEX_DIALOG_PICTURES");
    static std::string folder;
    folder = pictures ? pictures : "";
    win::kernel::startTask(
        [] {
            const win::HINSTANCE widgetry = win::LoadLibrary("WIDGETRY.DLL");
            const win::HINSTANCE resbank = win::LoadLibrary("RESBANK.DLL");
            // LoadLibrary reports failure as a value below 32, not just as zero.
            if (widgetry < 32 || resbank < 32) {
                faults.push_back("the libraries do not load");
                return 1;
            }
            // The class has to be registered before the loop, since a dialog whose template names
            // it could not be created otherwise.
            win::WNDCLASS despooler;
            despooler.lpfnWndProc = &despoolerWindow;
            despooler.cbWndExtra = win::DLGWINDOWEXTRA;
            despooler.hbrBackground = win::HBRUSH(win::COLOR_BTNFACE + 1);
            despooler.lpszClassName = "drainer";
            win::RegisterClass(&despooler);
            for (const DialogCase& dialog : kDialogs) {
                const win::HWND window = win::CreateDialog(resbank, dialog.id, 0, &quietDialog);
                if (!window) {
                    faults.push_back(std::string(dialog.name) + ": not made");
                    continue;
                }
                for (const std::string& fault : layoutFaults(window, dialog.controls))
                    faults.push_back(std::string(dialog.name) + ": " + fault);
                // The layout can be measured on a hidden window, so dialogs are shown only when
                // pictures are wanted.
                if (!folder.empty()) {
                    win::ShowWindow(window, win::SW_SHOWNORMAL);
                    win::user::pumpMessages();
                    if (dialog.id == despooler::IDD_STATUS)
                        showAJob(window, resbank, widgetry);
                    if (dialog.id == despooler::IDD_ABOUT) {
                        win::SetDlgItemText(
                            window, despooler::IDC_VERSIONS,
                            "Raster engine\t1.0.0.0\nJournal writer\t1.0.0.0\nResource library\t1.0.0.0\n"
                            "Spool manager\t1.0.0.0\nPrint monitor\t1.0.0.0\nControl library\t2.1.0.0\n");
                        // Lets the new text be painted before the screen is saved.
                        win::user::pumpMessages();
                    }
                    win::gdi::savePng(win::gdi::screen(),
                                      std::filesystem::path(folder) / (std::string(dialog.name) + ".png"));
                }
                // The picture is taken of the whole screen, so each dialog must be gone before the
                // next one is shown.
                win::DestroyWindow(window);
            }
            return 0;
        },
        "DIALOGS", 0, false);
    // The list of faults is complete only once the task has run, so it is checked after this.
    win::kernel::runUntilIdle();
    // Comparing with an empty list, not just testing for emptiness, makes a failure print the
    // faults themselves.
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// How many lines a static control of this style needs for a text: words are laid one after another, and a word that
// would pass the right edge starts the next line; a control that does not wrap has one line. 0 when a word, or the
// line of a control that does not wrap, is wider than the control.
int linesNeeded(win::HDC dc, const std::string& text, int width, bool wraps)
{
    // Measures with whatever font is selected into the DC, so the caller must select the control's
    // font first.
    const auto widthOf = [&](const std::string& part) {
        win::SIZE size{};
        win::GetTextExtentPoint(dc, part.c_str(), int(part.size()), &size);
        return int(size.cx);
    };
    if (!wraps)
        return widthOf(text) <= width ? 1 : 0;
    // Starts at one, so an empty text still takes a line. With a width of 100, a space of 5 and
    // words of 40, 50 and 30, the first two make 95 and stay together; the third would make 130
    // and starts line two.
    int lines = 1;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        // The last word has no space after it, so its end is capped at the text's length; the step
        // past the end then stops the loop.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        at = end + 1;
        // Wrapping cannot help a word that is too wide on its own, so the whole text counts as not
        // fitting.
        if (widthOf(word) > width)
            return 0;
        const std::string longer = line.empty() ? word : line + " " + word;
        if (widthOf(longer) <= width) {
            line = longer;
        } else {
            ++lines;
            line = word;
        }
    }
    return lines;
}

TEST_F(ResbankDialogs, TheStatusLineHoldsEveryStatusTextWhole)
{
    static std::vector<std::string> faults;
    faults.clear();
    const char* pictures = std::getenv("CORVEX_DIALOG_PICTURES");
    static std::string folder;
    folder = pictures ? pictures : "";
    win::kernel::startTask(
        [] {
            const win::HINSTANCE widgetry = win::LoadLibrary("WIDGETRY.DLL");
            const win::HINSTANCE resbank = win::LoadLibrary("RESBANK.DLL");
            if (widgetry < 32 || resbank < 32) {
                faults.push_back("the libraries do not load");
                return 1;
            }
            win::WNDCLASS despooler;
            despooler.lpfnWndProc = &despoolerWindow;
            despooler.cbWndExtra = win::DLGWINDOWEXTRA;
            despooler.hbrBackground = win::HBRUSH(win::COLOR_BTNFACE + 1);
            despooler.lpszClassName = "drainer";
            win::RegisterClass(&despooler);
            const win::HWND window = win::CreateDialog(resbank, despooler::IDD_STATUS, 0, &quietDialog);
            const win::HWND line = win::GetDlgItem(window, despooler::IDC_STATUS);
            if (!line) {
                faults.push_back("no status line");
                return 1;
            }
            win::ShowWindow(window, win::SW_SHOWNORMAL);
            const auto style = win::DWORD(win::GetWindowLong(line, win::GWL_STYLE));
            constexpr win::DWORD kKindOfStatic = 0x1F;
            // The kinds of static control are numbers within the low bits, not separate flags, so
            // they are masked out before being compared.
            const auto kind = style & kKindOfStatic;
            const bool wraps = kind != win::SS_LEFTNOWORDWRAP && kind != win::SS_SIMPLE;
            win::RECT inside;
            win::GetClientRect(line, &inside);
            if (style & win::SS_SUNKEN)
                win::InflateRect(&inside, -2, -2); // the sunken edge
            const win::HDC dc = win::GetDC(line);
            // A fresh DC does not carry the control's font. Both the text widths and the line
            // height below depend on this selection.
            const auto old = win::SelectObject(dc, win::HFONT(win::SendMessage(line, win::WM_GETFONT, 0, 0)));
            win::TEXTMETRIC metrics{};
            win::GetTextMetrics(dc, &metrics);
            // The division drops a partial line: a height of 30 with lines of 13 has room for 2.
            const int room = (inside.bottom - inside.top) / metrics.tmHeight;
            // Relies on the status texts having consecutive ids, both ends included; a gap in the
            // range is reported as a missing text.
            for (win::WORD id = despooler::IDS_STOPPING; id <= despooler::IDS_CHANNEL_OTHER; ++id) {
                char text[128] = {};
                if (!win::LoadString(resbank, id, text, sizeof text)) {
                    faults.push_back("no text " + std::to_string(id));
                    continue;
                }
                const int lines = linesNeeded(dc, text, inside.right - inside.left, wraps);
                // Zero needs its own test: it means that the text is too wide, yet it would pass
                // the comparison with the room.
                if (lines == 0 || lines > room)
                    faults.push_back(std::to_string(id) + " does not fit: " + text);
                if (!folder.empty()) {
                    showAJob(window, resbank, widgetry);
                    // Must follow showAJob, which puts the paused text into this same line.
                    win::SetDlgItemText(window, despooler::IDC_STATUS, text);
                    win::user::pumpMessages();
                    win::gdi::savePng(win::gdi::screen(),
                                      std::filesystem::path(folder) / ("status-" + std::to_string(id) + ".png"));
                }
            }
            // The control's font is taken out of the DC before the DC is released.
            win::SelectObject(dc, old);
            win::ReleaseDC(line, dc);
            win::DestroyWindow(window);
            return 0;
        },
        "STATUSLINE", 0, false);
    win::kernel::runUntilIdle();
    EXPECT_EQ(faults, std::vector<std::string>{});
}

} // namespace
