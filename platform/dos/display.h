// Shows a running DOS program on the host's desktop: its VGA screen with the mouse cursor over it, and the keys and
// mouse a person gives there as the PC's keyboard and mouse. The clock runs on by the real time between inputs, so a
// double click is as quick as on the machine.
#pragma once

#include "platform/dos/session.h"

#include <string>

namespace dos {

// Runs until the program ends or the window is closed (which switches the PC off). False, with nothing done, when
// the host has no display.
bool runOnDisplay(Session& session, const std::string& title, int scale = 2);

} // namespace dos
