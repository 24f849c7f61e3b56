// Scroll bars: arrows, a track and a thumb. A scroll-bar control tells its parent with WM_HSCROLL or WM_VSCROLL; a
// window's own bars (WS_HSCROLL, WS_VSCROLL) lie in its frame, below and right of the client area, and tell the
// window itself, with no control in the message.
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/draw3d.h"
#include "platform/user/window.h"

#include <algorithm>
#include <map>
#include <utility>

namespace win::user {

// Declared here so that drawsOwnBars() can compare a class's procedure with them.
LRESULT buttonProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT staticProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT editProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT listBoxProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT comboBoxProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT scrollBarProcedure(HWND, UINT, WPARAM, LPARAM);

namespace {

// What a scroll-bar control remembers between messages. A window's own bars keep only a
// ScrollBarState, in the Window itself.
struct ScrollState {
    ScrollBarState range;
    bool focused = false;
    // True from a press on the thumb until the button is released; mouse moves are reported to the
    // parent only meanwhile.
    bool dragging = false;
};

// References into a std::map stay valid while other entries come and go, so a procedure may hold
// its state while other scroll bars are created or destroyed. They end when the window's own entry
// is erased.
std::map<HWND, ScrollState>& scrollBars()
{
    static std::map<HWND, ScrollState> states;
    return states;
}

bool vertical(HWND window)
{
    return GetWindowLong(window, GWL_STYLE) & SBS_VERT;
}

// Along a bar: the arrow length, the track, and the thumb's place and length, from the bar's start.
struct Layout {
    int length = 0;
    int arrow = 0;
    int thumbStart = 0;
    int thumbLength = 0;
};

// The thumb is as long as the bar is wide, and its start moves over what the track has left. For a
// bar 16 wide and 116 long with range 0 to 100 and position 50, the arrows take 16 each, the track
// is 84 and the thumb starts at 16 + 68 * 50 / 100 = 50.
Layout layoutOf(const RECT& area, bool upright, const ScrollBarState& s)
{
    Layout l;
    l.length = upright ? area.bottom - area.top : area.right - area.left;
    const int across = upright ? area.right - area.left : area.bottom - area.top;
    // On a short bar the arrows share the length: 20 long and 16 wide gives two arrows of 10, and
    // no track or thumb.
    l.arrow = std::min(across, l.length / 2);
    const int track = l.length - 2 * l.arrow;
    l.thumbLength = std::min(track, across);
    const int range = s.maximum - s.minimum;
    // An empty range puts the thumb at the start of the track and avoids dividing by zero.
    l.thumbStart = l.arrow + (range > 0 ? (track - l.thumbLength) * (s.position - s.minimum) / range : 0);
    return l;
}

RECT along(const RECT& area, bool upright, int from, int to)
{
    return upright ? RECT{area.left, INT(area.top + from), area.right, INT(area.top + to)}
                   : RECT{INT(area.left + from), area.top, INT(area.left + to), area.bottom};
}

void paintBar(HDC dc, const RECT& area, bool upright, const ScrollBarState& s, bool enabled, bool focused)
{
    const Layout l = layoutOf(area, upright, s);
    const HBRUSH track = CreateSolidBrush(RGB(224, 224, 224));
    FillRect(dc, &area, track);
    DeleteObject(track);
    // With nothing to scroll, the bar looks disabled even if its window is enabled: grey arrows
    // and no thumb.
    enabled = enabled && s.maximum > s.minimum;
    const RECT first = along(area, upright, 0, l.arrow);
    const RECT last = along(area, upright, l.length - l.arrow, l.length);
    for (const auto& [r, arrow] :
         {std::pair{first, upright ? Arrow::Up : Arrow::Left}, std::pair{last, upright ? Arrow::Down : Arrow::Right}}) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        drawEdge(dc, r, Edge::RaisedButton);
        drawArrow(dc, r, arrow, !enabled);
    }
    if (enabled) {
        const RECT thumb = along(area, upright, l.thumbStart, l.thumbStart + l.thumbLength);
        FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
        drawEdge(dc, thumb, Edge::RaisedButton);
        if (focused) {
            RECT focus = thumb;
            InflateRect(&focus, -3, -3);
            DrawFocusRect(dc, &focus);
        }
    }
}

// What a press at `offset` along the bar does: a code, or SB_THUMBTRACK for a press on the thumb.
WPARAM partAt(const Layout& l, int offset)
{
    // The arrows are tested first, so a bar without a track still answers with one of them. With
    // arrows of 16, a length of 116 and the thumb from 50 to 66, offset 30 pages up, 70 pages down
    // and 100 is the lower arrow.
    if (offset < l.arrow)
        return SB_LINEUP;
    if (offset >= l.length - l.arrow)
        return SB_LINEDOWN;
    if (offset < l.thumbStart)
        return SB_PAGEUP;
    if (offset >= l.thumbStart + l.thumbLength)
        return SB_PAGEDOWN;
    return SB_THUMBTRACK;
}

// The position that puts the thumb's middle at `offset` along the bar.
int positionAt(const RECT& area, bool upright, const ScrollBarState& s, int offset)
{
    const Layout l = layoutOf(area, upright, s);
    const int track = l.length - 2 * l.arrow - l.thumbLength;
    // The thumb fills the whole track, so there is no room to move and nothing to divide by.
    if (track <= 0)
        return s.minimum;
    // The reverse of layoutOf(): with arrows and thumb of 16, 68 of free track and range 0 to 100,
    // offset 58 gives (58 - 16 - 8) * 100 / 68 = 50. Clamping holds the position at an end when
    // the pointer is dragged past it.
    return std::clamp(s.minimum + (offset - l.arrow - l.thumbLength / 2) * (s.maximum - s.minimum) / track, s.minimum,
                      s.maximum);
}

RECT clientArea(HWND window)
{
    RECT r;
    GetClientRect(window, &r);
    return r;
}

int offsetAlong(HWND window, LPARAM lParam)
{
    // The coordinates are signed: under capture the pointer can be left of or above the control,
    // and 0xFFFB must read as -5.
    return vertical(window) ? SHORT(HIWORD(DWORD(lParam))) : SHORT(LOWORD(DWORD(lParam)));
}

// Only reports; the control's stored position stays as it is until SetScrollPos() changes it. The
// low word carries the position, cut to 16 bits, and the high word the control's handle.
void tellParent(HWND window, WPARAM code, int position)
{
    SendMessage(GetParent(window), vertical(window) ? WM_VSCROLL : WM_HSCROLL, code,
                LPARAM(MAKELONG(WORD(position), window)));
}

void redraw(HWND window)
{
    // No erase is needed, as paintBar() covers the whole area.
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

// ---------------------------------------------------------------------------------------------------------------
// A window's own bars

// The system's controls draw the bars their styles ask for themselves, inside their client areas.
bool drawsOwnBars(const Window& window)
{
    // Goes by the procedure of the class, so replacing the procedure of a single window does not
    // change the answer. A window without a class matches none of them.
    const WNDPROC procedure = window.windowClass ? window.windowClass->info.lpfnWndProc : nullptr;
    return procedure == buttonProcedure || procedure == staticProcedure || procedure == editProcedure ||
           procedure == listBoxProcedure || procedure == comboBoxProcedure || procedure == scrollBarProcedure;
}

bool showsBar(const Window& window, int bar)
{
    // Layout, drawing, hit testing and tracking all ask this, so they agree on which bars exist. A
    // minimized window has none, whatever its style says.
    return (window.style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) && !(window.style & WS_MINIMIZE) &&
           !drawsOwnBars(window);
}

// Screen coordinates.
RECT barRect(const Window& window, int bar)
{
    // Gives the place whether or not the bar is shown, so callers check showsBar() themselves.
    const RECT& c = window.client;
    if (bar == SB_VERT)
        return {c.right, c.top, INT(c.right + GetSystemMetrics(SM_CXVSCROLL)), c.bottom};
    return {c.left, c.bottom, c.right, INT(c.bottom + GetSystemMetrics(SM_CYHSCROLL))};
}

ScrollBarState& stateOf(Window& window, int bar)
{
    return bar == SB_VERT ? window.vertical : window.horizontal;
}

void redrawWindowBars(const Window& window)
{
    if (!reallyVisible(window))
        return;
    const HDC dc = GetWindowDC(window.handle);
    if (!dc)
        return;
    RECT client = window.client;
    // A window DC counts from the window's own corner, so screen coordinates are shifted: a client
    // edge at 104 in a window starting at 100 becomes 4.
    OffsetRect(&client, -window.rect.left, -window.rect.top);
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    drawWindowScrollBars(window, dc);
    ReleaseDC(window.handle, dc);
}

// Shows or takes away a window's bar, the client area growing or shrinking by it.
void showBar(Window& window, int bar, bool show)
{
    const DWORD flag = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    // SetScrollRange() comes here on each call for a window's own bar; without this test each
    // would lay out and repaint the window again.
    if (bool(window.style & flag) == show)
        return;
    // The style changes before the window is placed, because scrollBarInsets() reads it through
    // showsBar(). The invalidation below needs the new client area, so it follows the placing.
    window.style = show ? window.style | flag : window.style & ~flag;
    placeWindow(window, window.rect);
    window.frameDirty = true;
    invalidate(window, gdi::Region(window.client), true);
    wakeToPaint(window);
    sendSizeAndMoveOf(window);
}

} // namespace

RECT scrollBarInsets(const Window& window)
{
    // The room the bars take at the right and bottom edges; nothing is taken at the left and top.
    return {0, 0, INT(showsBar(window, SB_VERT) ? GetSystemMetrics(SM_CXVSCROLL) : 0),
            INT(showsBar(window, SB_HORZ) ? GetSystemMetrics(SM_CYHSCROLL) : 0)};
}

void drawWindowScrollBars(const Window& window, HDC dc)
{
    const bool enabled = !(window.style & WS_DISABLED);
    for (const int bar : {SB_HORZ, SB_VERT}) {
        if (!showsBar(window, bar))
            continue;
        RECT r = barRect(window, bar);
        // The DC's origin must be the window's top left corner, as GetWindowDC() gives it.
        OffsetRect(&r, -window.rect.left, -window.rect.top);
        paintBar(dc, r, bar == SB_VERT, bar == SB_VERT ? window.vertical : window.horizontal, enabled, false);
    }
    // Where the two bars meet, a plain square.
    if (showsBar(window, SB_HORZ) && showsBar(window, SB_VERT)) {
        const RECT corner{INT(window.client.right - window.rect.left), INT(window.client.bottom - window.rect.top),
                          INT(window.client.right - window.rect.left + GetSystemMetrics(SM_CXVSCROLL)),
                          INT(window.client.bottom - window.rect.top + GetSystemMetrics(SM_CYHSCROLL))};
        FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
    }
}

LRESULT scrollBarHit(const Window& window, POINT at)
{
    for (const int bar : {SB_HORZ, SB_VERT})
        if (const RECT r = barRect(window, bar); showsBar(window, bar) && PtInRect(&r, at))
            return bar == SB_VERT ? HTVSCROLL : HTHSCROLL;
    return HTNOWHERE;
}

// Runs its own message loop from the press until the button is released, the capture is lost, the
// window is destroyed or a quit arrives. What was pressed is decided once, at the start.
void trackWindowScrollBar(HWND handle, LRESULT hit, POINT at)
{
    Window* window = find(handle);
    const int bar = hit == HTVSCROLL ? SB_VERT : SB_HORZ;
    if (!window || !showsBar(*window, bar) || !IsWindowEnabled(handle))
        return;
    const bool upright = bar == SB_VERT;
    const UINT message = upright ? WM_VSCROLL : WM_HSCROLL;
    // The bar's place is worked out afresh each time, since a handler may move or resize the
    // window during the loop.
    const auto offsetOf = [&](POINT screen) {
        const RECT r = barRect(*window, bar);
        return upright ? screen.y - r.top : screen.x - r.left;
    };
    // A reference, so a position set by the window's handler is seen at once.
    const ScrollBarState& s = stateOf(*window, bar);
    if (s.maximum <= s.minimum)
        return;
    const WPARAM part = partAt(layoutOf(barRect(*window, bar), upright, s), offsetOf(at));
    // An arrow or page press is sent once, however long the button is held.
    if (part != SB_THUMBTRACK)
        SendMessage(handle, message, part, LPARAM(MAKELONG(WORD(s.position), 0)));
    // Until the button is let go, the thumb follows the pointer.
    SetCapture(handle);
    MSG pending;
    // Handlers run inside the loop and may destroy the window, so this is tested before `window`
    // and `s` are used again.
    while (IsWindow(handle) && GetCapture() == handle) {
        if (!GetMessage(&pending, 0, 0, 0)) {
            // GetMessage() has already taken the quit off, so it is posted again for the loop
            // outside, with the same exit code.
            PostQuitMessage(int(pending.wParam));
            break;
        }
        // Everything else, such as painting and timers, is still dispatched, so programs keep
        // running during a drag.
        if (pending.message != WM_MOUSEMOVE && pending.message != WM_LBUTTONUP) {
            DispatchMessage(&pending);
            continue;
        }
        // Mouse messages carry signed client coordinates of the window they went to, while
        // barRect() is in screen coordinates.
        POINT screen{INT(SHORT(LOWORD(DWORD(pending.lParam)))), INT(SHORT(HIWORD(DWORD(pending.lParam))))};
        ClientToScreen(pending.hwnd, &screen);
        const bool released = pending.message == WM_LBUTTONUP;
        if (part == SB_THUMBTRACK) {
            const int position = positionAt(barRect(*window, bar), upright, s, offsetOf(screen));
            SendMessage(handle, message, released ? SB_THUMBPOSITION : SB_THUMBTRACK,
                        LPARAM(MAKELONG(WORD(position), 0)));
        }
        if (released)
            break;
    }
    // Another window may have taken the capture meanwhile, and it must keep it.
    if (GetCapture() == handle)
        ReleaseCapture();
    if (IsWindow(handle))
        SendMessage(handle, message, SB_ENDSCROLL, 0);
}

LRESULT scrollBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The first message creates the entry, with an empty range at zero if ScrollBarState starts
    // so; later messages find the same one.
    ScrollState& s = scrollBars()[window];
    switch (message) {
    case WM_NCDESTROY:
        // `s` refers to this entry, so nothing may use it after the erase.
        scrollBars().erase(window);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        paintBar(dc, clientArea(window), vertical(window), s.range, IsWindowEnabled(window), s.focused);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        // Reports the background as done; WM_PAINT fills the whole area anyway.
        return 1;
    case WM_GETDLGCODE:
        // Tells the dialog manager to leave the arrow keys to the control instead of moving the
        // focus with them.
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
        const WPARAM part =
            partAt(layoutOf(clientArea(window), vertical(window), s.range), offsetAlong(window, lParam));
        // A press on the thumb sends nothing yet. The capture brings the moves and the release
        // here even when the pointer leaves the control.
        if (part == SB_THUMBTRACK) {
            s.dragging = true;
            SetCapture(window);
            return 0;
        }
        tellParent(window, part, s.range.position);
        // The position is read again, so this message carries what the parent set in answer to the
        // one before.
        tellParent(window, SB_ENDSCROLL, s.range.position);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s.dragging)
            tellParent(window, SB_THUMBTRACK,
                       positionAt(clientArea(window), vertical(window), s.range, offsetAlong(window, lParam)));
        return 0;
    case WM_LBUTTONUP:
        if (s.dragging) {
            // Cleared before the parent is told, so that mouse moves handled during its answer do
            // not count as dragging.
            s.dragging = false;
            ReleaseCapture();
            tellParent(window, SB_THUMBPOSITION,
                       positionAt(clientArea(window), vertical(window), s.range, offsetAlong(window, lParam)));
            tellParent(window, SB_ENDSCROLL, s.range.position);
        }
        return 0;
    case WM_KEYDOWN: {
        WPARAM code;
        // Both pairs of arrow keys work on either kind of bar. As with the mouse, the parent gets
        // the code, then SB_ENDSCROLL.
        switch (wParam) {
        case VK_UP:
        case VK_LEFT:
            code = SB_LINEUP;
            break;
        case VK_DOWN:
        case VK_RIGHT:
            code = SB_LINEDOWN;
            break;
        case VK_PRIOR:
            code = SB_PAGEUP;
            break;
        case VK_NEXT:
            code = SB_PAGEDOWN;
            break;
        case VK_HOME:
            code = SB_TOP;
            break;
        case VK_END:
            code = SB_BOTTOM;
            break;
        default:
            return 0;
        }
        tellParent(window, code, s.range.position);
        tellParent(window, SB_ENDSCROLL, s.range.position);
        return 0;
    }
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

bool isScrollBarControl(HWND window)
{
    // Asks with contains(), because operator[] would add an entry for the window being asked
    // about.
    return scrollBars().contains(window);
}

} // namespace win::user

