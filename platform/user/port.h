// What the window manager needs of the message services: window handles with their task and procedure, sending and
// posting, and the queue that modal loops read. The message services own all of it; this small seam lets USER be
// built and tested on its own, with every window in one task, sent messages as direct calls and one queue.
#pragma once

#include "platform/win/types.h"

#include <functional>
#include <optional>

namespace win {

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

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

inline constexpr UINT SW_HIDE = 0;
inline constexpr UINT SW_SHOWNORMAL = 1;
inline constexpr UINT SW_SHOWMINIMIZED = 2;
inline constexpr UINT SW_SHOW = 5;
inline constexpr UINT SW_SHOWMINNOACTIVE = 7;

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

struct MSG {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

} // namespace win

namespace win::user::port {

HWND createHandle(WNDPROC procedure, HWND parent, HINSTANCE instance);
void destroyHandle(HWND window);
bool isWindow(HWND window);
WNDPROC procedureOf(HWND window);
void setProcedure(HWND window, WNDPROC procedure);

LRESULT send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// `first`: ahead of everything waiting, as the characters of a key being translated go.
bool post(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool first = false);
void postQuit(int exitCode);
// The next message for the task, or none when nothing more will come: posted messages first, then the quit
// message, then input from the input source, then a window that needs painting (from the paint source).
std::optional<MSG> next(bool remove);
void setPaintSource(std::function<HWND()> source);
// Raw input, turned into posted messages one event at a time when the queue is empty; true when it gave one.
void setInputSource(std::function<bool()> source);

} // namespace win::user::port
