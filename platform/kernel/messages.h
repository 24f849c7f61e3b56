// Message queues, sent messages, timers and the clock.
//
// Every task has a queue. PostMessage leaves a message in the queue of the window's task; SendMessage calls the
// window procedure at once when the window is the sender's own, and otherwise runs it in the receiver's task, which
// takes it at its next message call (GetMessage, PeekMessage, Yield, or its own SendMessage) while the sender waits.
// GetMessage takes, in this order: sent messages (handled, never returned), posted messages, the quit message,
// a window to paint, then a timer that is due.
//
// Windows that the host makes outside any task (a test's dialog) have the host's queue. The host's GetMessage runs
// the tasks while that queue is empty, and answers the quit message once nothing more can come to it.
//
// The clock: while a window is on the screen it follows real time. Otherwise waiting takes no time: when every task
// waits, the clock moves straight to the next timer, and a loop that only polls the clock or the queue sees it move
// on by a millisecond a poll. Once every timer has come round a thousand times without anything else happening, the
// ticks stop: only timers are left, and a run without a display has nothing more to wait for.
#pragma once

#include "platform/kernel/windowtable.h"
#include "platform/win/types.h"

#include <chrono>
#include <functional>
#include <optional>

namespace win {

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_WININICHANGE = 0x001A;
inline constexpr UINT WM_DEVMODECHANGE = 0x001B;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_USER = 0x0400;

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;

struct MSG {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

using TIMERPROC = void (*)(HWND, UINT, UINT, DWORD);

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostAppMessage(HTASK task, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL GetMessage(MSG* message, HWND window, UINT first, UINT last); // FALSE for WM_QUIT
BOOL PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT flags);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessage(const MSG* message);
BOOL WaitMessage();
BOOL InSendMessage();
DWORD GetMessageTime();

UINT SetTimer(HWND window, UINT id, UINT elapse, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT id);

DWORD GetTickCount();
DWORD GetCurrentTime();

} // namespace win

namespace win::machine {
class Machine;
}

namespace win::kernel {

// The keyboard's translation of key messages into characters; without one, TranslateMessage does nothing.
void setTranslateHook(std::function<BOOL(const MSG&)> hook);
// Raw input (keys, clicks): asked when a task's queue has nothing for it, and when every task waits; it posts one
// event to the window it is for and answers true, or answers false when no input is waiting.
void setInputSource(std::function<bool()> source);
// Posts ahead of everything waiting in the queue, as the characters of a key being translated go.
BOOL postFirst(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// What GetMessage would take now (sent messages are answered first), without waiting; none when nothing is there.
std::optional<MSG> nextMessage(bool remove);

// The window manager's source of paint messages: a window of the task, within the filter (0: any), that needs
// painting, or 0. When a window comes to need painting, the window manager wakes its task.
void setPaintSource(std::function<HWND(HTASK task, HWND filter)> source);

enum class ClockMode { Skipping, Real };
// The display sets Real while a window is on the screen.
void setClockMode(ClockMode mode);
ClockMode clockMode();

// The display's wait while every task waits: it returns true when input came or the time given (none: no limit) is
// up, and false when the display has closed, so that nothing can come any more.
using OutsideWait = std::function<bool(std::optional<std::chrono::milliseconds> timeout)>;
void setOutsideWait(OutsideWait wait);

// The host, when every task waits: waits for the next timer (at once while waiting is skipped) or for the display's
// input, and wakes whoever can go on. False when nothing can ever come: no timer and no display, or, while waiting
// is skipped, only timers whose ticks no longer get anything done.
bool waitForOutside();

// Points the PC's announcements of rewritten win.ini sections (the printer store's) at a WM_WININICHANGE sent to
// every top-level window, with the section's name in lParam. Done for each PC that boots.
void announceWinIniChanges(machine::Machine& pc);

// How many timers a task has set and not killed.
std::size_t timerCount(HTASK task);

} // namespace win::kernel
