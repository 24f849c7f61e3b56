// Routing of pointer and key input, focus, activation, capture, hooks, and moving and sizing by the frame.
#include "platform/user/input.h"

#include "platform/kernel/systeminfo.h"
#include "platform/kernel/taskhooks.h"
#include "platform/kernel/tasks.h"
#include "platform/kernel/windowtable.h"
#include "platform/user/window.h"

#include <algorithm>
#include <map>
#include <utility>

namespace win::user {

namespace {

// Button is a press on a caption button. It moves nothing and is settled at release, unlike Move
// and Size, which act on every pointer move.
enum class Drag { None, Move, Size, Button };

struct InputState {
    HWND focus = 0;
    HWND active = 0;
    HWND capture = 0;
    POINT cursor{};
    Drag drag = Drag::None;
    HWND dragged = 0;
    // The hit-test code of the press that began the drag. dragTo reads from it which edges follow
    // the pointer, endDrag which caption button was pressed.
    LRESULT hit = HTNOWHERE;
    POINT dragStart{};
    // The window's rectangle when the drag began. Each step is worked out afresh from it and
    // dragStart, so a step cut short by the minimum size leaves no error in the next.
    RECT startRect{};
    // Stays true once the pointer has left its start, even if it comes back, so endDrag can tell a
    // click on an icon from a drag.
    bool movedWhileDragging = false;
    struct Hook {
        int kind;
        HOOKPROC procedure;
        HTASK owner;    // the task that set it, whose end removes it with the code it may live in
        HTASK onlyTask; // a hook for one task's input; 0 for the whole system's
    };
    // Keyed by handles that only grow, so the map's order is the order of setting, and walking it
    // backwards gives the newest first.
    std::map<HHOOK, Hook> hooks;
    HHOOK nextHook = 1;
    // Set just around the call in runHooks, so that CallNextHookEx can choose older hooks by the
    // same task without being told it.
    HTASK hookedInputTask = 0; // the task whose input the hooks being run see
};

InputState& input()
{
    static InputState state;
    return state;
}

// Cuts each coordinate to 16 bits, x in the low word and y in the high one. A negative value keeps
// its two's complement form: (-1, 5) becomes 0x0005FFFF.
LPARAM packPoint(int x, int y)
{
    return LPARAM(MAKELONG(WORD(SHORT(x)), WORD(SHORT(y))));
}

bool hookSees(const InputState::Hook& hook, int kind, HTASK inputTask)
{
    return hook.kind == kind && (hook.onlyTask == 0 || hook.onlyTask == inputTask);
}

// Runs the hooks of a kind that see input for `target`'s task, newest first; true when one swallowed the event.
bool runHooks(int kind, int code, WPARAM wParam, LPARAM lParam, HWND target)
{
    InputState& s = input();
    // With no target the task is 0, which only the system-wide hooks match.
    const HTASK inputTask = target ? GetWindowTask(target) : 0;
    for (auto it = s.hooks.rbegin(); it != s.hooks.rend(); ++it)
        if (hookSees(it->second, kind, inputTask)) {
            // The outer value is saved because a hook procedure may itself cause hooks to run.
            // Without putting it back, a later CallNextHookEx of the outer hook would filter by
            // the inner task.
            const HTASK outer = std::exchange(s.hookedInputTask, inputTask);
            const bool swallowed = it->second.procedure(code, wParam, lParam) != 0;
            s.hookedInputTask = outer;
            // Only the newest matching hook is called from here; older ones run if it passes the
            // event on with CallNextHookEx. The iterator is not used after the call, so a hook may
            // remove itself while it runs.
            return swallowed;
        }
    return false;
}

// A hook limited to the ended task goes too, even when another task set it.
void forgetHooksOfEndedTask(HTASK task)
{
    std::erase_if(input().hooks,
                  [task](const auto& entry) { return entry.second.owner == task || entry.second.onlyTask == task; });
}

// The window that a press at a screen point is for, and whether its top-level window takes input at all.
HWND windowAt(POINT at)
{
    return WindowFromPoint(at);
}

// Climbs from a child through its parents to the top-level window, and one disabled window on the
// way refuses the input. Owners are not climbed, so a popup takes input while its owner is
// disabled.
bool acceptsInput(HWND window)
{
    for (const Window* w = find(window); w; w = isChild(*w) ? find(w->parent) : nullptr)
        if (w->style & WS_DISABLED)
            return false;
    return window != 0;
}

void dragTo(POINT at)
{
    InputState& s = input();
    Window* window = find(s.dragged);
    if (!window)
        return;
    const int dx = at.x - s.dragStart.x;
    const int dy = at.y - s.dragStart.y;
    if (dx || dy)
        s.movedWhileDragging = true;
    RECT r = s.startRect;
    if (s.drag == Drag::Move) {
        // An icon stays where it is, but the movement was noted above, so the release no longer
        // counts as a click that restores it.
        if (window->style & WS_MINIMIZE)
            return;
        OffsetRect(&r, dx, dy);
    } else if (s.drag == Drag::Size) {
        const LRESULT h = s.hit;
        // The dragged edge stops where the window would get narrower than the minimum, and the
        // opposite edge stays put. With left 50, right 300, a minimum of 100 and dx 220, left
        // would be 270 but is held at 200. A corner code matches one horizontal and one vertical
        // test.
        if (h == HTLEFT || h == HTTOPLEFT || h == HTBOTTOMLEFT)
            r.left = INT(std::min<int>(r.left + dx, r.right - GetSystemMetrics(SM_CXMINTRACK)));
        if (h == HTRIGHT || h == HTTOPRIGHT || h == HTBOTTOMRIGHT)
            r.right = INT(std::max<int>(r.right + dx, r.left + GetSystemMetrics(SM_CXMINTRACK)));
        if (h == HTTOP || h == HTTOPLEFT || h == HTTOPRIGHT)
            r.top = INT(std::min<int>(r.top + dy, r.bottom - GetSystemMetrics(SM_CYMINTRACK)));
        if (h == HTBOTTOM || h == HTBOTTOMLEFT || h == HTBOTTOMRIGHT)
            r.bottom = INT(std::max<int>(r.bottom + dy, r.top + GetSystemMetrics(SM_CYMINTRACK)));
    } else {
        return;
    }
    // The rectangles are in screen coordinates, but SetWindowPos places a child relative to its
    // parent's client area.
    POINT origin{r.left, r.top};
    if (isChild(*window))
        ScreenToClient(window->parent, &origin);
    SetWindowPos(s.dragged, 0, origin.x, origin.y, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void endDrag(POINT at)
{
    InputState& s = input();
    const HWND window = s.dragged;
    // The drag is cleared before the window is checked, so it also ends when the window has gone
    // in the meantime.
    const Drag drag = std::exchange(s.drag, Drag::None);
    s.dragged = 0;
    if (!IsWindow(window))
        return;
    if (drag == Drag::Button) {
        const Window* w = find(window);
        // The button acts only if the release falls on the same one as the press; sliding off it
        // first cancels the command.
        if (w && hitTest(*w, at) == s.hit) {
            const WPARAM command = s.hit == HTCLOSE       ? SC_CLOSE
                                   : s.hit == HTMINBUTTON ? SC_MINIMIZE
                                   : IsZoomed(window)     ? SC_RESTORE
                                                          : SC_MAXIMIZE;
            PostMessage(window, WM_SYSCOMMAND, command, packPoint(at.x, at.y));
        }
    } else if (drag == Drag::Move && !s.movedWhileDragging && IsIconic(window)) {
        // A click on an icon opens the window again.
        PostMessage(window, WM_SYSCOMMAND, SC_RESTORE, packPoint(at.x, at.y));
    }
}

} // namespace

// Begins a drag from the last stored pointer position, which is the start point for dragTo. Later
// moves and the release are taken from the window under the pointer by routeMouseMove and
// routeMouseButton, without SetCapture.
LRESULT startNonClientAction(HWND window, LRESULT hit)
{
    InputState& s = input();
    const Window* w = find(window);
    if (!w)
        return 0;
    s.dragged = window;
    s.hit = hit;
    s.dragStart = s.cursor;
    s.startRect = w->rect;
    s.movedWhileDragging = false;
    if (hit == HTCAPTION)
        s.drag = Drag::Move;
    else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT)
        s.drag = Drag::Size;
    else if (hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON)
        s.drag = Drag::Button;
    else
        s.dragged = 0;
    return 0;
}

// Clears the handles kept for the window without sending it messages. Clearing active before
// choosing a successor keeps SetActiveWindow from telling the destroyed window that it was
// deactivated.
void noteDestroyed(HWND window)
{
    InputState& s = input();
    if (s.focus == window)
        s.focus = 0;
    if (s.capture == window)
        s.capture = 0;
    if (s.dragged == window) {
        s.dragged = 0;
        s.drag = Drag::None;
    }
    if (s.active == window) {
        s.active = 0;
        for (HWND other : topLevel())
            if (other != window && IsWindowVisible(other) && IsWindowEnabled(other)) {
                // The loop stops right after this call, which can change the z-order being walked.
                SetActiveWindow(other);
                break;
            }
    }
}

// Focus inside the hidden window passes to its parent if it is a child, or to no window if it is
// top-level. Activation is handed on separately, below.
void noteHidden(HWND window)
{
    InputState& s = input();
    if (s.focus && (s.focus == window || IsChild(window, s.focus))) {
        const Window* w = find(window);
        SetFocus(w && isChild(*w) ? w->parent : 0);
    }
    if (s.active == window) {
        s.active = 0;
        const Window* w = find(window);
        // A visible owner comes first, so closing a popup leads back to the window it belongs to.
        // Failing that, the first visible and enabled top-level window is taken.
        HWND next = w && w->owner && IsWindowVisible(w->owner) ? w->owner : 0;
        for (HWND other : topLevel())
            if (!next && other != window && IsWindowVisible(other) && IsWindowEnabled(other))
                next = other;
        if (next)
            SetActiveWindow(next);
    }
}

void routeMouseMove(int x, int y)
{
    InputState& s = input();
    s.cursor = {INT(x), INT(y)};
    // A held caption button is not included, so moves still reach the windows during Drag::Button.
    if (s.drag == Drag::Move || s.drag == Drag::Size) {
        dragTo(s.cursor);
        return;
    }
    const HWND target = s.capture ? s.capture : windowAt(s.cursor);
    if (!target || !acceptsInput(target))
        return;
    POINT client = s.cursor;
    ScreenToClient(target, &client);
    // Moves are not hit-tested: the hook is told HTCLIENT wherever the pointer is, with the point
    // in screen coordinates.
    MOUSEHOOKSTRUCT hook{s.cursor, target, UINT(HTCLIENT), 0};
    if (runHooks(WH_MOUSE, HC_ACTION, WM_MOUSEMOVE, reinterpret_cast<LPARAM>(&hook), target))
        return;
    WPARAM keys =
        (GetKeyState(VK_LBUTTON) & 0x8000 ? MK_LBUTTON : 0) | (GetKeyState(VK_RBUTTON) & 0x8000 ? MK_RBUTTON : 0);
    PostMessage(target, WM_MOUSEMOVE, keys, packPoint(client.x, client.y));
}

// Order matters here: the button state is noted, a running drag takes the release, hooks may
// swallow the event, and a press activates the window before its message is queued.
void routeMouseButton(int x, int y, MouseButton button, bool down)
{
    InputState& s = input();
    s.cursor = {INT(x), INT(y)};
    keyboard::noteKey(button == MouseButton::Left ? VK_LBUTTON : VK_RBUTTON, down);
    if (!down && s.drag != Drag::None) {
        endDrag(s.cursor);
        return;
    }
    const HWND target = s.capture ? s.capture : windowAt(s.cursor);
    if (!target)
        return;
    if (!acceptsInput(target)) {
        MessageBeep(0);
        return;
    }
    // The window with the capture gets client messages wherever the pointer is, so its client
    // coordinates may be negative or beyond its size.
    const LRESULT hit = s.capture ? HTCLIENT : SendMessage(target, WM_NCHITTEST, 0, packPoint(x, y));
    MOUSEHOOKSTRUCT hook{s.cursor, target, UINT(hit), 0};
    const bool left = button == MouseButton::Left;
    const UINT clientMessage = left ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP) : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
    if (runHooks(WH_MOUSE, HC_ACTION, clientMessage, reinterpret_cast<LPARAM>(&hook), target))
        return;
    if (down) {
        const HWND top = topLevelOf(target);
        // The target is asked before its top-level window is activated; an answer of 3 leaves
        // activation as it is, and the press is still delivered.
        if (top && top != s.active &&
            SendMessage(target, WM_MOUSEACTIVATE, top, packPoint(int(hit), clientMessage)) != 3)
            SetActiveWindow(top);
    }
    if (hit == HTCLIENT) {
        POINT client = s.cursor;
        ScreenToClient(target, &client);
        // The button's own flag is dropped on release, as down is then 0. Shift with a left press
        // gives MK_LBUTTON | MK_SHIFT, and its release MK_SHIFT alone.
        WPARAM keys = (left ? MK_LBUTTON : MK_RBUTTON) * down;
        if (keyboard::shiftDown())
            keys |= MK_SHIFT;
        if (keyboard::controlDown())
            keys |= MK_CONTROL;
        PostMessage(target, clientMessage, keys, packPoint(client.x, client.y));
    } else if (left && down) {
        // Frame messages carry screen coordinates, unlike client ones. Only a left press produces
        // one; right buttons and releases on the frame post nothing.
        PostMessage(target, WM_NCLBUTTONDOWN, WPARAM(hit), packPoint(x, y));
    }
}

// Handles just the second click. A class with CS_DBLCLKS gets WM_LBUTTONDBLCLK in place of the
// second press; other classes, and the frame, get an ordinary click.
void routeDoubleClick(int x, int y)
{
    const HWND target = input().capture ? input().capture : windowAt({INT(x), INT(y)});
    const Window* w = find(target);
    if (!w || !acceptsInput(target))
        return;
    const LRESULT hit = SendMessage(target, WM_NCHITTEST, 0, packPoint(x, y));
    if (hit == HTCLIENT && (w->windowClass->info.style & CS_DBLCLKS)) {
        POINT client{INT(x), INT(y)};
        ScreenToClient(target, &client);
        PostMessage(target, WM_LBUTTONDBLCLK, MK_LBUTTON, packPoint(client.x, client.y));
        PostMessage(target, WM_LBUTTONUP, 0, packPoint(client.x, client.y));
    } else {
        routeMouseButton(x, y, MouseButton::Left, true);
        routeMouseButton(x, y, MouseButton::Left, false);
    }
}

void routeKey(BYTE virtualKey, bool down);

// Input is given to its window at once, and the PC then runs until every task waits again, so that the next input
// goes where this one left the focus, the capture and the windows.
template <typename Route>
void deliver(Route&& route)
{
    route();
    kernel::runUntilIdle();
}

void mouseMove(int x, int y)
{
    deliver([&] { routeMouseMove(x, y); });
}

void mouseButton(int x, int y, MouseButton button, bool down)
{
    deliver([&] { routeMouseButton(x, y, button, down); });
}

void mouseDoubleClick(int x, int y)
{
    // The first click is fully handled before the second is routed, so if it opened or closed a
    // window, the second goes to what is there now.
    click(x, y);
    deliver([&] { routeDoubleClick(x, y); });
}

void keyEvent(BYTE virtualKey, bool down)
{
    deliver([&] { routeKey(virtualKey, down); });
}

void routeKey(BYTE virtualKey, bool down)
{
    keyboard::noteKey(virtualKey, down);
    InputState& s = input();
    const HWND target = s.focus ? s.focus : s.active;
    const bool alt = keyboard::altDown() || virtualKey == VK_F10;
    // Repeat count 1 in the low bits, bit 29 for Alt, and bits 30 and 31 for a release: a plain
    // release gives 0xC0000001, a press with Alt held 0x20000001.
    const LPARAM data = LPARAM(1 | (alt ? 0x20000000 : 0) | (down ? 0 : 0xC0000000));
    if (runHooks(WH_KEYBOARD, HC_ACTION, virtualKey, data, target) || !target)
        return;
    // VK_MENU is tested by itself because on its release the key has already been noted as up, and
    // the message must still be WM_SYSKEYUP.
    const UINT message =
        alt || virtualKey == VK_MENU ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    PostMessage(target, message, virtualKey, data);
    // F1 alone asks for help: its window's DefWindowProc turns the request into WM_HELP.
    if (message == WM_KEYDOWN && virtualKey == VK_F1 && !keyboard::shiftDown() && !keyboard::controlDown() &&
        systemHasHelpMessages())
        PostMessage(target, WM_KEYF1, 0, 0);
}

bool systemHasHelpMessages()
{
    // GetVersion holds the major version in the low byte, so the bytes are swapped to compare as
    // one number. Version 3.10 is 0x0A03, becomes 0x030A and fails; 4.0 becomes 0x0400 and passes.
    const WORD version = LOWORD(GetVersion());
    return (LOBYTE(version) << 8 | HIBYTE(version)) >= 0x035F;
}

void click(int x, int y)
{
    mouseButton(x, y, MouseButton::Left, true);
    mouseButton(x, y, MouseButton::Left, false);
}

// Clicks at the centre of the rectangle by way of normal routing, so a window lying over that
// point gets the click instead.
void clickWindow(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    mouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Compares whole texts without regard to case or the & of mnemonics, so "ok" finds "&OK". The
// first visible match is kept, and 0 means none.
HWND findWindowByText(std::string_view text)
{
    auto plain = [](std::string_view s) {
        std::string result;
        for (char c : s)
            if (c != '&')
                result += char(std::tolower(static_cast<unsigned char>(c)));
        return result;
    };
    const std::string wanted = plain(text);
    HWND found = 0;
    for (HWND top : topLevel())
        forEachDescendant(top, [&](Window& w) {
            if (!found && reallyVisible(w) && plain(w.text) == wanted)
                found = w.handle;
        });
    return found;
}

void pressKey(BYTE virtualKey)
{
    keyEvent(virtualKey, true);
    keyEvent(virtualKey, false);
}

void typeText(std::string_view text)
{
    for (char c : text) {
        // The low byte is the key and 0x100 asks for Shift; a negative result means no key gives
        // the character, which is skipped. 'A' gives 0x141: Shift down, key 0x41 down and up,
        // Shift up.
        const int scan = VkKeyScan(c);
        if (scan < 0)
            continue;
        if (scan & 0x100)
            keyEvent(VK_SHIFT, true);
        pressKey(BYTE(scan & 0xFF));
        if (scan & 0x100)
            keyEvent(VK_SHIFT, false);
    }
}

} // namespace win::user

namespace win {

using namespace user;

HWND SetFocus(HWND window)
{
    InputState& s = input();
    if (window && !find(window))
        return 0;
    const HWND previous = s.focus;
    if (previous == window)
        return previous;
    if (window) {
        const HWND top = topLevelOf(window);
        // The focus lies in the active top-level window, so that one is activated first. Its
        // handlers may set the focus themselves, hence the check that follows.
        if (top != s.active)
            SetActiveWindow(top);
        if (s.focus == window)
            return previous;
    }
    // The new window holds the focus before the old one hears that it lost it.
    s.focus = window;
    if (previous && IsWindow(previous))
        SendMessage(previous, WM_KILLFOCUS, window, 0);
    // Handling WM_KILLFOCUS may have moved the focus again; the window is told only if it still
    // holds it.
    if (window && s.focus == window)
        SendMessage(window, WM_SETFOCUS, previous, 0);
    return previous;
}

HWND GetFocus()
{
    return input().focus;
}

HWND SetActiveWindow(HWND window)
{
    InputState& s = input();
    const Window* w = find(window);
    if (!w || isChild(*w))
        return 0;
    const HWND previous = s.active;
    if (previous == window)
        return previous;
    // Stored before any message goes out, so a handler that activates the same window again
    // returns at once instead of recursing.
    s.active = window;
    if (Window* owner = find(w->owner))
        owner->lastActivePopup = window;
    if (previous && IsWindow(previous)) {
        SendMessage(previous, WM_NCACTIVATE, FALSE, 0);
        SendMessage(previous, WM_ACTIVATE, 0, LPARAM(MAKELONG(window, 0)));
    }
    // SWP_NOACTIVATE keeps the raise from starting another activation, and a window already in
    // front is left alone.
    if (topLevel().empty() || topLevel().front() != window)
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessage(window, WM_NCACTIVATE, TRUE, 0);
    SendMessage(window, WM_ACTIVATE, 1, LPARAM(MAKELONG(previous, IsIconic(window))));
    return previous;
}

HWND GetActiveWindow()
{
    return input().active;
}

// An unknown handle or 0 ends the capture. The previous holder is returned either way.
HWND SetCapture(HWND window)
{
    return std::exchange(input().capture, find(window) ? window : 0);
}

void ReleaseCapture()
{
    input().capture = 0;
}

HWND GetCapture()
{
    return input().capture;
}

BOOL GetCursorPos(POINT* point)
{
    if (!point)
        return FALSE;
    *point = input().cursor;
    return TRUE;
}

// Only stores the position; no move is routed to a window.
void SetCursorPos(int x, int y)
{
    input().cursor = {INT(x), INT(y)};
}

HCURSOR SetCursor(HCURSOR cursor)
{
    static HCURSOR current = 0;
    return std::exchange(current, cursor);
}

HCURSOR LoadCursor(HINSTANCE instance, const ResourceKey& name)
{
    // The pointer is drawn by the host; a cursor is only a token that SetCursor hands back.
    return instance == 0 && name.isNumber() && name.number() >= IDC_ARROW && name.number() <= IDC_WAIT
               ? HCURSOR(name.number() - IDC_ARROW + 1)
               : 0;
}

int ShowCursor(BOOL show)
{
    static int count = 0;
    return count += show ? 1 : -1;
}

void MessageBeep(UINT) {}

// Disabled windows are found as well, so that the routing refuses the input rather than passing it
// to a window beneath.
HWND WindowFromPoint(POINT point)
{
    for (HWND top : topLevel()) {
        const Window* w = find(top);
        if (!w || !(w->style & WS_VISIBLE) || !PtInRect(&w->rect, point))
            continue;
        HWND found = top;
        // Down through the children: the topmost visible child whose rectangle holds the point.
        for (bool deeper = true; deeper;) {
            deeper = false;
            const Window* current = find(found);
            // Outside the client area the point is on this window's own frame, where no child is
            // looked for.
            if (!PtInRect(&current->client, point))
                break;
            for (HWND child : current->children) {
                const Window* c = find(child);
                // A window that calls itself transparent there (a static, a group box) lets the point through.
                if (c && (c->style & WS_VISIBLE) && PtInRect(&c->rect, point) &&
                    SendMessage(child, WM_NCHITTEST, 0, LPARAM(MAKELONG(WORD(point.x), WORD(point.y)))) !=
                        HTTRANSPARENT) {
                    found = child;
                    deeper = true;
                    break;
                }
            }
        }
        return found;
    }
    return 0;
}

// Takes the point in the parent's client coordinates and looks at direct children only, hidden and
// disabled ones included. Gives the parent if no child holds the point, and 0 outside the parent.
HWND ChildWindowFromPoint(HWND parent, POINT point)
{
    const Window* w = find(parent);
    if (!w)
        return 0;
    ClientToScreen(parent, &point);
    if (!PtInRect(&w->rect, point))
        return 0;
    for (HWND child : w->children)
        if (const Window* c = find(child); c && PtInRect(&c->rect, point))
            return child;
    return parent;
}

HHOOK SetWindowsHookEx(int kind, HOOKPROC procedure, HINSTANCE, HTASK task)
{
    // The static initializer registers the clean-up once, on the first call, however many hooks
    // are set later.
    static const bool forgetting = (kernel::onTaskExit(&forgetHooksOfEndedTask), true);
    (void)forgetting;
    if (!procedure || (kind != WH_KEYBOARD && kind != WH_MOUSE && kind != WH_MSGFILTER))
        return 0;
    if (task && !IsTask(task))
        return 0;
    InputState& s = input();
    const HHOOK hook = s.nextHook++;
    s.hooks[hook] = {kind, procedure, GetCurrentTask(), task};
    return hook;
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    return input().hooks.erase(hook) ? TRUE : FALSE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    auto& hooks = input().hooks;
    auto at = hooks.find(hook);
    if (at == hooks.end())
        return 0;
    const int kind = at->second.kind;
    // A reverse iterator made from a position points at the element before it, so the search
    // starts with the next older hook. With hooks 1, 2 and 3, a call from 2 goes on to 1.
    for (auto it = std::make_reverse_iterator(at); it != hooks.rend(); ++it)
        if (hookSees(it->second, kind, input().hookedInputTask))
            return it->second.procedure(code, wParam, lParam);
    return 0;
}

BOOL CallMsgFilter(MSG* message, int code)
{
    // The message's window decides whose hooks see it; without a message only system-wide hooks
    // are asked.
    return runHooks(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(message), message ? message->hwnd : 0);
}

} // namespace win
