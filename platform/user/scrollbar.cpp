// Scroll-bar controls: arrows, a track and a thumb; the parent hears WM_HSCROLL or WM_VSCROLL.
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/draw3d.h"

#include <algorithm>
#include <map>
#include <utility>

namespace win::user {

namespace {

struct ScrollState {
    int minimum = 0;
    int maximum = 100;
    int position = 0;
    bool focused = false;
    bool dragging = false;
};

std::map<HWND, ScrollState>& scrollBars()
{
    static std::map<HWND, ScrollState> states;
    return states;
}

bool vertical(HWND window)
{
    return GetWindowLong(window, GWL_STYLE) & SBS_VERT;
}

// Along the bar: the arrow length, the track, and the thumb's place and length.
struct Layout {
    int length = 0;
    int arrow = 0;
    int thumbStart = 0;
    int thumbLength = 0;
};

Layout layoutOf(HWND window, const ScrollState& s)
{
    RECT r;
    GetClientRect(window, &r);
    Layout l;
    l.length = vertical(window) ? r.bottom : r.right;
    const int across = vertical(window) ? r.right : r.bottom;
    l.arrow = std::min(across, l.length / 2);
    const int track = l.length - 2 * l.arrow;
    l.thumbLength = std::min(track, across);
    const int range = s.maximum - s.minimum;
    l.thumbStart = l.arrow + (range > 0 ? (track - l.thumbLength) * (s.position - s.minimum) / range : 0);
    return l;
}

RECT along(HWND window, int from, int to)
{
    RECT r;
    GetClientRect(window, &r);
    return vertical(window) ? RECT{0, INT(from), r.right, INT(to)} : RECT{INT(from), 0, INT(to), r.bottom};
}

void paintBar(HWND window, HDC dc, const ScrollState& s)
{
    RECT client;
    GetClientRect(window, &client);
    const Layout l = layoutOf(window, s);
    const HBRUSH track = CreateSolidBrush(RGB(224, 224, 224));
    FillRect(dc, &client, track);
    DeleteObject(track);
    const bool enabled = IsWindowEnabled(window) && s.maximum > s.minimum;
    const RECT first = along(window, 0, l.arrow);
    const RECT last = along(window, l.length - l.arrow, l.length);
    for (const auto& [r, arrow] : {std::pair{first, vertical(window) ? Arrow::Up : Arrow::Left},
                                   std::pair{last, vertical(window) ? Arrow::Down : Arrow::Right}}) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        drawEdge(dc, r, Edge::RaisedButton);
        drawArrow(dc, r, arrow, !enabled);
    }
    if (enabled) {
        const RECT thumb = along(window, l.thumbStart, l.thumbStart + l.thumbLength);
        FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
        drawEdge(dc, thumb, Edge::RaisedButton);
        if (s.focused) {
            RECT focus = thumb;
            InflateRect(&focus, -3, -3);
            DrawFocusRect(dc, &focus);
        }
    }
}

void tellParent(HWND window, const ScrollState& s, WPARAM code)
{
    SendMessage(GetParent(window), vertical(window) ? WM_VSCROLL : WM_HSCROLL, code,
                LPARAM(MAKELONG(WORD(s.position), window)));
}

void redraw(HWND window)
{
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

int positionAt(HWND window, const ScrollState& s, int offset)
{
    const Layout l = layoutOf(window, s);
    const int track = l.length - 2 * l.arrow - l.thumbLength;
    if (track <= 0)
        return s.minimum;
    return std::clamp(s.minimum + (offset - l.arrow - l.thumbLength / 2) * (s.maximum - s.minimum) / track, s.minimum,
                      s.maximum);
}

} // namespace

LRESULT scrollBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ScrollState& s = scrollBars()[window];
    switch (message) {
    case WM_NCDESTROY:
        scrollBars().erase(window);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        paintBar(window, dc, s);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s.focused = message == WM_SETFOCUS;
        redraw(window);
        return 0;
    case WM_ENABLE:
        redraw(window);
        return 0;
    case WM_LBUTTONDOWN: {
        if (GetWindowLong(window, GWL_STYLE) & WS_TABSTOP)
            SetFocus(window);
        const int offset = vertical(window) ? SHORT(HIWORD(DWORD(lParam))) : SHORT(LOWORD(DWORD(lParam)));
        const Layout l = layoutOf(window, s);
        if (offset < l.arrow)
            tellParent(window, s, SB_LINEUP);
        else if (offset >= l.length - l.arrow)
            tellParent(window, s, SB_LINEDOWN);
        else if (offset < l.thumbStart)
            tellParent(window, s, SB_PAGEUP);
        else if (offset >= l.thumbStart + l.thumbLength)
            tellParent(window, s, SB_PAGEDOWN);
        else {
            s.dragging = true;
            SetCapture(window);
            return 0;
        }
        tellParent(window, s, SB_ENDSCROLL);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s.dragging) {
            const int offset = vertical(window) ? SHORT(HIWORD(DWORD(lParam))) : SHORT(LOWORD(DWORD(lParam)));
            const int at = positionAt(window, s, offset);
            SendMessage(GetParent(window), vertical(window) ? WM_VSCROLL : WM_HSCROLL, SB_THUMBTRACK,
                        LPARAM(MAKELONG(WORD(at), window)));
        }
        return 0;
    case WM_LBUTTONUP:
        if (s.dragging) {
            s.dragging = false;
            ReleaseCapture();
            const int offset = vertical(window) ? SHORT(HIWORD(DWORD(lParam))) : SHORT(LOWORD(DWORD(lParam)));
            const int at = positionAt(window, s, offset);
            SendMessage(GetParent(window), vertical(window) ? WM_VSCROLL : WM_HSCROLL, SB_THUMBPOSITION,
                        LPARAM(MAKELONG(WORD(at), window)));
            tellParent(window, s, SB_ENDSCROLL);
        }
        return 0;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_UP:
        case VK_LEFT:
            tellParent(window, s, SB_LINEUP);
            break;
        case VK_DOWN:
        case VK_RIGHT:
            tellParent(window, s, SB_LINEDOWN);
            break;
        case VK_PRIOR:
            tellParent(window, s, SB_PAGEUP);
            break;
        case VK_NEXT:
            tellParent(window, s, SB_PAGEDOWN);
            break;
        case VK_HOME:
            tellParent(window, s, SB_TOP);
            break;
        case VK_END:
            tellParent(window, s, SB_BOTTOM);
            break;
        default:
            return 0;
        }
        tellParent(window, s, SB_ENDSCROLL);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

bool isScrollBarControl(HWND window)
{
    return scrollBars().contains(window);
}

} // namespace win::user

