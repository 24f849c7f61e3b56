// The framework's tab strip: a row of tabs along the top of a property sheet, the chosen one raised and joined to
// the page below it. It does not change pages itself: a click or a key tells the parent which tab was chosen
// (WM_TABCHOSEN), and the parent sets the strip's selection once the page has changed.
#include "platform/appframe/appframe.h"
#include "platform/keyboard/keyboard.h"
#include "platform/user/draw3d.h"

#include <algorithm>

namespace appframe {

namespace {

// Draws the tabs and turns clicks and arrow keys into messages to the parent. Painting and hit
// testing both take the positions from tabRect, which measures the captions with the font kept as
// a window property, so the two cannot disagree. The method choose leaves selected_ alone; it
// changes when the parent calls SetCurSel, or when SetTabs finds it out of range.
constexpr int kTabPadding = 6; // on each side of a tab's text
constexpr int kRaise = 2;      // how much higher the chosen tab stands

win::SIZE textSize(HWND window, std::string_view text)
{
    const win::HDC dc = win::GetDC(window);
    const win::HFONT font = win::HFONT(win::SendMessage(window, win::WM_GETFONT, 0, 0));
    // The fallback to the system font is the same as in OnPaint, so that measured and drawn widths
    // agree.
    const win::HGDIOBJ old = win::SelectObject(dc, font ? font : win::GetStockObject(win::SYSTEM_FONT));
    win::SIZE size{};
    win::GetTextExtentPoint(dc, text.data(), int(text.size()), &size);
    win::SelectObject(dc, old);
    win::ReleaseDC(window, dc);
    return size;
}

// The strip keeps its font as a window property.
constexpr const char* kFontProperty = "TabStripFont";

} // namespace

APPFRAME_IMPLEMENT_RUNTIME_CLASS(CTabStrip, CWnd)

APPFRAME_BEGIN_MESSAGE_MAP(CTabStrip, CWnd)
OnMessage<&CTabStrip::OnPaint>(win::WM_PAINT), OnMessage<&CTabStrip::OnLButtonDown>(win::WM_LBUTTONDOWN),
    OnMessage<&CTabStrip::OnGetDlgCode>(win::WM_GETDLGCODE), OnMessage<&CTabStrip::OnKeyDown>(win::WM_KEYDOWN),
    OnMessage<&CTabStrip::OnFocusChange>(win::WM_SETFOCUS), OnMessage<&CTabStrip::OnFocusChange>(win::WM_KILLFOCUS),
    MessageMapEntry{win::WM_SETFONT, 0, 0,
                    [](CCmdTarget& target, WPARAM font, LPARAM redraw) -> LRESULT {
                        auto& strip = static_cast<CTabStrip&>(target);
                        // Only the handle is stored and the strip does not delete the font, so it
                        // has to stay valid as long as the strip uses it.
                        win::SetProp(strip.m_hWnd, kFontProperty, font);
                        if (redraw)
                            strip.Invalidate();
                        return 0;
                    }},
    MessageMapEntry{win::WM_GETFONT, 0, 0,
                    [](CCmdTarget& target, WPARAM, LPARAM) -> LRESULT {
                        return win::GetProp(static_cast<CTabStrip&>(target).m_hWnd, kFontProperty);
                    }},
    MessageMapEntry{win::WM_NCDESTROY, 0, 0,
                    [](CCmdTarget& target, WPARAM, LPARAM) -> LRESULT {
                        auto& strip = static_cast<CTabStrip&>(target);
                        // A window's properties have to be removed before it is gone, and
                        // WM_NCDESTROY is the last message it gets.
                        win::RemoveProp(strip.m_hWnd, kFontProperty);
                        return strip.Default();
                    }},
    APPFRAME_END_MESSAGE_MAP()

