/*
 * Runs the program's main window: a strip of column titles above an owner-drawn list with a line
 * for each queue followed by its jobs. create() registers the classes, builds the window and binds
 * the engine; run() shows the window and pumps messages. Messages find the QueueWindow object
 * through theWindow and go on to the engine or to the drawing and command code. When the records
 * change, the engine calls fillList(), which rebuilds lines_, and the list items carry indices
 * into it. The job and queue dialogs edit copies, and the record is checked for again once they
 * close.
 */
#include "src/spool/manager/window.h"

#include "companions/resbank/managertexts.h"
#include "platform/commdlg/commdlg.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/tasks.h"
#include "platform/keyboard/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/machine/storage.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/menu.h"
#include "platform/user/winhelp.h"
#include "src/settingsui/settingsui.h"
#include "src/spool/manager/controls.h"
#include "src/spool/manager/profile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace jobdesk {

namespace {

namespace text = resbank::manager;

// The list box reports to the main window through WM_COMMAND with this id, so it must differ from
// the menu command ids that onCommand() handles.
constexpr int kListId = 10000;
constexpr win::WPARAM kSizeMinimised = 1; // WM_SIZE: the window became an icon
constexpr int kPictureLeft = 2;
constexpr int kQueueTextLeft = 26;
// Job lines are indented: their picture starts at the same x as the text of a queue line, and
// their own text follows 20 pixels further on.
constexpr int kJobPictureLeft = 26;
constexpr int kJobTextLeft = 46;
constexpr int kColumnInset = 2;
constexpr int kTitleInset = 6;

// Context numbers within the help file. TimerHelp also serves the pickers for the default
// directory and the font, not just the timer dialog.
enum HelpContext : int { MainWindowHelp = 30, QueueSetupHelp = 32, TimerHelp = 35 };

// The one window of the program, for the window procedures.
QueueWindow* theWindow = nullptr;
// The system list box's own procedure. create() stores it before any window of the derived class
// exists, since listProcedure() hands each message on to it.
win::WNDPROC systemListProcedure = nullptr;

// The common dialogs ask for help with this registered message; it is answered with the context of the dialog open.
constexpr const char* kCommonDialogHelp = "commdlg_help";
// Stays 0 until run() registers the message. The tests for it therefore also ask for a value other
// than 0, else message number 0 would be taken for a call for help.
win::UINT commonDialogHelp = 0;
// The help context of the common dialog now open, or 0 when there is none. pickDirectory() and
// chooseFont() set it around their dialog and put the earlier value back.
int openDialogHelp = 0;

// F1 without Shift, Ctrl or Alt reaches the active window as a key press, so that dialogs see it.
win::HHOOK keyboardHook = 0;

// A keyboard hook for this task. It looks at the key and passes the event on in every case, so
// other hooks still see it and the focused control still gets its own key message.
win::LRESULT forwardF1(int code, win::WPARAM wParam, win::LPARAM lParam)
{
    // Bit 31 of lParam is set when a key goes up. Without this test, each press of F1 would ask
    // for help twice.
    constexpr win::LPARAM kReleased = win::LPARAM(0x80000000u);
    const bool modified =
        (win::GetKeyState(win::VK_SHIFT) | win::GetKeyState(win::VK_CONTROL) | win::GetKeyState(win::VK_MENU)) & 0x8000;
    // A negative code must be passed on without being acted upon, as the rules for hooks demand.
    // SendMessage makes the active window answer before the hook returns.
    if (code >= 0 && wParam == win::VK_F1 && !(lParam & kReleased) && !modified)
        if (const win::HWND active = win::GetActiveWindow())
            win::SendMessage(active, win::WM_KEYDOWN, wParam, lParam);
    return win::CallNextHookEx(keyboardHook, code, wParam, lParam);
}

void helpContext(win::HWND window, int context)
{
    // A string_view does not promise a closing zero, which the C interface needs. The temporary
    // std::string supplies it and lives until the call has returned.
    win::WinHelp(window, std::string(ownString(OwnString::HelpFile)).c_str(), win::HELP_CONTEXT, context);
}

std::string formatted(const std::string& format, auto... values)
{
    // The format usually comes from the resource library, so its conversions must fit the values
    // passed here: C strings, unsigned and unsigned long, never a std::string. A result longer
    // than 511 characters is cut, not overrun.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format.c_str(), values...);
    return buffer;
}

win::RECT rect(int left, int top, int right, int bottom)
{
    win::RECT made;
    win::SetRect(&made, left, top, right, bottom);
    return made;
}

void drawClipped(win::HDC dc, const std::string& line, int x, const win::RECT& box)
{
    win::TEXTMETRIC metrics{};
    win::GetTextMetrics(dc, &metrics);
    // Centres the text by its cell height: in a box 20 pixels high, a font of 13 pixels starts (20
    // - 13) / 2 = 3 pixels below the top. A font taller than the box gets a negative offset and is
    // clipped on both sides.
    const int y = box.top + (box.bottom - box.top - metrics.tmHeight) / 2;
    win::ExtTextOut(dc, x, y, win::ETO_CLIPPED, &box, line.c_str(), static_cast<win::UINT>(line.size()), nullptr);
}

} // namespace

QueueWindow::QueueWindow(win::HINSTANCE instance, win::HINSTANCE resources, int showCommand)
    : instance_(instance), resources_(resources), showCommand_(showCommand)
{
    // Set before create(), because the window procedures are static and reach the object only
    // through this pointer, and CreateWindow already sends messages before it returns.
    theWindow = this;
}

QueueWindow::~QueueWindow()
{
    // The engine goes first: its view holds callbacks that capture this window, and they must not
    // outlive the members they use.
    manager_.reset();
    if (font_)
        win::DeleteObject(font_);
    if (underlinedFont_)
        win::DeleteObject(underlinedFont_);
    if (menu_ && !win::IsMenu(menu_))
        menu_ = 0;
    // From here on the main window's procedure falls back to DefWindowProc and the list's
    // procedure skips its key handling, so late messages do not reach a destroyed object.
    if (theWindow == this)
        theWindow = nullptr;
}

std::string QueueWindow::text(win::UINT id) const
{
    // The buffer starts zeroed, so an id that the resource library lacks gives an empty string.
    // Texts are cut at 255 characters.
    char buffer[256] = {};
    win::LoadString(resources_, id, buffer, sizeof buffer);
    return buffer;
}

bool QueueWindow::create()
{
    win::WNDCLASS listClass{};
    // The list's class is the system's LISTBOX with another procedure. Copying the whole class
    // record keeps its extra window bytes and styles, on which the system procedure relies when
    // listProcedure() calls it.
    if (!win::GetClassInfo(0, "LISTBOX", &listClass))
        return false;
    systemListProcedure = listClass.lpfnWndProc;
    // The copy is meant for this program alone, so it drops the flag that makes the system class
    // visible to every program.
    listClass.style &= ~win::CS_GLOBALCLASS;
    listClass.lpfnWndProc = &QueueWindow::listProcedure;
    listClass.hInstance = instance_;
    listClass.lpszClassName = kListClass;
    win::RegisterClass(&listClass);

    win::WNDCLASS mainClass{};
    mainClass.lpfnWndProc = &QueueWindow::mainProcedure;
    mainClass.hInstance = instance_;
    mainClass.hCursor = win::LoadCursor(0, win::IDC_ARROW);
    mainClass.hbrBackground = static_cast<win::HBRUSH>(win::COLOR_WINDOW + 1);
    mainClass.lpszClassName = kMainClass;
    if (!win::RegisterClass(&mainClass))
        return false;

    controlLibrary().bind();
    // Needs the texts of the resource library and the bound control library, and comes before any
    // window is made.
    readLook();

    // Formats, column options and the menu are made ready before CreateWindow: WM_CREATE arrives
    // inside that call, and onCreate() lays out the columns from show_.
    formats_ = loadIntlFormats();
    show_ = readShowOptions();
    const auto font = readListFont(text(text::IDS_DEFAULT_FONT));
    if (font)
        logFont_ = *font;
    else
        std::strncpy(logFont_.lfFaceName, "MS Sans Serif", sizeof logFont_.lfFaceName - 1);
    // Once it is attached to the window, the menu belongs to it and is destroyed along with it.
    menu_ = win::LoadMenu(resources_, text::IDM_MAIN);
    window_ = win::CreateWindow(kMainClass, text(text::IDS_CAPTION).c_str(), win::WS_OVERLAPPEDWINDOW,
                                win::CW_USEDEFAULT, 0, win::CW_USEDEFAULT, 0, 0, menu_, instance_, nullptr);
    if (!window_)
        return false;
    // Needs window_ for the device context in which the font is measured, so it cannot run before
    // the window exists.
    setListFont(logFont_);

    // The engine knows the window only through these four callbacks. They run inside engine calls:
    // ask and tell open a message box and so let other messages in, while listChanged rebuilds
    // lines_ and makes earlier Line pointers useless.
    ManagerView view;
    view.listChanged = [this] { fillList(); };
    view.ask = [this](win::UINT id, win::UINT type) {
        return win::MessageBox(window_, text(id).c_str(), text(text::IDS_CAPTION).c_str(), type);
    };
    view.tell = [this](win::UINT id, win::UINT icon, std::string_view firstLine) {
        const std::string message = firstLine.empty() ? text(id) : std::string(firstLine) + "\n" + text(id);
        win::MessageBox(window_, message.c_str(), text(text::IDS_CAPTION).c_str(), icon | win::MB_OK);
    };
    // Posted rather than sent, so the window is not destroyed while the engine is still in the
    // middle of the call that asked for the close.
    view.close = [this] { win::PostMessage(window_, win::WM_CLOSE, 0, 0); };
    manager_ = std::make_unique<SpoolManager>(window_, std::move(view));
    // Being started minimised and without the focus is what counts as a start for a job rather
    // than by the user. WM_QUERYOPEN clears the mark when the icon is opened.
    manager_->setAutomaticClose(showCommand_ == win::SW_SHOWMINNOACTIVE);
    manager_->setDespoolersShown(show_.has(ShowOption::DespoolersShown));
    // Binding comes before start(). If either fails, the window is destroyed, which also posts
    // WM_QUIT, and false is returned.
    if (!manager_->bindJournalWriter()) {
        win::MessageBox(window_, text(text::IDS_NO_JOURNAL_WRITER).c_str(), text(text::IDS_CAPTION).c_str(),
                        win::MB_ICONHAND | win::MB_OK);
        win::DestroyWindow(window_);
        return false;
    }
    if (!manager_->start()) {
        win::DestroyWindow(window_);
        return false;
    }
    // Selects the queue's own line, not one of its jobs, by asking for a line without a job. This
    // finds something only when the list already holds that queue; otherwise the selection stays
    // as it is.
    if (const QueueRecord* marked = manager_->book().markDefaultPrinter()) {
        const auto line =
            std::ranges::find_if(lines_, [&](const Line& each) { return each.queue == marked && !each.job; });
        if (line != lines_.end())
            win::SendMessage(list_, win::LB_SETCURSEL, static_cast<win::WPARAM>(line - lines_.begin()), 0);
    }
    updateMenu();
    return true;
}