namespace win {

int SetScrollPos(HWND window, int bar, int position, BOOL redraw)
{
    if (bar != SB_CTL || !IsWindow(window))
        return 0;
    auto& s = user::scrollBars()[window];
    const int previous = s.position;
    s.position = std::clamp(position, s.minimum, std::max(s.minimum, s.maximum));
    if (redraw)
        user::redraw(window);
    return previous;
}

int GetScrollPos(HWND window, int bar)
{
    if (bar != SB_CTL || !IsWindow(window))
        return 0;
    return user::scrollBars()[window].position;
}

void SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw)
{
    if (bar != SB_CTL || !IsWindow(window))
        return;
    auto& s = user::scrollBars()[window];
    s.minimum = minimum;
    s.maximum = std::max(minimum, maximum);
    s.position = std::clamp(s.position, s.minimum, s.maximum);
    if (redraw)
        user::redraw(window);
}

void GetScrollRange(HWND window, int bar, int* minimum, int* maximum)
{
    if (bar != SB_CTL || !IsWindow(window))
        return;
    const auto& s = user::scrollBars()[window];
    if (minimum)
        *minimum = s.minimum;
    if (maximum)
        *maximum = s.maximum;
}

} // namespace win

namespace win {

BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows)
{
    if (bar != UINT(SB_CTL) || !IsWindow(window))
        return FALSE;
    const bool enable = arrows == ESB_ENABLE_BOTH;
    if (bool(IsWindowEnabled(window)) == enable)
        return FALSE;
    EnableWindow(window, enable);
    user::redraw(window);
    return TRUE;
}

} // namespace win
