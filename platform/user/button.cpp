// Buttons: push buttons, check boxes, radio buttons, three-state boxes, group boxes and owner-drawn buttons.
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/draw3d.h"

#include <map>
#include <utility>

namespace win::user {

namespace {

// What the window itself does not keep for a button. An entry appears with the first message to a
// window and goes with WM_NCDESTROY.
struct ButtonState {
    UINT check = BST_UNCHECKED;
    bool pushed = false;   // held down by the mouse or the space bar
    bool tracking = false; // the mouse went down on it
    bool focused = false;
    HFONT font = 0;
};

// A std::map keeps references to its entries valid while others are added, so a handler may hold
// its ButtonState while messages to other buttons create theirs. Erasing the entry ends that.
std::map<HWND, ButtonState>& buttons()
{
    static std::map<HWND, ButtonState> states;
    return states;
}

// The low four style bits hold the kind as a number, not as flags, so they are compared as a
// whole. BS_LEFTTEXT lies above them and is tested separately.
DWORD kindOf(HWND window)
{
    return DWORD(GetWindowLong(window, GWL_STYLE)) & 0x0F;
}

bool isPush(DWORD kind)
{
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_USERBUTTON;
}

bool isRadio(DWORD kind)
{
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

// The buffer limits the text to 255 characters and the terminating zero; a longer label is drawn
// cut.
std::string textOf(HWND window)
{
    char text[256];
    GetWindowText(window, text, sizeof text);
    return text;
}

// An enabled label uses the text colour the caller has set in the DC, so SetTextColor must come
// before this call. A disabled one sets its own two colours and leaves the grey in the DC.
void drawLabel(HWND window, HDC dc, RECT area, UINT format, bool disabled)
{
    const std::string text = textOf(window);
    if (disabled) {
        // Engraved: a white copy one pixel down and right, the grey text over it.
        RECT offset = area;
        OffsetRect(&offset, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawText(dc, text.c_str(), -1, &offset, format);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    DrawText(dc, text.c_str(), -1, &area, format);
}

// The rectangle the label takes inside an area, for the focus frame.
RECT labelRect(HWND window, HDC dc, const RECT& area, UINT format)
{
    const std::string text = textOf(window);
    RECT measured = area;
    // DT_CALCRECT draws nothing and only sizes the rectangle. The centring flags are taken out
    // here and applied by hand below: a text 40 wide in an area from 0 to 100 starts at (0 + 100 -
    // 40) / 2 = 30 and ends at 70.
    DrawText(dc, text.c_str(), -1, &measured, (format & ~(DT_CENTER | DT_VCENTER)) | DT_CALCRECT);
    const int width = measured.right - measured.left;
    const int height = measured.bottom - measured.top;
    RECT r = area;
    if (format & DT_CENTER)
        r.left = INT((area.left + area.right - width) / 2);
    r.right = INT(r.left + width);
    if (format & DT_VCENTER)
        r.top = INT((area.top + area.bottom - height) / 2);
    r.bottom = INT(r.top + height);
    return r;
}

// The parent does the drawing. The item lives on this stack frame, which is enough because
// SendMessage returns after the parent has handled it.
void paintOwnerDrawn(HWND window, HDC dc, const ButtonState& state, UINT action)
{
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_BUTTON;
    item.CtlID = GetDlgCtrlID(window);
    item.itemAction = action;
    item.itemState = (state.pushed ? ODS_SELECTED : 0) | (state.focused ? ODS_FOCUS : 0) |
                     (IsWindowEnabled(window) ? 0 : ODS_DISABLED);
    item.hwndItem = window;
    item.hDC = dc;
    GetClientRect(window, &item.rcItem);
    SendMessage(GetParent(window), WM_DRAWITEM, WPARAM(item.CtlID), reinterpret_cast<LPARAM>(&item));
}

void paintButton(HWND window, HDC dc, const ButtonState& state)
{
    const DWORD style = DWORD(GetWindowLong(window, GWL_STYLE));
    const DWORD kind = style & 0x0F;
    RECT client;
    GetClientRect(window, &client);
    const HGDIOBJ oldFont = SelectObject(dc, controlFont(state.font));
    // Asking for the brush also lets the parent set up the DC. The brush may be null, so the fills
    // below that use it fall back to the button face colour.
    const HBRUSH background = controlColours(window, dc, CTLCOLOR_BTN);
    const bool disabled = !IsWindowEnabled(window);
    SetBkMode(dc, TRANSPARENT);
    if (kind == BS_OWNERDRAW) {
        paintOwnerDrawn(window, dc, state, ODA_DRAWENTIRE);
    } else if (isPush(kind)) {
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        RECT edge = client;
        // The default button gives one pixel on each side to a black frame, and its raised edge
        // moves inwards by as much.
        if (kind == BS_DEFPUSHBUTTON) {
            FrameRect(dc, &edge, HBRUSH(GetStockObject(BLACK_BRUSH)));
            InflateRect(&edge, -1, -1);
        }
        drawEdge(dc, edge, state.pushed ? Edge::PushedButton : Edge::RaisedButton);
        RECT label = client;
        // The label moves with the pressed face, one pixel right and down.
        if (state.pushed)
            OffsetRect(&label, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
        drawLabel(window, dc, label, format, disabled);
        if (state.focused) {
            RECT focus = client;
            InflateRect(&focus, -4, -4);
            DrawFocusRect(dc, &focus);
        }
    } else if (kind == BS_GROUPBOX) {
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        RECT frame = client;
        // Lowers the frame by half a text line so that its top edge runs through the middle of the
        // caption: with a font 16 high it starts 8 pixels down.
        frame.top = INT(frame.top + tm.tmHeight / 2);
        drawEdge(dc, frame, Edge::Etched);
        const std::string text = textOf(window);
        if (!text.empty()) {
            RECT label{INT(client.left + 8), client.top, client.right, INT(client.top + tm.tmHeight)};
            RECT measured = labelRect(window, dc, label, DT_SINGLELINE);
            measured.left = INT(measured.left - 2);
            measured.right = INT(measured.right + 2);
            // Clears the stretch of the frame behind the caption, two pixels wider on both sides,
            // before the text goes over it. An empty caption skips this and leaves the frame
            // closed.
            FillRect(dc, &measured, background ? background : GetSysColorBrush(COLOR_BTNFACE));
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            drawLabel(window, dc, label, DT_SINGLELINE, disabled);
        }
    } else {
        FillRect(dc, &client, background ? background : GetSysColorBrush(COLOR_BTNFACE));
        const bool leftText = style & BS_LEFTTEXT;
        // Centres the box in the height, rounding an odd rest down by one pixel less: a box of 13
        // in a client area of 20 starts at (20 - 13 + 1) / 2 = 4.
        const int boxY = (client.bottom - checkBoxSize + 1) / 2;
        const int boxX = leftText ? client.right - checkBoxSize : 0;
        if (isRadio(kind))
            drawRadioButton(dc, boxX, boxY, state.check == BST_CHECKED, state.pushed, disabled);
        else
            drawCheckBox(dc, boxX, boxY,
                         state.check == BST_CHECKED         ? CheckState::Checked
                         : state.check == BST_INDETERMINATE ? CheckState::Indeterminate
                                                            : CheckState::Clear,
                         state.pushed, disabled);
        RECT label = client;
        if (leftText)
            label.right = INT(boxX - 4);
        else
            label.left = INT(checkBoxSize + 4);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        const UINT format = DT_VCENTER | DT_SINGLELINE | (leftText ? DT_RIGHT : DT_LEFT);
        drawLabel(window, dc, label, format, disabled);
        if (state.focused) {
            RECT focus = labelRect(window, dc, label, format);
            InflateRect(&focus, 1, 1);
            // The frame is one pixel larger than the text, so it is cut to the client area for
            // labels that fill it.
            IntersectRect(&focus, &focus, &client);
            DrawFocusRect(dc, &focus);
        }
    }
    // The font must leave the DC before painting ends, since it belongs to whoever sent WM_SETFONT
    // or to the system.
    SelectObject(dc, oldFont);
}

void redraw(HWND window)
{
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

// Does nothing when the mark stays the same, which spares a repaint. It tells the parent nothing;
// that is left to click.
void setCheck(HWND window, ButtonState& state, UINT check)
{
    if (state.check == check)
        return;
    state.check = check;
    redraw(window);
}

// A click: automatic kinds change their check first; the parent hears BN_CLICKED.
void click(HWND window)
{
    // This reference must not be used after notifyParent at the end: the parent may destroy the
    // button in its handler, and WM_NCDESTROY then erases the entry.
    ButtonState& state = buttons()[window];
    const DWORD kind = kindOf(window);
    switch (kind) {
    case BS_AUTOCHECKBOX:
        setCheck(window, state, state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        break;
    case BS_AUTO3STATE:
        // Goes round through unchecked 0, checked 1 and indeterminate 2, then back to 0.
        setCheck(window, state, (state.check + 1) % 3);
        break;
    case BS_AUTORADIOBUTTON: {
        // The other automatic radio buttons of the group go off.
        const HWND parent = GetParent(window);
        // The walk goes round the group and ends when it is back at this button or finds no next
        // one. Clearing goes through BM_SETCHECK because the marks are kept by the other windows'
        // own entries.
        for (HWND other = GetNextDlgGroupItem(parent, window, FALSE); other && other != window;
             other = GetNextDlgGroupItem(parent, other, FALSE))
            if (kindOf(other) == BS_AUTORADIOBUTTON)
                SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
        setCheck(window, state, BST_CHECKED);
        break;
    }
    default:
        break;
    }
    notifyParent(window, BN_CLICKED);
}

// Returning early on an unchanged state keeps a repeating space key or a moving mouse from
// repainting the button over and over.
void setPushed(HWND window, ButtonState& state, bool pushed)
{
    if (state.pushed == pushed)
        return;
    state.pushed = pushed;
    redraw(window);
}

// The halves are taken as signed numbers: with the mouse captured, a point left of or above the
// button is negative, so 0xFFFF must become -1 and not 65535.
POINT pointOf(LPARAM lParam)
{
    return {INT(SHORT(LOWORD(DWORD(lParam)))), INT(SHORT(HIWORD(DWORD(lParam))))};
}

} // namespace

LRESULT buttonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ButtonState& state = buttons()[window];
    const DWORD kind = kindOf(window);
    switch (message) {
    case WM_NCDESTROY:
        buttons().erase(window);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        paintButton(window, dc, state);
        EndPaint(window, &paint);
        return 0;
    }
    // Claims the background as done, since paintButton fills what it needs; erasing first would
    // flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_NCHITTEST:
        // Lets the mouse through to the windows that the group box surrounds.
        return kind == BS_GROUPBOX ? HTTRANSPARENT : DefWindowProc(window, message, wParam, lParam);
    case WM_GETDLGCODE:
        if (kind == BS_GROUPBOX)
            return DLGC_STATIC;
        if (isPush(kind))
            return DLGC_BUTTON | (kind == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        if (isRadio(kind))
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        return DLGC_BUTTON;
    case WM_SETFONT:
        state.font = HFONT(wParam);
        if (lParam)
            redraw(window);
        return 0;
    case WM_GETFONT:
        return state.font;
    case WM_SETTEXT:
        DefWindowProc(window, message, wParam, lParam);
        redraw(window);
        return TRUE;
    case WM_ENABLE:
        redraw(window);
        return 0;
    case WM_SETFOCUS:
        state.focused = true;
        redraw(window);
        return 0;
    case WM_KILLFOCUS:
        state.focused = false;
        state.pushed = false;
        redraw(window);
        return 0;
    case WM_LBUTTONDOWN:
    // The second press of a fast pair arrives as a double click, as the class has CS_DBLCLKS. It
    // has to count as a press, or every other quick click would be lost.
    case WM_LBUTTONDBLCLK:
        if (kind == BS_GROUPBOX)
            return 0;
        // With the capture, the release comes here even when the mouse has left the button.
        SetCapture(window);
        state.tracking = true;
        if (GetFocus() != window)
            SetFocus(window);
        setPushed(window, state, true);
        return 0;
    case WM_MOUSEMOVE:
        if (state.tracking) {
            RECT client;
            GetClientRect(window, &client);
            // Dragging off the button lets it up and dragging back presses it again, while
            // tracking goes on.
            setPushed(window, state, PtInRect(&client, pointOf(lParam)));
        }
        return 0;
    case WM_LBUTTONUP:
        if (state.tracking) {
            state.tracking = false;
            ReleaseCapture();
            RECT client;
            GetClientRect(window, &client);
            const bool inside = PtInRect(&client, pointOf(lParam));
            // The button is drawn up before the click is reported, and click comes last because
            // the entry may be gone afterwards.
            setPushed(window, state, false);
            if (inside)
                click(window);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && kind != BS_GROUPBOX)
            setPushed(window, state, true);
        return 0;
    case WM_KEYUP:
        // The pushed test drops a release whose press went to another window or was cancelled by
        // losing the focus.
        if (wParam == VK_SPACE && state.pushed) {
            setPushed(window, state, false);
            click(window);
        }
        return 0;
    case BM_CLICK:
        if (IsWindowEnabled(window))
            click(window);
        return 0;
    case BM_GETCHECK:
        return state.check;
    case BM_SETCHECK:
        // Push buttons and group boxes carry no mark. A value above 2 counts as checked.
        if (!isPush(kind) && kind != BS_GROUPBOX)
            setCheck(window, state, UINT(wParam) > 2 ? BST_CHECKED : UINT(wParam));
        return 0;
    case BM_GETSTATE:
        // The check takes the low two bits, pushed is 4 and focus 8: a checked button with the
        // focus answers 1 | 8 = 9.
        return state.check | (state.pushed ? BST_PUSHED : 0) | (state.focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        setPushed(window, state, wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        const DWORD style = DWORD(GetWindowLong(window, GWL_STYLE));
        // Replaces the kind and leaves the other style bits alone; kindOf reads the style afresh,
        // so the next message already sees the new kind.
        SetWindowLong(window, GWL_STYLE, LONG((style & ~0x0FUL) | (wParam & 0x0F)));
        if (lParam)
            redraw(window);
        return 0;
    }
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace win::user
