/*
 * Draws raised and sunken edges, check boxes, radio buttons and arrows onto a caller's device
 * context, in system colours looked up at each call. Edges are two nested rings of one-pixel
 * lines, and the check box puts the sunken edge around its own fill and tick. The radio button is
 * built from ellipses and arcs instead, with light and dark halves that give the same depth.
 * Nothing is kept between calls: pens and brushes are made for a drawing step and deleted after
 * it.
 */
#include "platform/user/draw3d.h"

namespace win::user {

void drawLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour)
{
    const HPEN pen = CreatePen(PS_SOLID, 1, colour);
    const HGDIOBJ old = SelectObject(dc, pen);
    MoveTo(dc, x0, y0);
    LineTo(dc, x1, y1);
    // The pen has to leave the context before it is deleted, so the old one goes back in first.
    SelectObject(dc, old);
    DeleteObject(pen);
}

namespace {

// One ring of an edge: top and left in one colour, bottom and right in another.
void ring(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    // The end point of a line is not drawn, so the four sides meet without gaps. This one also
    // colours the bottom-left pixel, which the last line then paints over in the bottom-right
    // colour.
    drawLine(dc, r.left, r.bottom - 1, r.left, r.top, topLeft);
    drawLine(dc, r.left, r.top, r.right - 1, r.top, topLeft);
    drawLine(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1, bottomRight);
    // Running to left - 1 includes the pixel at left: for a rectangle from 0 to 4 it covers x = 3
    // down to 0.
    drawLine(dc, r.right - 1, r.bottom - 1, r.left - 1, r.bottom - 1, bottomRight);
}

} // namespace