namespace win {

namespace {

// The range of a bar: a control's, or a window's own; none for a bar that is neither.
user::ScrollBarState* rangeOf(HWND window, int bar)
{
    // The check keeps a dead handle from getting an entry that no WM_NCDESTROY would remove.
    if (bar == SB_CTL)
        return IsWindow(window) ? &user::scrollBars()[window].range : nullptr;
    user::Window* w = user::find(window);
    if (!w || (bar != SB_HORZ && bar != SB_VERT))
        return nullptr;
    return bar == SB_VERT ? &w->vertical : &w->horizontal;
}

void redrawBar(HWND window, int bar)
{
    // A control repaints through WM_PAINT; a window's own bars lie outside its client area and are
    // drawn straight onto the frame.
    if (bar == SB_CTL)
        user::redraw(window);
    else if (const user::Window* w = user::find(window))
        user::redrawWindowBars(*w);
}

} // namespace

int SetScrollPos(HWND window, int bar, int position, BOOL redraw)
{
    user::ScrollBarState* s = rangeOf(window, bar);
    if (!s)
        return 0;
    const int previous = s->position;
    // std::clamp needs its bounds in order, which the inner max ensures. With range 0 to 100, a
    // position of 150 becomes 100.
    s->position = std::clamp(position, s->minimum, std::max(s->minimum, s->maximum));
    if (redraw)
        redrawBar(window, bar);
    return previous;
}

int GetScrollPos(HWND window, int bar)
{
    const user::ScrollBarState* s = rangeOf(window, bar);
    return s ? s->position : 0;
}

void SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw)
{
    user::ScrollBarState* s = rangeOf(window, bar);
    if (!s)
        return;
    s->minimum = minimum;
    // A maximum below the minimum gives an empty range: 10 and 5 become 10 and 10.
    s->maximum = std::max(minimum, maximum);
    s->position = std::clamp(s->position, s->minimum, s->maximum);
    if (bar != SB_CTL) {
        user::Window& w = *user::find(window);
        // A window's own bar is shown only while there is something to scroll, so equal limits
        // take it away. The system's controls keep their style as it is.
        if (!user::drawsOwnBars(w))
            user::showBar(w, bar, s->maximum > s->minimum);
    }
    if (redraw)
        redrawBar(window, bar);
}

void GetScrollRange(HWND window, int bar, int* minimum, int* maximum)
{
    // Without such a bar the outputs are left untouched; either pointer may be null.
    const user::ScrollBarState* s = rangeOf(window, bar);
    if (!s)
        return;
    if (minimum)
        *minimum = s->minimum;
    if (maximum)
        *maximum = s->maximum;
}

} // namespace win

namespace win {

BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows)
{
    if (bar != UINT(SB_CTL) || !IsWindow(window))
        return FALSE;
    // The control is enabled or disabled as a whole: any value but ESB_ENABLE_BOTH disables it.
    // The result is FALSE when nothing changes.
    const bool enable = arrows == ESB_ENABLE_BOTH;
    if (bool(IsWindowEnabled(window)) == enable)
        return FALSE;
    EnableWindow(window, enable);
    user::redraw(window);
    return TRUE;
}

} // namespace win
