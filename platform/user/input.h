// Input from the person at the PC, as the display (or a test standing in for it) delivers it from the host: pointer
// moves, button presses and keys, in screen coordinates. Each becomes a queued message for the window it belongs to,
// and the PC runs until every task waits again before the call returns.
#pragma once

#include "platform/win/types.h"

#include <string_view>

namespace win::user {

enum class MouseButton { Left, Right };

void mouseMove(int x, int y);
void mouseButton(int x, int y, MouseButton button, bool down);
void mouseDoubleClick(int x, int y);
void keyEvent(BYTE virtualKey, bool down);

// Conveniences for tests: a click (press and release), a key pressed and released, a string typed key by key.
void click(int x, int y);
void clickWindow(HWND window); // in the middle of a window
void pressKey(BYTE virtualKey);
void typeText(std::string_view text);

// The visible window, top windows first, whose text is the one given (ignoring '&' marks and case), or 0: how a test
// finds a control by what it says.
HWND findWindowByText(std::string_view text);

} // namespace win::user