int QueueWindow::run()
{
    // The saved placement supplies position and size, but the show command comes from the start of
    // the program. A window saved as maximised thus still starts as an icon when showCommand_ asks
    // for that.
    if (auto placement = readWindowPlacement()) {
        placement->showCmd = static_cast<win::UINT>(showCommand_);
        placement->flags &= ~1u; // a set minimised position is not kept
        win::SetWindowPlacement(window_, &*placement);
    } else
        win::ShowWindow(window_, static_cast<win::UINT>(showCommand_));
    win::UpdateWindow(window_);
    // A control library that is there but refuses to start ends the program; without one the dialogs are plain.
    ControlLibrary& controls = controlLibrary();
    // Destroying the window leaves a WM_QUIT in the queue, which is not read since the loop below
    // is never entered; the function returns 1 directly.
    if (controls.present() && !controls.start(resources_)) {
        win::DestroyWindow(window_);
        controls.release();
        return 1;
    }
    commonDialogHelp = win::RegisterWindowMessage(kCommonDialogHelp);
    win::MSG message;
    // GetMessage gives 0 for WM_QUIT, which WM_DESTROY posts with code 0, so a normal end returns
    // 0.
    while (win::GetMessage(&message, 0, 0, 0)) {
        win::TranslateMessage(&message);
        win::DispatchMessage(&message);
    }
    controls.release();
    return static_cast<int>(message.wParam);
}

// ---------------------------------------------------------------------------------------------------------------
// Window procedures

win::LRESULT QueueWindow::mainProcedure(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    // Messages may come when no object is registered, for instance after the destructor has run;
    // they get the default treatment.
    if (!theWindow)
        return win::DefWindowProc(window, message, wParam, lParam);
    // The first messages come while CreateWindow is still running and create() has no handle yet.
    // Taking it from here lets onCreate() use window_ as the parent of the list.
    if (!theWindow->window_)
        theWindow->window_ = window;
    return theWindow->onMessage(message, wParam, lParam);
}

win::LRESULT QueueWindow::listProcedure(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    // The key is looked at first and then always handed on, so the arrow and page keys keep their
    // list box meaning. onListKey()'s result is not needed here.
    if (message == win::WM_KEYDOWN && theWindow)
        theWindow->onListKey(wParam);
    return win::CallWindowProc(systemListProcedure, window, message, wParam, lParam);
}

win::LRESULT QueueWindow::onMessage(win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    switch (message) {
    case win::WM_CREATE:
        onCreate();
        return 0;
    case win::WM_SIZE:
        // A minimised window reports no useful client size. Skipping it keeps the column widths
        // and the list's place for the moment the window is restored.
        if (wParam != kSizeMinimised)
            onSize(win::LOWORD(static_cast<win::DWORD>(lParam)), win::HIWORD(static_cast<win::DWORD>(lParam)));
        return 0;
    case win::WM_SETFOCUS:
        // The frame itself takes no keys: the focus moves to the list, whose procedure handles
        // Delete, Enter, Pause and F1.
        win::SetFocus(list_);
        return 0;
    case win::WM_PAINT:
        onPaint();
        return 0;
    case win::WM_QUERYDRAGICON:
        return win::LoadIcon(instance_, static_cast<win::WORD>(OwnPicture::ProgramIcon));
    case win::WM_COMMAND:
        // The command id is in wParam, and the notification code in the high word of lParam. For a
        // menu command that code is 0.
        onCommand(static_cast<win::WORD>(wParam), win::HIWORD(static_cast<win::DWORD>(lParam)));
        return 0;
    case win::WM_INITMENU:
        // The state may have changed since the last update, so the items are set again just before
        // a menu drops down.
        updateMenu();
        return 0;
    case win::WM_MEASUREITEM:
        onMeasureItem(*reinterpret_cast<win::MEASUREITEMSTRUCT*>(lParam));
        return 1;
    case win::WM_DRAWITEM:
        onDrawItem(*reinterpret_cast<const win::DRAWITEMSTRUCT*>(lParam));
        return 1;
    case win::WM_CLOSE:
        onClose();
        return 0;
    case win::WM_QUERYENDSESSION:
        // The answer 0 stops the session from ending, which is what a cancel in askKeepJobs()
        // leads to. Once the engine is closing, or before it exists, nothing is asked and the
        // answer is yes.
        return manager_ && !manager_->closing() ? manager_->askKeepJobs() : 1;
    case win::WM_QUERYOPEN:
        // The user is opening the icon, so the program no longer closes by itself when its work is
        // done. Returning 1 lets the window open.
        if (manager_)
            manager_->setAutomaticClose(false);
        return 1;
    case win::WM_WININICHANGE:
        onSettingsChanged(reinterpret_cast<const char*>(lParam));
        return 0;
    case win::WM_DESTROY:
        // Tells the help program that this window no longer needs it, but only when showHelp() was
        // used before.
        if (helpUsed_)
            win::WinHelp(window_, std::string(ownString(OwnString::HelpFile)).c_str(), win::HELP_QUIT, 0);
        // The hook must be removed before the task ends. Setting the handle to 0 keeps a second
        // removal out.
        if (keyboardHook)
            win::UnhookWindowsHookEx(keyboardHook);
        keyboardHook = 0;
        win::PostQuitMessage(0);
        return 0;
    case win::WM_KEYDOWN:
        if (wParam == win::VK_F1)
            showHelp(MainWindowHelp);
        return 0;
    default:
        if (message == commonDialogHelp && commonDialogHelp != 0) {
            showHelp(openDialogHelp ? openDialogHelp : MainWindowHelp);
            return 1;
        }
        // The spool messages form one run of numbers from SPL_JOBABORTED to SPL_DESPOOLDONE. A new
        // one must lie between these two, or this test must change, for it to reach the engine.
        if (message >= spool::SPL_JOBABORTED && message <= spool::SPL_DESPOOLDONE && manager_)
            return manager_->handleSpoolMessage(message, wParam, lParam);
        return win::DefWindowProc(window_, message, wParam, lParam);
    }
}

void QueueWindow::readLook()
{
    ControlLibrary& controls = controlLibrary();
    // The names of the section and key come from the resource library. If either is empty, or
    // win.ini has no such entry, the control library's default decides.
    const std::string section = text(text::IDS_3D_SECTION), key = text(text::IDS_3D_KEY);
    controls.setLook3D(section.empty() || key.empty()
                           ? controls.defaultLook3D()
                           : win::GetProfileInt(section.c_str(), key.c_str(), controls.defaultLook3D() ? 1 : 0) != 0);
}

void QueueWindow::onSettingsChanged(const char* section)
{
    // A null section means that any part of win.ini may have changed; as an empty name it
    // refreshes the look, the formats and whatever the engine reads.
    const std::string_view name = section ? section : "";
    const auto named = [name](OwnString which) {
        const std::string_view wanted = ownString(which);
        // Letter case is ignored, so a broadcast for \"INTL\" matches \"intl\". The lengths are
        // compared first, and the cast keeps characters above 127 in the range that toupper
        // accepts.
        return name.size() == wanted.size() && std::ranges::equal(name, wanted, [](char a, char b) {
                   return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
               });
    };
    if (name.empty())
        readLook();
    if (name.empty() || named(OwnString::IntlSection))
        formats_ = loadIntlFormats();
    if (manager_)
        manager_->onSettingsChanged(name);
    // Times, dates and system colours are read while drawing, so repainting both windows is enough
    // to show new settings.
    win::InvalidateRect(window_, nullptr, win::TRUE);
    win::InvalidateRect(list_, nullptr, win::TRUE);
    controlLibrary().coloursChanged();
}

