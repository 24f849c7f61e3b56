/*
 * Shows a small popup window with a line of text and a percentage gauge while files are copied,
 * and notices when the user presses Escape. The constructor works out the layout, Create makes the
 * window, and OnCreate places two hidden child controls that mark where text and gauge go. SetText
 * and StepIt store the new state, let waiting messages through and draw their part directly
 * instead of waiting for a paint message. Both return false once the user has cancelled, which is
 * how the copying code learns of it.
 */
#include "src/setup/app/copyprogress.h"

#include "platform/kernel/messages.h"
#include "platform/keyboard/keyboard.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "src/setup/app/setupresources.h"
#include "src/setup/engine/metricsfont.h"

#include <algorithm>
#include <string>

namespace setup {

namespace {

constexpr const char* className = "SetupCopyProgress";
constexpr win::UINT WM_ICONERASEBKGND = 0x0027;

// The product is formed in 64 bits, so it cannot overflow before the division. The result is cut,
// not rounded, and a zero denominator gives -1.
int mulDiv(int value, int numerator, int denominator)
{
    return denominator == 0 ? -1 : int((long long)value * numerator / denominator);
}

win::RECT rect(int left, int top, int right, int bottom)
{
    return {win::INT(left), win::INT(top), win::INT(right), win::INT(bottom)};
}

void line(win::HDC dc, win::HPEN pen, int x0, int y0, int x1, int y1)
{
    const win::HGDIOBJ previous = win::SelectObject(dc, pen);
    // LineTo leaves out the end point. The coordinates in drawEdge count on this and run one pixel
    // past the last one wanted.
    win::MoveToEx(dc, x0, y0, nullptr);
    win::LineTo(dc, x1, y1);
    win::SelectObject(dc, previous);
}

// The two-pixel edge: pens for the outer top and left, outer bottom and right, inner top and left, inner bottom and
// right.
void drawEdge(win::HDC dc, const win::RECT& r, win::COLORREF outerTopLeft, win::COLORREF outerBottomRight,
              win::COLORREF innerTopLeft, win::COLORREF innerBottomRight)
{
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    const win::HPEN outerLight = win::CreatePen(win::PS_SOLID, 1, outerTopLeft);
    const win::HPEN outerDark = win::CreatePen(win::PS_SOLID, 1, outerBottomRight);
    const win::HPEN innerLight = win::CreatePen(win::PS_SOLID, 1, innerTopLeft);
    const win::HPEN innerDark = win::CreatePen(win::PS_SOLID, 1, innerBottomRight);
    // The order decides the corners: the right-hand inner line comes last and paints over the
    // pixel at the right end of the inner top line.
    line(dc, outerLight, R - 2, T, L, T);
    line(dc, outerDark, L, B - 1, R - 1, B - 1);
    line(dc, innerLight, R - 2, T + 1, L + 1, T + 1);
    line(dc, innerDark, L + 1, B - 2, R - 2, B - 2);
    line(dc, outerLight, L, T, L, B - 1);
    line(dc, outerDark, R - 1, B - 1, R - 1, T - 1);
    line(dc, innerLight, L + 1, T + 1, L + 1, B - 2);
    line(dc, innerDark, R - 2, B - 2, R - 2, T);
    // The pens can be deleted here because line() puts the previous pen back after each stroke; a
    // pen still selected must not be deleted.
    for (const win::HPEN pen : {outerLight, outerDark, innerLight, innerDark})
        win::DeleteObject(pen);
}

} // namespace

CCopyProgressWnd::CCopyProgressWnd(bool cancelAllowed, const CSetup32* setup32) : cancelAllowed_(cancelAllowed)
{
    icon_ = win::LoadIcon(InstallerInstance(), win::WORD(IconInstaller));
    // Sizes follow the dialog base units, with the width in the low word and the height in the
    // high one. With units of 8 by 16, the text rectangle is (8, 8, 328, 24), the gauge (66, 32,
    // 268, 52) and the client area 336 by 60.
    const win::DWORD units = win::DWORD(win::GetDialogBaseUnits());
    const int bx = win::LOWORD(units) & 0x3FFF;
    const int by = win::HIWORD(units);
    // Half a line of spacing; the mask clears the lowest bit, so the halving is exact.
    const int hy = (by & 0x3FFE) / 2;
    const int textRight = win::WORD(bx * 160) / 4 + bx;
    textRect_ = rect(bx, hy, textRight, by + hy);
    const int g = win::WORD(bx * 100) / 4;
    // Centres the gauge below the text. The 2 taken off here and the extra width and height below
    // make room for the two-pixel edge.
    const int gaugeLeft = (textRight - g - bx) / 2 + bx - 2;
    const int gaugeTop = textRect_.bottom + hy;
    gaugeRect_ = rect(gaugeLeft, gaugeTop, gaugeLeft + g + 2, gaugeTop + by + 4);
    clientWidth_ = std::max<int>(textRect_.right, gaugeRect_.right) + bx;
    clientHeight_ = gaugeRect_.bottom + hy;
    font_ = GetMetricsFont(setup32, "CaptionFont");
}

CCopyProgressWnd::~CCopyProgressWnd()
{
    // Detach hands over the window handle, which is null when no window was made, and the object
    // no longer holds the window when it is destroyed.
    if (const win::HWND window = Detach())
        win::DestroyWindow(window);
    if (font_)
        win::DeleteObject(font_);
}

APPFRAME_BEGIN_MESSAGE_MAP(CCopyProgressWnd, appframe::CWnd)
appframe::OnMessage<&CCopyProgressWnd::OnCreate>(win::WM_CREATE),
    appframe::OnMessage<&CCopyProgressWnd::OnPaint>(win::WM_PAINT),
    appframe::OnMessage<&CCopyProgressWnd::OnEraseBkgnd>(win::WM_ERASEBKGND),
    appframe::OnMessage<&CCopyProgressWnd::OnCtlColor>(win::WM_CTLCOLOR),
    appframe::OnMessage<&CCopyProgressWnd::OnKeyDown>(win::WM_KEYDOWN),
    appframe::OnMessage<&CCopyProgressWnd::OnChar>(win::WM_CHAR),
    appframe::OnMessage<&CCopyProgressWnd::OnQueryDragIcon>(win::WM_QUERYDRAGICON),
    APPFRAME_END_MESSAGE_MAP()

