// The setup sheet: its creation (shown or kept hidden), its painting and growing, and its window end.
#include "src/setup/app/setupsheet.h"

#include "platform/kernel/resources.h"
#include "src/setup/app/printerpage.h"
#include "src/setup/app/setuppage.h"
#include "src/setup/engine/installlog.h"
#include "src/setup/engine/uninstallend.h"

namespace setupapp {

using setup::SetupResultId;

namespace {

inline constexpr win::UINT WM_SETICON = 0x0080;
inline constexpr win::UINT WM_ICONERASEBKGND = 0x0027;

// WM_SETICON's kinds of icon.
constexpr win::WPARAM kSmallIcon = 0;
constexpr win::WPARAM kBigIcon = 1;

// How long an unattended sheet waits before its run starts: three seconds with /I and /S, else half a second.
constexpr win::UINT kStartDelay = 500;
constexpr win::UINT kSlowStartDelay = 3000;

} // namespace

APPFRAME_IMPLEMENT_RUNTIME_CLASS(CSetupSheet, appframe::CPropertySheet)

APPFRAME_BEGIN_MESSAGE_MAP(CSetupSheet, appframe::CPropertySheet)
appframe::OnMessage<&CSetupSheet::OnNcCreate>(win::WM_NCCREATE),
    appframe::OnMessage<&CSetupSheet::OnCreate>(win::WM_CREATE),
    appframe::OnMessage<&CSetupSheet::OnTimer>(win::WM_TIMER),
    appframe::OnMessage<&CSetupSheet::OnActivate>(win::WM_ACTIVATE),
    appframe::OnMessage<&CSetupSheet::OnWinIniChange>(win::WM_WININICHANGE),
    appframe::OnMessage<&CSetupSheet::OnPaint>(win::WM_PAINT),
    appframe::OnMessage<&CSetupSheet::OnQueryDragIcon>(win::WM_QUERYDRAGICON),
    appframe::OnCommand<&CSetupSheet::OnOK>(win::WORD(win::IDOK)),
    appframe::OnCommand<&CSetupSheet::OnCancel>(win::WORD(win::IDCANCEL)),
    appframe::OnMessage<&appframe::CPropertySheet::OnTabChosen>(appframe::WM_TABCHOSEN),
    appframe::OnMessage<&CSetupSheet::OnSetupResultMessage>(SetupResultMessage),
    APPFRAME_END_MESSAGE_MAP()