void QueueWindow::onCreate()
{
    // The list is owner-drawn and lacks the style for holding strings, so what LB_ADDSTRING gives
    // it is kept as a plain number: the index into lines_. It also has no sort style, so items
    // stay in the order added. It starts with no size, and onSize() places it.
    list_ = win::CreateWindow(kListClass, "",
                              win::WS_CHILD | win::WS_VISIBLE | win::WS_VSCROLL | win::LBS_NOTIFY |
                                  win::LBS_OWNERDRAWVARIABLE | win::LBS_NOINTEGRALHEIGHT,
                              0, 0, 0, 0, window_, static_cast<win::HMENU>(kListId), instance_, nullptr);
    win::RECT client;
    win::GetClientRect(window_, &client);
    onSize(client.right, client.bottom);
    // The hook is tied to this task, so F1 in other programs does not come here.
    keyboardHook = win::SetWindowsHookEx(win::WH_KEYBOARD, &forwardF1, instance_, win::GetCurrentTask());
}

void QueueWindow::onSize(int width, int height)
{
    width_ = width;
    height_ = height;
    layOutColumns();
    // The list starts below the title strip. In a window lower than one line its height is 0
    // rather than negative.
    win::MoveWindow(list_, 0, lineHeight_, width, std::max(0, height - lineHeight_), win::TRUE);
    win::InvalidateRect(window_, nullptr, win::TRUE);
}

void QueueWindow::layOutColumns()
{
    // Splits the width by weights: 50 for the name, and 20, 15 and 15 for the others when shown.
    // With a client width of 616 and a scroll bar of 16, 600 pixels are shared as 300, 120, 90 and
    // 90.
    const int arrow = win::GetSystemMetrics(win::SM_CXVSCROLL);
    const int usable = std::max(0, width_ - arrow);
    const int statusWeight = show_.has(ShowOption::StatusColumn) ? 20 : 0;
    const int pagesWeight = show_.has(ShowOption::PagesColumn) ? 15 : 0;
    const int timeWeight = show_.has(ShowOption::TimeColumn) ? 15 : 0;
    // The name's fixed 50 keeps the divisor above zero even when every other column is hidden.
    const int total = 50 + statusWeight + pagesWeight + timeWeight;
    statusWidth_ = statusWeight * usable / total;
    pagesWidth_ = pagesWeight * usable / total;
    timeWidth_ = timeWeight * usable / total;
    // Taking the remainder gives the name column the pixels that the three divisions rounded off,
    // so the widths add up to the usable width exactly.
    nameWidth_ = usable - statusWidth_ - pagesWidth_ - timeWidth_;
    // Runs before the scroll bar's width is added, so that those pixels are not counted as spare
    // room to hand over. The function changes the member widths itself.
    fitQueueNames();
    if (statusWeight + pagesWeight + timeWeight > 0)
        timeWidth_ += arrow;
    else
        nameWidth_ += arrow;
}

// A queue line names its printer and port, which the name column should show whole: where it is too narrow, the
// other columns give it what they have beyond their titles, each in proportion to that.
void QueueWindow::fitQueueNames()
{
    // Nothing moves while the names fit. Before the engine exists the widest name counts as 0, so
    // the first layout keeps the plain shares.
    const int shortfall = widestQueueName() - nameWidth_;
    if (shortfall <= 0)
        return;
    struct Giving {
        // A reference to the member, so that taking from a column here changes the window's layout
        // directly.
        int& width;
        int spare;
    };
    Giving columns[] = {{statusWidth_, std::max(0, statusWidth_ - titleWidth(text::IDS_COLUMN_STATUS))},
                        {pagesWidth_, std::max(0, pagesWidth_ - titleWidth(text::IDS_COLUMN_PAGES))},
                        {timeWidth_, std::max(0, timeWidth_ - titleWidth(text::IDS_COLUMN_TIME))}};
    int spare = 0;
    for (const Giving& column : columns)
        spare += column.spare;
    if (spare == 0)
        return;
    // At most what the others can spare is taken, so no column becomes narrower than its title.
    // Names wider than that stay clipped.
    const int taken = std::min(shortfall, spare);
    int given = 0;
    for (Giving& column : columns) {
        // With 50 needed and spares of 30, 40 and 10, the shares are 50 * 30 / 80 = 18, then 25
        // and 6. That makes 49, and the loop below takes the missing pixel from the first column,
        // which still has 12.
        const int share = static_cast<int>(static_cast<long>(taken) * column.spare / spare);
        column.width -= share;
        column.spare -= share;
        given += share;
    }
    // The pixels that rounding kept back come from the columns that still have some to spare.
    for (Giving& column : columns) {
        const int rest = std::min(taken - given, column.spare);
        column.width -= rest;
        given += rest;
    }
    nameWidth_ += given;
}

int QueueWindow::textWidth(win::HFONT font, const std::string& line) const
{
    // Without a window there is no device context to measure in, so the width counts as 0.
    if (!window_ || line.empty())
        return 0;
    const win::HDC dc = win::GetDC(window_);
    const win::HGDIOBJ old = win::SelectObject(dc, font);
    // The result packs the width into the low word and the height into the high word.
    const int width = win::LOWORD(win::GetTextExtent(dc, line.c_str(), static_cast<int>(line.size())));
    // The old font goes back before the context is released, so that setListFont() can later
    // delete ours without it being in use.
    win::SelectObject(dc, old);
    win::ReleaseDC(window_, dc);
    return width;
}

int QueueWindow::titleWidth(win::UINT title) const
{
    // The same insets as in drawing: a title starts kTitleInset into its column, and kColumnInset
    // stays free behind it.
    return kTitleInset + textWidth(font_, text(title)) + kColumnInset;
}

// The name column's width that shows the longest queue line of this family whole, in the underlined font of the
// default printer's line.
int QueueWindow::widestQueueName() const
{
    if (!manager_)
        return 0;
    int widest = 0;
    for (const QueueRecord& queue : manager_->book().queues())
        if (queue.ofThisFamily)
            widest = std::max(widest, textWidth(underlinedFont_ ? underlinedFont_ : font_, queueName(queue)));
    // Adds the room left of the name, where the picture stands, and a margin behind it. With no
    // queue of this family the answer is 0, so fitQueueNames() takes nothing from the other
    // columns.
    return widest > 0 ? kQueueTextLeft + widest + kTitleInset : 0;
}

std::string QueueWindow::queueName(const QueueRecord& queue) const
{
    return formatted(text(text::IDS_QUEUE_LINE), queue.device.c_str(), queue.portName.c_str());
}

void QueueWindow::onPaint()
{
    win::PAINTSTRUCT paint;
    const win::HDC dc = win::BeginPaint(window_, &paint);
    const win::RECT strip = rect(0, 0, width_, lineHeight_);
    const win::HBRUSH menuBrush = win::CreateSolidBrush(win::GetSysColor(win::COLOR_MENU));
    win::FillRect(dc, &strip, menuBrush);
    win::DeleteObject(menuBrush);
    const win::HPEN pen = win::CreatePen(win::PS_SOLID, 1, win::GetSysColor(win::COLOR_WINDOWFRAME));
    const win::HGDIOBJ oldPen = win::SelectObject(dc, pen);
    // The line under the titles is the last pixel row of the strip; the list begins right below
    // it, at lineHeight_.
    win::MoveTo(dc, 0, lineHeight_ - 1);
    win::LineTo(dc, width_, lineHeight_ - 1);
    const win::HGDIOBJ oldFont = win::SelectObject(dc, font_);
    win::SetBkMode(dc, win::TRANSPARENT);
    win::SetTextColor(dc, win::GetSysColor(win::COLOR_MENUTEXT));
    struct Column {
        int width;
        win::UINT title;
        bool shown;
    } const columns[] = {
        {nameWidth_, text::IDS_COLUMN_NAME, true},
        {statusWidth_, text::IDS_COLUMN_STATUS, show_.has(ShowOption::StatusColumn)},
        {pagesWidth_, text::IDS_COLUMN_PAGES, show_.has(ShowOption::PagesColumn)},
        {timeWidth_, text::IDS_COLUMN_TIME, show_.has(ShowOption::TimeColumn)},
    };
    int left = 0;
    for (const Column& column : columns) {
        if (!column.shown)
            continue;
        // A divider is drawn at the left edge of each shown column but the first, one pixel inside
        // the column before it. Hidden columns neither draw nor advance, so the titles close up.
        if (left > 0) {
            win::MoveTo(dc, left - 1, 0);
            win::LineTo(dc, left - 1, lineHeight_ - 1);
        }
        drawClipped(dc, text(column.title), left + kTitleInset, rect(left, 0, left + column.width, lineHeight_ - 1));
        left += column.width;
    }
    // Both objects must leave the context before the pen is deleted; the font is kept for later
    // drawing.
    win::SelectObject(dc, oldFont);
    win::SelectObject(dc, oldPen);
    win::DeleteObject(pen);
    win::EndPaint(window_, &paint);
}

// ---------------------------------------------------------------------------------------------------------------
// The list

