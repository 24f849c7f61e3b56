// Statics: text, icons, rectangles, frames and etched lines.
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/draw3d.h"

#include <map>
#include <utility>

namespace win::user {

namespace {

// Runs the static control: one window procedure answers its messages, and a painting helper draws
// the kind that the low five bits of the window style name. The font and icon of a window live in
// a map keyed by its handle; the procedure looks them up, hands them to the painter and drops them
// on WM_NCDESTROY. A change of text, icon or enabled state invalidates the window and leaves the
// drawing to WM_PAINT.
struct StaticState {
    HFONT font = 0;
    HICON icon = 0;
};

std::map<HWND, StaticState>& statics()
{
    // Map entries stay in place while others come and go, so the reference a procedure call holds
    // survives nested messages to other statics.
    static std::map<HWND, StaticState> states;
    return states;
}

void paintStatic(HWND window, HDC dc, const StaticState& state)
{
    const DWORD style = DWORD(GetWindowLong(window, GWL_STYLE));
    // The kind is a number, not a set of flags, so it is compared whole; SS_SUNKEN and SS_NOPREFIX
    // are bits outside it and are tested on the style.
    const DWORD kind = style & 0x1F;
    RECT client;
    GetClientRect(window, &client);
    const HBRUSH background = controlColours(window, dc, CTLCOLOR_STATIC);
    auto solid = [&](int colour) { FillRect(dc, &client, GetSysColorBrush(colour)); };
    auto frame = [&](int colour) { FrameRect(dc, &client, GetSysColorBrush(colour)); };
    switch (kind) {
    case SS_BLACKRECT:
        solid(COLOR_WINDOWFRAME);
        return;
    case SS_GRAYRECT:
        solid(COLOR_BTNSHADOW);
        return;
    case SS_WHITERECT:
        solid(COLOR_WINDOW);
        return;
    case SS_BLACKFRAME:
        frame(COLOR_WINDOWFRAME);
        return;
    case SS_GRAYFRAME:
        frame(COLOR_BTNSHADOW);
        return;
    case SS_WHITEFRAME:
        frame(COLOR_WINDOW);
        return;
    case SS_ETCHEDHORZ:
        drawLine(dc, 0, 0, client.right, 0, GetSysColor(COLOR_BTNSHADOW));
        drawLine(dc, 0, 1, client.right, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        return;
    case SS_ICON:
        if (background)
            FillRect(dc, &client, background);
        if (state.icon)
            DrawIcon(dc, 0, 0, state.icon);
        return;
    default:
        break;
    }
    if (background)
        FillRect(dc, &client, background);
    if (style & SS_SUNKEN) {
        drawEdge(dc, client, Edge::SunkenField);
        // The text must keep clear of the two pixels taken for the edge on each side.
        InflateRect(&client, -2, -2);
    }
    char text[1024];
    GetWindowText(window, text, sizeof text);
    const HGDIOBJ oldFont = SelectObject(dc, controlFont(state.font));
    SetBkMode(dc, TRANSPARENT);
    UINT format = DT_EXPANDTABS | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
    switch (kind) {
    case SS_CENTER:
        format |= DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        format |= DT_RIGHT | DT_WORDBREAK;
        break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        format |= DT_SINGLELINE;
        break;
    default:
        format |= DT_WORDBREAK;
        break;
    }
    // Disabled text looks engraved: a highlight copy one pixel right and down goes first, so that
    // the grey text covers it where they overlap.
    if (!IsWindowEnabled(window)) {
        RECT offset = client;
        OffsetRect(&offset, 1, 1);
        const COLORREF previous = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawText(dc, text, -1, &offset, format);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        DrawText(dc, text, -1, &client, format);
        SetTextColor(dc, previous);
    } else {
        DrawText(dc, text, -1, &client, format);
    }
    SelectObject(dc, oldFont);
}

} // namespace

LRESULT staticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The first message of a window makes its entry, with no font and no icon.
    StaticState& state = statics()[window];
    switch (message) {
    case WM_NCDESTROY:
        statics().erase(window);
        return 0;
    case WM_CREATE:
        if ((GetWindowLong(window, GWL_STYLE) & 0x1F) == SS_ICON) {
            // An icon static is as large as its icon.
            RECT r;
            GetWindowRect(window, &r);
            POINT at{r.left, r.top};
            // MoveWindow takes a child's position in its parent's client coordinates, but
            // GetWindowRect gives screen coordinates.
            ScreenToClient(GetParent(window), &at);
            MoveWindow(window, at.x, at.y, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), FALSE);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        paintStatic(window, dc, state);
        EndPaint(window, &paint);
        return 0;
    }
    // Claims the background as erased, because paintStatic fills it itself.
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // Lets the mouse through to the window beneath, so a label takes no clicks.
        return HTTRANSPARENT;
    case WM_SETFONT:
        state.font = HFONT(wParam);
        if (lParam)
            InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return state.font;
    case WM_SETTEXT:
        // The default procedure stores the text first; the repaint forced below then reads the new
        // one.
        DefWindowProc(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        return TRUE;
    case WM_ENABLE:
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case STM_SETICON: {
        const HICON previous = std::exchange(state.icon, HICON(wParam));
        InvalidateRect(window, nullptr, TRUE);
        return previous;
    }
    case STM_GETICON:
        return state.icon;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace win::user