        bool CCopyProgressWnd::Create(win::HWND owner)
{
    // The window starts with an empty rectangle, and OnCreate gives it its size and place. If the
    // class cannot be registered, no window is tried.
    return appframe::RegisterFrameworkClass(className, InstallerInstance(), win::CS_HREDRAW | win::CS_VREDRAW) &&
           CreateEx(0, className, "", win::WS_POPUP, win::RECT{}, owner, 0);
}

win::LRESULT CCopyProgressWnd::OnEraseBkgnd()
{
    return 1; // the whole client area is painted by WM_PAINT
}

win::LRESULT CCopyProgressWnd::OnCtlColor(win::WPARAM dc, win::LPARAM)
{
    // Sets up the device context as well as returning the brush, so whoever asks for the
    // background also gets the text colour. The brush belongs to the system and must not be
    // deleted.
    win::SetTextColor(win::HDC(dc), win::GetSysColor(win::COLOR_BTNTEXT));
    win::SetBkMode(win::HDC(dc), win::TRANSPARENT);
    return win::LRESULT(win::GetSysColorBrush(win::COLOR_BTNFACE));
}

// A loop that does not ask the window first (a modal dialog's) still delivers its keys here.
void CCopyProgressWnd::OnKeyDown(win::WPARAM wParam, win::LPARAM lParam)
{
    win::MSG key{m_hWnd, win::WM_KEYDOWN, wParam, lParam};
    PreTranslateMessage(&key);
}

void CCopyProgressWnd::OnChar(win::WPARAM wParam, win::LPARAM lParam)
{
    win::MSG key{m_hWnd, win::WM_CHAR, wParam, lParam};
    PreTranslateMessage(&key);
}

win::LRESULT CCopyProgressWnd::OnQueryDragIcon()
{
    return win::LRESULT(icon_);
}

win::LRESULT CCopyProgressWnd::OnCreate()
{
    // The default handling comes first; returning -1 makes the creation of the window fail.
    if (Default() == -1)
        return -1;
    // The controls are created without the visible style and are never drawn. They only hold the
    // rectangles that placeholder() reads back later.
    const auto placeholder = [&](int id, const win::RECT& r) {
        return win::CreateWindow("STATIC", "", win::WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top, m_hWnd,
                                 win::HMENU(id), InstallerInstance(), nullptr);
    };
    textPlaceholder_ = placeholder(IdCopyText, textRect_);
    gaugePlaceholder_ = placeholder(IdCopyGauge, gaugeRect_);
    // The size is set first and the position after, and neither call activates the window, so the
    // focus stays where it was.
    win::SetWindowPos(m_hWnd, 0, 0, 0, clientWidth_, clientHeight_,
                      win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    // Centred over the owner, or over the screen.
    win::RECT over;
    if (const win::HWND owner = win::GetWindow(m_hWnd, win::GW_OWNER))
        win::GetWindowRect(owner, &over);
    else
        over = rect(0, 0, win::GetSystemMetrics(win::SM_CXSCREEN), win::GetSystemMetrics(win::SM_CYSCREEN));
    // Example: over an owner reaching from 100 to 900, a width of 336 gives a left edge of (1000 -
    // 336) / 2 = 332.
    win::SetWindowPos(m_hWnd, 0, (over.left + over.right - clientWidth_) / 2,
                      (over.top + over.bottom - clientHeight_) / 2, 0, 0,
                      win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    return 0;
}

win::BOOL CCopyProgressWnd::PreTranslateMessage(win::MSG* message)
{
    // Only keys meant for this window are handled; everything else goes back to the message loop
    // untouched.
    if (!m_hWnd || message->hwnd != m_hWnd || (message->message != win::WM_KEYDOWN && message->message != win::WM_CHAR))
        return win::FALSE;
    // The code for Escape is the same in WM_KEYDOWN and WM_CHAR, so one test serves both.
    if (cancelAllowed_ && message->wParam == win::VK_ESCAPE)
        cancelled_ = true;
    // Every key of its own counts as handled, even when cancelling is not allowed, so it goes no
    // further.
    return win::TRUE;
}

void CCopyProgressWnd::letMessagesThrough()
{
    // Its own keys go to its window procedure, whichever loop dispatches them.
    LetMessagesThrough();
}

bool CCopyProgressWnd::SetText(const std::string& text)
{
    // Text that has not changed is not drawn again, which avoids flicker. Without a window the
    // text is only stored, and the first paint shows it.
    if (m_hWnd && text != text_) {
        text_ = text;
        letMessagesThrough();
        // Tested again because handling the messages may have done away with the window.
        if (m_hWnd) {
            const win::HDC dc = win::GetDC(m_hWnd);
            drawText(dc);
            win::ReleaseDC(m_hWnd, dc);
        }
    } else if (!m_hWnd) {
        text_ = text;
    }
    return !cancelled_;
}

bool CCopyProgressWnd::StepIt()
{
    // The position stops at the maximum, so extra steps leave the gauge full. Steps count even
    // while there is no window.
    position_ = std::min<win::WORD>(win::WORD(position_ + 1), maximum);
    if (m_hWnd) {
        letMessagesThrough();
        if (m_hWnd) {
            const win::HDC dc = win::GetDC(m_hWnd);
            drawGauge(dc);
            win::ReleaseDC(m_hWnd, dc);
        }
    }
    return !cancelled_;
}

win::HBRUSH CCopyProgressWnd::background(win::HDC dc)
{
    // Asks the window itself through WM_CTLCOLOR, so that OnCtlColor also sets the text colour in
    // this device context; drawText depends on that.
    return win::HBRUSH(win::SendMessage(m_hWnd, win::WM_CTLCOLOR, win::WPARAM(dc),
                                        win::LPARAM(win::MAKELONG(m_hWnd, win::CTLCOLOR_DLG))));
}

win::RECT CCopyProgressWnd::placeholder(int id) const
{
    win::RECT r;
    win::GetWindowRect(win::GetDlgItem(m_hWnd, id), &r);
    // The rectangle is treated as two points and converted from screen to client coordinates,
    // since GetWindowRect answers in screen coordinates.
    win::MapWindowPoints(0, m_hWnd, reinterpret_cast<win::POINT*>(&r), 2);
    return r;
}

void CCopyProgressWnd::drawText(win::HDC dc)
{
    const win::RECT r = placeholder(IdCopyText);
    // The fill wipes out the previous text, which would otherwise show through because the new
    // text is drawn with a transparent background.
    win::FillRect(dc, &r, background(dc));
    const win::HGDIOBJ previousFont = win::SelectObject(dc, font_);
    const int width = r.right - r.left;
    const auto extent = [&](const std::string& text) {
        win::SIZE size{};
        win::GetTextExtentPoint(dc, text.c_str(), int(text.size()), &size);
        return size;
    };
    // ShortenPath gets a test that measures a candidate in the window's own font, so the text is
    // fitted to its width in pixels, not to a number of characters.
    const std::string shown = ShortenPath(text_, [&](const std::string& text) { return extent(text).cx <= width; });
    // Empty text is measured as a blank, so the height is still that of a line.
    const int height = extent(shown.empty() ? std::string(" ") : shown).cy;
    const int oldMode = win::SetBkMode(dc, win::TRANSPARENT);
    // Centred vertically and clipped to the rectangle: a 13-pixel line in the rows 8 to 24 starts
    // at 8 + 3 / 2 = 9.
    win::ExtTextOut(dc, r.left, r.top + (r.bottom - r.top - height) / 2, win::ETO_CLIPPED, &r, shown.c_str(),
                    win::UINT(shown.size()), nullptr);
    win::SetBkMode(dc, oldMode);
    // The font must be out of the device context before the destructor deletes it.
    win::SelectObject(dc, previousFont);
}

void CCopyProgressWnd::drawGauge(win::HDC dc)
{
    win::RECT r = placeholder(IdCopyGauge);
    // Leaves out the two-pixel edge that OnPaint draws, so a step does not paint over it. A gauge
    // of 202 by 20 has 198 by 16 inside.
    win::InflateRect(&r, -2, -2);
    const int percent = mulDiv(position_, 100, maximum);
    const std::string label = std::to_string(percent) + "%";
    const win::HGDIOBJ previousFont = win::SelectObject(dc, font_);
    win::SIZE size{};
    win::GetTextExtentPoint(dc, label.c_str(), int(label.size()), &size);
    // The boundary between the filled and the empty part. At 50 of 200 steps and a width of 198,
    // it lies 49 pixels from the left, and the label reads 25%.
    const int split = r.left + mulDiv(r.right - r.left, position_, maximum);
    const int x = r.left + (r.right - r.left - size.cx) / 2;
    const int y = r.top + (r.bottom - r.top - size.cy) / 2;
    const int oldMode = win::SetBkMode(dc, win::TRANSPARENT);
    const win::COLORREF oldText = win::GetTextColor(dc);

    // Paints one side of the gauge and the whole label clipped to that side. Called twice with the
    // colours swapped, it keeps a digit on the boundary readable on both halves.
    const auto part = [&](const win::RECT& area, int fill, int ink) {
        const win::HBRUSH brush = win::CreateSolidBrush(win::GetSysColor(fill));
        const win::HGDIOBJ previous = win::SelectObject(dc, brush);
        win::PatBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, win::PATCOPY);
        // The brush is taken out of the device context first, because a selected brush must not be
        // deleted.
        win::SelectObject(dc, previous);
        win::DeleteObject(brush);
        win::SetTextColor(dc, win::GetSysColor(ink));
        win::ExtTextOut(dc, x, y, win::ETO_CLIPPED, &area, label.c_str(), win::UINT(label.size()), nullptr);
    };
    // The split is kept from falling left of the gauge, as it would when mulDiv returns -1 for a
    // maximum of 0.
    part(rect(r.left, r.top, std::max<int>(split, r.left), r.bottom), win::COLOR_ACTIVECAPTION, win::COLOR_CAPTIONTEXT);
    part(rect(std::max<int>(split, r.left), r.top, r.right, r.bottom), win::COLOR_CAPTIONTEXT,
         win::COLOR_ACTIVECAPTION);
    win::SetTextColor(dc, oldText);
    win::SetBkMode(dc, oldMode);
    win::SelectObject(dc, previousFont);
}

void CCopyProgressWnd::OnPaint()
{
    win::PAINTSTRUCT paint;
    // BeginPaint marks the area as painted; without it and the matching EndPaint, WM_PAINT would
    // keep coming.
    const win::HDC dc = win::BeginPaint(m_hWnd, &paint);
    win::RECT client;
    win::GetClientRect(m_hWnd, &client);
    // A minimized window has no room for text and gauge, so it shows the installer's icon in the
    // middle instead.
    if (win::IsIconic(m_hWnd)) {
        win::SendMessage(m_hWnd, WM_ICONERASEBKGND, win::WPARAM(dc), 0);
        win::DrawIcon(dc, (client.right - win::GetSystemMetrics(win::SM_CXICON)) / 2,
                      (client.bottom - win::GetSystemMetrics(win::SM_CYICON)) / 2, icon_);
    } else {
        // The background must come first, since it covers the whole client area and would wipe out
        // the edges, the text and the gauge.
        win::FillRect(dc, &client, background(dc));
        const auto colour = [](int index) { return win::GetSysColor(index); };
        // Light at the top left and dark at the bottom right make the window look raised.
        drawEdge(dc, client, colour(win::COLOR_BTNFACE), win::RGB(0, 0, 0), win::RGB(255, 255, 255),
                 colour(win::COLOR_BTNSHADOW));
        drawText(dc);
        const win::RECT gauge = placeholder(IdCopyGauge);
        // Here the dark colours are at the top left, so the gauge looks sunken.
        drawEdge(dc, gauge, colour(win::COLOR_BTNSHADOW), win::RGB(255, 255, 255), win::RGB(0, 0, 0),
                 colour(win::COLOR_BTNFACE));
        drawGauge(dc);
    }
    win::EndPaint(m_hWnd, &paint);
}

} // namespace setup