void QueueWindow::fillList()
{
    if (!list_)
        return;
    // The selected line is copied because the pointer leads into lines_, which is cleared next.
    // Its records may already be deleted, so the copied pointers are only compared below, never
    // followed.
    const Line* selected = selectedLine();
    const Line keep = selected ? *selected : Line{};
    const int oldIndex = static_cast<int>(win::SendMessage(list_, win::LB_GETCURSEL, 0, 0));
    // lines_ must be complete before the items are added, since the list asks for the height of an
    // item on adding it, and onMeasureItem() looks that up by index. The addresses of the queue
    // and job records are kept until the next fill.
    lines_.clear();
    for (QueueRecord& queue : manager_->book().queues()) {
        lines_.push_back({&queue, nullptr});
        for (JobRecord& job : queue.jobs)
            lines_.push_back({&queue, &job});
    }
    win::SendMessage(list_, win::LB_RESETCONTENT, 0, 0);
    for (std::size_t index = 0; index < lines_.size(); ++index)
        win::SendMessage(list_, win::LB_ADDSTRING, 0, static_cast<win::LPARAM>(index));
    // The selection stays on its record. A deleted job passes it to the next job of its queue, the last job of a
    // queue to the job before it, the only one to the queue's line; any other line that went to its neighbour.
    auto same = std::ranges::find_if(
        lines_, [&](const Line& line) { return line.queue == keep.queue && line.job == keep.job; });
    // If the old line is gone, its position is tried, limited to the last line. With no earlier
    // selection oldIndex is -1, so nothing gets selected; the same happens when the list is empty.
    int index = same != lines_.end() ? static_cast<int>(same - lines_.begin())
                                     : std::min(oldIndex, static_cast<int>(lines_.size()) - 1);
    // Take the lines queue A, job 1, job 2, queue B with job 2 selected at index 2. After its
    // deletion index 2 is queue B, so the selection steps back to job 1. Had job 2 ended the list,
    // the limit above would already have given index 1.
    if (same == lines_.end() && keep.job && index == oldIndex && index > 0) {
        const Line& there = lines_[static_cast<std::size_t>(index)];
        if (there.queue != keep.queue || !there.job)
            --index;
    }
    if (index >= 0)
        win::SendMessage(list_, win::LB_SETCURSEL, static_cast<win::WPARAM>(index), 0);
    win::InvalidateRect(list_, nullptr, win::TRUE);
    // A new queue may need a wider name column.
    const int nameWidth = nameWidth_;
    // The names in the list have just been laid out anew, but the title strip belongs to the main
    // window, so that is repainted only when the name column's width has changed.
    layOutColumns();
    if (nameWidth_ != nameWidth)
        win::InvalidateRect(window_, nullptr, win::TRUE);
    updateMenu();
}