        CSetupSheet::CSetupSheet(win::UINT captionId, appframe::CWnd* parent, win::UINT firstPage)
    : CPropertySheet(captionId, parent, firstPage)
{
    // The application's name takes the place of the captionId text, so the name has to be set
    // before a sheet is constructed.
    captionText = TheSetupApp().appName();
    SetTitle(captionText);
    // LoadIcon returns a shared icon, which needs no DestroyIcon.
    icon = win::LoadIcon(TheSetupApp().m_hInstance, win::ResourceKey(win::WORD(IDI_SETUP)));
}

CSetupSheet::~CSetupSheet() = default;

// Gives the first page whose class is CPrinterPage or derives from it. Null means a sheet without
// one, so callers test the result before using it.
CPrinterPage* CSetupSheet::GetPrinterPage() const
{
    for (int index = 0; index < GetPageCount(); ++index)
        if (appframe::CPropertyPage* page = GetPage(index); page->IsKindOf(APPFRAME_RUNTIME_CLASS(CPrinterPage)))
            return static_cast<CPrinterPage*>(page);
    return nullptr;
}

void CSetupSheet::ShowPrinterPage()
{
    if (CPrinterPage* page = GetPrinterPage())
        SetActivePage(page);
}

win::LRESULT CSetupSheet::OnNcCreate(win::WPARAM, win::LPARAM)
{
    CSetupApp& app = TheSetupApp();
    app.BeginWaitCursor();
    std::string selected;
    // A silent run whose named printers select nothing on the printer page ends here. Returning 0
    // from WM_NCCREATE makes the window's creation fail, and resultId keeps the reason.
    if (app.silentRun() && !app.printerPaths.empty() && GetPrinterPage() &&
        !GetPrinterPage()->GetSelectedPrinters(selected)) {
        resultId = SetupResultId::PrinterNotInScript;
        app.EndWaitCursor();
        return 0;
    }
    app.EndWaitCursor();
    return Default();
}

win::LRESULT CSetupSheet::OnCreate(win::WPARAM wParam, win::LPARAM lParam)
{
    CSetupApp& app = TheSetupApp();
    if (CPropertySheet::OnCreate(wParam, lParam) == -1)
        return -1;
    app.BeginWaitCursor();
    // Windows 3.1 has no WM_SETICON; there the icon of a minimized sheet comes from OnPaint.
    if (!setup::IsWindows31(setup::GetWindowsVersionFlags())) {
        SendMessage(WM_SETICON, kBigIcon, win::LPARAM(icon));
        SendMessage(WM_SETICON, kSmallIcon, win::LPARAM(icon));
    }
    SetWindowText(captionText);
    win::SetWindowText(okButton(), app.MessageText(IDS_OK_BUTTON).c_str());
    win::SetWindowText(cancelButton(), app.MessageText(IDS_CANCEL_BUTTON).c_str());

    std::string selected;
    const bool printerGiven = GetPrinterPage() && GetPrinterPage()->GetSelectedPrinters(selected);
    // The sheet does not wait for the user when the run is silent or a printer is already
    // selected. Otherwise, a sheet without a printer page stays interactive only if at least one
    // of its pages is visible.
    interactive = (app.silentRun() || printerGiven) ? 0 : 1;
    if (interactive && !GetPrinterPage()) {
        interactive = 0;
        for (int index = 0; index < GetPageCount(); ++index)
            if (static_cast<CSetupPage*>(GetPage(index))->IsPageVisible())
                interactive = 1;
    }
    if (interactive) {
        bool removed = false;
        const auto* applicationClass = appframe::FindRuntimeClass("CApplicationPage");
        // Runs from the last page down, because removing a page renumbers those after it but not
        // the ones still to be visited. If the class is not found, the loop does not run.
        for (int index = GetPageCount() - 1; applicationClass && index >= 0; --index) {
            auto* page = static_cast<CSetupPage*>(GetPage(index));
            if (page->IsKindOf(applicationClass) && !page->IsPageVisible() && page->IsSelectedForInstall()) {
                RemovePage(index);
                removed = true;
            }
        }
        if (removed)
            RecalcLayout();
    } else {
        SetTimer(TIMER_START, app.has(setup::OptionUnattended) || app.has(setup::OptionFromInstalledDriver)
                                  ? kSlowStartDelay
                                  : kStartDelay);
        // This path calls Begin twice and End once, so one wait-cursor request is still open when
        // the handler returns.
        app.BeginWaitCursor();
    }
    app.EndWaitCursor();
    return 0;
}

win::BOOL CSetupSheet::SuppressInitialShow()
{
    // OnCreate sets interactive, so the answer depends on it having run. Without interaction the
    // result is always TRUE; otherwise it is TRUE only for a sheet already visible.
    return interactive ? IsWindowVisible() : win::TRUE;
}

win::LRESULT CSetupSheet::OnActivate(win::WPARAM wParam, win::LPARAM lParam)
{
    const win::LRESULT result = Default();
    // The page gets the message after the default handling. It may not have a window yet, hence
    // the test of m_hWnd.
    if (CPrinterPage* page = GetPrinterPage(); page && page->m_hWnd)
        page->SendMessage(win::WM_ACTIVATE, wParam, lParam);
    return result;
}

win::LRESULT CSetupSheet::OnWinIniChange(win::WPARAM, win::LPARAM)
{
    // Answered without Default(), so the message goes no further.
    return 0;
}

win::LRESULT CSetupSheet::OnPaint(win::WPARAM wParam, win::LPARAM lParam)
{
    if (!IsIconic())
        return CPropertySheet::OnPaint(wParam, lParam);
    win::PAINTSTRUCT paint;
    // BeginPaint validates the window's update region; without it Windows would keep sending
    // WM_PAINT. EndPaint has to close the pair.
    const win::HDC dc = win::BeginPaint(m_hWnd, &paint);
    SendMessage(WM_ICONERASEBKGND, win::WPARAM(dc), 0);
    const win::RECT client = GetClientRect();
    // Centres the icon and rounds an odd remainder up: a client width of 37 and a 32-pixel icon
    // give (37 - 32 + 1) / 2 = 3.
    const int x = (client.right - win::GetSystemMetrics(win::SM_CXICON) + 1) / 2;
    const int y = (client.bottom - win::GetSystemMetrics(win::SM_CYICON) + 1) / 2;
    win::DrawIcon(dc, x, y, icon);
    win::EndPaint(m_hWnd, &paint);
    return 0;
}

// Windows asks for this icon when the user drags a minimized window whose class has none.
win::LRESULT CSetupSheet::OnQueryDragIcon(win::WPARAM, win::LPARAM)
{
    return win::LRESULT(icon);
}

// Gives the new space to the pages. With dx 20 and dy 10, a page of 200 by 150 becomes 220 by 160,
// the tab strip gets 20 wider, and another child at 100, 170 moves to 120, 180 with its size
// unchanged.
void CSetupSheet::GrowBy(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    const win::RECT frame = GetWindowRect();
    SetWindowPos(0, 0, 0, frame.right - frame.left + dx, frame.bottom - frame.top + dy,
                 win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    std::vector<win::HWND> pages;
    pages.reserve(static_cast<std::size_t>(GetPageCount()));
    // A page without a window yet adds a null handle, which matches no child, so it is not resized
    // here.
    for (int index = 0; index < GetPageCount(); ++index)
        pages.push_back(GetPage(index)->m_hWnd);
    // The walk relies on the order of the children, which SWP_NOZORDER keeps unchanged in each
    // call below.
    for (win::HWND child = win::GetWindow(m_hWnd, win::GW_CHILD); child;
         child = win::GetWindow(child, win::GW_HWNDNEXT)) {
        win::RECT rect;
        win::GetWindowRect(child, &rect);
        // GetWindowRect gives screen coordinates, but SetWindowPos places a child relative to its
        // parent's client area.
        ScreenToClient(rect);
        if (std::find(pages.begin(), pages.end(), child) != pages.end()) {
            win::SetWindowPos(child, 0, 0, 0, rect.right - rect.left + dx, rect.bottom - rect.top + dy,
                              win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
        } else if (child == tabStrip().m_hWnd) {
            // The tab strip heads the page area: it widens with it and stays on top.
            win::SetWindowPos(child, 0, 0, 0, rect.right - rect.left + dx, rect.bottom - rect.top,
                              win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
        } else {
            win::SetWindowPos(child, 0, rect.left + dx, rect.top + dy, 0, 0,
                              win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
        }
    }
    Invalidate();
}

win::BOOL CSetupSheet::DestroyWindow()
{
    CSetupApp& app = TheSetupApp();
    // The final message and the end of a removal depend on a modal result of 1; the reports after
    // this block are made however the sheet ended.
    if (lastModalResult() == 1) {
        if (finalMessagePending) {
            // An unattended sheet may still be hidden, so it is shown and raised before it serves
            // as the message's owner.
            SetWindowPos(win::HWND_TOP, 0, 0, 0, 0,
                         win::SWP_NOMOVE | win::SWP_NOREDRAW | win::SWP_SHOWWINDOW | win::SWP_NOACTIVATE);
            app.ShowSetupMessage(m_hWnd, installPrinter, resultId, MessageExtra{moduleErrorCode});
        }
        if (app.has(setup::OptionUninstall)) {
            std::vector<std::string> drivers;
            std::string driver;
            // Fields count from 1. If removedDrivers has none, FinishRemoval still runs, with an
            // empty list.
            for (int field = 1; setup::GetScriptField(removedDrivers, field, driver); ++field)
                drivers.push_back(driver);
            setup::FinishRemoval(app, drivers);
        }
    }
    // Both calls take the sheet, so they come before the base class destroys its window.
    ReportResultToCaller(app.m_lpCmdLine, *this);
    NotifyQxPrinterWindow(*this);
    setup::CInstallLog().LogEntry(std::string_view("Base Window"), std::string_view("Now Destroyed"));
    return CPropertySheet::DestroyWindow();
}

} // namespace setupapp