        bool CTabStrip::Create(CWnd* parent, const RECT& rect, UINT id)
{
    const char* className =
        RegisterFrameworkClass(win::CS_HREDRAW | win::CS_VREDRAW, 0, win::HBRUSH(win::COLOR_BTNFACE + 1));
    return CreateEx(0, className, "", win::WS_CHILD | win::WS_VISIBLE | win::WS_TABSTOP, rect, parent->m_hWnd, id);
}

void CTabStrip::SetTabs(std::vector<std::string> captions)
{
    captions_ = std::move(captions);
    // A selection past the new end falls back to the first tab, or to -1 without tabs; a selection
    // of -1 stays as it is.
    if (selected_ >= int(captions_.size()))
        selected_ = captions_.empty() ? -1 : 0;
    if (m_hWnd)
        Invalidate();
}

void CTabStrip::SetCurSel(int index)
{
    selected_ = index >= 0 && index < int(captions_.size()) ? index : -1;
    if (m_hWnd)
        Invalidate();
}

int CTabStrip::Height() const
{
    // For text 16 pixels high this gives 16 + 6 + 2 + 3 = 27. The window must exist, since the
    // text is measured with its font.
    return textSize(m_hWnd, "Ag").cy + 2 * kTabPadding / 2 + kRaise + 3;
}

// The index must be valid. A tab starts where the one before it ends: captions 30 and 40 pixels
// wide give 2 to 44 and 44 to 96. The chosen tab grows by kRaise to both sides and to the top, so
// tab 1 then covers 42 to 98 and overlaps its neighbours.
RECT CTabStrip::tabRect(int index) const
{
    const RECT client = GetClientRect();
    int x = kRaise;
    for (int i = 0; i < index; ++i)
        x += textSize(m_hWnd, captions_[std::size_t(i)]).cx + 2 * kTabPadding;
    const int width = textSize(m_hWnd, captions_[std::size_t(index)]).cx + 2 * kTabPadding;
    RECT rect{win::INT(x), win::INT(kRaise), win::INT(x + width), win::INT(client.bottom)};
    if (index == selected_)
        rect = {win::INT(rect.left - kRaise), 0, win::INT(rect.right + kRaise), win::INT(client.bottom)};
    return rect;
}

void CTabStrip::OnPaint()
{
    win::PAINTSTRUCT paint;
    const win::HDC dc = win::BeginPaint(m_hWnd, &paint);
    const RECT client = GetClientRect();
    const COLORREF light = win::GetSysColor(win::COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = win::GetSysColor(win::COLOR_BTNSHADOW);
    const COLORREF dark = win::GetSysColor(win::COLOR_3DDKSHADOW);
    const win::HGDIOBJ oldFont = win::SelectObject(dc, GetFont() ? GetFont() : win::GetStockObject(win::SYSTEM_FONT));
    win::SetBkMode(dc, win::TRANSPARENT);
    win::SetTextColor(dc, win::GetSysColor(win::COLOR_BTNTEXT));
    const int bottom = client.bottom - 1;
    // The line the page's frame starts with, broken under the chosen tab.
    int gapLeft = -1;
    int gapRight = -1;
    for (int index = 0; index < GetTabCount(); ++index) {
        const RECT tab = tabRect(index);
        const bool chosen = index == selected_;
        const int top = tab.top;
        // The sides of the chosen tab run one row further, into the row of the line that is left
        // open beneath it.
        win::user::drawLine(dc, tab.left, top + 2, tab.left, bottom + (chosen ? 1 : 0), light);
        win::user::drawLine(dc, tab.left + 1, top + 1, tab.left + 2, top + 2, light);
        win::user::drawLine(dc, tab.left + 2, top, tab.right - 2, top, light);
        win::user::drawLine(dc, tab.right - 2, top + 1, tab.right - 1, top + 2, dark);
        win::user::drawLine(dc, tab.right - 1, top + 2, tab.right - 1, bottom + (chosen ? 1 : 0), dark);
        win::user::drawLine(dc, tab.right - 2, top + 2, tab.right - 2, bottom + (chosen ? 1 : 0), shadow);
        RECT text{win::INT(tab.left + 1), win::INT(top + 2), win::INT(tab.right - 2), win::INT(bottom)};
        const std::string& caption = captions_[std::size_t(index)];
        win::DrawText(dc, caption.c_str(), int(caption.size()), &text,
                      win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE);
        if (chosen) {
            gapLeft = tab.left;
            gapRight = tab.right - 1;
            if (win::GetFocus() == m_hWnd) {
                const win::SIZE size = textSize(m_hWnd, caption);
                // Puts the focus frame around the centred text with 2 pixels free on each side:
                // for text 30 wide between 10 and 60, x is 18 and the frame ends at 52.
                const int x = (text.left + text.right - size.cx) / 2 - 2;
                const int y = (text.top + text.bottom - size.cy) / 2 - 1;
                RECT focus{win::INT(x), win::INT(y), win::INT(x + size.cx + 4), win::INT(y + size.cy + 2)};
                win::DrawFocusRect(dc, &focus);
            }
        }
    }
    // Still -1 when no tab is chosen; a chosen first tab begins at 0, so the test tells the two
    // apart.
    if (gapLeft < 0) {
        win::user::drawLine(dc, 0, bottom, client.right, bottom, light);
    } else {
        win::user::drawLine(dc, 0, bottom, gapLeft + 1, bottom, light);
        win::user::drawLine(dc, gapRight, bottom, client.right, bottom, light);
    }
    win::SelectObject(dc, oldFont);
    win::EndPaint(m_hWnd, &paint);
}

LRESULT CTabStrip::OnLButtonDown(WPARAM, LPARAM lParam)
{
    const win::POINT point{win::INT(win::LOWORD(win::DWORD(lParam))), win::INT(win::HIWORD(win::DWORD(lParam)))};
    for (int index = 0; index < GetTabCount(); ++index) {
        const RECT tab = tabRect(index);
        if (win::PtInRect(&tab, point)) {
            // The focus is taken before the tab is chosen, because CPropertySheet::SetActivePage
            // leaves the focus alone if the strip has it and otherwise moves it into the page.
            win::SetFocus(m_hWnd);
            choose(index);
            break;
        }
    }
    return 0;
}

LRESULT CTabStrip::OnGetDlgCode(WPARAM, LPARAM)
{
    // Makes IsDialogMessage leave the arrow keys to the strip, while Tab still moves on to the
    // next control.
    return win::DLGC_WANTARROWS;
}

LRESULT CTabStrip::OnKeyDown(WPARAM key, LPARAM)
{
    // Without tabs the remainders below would divide by zero.
    if (GetTabCount() == 0)
        return 0;
    // The count is added so that the first tab wraps to the last: with 3 tabs and tab 0 chosen, (0
    // + 3 - 1) % 3 gives 2.
    if (key == win::VK_LEFT || key == win::VK_UP)
        choose((selected_ + GetTabCount() - 1) % GetTabCount());
    else if (key == win::VK_RIGHT || key == win::VK_DOWN)
        choose((selected_ + 1) % GetTabCount());
    return 0;
}

void CTabStrip::OnFocusChange()
{
    Invalidate(FALSE);
}

void CTabStrip::choose(int index)
{
    // Sent, not posted, so the parent has changed the page or refused by the time this returns.
    // Choosing the current tab again sends nothing.
    if (index != selected_)
        win::SendMessage(GetParent(), WM_TABCHOSEN, WPARAM(index), LPARAM(m_hWnd));
}

} // namespace appframe
