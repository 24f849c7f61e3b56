/*
 * Keeps a table of window handles and one message queue, and builds the Windows message calls on
 * them. SendMessage and DispatchMessage call a window's procedure directly; PostMessage and
 * TranslateMessage add to the queue, which GetMessage and PeekMessage read through next(). All of
 * them share the single Handles object without locking, so they belong on one thread. The input
 * and paint sources are optional and are asked only when nothing is queued.
 */
#include "platform/user/port.h"

#include "platform/keyboard/keyboard.h"
#include "platform/user/user.h"

#include <deque>
#include <map>
#include <utility>

namespace win::user::port {

namespace {

struct Handles {
    std::map<HWND, WNDPROC> procedures;
    HWND next = 0x0200;
    std::deque<MSG> queue;
    std::optional<int> quit;
    std::function<HWND()> paintSource;
    std::function<bool()> inputSource;
};

Handles& handles()
{
    static Handles instance;
    return instance;
}

} // namespace

HWND createHandle(WNDPROC procedure, HWND, HINSTANCE)
{
    Handles& h = handles();
    // Zero stands for no window in post() and DispatchMessage, so it is not given out. Handles
    // still in use are passed over too: if next comes round to 0x0200 while that window lives, the
    // new one gets 0x0201, if free.
    while (h.next == 0 || h.next == 0xFFFF || h.procedures.contains(h.next))
        ++h.next;
    const HWND window = h.next++;
    h.procedures[window] = procedure;
    return window;
}

void destroyHandle(HWND window)
{
    handles().procedures.erase(window);
    // Waiting messages go with the window; otherwise a later window given the same number could
    // receive them.
    std::erase_if(handles().queue, [window](const MSG& m) { return m.hwnd == window; });
}

bool isWindow(HWND window)
{
    return handles().procedures.contains(window);
}

WNDPROC procedureOf(HWND window)
{
    auto found = handles().procedures.find(window);
    return found == handles().procedures.end() ? nullptr : found->second;
}

void setProcedure(HWND window, WNDPROC procedure)
{
    // An unknown handle is not added, since an entry would make isWindow() true for it.
    if (auto found = handles().procedures.find(window); found != handles().procedures.end())
        found->second = procedure;
}

LRESULT send(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC procedure = procedureOf(window);
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

bool post(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool first)
{
    if (window && !isWindow(window))
        return false;
    const MSG entry{window, message, wParam, lParam, 0, {}};
    if (first)
        handles().queue.push_front(entry);
    else
        handles().queue.push_back(entry);
    return true;
}

void postQuit(int exitCode)
{
    handles().quit = exitCode;
}

std::optional<MSG> next(bool remove)
{
    Handles& h = handles();
    // An event may leave the queue empty, so the source is asked again until a message or a quit
    // is there, or it has no more.
    while (h.queue.empty() && !h.quit && h.inputSource && h.inputSource()) {
    }
    if (!h.queue.empty()) {
        MSG message = h.queue.front();
        if (remove)
            h.queue.pop_front();
        return message;
    }
    if (h.quit) {
        MSG message{0, WM_QUIT, WPARAM(*h.quit), 0, 0, {}};
        if (remove)
            h.quit.reset();
        return message;
    }
    // This WM_PAINT is made on the spot, not taken from the queue, so `remove` has no effect on
    // it.
    if (h.paintSource)
        if (const HWND window = h.paintSource())
            return MSG{window, WM_PAINT, 0, 0, 0, {}};
    return std::nullopt;
}

void setPaintSource(std::function<HWND()> source)
{
    handles().paintSource = std::move(source);
}

void setInputSource(std::function<bool()> source)
{
    handles().inputSource = std::move(source);
}

} // namespace win::user::port

namespace win {

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return user::port::send(window, message, wParam, lParam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return user::port::post(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    user::port::postQuit(exitCode);
}

BOOL GetMessage(MSG* message, HWND, UINT, UINT)
{
    const auto next = user::port::next(true);
    // Nothing more can come to a single task whose queue is empty: it ends as if told to quit.
    *message = next.value_or(MSG{0, WM_QUIT, 0, 0, 0, {}});
    return message->message != WM_QUIT;
}

BOOL PeekMessage(MSG* message, HWND, UINT, UINT, UINT flags)
{
    const auto next = user::port::next(flags & PM_REMOVE);
    if (!next)
        return FALSE;
    *message = *next;
    return TRUE;
}

BOOL TranslateMessage(const MSG* message)
{
    if (!message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN))
        return FALSE;
    const auto character = keyboard::characterOf(BYTE(message->wParam));
    if (!character)
        return FALSE;
    const UINT kind = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // Put in front so that the character comes before messages already waiting, such as the key's
    // release.
    return user::port::post(message->hwnd, kind, WPARAM(BYTE(*character)), message->lParam, true);
}

LRESULT DispatchMessage(const MSG* message)
{
    return message && message->hwnd
               ? user::port::send(message->hwnd, message->message, message->wParam, message->lParam)
               : 0;
}

} // namespace win