const QueueWindow::Line* QueueWindow::selectedLine() const
{
    if (!list_)
        return nullptr;
    const auto index = win::SendMessage(list_, win::LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL gives a negative value when nothing is selected. List positions and indices of
    // lines_ agree because items are added in order and never sorted. The pointer returned is
    // valid until the next fillList().
    if (index < 0 || static_cast<std::size_t>(index) >= lines_.size())
        return nullptr;
    return &lines_[static_cast<std::size_t>(index)];
}

void QueueWindow::onMeasureItem(win::MEASUREITEMSTRUCT& item)
{
    const std::size_t index = static_cast<std::size_t>(item.itemData);
    // Every queue line but the first gets extra height to set it off from what stands above. At a
    // line height of 20 that is 20 * 4 / 3 = 26 pixels.
    const bool laterQueue = index > 0 && index < lines_.size() && !lines_[index].job;
    item.itemHeight = static_cast<win::UINT>(laterQueue ? lineHeight_ * 4 / 3 : lineHeight_);
}

void QueueWindow::onDrawItem(const win::DRAWITEMSTRUCT& item)
{
    const std::size_t index = static_cast<std::size_t>(item.itemData);
    // An item whose index lies outside lines_ is left undrawn.
    if (index >= lines_.size())
        return;
    const bool selected = (item.itemState & win::ODS_SELECTED) != 0;
    const win::HDC dc = item.hDC;
    const win::COLORREF background = win::GetSysColor(selected ? win::COLOR_HIGHLIGHT : win::COLOR_WINDOW);
    const win::HBRUSH brush = win::CreateSolidBrush(background);
    // The whole item is filled, including the gap above a later queue, before anything is drawn on
    // it with a transparent background.
    win::FillRect(dc, &item.rcItem, brush);
    win::DeleteObject(brush);
    win::SetBkMode(dc, win::TRANSPARENT);
    win::SetTextColor(dc, win::GetSysColor(selected ? win::COLOR_HIGHLIGHTTEXT : win::COLOR_WINDOWTEXT));
    const Line& line = lines_[index];
    win::RECT box = item.rcItem;
    // At a line height of 20 the top moves down by 10 - 3 = 7 pixels, so that of the 26 measured
    // pixels 19 are left for picture and text.
    if (!line.job && index > 0)
        box.top += lineHeight_ / 2 - lineHeight_ / 6; // later queues stand apart from the jobs above them
    if (line.job)
        drawJobLine(dc, *line.job, box, selected);
    else
        drawQueueLine(dc, *line.queue, box, selected);
    // The focus frame goes round the full item rather than the reduced box, and is drawn last so
    // that nothing covers it.
    if (item.itemState & win::ODS_FOCUS) {
        const win::HBRUSH black = win::CreateSolidBrush(0);
        win::FrameRect(dc, &item.rcItem, black);
        win::DeleteObject(black);
    }
}

void QueueWindow::drawPicture(win::HDC dc, OwnPicture strip, int index, int size, int x, int y,
                              win::COLORREF background)
{
    const win::HRSRC found = win::FindResource(instance_, static_cast<win::WORD>(strip), win::RT_BITMAP);
    const win::HGLOBAL loaded = found ? win::LoadResource(instance_, found) : 0;
    // A picture that cannot be found, loaded or locked is simply not drawn, and the line keeps its
    // text.
    if (const auto* bytes = static_cast<const std::uint8_t*>(loaded ? win::LockResource(loaded) : nullptr))
        drawStripPicture(dc, bytes, index, size, x, y, background);
    if (loaded)
        win::FreeResource(loaded);
}

void QueueWindow::drawStripPicture(win::HDC dc, const std::uint8_t* bytes, int index, int size, int x, int y,
                                   win::COLORREF background)
{
    // Pure blue in the strip's palette stands for the line's background.
    const auto* header = reinterpret_cast<const win::BITMAPINFOHEADER*>(bytes);
    // A header that gives no colour count means the full palette of its bit depth: 4 bits per
    // pixel make 1 << 4 = 16 entries.
    const int colours = header->biClrUsed ? static_cast<int>(header->biClrUsed) : 1 << header->biBitCount;
    // Header and palette are copied because the palette is changed below, and the bytes may be a
    // shared resource or a queue's stored picture that must stay as it is. The size of the copy
    // also tells where the pixels begin.
    std::vector<std::uint8_t> info(bytes, bytes + header->biSize + 4 * colours);
    auto* palette = reinterpret_cast<win::RGBQUAD*>(info.data() + header->biSize);
    for (int entry = 0; entry < colours; ++entry)
        if (palette[entry].rgbRed == 0 && palette[entry].rgbGreen == 0 && palette[entry].rgbBlue == 255)
            palette[entry] = {win::GetBValue(background), win::GetGValue(background), win::GetRValue(background), 0};
    // In a strip of five pictures of 20 pixels each, rows is 100: picture 0 at the top starts at
    // source row 80, and picture 4 at row 0.
    const int rows = static_cast<int>(header->biHeight);
    // Rows lie bottom up: picture `index` from the top starts that many pictures above the strip's last row.
    win::SetDIBitsToDevice(dc, x, y, size, size, 0, rows - (index + 1) * size, 0, static_cast<win::UINT>(rows),
                           bytes + info.size(), reinterpret_cast<const win::BITMAPINFO*>(info.data()),
                           win::DIB_RGB_COLORS);
}

void QueueWindow::drawQueueLine(win::HDC dc, const QueueRecord& queue, const win::RECT& box, bool selected)
{
    const win::COLORREF background = win::GetSysColor(selected ? win::COLOR_HIGHLIGHT : win::COLOR_WINDOW);
    const int pictureTop = box.top + (box.bottom - box.top - kQueuePictureSize) / 2;
    // The driver's pictures of its queue, when it gave some, else the program's own.
    if (!queue.picture.empty())
        drawStripPicture(dc, queue.picture.data(), static_cast<int>(queue.status), kQueuePictureSize,
                         box.left + kPictureLeft, pictureTop, background);
    else
        drawPicture(dc, OwnPicture::QueuePictures, static_cast<int>(queue.status), kQueuePictureSize,
                    box.left + kPictureLeft, pictureTop, background);
    // Only the name of the default printer is underlined; its status is plain like every other.
    const win::HGDIOBJ oldFont = win::SelectObject(dc, queue.defaultPrinter ? underlinedFont_ : font_);
    const std::string name = queueName(queue);
    // Queues that are not of this family are grey and have no status, so their name may run across
    // the full width of the line.
    if (!queue.ofThisFamily) {
        win::SetTextColor(dc, win::GetSysColor(win::COLOR_GRAYTEXT));
        drawClipped(dc, name, box.left + kQueueTextLeft, box);
    } else {
        drawClipped(dc, name, box.left + kQueueTextLeft, rect(box.left, box.top, box.left + nameWidth_, box.bottom));
        // This replaces the underlined font, if it was selected, before the status is written.
        // oldFont still holds the context's own font, which is put back at the end.
        win::SelectObject(dc, font_);
        if (show_.has(ShowOption::StatusColumn))
            drawClipped(dc, text(text::IDS_QUEUE_READY + static_cast<win::UINT>(queue.status)),
                        nameWidth_ + kColumnInset, rect(nameWidth_, box.top, nameWidth_ + statusWidth_, box.bottom));
    }
    win::SelectObject(dc, oldFont);
}

std::string QueueWindow::jobStatusText(const JobRecord& job) const
{
    // The hold is shown ahead of the job's state, just as drawJobLine() chooses its picture.
    if (job.held)
        return text(text::IDS_JOB_HELD);
    switch (job.state) {
    case JobState::Spooling:
        return formatted(text(text::IDS_JOB_SPOOLING), unsigned(job.pages));
    case JobState::Printing:
        return formatted(text(text::IDS_JOB_PRINTING), unsigned(job.pagePrinting));
    case JobState::Waiting:
        break;
    }
    return text(text::IDS_JOB_WAITING);
}

void QueueWindow::drawJobLine(win::HDC dc, const JobRecord& job, const win::RECT& box, bool selected)
{
    const win::COLORREF background = win::GetSysColor(selected ? win::COLOR_HIGHLIGHT : win::COLOR_WINDOW);
    // Picture 3 of the strip stands for a held job. The other indices are the values of JobState,
    // so a change to that enumeration needs a matching strip.
    const int picture = job.held ? 3 : static_cast<int>(job.state);
    drawPicture(dc, OwnPicture::JobPictures, picture, kJobPictureSize, box.left + kJobPictureLeft,
                box.top + (box.bottom - box.top - kJobPictureSize) / 2, background);
    const win::HGDIOBJ oldFont = win::SelectObject(dc, font_);
    const std::string name = job.document.empty() ? text(text::IDS_NAMELESS_DOCUMENT) : job.document;
    drawClipped(dc, name, box.left + kJobTextLeft, rect(box.left, box.top, box.left + nameWidth_, box.bottom));
    // Moves on only past the columns that are shown, in the same order as the titles in onPaint(),
    // so that both line up.
    int left = nameWidth_;
    if (show_.has(ShowOption::StatusColumn)) {
        drawClipped(dc, jobStatusText(job), left + kColumnInset, rect(left, box.top, left + statusWidth_, box.bottom));
        left += statusWidth_;
    }
    if (show_.has(ShowOption::PagesColumn)) {
        // The size is rounded to the nearest 1024 bytes: 1535 gives (1535 + 512) / 1024 = 1, and
        // 1536 gives 2. Both texts receive the page count and the size, in that order.
        const std::string pages = formatted(text(job.pages == 1 ? text::IDS_ONE_PAGE : text::IDS_PAGES),
                                            unsigned(job.pages), static_cast<unsigned long>((job.size + 512) / 1024));
        drawClipped(dc, pages, left + kColumnInset, rect(left, box.top, left + pagesWidth_, box.bottom));
        left += pagesWidth_;
    }
    if (show_.has(ShowOption::TimeColumn)) {
        const DosTime time = dosTime(job.fileTime);
        const DosDate date = dosDate(job.fileDate);
        const std::string stamp =
            formatTime(formats_, time.hour, time.minute) + " " + formatDate(formats_, date.year, date.month, date.day);
        drawClipped(dc, stamp, left + kColumnInset, rect(left, box.top, left + timeWidth_, box.bottom));
    }
    win::SelectObject(dc, oldFont);
}

void QueueWindow::setListFont(const win::LOGFONT& font)
{
    logFont_ = font;
    // The old fonts are not selected anywhere at this point, since each drawing routine puts the
    // earlier font back.
    if (font_)
        win::DeleteObject(font_);
    if (underlinedFont_)
        win::DeleteObject(underlinedFont_);
    font_ = win::CreateFontIndirect(&logFont_);
    win::LOGFONT underlined = logFont_;
    underlined.lfUnderline = 1;
    underlinedFont_ = win::CreateFontIndirect(&underlined);
    const win::HDC dc = win::GetDC(window_);
    const win::HGDIOBJ old = win::SelectObject(dc, font_);
    win::TEXTMETRIC metrics{};
    win::GetTextMetrics(dc, &metrics);
    win::SelectObject(dc, old);
    win::ReleaseDC(window_, dc);
    // The descent is added once more as space between lines, and 20 is the least height. A font
    // with height 13, descent 3 and no external leading gives 16 and so 20; height 20 with descent
    // 4 gives 24.
    lineHeight_ = std::max(20, metrics.tmHeight + metrics.tmDescent + metrics.tmExternalLeading);
}

// ---------------------------------------------------------------------------------------------------------------
// Commands, keys and menu states

bool QueueWindow::onListKey(win::WPARAM key)
{
    const Line* line = selectedLine();
    // Without a selected line no key does anything here, F1 included.
    if (!line)
        return false;
    win::WORD command = 0;
    if (key == win::VK_DELETE)
        command = text::IDM_DELETE_JOB;
    else if (key == win::VK_RETURN)
        command = line->job ? text::IDM_JOB_SETTINGS : text::IDM_SETUP_QUEUE;
    else if (key == win::VK_PAUSE)
        command = line->job ? text::IDM_HOLD_JOB : text::IDM_PAUSE_QUEUE;
    else if (key == win::VK_F1)
        showHelp(MainWindowHelp);
    if (command)
        win::PostMessage(window_, win::WM_COMMAND, command, 0);
    return command != 0;
}

void QueueWindow::onCommand(win::WORD id, win::WORD code)
{
    // Notifications from the list. A double click does what Enter does for the line, except that
    // it does nothing on a queue outside this family; any other notification just refreshes the
    // menu.
    if (id == kListId) {
        if (code == win::LBN_DBLCLK)
            if (const Line* line = selectedLine()) {
                if (line->job)
                    onCommand(text::IDM_JOB_SETTINGS, 0);
                else if (line->queue->ofThisFamily)
                    onCommand(text::IDM_SETUP_QUEUE, 0);
            }
        updateMenu();
        return;
    }
    const Line* line = selectedLine();
    // A queue command needs the queue's own line to be selected. On a job line queue stays null,
    // so commands for the queue are not carried out for it.
    QueueRecord* queue = line && !line->job ? line->queue : nullptr;
    JobRecord* job = line ? line->job : nullptr;
    // The same conditions as in updateMenu(). They are tested here again because keys and double
    // clicks bring commands without passing the menu, whose items may be grey.
    const bool jobCommandAllowed = job && job->queue->status != QueueStatus::RemoteSpooling;
    const std::string caption = text(text::IDS_CAPTION);
    switch (id) {
    case text::IDM_PAUSE_QUEUE:
        if (queue && queue->ofThisFamily && queue->status != QueueStatus::RemoteSpooling)
            manager_->toggleQueuePause(queue);
        break;
    case text::IDM_SETUP_QUEUE:
        if (queue && queue->ofThisFamily)
            runQueueSetup(queue);
        break;
    case text::IDM_EXIT:
        onClose();
        // Returns at once, as the window may have been destroyed and its menu must not be updated.
        return;
    case text::IDM_HOLD_JOB:
        if (jobCommandAllowed)
            manager_->toggleJobHold(job);
        break;
    case text::IDM_KEEP_JOB:
        if (jobCommandAllowed)
            manager_->toggleJobKeep(job);
        break;
    case text::IDM_DELETE_JOB:
        // The box lets other messages run, during which the job may finish and its record be
        // deleted. holds() is asked after the answer and before the pointer is used.
        if (jobCommandAllowed &&
            win::MessageBox(window_, text(text::IDS_ASK_DELETE_JOB).c_str(), caption.c_str(),
                            win::MB_YESNO | win::MB_ICONQUESTION) == win::IDYES &&
            manager_->holds(job))
            manager_->deleteJobCommand(job);
        break;
    case text::IDM_STOP_JOB:
        if (job && job->despooler &&
            win::MessageBox(window_, text(text::IDS_ASK_STOP_JOB).c_str(), caption.c_str(),
                            win::MB_YESNO | win::MB_ICONQUESTION) == win::IDYES &&
            manager_->holds(job))
            manager_->stopJobCommand(job);
        break;
    case text::IDM_JOB_SETTINGS:
        if (job)
            runJobSettings(job);
        break;
    case text::IDM_SHOW_STATUS:
        toggleShowOption(ShowOption::StatusColumn);
        break;
    case text::IDM_SHOW_PAGES:
        toggleShowOption(ShowOption::PagesColumn);
        break;
    case text::IDM_SHOW_TIME:
        toggleShowOption(ShowOption::TimeColumn);
        break;
    case text::IDM_SHOW_DESPOOLERS:
        toggleShowOption(ShowOption::DespoolersShown);
        // The engine keeps its own copy of this option, so it has to be told after each change.
        manager_->setDespoolersShown(show_.has(ShowOption::DespoolersShown));
        break;
    case text::IDM_DEFAULT_DIR:
        chooseDefaultDirectory();
        break;
    case text::IDM_TIMERS:
        runTimerSettings();
        break;
    case text::IDM_FONT:
        chooseFont();
        break;
    case text::IDM_ABOUT:
        runAbout();
        break;
    case text::IDM_HELP:
        showHelp(MainWindowHelp);
        break;
    default:
        break;
    }
    updateMenu();
}

void QueueWindow::toggleShowOption(ShowOption option)
{
    // The exclusive or turns just this option's bits over, so a second call restores the earlier
    // state. The new state is saved at once, not when the program closes.
    show_.bits ^= static_cast<std::uint16_t>(option);
    writeShowOptions(show_);
    layOutColumns();
    win::InvalidateRect(window_, nullptr, win::TRUE);
    win::InvalidateRect(list_, nullptr, win::TRUE);
}

void QueueWindow::updateMenu()
{
    if (!menu_)
        return;
    const Line* line = selectedLine();
    const QueueRecord* queue = line && !line->job ? line->queue : nullptr;
    const JobRecord* job = line ? line->job : nullptr;
    // Items are addressed by their command id, so a change to the menu's order does not matter
    // here.
    const auto enable = [&](win::UINT id, bool enabled) {
        win::EnableMenuItem(menu_, id, win::MF_BYCOMMAND | (enabled ? win::MF_ENABLED : win::MF_GRAYED));
    };
    const auto check = [&](win::UINT id, bool checked) {
        win::CheckMenuItem(menu_, id, win::MF_BYCOMMAND | (checked ? win::MF_CHECKED : win::MF_UNCHECKED));
    };
    const bool familyQueue = queue && queue->ofThisFamily;
    enable(text::IDM_PAUSE_QUEUE, familyQueue && queue->status != QueueStatus::RemoteSpooling);
    check(text::IDM_PAUSE_QUEUE, queue && queue->status == QueueStatus::Paused);
    enable(text::IDM_SETUP_QUEUE, familyQueue);
    const bool jobCommands = job && job->queue->status != QueueStatus::RemoteSpooling;
    for (const win::UINT id : {text::IDM_HOLD_JOB, text::IDM_KEEP_JOB, text::IDM_DELETE_JOB})
        enable(id, jobCommands);
    check(text::IDM_HOLD_JOB, job && job->held);
    check(text::IDM_KEEP_JOB, job && job->keep);
    enable(text::IDM_STOP_JOB, job && job->despooler);
    enable(text::IDM_JOB_SETTINGS, job != nullptr);
    // A drop-down menu has no command id of its own, so the job menu is greyed by its place in the
    // bar. That place must follow any change to the menu resource.
    win::EnableMenuItem(menu_, text::kJobMenuPosition, win::MF_BYPOSITION | (job ? win::MF_ENABLED : win::MF_GRAYED));
    check(text::IDM_SHOW_STATUS, show_.has(ShowOption::StatusColumn));
    check(text::IDM_SHOW_PAGES, show_.has(ShowOption::PagesColumn));
    check(text::IDM_SHOW_TIME, show_.has(ShowOption::TimeColumn));
    check(text::IDM_SHOW_DESPOOLERS, show_.has(ShowOption::DespoolersShown));
    if (window_)
        win::DrawMenuBar(window_);
}

void QueueWindow::showHelp(int context)
{
    helpUsed_ = true;
    win::WinHelp(window_, std::string(ownString(OwnString::HelpFile)).c_str(), win::HELP_CONTEXT, context);
}

void QueueWindow::onClose()
{
    // A close already under way is not started twice, and a cancel by the user keeps the window
    // open. The placement has to be read while the window still exists.
    if (manager_->closing() || !manager_->askKeepJobs())
        return;
    win::WINDOWPLACEMENT placement;
    if (win::GetWindowPlacement(window_, &placement))
        writeWindowPlacement(placement);
    win::DestroyWindow(window_);
}

// ---------------------------------------------------------------------------------------------------------------
// Dialogs

namespace {

// What the job dialog shows and returns. The text for status and time is made beforehand, and the
// job pointer is followed only while the dialog is being set up, since the record may vanish while
// the dialog is open.
struct JobDialog {
    QueueWindow* owner;
    const JobRecord* job;
    std::string status;
    std::string stamp;
    bool held;
    bool keep;
    bool remoteSpooling;
};

win::BOOL jobDialogProcedure(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    if (const auto answer = controlLibrary().lookMessage(dialog, message, wParam, lParam))
        return win::BOOL(*answer);
    // Null until WM_INITDIALOG stores the address that DialogBoxParam passed. The state lives on
    // the stack of runJobSettings(), which waits for the dialog to end.
    auto* state = reinterpret_cast<JobDialog*>(win::GetWindowLongPtr(dialog, win::DWL_USER));
    switch (message) {
    case win::WM_INITDIALOG: {
        state = reinterpret_cast<JobDialog*>(lParam);
        win::SetWindowLongPtr(dialog, win::DWL_USER, lParam);
        win::SetWindowText(dialog, state->job->document.c_str());
        win::SetDlgItemText(dialog, text::IDC_JOB_PATH, state->job->path.c_str());
        win::SetDlgItemText(dialog, text::IDC_JOB_SIZE, std::to_string(state->job->size).c_str());
        win::SetDlgItemText(dialog, text::IDC_JOB_TIME, state->stamp.c_str());
        win::SetDlgItemText(dialog, text::IDC_JOB_STATUS, state->status.c_str());
        win::CheckDlgButton(dialog, text::IDC_JOB_HELD, state->held);
        win::CheckDlgButton(dialog, text::IDC_JOB_KEEP, state->keep);
        win::EnableWindow(win::GetDlgItem(dialog, text::IDC_JOB_HELD), !state->remoteSpooling);
        win::EnableWindow(win::GetDlgItem(dialog, text::IDC_JOB_KEEP), !state->remoteSpooling);
        win::EnableWindow(win::GetDlgItem(dialog, text::IDC_JOB_STOP), state->job->despooler != 0);
        return win::TRUE;
    }
    case win::WM_COMMAND:
        switch (static_cast<win::WORD>(wParam)) {
        case win::IDOK:
            // The check boxes are disabled for a queue that spools remotely, so held and keep then
            // stay as they came in, and the caller sees no change.
            if (!state->remoteSpooling) {
                state->held = win::IsDlgButtonChecked(dialog, text::IDC_JOB_HELD) != 0;
                state->keep = win::IsDlgButtonChecked(dialog, text::IDC_JOB_KEEP) != 0;
            }
            win::EndDialog(dialog, win::IDOK);
            return win::TRUE;
        case win::IDCANCEL:
            win::EndDialog(dialog, win::IDCANCEL);
            return win::TRUE;
        case text::IDC_JOB_DELETE:
        case text::IDC_JOB_STOP: {
            const bool deleting = static_cast<win::WORD>(wParam) == text::IDC_JOB_DELETE;
            char question[256] = {};
            char caption[128] = {};
            const auto resources = static_cast<win::HINSTANCE>(win::GetWindowWord(dialog, win::GWW_HINSTANCE));
            win::LoadString(resources, deleting ? text::IDS_ASK_DELETE_JOB : text::IDS_ASK_STOP_JOB, question,
                            sizeof question);
            win::LoadString(resources, text::IDS_CAPTION, caption, sizeof caption);
            const bool yes =
                win::MessageBox(dialog, question, caption, win::MB_YESNO | win::MB_ICONQUESTION) == win::IDYES;
            // The dialog does not delete or stop anything itself. It ends with the button's id,
            // and runJobSettings() acts on that after checking that the job is still there.
            // Answering no closes the dialog like a cancel.
            win::EndDialog(dialog, yes ? static_cast<int>(wParam) : win::IDCANCEL);
            return win::TRUE;
        }
        default:
            return win::FALSE;
        }
    default:
        return win::FALSE;
    }
}

} // namespace

void QueueWindow::runJobSettings(JobRecord* job)
{
    // Kept apart from the record because a deleted job's address may be used by a new one. The job
    // counts as the same only when the engine holds the address and the id matches too.
    const std::uint16_t id = job->id;
    const DosTime time = dosTime(job->fileTime);
    const DosDate date = dosDate(job->fileDate);
    JobDialog state{this,
                    job,
                    jobStatusText(*job),
                    formatTime(formats_, time.hour, time.minute) + " " +
                        formatDate(formats_, date.year, date.month, date.day),
                    job->held,
                    job->keep,
                    job->queue->status == QueueStatus::RemoteSpooling};
    const int result = win::DialogBoxParam(resources_, text::IDD_JOB_SETTINGS, window_, &jobDialogProcedure,
                                           reinterpret_cast<win::LPARAM>(&state));
    if (result == -1) {
        win::MessageBox(window_, text(text::IDS_NO_JOB_DIALOG).c_str(), text(text::IDS_CAPTION).c_str(),
                        win::MB_ICONHAND | win::MB_OK);
        return;
    }
    // The dialog let other messages run: the job may have gone meanwhile.
    if (!manager_->holds(job) || job->id != id)
        return;
    if (result == win::IDOK) {
        // The engine offers only toggles, so each is called just when the wish differs from the
        // job's present state; otherwise an OK without changes would reverse it. The first toggle
        // may cost the job its record, hence the second holds().
        if (state.held != job->held)
            manager_->toggleJobHold(job);
        if (manager_->holds(job) && state.keep != job->keep)
            manager_->toggleJobKeep(job);
    } else if (result == text::IDC_JOB_DELETE)
        manager_->deleteJobCommand(job);
    else if (result == text::IDC_JOB_STOP)
        manager_->stopJobCommand(job);
}

namespace {

// A working copy of the queue's settings. The dialog changes only this copy, so a cancel leaves
// the queue as it was.
struct QueueDialog {
    QueueWindow* owner;
    QueueRecord* queue;
    std::string defaultDirectory;
    bool remote;
    bool despoolRemote;
    bool throughSpooler;
    bool hasJobs;
    std::string spoolDir, remoteDir;
};

// The dialog runs in the control library's dialog runner, whose controls may lie on pages of the frame: they are
// reached through the library.
void enableQueueControls(win::HWND dialog, const QueueDialog& state)
{
    const ControlLibrary& controls = controlLibrary();
    const bool local = !state.remote;
    // While the queue has jobs, the choice between local printing and remote spooling is locked.
    // The other fields apply to local printing, and the remote directory also needs its check box.
    controls.enable(dialog, text::IDC_PRINT_LOCALLY, !state.hasJobs);
    controls.enable(dialog, text::IDC_SPOOL_REMOTELY, !state.hasJobs);
    controls.enable(dialog, text::IDC_DESPOOL_REMOTE, local);
    controls.enable(dialog, text::IDC_THROUGH_SPOOLER, local);
    controls.enable(dialog, text::IDC_REMOTE_DIR, local && state.despoolRemote);
    controls.enable(dialog, text::IDC_BROWSE_REMOTE_DIR, local && state.despoolRemote);
}

// The second page, with the remote directory, is shown; it can be chosen while the queue prints locally.
void markQueuePages(win::HWND dialog, const QueueDialog& state)
{
    const widgetry::TabState shown{1, 0, nullptr};
    win::SendMessage(dialog, widgetry::TDM_HIDETAB, 0, reinterpret_cast<win::LPARAM>(&shown));
    const widgetry::TabState usable{1, win::WORD(state.remote ? 0 : 1), nullptr};
    win::SendMessage(dialog, widgetry::TDM_SETTAB, 0, reinterpret_cast<win::LPARAM>(&usable));
}

std::string dialogText(win::HWND dialog, int id)
{
    char buffer[256] = {};
    win::GetWindowText(controlLibrary().item(dialog, win::WORD(id)), buffer, sizeof buffer);
    return buffer;
}

// A directory is taken only when it exists.
bool isDirectory(const std::string& path)
{
    win::machine::Machine* machine = win::machine::runningMachine();
    // Without a running machine or with an empty path the answer is no, so an emptied field never
    // replaces a stored directory.
    if (!machine || path.empty())
        return false;
    const auto attributes = machine->storage().attributes(machine->resolve(path));
    return attributes.ok() && (*attributes.value & 0x10) != 0;
}

void initialiseQueueDialog(win::HWND dialog, QueueDialog& state)
{
    const ControlLibrary& controls = controlLibrary();
    controls.checkRadio(dialog, text::IDC_PRINT_LOCALLY, text::IDC_SPOOL_REMOTELY,
                        state.remote ? text::IDC_SPOOL_REMOTELY : text::IDC_PRINT_LOCALLY);
    // An empty spool directory means the default one, so that is what the field shows.
    // acceptQueueDialog() turns it back into the empty value.
    win::SetWindowText(controls.item(dialog, text::IDC_SPOOL_DIR),
                       (state.spoolDir.empty() ? state.defaultDirectory : state.spoolDir).c_str());
    controls.check(dialog, text::IDC_DESPOOL_REMOTE, state.despoolRemote);
    win::SetWindowText(controls.item(dialog, text::IDC_REMOTE_DIR), state.remoteDir.c_str());
    controls.check(dialog, text::IDC_THROUGH_SPOOLER, state.throughSpooler);
    enableQueueControls(dialog, state);
    markQueuePages(dialog, state);
    controls.dialogLook(dialog);
}

void acceptQueueDialog(win::HWND dialog, QueueDialog& state)
{
    // The default directory, in any letter case, is stored as empty, so the queue goes on
    // following the default when that changes. A path that is not a directory is dropped without a
    // message and the earlier value stays.
    const std::string spool = dialogText(dialog, text::IDC_SPOOL_DIR);
    if (spool.size() == state.defaultDirectory.size() &&
        std::ranges::equal(spool, state.defaultDirectory,
                           [](char a, char b) { return std::toupper(a) == std::toupper(b); }))
        state.spoolDir.clear();
    else if (isDirectory(spool))
        state.spoolDir = spool;
    const std::string remote = dialogText(dialog, text::IDC_REMOTE_DIR);
    if (isDirectory(remote))
        state.remoteDir = remote;
    // Read only now, while the remote and despoolRemote choices were already taken over when they
    // were clicked, because other controls depend on them.
    state.throughSpooler = controlLibrary().isChecked(dialog, text::IDC_THROUGH_SPOOLER);
}

win::LRESULT queueSetupProcedure(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam,
                                 win::LPARAM user)
{
    if (const auto answer = controlLibrary().lookMessage(dialog, message, wParam, lParam))
        return *answer;
    // The dialog runner hands over the address from block.user, so this procedure needs no window
    // data of its own for the state.
    auto& state = *reinterpret_cast<QueueDialog*>(user);
    const ControlLibrary& controls = controlLibrary();
    if (message == commonDialogHelp && commonDialogHelp != 0) {
        helpContext(dialog, QueueSetupHelp);
        return win::TRUE;
    }
    switch (message) {
    case win::WM_INITDIALOG:
        initialiseQueueDialog(dialog, state);
        return win::TRUE;
    case win::WM_COMMAND:
        switch (static_cast<win::WORD>(wParam)) {
        case text::IDC_PRINT_LOCALLY:
        case text::IDC_SPOOL_REMOTELY:
            state.remote = static_cast<win::WORD>(wParam) == text::IDC_SPOOL_REMOTELY;
            enableQueueControls(dialog, state);
            markQueuePages(dialog, state);
            return win::TRUE;
        case text::IDC_DESPOOL_REMOTE:
            state.despoolRemote = controls.isChecked(dialog, text::IDC_DESPOOL_REMOTE);
            enableQueueControls(dialog, state);
            return win::TRUE;
        case text::IDC_BROWSE_SPOOL_DIR:
        case text::IDC_BROWSE_REMOTE_DIR: {
            const bool spool = static_cast<win::WORD>(wParam) == text::IDC_BROWSE_SPOOL_DIR;
            const win::WORD field = spool ? text::IDC_SPOOL_DIR : text::IDC_REMOTE_DIR;
            // The search starts from what the field holds now, typed text included. If the picker
            // is cancelled, the field stays unchanged.
            if (const auto chosen =
                    state.owner->pickDirectory(dialog, spool ? text::IDS_PICK_SPOOL_DIR : text::IDS_PICK_REMOTE_DIR,
                                               dialogText(dialog, field), QueueSetupHelp))
                win::SetWindowText(controls.item(dialog, field), chosen->c_str());
            return win::TRUE;
        }
        case text::IDC_QUEUE_HELP:
            helpContext(dialog, QueueSetupHelp);
            return win::TRUE;
        case win::IDOK:
            acceptQueueDialog(dialog, state);
            win::EndDialog(dialog, win::IDOK);
            return win::TRUE;
        case win::IDCANCEL:
            win::EndDialog(dialog, win::IDCANCEL);
            return win::TRUE;
        default:
            return win::FALSE;
        }
    case win::WM_KEYDOWN:
        if (wParam == win::VK_F1)
            helpContext(dialog, QueueSetupHelp);
        return win::TRUE;
    default:
        return win::FALSE;
    }
}

} // namespace

void QueueWindow::runQueueSetup(QueueRecord* queue)
{
    // The order must follow the members of QueueDialog, since the values are matched by position.
    // A queue may have no port, which counts as not going through the spooler.
    QueueDialog state{this,
                      queue,
                      manager_->book().defaultSpoolDirectory(),
                      queue->status == QueueStatus::RemoteSpooling,
                      queue->despoolRemote,
                      queue->port && queue->port->throughSpooler,
                      !queue->jobs.empty(),
                      queue->spoolDir,
                      queue->remoteDir};
    const bool wasPaused = queue->status == QueueStatus::Paused;
    // The dialog runner's block: the frame with its two pages.
    static constexpr win::WORD kPages[] = {text::IDD_QUEUE_SPOOLING, text::IDD_QUEUE_REMOTE, 0};
    static constexpr win::BYTE kPageFlags[] = {1, 1};
    widgetry::DialogBlock block;
    block.style = 33 | 92u << 16;
    block.firstPage = 0;
    block.resources = resources_;
    block.templates = 0;
    block.owner = window_;
    block.procedure = &queueSetupProcedure;
    block.frameTemplate = text::IDD_QUEUE_SETUP;
    block.titleString = text::IDS_COLUMN_STATUS;
    block.pageTemplates = kPages;
    block.pageFlags = kPageFlags;
    block.columns = 1;
    block.rows = 2;
    block.user = reinterpret_cast<win::LPARAM>(&state);
    const int result = controlLibrary().runDialog(block);
    // The queue may have been dropped while the dialog ran its own messages, so a result of OK
    // alone is not enough to use the pointer.
    if (result != win::IDOK || !manager_->holds(queue))
        return;
    // The jobs are counted again because one may have arrived while the dialog was open; the queue
    // then keeps its local status. A queue that stays local keeps its present status too.
    if (state.remote && queue->jobs.empty())
        queue->status = QueueStatus::RemoteSpooling;
    else if (!state.remote && queue->status == QueueStatus::RemoteSpooling)
        queue->status = wasPaused ? QueueStatus::Paused : QueueStatus::Ready;
    queue->despoolRemote = state.despoolRemote;
    queue->spoolDir = state.spoolDir;
    queue->remoteDir = state.remoteDir;
    putQueueString(queue->device, queue->portName, OwnString::SpoolDirKey, queue->spoolDir);
    putQueueString(queue->device, queue->portName, OwnString::RemoteDirKey, queue->remoteDir);
    putQueueInt(queue->device, queue->portName, OwnString::StatusKey, static_cast<int>(queue->status));
    putQueueInt(queue->device, queue->portName, OwnString::DespoolRemoteKey, queue->despoolRemote ? 1 : 0);
    // The flag belongs to the port, not the queue, so it is saved under the port's name and holds
    // for whatever else uses that port.
    if (queue->port && queue->port->throughSpooler != state.throughSpooler) {
        queue->port->throughSpooler = state.throughSpooler;
        putPortSpoolerFlag(queue->port->name, state.throughSpooler);
    }
    // Brings the timers and the list into line with the new settings, and then looks for work
    // straight away instead of waiting for the next tick.
    manager_->settingsApplied();
    manager_->watchAndSchedule();
}

namespace {

constexpr win::UINT kLongestPeriod = 60; // seconds

struct TimerDialog {
    TimerPeriods periods;
    // Set only by an accepted OK, so that the caller can tell a cancel from periods left
    // unchanged.
    std::optional<TimerPeriods> chosen;
};

win::UINT numericLimitsMessage()
{
    // Registered once, on first use. Registering the same name gives the same number in every
    // program, which lets the library's controls recognise it.
    static const win::UINT message = win::RegisterWindowMessage(widgetry::kNumericLimitsMessage);
    return message;
}

win::BOOL timerDialogProcedure(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    if (const auto answer = controlLibrary().lookMessage(dialog, message, wParam, lParam))
        return win::BOOL(*answer);
    auto* state = reinterpret_cast<TimerDialog*>(win::GetWindowLongPtr(dialog, win::DWL_USER));
    switch (message) {
    case win::WM_INITDIALOG:
        state = reinterpret_cast<TimerDialog*>(lParam);
        win::SetWindowLongPtr(dialog, win::DWL_USER, lParam);
        // Up to a minute each.
        for (const int field : {text::IDC_UPDATE_PERIOD, text::IDC_REMOTE_PERIOD})
            win::SendDlgItemMessage(dialog, field, numericLimitsMessage(), 0, kLongestPeriod);
        // The periods are held in milliseconds and shown in whole seconds, rounded down: 2500 is
        // shown as 2, and an OK then stores 2000.
        win::SetDlgItemInt(dialog, text::IDC_UPDATE_PERIOD, static_cast<win::UINT>(state->periods.update / 1000),
                           win::FALSE);
        win::SetDlgItemInt(dialog, text::IDC_REMOTE_PERIOD, static_cast<win::UINT>(state->periods.remote / 1000),
                           win::FALSE);
        return win::TRUE;
    case win::WM_PAINT: {
        win::PAINTSTRUCT paint;
        // The empty paint pair marks the dialog as painted. Without it WM_PAINT would come again
        // without end, because the answer TRUE keeps the default handling away.
        win::BeginPaint(dialog, &paint);
        win::EndPaint(dialog, &paint);
        controlLibrary().drawNumericField(dialog, text::IDC_UPDATE_PERIOD);
        controlLibrary().drawNumericField(dialog, text::IDC_REMOTE_PERIOD);
        return win::TRUE;
    }
    case win::WM_COMMAND:
        switch (static_cast<win::WORD>(wParam)) {
        case win::IDOK: {
            win::BOOL updateValid = win::FALSE, remoteValid = win::FALSE;
            const win::UINT update = win::GetDlgItemInt(dialog, text::IDC_UPDATE_PERIOD, &updateValid, win::FALSE);
            const win::UINT remote = win::GetDlgItemInt(dialog, text::IDC_REMOTE_PERIOD, &remoteValid, win::FALSE);
            // An empty field, text that is not an unsigned number, or a value above 60 leaves the
            // dialog open without a message. The limit is checked again here because the fields'
            // own limits depend on the control library.
            if (!updateValid || !remoteValid || update > kLongestPeriod || remote > kLongestPeriod)
                return win::TRUE;
            // Widened to long before the multiplication; the largest entry gives 60 * 1000 = 60000
            // milliseconds.
            state->chosen = writeTimerPeriods(long(update) * 1000, long(remote) * 1000);
            win::EndDialog(dialog, win::IDOK);
            return win::TRUE;
        }
        case win::IDCANCEL:
            win::EndDialog(dialog, win::IDCANCEL);
            return win::TRUE;
        case text::IDC_TIMER_HELP:
            helpContext(dialog, TimerHelp);
            return win::TRUE;
        default:
            return win::FALSE;
        }
    case win::WM_KEYDOWN:
        if (wParam == win::VK_F1)
            helpContext(dialog, TimerHelp);
        return win::TRUE;
    default:
        return win::FALSE;
    }
}

// The versions of the package's files, as pagekit lists them.
std::string packageVersions()
{
    const win::HINSTANCE kit = win::LoadLibrary("pagekit.dll");
    // LoadLibrary reports a failure as a value below 32, and the version text is then left empty.
    // Such a value is no module and must not be freed.
    if (kit < 32)
        return {};
    std::string versions;
    if (const auto text = win::GetProcAddress(kit, settingsui::GetPackageVersionText))
        if (const char* got = text(0, 0))
            versions = got;
    win::FreeLibrary(kit);
    return versions;
}

win::BOOL aboutDialogProcedure(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    if (const auto answer = controlLibrary().lookMessage(dialog, message, wParam, lParam))
        return win::BOOL(*answer);
    switch (message) {
    case win::WM_INITDIALOG:
        win::SetDlgItemText(dialog, text::IDC_VERSION_TEXT, packageVersions().c_str());
        return win::TRUE;
    case win::WM_COMMAND:
        // Cancel is accepted too, so that Esc closes the box, which has nothing to discard.
        if (static_cast<win::WORD>(wParam) == win::IDOK || static_cast<win::WORD>(wParam) == win::IDCANCEL) {
            win::EndDialog(dialog, win::IDOK);
            return win::TRUE;
        }
        return win::FALSE;
    default:
        return win::FALSE;
    }
}

// The common dialogs' hook: the program's look, and F1 for the help of the dialog open.
win::UINT commonDialogHook(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    if (const auto answer = controlLibrary().lookMessage(dialog, message, wParam, lParam))
        return win::UINT(*answer);
    // F1 reaches the dialog through the keyboard hook. The answer 1 tells the common dialog that
    // the key is dealt with, and 0 leaves everything else to it.
    if (message == win::WM_KEYDOWN && wParam == win::VK_F1 && openDialogHelp) {
        helpContext(dialog, openDialogHelp);
        return 1;
    }
    return 0;
}

} // namespace

void QueueWindow::runTimerSettings()
{
    TimerDialog state{readTimerPeriods(), std::nullopt};
    win::DialogBoxParam(resources_, text::IDD_TIMERS, window_, &timerDialogProcedure,
                        reinterpret_cast<win::LPARAM>(&state));
    // Nothing is handed to the book after a cancel or when the dialog could not be opened.
    if (state.chosen)
        manager_->book().setTimerPeriods(*state.chosen);
}

void QueueWindow::runAbout()
{
    win::DialogBoxParam(resources_, text::IDD_ABOUT, window_, &aboutDialogProcedure, 0);
}

std::optional<std::string> QueueWindow::pickDirectory(win::HWND owner, win::UINT title, const std::string& start,
                                                      int help)
{
    // The file dialog chooses files, not folders, so the buffer starts with a file name and only
    // the path in front of it is used afterwards.
    char file[256] = "a$$&####.&$$";
    const std::string caption = text(title);
    win::OPENFILENAME request;
    request.hwndOwner = owner;
    request.hInstance = resources_;
    request.lpTemplateName = "#10400"; // text::IDD_PICK_DIRECTORY
    request.lpfnHook = &commonDialogHook;
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrInitialDir = start.c_str();
    request.lpstrTitle = caption.c_str();
    request.Flags = win::OFN_HIDEREADONLY | win::OFN_SHOWHELP | win::OFN_ENABLEHOOK | win::OFN_ENABLETEMPLATE |
                    win::OFN_NOTESTFILECREATE;
    // The earlier value is put back as soon as the dialog ends, whether it was accepted or not, so
    // help requests do not go on naming a closed dialog.
    const int outer = std::exchange(openDialogHelp, help);
    const bool chosen = win::GetOpenFileName(&request);
    openDialogHelp = outer;
    if (!chosen)
        return std::nullopt;
    // The chosen folder is the path up to the file name, without the backslash unless a colon comes before it.
    std::string folder(file, request.nFileOffset);
    if (folder.size() > 1 && folder.back() == '\\' && folder[folder.size() - 2] != ':')
        folder.pop_back();
    return folder;
}

void QueueWindow::chooseDefaultDirectory()
{
    const auto folder =
        pickDirectory(window_, text::IDS_PICK_DEFAULT_DIR, manager_->book().defaultSpoolDirectory(), TimerHelp);
    if (!folder)
        return;
    // The choice is saved in the profile and also given to the running book, so it takes effect
    // without a restart.
    writeDefaultSpoolDirectory(*folder);
    manager_->book().setDefaultSpoolDirectory(*folder);
}

void QueueWindow::chooseFont()
{
    // The dialog works on a copy, so a cancel leaves logFont_ and the fonts made from it
    // untouched.
    win::LOGFONT chosen = logFont_;
    win::CHOOSEFONT request;
    request.hwndOwner = window_;
    request.hInstance = resources_;
    request.lpTemplateName = "#10500"; // text::IDD_FONT
    request.lpfnHook = &commonDialogHook;
    request.lpLogFont = &chosen;
    request.Flags = win::CF_SCREENFONTS | win::CF_INITTOLOGFONTSTRUCT | win::CF_LIMITSIZE | win::CF_FORCEFONTEXIST |
                    win::CF_SHOWHELP | win::CF_ENABLEHOOK | win::CF_ENABLETEMPLATE;
    request.nSizeMin = 6;
    request.nSizeMax = 18;
    const int outer = std::exchange(openDialogHelp, int(TimerHelp));
    const bool accepted = win::ChooseFont(&request);
    openDialogHelp = outer;
    if (!accepted)
        return;
    // The new font changes lineHeight_. onSize() therefore moves the list below the title strip
    // again, and fillList() adds the items anew, since their heights are only asked for on adding.
    setListFont(chosen);
    writeListFont(chosen);
    onSize(width_, height_);
    fillList();
}

} // namespace jobdesk
