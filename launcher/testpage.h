// The test page that `corvex print` prints when it is given no file: a title and text in several sizes and styles,
// lines, shapes, hatches, ink bars, grey and colour ramps and a continuous-tone picture, drawn with GDI alone onto
// any device context, in the units of the device.
#pragma once

#include "platform/gdi/gdi.h"

namespace launcher {

// Draws the page into `width` x `height` device pixels at `dpi` pixels an inch.
void drawTestPage(win::HDC dc, int width, int height, int dpi);

} // namespace launcher
