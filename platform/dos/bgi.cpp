/*
 * Draws lines, polygons and ellipses pixel by pixel on a VGA, using one drawing state shared by
 * all calls. The setters only change that state, except for the palette call, which goes straight
 * to the adapter. Shapes are worked out in viewport coordinates, and their pixels pass through one
 * function that clips, moves them to screen coordinates and plots. initgraph has to come first:
 * without an adapter pixels are dropped, and both initgraph and closegraph reset the state.
 */
#include "platform/dos/bgi.h"

#include "platform/dos/vga.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace dos::bgi {

namespace {

struct State {
    // Borrowed from initgraph's caller; it has to live until closegraph.
    Vga* vga = nullptr;
    // The viewport in screen coordinates, with both corners inside it.
    int vx1 = 0, vy1 = 0, vx2 = Vga::width - 1, vy2 = Vga::height - 1;
    bool clip = true;
    int colour = 15;
    std::uint16_t linePattern = 0xFFFF;
    int thickness = 1;
    int fillColour = 15;
    std::array<std::uint8_t, 8> fillPattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    bool exclusiveOr = false;
};

State state;

// Bit 15 belongs to a line's first pixel. 0xF8F8 thus gives five pixels on and three off, and
// 0xFC78 gives six on, three off, four on, three off.
constexpr std::uint16_t patternOf(LineStyle style, std::uint16_t user)
{
    switch (style) {
    case LineStyle::Dotted:
        return 0xCCCC;
    case LineStyle::Center:
        return 0xFC78;
    case LineStyle::Dashed:
        return 0xF8F8;
    case LineStyle::User:
        return user;
    default:
        return 0xFFFF;
    }
}

bool visible(int x, int y)
{
    const int ax = x + state.vx1, ay = y + state.vy1;
    // The screen edge holds even with clipping off. With the viewport's left at 100, x = -5 is
    // screen column 95: hidden when clipping, drawn otherwise.
    if (ax < 0 || ay < 0 || ax >= Vga::width || ay >= Vga::height)
        return false;
    return !state.clip || (ax >= state.vx1 && ay >= state.vy1 && ax <= state.vx2 && ay <= state.vy2);
}

void dot(int x, int y, int colour, bool exclusiveOr)
{
    if (state.vga && visible(x, y))
        state.vga->plot(x + state.vx1, y + state.vy1, colour, exclusiveOr);
}

// One pixel of a pattern fill: set pattern bits in the fill colour, clear bits in colour 0, anchored to the screen.
void fillDot(int x, int y)
{
    const int ax = x + state.vx1, ay = y + state.vy1;
    // Bit 7 is the leftmost pixel: screen column 10 is pattern column 2 and so reads bit 5. Screen
    // anchoring lets neighbouring shapes join without a seam.
    const bool on = (state.fillPattern[std::size_t(ay & 7)] >> (7 - (ax & 7))) & 1;
    // Fills always copy; the write mode applies to lines and outlines.
    dot(x, y, on ? state.fillColour : 0, false);
}

// A line in the current colour and style; `skipLast` leaves its end pixel to the next segment of a polygon.
void plotLine(int x1, int y1, int x2, int y2, bool skipLast)
{
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    const bool flat = dx >= dy;
    // Bresenham's error term for all directions. From (0,0) to (4,2) it starts at 2 and the pixels
    // are (0,0), (1,0), (2,1), (3,1), (4,2).
    int error = dx - dy;
    int x = x1, y = y1;
    // Both ends count, so a single point takes one step, or none when its last pixel is skipped.
    const int steps = std::max(dx, dy) + 1 - (skipLast ? 1 : 0);
    for (int i = 0; i < steps; ++i) {
        // The pattern repeats every 16 steps and starts again with each segment.
        if ((state.linePattern >> (15 - i % 16)) & 1) {
            dot(x, y, state.colour, state.exclusiveOr);
            if (state.thickness == 3) {
                // A thick line widens across its direction.
                if (flat) {
                    dot(x, y - 1, state.colour, state.exclusiveOr);
                    dot(x, y + 1, state.colour, state.exclusiveOr);
                } else {
                    dot(x - 1, y, state.colour, state.exclusiveOr);
                    dot(x + 1, y, state.colour, state.exclusiveOr);
                }
            }
        }
        // Taken once, because both tests must see the error from before either step.
        const int e2 = 2 * error;
        if (e2 > -dy) {
            error -= dy;
            x += sx;
        }
        if (e2 < dx) {
            error += dx;
            y += sy;
        }
    }
}

void outline(std::span<const Point> points)
{
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const bool last = i + 2 == points.size();
        // In exclusive-or mode a joint drawn by both segments would be inverted twice and vanish,
        // so segments before the last leave their end pixel out.
        plotLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, !last && state.exclusiveOr);
    }
}

