// The dialog manager: templates, dialog windows and their default procedure, modal loops, keyboard navigation and
// the dialog-item calls.
#include "platform/user/dialog.h"

#include "platform/kernel/resourcescript.h"
#include "platform/user/controls.h"
#include "platform/user/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

namespace win::user {

namespace {

// Positions and sizes are in dialog units. Either textOrdinal is set and text stays empty, or text
// holds the string and textOrdinal is empty.
struct ItemTemplate {
    int x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    DWORD style = 0;
    std::string className;
    std::string text;
    std::optional<WORD> textOrdinal;
    // Handed to the control as its creation parameter; when empty, the control gets a null pointer
    // instead.
    std::vector<BYTE> extra;
};

// Also in dialog units, with the size being that of the client area. The point size and face name
// count only when the style has DS_SETFONT.
struct DialogTemplate {
    DWORD style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string className;
    std::string caption;
    WORD pointSize = 0;
    std::string faceName;
    std::vector<ItemTemplate> items;
};

// The template as the dialog manager uses it, read with the resource services' decoder: a control named by a class
// byte gets its class name, and an unknown class byte breaks the template.
std::optional<DialogTemplate> parseTemplate(std::span<const BYTE> bytes)
{
    const auto decoded = res::decodeDialog(bytes);
    if (!decoded)
        return std::nullopt;
    // The order must follow the values of res::ControlClass from Button on, because the class
    // value minus Button is the index. Swapping two names would create the wrong controls without
    // an error.
    static constexpr const char* known[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
    DialogTemplate dialog;
    dialog.style = decoded->style;
    dialog.x = decoded->x;
    dialog.y = decoded->y;
    dialog.cx = decoded->cx;
    dialog.cy = decoded->cy;
    dialog.className = decoded->className;
    dialog.caption = decoded->caption;
    dialog.pointSize = decoded->pointSize;
    dialog.faceName = decoded->faceName;
    for (const auto& control : decoded->items) {
        ItemTemplate item;
        item.x = control.x;
        item.y = control.y;
        item.cx = control.cx;
        item.cy = control.cy;
        item.id = control.id;
        item.style = control.style;
        if (const auto* code = std::get_if<res::ControlClass>(&control.control)) {
            // Computed as a signed int so that a value below Button becomes negative and is
            // rejected, instead of wrapping to a large index.
            const auto index = int(*code) - int(res::ControlClass::Button);
            if (index < 0 || index >= int(std::size(known)))
                return std::nullopt;
            item.className = known[index];
        } else {
            item.className = std::get<std::string>(control.control);
        }
        if (const auto* ordinal = std::get_if<WORD>(&control.text))
            item.textOrdinal = *ordinal;
        else
            item.text = std::get<std::string>(control.text);
        item.extra = control.extra;
        dialog.items.push_back(std::move(item));
    }
    return dialog;
}

// What a dialog keeps between messages. It is filled in before the window exists, copied into the
// manager's map at the window's first message and erased at WM_NCDESTROY.
struct DialogState {
    DLGPROC procedure = nullptr;
    HFONT font = 0;
    // Set when the font was made for this dialog, which then has to delete it when the window
    // goes.
    bool ownsFont = false;
    int baseX = 6;
    int baseY = 13;
    bool modal = false;
    bool ended = false;
    // Stays -1 until EndDialog, the same value a modal call returns when no dialog could be made.
    int result = -1;
    // The child that had the focus when the dialog was deactivated. It may have been destroyed
    // since, so check it with IsWindow before use.
    HWND savedFocus = 0;
    WORD defaultId = IDOK;
};

// The states live in a std::map because its entries do not move: a pointer to one dialog's state
// stays valid while other dialogs open and close, and ends only when its own entry is erased.
struct DialogManager {
    std::map<HWND, DialogState> dialogs;
    DialogState* creating = nullptr; // the state of a dialog whose window is being made
    // Lets a modal loop put back a quit message whose exit code is zero; without it, only a
    // nonzero code is put back.
    bool watched = false;
};

DialogManager& dialogs()
{
    static DialogManager instance;
    return instance;
}

// More than a lookup: while creating is set, a window not in the map is entered as the dialog
// being made. In that time, ask only about that window, and use isDialog for a plain question.
// Returns null for windows that are not dialogs.
DialogState* stateOf(HWND window)
{
    auto found = dialogs().dialogs.find(window);
    if (found != dialogs().dialogs.end())
        return &found->second;
    if (DialogManager& m = dialogs(); m.creating) {
        // The first message of a window being made as a dialog: from now on it is one.
        DialogState& state = m.dialogs[window] = *m.creating;
        // Points at the entry in the map from here on, so what creating refers to is the live
        // state and no longer the caller's local one.
        m.creating = &state;
        return &state;
    }
    return nullptr;
}

// The dialog's font, base units from it: the average width of the alphabet, and the character height.
void measureFont(DialogState& state)
{
    const HDC dc = GetDC(0);
    // The old font is kept and selected again before the DC is released, so that the dialog's font
    // is not left selected in it.
    const HGDIOBJ old = SelectObject(dc, state.font ? state.font : GetStockObject(SYSTEM_FONT));
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size;
    GetTextExtentPoint(dc, alphabet, 52, &size);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    // Averages the 52 letters with rounding: a width of 338 gives 338 / 26 = 13, then (13 + 1) / 2
    // = 7 for an average of 6.5.
    state.baseX = (size.cx / 26 + 1) / 2;
    state.baseY = tm.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(0, dc);
}

// A horizontal unit is a quarter of baseX and a vertical one an eighth of baseY. The far edges are
// scaled from x + cx and y + cy, not from the size alone, so controls that touch in dialog units
// also touch in pixels. With baseX 6, x 5 and cx 5, the edges are 30 / 4 = 7 and 60 / 4 = 15; a
// neighbour starting at 10 begins at 15 too.
RECT toPixels(const DialogState& state, int x, int y, int cx, int cy)
{
    return {INT(x * state.baseX / 4), INT(y * state.baseY / 8), INT((x + cx) * state.baseX / 4),
            INT((y + cy) * state.baseY / 8)};
}

// Asks the window itself, so it does not depend on the class name. Check boxes and radio buttons
// report other codes.
bool isPushButton(HWND window)
{
    const LRESULT code = SendMessage(window, WM_GETDLGCODE, 0, 0);
    return code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
}

// The default push button shows as default unless the focus is on another push button, which then shows so.
void showDefaultButton(HWND dialog, HWND focus)
{
    const DialogState* state = stateOf(dialog);
    if (!state)
        return;
    const bool focusOnButton = focus && IsChild(dialog, focus) && isPushButton(focus);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!isPushButton(child))
            continue;
        const bool isDefault = focusOnButton ? child == focus : GetDlgCtrlID(child) == state->defaultId;
        // A button is told to change only if it shows the wrong way now, which spares the others a
        // redraw.
        const bool shownDefault = SendMessage(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON;
        if (isDefault != shownDefault)
            SendMessage(child, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

// A null control is ignored, so callers can pass on the result of a search without testing it.
void focusControl(HWND dialog, HWND control)
{
    if (!control)
        return;
    SetFocus(control);
    // EM_SETSEL has the same number as messages of other control classes, so it goes only to a
    // control that says it has a selection. Selecting the whole text lets typing replace it.
    if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessage(control, EM_SETSEL, 0, LPARAM(MAKELONG(0, 0xFFFF)));
    showDefaultButton(dialog, control);
}

// Looks at the window's own style bits rather than IsWindowVisible, which also takes the parents
// into account. The first control to focus is searched for while the dialog is still hidden, and
// none would qualify otherwise.
bool takesTabs(HWND window)
{
    const Window* w = find(window);
    return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// A press of a dialog control from the keyboard: buttons act as if clicked, others take the focus.
void activateControl(HWND dialog, HWND control)
{
    const LRESULT code = SendMessage(control, WM_GETDLGCODE, 0, 0);
    // A label can't take the focus, so its mnemonic leads to the tab stop that follows it.
    if (code & DLGC_STATIC) {
        const HWND next = GetNextDlgTabItem(dialog, control, FALSE);
        if (next)
            focusControl(dialog, next);
        return;
    }
    if (code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)) {
        // Check boxes and radio buttons get the focus before the click; a push button is clicked
        // with the focus left where it is.
        if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
            focusControl(dialog, control);
        SendMessage(control, BM_CLICK, 0, 0);
        return;
    }
    focusControl(dialog, control);
}

// The mnemonic of a control's text: the character after a single '&'.
std::optional<char> mnemonicOf(HWND control)
{
    char text[256];
    GetWindowText(control, text, sizeof text);
    for (const char* p = text; *p; ++p)
        if (*p == '&') {
            // A doubled '&' stands for the character itself and is passed over: "Save && E&xit"
            // has the mnemonic X. A lone '&' at the end gives none.
            if (p[1] == '&') {
                ++p;
                continue;
            }
            // The cast keeps characters above 127 from reaching toupper as negative values, for
            // which it is undefined.
            if (p[1])
                return char(std::toupper(static_cast<unsigned char>(p[1])));
        }
    return std::nullopt;
}

bool handleMnemonic(HWND dialog, char typed)
{
    const char wanted = char(std::toupper(static_cast<unsigned char>(typed)));
    // With the focus outside the dialog, the search is based on the first child.
    HWND start = GetFocus();
    if (!start || !IsChild(dialog, start))
        start = GetWindow(dialog, GW_CHILD);
    // Search from the control after the focus, round to it again.
    std::vector<HWND> order;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        order.push_back(child);
    const auto at = std::find(order.begin(), order.end(), start);
    // Puts the focused control last: of A, B, C with the focus on B, the order becomes C, A, B.
    // Pressing a mnemonic shared by several edit fields thus moves on through them. A focus that
    // is not a direct child leaves the order as it is.
    std::rotate(order.begin(), at == order.end() ? order.begin() : at + 1, order.end());
    for (HWND control : order) {
        if (!IsWindowVisible(control) || mnemonicOf(control) != wanted)
            continue;
        // Skipped rather than ending the search, so that a later control with the same mnemonic
        // can still answer.
        if (!IsWindowEnabled(control))
            continue;
        activateControl(dialog, control);
        return true;
    }
    return false;
}

} // namespace

// Looks in the map directly because stateOf could enter the window there.
bool isDialog(const Window& window)
{
    return dialogs().dialogs.contains(window.handle);
}

void setScreenWatched(bool watched)
{
    dialogs().watched = watched;
}

bool screenWatched()
{
    return dialogs().watched;
}

// Empties the queue without waiting for new messages.
void pumpMessages()
{
    MSG message;
    while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The quit message is put back for the loop outside. The return has to follow at once,
            // or this loop would take the same message out again.
            PostQuitMessage(int(message.wParam));
            return;
        }
        const HWND top = topLevelOf(message.hwnd);
        // Gives dialogs without a loop of their own their keyboard handling. A message that
        // IsDialogMessage took has already been dispatched.
        if (const Window* w = find(top); w && isDialog(*w) && IsDialogMessage(top, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
}

LRESULT dialogClassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefDlgProc(window, message, wParam, lParam);
}

void forgetDialogWords(HWND window);

} // namespace win::user

namespace win {

using namespace user;

// Builds the dialog hidden: font and base units first, then the frame, the window, the controls
// and WM_INITDIALOG, and the showing last. Returns 0 if the template is broken, if the window or
// one of its controls can't be made, or if the dialog is destroyed during WM_INITDIALOG.
HWND CreateDialogIndirectParam(HINSTANCE instance, std::span<const BYTE> bytes, HWND owner, DLGPROC procedure,
                               LPARAM parameter)
{
    const auto dialog = parseTemplate(bytes);
    if (!dialog)
        return 0;
    registerSystemClasses();
    DialogState state;
    state.procedure = procedure;
    if (dialog->style & DS_SETFONT) {
        const HDC screen = GetDC(0);
        // Points to pixels, rounded: 8 points at 96 pixels per inch give -(768 + 36) / 72 = -11.
        // The minus sign asks for a character height instead of a cell height.
        const int height = -(dialog->pointSize * GetDeviceCaps(screen, LOGPIXELSY) + 36) / 72;
        ReleaseDC(0, screen);
        state.font =
            CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, dialog->faceName.c_str());
        state.ownsFont = true;
    }
    // Has to come before the first toPixels, which would otherwise scale with the initial base
    // units.
    measureFont(state);

    // Without WS_VISIBLE the window does not appear half built; the template's own style is looked
    // at again at the end.
    DWORD style = dialog->style & ~(WS_VISIBLE | DS_SETFONT);
    DWORD exStyle = (dialog->style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
    RECT client = toPixels(state, dialog->x, dialog->y, dialog->cx, dialog->cy);
    const RECT insets = clientInsets(style, exStyle);
    // The template gives the client area, so the frame is grown outwards by the borders and
    // caption.
    RECT frame{INT(client.left - insets.left), INT(client.top - insets.top), INT(client.right + insets.right),
               INT(client.bottom + insets.bottom)};
    // Template positions count from the owner's client area. DS_ABSALIGN makes them screen
    // positions, and a child's are relative to its parent already.
    if (owner && !(dialog->style & DS_ABSALIGN) && !(style & WS_CHILD)) {
        POINT origin{0, 0};
        ClientToScreen(owner, &origin);
        OffsetRect(&frame, origin.x, origin.y);
    }
    if (dialog->style & DS_CENTER)
        OffsetRect(&frame, (GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left)) / 2 - frame.left,
                   (GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top)) / 2 - frame.top);
    // A dialog stays on the screen.
    if (!(style & WS_CHILD)) {
        // The shifts are zero for a frame that already fits: a left edge at -10 moves the frame by
        // 10, one at 50 by nothing. On a screen 640 wide, a right edge at 700 moves it by -60.
        OffsetRect(&frame, std::max(0, -frame.left), std::max(0, -frame.top));
        OffsetRect(&frame, std::min(0, GetSystemMetrics(SM_CXSCREEN) - frame.right),
                   std::min(0, GetSystemMetrics(SM_CYSCREEN) - frame.bottom));
    }
    const char* className = dialog->className.empty() ? "#32770" : dialog->className.c_str();
    // The window's first messages arrive before CreateWindowEx returns its handle, and through
    // this pointer stateOf can recognise it. It is cleared straight afterwards so that no other
    // window is taken for this dialog.
    dialogs().creating = &state;
    const HWND window = CreateWindowEx(exStyle, className, dialog->caption.c_str(), style, frame.left, frame.top,
                                       frame.right - frame.left, frame.bottom - frame.top, owner, 0, instance,
                                       reinterpret_cast<void*>(parameter));
    dialogs().creating = nullptr;
    if (!window) {
        if (state.ownsFont)
            DeleteObject(state.font);
        return 0;
    }
    stateOf(window);
    // The subscript also makes an entry if no message has reached stateOf during creation. From
    // here on the entry in the map is the state to change, not the local one.
    DialogState& live = dialogs().dialogs[window];
    live = state;

    for (const auto& item : dialog->items) {
        const RECT r = toPixels(live, item.x, item.y, item.cx, item.cy);
        // For a child window the menu argument carries the control id. The extra bytes belong to
        // the local template, so they last no longer than this function.
        const HWND control =
            CreateWindowEx(WS_EX_NOPARENTNOTIFY, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD,
                           r.left, r.top, r.right - r.left, r.bottom - r.top, window, HMENU(item.id), instance,
                           item.extra.empty() ? nullptr : const_cast<BYTE*>(item.extra.data()));
        if (!control) {
            // Destroying the window also erases its state, so live must not be used after this.
            DestroyWindow(window);
            return 0;
        }
        if (live.font)
            SendMessage(control, WM_SETFONT, live.font, FALSE);
        // An icon static names its icon by the ordinal of a resource of the dialog's module.
        if (item.textOrdinal && (item.style & 0x1F) == SS_ICON && item.className == "STATIC")
            if (const HICON icon = LoadIcon(instance, *item.textOrdinal))
                SendMessage(control, STM_SETICON, WPARAM(icon), 0);
        // The style bit alone proves nothing, as BS_AUTOCHECKBOX and ES_CENTER contain it too; the
        // control's own answer decides. With several default buttons the last one wins.
        if (item.style & BS_DEFPUSHBUTTON && SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
            live.defaultId = item.id;
    }
    const HWND first = GetNextDlgTabItem(window, 0, FALSE);
    // The first tab stop is looked up anew because the dialog procedure may have hidden, disabled
    // or destroyed windows while handling the message.
    if (SendMessage(window, WM_INITDIALOG, first, parameter) && IsWindow(window))
        focusControl(window, GetNextDlgTabItem(window, 0, FALSE));
    if (!IsWindow(window))
        return 0;
    if (dialog->style & WS_VISIBLE)
        ShowWindow(window, SW_SHOWNORMAL);
    return window;
}

int DialogBoxIndirectParam(HINSTANCE instance, std::span<const BYTE> bytes, HWND owner, DLGPROC procedure,
                           LPARAM parameter)
{
    const HWND top = owner ? topLevelOf(owner) : 0;
    // Remembered so that an owner that was disabled before, perhaps by another modal dialog, is
    // not enabled at the end.
    const bool ownerWasEnabled = top && IsWindowEnabled(top);
    const HWND dialog = CreateDialogIndirectParam(instance, bytes, owner, procedure, parameter);
    if (!dialog)
        return -1;
    DialogState* state = stateOf(dialog);
    state->modal = true;
    if (ownerWasEnabled)
        EnableWindow(top, FALSE);
    // A modal dialog is shown even if its template lacks WS_VISIBLE, since its owner is disabled
    // by now. One already ended in WM_INITDIALOG is not shown here.
    if (!state->ended && !IsWindowVisible(dialog))
        ShowWindow(dialog, SW_SHOWNORMAL);
    MSG message;
    while (!state->ended) {
        if (!GetMessage(&message, 0, 0, 0)) {
            // The quit message belongs to the loop outside: it goes back for that one.
            if (message.wParam || screenWatched())
                PostQuitMessage(int(message.wParam));
            // Leaves ended unset, so the result is -1.
            break;
        }
        if (!IsDialogMessage(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
        // The message may have destroyed the dialog and its state with it, so the old pointer
        // can't be used for the loop's test.
        state = stateOf(dialog);
        if (!state)
            break;
    }
    // Copied before DestroyWindow, which erases the state.
    const int result = state && state->ended ? state->result : -1;
    // Must come before the dialog is destroyed: a disabled window can't be activated, and the
    // activation would pass to some other window.
    if (ownerWasEnabled)
        EnableWindow(top, TRUE);
    if (top && IsWindowVisible(top))
        SetActiveWindow(top);
    DestroyWindow(dialog);
    return result;
}

namespace {

// The bytes of a dialog resource, while they are needed.
std::optional<std::vector<BYTE>> dialogResource(HINSTANCE instance, const ResourceKey& name)
{
    const HRSRC found = FindResource(instance, name, RT_DIALOG);
    const HGLOBAL loaded = found ? LoadResource(instance, found) : 0;
    const auto* bytes = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
    if (!bytes)
        return std::nullopt;
    // Copied so that the resource can be unlocked and freed before the dialog is made, however
    // long a modal one then runs.
    std::vector<BYTE> copy(bytes, bytes + SizeofResource(instance, found));
    UnlockResource(loaded);
    FreeResource(loaded);
    return copy;
}

} // namespace

HWND CreateDialogParam(HINSTANCE instance, const ResourceKey& name, HWND owner, DLGPROC procedure, LPARAM parameter)
{
    const auto bytes = dialogResource(instance, name);
    return bytes ? CreateDialogIndirectParam(instance, *bytes, owner, procedure, parameter) : 0;
}

HWND CreateDialog(HINSTANCE instance, const ResourceKey& name, HWND owner, DLGPROC procedure)
{
    return CreateDialogParam(instance, name, owner, procedure, 0);
}

// A resource that can't be found gives -1, as does a dialog that can't be created.
int DialogBoxParam(HINSTANCE instance, const ResourceKey& name, HWND owner, DLGPROC procedure, LPARAM parameter)
{
    const auto bytes = dialogResource(instance, name);
    return bytes ? DialogBoxIndirectParam(instance, *bytes, owner, procedure, parameter) : -1;
}

int DialogBox(HINSTANCE instance, const ResourceKey& name, HWND owner, DLGPROC procedure)
{
    return DialogBoxParam(instance, name, owner, procedure, 0);
}

// Only marks the dialog as ended. The modal loop notices after the current message and destroys
// the window, so the caller's code goes on running with a valid handle. A modeless dialog is
// hidden but not destroyed, which is left to its creator.
BOOL EndDialog(HWND dialog, int result)
{
    DialogState* state = stateOf(dialog);
    if (!state)
        return FALSE;
    state->ended = true;
    state->result = result;
    if (!state->modal)
        ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogState* state = stateOf(dialog);
    if (!state)
        return DefWindowProc(dialog, message, wParam, lParam);
    // A procedure stored in the window's words takes precedence over the one given at creation, so
    // a dialog can change its procedure while it runs.
    const auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dialog, DWL_DLGPROC));
    const DLGPROC active = procedure ? procedure : state->procedure;
    if (active) {
        // Cleared before the call so that a procedure that sets no result does not return one left
        // by an earlier message.
        SetWindowLongPtr(dialog, DWL_MSGRESULT, 0);
        if (const BOOL handled = active(dialog, message, wParam, lParam)) {
            // For these messages the procedure's return value is itself the answer, such as the
            // brush for WM_CTLCOLOR. For others it just says "handled", and the result is taken
            // from DWL_MSGRESULT.
            switch (message) {
            case WM_CTLCOLOR:
            case WM_COMPAREITEM:
            case WM_VKEYTOITEM:
            case WM_CHARTOITEM:
            case WM_QUERYDRAGICON:
            case WM_INITDIALOG:
                return handled;
            default:
                return IsWindow(dialog) ? GetWindowLongPtr(dialog, DWL_MSGRESULT) : 0;
            }
        }
        // The procedure may have destroyed the dialog, and the state with it.
        state = stateOf(dialog);
        if (!state)
            return 0;
    }
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_ERASEBKGND: {
        const HDC dc = HDC(wParam);
        // The dialog asks itself, so its procedure can supply the background brush; the button
        // face colour serves when no brush comes back.
        auto brush = HBRUSH(SendMessage(dialog, WM_CTLCOLOR, dc, LPARAM(MAKELONG(dialog, CTLCOLOR_DLG))));
        if (!brush)
            brush = GetSysColorBrush(COLOR_BTNFACE);
        RECT all;
        GetClientRect(dialog, &all);
        FillRect(dc, &all, brush);
        return 1;
    }
    // Closing is turned into a Cancel command, posted so that it runs after this message. A
    // disabled Cancel button blocks it; without such a button the command goes out with a control
    // of 0.
    case WM_CLOSE: {
        const HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (!cancel || IsWindowEnabled(cancel))
            PostMessage(dialog, WM_COMMAND, IDCANCEL, LPARAM(MAKELONG(cancel, 0)));
        return 0;
    }
    case WM_COMMAND:
        // A dialog without a procedure of its own ends on OK and Cancel.
        if (!active && (wParam == IDOK || wParam == IDCANCEL))
            EndDialog(dialog, int(wParam));
        return 0;
    case WM_ACTIVATE:
        // A low word of 0 means the dialog is being deactivated. If the focus has already left its
        // controls, the previously saved one is kept.
        if (LOWORD(DWORD(wParam)) == 0) {
            const HWND focus = GetFocus();
            if (focus && IsChild(dialog, focus))
                state->savedFocus = focus;
        } else if (const HWND focus = GetFocus(); focus && IsChild(dialog, focus)) {
            // The focus was put in the dialog before it was shown: it stays there.
        } else if (state->savedFocus && IsWindow(state->savedFocus)) {
            SetFocus(state->savedFocus);
        } else if (const HWND first = GetNextDlgTabItem(dialog, 0, FALSE)) {
            focusControl(dialog, first);
        }
        return 0;
    case WM_SETFOCUS:
        // Passes the focus on to a control, preferably the one saved; a dialog without a usable
        // tab stop keeps it.
        if (const HWND first = GetNextDlgTabItem(dialog, 0, FALSE))
            focusControl(dialog, state->savedFocus && IsWindow(state->savedFocus) ? state->savedFocus : first);
        return 0;
    case WM_NEXTDLGCTL: {
        // If the low word of lParam is nonzero, wParam is the window to focus. Otherwise wParam
        // gives the direction, nonzero meaning backwards.
        const HWND next = LOWORD(DWORD(lParam)) ? HWND(wParam) : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        focusControl(dialog, next);
        return 0;
    }
    case DM_GETDEFID:
        // The mark in the high word lets the asker tell a real id from the 0 of a window that does
        // not know the message.
        return LRESULT(MAKELONG(state->defaultId, DC_HASDEFID));
    case DM_SETDEFID:
        state->defaultId = WORD(wParam);
        showDefaultButton(dialog, GetFocus());
        return TRUE;
    case WM_GETFONT:
        return state->font;
    case WM_NCDESTROY:
        if (state->ownsFont && state->font) {
            // The handle is copied first because state lies in the entry about to be erased.
            const HFONT font = state->font;
            dialogs().dialogs.erase(dialog);
            forgetDialogWords(dialog);
            DeleteObject(font);
        } else {
            dialogs().dialogs.erase(dialog);
            forgetDialogWords(dialog);
        }
        return 0;
    default:
        return DefWindowProc(dialog, message, wParam, lParam);
    }
}

// TRUE means the message is finished with, including dispatch, so the caller must not dispatch it
// again. FALSE is returned for messages to windows outside the dialog.
BOOL IsDialogMessage(HWND dialog, MSG* message)
{
    if (!message || !IsWindow(dialog) || (message->hwnd != dialog && !IsChild(dialog, message->hwnd)))
        return FALSE;
    if (CallMsgFilter(message, MSGF_DIALOGBOX))
        return TRUE;
    const HWND focus = message->hwnd;
    // The control is given the message itself, so its answer about wanted keys can depend on the
    // key. A break below sends the key on to the control as usual.
    const LRESULT code = SendMessage(focus, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message));
    switch (message->message) {
    case WM_KEYDOWN: {
        if (code & DLGC_WANTALLKEYS)
            break;
        switch (message->wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB)
                break;
            focusControl(dialog, GetNextDlgTabItem(dialog, focus, keyboard::shiftDown()));
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS)
                break;
            const bool back = message->wParam == VK_LEFT || message->wParam == VK_UP;
            const HWND next = GetNextDlgGroupItem(dialog, focus, back);
            if (next && next != focus) {
                focusControl(dialog, next);
                // Among radio buttons the choice follows the focus, so moving with an arrow key
                // also selects.
                if (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
                    SendMessage(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN: {
            const DWORD defaultId = DWORD(SendMessage(dialog, DM_GETDEFID, 0, 0));
            WORD id = HIWORD(defaultId) == DC_HASDEFID ? LOWORD(defaultId) : WORD(IDOK);
            // A push button with the focus is the one Enter presses, ahead of the default button.
            if (code & DLGC_DEFPUSHBUTTON || code & DLGC_UNDEFPUSHBUTTON)
                id = WORD(GetDlgCtrlID(focus));
            const HWND button = GetDlgItem(dialog, id);
            // A disabled button gets no command, yet the key still counts as used. If no control
            // has the id, the command is sent with a control of 0.
            if (!button || IsWindowEnabled(button))
                SendMessage(dialog, WM_COMMAND, id, LPARAM(MAKELONG(button, 0)));
            return TRUE;
        }
        case VK_ESCAPE: {
            const HWND cancel = GetDlgItem(dialog, IDCANCEL);
            if (!cancel || IsWindowEnabled(cancel))
                SendMessage(dialog, WM_COMMAND, IDCANCEL, LPARAM(MAKELONG(cancel, 0)));
            return TRUE;
        }
        default:
            break;
        }
        break;
    }
    case WM_CHAR:
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS))
            break;
        // Leaves out the space and control characters such as Tab. Plain letters work as mnemonics
        // where the focused control does not ask for characters.
        if (message->wParam > ' ' && handleMnemonic(dialog, char(message->wParam)))
            return TRUE;
        break;
    case WM_SYSCHAR:
        // No check of the control's code here: with Alt held, mnemonics work from an edit field
        // too.
        if (handleMnemonic(dialog, char(message->wParam)))
            return TRUE;
        break;
    default:
        break;
    }
    TranslateMessage(message);
    DispatchMessage(message);
    return TRUE;
}