void drawEdge(HDC dc, const RECT& rect, Edge edge)
{
    const COLORREF white = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF light = GetSysColor(COLOR_3DLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    RECT inner = rect;
    InflateRect(&inner, -1, -1);
    switch (edge) {
    case Edge::RaisedButton:
        ring(dc, rect, white, dark);
        ring(dc, inner, light, shadow);
        break;
    case Edge::PushedButton:
        ring(dc, rect, dark, dark);
        ring(dc, inner, shadow, shadow);
        break;
    case Edge::RaisedWindow:
        ring(dc, rect, light, dark);
        ring(dc, inner, white, shadow);
        break;
    case Edge::SunkenField:
        ring(dc, rect, shadow, white);
        ring(dc, inner, dark, light);
        break;
    case Edge::Etched: {
        // Both rings are one pixel smaller than rect, so that the white one, shifted by (1, 1),
        // still ends inside it. For 0..10 the dark ring spans 0..9 and the white one 1..10. White
        // goes first, as the dark ring must win where they cross.
        RECT outer = rect;
        outer.right = INT(outer.right - 1);
        outer.bottom = INT(outer.bottom - 1);
        RECT offset = outer;
        OffsetRect(&offset, 1, 1);
        ring(dc, offset, white, white);
        ring(dc, outer, shadow, shadow);
        break;
    }
    }
}

void drawCheckBox(HDC dc, int x, int y, CheckState state, bool pushed, bool disabled)
{
    const RECT box{INT(x), INT(y), INT(x + checkBoxSize), INT(y + checkBoxSize)};
    RECT inside = box;
    // The edge is two pixels thick, so the fill covers the 9 by 9 pixels within it.
    InflateRect(&inside, -2, -2);
    const bool grey = pushed || disabled || state == CheckState::Indeterminate;
    const HBRUSH fill = CreateSolidBrush(GetSysColor(grey ? COLOR_BTNFACE : COLOR_WINDOW));
    FillRect(dc, &inside, fill);
    DeleteObject(fill);
    drawEdge(dc, box, Edge::SunkenField);
    if (state == CheckState::Clear)
        return;
    // The tick: a short stroke down to the right, then a long one up, three pixels thick.
    const COLORREF ink =
        GetSysColor(disabled || state == CheckState::Indeterminate ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT);
    // For t = 0 the strokes cover (3,5), (4,6) and then (5,7) up to (9,3), relative to the box;
    // the next two passes repeat them one pixel lower.
    for (int t = 0; t < 3; ++t) {
        drawLine(dc, x + 3, y + 5 + t, x + 5, y + 7 + t, ink);
        drawLine(dc, x + 5, y + 7 + t, x + 10, y + 2 + t, ink);
    }
}

void drawRadioButton(HDC dc, int x, int y, bool checked, bool pushed, bool disabled)
{
    const int s = checkBoxSize - 1;
    const HBRUSH fill = CreateSolidBrush(GetSysColor(pushed || disabled ? COLOR_BTNFACE : COLOR_WINDOW));
    const HGDIOBJ oldBrush = SelectObject(dc, fill);
    // Without a pen the ellipse is pure fill; the ring is drawn over its rim afterwards.
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, x + 1, y + 1, x + s + 1, y + s + 1);
    SelectObject(dc, oldBrush);
    DeleteObject(fill);
    // Upper-left half of the ring in shadow colours, lower-right half in light ones.
    auto arc = [&](int inset, COLORREF colour, bool upper) {
        const HPEN pen = CreatePen(PS_SOLID, 1, colour);
        SelectObject(dc, pen);
        // Arc runs counter-clockwise by default, so top right to bottom left passes the upper-left
        // side, and the swapped end points give the lower-right side.
        const int a = inset, b = s + 1 - inset;
        if (upper)
            Arc(dc, x + a, y + a, x + b, y + b, x + b, y + a, x + a, y + b);
        else
            Arc(dc, x + a, y + a, x + b, y + b, x + a, y + b, x + b, y + a);
        // Frees the pen for deletion and leaves the null pen in place, which the dot below relies
        // on to have no outline.
        SelectObject(dc, GetStockObject(NULL_PEN));
        DeleteObject(pen);
    };
    arc(0, GetSysColor(COLOR_BTNSHADOW), true);
    arc(0, GetSysColor(COLOR_BTNHIGHLIGHT), false);
    arc(1, GetSysColor(COLOR_3DDKSHADOW), true);
    arc(1, GetSysColor(COLOR_3DLIGHT), false);
    if (checked) {
        const HBRUSH dot = CreateSolidBrush(GetSysColor(disabled ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT));
        SelectObject(dc, dot);
        Ellipse(dc, x + 4, y + 4, x + 9, y + 9);
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(dot);
    }
    SelectObject(dc, oldPen);
}

void drawArrow(HDC dc, const RECT& r, Arrow direction, bool disabled)
{
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    auto triangle = [&](int dx, COLORREF colour) {
        // Four lines of 7, 5, 3 and 1 pixels taper to the tip; dx moves the whole arrow right and
        // down alike.
        for (int i = 0; i < 4; ++i) {
            switch (direction) {
            case Arrow::Down:
                drawLine(dc, cx - 3 + i + dx, cy - 2 + i + dx, cx + 4 - i + dx, cy - 2 + i + dx, colour);
                break;
            case Arrow::Up:
                drawLine(dc, cx - 3 + i + dx, cy + 1 - i + dx, cx + 4 - i + dx, cy + 1 - i + dx, colour);
                break;
            case Arrow::Right:
                drawLine(dc, cx - 1 + i + dx, cy - 3 + i + dx, cx - 1 + i + dx, cy + 4 - i + dx, colour);
                break;
            case Arrow::Left:
                drawLine(dc, cx + 2 - i + dx, cy - 3 + i + dx, cx + 2 - i + dx, cy + 4 - i + dx, colour);
                break;
            }
        }
    };
    if (disabled) {
        // The highlight copy lies one pixel off and is drawn first, so the shadow-coloured arrow
        // covers it and leaves just an embossed rim.
        triangle(1, GetSysColor(COLOR_BTNHIGHLIGHT));
        triangle(0, GetSysColor(COLOR_BTNSHADOW));
    } else {
        triangle(0, GetSysColor(COLOR_BTNTEXT));
    }
}

} // namespace win::user