// The points of an ellipse, one for every boundary pixel, by the midpoint method.
std::vector<Point> ellipsePoints(int rx, int ry)
{
    std::vector<Point> quarter;
    // A zero radius leaves a straight line along one axis, which the midpoint steps below don't
    // handle.
    if (rx == 0 || ry == 0) {
        for (int x = 0; x <= rx; ++x)
            quarter.push_back({x, 0});
        for (int y = 0; y <= ry; ++y)
            quarter.push_back({0, y});
    } else {
        const double a2 = double(rx) * rx, b2 = double(ry) * ry;
        int x = 0, y = ry;
        double d1 = b2 - a2 * ry + 0.25 * a2;
        // While the curve is flatter than 45 degrees x moves on every step and y only sometimes;
        // after that the roles swap. For radii 2 and 2 this loop gives (0,2) and (1,2), the next
        // one (2,1) and (2,0).
        while (b2 * x < a2 * y) {
            quarter.push_back({x, y});
            if (d1 < 0)
                d1 += b2 * (2 * x + 3);
            else {
                d1 += b2 * (2 * x + 3) + a2 * (-2 * y + 2);
                --y;
            }
            ++x;
        }
        double d2 = b2 * (x + 0.5) * (x + 0.5) + a2 * (y - 1.0) * (y - 1.0) - a2 * b2;
        while (y >= 0) {
            quarter.push_back({x, y});
            if (d2 > 0)
                d2 += a2 * (-2 * y + 3);
            else {
                d2 += b2 * (2 * x + 2) + a2 * (-2 * y + 3);
                ++x;
            }
            --y;
        }
    }
    std::vector<Point> all;
    for (const auto& p : quarter)
        for (const auto& [sx, sy] : {std::pair{1, 1}, {-1, 1}, {1, -1}, {-1, -1}}) {
            const Point q{p.x * sx, p.y * sy};
            // Points on an axis mirror onto themselves. Kept twice, they would cancel out in
            // exclusive-or mode. The four points above become 12, not 16.
            if (std::find_if(all.begin(), all.end(), [&](const Point& r) { return r.x == q.x && r.y == q.y; }) ==
                all.end())
                all.push_back(q);
        }
    return all;
}

} // namespace

void initgraph(Vga& vga)
{
    state = State{};
    state.vga = &vga;
    vga.setGraphicsMode();
}

void closegraph()
{
    if (state.vga)
        state.vga->setTextMode();
    state = State{};
}

bool active()
{
    return state.vga != nullptr;
}

void setviewport(int x1, int y1, int x2, int y2, bool clip)
{
    state.vx1 = x1;
    state.vy1 = y1;
    state.vx2 = x2;
    state.vy2 = y2;
    state.clip = clip;
}

void setcolor(int colour)
{
    state.colour = colour & 15;
}
int getcolor()
{
    return state.colour;
}

void setlinestyle(LineStyle style, std::uint16_t pattern, int thickness)
{
    state.linePattern = patternOf(style, pattern);
    // Widths other than 3 are drawn as 1.
    state.thickness = thickness == 3 ? 3 : 1;
}