// Searches direct children and takes the first match. Controls inside a page are not found through
// the dialog, although the tab order does include them.
HWND GetDlgItem(HWND dialog, int id)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgCtrlID(child) == id)
            return child;
    return 0;
}

int GetDlgCtrlID(HWND control)
{
    return GetWindowWord(control, GWW_ID);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND control = GetDlgItem(dialog, id);
    // A missing control gives 0, which can't be told from a control's own answer of 0.
    return control ? SendMessage(control, message, wParam, lParam) : 0;
}

void SetDlgItemText(HWND dialog, int id, const char* text)
{
    SetWindowText(GetDlgItem(dialog, id), text);
}

int GetDlgItemText(HWND dialog, int id, char* text, int size)
{
    return GetWindowText(GetDlgItem(dialog, id), text, size);
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    char text[16];
    // Signed values are cut to 16 bits: 0xFFFF is written as -1, and as 65535 when unsigned.
    std::snprintf(text, sizeof text, isSigned ? "%d" : "%u", isSigned ? int(SHORT(value)) : unsigned(value));
    SetDlgItemText(dialog, id, text);
}

// Accepts spaces, a minus sign if signed, at least one digit, and spaces again. Text such as "12a"
// or "-" fails. Since failure returns 0, translated is the way to tell it from a real zero.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    char text[32];
    GetDlgItemText(dialog, id, text, sizeof text);
    const char* p = text;
    while (*p == ' ')
        ++p;
    const bool negative = isSigned && *p == '-';
    if (negative)
        ++p;
    long value = 0;
    bool ok = *p >= '0' && *p <= '9';
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Limits the number to the 16-bit range: 70000 is refused either way, 40000 only when
        // signed.
        if (value > (isSigned ? 32767 : 65535))
            ok = false;
    }
    while (*p == ' ')
        ++p;
    if (*p)
        ok = false;
    if (translated)
        *translated = ok;
    if (!ok)
        return 0;
    // A negative number comes back wrapped into the unsigned type: "-5" returns 4294967291, which
    // is -5 again when converted to int.
    return UINT(negative ? -value : value);
}

