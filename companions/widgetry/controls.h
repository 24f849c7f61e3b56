// The parts of widgetry.dll that its main file reaches: the control classes of the despooler's and the spool
// manager's dialogs, and drawing a bitmap with a see-through colour.
#pragma once

#include "platform/gdi/gdi.h"

namespace widgetry {

// The bitmap button and the numeric field, registered for every task; false when one could not be.
bool registerControlClasses(win::HINSTANCE instance);
void unregisterControlClasses(win::HINSTANCE instance);

// Pixels of pure magenta are drawn as see-through, so that an overlay shows what lies under it.
inline constexpr win::COLORREF kSeeThrough = 0xFF00FF;
void drawSeeThrough(win::HDC dc, int x, int y, int width, int height, win::HDC source, int sourceWidth,
                    int sourceHeight);

} // namespace widgetry