void setfillstyle(FillStyle style, int colour)
{
    state.fillColour = colour & 15;
    // Styles other than Empty fill solid here; a pattern of one's own comes from setfillpattern.
    // Empty paints colour 0 rather than leaving the background.
    state.fillPattern.fill(style == FillStyle::Empty ? 0x00 : 0xFF);
}

void setfillpattern(const std::array<std::uint8_t, 8>& pattern, int colour)
{
    state.fillColour = colour & 15;
    state.fillPattern = pattern;
}

void setwritemode(WriteMode mode)
{
    state.exclusiveOr = mode == WriteMode::ExclusiveOr;
}

void setrgbpalette(int dacRegister, int red, int green, int blue)
{
    if (state.vga)
        state.vga->setDac(dacRegister, red, green, blue);
}

void line(int x1, int y1, int x2, int y2)
{
    plotLine(x1, y1, x2, y2, false);
}

void drawpoly(std::span<const Point> points)
{
    outline(points);
}

void fillpoly(std::span<const Point> points)
{
    if (points.empty())
        return;
    // Even-odd scan conversion at pixel centres, then the outline over the edges.
    int top = points[0].y, bottom = points[0].y;
    for (const auto& p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    for (int y = top; y <= bottom; ++y) {
        std::vector<double> crossings;
        // Vertices have whole coordinates, so none lies on this line. Horizontal edges drop out,
        // and the crossings of a closed polygon come in pairs.
        const double cy = y + 0.5;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point a = points[i], b = points[(i + 1) % points.size()];
            if ((a.y <= cy) == (b.y <= cy))
                continue;
            crossings.push_back(a.x + (cy - a.y) * (b.x - a.x) / double(b.y - a.y));
        }
        // Crossings were found in edge order; pairing them as entry and exit needs them from left
        // to right.
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
            for (int x = int(std::ceil(crossings[i] - 0.5)); x <= int(std::floor(crossings[i + 1] - 0.5)); ++x)
                fillDot(x, y);
    }
    // A square from 0 to 4 fills only columns and rows 0 to 3, so the closed outline supplies the
    // right and bottom edges.
    std::vector<Point> closed(points.begin(), points.end());
    closed.push_back(points[0]);
    outline(closed);
}

void ellipse(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius)
{
    // An arc across 0 degrees is unrolled: 300 to 60 becomes 300 to 420, and a point at 30 is
    // compared as 390.
    while (endAngle < startAngle)
        endAngle += 360;
    const bool full = endAngle - startAngle >= 360;
    for (const auto& p : ellipsePoints(xRadius, yRadius)) {
        if (!full) {
            // Angles grow counter-clockwise on the screen, where y grows downwards.
            double angle = std::atan2(-double(p.y) * std::max(xRadius, 1), double(p.x) * std::max(yRadius, 1)) * 180.0 /
                           std::numbers::pi;
            if (angle < 0)
                angle += 360;
            double a = angle;
            while (a < startAngle)
                a += 360;
            if (a > endAngle + 0.5)
                continue;
        }
        // Arcs are plotted directly, so line pattern and thickness don't affect them.
        dot(x + p.x, y + p.y, state.colour, state.exclusiveOr);
    }
}

void fillellipse(int x, int y, int xRadius, int yRadius)
{
    for (int dy = -yRadius; dy <= yRadius; ++dy) {
        const double t = yRadius == 0 ? 0.0 : double(dy) / yRadius;
        // Half the row's width, rounded: with both radii 2, row 1 gives 1.73 and so 2, which meets
        // the outline point (2,1).
        const int half = int(std::floor(xRadius * std::sqrt(std::max(0.0, 1.0 - t * t)) + 0.5));
        for (int dx = -half; dx <= half; ++dx)
            fillDot(x + dx, y + dy);
    }
    ellipse(x, y, 0, 360, xRadius, yRadius);
}

} // namespace dos::bgi