void CheckDlgButton(HWND dialog, int id, UINT check)
{
    SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0);
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    return UINT(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

// Goes through the ids from first to last, so a group of radio buttons needs consecutive ids. Ids
// without a control are passed over, and a check outside the range clears the group.
void CheckRadioButton(HWND dialog, int first, int last, int check)
{
    for (int id = first; id <= last; ++id)
        CheckDlgButton(dialog, id, id == check ? 1 : 0);
}

namespace {

// The dialog's controls in tab order; a visible child with WS_EX_CONTROLPARENT, such as a page, gives its own.
void collectTabOrder(HWND parent, std::vector<HWND>& order)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // The container itself is left out, and its children take its place in the order, to
        // whatever depth containers are nested.
        if (DWORD(GetWindowLong(child, GWL_EXSTYLE)) & WS_EX_CONTROLPARENT) {
            if (IsWindowVisible(child))
                collectTabOrder(child, order);
        } else {
            order.push_back(child);
        }
    }
}

} // namespace

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> order;
    collectTabOrder(dialog, order);
    if (order.empty())
        return 0;
    // Going backwards is the same search over the reversed list.
    if (previous)
        std::reverse(order.begin(), order.end());
    auto at = std::find(order.begin(), order.end(), control);
    // An unknown control, such as 0, counts as the last entry, so the first step lands on index 0:
    // with three controls, (2 + 1) % 3 = 0. That yields the first tab stop, or the last one when
    // going backwards.
    const std::size_t start = at == order.end() ? order.size() - 1 : std::size_t(at - order.begin());
    // Running up to the full size brings the search back to the starting control last of all.
    for (std::size_t step = 1; step <= order.size(); ++step) {
        const HWND candidate = order[(start + step) % order.size()];
        if ((GetWindowLong(candidate, GWL_STYLE) & WS_TABSTOP) && takesTabs(candidate))
            return candidate;
    }
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> all;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        all.push_back(child);
    auto at = std::find(all.begin(), all.end(), control);
    if (at == all.end())
        return 0;
    // The group runs from the control with WS_GROUP at or before this one to the one before the next WS_GROUP.
    auto first = at;
    while (first != all.begin() && !(GetWindowLong(*first, GWL_STYLE) & WS_GROUP))
        --first;
    // Starts after the control because its own WS_GROUP opens the group and does not end it. With
    // A and D marked in A, B, C, D, the group of B is A, B, C, and the step after C wraps to A.
    auto last = at + 1;
    while (last != all.end() && !(GetWindowLong(*last, GWL_STYLE) & WS_GROUP))
        ++last;
    std::vector<HWND> group(first, last);
    if (previous)
        std::reverse(group.begin(), group.end());
    const std::size_t start = std::size_t(std::find(group.begin(), group.end(), control) - group.begin());
    for (std::size_t step = 1; step <= group.size(); ++step) {
        const HWND candidate = group[(start + step) % group.size()];
        // WS_TABSTOP is not asked for, so arrow keys reach radio buttons that Tab passes by.
        if (takesTabs(candidate))
            return candidate;
    }
    return control;
}

void MapDialogRect(HWND dialog, RECT* rect)
{
    const DialogState* state = stateOf(dialog);
    if (!state || !rect)
        return;
    *rect = toPixels(*state, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
}

LONG GetDialogBaseUnits()
{
    // A state without a font is measured with the system font, so these units do not fit a dialog
    // whose template sets its own font; MapDialogRect uses the dialog's.
    DialogState system;
    measureFont(system);
    return LONG(MAKELONG(WORD(system.baseX), WORD(system.baseY)));
}

} // namespace win
