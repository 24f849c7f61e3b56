// Combo boxes: a list that drops down below a field, the field either an edit field or a show of the choice.
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/draw3d.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace win::user {

namespace {

// The id of the edit field among the combo's children. The list of a simple combo box has 1000.
constexpr int editId = 1001;
constexpr int buttonWidth = 17;

// The items and the current choice are kept by the list window, not here; this holds the two inner
// windows and the state of the drop-down.
struct ComboState {
    HWND list = 0;
    HWND edit = 0;
    bool dropped = false;
    bool focused = false;
    // The height the combo was created with, counted from its own top edge, so it covers the field
    // and the list together.
    int droppedHeight = 100;
    // The choice when the list opened, -1 for none. Cancelling goes back to it, and Return
    // compares with it after the list has closed, so closing leaves it in place.
    int selectionOnDrop = -1;
    HFONT font = 0;
};

// References to entries stay valid while other combos are added, until WM_NCDESTROY erases the
// entry itself.
std::map<HWND, ComboState>& combos()
{
    static std::map<HWND, ComboState> states;
    return states;
}

// The low two bits hold the kind as a number (simple 1, drop-down 2, drop-down list 3), so they
// are compared whole, not tested bit by bit.
DWORD kindOf(HWND window)
{
    return DWORD(GetWindowLong(window, GWL_STYLE)) & 3;
}

// Lies two pixels inside the frame. In a client area 100 wide the right edge is 98 and the left
// one 98 - 17 + 1 = 82. The edit field made in create leaves room for it, so the two must change
// together.
RECT buttonRect(HWND window)
{
    RECT r;
    GetClientRect(window, &r);
    InflateRect(&r, -2, -2);
    r.left = INT(r.right - buttonWidth + 1);
    return r;
}

// The font's height and 8 pixels for frame and margins: a font 16 high gives 24. The old font goes
// back before the DC is released.
int fieldHeight(HWND window, const ComboState& s)
{
    const HDC dc = GetDC(window);
    const HGDIOBJ old = SelectObject(dc, controlFont(s.font));
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return tm.tmHeight + 8;
}

std::string selectedText(const ComboState& s)
{
    const LRESULT index = SendMessage(s.list, LB_GETCURSEL, 0, 0);
    if (index < 0)
        return {};
    const LRESULT length = SendMessage(s.list, LB_GETTEXTLEN, WPARAM(index), 0);
    // The extra bytes are there because a list without strings answers LB_GETTEXT with the item's
    // data value instead of text. The length is held at 0 or above, since an error is negative.
    // For "Red" the buffer has 3 + sizeof(LPARAM) bytes and is cut back to 3 afterwards.
    std::string text(std::size_t(std::max<LRESULT>(length, 0)) + sizeof(LPARAM), '\0');
    SendMessage(s.list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

void redraw(HWND window)
{
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

// Does nothing for a drop-down list, which has no edit field. The selection runs from 0 in the low
// word to 0xFFFF in the high word, which takes in the whole text, so that typing replaces it.
void showChoiceInEdit(const ComboState& s)
{
    if (s.edit) {
        SetWindowText(s.edit, selectedText(s).c_str());
        SendMessage(s.edit, EM_SETSEL, 0, LPARAM(MAKELONG(0, 0xFFFF)));
    }
}

// Opens or closes the list. A simple combo's list is permanently open, and asking for the present
// state changes and reports nothing, so callers may close without testing first. `keepChoice`
// matters on closing: false puts back the choice from before the opening.
void drop(HWND window, ComboState& s, bool open, bool keepChoice)
{
    if (kindOf(window) == CBS_SIMPLE || s.dropped == open)
        return;
    if (open) {
        // Comes before the list is measured and the choice noted, so that the parent can still
        // fill the list in its handler.
        notifyParent(window, CBN_DROPDOWN);
        RECT r;
        GetWindowRect(window, &r);
        // What is left of the full height below the field, but at least two field heights: with a
        // dropped height of 100 and a field of 24 it is max(76, 48) = 76.
        const int height = std::max(s.droppedHeight - (r.bottom - r.top), fieldHeight(window, s) * 2);
        int top = r.bottom;
        if (top + height > GetSystemMetrics(SM_CYSCREEN))
            top = r.top - height;
        s.selectionOnDrop = int(SendMessage(s.list, LB_GETCURSEL, 0, 0));
        SetWindowPos(s.list, HWND_TOP, r.left, top, r.right - r.left, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        s.dropped = true;
        // With the capture, presses outside the combo arrive here too and can close the list.
        SetCapture(window);
    } else {
        // Cleared before the capture goes and the parent is told, so that a nested call to close
        // finds the list closed and returns.
        s.dropped = false;
        ReleaseCapture();
        ShowWindow(s.list, SW_HIDE);
        if (!keepChoice && s.selectionOnDrop != int(SendMessage(s.list, LB_GETCURSEL, 0, 0))) {
            SendMessage(s.list, LB_SETCURSEL, WPARAM(s.selectionOnDrop), 0);
            showChoiceInEdit(s);
        }
        notifyParent(window, keepChoice ? CBN_SELENDOK : CBN_SELENDCANCEL);
        notifyParent(window, CBN_CLOSEUP);
    }
    redraw(window);
}

// A choice by the user, which the parent hears of. Code that must stay silent sends LB_SETCURSEL
// itself.
void choose(HWND window, ComboState& s, int index)
{
    SendMessage(s.list, LB_SETCURSEL, WPARAM(index), 0);
    showChoiceInEdit(s);
    redraw(window);
    notifyParent(window, CBN_SELCHANGE);
}

void paintCombo(HWND window, HDC dc, const ComboState& s)
{
    RECT client;
    GetClientRect(window, &client);
    const bool enabled = IsWindowEnabled(window);
    const HBRUSH background = controlColours(window, dc, CTLCOLOR_EDIT);
    if (kindOf(window) == CBS_SIMPLE) {
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        // The edit field and the list are child windows and paint themselves; just the ground
        // between them is left to do.
        return;
    }
    FillRect(dc, &client, enabled && background ? background : GetSysColorBrush(COLOR_BTNFACE));
    drawEdge(dc, client, Edge::SunkenField);
    const RECT button = buttonRect(window);
    FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
    drawEdge(dc, button, s.dropped ? Edge::PushedButton : Edge::RaisedButton);
    drawArrow(dc, button, Arrow::Down, !enabled);
    if (kindOf(window) != CBS_DROPDOWNLIST)
        return;
    RECT field{3, 3, INT(button.left - 1), INT(client.bottom - 3)};
    const DWORD style = DWORD(GetWindowLong(window, GWL_STYLE));
    const LRESULT index = SendMessage(s.list, LB_GETCURSEL, 0, 0);
    if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_COMBOBOX;
        item.CtlID = GetDlgCtrlID(window);
        // With nothing chosen the index is -1, which becomes the largest UINT here, and the item
        // data is 0.
        item.itemID = UINT(index);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = (s.focused && !s.dropped ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
        item.hwndItem = window;
        item.hDC = dc;
        item.rcItem = field;
        item.itemData = index >= 0 ? SendMessage(s.list, LB_GETITEMDATA, WPARAM(index), 0) : 0;
        SendMessage(GetParent(window), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        return;
    }
    const HGDIOBJ old = SelectObject(dc, controlFont(s.font));
    SetBkMode(dc, TRANSPARENT);
    // While the list is down it shows the choice, so the field is not highlighted as well.
    const bool highlighted = s.focused && !s.dropped;
    if (highlighted)
        FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT text = field;
    text.left = INT(text.left + 2);
    const std::string chosen = selectedText(s);
    // DT_NOPREFIX shows an ampersand in an item as it is instead of underlining the next letter.
    DrawText(dc, chosen.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (highlighted)
        DrawFocusRect(dc, &field);
    SelectObject(dc, old);
}

void create(HWND window, ComboState& s)
{
    const DWORD style = DWORD(GetWindowLong(window, GWL_STYLE));
    RECT r;
    GetWindowRect(window, &r);
    // Must be noted before MoveWindow below shrinks the window to its field.
    s.droppedHeight = r.bottom - r.top;
    DWORD listStyle = WS_BORDER | WS_VSCROLL | LBS_NOTIFY;
    if (style & CBS_OWNERDRAWFIXED)
        listStyle |= LBS_OWNERDRAWFIXED;
    if (style & CBS_OWNERDRAWVARIABLE)
        listStyle |= LBS_OWNERDRAWVARIABLE;
    if (style & CBS_HASSTRINGS)
        listStyle |= LBS_HASSTRINGS;
    if (style & CBS_SORT)
        listStyle |= LBS_SORT;
    const int field = fieldHeight(window, s);
    // GetWindowRect answers in screen coordinates, while MoveWindow wants those of the parent for
    // a child window.
    POINT at{r.left, r.top};
    ScreenToClient(GetParent(window), &at);
    if (kindOf(window) == CBS_SIMPLE) {
        s.list = CreateWindow("LISTBOX", "", listStyle | WS_CHILD | WS_VISIBLE, 0, field, r.right - r.left,
                              s.droppedHeight - field, window, HMENU(1000), 0, nullptr);
    } else {
        // The drop-down list is a popup, so that it can reach beyond the combo and its parent. It
        // is created without WS_VISIBLE and waits for drop to place and show it.
        s.list = CreateWindow("LISTBOX", "", listStyle | WS_POPUP, r.left, r.bottom, r.right - r.left, s.droppedHeight,
                              window, 0, 0, nullptr);
        MoveWindow(window, at.x, at.y, r.right - r.left, field, FALSE);
    }
    setListOwner(s.list, window);
    if (kindOf(window) != CBS_DROPDOWNLIST) {
        // A simple combo box's field has a border of its own; a drop-down one's lies inside the combo's frame.
        if (kindOf(window) == CBS_SIMPLE)
            s.edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 0, 0,
                                  r.right - r.left, field, window, HMENU(editId), 0, nullptr);
        else
            s.edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 2, 2,
                                  r.right - r.left - buttonWidth - 4, field - 4, window, HMENU(editId), 0, nullptr);
    }
}

// Signed halves, because captured mouse messages can carry points left of or above the window.
POINT pointOf(LPARAM lParam)
{
    return {INT(SHORT(LOWORD(DWORD(lParam)))), INT(SHORT(HIWORD(DWORD(lParam))))};
}

// A press while the list is down: on the list it chooses, anywhere else it closes the list.
void pressWhileDropped(HWND window, ComboState& s, POINT at)
{
    // The point is relative to the combo; it goes through screen coordinates to be compared with
    // the list's rectangle and then to be handed on in the list's own.
    POINT screen = at;
    ClientToScreen(window, &screen);
    RECT listRect;
    GetWindowRect(s.list, &listRect);
    if (PtInRect(&listRect, screen)) {
        POINT inList = screen;
        ScreenToClient(s.list, &inList);
        SendMessage(s.list, WM_LBUTTONDOWN, MK_LBUTTON, LPARAM(MAKELONG(WORD(inList.x), WORD(inList.y))));
        // The list gets the press first, so that its choice stands when the drop-down closes and
        // keeps it.
        drop(window, s, false, true);
        return;
    }
    drop(window, s, false, false);
}

} // namespace

LRESULT comboBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ComboState& s = combos()[window];
    // What a combo box does not handle itself goes to its list.
    auto toList = [&](UINT listMessage) { return SendMessage(s.list, listMessage, wParam, lParam); };
    switch (message) {
    case WM_CREATE:
        create(window, s);
        return 0;
    case WM_DESTROY:
        // The popup list is no child of the combo and is destroyed here. The list of a simple
        // combo is a child and goes with its parent.
        if (s.list && kindOf(window) != CBS_SIMPLE)
            DestroyWindow(s.list);
        return 0;
    case WM_NCDESTROY:
        combos().erase(window);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        paintCombo(window, dc, s);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        // While the list is down, Return and Escape must come here to close it instead of working
        // the dialog's buttons.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (s.dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETFONT:
        s.font = HFONT(wParam);
        SendMessage(s.list, WM_SETFONT, wParam, lParam);
        if (s.edit)
            SendMessage(s.edit, WM_SETFONT, wParam, lParam);
        return 0;
    case WM_GETFONT:
        return s.font;
    case WM_ENABLE:
        if (s.edit)
            EnableWindow(s.edit, BOOL(wParam));
        redraw(window);
        return 0;
    case WM_SETFOCUS:
        s.focused = true;
        if (s.edit) {
            // The combo hands the focus on to its edit field. This brings a WM_KILLFOCUS back to
            // the combo, which the case below has to recognise.
            SetFocus(s.edit);
            SendMessage(s.edit, EM_SETSEL, 0, LPARAM(MAKELONG(0, 0xFFFF)));
        }
        redraw(window);
        notifyParent(window, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // The focus moves to the combo's own edit field, so for the parent the combo still has it:
        // no closing and no CBN_KILLFOCUS.
        if (s.edit && HWND(wParam) == s.edit)
            return 0;
        s.focused = false;
        drop(window, s, false, true);
        redraw(window);
        notifyParent(window, CBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN: {
        // Comes first because the capture sends presses from anywhere on the screen here, and they
        // are not meant for the field.
        if (s.dropped) {
            pressWhileDropped(window, s, pointOf(lParam));
            return 0;
        }
        if (GetFocus() != window && GetFocus() != s.edit)
            SetFocus(window);
        const RECT button = buttonRect(window);
        // A drop-down list opens from its whole field. With an edit field it takes the arrow
        // button, as the rest is for the text.
        if (kindOf(window) == CBS_DROPDOWNLIST || PtInRect(&button, pointOf(lParam)))
            drop(window, s, true, true);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s.dropped) {
            POINT screen = pointOf(lParam);
            ClientToScreen(window, &screen);
            RECT listRect;
            GetWindowRect(s.list, &listRect);
            if (PtInRect(&listRect, screen)) {
                POINT inList = screen;
                ScreenToClient(s.list, &inList);
                // The choice follows the mouse over the open list. The search starts at the first
                // item in view and stops at the one under the mouse. LB_SETCURSEL goes straight to
                // the list and the parent hears nothing, as the choice is not final yet.
                for (int i = int(SendMessage(s.list, LB_GETTOPINDEX, 0, 0)); i < int(toList(LB_GETCOUNT)); ++i) {
                    RECT item;
                    if (SendMessage(s.list, LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&item)) > 0 &&
                        PtInRect(&item, inList)) {
                        if (SendMessage(s.list, LB_GETCURSEL, 0, 0) != i)
                            SendMessage(s.list, LB_SETCURSEL, WPARAM(i), 0);
                        break;
                    }
                }
            }
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_F4 || (wParam == VK_DOWN && keyboard::altDown())) {
            drop(window, s, !s.dropped, true);
        } else if (s.dropped && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
            const bool keep = wParam == VK_RETURN;
            // Read before the list closes, since closing on Escape puts the old choice back.
            const int chosen = int(SendMessage(s.list, LB_GETCURSEL, 0, 0));
            drop(window, s, false, keep);
            // Return reports a change once, and not when the choice is the same as at the opening.
            if (keep && chosen != s.selectionOnDrop)
                choose(window, s, chosen);
        } else if (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_HOME || wParam == VK_END ||
                   wParam == VK_PRIOR || wParam == VK_NEXT) {
            const int count = int(toList(LB_GETCOUNT));
            // An empty list must stop here: std::clamp below needs a lower limit that is not above
            // the upper one, and with no items they would be 0 and -1.
            if (count == 0)
                return 0;
            const int current = int(SendMessage(s.list, LB_GETCURSEL, 0, 0));
            int next = current;
            switch (wParam) {
            case VK_UP:
                next = current - 1;
                break;
            case VK_DOWN:
                next = current + 1;
                break;
            case VK_HOME:
                next = 0;
                break;
            case VK_END:
                next = count - 1;
                break;
            case VK_PRIOR:
                next = current - 8;
                break;
            default:
                next = current + 8;
                break;
            }
            // Holds the target within the list: from item 3 of 5, Page Down gives 11 and becomes
            // 4. With nothing chosen, Down goes from -1 to 0, and Up from -1 to -2 and so also to
            // 0.
            next = std::clamp(next, 0, count - 1);
            if (next != current) {
                // In an open list the keys just move the choice, and Return reports it or Escape
                // takes it back. In a closed one each step is final and reported at once.
                if (s.dropped) {
                    SendMessage(s.list, LB_SETCURSEL, WPARAM(next), 0);
                    showChoiceInEdit(s);
                } else {
                    choose(window, s, next);
                }
            }
        }
        return 0;
    case WM_CHAR: {
        if (kindOf(window) != CBS_DROPDOWNLIST)
            return 0;
        const char typed[2] = {char(wParam), 0};
        // The search begins after the current choice and wraps round, so typing the same letter
        // again goes on to the next item that starts with it.
        const int found =
            int(SendMessage(s.list, LB_FINDSTRING, WPARAM(toList(LB_GETCURSEL)), reinterpret_cast<LPARAM>(typed)));
        if (found >= 0)
            choose(window, s, found);
        return 0;
    }
    case WM_COMMAND: {
        const WORD code = HIWORD(DWORD(lParam));
        // Messages from the two inner windows are told apart by the handle in the low word of
        // lParam; the code is in the high word.
        if (HWND(LOWORD(DWORD(lParam))) == s.edit) {
            if (code == EN_CHANGE)
                notifyParent(window, CBN_EDITCHANGE);
            else if (code == EN_UPDATE)
                notifyParent(window, CBN_EDITUPDATE);
            else if (code == EN_KILLFOCUS && GetFocus() != window) {
                s.focused = false;
                drop(window, s, false, true);
                notifyParent(window, CBN_KILLFOCUS);
            }
            return 0;
        }
        if (code == LBN_SELCHANGE) {
            showChoiceInEdit(s);
            redraw(window);
            notifyParent(window, CBN_SELCHANGE);
        } else if (code == LBN_DBLCLK) {
            notifyParent(window, CBN_DBLCLK);
        }
        return 0;
    }
    case WM_SETTEXT:
        if (s.edit)
            return SendMessage(s.edit, WM_SETTEXT, wParam, lParam);
        return CB_ERR;
    case WM_GETTEXT:
        if (s.edit)
            return SendMessage(s.edit, WM_GETTEXT, wParam, lParam);
        if (wParam > 0 && lParam) {
            const std::string text = selectedText(s);
            // Leaves room for the terminating zero: "Courier" into a buffer of 5 copies "Cour",
            // ends it and answers 4. A size of 0 is kept out by the test above, as 0 - 1 would
            // wrap round to a huge number.
            const std::size_t length = std::min<std::size_t>(text.size(), wParam - 1);
            std::memcpy(reinterpret_cast<char*>(lParam), text.data(), length);
            reinterpret_cast<char*>(lParam)[length] = 0;
            return LRESULT(length);
        }
        return 0;
    case WM_GETTEXTLENGTH:
        return s.edit ? SendMessage(s.edit, WM_GETTEXTLENGTH, 0, 0) : LRESULT(selectedText(s).size());
    case CB_ADDSTRING:
        // From here on toList passes wParam and lParam as they came, which works because these
        // list messages take the same parameters as their CB_ twins.
        return toList(LB_ADDSTRING);
    case CB_INSERTSTRING:
        return toList(LB_INSERTSTRING);
    case CB_DELETESTRING:
        return toList(LB_DELETESTRING);
    case CB_GETCOUNT:
        return toList(LB_GETCOUNT);
    case CB_GETCURSEL:
        return toList(LB_GETCURSEL);
    case CB_GETLBTEXT:
        return toList(LB_GETTEXT);
    case CB_GETLBTEXTLEN:
        return toList(LB_GETTEXTLEN);
    case CB_GETITEMDATA:
        return toList(LB_GETITEMDATA);
    case CB_SETITEMDATA:
        return toList(LB_SETITEMDATA);
    case CB_FINDSTRING:
        return toList(LB_FINDSTRING);
    case CB_FINDSTRINGEXACT:
        return toList(LB_FINDSTRINGEXACT);
    case CB_GETITEMHEIGHT:
        return toList(LB_GETITEMHEIGHT);
    case CB_SETITEMHEIGHT:
        return toList(LB_SETITEMHEIGHT);
    case CB_RESETCONTENT:
        toList(LB_RESETCONTENT);
        // The edit field has a text of its own, which would outlast the items.
        if (s.edit)
            SetWindowText(s.edit, "");
        redraw(window);
        return 0;
    case CB_SETCURSEL: {
        // Setting the choice tells nobody.
        const LRESULT result = toList(LB_SETCURSEL);
        showChoiceInEdit(s);
        redraw(window);
        return result;
    }
    case CB_SELECTSTRING: {
        const LRESULT result = toList(LB_SELECTSTRING);
        showChoiceInEdit(s);
        redraw(window);
        return result;
    }
    case CB_SHOWDROPDOWN:
        drop(window, s, wParam != 0, true);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return s.dropped;
    case CB_GETDROPPEDCONTROLRECT: {
        if (!lParam)
            return CB_ERR;
        RECT r;
        GetWindowRect(window, &r);
        // The rectangle covers field and list together: a combo at top 50 with a dropped height of
        // 100 answers a bottom of 150, whether the list is down or not.
        r.bottom = INT(r.top + s.droppedHeight);
        *reinterpret_cast<RECT*>(lParam) = r;
        return TRUE;
    }
    case CB_LIMITTEXT:
        // A drop-down list has no edit field, so this and the two selection messages below answer
        // CB_ERR there.
        return s.edit ? SendMessage(s.edit, EM_LIMITTEXT, wParam, 0) : CB_ERR;
    case CB_GETEDITSEL:
        return s.edit ? SendMessage(s.edit, EM_GETSEL, 0, 0) : CB_ERR;
    case CB_SETEDITSEL:
        return s.edit ? SendMessage(s.edit, EM_SETSEL, 0, lParam) : CB_ERR;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace win::user
