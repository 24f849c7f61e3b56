// A session at the PC's screen: the screen shown in a window on the host, the person's input given to the PC, until
// the window is closed (which ends the session as Windows ends: every program is asked, told, and stopped) or no
// program is left.
#pragma once

#include <string>

namespace win::user {

struct SessionOptions {
    std::string title = "Corvex PC";
    int scale = 2; // whole screen pixels a PC pixel
};

// False when the host has no display to show the screen on.
bool runOnDisplay(const SessionOptions& options);

// Ends the session of the running display as its close box would.
void requestSessionEnd();

// Asks every top-level window whether Windows may end (WM_QUERYENDSESSION), tells them (WM_ENDSESSION) and stops
// every task.
void endSession();

} // namespace win::user
