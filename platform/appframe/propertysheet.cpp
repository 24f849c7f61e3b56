// Property sheets and pages: a modal frame with the framework's tab strip over a page area and OK and Cancel below
// it. Each page is a child dialog of its own template, made when its tab is chosen the first time; the sheet is as
// large as its largest page.
#include "platform/appframe/appframe.h"
#include "platform/kernel/resourcescript.h"
#include "platform/keyboard/keyboard.h"
#include "platform/user/draw3d.h"

#include <algorithm>

namespace appframe {

namespace {

// The sheet's layout, in dialog units.
constexpr int kMargin = 4;     // around the page area and the buttons
constexpr int kTabHeight = 12; // the tab strip, for the size of the template
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 4;

// Styles for a window that stands alone, which createPage strips from a page's template.
// WS_VISIBLE goes with them, so a new page stays hidden until SetActivePage shows it.
constexpr DWORD kFrameStyles = win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::WS_VISIBLE | win::WS_BORDER |
                               win::WS_DLGFRAME | win::WS_THICKFRAME | win::DS_MODALFRAME | win::DS_CENTER |
                               win::DS_ABSALIGN | win::DS_SYSMODAL;

std::optional<win::res::DialogTemplate> templateOf(const CPropertyPage& page, const std::vector<BYTE>& bytes)
{
    (void)page;
    if (bytes.empty())
        return std::nullopt;
    return win::res::decodeDialog(bytes);
}

} // namespace

// ---- Pages ----

APPFRAME_IMPLEMENT_RUNTIME_CLASS(CPropertyPage, CDialog)

namespace {

// A page's OK and Cancel (Enter and Escape in the page) are the sheet's.
LRESULT forwardToSheet(CCmdTarget& target, WPARAM wParam, LPARAM lParam)
{
    auto& page = static_cast<CPropertyPage&>(target);
    // Posted rather than sent, so the page's handler has returned before the sheet checks its
    // pages and closes. Without a sheet window the command is dropped.
    if (CPropertySheet* sheet = page.GetSheet(); sheet && sheet->m_hWnd)
        win::PostMessage(sheet->m_hWnd, win::WM_COMMAND, wParam, lParam);
    return 0;
}

} // namespace

const MessageMap* CPropertyPage::GetMessageMap() const
{
    return ThisMessageMap();
}

const MessageMap* CPropertyPage::ThisMessageMap()
{
    static const MessageMapEntry entries[] = {
        MessageMapEntry{win::WM_COMMAND, WORD(win::IDOK), 0, &forwardToSheet},
        MessageMapEntry{win::WM_COMMAND, WORD(win::IDCANCEL), 0, &forwardToSheet},
        MessageMapEntry{},
    };
    static const MessageMap map{CDialog::ThisMessageMap(), entries};
    return &map;
}

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId)
{
    // With id 0 the caption stays empty until updateTabs or createPage takes it from the page's
    // template.
    if (captionId)
        caption_ = LoadResourceString(captionId);
}

// FALSE from an override refuses the page, and SetActivePage then stays with the one before.
BOOL CPropertyPage::OnSetActive()
{
    return TRUE;
}

// FALSE from an override keeps this page in front: SetActivePage and the sheet's OnOK both stop
// there.
BOOL CPropertyPage::OnKillActive()
{
    return TRUE;
}

// Replaces CDialog's version, which would call EndDialog on the page itself. The sheet calls this
// for its pages that have a window before it closes with OK.
void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

// ---- Sheets ----

APPFRAME_IMPLEMENT_RUNTIME_CLASS(CPropertySheet, CWnd)

