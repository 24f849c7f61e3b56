/*
 * Draws lines, shapes, text and bitmaps for widgets through the BGI layer. A caller gives a
 * rectangle relative to the widget; BwSetViewPort or BwSetTextView shifts it for scrolled
 * containers, tests it against the exposure rectangle, sets the BGI viewport and rewrites the
 * rectangle in viewport coordinates. These two return -1 when the target lies outside what may be
 * drawn, and the primitive then draws nothing. Colour, fill, line style and exposure are global
 * state that stays in force until set again, so they have to be set before the primitive that uses
 * them.
 */
#include "src/dos/toolkit/draw.h"

#include "platform/dos/bgi.h"
#include "platform/dos/pc.h"
#include "src/dos/toolkit/comfunc.h"
#include "src/dos/toolkit/device/v21/event.h"
#include "src/dos/toolkit/group.h"
#include "src/dos/toolkit/screen/dosv/image.h"
#include "src/dos/toolkit/screen/dosv/outtext.h"
#include "src/dos/toolkit/winapi.h"

#include <algorithm>
#include <cstring>

namespace bw {

// Both rectangles are absolute and inclusive: BwExpRect bounds what may be drawn, and ViewPort is
// the BGI viewport last set, to which drawing coordinates are relative.
rect BwExpRect{0, 0, 639, 479};
rect ViewPort{0, 0, 639, 479};
short ForeGround = 0;
short BackGround = 7;
unsigned char LineWidth = 1;
Core* BwSelfDraw = nullptr;

// Columns: the colour index, the palette register it is routed to, then red, green and blue. Index
// 6, for instance, goes through register 20.
const std::array<std::array<short, 5>, 16> RgbTbl{{
    {0, 0, 0, 0, 0},
    {1, 1, 0, 0, 42},
    {2, 2, 0, 42, 0},
    {3, 3, 0, 42, 42},
    {4, 4, 42, 0, 0},
    {5, 5, 42, 0, 42},
    {6, 20, 42, 42, 0},
    {7, 7, 42, 42, 42},
    {8, 56, 16, 16, 16},
    {9, 57, 0, 0, 63},
    {10, 58, 0, 63, 0},
    {11, 59, 0, 63, 63},
    {12, 60, 63, 0, 0},
    {13, 61, 63, 0, 63},
    {14, 62, 63, 63, 0},
    {15, 63, 58, 58, 58},
}};

namespace {

// The mouse cursor stays hidden while a primitive touches the screen.
struct CursorHidden {
    CursorHidden() { BwTEventQueue::hideMouse(); }
    ~CursorHidden() { BwTEventQueue::showMouse(); }
};

rect moved(rect r, int dx, int dy)
{
    return {short(r.x1 + dx), short(r.y1 + dy), short(r.x2 + dx), short(r.y2 + dy)};
}

// How far a widget's drawing is shifted by the scrolled content of its containers, and the client area that
// clips it; a group drawing its own frame is not shifted by its own content offset.
struct Shift {
    int dx = 0, dy = 0;         // of what is drawn
    int viewDx = 0, viewDy = 0; // of the widget itself: only its ancestors' offsets move it
    std::optional<rect> clip;
};

// Walks from the widget up through its ancestors, adding up offsets and narrowing the clip. For a
// child of a group scrolled by 30 in y, inside one scrolled by 10, dy and viewDy are both -40; for
// the inner group itself, unless it is BwSelfDraw, dy is -40 but viewDy only -10. Unscrolled
// groups add neither shift nor clip, so without a clip every shift is zero.
Shift scrollShift(Core* widget)
{
    Shift shift;
    const auto add = [&](Group* group, bool movesWidget) {
        if (group->scrollX == 0 && group->scrollY == 0)
            return;
        shift.dx -= group->scrollX;
        shift.dy -= group->scrollY;
        if (movesWidget) {
            shift.viewDx -= group->scrollX;
            shift.viewDy -= group->scrollY;
        }
        rect client = group->client;
        if (group->parent) {
            rect parentRect;
            group->parent->getRect(&parentRect);
            client = moved(client, parentRect.x1, parentRect.y1);
        }
        shift.clip = shift.clip ? clampInto(*shift.clip, client) : client;
    };
    if (auto* group = dynamic_cast<Group*>(widget); group && widget != BwSelfDraw)
        add(group, false);
    for (Group* ancestor = widget->parent; ancestor; ancestor = ancestor->parent)
        add(ancestor, true);
    return shift;
}

// Common to both clip set-ups: `t` is the absolute target, `view` the viewport before the exposure clip.
short settleView(Core* widget, rect* r, rect t, rect view)
{
    if (!overlaps(t, BwExpRect))
        return -1;
    ViewPort = clampInto(view, BwExpRect);
    dos::bgi::setviewport(ViewPort.x1, ViewPort.y1, ViewPort.x2, ViewPort.y2, true);
    // Turns the widget-relative rectangle into viewport coordinates. With the widget at x 100 and
    // no scrolling, an x1 of 5 stays 5 while the viewport starts at 100; if exposure moves that
    // start to 120, it becomes -15 and falls outside on the left.
    rect corner;
    widget->getRect(&corner);
    const Shift shift = scrollShift(widget);
    *r = moved(*r, corner.x1 + shift.dx - ViewPort.x1, corner.y1 + shift.dy - ViewPort.y1);
    return 0;
}

} // namespace

void normalise(rect& r)
{
    if (r.x1 > r.x2)
        std::swap(r.x1, r.x2);
    if (r.y1 > r.y2)
        std::swap(r.y1, r.y2);
}

bool overlaps(const rect& a, const rect& b)
{
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

// Clamps each corner on its own. A rectangle wholly outside does not become empty but collapses
// onto the clip's edge: x 700 to 720 in 0 to 639 gives 639 to 639, so visibility has to be tested
// with overlaps. The inner max keeps the bounds in the order std::clamp requires even when the
// clip is reversed.
rect clampInto(rect r, const rect& clip)
{
    const auto clamp = [](short v, short lo, short hi) { return std::clamp(v, lo, std::max(lo, hi)); };
    return {clamp(r.x1, clip.x1, clip.x2), clamp(r.y1, clip.y1, clip.y2), clamp(r.x2, clip.x1, clip.x2),
            clamp(r.y2, clip.y1, clip.y2)};
}

void BwInitWindow(char mode, char*)
{
    auto& vga = dos::Pc::current().vga();
    dos::bgi::initgraph(vga);
    for (const auto& row : RgbTbl) {
        vga.setAttribute(row[0], row[1]);
        dos::bgi::setrgbpalette(row[1], row[2], row[3], row[4]);
    }
    // This has to follow the loop, which loads register 7 with 42, 42, 42 and would overwrite it.
    if (mode == 1)
        dos::bgi::setrgbpalette(7, 42, 42, 0);
    LoadSBfont();
    BwExpRect = {0, 0, 639, 479};
    ViewPort = BwExpRect;
}

void BwRestoreWindow()
{
    dos::bgi::closegraph();
}

// The viewport covers the whole visible part of the widget, so a shape is cut at the widget's
// edge, not at r. r is rewritten only on success, and its corners keep their order, as only the
// copy t is normalised.
short BwSetViewPort(Core* widget, rect* r)
{
    rect view;
    widget->getRect(&view);
    const Shift shift = scrollShift(widget);
    rect t = *r;
    normalise(t);
    t = moved(t, view.x1 + shift.dx, view.y1 + shift.dy);
    if (shift.clip) {
        view = clampInto(moved(view, shift.viewDx, shift.viewDy), *shift.clip);
        if (!overlaps(t, *shift.clip))
            return -1;
    }
    return settleView(widget, r, t, view);
}

// Unlike BwSetViewPort, this makes the target itself the viewport, so text or an image larger than
// r is cut off at its edges.
short BwSetTextView(Core* widget, rect* r)
{
    rect own;
    widget->getRect(&own);
    const Shift shift = scrollShift(widget);
    rect t = *r;
    normalise(t);
    t = moved(t, own.x1 + shift.dx, own.y1 + shift.dy);
    t = clampInto(t, moved(own, shift.viewDx, shift.viewDy));
    if (shift.clip) {
        if (!overlaps(t, *shift.clip))
            return -1;
        t = clampInto(t, *shift.clip);
    }
    return settleView(widget, r, t, t);
}

void BwSetExpRect(Core* shell, rect r)
{
    r = moved(r, shell->area.x1, shell->area.y1);
    BwExpRect = clampInto(r, shell->area);
}

void BwResetExpRect()
{
    if (ShellPtr)
        BwExpRect = ShellPtr->area;
    else
        BwExpRect = {0, 0, 639, 479};
}

void BwSetMode(short mode)
{
    dos::bgi::setwritemode(mode == 1 ? dos::bgi::WriteMode::ExclusiveOr : dos::bgi::WriteMode::Copy);
}

void BwSetLineStyle(short style, char width)
{
    LineWidth = static_cast<unsigned char>(width);
    const auto bgiStyle =
        style == 2 ? dos::bgi::LineStyle::Dashed : dos::bgi::LineStyle(std::clamp<short>(style, 0, 4));
    // Width 2 is passed on as 1 because the second line is drawn separately, by doubledLine and
    // the shape functions.
    dos::bgi::setlinestyle(bgiStyle, 0xFFFF, width == 2 ? 1 : width);
}

void BwSetColor(short foreground, short background)
{
    dos::bgi::setcolor(foreground);
    ForeGround = foreground;
    BackGround = background;
}

void BwSetFillStyle(short pattern, short colour)
{
    using P = std::array<std::uint8_t, 8>;
    switch (pattern) {
    case 0:
        dos::bgi::setfillstyle(dos::bgi::FillStyle::Solid, colour);
        break;
    case 1:
        dos::bgi::setfillpattern(P{0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF}, colour);
        break;
    case 2:
        dos::bgi::setfillpattern(P{0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE}, colour);
        break;
    case 3:
        dos::bgi::setfillpattern(P{0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F}, colour);
        break;
    default:
        dos::bgi::setfillpattern(P{0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, colour);
        break;
    }
}

namespace {

// A line in viewport coordinates, with its second line one pixel beside it when the line width is 2: a line at least
// as wide as high moves in y, a steeper one in x, towards the side its direction gives.
void doubledLine(int x1, int y1, int x2, int y2)
{
    dos::bgi::line(x1, y1, x2, y2);
    if (LineWidth != 2)
        return;
    if (std::abs(x2 - x1) >= std::abs(y2 - y1)) {
        // The side follows the direction: from (0,10) to (20,10) the second line is at y 9, and
        // from (20,10) to (0,10) it is at y 11. Swapping the end points therefore moves it to the
        // other side.
        const int s = x2 <= x1 ? 1 : -1;
        dos::bgi::line(x1, y1 + s, x2, y2 + s);
    } else {
        const int s = y2 <= y1 ? 1 : -1;
        dos::bgi::line(x1 + s, y1, x2 + s, y2);
    }
}

} // namespace

short BwLine(Core* widget, rect r)
{
    const CursorHidden hidden;
    // The line keeps its direction: only the clip set-up sees it normalised.
    rect probe = r;
    if (BwSetViewPort(widget, &probe) != 0)
        return -1;
    rect corner;
    widget->getRect(&corner);
    const Shift shift = scrollShift(widget);
    const int dx = corner.x1 + shift.dx - ViewPort.x1, dy = corner.y1 + shift.dy - ViewPort.y1;
    r = moved(r, dx, dy);
    doubledLine(r.x1, r.y1, r.x2, r.y2);
    return 0;
}

short BwPoly(Core* widget, short corners, rect r, char fill)
{
    const CursorHidden hidden;
    if (BwSetViewPort(widget, &r) != 0)
        return -1;
    using dos::bgi::Point;
    // The first corner is repeated at the end because drawpoly needs a closed outline of count + 1
    // points, while fillpoly closes the shape itself and gets count.
    std::array<Point, 5> points{};
    std::size_t count = 0;
    if (corners == 3) {
        points = {Point{r.x1 + (r.x2 - r.x1 + 1) / 2, r.y1}, Point{r.x2, r.y2}, Point{r.x1, r.y2},
                  Point{r.x1 + (r.x2 - r.x1 + 1) / 2, r.y1}, Point{}};
        count = 3;
    } else {
        points = {Point{r.x1, r.y1}, Point{r.x2, r.y1}, Point{r.x2, r.y2}, Point{r.x1, r.y2}, Point{r.x1, r.y1}};
        count = 4;
    }
    // An unfilled triangle of width 2 skips drawpoly, since the block below draws all its sides; a
    // filled shape still gets that block's lines on top.
    if (fill == 1)
        dos::bgi::fillpoly(std::span(points.data(), count));
    else if (!(corners == 3 && LineWidth == 2))
        dos::bgi::drawpoly(std::span(points.data(), count + 1));
    if (LineWidth == 2) {
        if (corners == 3) {
            // The three sides of the triangle one pixel smaller, each doubled as a line of width 2 is.
            rect inner = r;
            BwIncRect(&inner, -1);
            const int apex = inner.x1 + (inner.x2 - inner.x1 + 1) / 2;
            doubledLine(apex, inner.y1, inner.x2, inner.y2);
            doubledLine(inner.x2, inner.y2, inner.x1, inner.y2);
            doubledLine(inner.x1, inner.y2, apex, inner.y1);
        } else {
            dos::bgi::line(r.x1, r.y1 + 1, r.x2, r.y1 + 1);
            dos::bgi::line(r.x2 - 1, r.y1, r.x2 - 1, r.y2);
            dos::bgi::line(r.x2, r.y2 - 1, r.x1, r.y2 - 1);
            dos::bgi::line(r.x1 + 1, r.y2, r.x1 + 1, r.y1);
        }
    }
    return 0;
}

short BwEllipse(Core* widget, rect r, short startAngle, short endAngle)
{
    const CursorHidden hidden;
    if (BwSetViewPort(widget, &r) != 0)
        return -1;
    // Corners must be in order, or the radii come out negative. Halves are rounded down: x 10 to
    // 19 gives centre 14 and radius 4, reaching from 10 to 18.
    const int cx = r.x1 + (r.x2 - r.x1) / 2, cy = r.y1 + (r.y2 - r.y1) / 2;
    const int rx = (r.x2 - r.x1) / 2, ry = (r.y2 - r.y1) / 2;
    dos::bgi::ellipse(cx, cy, startAngle, endAngle, rx, ry);
    if (LineWidth == 2 && rx > 0 && ry > 0)
        dos::bgi::ellipse(cx, cy, startAngle, endAngle, rx - 1, ry - 1);
    return 0;
}

short BwFillEllipse(Core* widget, rect r)
{
    const CursorHidden hidden;
    if (BwSetViewPort(widget, &r) != 0)
        return -1;
    dos::bgi::fillellipse(r.x1 + (r.x2 - r.x1) / 2, r.y1 + (r.y2 - r.y1) / 2, (r.x2 - r.x1) / 2, (r.y2 - r.y1) / 2);
    return 0;
}

short BwString(Core* widget, rect r, const char* text, char font)
{
    if (!text)
        return 0;
    const CursorHidden hidden;
    if (BwSetTextView(widget, &r) != 0)
        return -1;
    DrawString(r.x1, r.y1, text, 0, font);
    return 0;
}

short BwCmstring(Core* widget, rect r, const BwTCmChar* cells)
{
    if (!cells)
        return 0;
    const CursorHidden hidden;
    if (BwSetTextView(widget, &r) != 0)
        return -1;
    short x = r.x1;
    // The text sits on the bottom edge of r, measured with font 0 whatever fonts the cells use:
    // with y2 at 39 and a height of 16, y is 24.
    const short y = short(r.y2 - BwCharHigh(nullptr, 0) + 1);
    // Consecutive cells of the same colours and font are drawn as one string. A run holds at least
    // one cell, since the first matches itself, so the loop always advances; one longer than 255
    // cells continues as another run at the new x.
    for (const BwTCmChar* run = cells; run->character != 0;) {
        const BwTCmChar* end = run;
        char text[256];
        std::size_t length = 0;
        while (end->character != 0 && (end->fontByte & 0x1F) == (run->fontByte & 0x1F) &&
               end->colours == run->colours && length < sizeof text - 1)
            text[length++] = char(end++->character);
        text[length] = 0;
        BwSetColor(run->colours & 0x0F, run->colours >> 4);
        DrawString(x, y, text, 0, char(run->fontByte & 0x1F));
        x = short(x + length * BwCharWidth(nullptr, char(run->fontByte & 0x1F)));
        run = end;
    }
    return 0;
}

short BwStringWidth(char*, char font, const char* text)
{
    return text ? short(std::strlen(text) * BwCharWidth(nullptr, font)) : 0;
}

short BwCmstringWidth(const BwTCmChar* cells, char*, short count)
{
    if (!cells)
        return 0;
    short widest = 0, width = 0;
    for (int i = 0; cells[i].character != 0 && (count < 0 || i < count); ++i) {
        if (cells[i].character == 13) {
            width = 0;
            continue;
        }
        width = short(width + BwCharWidth(nullptr, char(cells[i].fontByte & 0x1F)));
        widest = std::max(widest, width);
    }
    return widest;
}

// Each line is as high as its tallest cell: cells 16 and 24 high, a return and a line of 16 give
// 40. An empty line adds nothing.
short BwCmstringHigh(const BwTCmChar* cells, char*)
{
    if (!cells || cells[0].character == 0)
        return 0;
    short total = 0, line = 0;
    for (int i = 0; cells[i].character != 0; ++i) {
        if (cells[i].character == 13) {
            total = short(total + line);
            line = 0;
            continue;
        }
        line = std::max(line, BwCharHigh(nullptr, char(cells[i].fontByte & 0x1F)));
    }
    return short(total + line);
}

short BwCharWidth(char*, char font)
{
    return MyCSize[std::size_t(font >= MyCMax || font < 0 ? 0 : font)][0];
}
short BwCharHigh(char*, char font)
{
    return MyCSize[std::size_t(font >= MyCMax || font < 0 ? 0 : font)][1];
}

void BwGetCharSize(char* fontInfo, char font, short* width, short* height)
{
    *width = BwCharWidth(fontInfo, font);
    *height = BwCharHigh(fontInfo, font);
}

void BwSetScreenMode(char) {}

short BwDrawImage(Core* widget, rect r, const unsigned char* bitmap, std::size_t size)
{
    const auto readLong = [&](std::size_t at) {
        return std::uint32_t(bitmap[at]) | std::uint32_t(bitmap[at + 1]) << 8 | std::uint32_t(bitmap[at + 2]) << 16 |
               std::uint32_t(bitmap[at + 3]) << 24;
    };
    // The fixed positions below are those of a BMP file with a 40-byte info header: 14 + 40 = 54
    // bytes come before the palette.
    if (size < 54)
        return -1;
    const std::uint32_t offset = readLong(10);
    const short width = short(readLong(18) & 0xFFFF), height = short(readLong(22) & 0xFFFF);
    const unsigned bits = bitmap[28] | unsigned(bitmap[29]) << 8;
    // An offset at or past the end would make size - offset zero or wrap round. Negative heights,
    // which mark top-down bitmaps, are refused as well.
    if (width <= 0 || height <= 0 || offset >= size)
        return -1;
    const CursorHidden hidden;
    if (BwSetTextView(widget, &r) != 0)
        return -1;
    const ImageMode mode = bits == 1 ? ImageMode::Mono : ImageMode::Colour16;
    char swap78 = 0;
    // Palette entries 7 and 8 take four bytes each at 82 and 86, hence the minimum of 90. RgbTbl
    // has its lighter grey at 7, so a bitmap whose entry 7 is lower than its entry 8 is flagged.
    if (mode == ImageMode::Colour16 && size >= 54 + 9 * 4)
        swap78 = readLong(54 + 7 * 4) < readLong(54 + 8 * 4) ? 1 : 0;
    DrawImage(r.x1, r.y1, width, height, bitmap + offset, size - offset, mode, swap78);
    return 0;
}

} // namespace bw
