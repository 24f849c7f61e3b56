// Input from the person at the PC, as the display (or a test standing in for it) delivers it: pointer moves,
// button presses and keys, in screen coordinates. Each becomes a queued message for the window it belongs to.
#pragma once

#include "platform/win/types.h"

#include <string_view>

namespace win::user {

enum class MouseButton { Left, Right };

void mouseMove(int x, int y);
void mouseButton(int x, int y, MouseButton button, bool down);
void mouseDoubleClick(int x, int y);
void keyEvent(BYTE virtualKey, bool down);

// Gives the oldest waiting input to its window; false when none waits. The message queue calls it when nothing else
// is posted.
bool routeNextInput();

// Conveniences for tests: a click (press and release), a key pressed and released, a string typed key by key.
void click(int x, int y);
void clickWindow(HWND window); // in the middle of a window
void pressKey(BYTE virtualKey);
void typeText(std::string_view text);

} // namespace win::user
