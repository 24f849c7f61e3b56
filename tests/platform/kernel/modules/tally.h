// The messages that the test program tally answers.
#pragma once

#include "platform/kernel/messages.h"

namespace tallyapp {

inline constexpr win::UINT COUNT = win::WM_USER + 1;       // adds one to the instance's tally and answers it
inline constexpr win::UINT WHICH_TASK = win::WM_USER + 2;  // answers the task that runs the window procedure
inline constexpr win::UINT PREVIOUS = win::WM_USER + 3;    // answers the program's previous instance
inline constexpr win::UINT BUMP_SHARED = win::WM_USER + 4; // bumps the shared library's counter
inline constexpr win::UINT START_TIMER = win::WM_USER + 5; // sets a timer of wParam milliseconds on the window

} // namespace tallyapp
