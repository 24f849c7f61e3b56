// The 3-D look of the desktop: raised and sunken edges, check boxes, radio buttons and arrows, drawn the same way
// wherever they appear (controls, frames, the system's check-box bitmap).
#pragma once

#include "platform/user/user.h"

namespace win::user {

enum class Edge {
    RaisedButton, // a button at rest
    PushedButton, // a button held down
    RaisedWindow, // a window's frame
    SunkenField,  // edit fields, list boxes, check boxes
    Etched,       // group boxes and separators
};
void drawEdge(HDC dc, const RECT& rect, Edge edge);

enum class CheckState { Clear, Checked, Indeterminate };
inline constexpr int checkBoxSize = 13;
void drawCheckBox(HDC dc, int x, int y, CheckState state, bool pushed, bool disabled);
void drawRadioButton(HDC dc, int x, int y, bool checked, bool pushed, bool disabled);

enum class Arrow { Up, Down, Left, Right };
void drawArrow(HDC dc, const RECT& rect, Arrow direction, bool disabled);

// A line of pixels in a solid colour, from (x0, y0) up to (x1, y1) exclusive.
void drawLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour);

} // namespace win::user