APPFRAME_BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
OnMessage<&CPropertySheet::OnCreate>(win::WM_CREATE), OnCommand<&CPropertySheet::OnOK>(WORD(win::IDOK)),
    OnCommand<&CPropertySheet::OnCancel>(WORD(win::IDCANCEL)), OnMessage<&CPropertySheet::OnTabChosen>(WM_TABCHOSEN),
    OnMessage<&CPropertySheet::OnClose>(win::WM_CLOSE), OnMessage<&CPropertySheet::OnPaint>(win::WM_PAINT),
    MessageMapEntry{win::WM_CTLCOLOR, 0, 0,
                    [](CCmdTarget& target, WPARAM dc, LPARAM) -> LRESULT {
                        const CWinApp* app = GetApp();
                        if (app && app->hasDialogColours())
                            return app->dialogColours(win::HDC(dc));
                        return static_cast<CPropertySheet&>(target).Default();
                    }},
    APPFRAME_END_MESSAGE_MAP()

        CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : caption_(LoadResourceString(captionId)), parent_(parent), startPage_(selectPage)
{
}

CPropertySheet::CPropertySheet(std::string caption, CWnd* parent, UINT selectPage)
    : caption_(std::move(caption)), parent_(parent), startPage_(selectPage)
{
}

CPropertySheet::~CPropertySheet()
{
    // The sheet does not own its pages; it only clears their pointers back to it, so a page may
    // outlive it.
    for (CPropertyPage* page : pages_)
        page->sheet_ = nullptr;
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page || GetPageIndex(page) >= 0)
        return;
    page->sheet_ = this;
    pages_.push_back(page);
    if (m_hWnd) {
        updateTabs();
        // An open sheet without an active page, for instance one that had no pages, shows the new
        // page at once; it is the last in the list.
        if (active_ < 0)
            SetActivePage(int(pages_.size()) - 1);
    }
}

void CPropertySheet::RemovePage(CPropertyPage* page)
{
    RemovePage(GetPageIndex(page));
}

