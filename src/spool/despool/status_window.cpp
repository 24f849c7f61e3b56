#include "src/spool/despool/status_window.h"

#include "platform/gdi/gdi.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/tasks.h"
#include "platform/kernel/windowtable.h"
#include "platform/keyboard/keyboard.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"
#include "platform/user/winhelp.h"
#include "src/spool/despool/status_ids.h"
#include "src/spool/journal/spoolrec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace drainer {

namespace {

constexpr win::UINT kStatusTimer = 1;
constexpr win::WORD kLookStyle = 88; // the style word the control library's look handler takes for this window
constexpr std::uint32_t kElapsedPeriodMs = 500;
constexpr const char* kClassName = "drainer";

// The one status window of this program instance, which the window and hook procedures reach.
StatusWindow* current = nullptr;

// What a dialog procedure returns for a message it handled: a colour message's brush and the drag icon are the
// answer itself; any other answer goes into the dialog's result word.
win::BOOL dialogResult(win::HWND dialog, win::UINT message, win::LRESULT result)
{
    if (message == win::WM_CTLCOLOR || message == win::WM_QUERYDRAGICON || message == win::WM_INITDIALOG)
        return win::BOOL(result);
    win::SetWindowLongPtr(dialog, win::DWL_MSGRESULT, result);
    return win::TRUE;
}

win::RECT controlRect(win::HWND dialog, win::HWND control)
{
    win::RECT r{};
    if (!control)
        return r;
    win::GetWindowRect(control, &r);
    win::POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    win::ScreenToClient(dialog, &corners[0]);
    win::ScreenToClient(dialog, &corners[1]);
    return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// The status id's picture of the driver: 2 for none and stopping, 3 paused, 4-9 the output's first troubles, else 10.
win::WORD driverIconFor(int id)
{
    if (id <= 0 || id == 15201)
        return 2;
    if (id == 15202)
        return 3;
    if (id >= 15210 && id <= 15215)
        return win::WORD(4 + id - 15210);
    return 10;
}

} // namespace

std::string elapsedText(std::uint32_t milliseconds, const std::string& separator)
{
    const std::uint32_t seconds = (milliseconds + 500) / 1000;
    char text[40];
    std::snprintf(text, sizeof text, "%u%s%02u%s%02u", unsigned(seconds / 3600), separator.c_str(),
                  unsigned(seconds / 60 % 60), separator.c_str(), unsigned(seconds % 60));
    return text;
}

StatusWindow::~StatusWindow()
{
    release();
}

std::string StatusWindow::text(win::UINT id) const
{
    char buffer[256] = {};
    if (setup_.ui && setup_.ui->stringLibrary && win::LoadString(setup_.ui->stringLibrary, id, buffer, sizeof buffer))
        return buffer;
    if (win::LoadString(setup_.resources, id, buffer, sizeof buffer))
        return buffer;
    return {};
}

// ---------------------------------------------------------------------------------------------------------------
// Making and ending the window

bool StatusWindow::create(const StatusWindowSetup& setup, JobController& controller)
{
    setup_ = setup;
    controller_ = &controller;
    current = this;
    controls_.bind();
    look3d_ = true;
    if (controls_.defaultIsFlat) {
        const auto key = text(ids::LookKey);
        if (!key.empty())
            look3d_ = win::GetProfileInt(setup_.ui->iniSection, key.c_str(), controls_.defaultIsFlat() == 0 ? 1 : 0);
    }
    if (controls_.start && controls_.start(setup_.ui->stringLibrary ? setup_.ui->stringLibrary : setup_.resources) == 0)
        return false;
    counterFormat_ = text(ids::CounterFormat).substr(0, 19);
    icon_ = setup_.icon ? setup_.icon : win::LoadIcon(setup_.program, ids::ProgramIcon);
    picture_ = setup_.picture;
    if (!picture_) {
        const auto found = win::FindResource(setup_.resources, ids::PrinterPicture, win::RT_BITMAP);
        picture_ = found ? win::LoadResource(setup_.resources, found) : 0;
        ownPicture_ = picture_ != 0;
    }
    char separator[4] = ":";
    win::GetProfileString("intl", "sTime", ":", separator, sizeof separator);
    timeSeparator_ = separator;

    // The class's procedure is the dialog manager's own, which hands every message to the dialog procedure of the
    // window's instance: so the class, made by whichever instance came first, outlives that instance's code.
    win::WNDCLASS known;
    if (!win::GetClassInfo(setup_.program, kClassName, &known)) {
        win::WNDCLASS windowClass;
        windowClass.style = 0x4000;
        windowClass.lpfnWndProc = &win::DefDlgProc;
        windowClass.cbWndExtra = 30;
        windowClass.hInstance = setup_.program;
        windowClass.hCursor = win::LoadCursor(0, win::IDC_ARROW);
        windowClass.hbrBackground = win::HBRUSH(win::COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kClassName;
        if (!win::RegisterClass(&windowClass)) {
            win::MessageBox(0, text(ids::ClassFailed).c_str(), text(ids::MessageCaption).c_str(), win::MB_ICONHAND);
            return false;
        }
    }
    if (setup_.ui->composite.columns * setup_.ui->composite.rows > 1) {
        createComposite();
    } else {
        const win::WORD templateId =
            setup_.ui->composite.templateId ? setup_.ui->composite.templateId : ids::StatusDialog;
        const win::HINSTANCE templates =
            setup_.ui->composite.templateId ? setup_.ui->composite.sourceInstance : setup_.resources;
        setup_.ui->composite.templateInstance = setup_.ui->composite.sourceInstance;
        window_ = win::CreateDialog(templates, templateId, 0, &StatusWindow::dialogProcedure);
    }
    if (!window_) {
        win::MessageBox(0, text(ids::WindowFailed).c_str(), text(ids::MessageCaption).c_str(), win::MB_ICONHAND);
        return false;
    }
    // The spool manager finds the despooler by this entry alone: a despooler it cannot find would wait for ever.
    if (const auto module = win::GetModuleHandle("spoolrec.dll"))
        if (const auto registerDespool = win::GetProcAddress(module, spoolrec::JournalRegisterDespool);
            registerDespool && !registerDespool(setup_.device.c_str(), setup_.port.c_str(), window_)) {
            win::DestroyWindow(window_);
            window_ = 0;
            return false;
        }
    win::ShowWindow(window_, setup_.ui->showCommand ? setup_.ui->showCommand : setup_.showCommand);
    return true;
}

// The driver's composite window: the control library makes it from the block the driver filled, with the status
// handler as its procedure. The frame's messages are the status window's; of its pages', the commands and the
// colouring reach it too, as the frame's.
bool StatusWindow::createComposite()
{
    auto& block = setup_.ui->composite;
    block.zero = 0;
    block.procedure = &StatusWindow::compositeProcedure;
    if (!controls_.createFramedWindow)
        return false;
    widgetry::DialogBlock made;
    made.version = block.version;
    made.style = block.style;
    made.firstPage = block.firstPage;
    // A driver that names no frame or no library for it gets the status window's own dialog as the frame.
    made.resources = block.templateInstance ? block.templateInstance : setup_.resources;
    made.templates = block.sourceInstance;
    made.owner = 0;
    made.procedure = block.procedure;
    made.frameTemplate = block.templateId ? block.templateId : ids::StatusDialog;
    made.titleString = block.titleString;
    made.pageTemplates = block.pageTemplates;
    made.pageFlags = block.pageFlags;
    made.columns = block.columns;
    made.rows = block.rows;
    made.user = block.user;
    window_ = controls_.createFramedWindow(&made);
    return window_ != 0;
}

win::LRESULT StatusWindow::compositeProcedure(win::HWND window, win::UINT message, win::WPARAM wParam,
                                              win::LPARAM lParam, win::LPARAM)
{
    const bool page = (win::GetWindowLong(window, win::GWL_STYLE) & win::WS_CHILD) != 0;
    if (page) {
        if (message != win::WM_COMMAND && message != win::WM_CTLCOLOR)
            return win::FALSE;
        window = win::GetParent(window);
    }
    return dialogProcedure(window, message, wParam, lParam);
}

win::HWND StatusWindow::control(int id) const
{
    return controls_.item ? controls_.item(window_, win::WORD(id)) : win::GetDlgItem(window_, id);
}

void StatusWindow::release()
{
    freeBrushes();
    if (overlay_)
        win::DeleteObject(overlay_);
    overlay_ = 0;
    if (barBitmap_)
        win::DeleteObject(barBitmap_);
    barBitmap_ = 0;
    if (pauseFont_ && win::IsGDIObject(pauseFont_) == win::OBJ_FONT)
        win::DeleteObject(pauseFont_);
    pauseFont_ = 0;
    if (ownPicture_ && picture_)
        win::FreeResource(picture_);
    picture_ = 0;
    ownPicture_ = false;
    if (controls_.stop)
        controls_.stop();
    controls_.release();
    if (current == this)
        current = nullptr;
}

void StatusWindow::setUp(win::HWND window)
{
    window_ = window;
    makeBrushes();
    trimSystemMenu();
    win::RECT r{};
    win::GetWindowRect(window, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    win::SetWindowPos(window, 0, win::GetSystemMetrics(win::SM_CXFULLSCREEN) - width,
                      win::GetSystemMetrics(win::SM_CYFULLSCREEN) + win::GetSystemMetrics(win::SM_CYCAPTION) - height,
                      0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER);
    startTick_ = win::GetTickCount();
    hasBar_ = control(ids::ProgressBar) != 0;
    bar_ = controlRect(window, control(ids::ProgressBar));
    setJobMode(false);
    showPaused(false);
    task_ = win::GetCurrentTask();
    hook_ = win::SetWindowsHookEx(win::WH_KEYBOARD, &StatusWindow::keyboardHook, setup_.program, task_);
}

void StatusWindow::trimSystemMenu()
{
    const auto menu = win::GetSystemMenu(window_, win::FALSE);
    if (!menu)
        return;
    for (int position = win::GetMenuItemCount(menu) - 1; position >= 0; --position) {
        const auto id = win::GetMenuItemID(menu, position);
        if (id != win::SC_MOVE && id != win::SC_MINIMIZE && id != win::SC_CLOSE && id != win::SC_RESTORE)
            win::DeleteMenu(menu, position, win::MF_BYPOSITION);
    }
}

// Of the window menu's commands, the one that would not change the window's size is grey.
void StatusWindow::greySizeCommands()
{
    const auto menu = win::GetSystemMenu(window_, win::FALSE);
    if (!menu)
        return;
    const bool iconic = win::IsIconic(window_);
    win::EnableMenuItem(menu, win::SC_MINIMIZE, win::MF_BYCOMMAND | (iconic ? win::MF_GRAYED : win::MF_ENABLED));
    win::EnableMenuItem(menu, win::SC_RESTORE, win::MF_BYCOMMAND | (iconic ? win::MF_ENABLED : win::MF_GRAYED));
}

void StatusWindow::makeBrushes()
{
    faceBrush_ = win::CreateSolidBrush(win::GetSysColor(win::COLOR_BTNFACE));
    // Highlight text with highlight dots: column 3 of the even rows, column 7 of the odd ones.
    patternBitmap_ = win::CreateCompatibleBitmap(win::GetDC(0), 8, 8);
    const auto dc = win::CreateCompatibleDC(0);
    const auto old = win::SelectObject(dc, patternBitmap_);
    const auto background = win::CreateSolidBrush(win::GetSysColor(win::COLOR_HIGHLIGHTTEXT));
    const win::RECT all{0, 0, 8, 8};
    win::FillRect(dc, &all, background);
    win::DeleteObject(background);
    for (int y = 0; y < 8; ++y)
        win::SetPixel(dc, y % 2 ? 7 : 3, y, win::GetSysColor(win::COLOR_HIGHLIGHT));
    win::SelectObject(dc, old);
    win::DeleteDC(dc);
    patternBrush_ = win::CreatePatternBrush(patternBitmap_);
}

void StatusWindow::freeBrushes()
{
    for (auto* handle : {&faceBrush_, &patternBrush_, &patternBitmap_})
        if (*handle) {
            win::DeleteObject(*handle);
            *handle = 0;
        }
}

// ---------------------------------------------------------------------------------------------------------------
// Window procedures

win::BOOL StatusWindow::dialogProcedure(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    if (!current)
        return win::FALSE;
    bool handled = false;
    const auto result = current->handle(window, message, wParam, lParam, handled);
    return handled ? dialogResult(window, message, result) : win::FALSE;
}

// Every key pressed while one of this program's windows is active reaches that window as a key press, whichever
// control has the focus: so F1 opens help from anywhere in the program. A release is no press and is not passed.
win::LRESULT StatusWindow::keyboardHook(int code, win::WPARAM wParam, win::LPARAM lParam)
{
    if (!current)
        return 0;
    constexpr win::LPARAM kReleased = win::LPARAM(0x80000000u);
    const auto active = win::GetActiveWindow();
    if (code >= 0 && !(lParam & kReleased) && active && win::GetWindowTask(active) == current->task_)
        win::SendMessage(active, win::WM_KEYDOWN, wParam, lParam);
    return win::CallNextHookEx(current->hook_, code, wParam, lParam);
}

win::LRESULT StatusWindow::handle(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam,
                                  bool& handled)
{
    handled = true;
    const auto& ui = *setup_.ui;
    if (ui.hook)
        if (const auto answer =
                ui.hook(controller_->driverContext().device(), ui.driverData, window, message, wParam, lParam))
            return answer;
    switch (message) {
    case win::WM_CTLCOLOR:
    case win::WM_ACTIVATEAPP:
    case win::WM_NCPAINT:
    case win::WM_NCACTIVATE:
        // The control library answers 0 for what it leaves to the default handling.
        if (controls_.lookMessage)
            if (const auto answer = controls_.lookMessage(window, message, wParam, lParam, look3d_, kLookStyle))
                return answer;
        break;
    case win::WM_INITDIALOG:
        setUp(window);
        return 1;
    case win::WM_DESTROY:
        if (helpOpened_)
            win::WinHelp(window, ui.helpFile, win::HELP_QUIT, 0);
        if (hook_)
            win::UnhookWindowsHookEx(hook_);
        hook_ = 0;
        win::PostQuitMessage(0);
        return 0;
    case win::WM_SIZE:
        rememberPauseFont();
        return 0;
    case win::WM_PAINT:
        paint();
        return 0;
    case win::WM_CLOSE:
        onClose();
        return 0;
    case win::WM_ERASEBKGND:
        if (win::IsIconic(window))
            return 1;
        break;
    case win::WM_ENDSESSION:
        if (wParam && inJobMode())
            controller_->stop(false, spool::DespoolEnd::Cancelled);
        return 0;
    case win::WM_WININICHANGE:
        if (lParam == 0 || std::strcmp(reinterpret_cast<const char*>(lParam), "colors") == 0)
            coloursChanged();
        return 0;
    case win::WM_QUERYDRAGICON:
        return icon_;
    case win::WM_KEYDOWN:
        if (wParam == win::VK_F1)
            openHelp();
        return 0;
    case win::WM_COMMAND:
        onCommand(wParam);
        return 0;
    case win::WM_TIMER:
        if (wParam == kStatusTimer)
            onTimer();
        return 0;
    case win::WM_INITMENU:
        greySizeCommands();
        return 0;
    case spool::SPL_PAUSEDESPOOL:
        if (inJobMode())
            controller_->pause(lParam != 0);
        return 0;
    case spool::SPL_STOPDESPOOL:
        controller_->stop(wParam == 1, spool::DespoolEnd(lParam));
        return 0;
    case spool::SPL_STARTDESPOOL:
        controller_->start(wParam, win::HWND(lParam));
        return 0;
    case spool::SPL_JUMPPAGE:
        controller_->jump(int(win::SHORT(lParam)));
        return 0;
    case spool::SPL_CLOSEDESPOOL: {
        const auto closing = window_;
        window_ = 0;
        if (const auto module = win::GetModuleHandle("spoolrec.dll"))
            if (const auto registerDespool = win::GetProcAddress(module, spoolrec::JournalRegisterDespool))
                registerDespool(setup_.device.c_str(), setup_.port.c_str(), 0);
        win::DestroyWindow(closing);
        return 0;
    }
    default:
        break;
    }
    handled = false;
    return 0;
}

void StatusWindow::onCommand(int id)
{
    switch (id) {
    case ids::AboutButton:
        runDialog(ids::AboutDialog);
        return;
    case ids::HelpButton:
        openHelp();
        return;
    case ids::CancelButton:
        if (inJobMode() && !controller_->endStatus() && runDialog(ids::ConfirmDialog) == ids::Yes)
            controller_->stop(false, spool::DespoolEnd::Cancelled);
        return;
    case ids::PauseButton:
        if (inJobMode())
            controller_->pause(!controller_->paused());
        return;
    case ids::OptionsButton:
        if (!inJobMode())
            return;
        switch (runDialog(ids::OptionsDialog)) {
        case ids::ReprintPage:
            controller_->jump(spool::kJumpReprintPage);
            break;
        case ids::RestartDocument:
            controller_->jump(spool::kJumpRestartDocument);
            break;
        case ids::StopAndHold:
            controller_->stop(false, spool::DespoolEnd::Stopped);
            disableButtons();
            break;
        default:
            break;
        }
        return;
    default:
        return;
    }
}

// A driver's template may give the pause button a font of its own, which the button does not delete.
void StatusWindow::rememberPauseFont()
{
    if (const auto pause = control(ids::PauseButton))
        if (const auto font = win::HFONT(win::SendMessage(pause, win::WM_GETFONT, 0, 0)))
            pauseFont_ = font;
}

void StatusWindow::onClose()
{
    if (!inJobMode()) {
        win::SendMessage(window_, spool::SPL_CLOSEDESPOOL, 0, 0);
        return;
    }
    if (runDialog(ids::ConfirmDialog) == ids::Yes) {
        setup_.ui->stayOpen = 0;
        controller_->stop(false, spool::DespoolEnd::Cancelled);
    }
}

void StatusWindow::onTimer()
{
    controller_->driverContext().pollStatus(setup_.ui->driverData);
    const auto now = win::GetTickCount();
    if (now - lastElapsed_ >= kElapsedPeriodMs) {
        lastElapsed_ = now;
        showElapsed();
    }
}

void StatusWindow::openHelp()
{
    helpOpened_ = win::WinHelp(window_, setup_.ui->helpFile, win::HELP_CONTEXT, ids::HelpContext) || helpOpened_;
}

void StatusWindow::coloursChanged()
{
    win::EnumChildWindows(
        window_,
        [](win::HWND child, win::LPARAM) {
            win::SendMessage(child, win::WM_WININICHANGE, 0, 0);
            return win::TRUE;
        },
        0);
    if (controls_.coloursChanged)
        controls_.coloursChanged();
    freeBrushes();
    makeBrushes();
    win::InvalidateRect(window_, nullptr, win::TRUE);
}

// ---------------------------------------------------------------------------------------------------------------
// The small dialogs

namespace {

const char* dialogQuestion = nullptr;
ControlLibrary* dialogControls = nullptr;
bool dialogLook = true;

win::BOOL smallDialogProcedure(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    switch (message) {
    case win::WM_INITDIALOG:
        if (win::GetDlgItem(dialog, ids::QuestionIcon))
            win::SendDlgItemMessage(dialog, ids::QuestionIcon, win::STM_SETICON,
                                    win::LoadIcon(0, dialogQuestion ? win::IDI_HAND : win::IDI_QUESTION), 0);
        if (dialogQuestion)
            win::SetDlgItemText(dialog, ids::QuestionText, dialogQuestion);
        if (win::GetDlgItem(dialog, ids::AboutText)) {
            using VersionText = const char*(win::WORD, win::WORD);
            if (const auto pagekit = win::GetModuleHandle("pagekit.dll"))
                if (const auto version = reinterpret_cast<VersionText*>(win::GetProcAddress(pagekit, win::WORD(53))))
                    win::SetDlgItemText(dialog, ids::AboutText, version(0, 0));
        }
        return win::TRUE;
    case win::WM_COMMAND:
        if (wParam == win::IDOK || wParam == win::IDCANCEL || wParam == ids::ReprintPage ||
            wParam == ids::RestartDocument || wParam == ids::StopAndHold || wParam == ids::Yes)
            win::EndDialog(dialog, wParam);
        return win::TRUE;
    case win::WM_KEYDOWN:
        // Help is the status window's, also while one of its boxes is open.
        if (wParam == win::VK_F1 && current)
            win::SendMessage(current->window(), win::WM_KEYDOWN, wParam, lParam);
        return win::TRUE;
    case win::WM_CTLCOLOR:
    case win::WM_ACTIVATEAPP:
    case win::WM_NCPAINT:
    case win::WM_NCACTIVATE:
        if (dialogControls && dialogControls->lookMessage)
            if (const auto answer =
                    dialogControls->lookMessage(dialog, message, wParam, lParam, dialogLook, kLookStyle))
                return dialogResult(dialog, message, answer);
        return win::FALSE;
    default:
        return win::FALSE;
    }
}

} // namespace

int StatusWindow::runDialog(win::WORD id, const char* question)
{
    dialogQuestion = question;
    dialogControls = &controls_;
    dialogLook = look3d_;
    const int result = win::DialogBox(setup_.resources, id, window_, smallDialogProcedure);
    dialogQuestion = nullptr;
    return result;
}

// ---------------------------------------------------------------------------------------------------------------
// What the controller shows

void StatusWindow::setControlText(int id, const std::string& value)
{
    if (window_)
        win::SetWindowText(control(id), value.c_str());
}

void StatusWindow::setJobMode(bool job)
{
    const Mode wanted = job ? Mode::Job : Mode::Idle;
    if (mode_ == wanted || !window_)
        return;
    mode_ = wanted;
    // The timer's work (the driver's status poll, the elapsed time) is all the job's, so it runs only with one; an
    // idle despooler then simply waits for its next message.
    if (job)
        win::SetTimer(window_, kStatusTimer, setup_.ui->timerPeriod, nullptr);
    else
        win::KillTimer(window_, kStatusTimer);
    if (!job) {
        const std::string caption = setup_.ui->caption[0] ? setup_.ui->caption : text(ids::DefaultCaption);
        win::SetWindowText(window_, caption.c_str());
        setControlText(ids::DeviceName, text(ids::IdleText));
        for (int id : {ids::OutputName, ids::PageCounter, ids::CopyCounter, ids::ElapsedTime, ids::PagesLabel,
                       ids::CopiesLabel, ids::TimeLabel, ids::StatusLine})
            setControlText(id, "");
        if (barBitmap_)
            win::DeleteObject(barBitmap_);
        barBitmap_ = 0;
        if (hasBar_)
            win::InvalidateRect(window_, &bar_, win::TRUE);
        return;
    }
    // A window that stayed open after a failed or held job has its buttons back for the next one.
    enableButtons(true);
    setControlText(ids::PagesLabel, text(ids::PagesLabelText));
    setControlText(ids::CopiesLabel, text(ids::CopiesLabelText));
    setControlText(ids::TimeLabel, text(ids::TimeLabelText));
    if (hasBar_) {
        const auto screen = win::GetDC(0);
        barBitmap_ = win::CreateCompatibleBitmap(screen, bar_.right - bar_.left, bar_.bottom - bar_.top);
        win::ReleaseDC(0, screen);
        const auto dc = win::CreateCompatibleDC(0);
        const auto old = win::SelectObject(dc, barBitmap_);
        const win::RECT all{0, 0, win::INT(bar_.right - bar_.left), win::INT(bar_.bottom - bar_.top)};
        win::FillRect(dc, &all, faceBrush_);
        win::SelectObject(dc, old);
        win::DeleteDC(dc);
    }
}

void StatusWindow::showJob(const std::string& document, const std::string& output)
{
    if (setup_.ui->caption[0]) {
        setControlText(ids::DeviceName, document);
    } else {
        win::SetWindowText(window_, document.c_str());
        setControlText(ids::DeviceName, setup_.device);
    }
    setControlText(ids::OutputName, output);
    setControlText(ids::PageCounter, "");
    setControlText(ids::CopyCounter, "");
    startTick_ = win::GetTickCount();
    lastElapsed_ = 0;
    showElapsed();
}

void StatusWindow::showStatus(int id, const char* driverText, bool beep)
{
    if (id == status_text::Derived)
        id = controller_->endStatus() ? status_text::Stopping : controller_->paused() ? status_text::Paused : 0;
    if (id == lastStatus_ && (id != status_text::DriverText || (driverText && lastText_ == driverText)))
        return;
    if (beep)
        win::MessageBeep(win::MB_ICONHAND);
    lastStatus_ = id;
    lastText_ = id > 0 ? text(win::UINT(id)) : id == status_text::DriverText && driverText ? driverText : "";
    lastText_ = lastText_.substr(0, 127);
    setControlText(ids::StatusLine, lastText_);
    if (setup_.driver)
        if (const auto icon = setup_.driver->image(setup_.device.c_str(), driverIconFor(id))) {
            icon_ = icon;
            if (window_ && win::IsIconic(window_))
                win::InvalidateRect(window_, nullptr, win::TRUE);
        }
    setOverlay(id <= 0 || id == status_text::Stopping ? 0
               : id == status_text::Paused            ? ids::PausedOverlay
                                                      : ids::BusyOverlay);
}

void StatusWindow::setOverlay(win::WORD bitmap)
{
    if (overlay_)
        win::DeleteObject(overlay_);
    overlay_ = bitmap ? win::LoadBitmap(setup_.resources, bitmap) : 0;
    if (window_)
        win::InvalidateRect(window_, nullptr, win::FALSE);
}

void StatusWindow::showCounters(std::uint16_t page, std::uint16_t pages, std::uint16_t copy, std::uint16_t copies,
                                std::uint16_t band, std::uint16_t bands)
{
    char counter[40];
    std::snprintf(counter, sizeof counter, counterFormat_.c_str(), unsigned(page), unsigned(pages));
    setControlText(ids::PageCounter, counter);
    std::snprintf(counter, sizeof counter, counterFormat_.c_str(), unsigned(copy), unsigned(copies));
    setControlText(ids::CopyCounter, counter);
    if (band == 0 || !barBitmap_)
        return;
    bands_ = std::max<std::uint16_t>(bands, 1);
    const auto dc = win::CreateCompatibleDC(0);
    const auto old = win::SelectObject(dc, barBitmap_);
    if (band == 1)
        drawEmptyBar(dc);
    fillBar(dc, band);
    win::SelectObject(dc, old);
    win::DeleteDC(dc);
    if (!win::IsIconic(window_))
        win::InvalidateRect(window_, &bar_, win::FALSE);
}

void StatusWindow::showPaused(bool paused)
{
    const char* family = paused ? ids::PlayImages : ids::PauseImages;
    const auto button = control(ids::PauseButton);
    if (!button)
        return;
    const std::pair<char, win::WPARAM> images[] = {{'1', 0}, {'2', 1}, {'4', 3}};
    for (const auto& [digit, slot] : images) {
        std::string name = family;
        name.back() = digit;
        const auto bitmap = win::LoadBitmap(setup_.resources, name.c_str());
        const auto previous = win::SendMessage(button, WM_SETBUTTONIMAGE, slot, bitmap);
        if (previous)
            win::DeleteObject(win::HGDIOBJ(previous));
    }
}

void StatusWindow::showError(FailedStep step, Error error)
{
    const std::string message = text(win::UINT(step)) + text(ids::ErrorBase + win::UINT(error));
    win::MessageBox(window_, message.c_str(), text(ids::MessageCaption).c_str(), win::MB_ICONHAND);
}

void StatusWindow::disableButtons()
{
    enableButtons(false);
}

void StatusWindow::enableButtons(bool enable)
{
    for (int id : {ids::CancelButton, ids::PauseButton, ids::OptionsButton, ids::AboutButton, ids::HelpButton})
        if (const auto control = StatusWindow::control(id))
            win::EnableWindow(control, enable ? win::TRUE : win::FALSE);
}

void StatusWindow::close()
{
    if (window_)
        win::SendMessage(window_, spool::SPL_CLOSEDESPOOL, 0, 0);
}

void StatusWindow::showElapsed()
{
    if (inJobMode())
        setControlText(ids::ElapsedTime, elapsedText(win::GetTickCount() - startTick_, timeSeparator_));
}

// ---------------------------------------------------------------------------------------------------------------
// Painting

void StatusWindow::paint()
{
    win::PAINTSTRUCT paint;
    const auto dc = win::BeginPaint(window_, &paint);
    if (win::IsIconic(window_)) {
        win::DrawIcon(dc, 0, 0, icon_);
    } else {
        paintPicture(dc);
        if (barBitmap_) {
            const auto memory = win::CreateCompatibleDC(dc);
            const auto old = win::SelectObject(memory, barBitmap_);
            win::BitBlt(dc, bar_.left, bar_.top, bar_.right - bar_.left, bar_.bottom - bar_.top, memory, 0, 0,
                        win::SRCCOPY);
            win::SelectObject(memory, old);
            win::DeleteDC(memory);
        }
    }
    win::EndPaint(window_, &paint);
}

void StatusWindow::paintPicture(win::HDC dc)
{
    if (!control(ids::PictureFrame))
        return;
    const win::RECT frame = controlRect(window_, control(ids::PictureFrame));
    int pictureWidth = 0, pictureHeight = 0;
    const auto* dib = picture_ ? static_cast<const win::BITMAPINFOHEADER*>(win::LockResource(picture_)) : nullptr;
    if (dib) {
        pictureWidth = dib->biWidth;
        pictureHeight = std::abs(int(dib->biHeight));
    }
    if (controls_.drawPicture) {
        controls_.drawPicture(dc, &frame, picture_, 0);
    } else if (dib) {
        const auto* info = reinterpret_cast<const win::BITMAPINFO*>(dib);
        const std::size_t colours = dib->biClrUsed ? dib->biClrUsed : dib->biBitCount <= 8 ? 1u << dib->biBitCount : 0;
        const auto* bits = reinterpret_cast<const std::uint8_t*>(dib) + dib->biSize + 4 * colours;
        const int width = std::min(pictureWidth, frame.right - frame.left);
        const int height = std::min(pictureHeight, frame.bottom - frame.top);
        win::StretchDIBits(dc, (frame.left + frame.right - width) / 2, (frame.top + frame.bottom - height) / 2, width,
                           height, 0, 0, pictureWidth, pictureHeight, bits, info, win::DIB_RGB_COLORS, win::SRCCOPY);
    }
    if (dib)
        win::UnlockResource(picture_);
    if (!overlay_)
        return;
    win::BITMAP overlay{};
    win::GetObject(overlay_, sizeof overlay, &overlay);
    const int right = dib ? std::min<int>(frame.right, (pictureWidth + frame.left + frame.right) / 2)
                          : (frame.left + frame.right) / 2;
    const int bottom = dib ? std::min<int>(frame.bottom, (pictureHeight + frame.top + frame.bottom) / 2)
                           : (frame.top + frame.bottom) / 2;
    const int x = right - overlay.bmWidth, y = bottom - overlay.bmHeight;
    if (controls_.drawBitmap) {
        controls_.drawBitmap(dc, overlay_, win::SHORT(x), win::SHORT(y), 0, 0);
        return;
    }
    // As the control library draws it: pure magenta lets the picture show through.
    constexpr win::COLORREF kSeeThrough = 0xFF00FF;
    const auto memory = win::CreateCompatibleDC(dc);
    const auto old = win::SelectObject(memory, overlay_);
    for (int row = 0; row < overlay.bmHeight; ++row)
        for (int column = 0; column < overlay.bmWidth; ++column)
            if (const auto colour = win::GetPixel(memory, column, row); (colour & 0xFFFFFF) != kSeeThrough)
                win::SetPixel(dc, x + column, y + row, colour);
    win::SelectObject(memory, old);
    win::DeleteDC(memory);
}

namespace {

// The progress bar fills along its longer side: from the top down when it stands, from the left when it lies. Its
// geometry is worked out along the bar and across it, and turned into rectangles here.
struct BarAxis {
    bool standing;
    int length;    // along the bar
    int thickness; // across it
    win::RECT rect(int alongFrom, int alongTo, int acrossFrom, int acrossTo) const
    {
        return standing ? win::RECT{win::INT(acrossFrom), win::INT(alongFrom), win::INT(acrossTo), win::INT(alongTo)}
                        : win::RECT{win::INT(alongFrom), win::INT(acrossFrom), win::INT(alongTo), win::INT(acrossTo)};
    }
    win::POINT point(int along, int across) const
    {
        return standing ? win::POINT{win::INT(across), win::INT(along)} : win::POINT{win::INT(along), win::INT(across)};
    }
};

BarAxis axisOf(const win::RECT& bar)
{
    const int width = bar.right - bar.left, height = bar.bottom - bar.top;
    return height >= width ? BarAxis{true, height, width} : BarAxis{false, width, height};
}

void line(win::HDC dc, const BarAxis& axis, int alongFrom, int acrossFrom, int alongTo, int acrossTo)
{
    const auto from = axis.point(alongFrom, acrossFrom), to = axis.point(alongTo, acrossTo);
    win::MoveTo(dc, from.x, from.y);
    win::LineTo(dc, to.x, to.y);
}

} // namespace

void StatusWindow::drawEmptyBar(win::HDC dc)
{
    const auto axis = axisOf(bar_);
    const int usable = axis.length - 3;
    segment_ = std::max(1, usable / bands_);
    barTop_ = segment_ < 3 ? 0 : std::max(0, usable - bands_ * segment_);
    const auto highlight = win::CreateSolidBrush(win::GetSysColor(win::COLOR_HIGHLIGHT));
    const auto oldBrush = win::SelectObject(dc, highlight);
    const auto oldPen = win::SelectObject(dc, win::GetStockObject(win::BLACK_PEN));
    const auto body = axis.rect(barTop_, axis.length - 2, 0, axis.thickness - 2);
    win::Rectangle(dc, body.left, body.top, body.right, body.bottom);
    if (segment_ >= 3) {
        const auto grid = win::CreatePen(win::PS_SOLID, 1, win::GetSysColor(win::COLOR_HIGHLIGHTTEXT));
        const auto before = win::SelectObject(dc, grid);
        for (int i = 1; i < bands_; ++i)
            line(dc, axis, usable - i * segment_, 1, usable - i * segment_, axis.thickness - 3);
        win::SelectObject(dc, before);
        win::DeleteObject(grid);
    }
    const auto face = win::CreatePen(win::PS_SOLID, 2, win::GetSysColor(win::COLOR_BTNFACE));
    const auto shadow = win::CreatePen(win::PS_SOLID, 2, win::GetSysColor(win::COLOR_BTNSHADOW));
    win::SelectObject(dc, face);
    line(dc, axis, 0, axis.thickness - 1, barTop_ + 3, axis.thickness - 1);
    win::SelectObject(dc, shadow);
    line(dc, axis, barTop_ + 3, axis.thickness - 1, axis.length - 1, axis.thickness - 1);
    line(dc, axis, axis.length - 1, axis.thickness - 1, axis.length - 1, 2);
    win::SelectObject(dc, oldPen);
    win::SelectObject(dc, oldBrush);
    win::DeleteObject(face);
    win::DeleteObject(shadow);
    win::DeleteObject(highlight);
}

void StatusWindow::fillBar(win::HDC dc, int band)
{
    const auto axis = axisOf(bar_);
    const auto done = win::CreateSolidBrush(win::GetSysColor(win::COLOR_HIGHLIGHTTEXT));
    if (segment_ < 3) {
        const int filled = (axis.length - barTop_ - 4) * std::min<int>(band, bands_) / bands_;
        const auto block = axis.rect(barTop_ + 1, barTop_ + 1 + filled, 1, axis.thickness - 3);
        win::FillRect(dc, &block, done);
    } else {
        const int usable = axis.length - 3;
        // Band b's segment lies b - 1 segments after the bar's start.
        const auto segment = [&](int b) {
            const int from = barTop_ + (b - 1) * segment_ + 1;
            return axis.rect(from, std::min(from + segment_ - 1, usable), 1, axis.thickness - 3);
        };
        if (band > 1) {
            const auto previous = segment(band - 1);
            win::FillRect(dc, &previous, done);
        }
        if (band <= bands_) {
            const auto now = segment(band);
            win::FillRect(dc, &now, patternBrush_);
        }
    }
    win::DeleteObject(done);
}

} // namespace drainer
