// The system's window classes, and what the controls share.
#include "platform/kernel/windowtable.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"

#include <utility>

namespace win::user {

LRESULT buttonProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT staticProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT editProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT listBoxProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT comboBoxProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT scrollBarProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT dialogClassProcedure(HWND, UINT, WPARAM, LPARAM);

void registerSystemClasses()
{
    // The flag is set in the same step that reads it, so a second call returns before it registers
    // anything again.
    static bool registered = false;
    if (std::exchange(registered, true))
        return;
    // Windows that need painting come out of the queue as WM_PAINT, once nothing else waits.
    kernel::setPaintSource(windowToPaint);
    kernel::setTranslateHook(translateKey);
    kernel::onWindowDestroyed(forgetWindow);
    struct System {
        const char* name;
        WNDPROC procedure;
        UINT style;
        int extra;
    };
    const System classes[] = {
        {"BUTTON", buttonProcedure, CS_DBLCLKS | CS_PARENTDC, 0},
        {"STATIC", staticProcedure, CS_PARENTDC, 0},
        {"EDIT", editProcedure, CS_DBLCLKS | CS_PARENTDC, 0},
        {"LISTBOX", listBoxProcedure, CS_DBLCLKS | CS_PARENTDC, 0},
        {"COMBOBOX", comboBoxProcedure, CS_DBLCLKS | CS_PARENTDC, 0},
        {"SCROLLBAR", scrollBarProcedure, CS_DBLCLKS | CS_PARENTDC, 0},
        {"#32770", dialogClassProcedure, CS_SAVEBITS, DLGWINDOWEXTRA},
    };
    for (const auto& c : classes) {
        WNDCLASS wc;
        // CS_GLOBALCLASS makes the classes usable from every module, not just the one that
        // registers them.
        wc.style = c.style | CS_GLOBALCLASS;
        wc.lpfnWndProc = c.procedure;
        wc.cbWndExtra = c.extra;
        wc.lpszClassName = c.name;
        RegisterClass(&wc);
    }
}

// Turns a key press into its character. The character is posted with the key's own lParam, so it
// is handled after the key message itself. False means that the message was no key press, the key
// has no character, or posting failed.
BOOL translateKey(const MSG& message)
{
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
        return FALSE;
    const auto character = keyboard::characterOf(BYTE(message.wParam));
    if (!character)
        return FALSE;
    const UINT kind = message.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    return PostMessage(message.hwnd, kind, WPARAM(BYTE(*character)), message.lParam);
}

// Zero, the state before WM_SETFONT, stands for the system font, so a control can select the
// result without testing it.
HFONT controlFont(HFONT chosen)
{
    return chosen ? chosen : HFONT(GetStockObject(SYSTEM_FONT));
}

// The parent may set colours in the DC while it answers, so this has to run before the control
// draws. The lParam has the control in its low word and the kind in its high word. Without a
// parent the default procedure answers.
HBRUSH controlColours(HWND control, HDC dc, UINT kind)
{
    const HWND parent = GetParent(control);
    const LPARAM which = LPARAM(MAKELONG(control, WORD(kind)));
    if (parent)
        return HBRUSH(SendMessage(parent, WM_CTLCOLOR, dc, which));
    return HBRUSH(DefWindowProc(control, WM_CTLCOLOR, dc, which));
}

// Packs the message in the 16-bit way: the id in wParam, the control in the low word of lParam and
// the code in the high word. comboBoxProcedure unpacks it like this. It is sent, not posted, so
// the parent's handler has run, whatever it did, when this returns.
void notifyParent(HWND control, WORD code)
{
    const HWND parent = GetParent(control);
    if (parent)
        SendMessage(parent, WM_COMMAND, WPARAM(GetDlgCtrlID(control)), LPARAM(MAKELONG(control, code)));
}

} // namespace win::user