// Keeps active_ on the same page while the list closes up: with page 2 active, removing page 0
// makes it 1. If the active page itself goes, the page now at its index takes over, or the last
// one if none is there: removing page 2 of three activates page 1.
void CPropertySheet::RemovePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    CPropertyPage* page = pages_[std::size_t(index)];
    const bool wasActive = index == active_;
    if (page->m_hWnd)
        page->DestroyWindow();
    page->sheet_ = nullptr;
    pages_.erase(pages_.begin() + index);
    // Without -1 the page that slides into this index would count as active already, and
    // SetActivePage would return before showing it.
    if (wasActive)
        active_ = -1;
    else if (active_ > index)
        --active_;
    if (m_hWnd) {
        updateTabs();
        if (wasActive && !pages_.empty())
            SetActivePage(std::min(index, GetPageCount() - 1));
    }
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? pages_[std::size_t(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const
{
    const auto found = std::find(pages_.begin(), pages_.end(), page);
    return found == pages_.end() ? -1 : int(found - pages_.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return GetPage(active_);
}

bool CPropertySheet::SetActivePage(CPropertyPage* page)
{
    return SetActivePage(GetPageIndex(page));
}

// Before the sheet has a window, the index is only kept for OnCreate. Afterwards the order
// matters: the current page may refuse to leave, the new page's window is made if needed, the new
// page may refuse to open, and only then are the windows switched and active_ set. After a refusal
// the current page is still showing.
bool CPropertySheet::SetActivePage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (!page)
        return false;
    if (!m_hWnd) {
        startPage_ = UINT(index);
        return true;
    }
    if (index == active_)
        return true;
    CPropertyPage* current = GetActivePage();
    if (current && current->m_hWnd && !current->OnKillActive())
        return false;
    if (!page->m_hWnd && !createPage(*page))
        return false;
    if (!page->OnSetActive()) {
        // The current page has already agreed to leave in OnKillActive, so it has to be told that
        // it is active again.
        if (current && current->m_hWnd)
            current->OnSetActive();
        return false;
    }
    if (current && current->m_hWnd)
        current->ShowWindow(win::SW_HIDE);
    active_ = index;
    tabs_.SetCurSel(index);
    page->ShowWindow(win::SW_SHOWNA);
    // The focus moves into the page unless the tab strip has it, so that the arrow keys can go on
    // from tab to tab.
    if (IsWindowVisible() && win::GetFocus() != tabs_.m_hWnd)
        if (const HWND first = win::GetNextDlgTabItem(page->m_hWnd, 0, FALSE))
            win::SetFocus(first);
    return true;
}

bool CPropertySheet::createPage(CPropertyPage& page)
{
    auto dialog = templateOf(page, page.LoadTemplate());
    if (!dialog)
        return false;
    // The template's title is saved for the tab here because it is cleared below.
    if (page.caption().empty())
        page.SetCaption(dialog->caption);
    dialog->style = (dialog->style & ~kFrameStyles) | win::WS_CHILD;
    dialog->x = 0;
    dialog->y = 0;
    dialog->caption.clear();
    if (!page.CreateIndirect(win::res::encodeDialog(*dialog), this))
        return false;
    const RECT area = pageArea();
    page.SetWindowPos(0, area.left, area.top, area.right - area.left, area.bottom - area.top,
                      win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    return true;
}

// Converts with the font of the sheet's window, which must therefore exist. Callers pass 0, 0 as
// the origin, so that right and bottom of the result are simply a width and a height in pixels.
RECT CPropertySheet::dialogUnits(int x, int y, int cx, int cy) const
{
    RECT rect{win::INT(x), win::INT(y), win::INT(x + cx), win::INT(y + cy)};
    win::MapDialogRect(m_hWnd, &rect);
    return rect;
}

// Reads the current positions of the tab strip and the OK button and uses the margins where they
// do not exist. With a client width of 300 and a margin of 8 pixels, the area runs from 9 to 290;
// OnPaint draws the sides of the frame at 8, 290 and 291, which leaves 8 pixels free on the right.
RECT CPropertySheet::pageArea() const
{
    const RECT client = GetClientRect();
    const RECT margin = dialogUnits(0, 0, kMargin, kMargin);
    int top = margin.bottom;
    if (tabs_.m_hWnd) {
        RECT strip = tabs_.GetWindowRect();
        ScreenToClient(strip);
        top = strip.bottom;
    }
    int bottom = client.bottom - margin.bottom;
    if (okButton_) {
        RECT button;
        win::GetWindowRect(okButton_, &button);
        ScreenToClient(button);
        bottom = button.top - margin.bottom;
    }
    // Inside the page's frame: one line of light on the left, two of shadow right and below.
    return {win::INT(margin.right + 1), win::INT(top), win::INT(client.right - margin.right - 2), win::INT(bottom - 2)};
}

std::vector<BYTE> CPropertySheet::sheetTemplate() const
{
    win::res::DialogTemplate sheet;
    sheet.style =
        win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::DS_MODALFRAME | win::WS_CLIPCHILDREN | win::DS_CENTER;
    sheet.caption = caption_;
    int width = 0;
    int height = 0;
    for (CPropertyPage* page : pages_) {
        const auto dialog = templateOf(*page, page->LoadTemplate());
        if (!dialog)
            continue;
        width = std::max<int>(width, dialog->cx);
        height = std::max<int>(height, dialog->cy);
        // The pages' font is the sheet's, so that one dialog unit is the same everywhere.
        if (sheet.faceName.empty() && !dialog->faceName.empty()) {
            sheet.faceName = dialog->faceName;
            sheet.pointSize = dialog->pointSize;
        }
    }
    // The two buttons and their gap need 104 units even if the pages are narrower. For a largest
    // page of 200 by 100 the sheet is 200 + 8 + 3 = 211 wide and 4 + 12 + 100 + 3 + 4 + 14 + 4 =
    // 141 high, the 3 leaving room for the page's frame.
    width = std::max(width, 2 * kButtonWidth + kButtonGap);
    sheet.cx = win::INT(width + 2 * kMargin + 3);
    sheet.cy = win::INT(kMargin + kTabHeight + height + 3 + kMargin + kButtonHeight + kMargin);
    return win::res::encodeDialog(sheet);
}

void CPropertySheet::updateTabs()
{
    std::vector<std::string> captions;
    for (CPropertyPage* page : pages_) {
        if (page->caption().empty())
            if (const auto dialog = templateOf(*page, page->LoadTemplate()))
                page->SetCaption(dialog->caption);
        captions.push_back(page->caption());
    }
    tabs_.SetTabs(std::move(captions));
    // Set after the captions, because SetTabs moves a selection that is out of range to the first
    // tab; an active_ of -1 leaves no tab chosen.
    tabs_.SetCurSel(active_);
}

LRESULT CPropertySheet::OnCreate(WPARAM, LPARAM)
{
    const win::HFONT font = GetFont();
    const RECT margin = dialogUnits(0, 0, kMargin, kMargin);
    const RECT client = GetClientRect();
    // The strip starts without height: Height measures text in the strip's own window and font, so
    // both must be there first.
    RECT strip{margin.right, margin.bottom, win::INT(client.right - margin.right), margin.bottom};
    if (!tabs_.Create(this, strip, 0))
        return -1;
    tabs_.SetFont(font, FALSE);
    strip.bottom = win::INT(strip.top + tabs_.Height());
    tabs_.MoveWindow(strip, FALSE);
    updateTabs();

    const RECT button = dialogUnits(0, 0, kButtonWidth, kButtonHeight);
    const RECT gap = dialogUnits(0, 0, kButtonGap, kButtonGap);
    const int buttonWidth = button.right;
    const int buttonHeight = button.bottom;
    const int top = client.bottom - margin.bottom - buttonHeight;
    // Placed from the right edge: with a client width of 300, a margin and gap of 8 and buttons of
    // 100 pixels, Cancel starts at 192 and OK at 84.
    const int cancelLeft = client.right - margin.right - buttonWidth;
    const int okLeft = cancelLeft - gap.right - buttonWidth;
    const HINSTANCE instance = GetApp() ? GetApp()->m_hInstance : 0;
    okButton_ =
        win::CreateWindow("BUTTON", "OK", win::WS_CHILD | win::WS_VISIBLE | win::WS_TABSTOP | win::BS_DEFPUSHBUTTON,
                          okLeft, top, buttonWidth, buttonHeight, m_hWnd, win::HMENU(win::IDOK), instance, nullptr);
    cancelButton_ = win::CreateWindow(
        "BUTTON", "Cancel", win::WS_CHILD | win::WS_VISIBLE | win::WS_TABSTOP | win::BS_PUSHBUTTON, cancelLeft, top,
        buttonWidth, buttonHeight, m_hWnd, win::HMENU(win::IDCANCEL), instance, nullptr);
    if (!okButton_ || !cancelButton_)
        return -1;
    win::SendMessage(okButton_, win::WM_SETFONT, font, FALSE);
    win::SendMessage(cancelButton_, win::WM_SETFONT, font, FALSE);
    // Done last, since createPage sizes the page with pageArea, which reads the strip and the OK
    // button. A start page out of range becomes page 0, which is also tried when the wanted page
    // refuses.
    const int first = startPage_ < pages_.size() ? int(startPage_) : 0;
    if (!pages_.empty() && !SetActivePage(first))
        SetActivePage(0);
    return 0;
}

void CPropertySheet::RecalcLayout()
{
    if (!m_hWnd)
        return;
    const RECT area = pageArea();
    for (CPropertyPage* page : pages_)
        if (page->m_hWnd)
            page->SetWindowPos(0, area.left, area.top, area.right - area.left, area.bottom - area.top,
                               win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    updateTabs();
    Invalidate();
}

void CPropertySheet::SetTitle(std::string caption)
{
    caption_ = std::move(caption);
    if (m_hWnd)
        SetWindowText(caption_);
}

int CPropertySheet::DoModal()
{
    if (m_hWnd)
        return -1;
    HWND owner = parent_ ? parent_->m_hWnd : 0;
    const bool ownerWasEnabled = owner && win::IsWindowEnabled(owner);
    if (!CreateFrameworkDialog(*this, sheetTemplate(), owner))
        return -1;
    if (ownerWasEnabled)
        win::EnableWindow(owner, FALSE);
    const int result = RunModalLoop();
    if (ownerWasEnabled)
        win::EnableWindow(owner, TRUE);
    if (m_hWnd)
        DestroyWindow();
    return result;
}

void CPropertySheet::EndDialog(int result)
{
    EndModalLoop(result);
}

// The active page can stop the closing through OnKillActive. After that, pages whose window was
// not made are passed over, so their OnOK does not run.
void CPropertySheet::OnOK()
{
    if (CPropertyPage* page = GetActivePage(); page && page->m_hWnd && !page->OnKillActive())
        return;
    for (CPropertyPage* page : pages_)
        if (page->m_hWnd)
            page->OnOK();
    EndDialog(win::IDOK);
}

void CPropertySheet::OnCancel()
{
    for (CPropertyPage* page : pages_)
        if (page->m_hWnd)
            page->OnCancel();
    EndDialog(win::IDCANCEL);
}

LRESULT CPropertySheet::OnTabChosen(WPARAM index, LPARAM)
{
    if (!SetActivePage(int(index)))
        tabs_.SetCurSel(active_);
    return 0;
}

LRESULT CPropertySheet::OnClose(WPARAM, LPARAM)
{
    // Posts the command that a click on Cancel would send; the high word 0 of lParam is the
    // notification code that FindMessageEntry compares. While Cancel is disabled the close request
    // is ignored, and since Default is not called, the window is not destroyed here.
    if (!cancelButton_ || win::IsWindowEnabled(cancelButton_))
        PostMessage(win::WM_COMMAND, win::IDCANCEL, LPARAM(win::MAKELONG(cancelButton_, 0)));
    return 0;
}

LRESULT CPropertySheet::OnPaint(WPARAM, LPARAM)
{
    win::PAINTSTRUCT paint;
    const win::HDC dc = win::BeginPaint(m_hWnd, &paint);
    const RECT area = pageArea();
    const COLORREF light = win::GetSysColor(win::COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = win::GetSysColor(win::COLOR_BTNSHADOW);
    const COLORREF dark = win::GetSysColor(win::COLOR_3DDKSHADOW);
    // The frame of the page area; its top line is the tab strip's.
    win::user::drawLine(dc, area.left - 1, area.top - 1, area.left - 1, area.bottom + 2, light);
    win::user::drawLine(dc, area.right, area.top - 1, area.right, area.bottom + 1, shadow);
    win::user::drawLine(dc, area.right + 1, area.top - 1, area.right + 1, area.bottom + 2, dark);
    win::user::drawLine(dc, area.left, area.bottom, area.right, area.bottom, shadow);
    win::user::drawLine(dc, area.left - 1, area.bottom + 1, area.right + 2, area.bottom + 1, dark);
    win::EndPaint(m_hWnd, &paint);
    return 0;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* message)
{
    if (!m_hWnd)
        return FALSE;
    if (message->message == win::WM_KEYDOWN && message->wParam == win::VK_TAB && win::keyboard::controlDown() &&
        GetPageCount() > 1) {
        // Going back is a step of the page count less one, which wraps without a negative
        // remainder: with 3 pages and page 0 active, (0 + 2) % 3 gives 2.
        const int step = win::keyboard::shiftDown() ? GetPageCount() - 1 : 1;
        OnTabChosen(WPARAM((active_ + step) % GetPageCount()), 0);
        return TRUE;
    }
    // A page is a child dialog and returns FALSE from its own PreTranslateMessage, so its messages
    // arrive here. With the page as the dialog, Tab stays among the page's controls; for the tab
    // strip and the buttons the sheet is the dialog.
    if (CPropertyPage* page = GetActivePage();
        page && page->m_hWnd && (message->hwnd == page->m_hWnd || win::IsChild(page->m_hWnd, message->hwnd)))
        return win::IsDialogMessage(page->m_hWnd, message);
    return win::IsDialogMessage(m_hWnd, message);
}

} // namespace appframe
