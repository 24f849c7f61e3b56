/*
 * Converts geometry to Regions by asking which pixel centres it covers. Filled shapes are worked
 * out a row at a time in floating point and collected in a Region::Builder, which sorts and merges
 * the runs. One-pixel lines are walked in integers by bresenham(), which feeds a DashWalk that
 * carries the position in the dash pattern from one pixel to the next. Wide lines are a union of
 * discs and rectangles. boundaryOf(), sweepOf() and chordSideOf() start from an existing region
 * and keep part of it.
 */
#include "platform/gdi/scan.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace win::gdi {

namespace {

// First pixel whose centre is at or right of x; the run [pixelFrom(a), pixelFrom(b)) has its centres in [a, b).
int pixelFrom(double x)
{
    // 2.5 is the centre of pixel 2 and gives 2, while 2.6 lies past it and gives 3.
    return int(std::ceil(x - 0.5));
}

// A place where a polygon edge meets the centre line of a row; direction is 1 for an edge that
// runs down the screen and -1 for one that runs up.
struct Crossing {
    double x;
    int direction;
    bool operator<(const Crossing& other) const { return x < other.x; }
};

// One Bresenham line from a to b, the last point left out; calls plot for each pixel in drawing order. A pixel
// centre exactly half-way between two rows (or columns) goes to the one nearer the start, so a line and its mirror
// image are mirror images pixel for pixel.
template <typename Plot>
void bresenham(Point a, Point b, Plot&& plot)
{
    // dy is held negative, so one error term serves both axes. From (0,0) to (4,2) it starts at 4
    // - 2 = 2 and the pixels are (0,0), (1,0), (2,1), (3,1); at x = 1 the line is half-way between
    // rows and stays on row 0, nearer the start.
    const int dx = std::abs(b.x - a.x);
    const int dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1;
    const int sy = a.y < b.y ? 1 : -1;
    int error = dx + dy;
    int x = a.x;
    int y = a.y;
    // Equal end points plot nothing.
    while (x != b.x || y != b.y) {
        plot(x, y);
        // Taken once, before either step changes the error, so that both tests can pass and give a
        // diagonal step.
        const int twice = 2 * error;
        if (twice > dy) {
            error += dy;
            x += sx;
        }
        if (twice < dx) {
            error += dx;
            y += sy;
        }
    }
}

std::vector<Point> closedPath(std::span<const Point> points, bool closed)
{
    std::vector<Point> path(points.begin(), points.end());
    // A path whose ends already meet gets no extra point, which would only add a segment of no
    // length.
    if (closed && path.size() > 1 && path.front() != path.back())
        path.push_back(path.front());
    return path;
}

void addDisc(Region::Builder& builder, Point centre, double radius)
{
    const int reach = int(std::floor(radius));
    for (int dy = -reach; dy <= reach; ++dy) {
        // The small addend keeps an exact root from being floored one too low by rounding. Radius
        // 1.5 gives a half of 1 on rows -1, 0 and 1, a block of 3 by 3 pixels; radius 0.5 gives
        // the centre pixel alone.
        const int half = int(std::floor(std::sqrt(radius * radius - double(dy) * dy) + 1e-9));
        builder.add(centre.y + dy, centre.x - half, centre.x + half + 1);
    }
}

double angleOf(PointF centre, double x, double y)
{
    // y is negated because it grows downwards on the screen; angles then grow counter-clockwise as
    // seen.
    return std::atan2(-(y - centre.y), x - centre.x);
}

double turn(double angle)
{
    constexpr double full = 2 * std::numbers::pi;
    // fmod keeps the sign of its argument, so a negative remainder needs one more turn: -π/2
    // becomes 3π/2.
    angle = std::fmod(angle, full);
    return angle < 0 ? angle + full : angle;
}

// Tests every pixel of the area by its centre, so the cost grows with the area and not with its
// outline. The builder joins the single pixels into spans again.
template <typename Keep>
Region filterPixels(const Region& area, Keep&& keep)
{
    Region::Builder builder;
    for (const auto& band : area.bands())
        for (int y = band.top; y < band.bottom; ++y)
            for (const auto& span : band.spans)
                for (int x = span.left; x < span.right; ++x)
                    if (keep(x + 0.5, y + 0.5))
                        builder.add(y, x, x + 1);
    return builder.build();
}

// Sorts pixels, visited in drawing order, into those a dash pattern draws and those in its gaps: one pixel per step
// of the pattern, which runs on from one visit to the next. Without a pattern every pixel is drawn.
class DashWalk {
public:
    // The pattern is a view and is not copied, so the caller's array must outlive the walk.
    explicit DashWalk(DashPattern dashes) : dashes_(dashes)
    {
        for (int length : dashes)
            period_ += length;
    }
    void operator()(int x, int y)
    {
        bool on = true;
        if (period_ > 0) {
            // With lengths {3, 1} the period is 4: phases 0 to 2 fall in entry 0 and are drawn,
            // phase 3 falls in entry 1, a gap, and phase 4 is drawn again. Even entries are
            // dashes. As `at` is below the sum of the lengths, the loop stops inside the list.
            int at = phase_ % period_;
            std::size_t dash = 0;
            while (at >= dashes_[dash])
                at -= dashes_[dash++];
            on = dash % 2 == 0;
        }
        (on ? drawn_ : gaps_).add(y, x, x + 1);
        ++phase_;
    }
    // A pixel visited twice, once in a dash and once in a gap, is drawn.
    StrokedPixels result()
    {
        // build() empties both builders, so the result can be taken once.
        StrokedPixels pixels{drawn_.build(), gaps_.build()};
        pixels.gaps = pixels.gaps - pixels.drawn;
        return pixels;
    }

private:
    DashPattern dashes_;
    int period_ = 0;
    int phase_ = 0;
    Region::Builder drawn_;
    Region::Builder gaps_;
};

} // namespace

Region fillPolygons(std::span<const std::vector<PointF>> polygons, FillRule rule)
{
    // Start values the wrong way round: without any points top stays above bottom and no row is
    // visited.
    double top = 1e9;
    double bottom = -1e9;
    for (const auto& polygon : polygons)
        for (const auto& p : polygon) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    Region::Builder builder;
    std::vector<Crossing> crossings;
    for (int y = pixelFrom(top); y < pixelFrom(bottom); ++y) {
        const double centre = y + 0.5;
        crossings.clear();
        for (const auto& polygon : polygons)
            for (std::size_t i = 0; i < polygon.size(); ++i) {
                const PointF a = polygon[i];
                const PointF b = polygon[(i + 1) % polygon.size()];
                // A horizontal edge has no single crossing with a row and would divide by zero
                // below.
                if (a.y == b.y)
                    continue;
                const bool down = a.y < b.y;
                const double lo = down ? a.y : b.y;
                const double hi = down ? b.y : a.y;
                // Half-open in y, so a corner exactly on the centre line counts for one of two
                // edges that pass through it, and for both or neither where they turn back.
                // Counting it otherwise would upset the winding for the rest of the row.
                if (centre < lo || centre >= hi)
                    continue;
                crossings.push_back({a.x + (centre - a.y) * (b.x - a.x) / (b.y - a.y), down ? 1 : -1});
            }
        std::sort(crossings.begin(), crossings.end());
        int winding = 0;
        // Take crossings at 0 and 2 going down, 6 and 8 going up. Winding counts 1, 2, 1 and fills
        // 0..8; Alternate counts 1, 2, 3 and leaves 2..6 open. The last crossing only ends a run.
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += rule == FillRule::Winding ? crossings[i].direction : 1;
            const bool inside = rule == FillRule::Winding ? winding != 0 : (winding & 1) != 0;
            if (inside)
                builder.add(y, pixelFrom(crossings[i].x), pixelFrom(crossings[i + 1].x));
        }
    }
    return builder.build();
}

Region fillPolygon(std::span<const Point> points, FillRule rule)
{
    // Integer points are pixel corners here, not centres: a square from (0,0) to (4,4) covers
    // pixels 0 to 3 each way.
    std::vector<std::vector<PointF>> polygon(1);
    for (const auto& p : points)
        polygon[0].push_back({double(p.x), double(p.y)});
    return fillPolygons(polygon, rule);
}

StrokedPixels strokeThin(std::span<const Point> points, bool closed, DashPattern dashes)
{
    const auto path = closedPath(points, closed);
    // The same walk is passed by reference to every segment, which carries the pattern across the
    // joints. Since each segment leaves out its last point, a joint is visited once, and the end
    // of an open line is not drawn.
    DashWalk walk(dashes);
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
        bresenham(path[i], path[i + 1], walk);
    return walk.result();
}

StrokedPixels dashOutline(const Region& ring, PointF centre, PointF start, std::span<const Point> closing,
                          DashPattern dashes)
{
    struct Along {
        double turn;
        int x, y;
    };
    std::vector<Along> pixels;
    // Angles are measured from the start direction, so sorting by them puts the pixels in drawing
    // order.
    const double from = angleOf(centre, start.x, start.y);
    for (const auto& band : ring.bands())
        for (int y = band.top; y < band.bottom; ++y)
            for (const auto& span : band.spans)
                for (int x = span.left; x < span.right; ++x)
                    pixels.push_back({turn(angleOf(centre, x + 0.5, y + 0.5) - from), x, y});
    // Stable, so pixels at the same angle keep their order by row and column and the dashes come
    // out the same each time.
    std::ranges::stable_sort(pixels, {}, &Along::turn);
    DashWalk walk(dashes);
    for (const auto& pixel : pixels)
        walk(pixel.x, pixel.y);
    for (std::size_t i = 0; i + 1 < closing.size(); ++i)
        bresenham(closing[i], closing[i + 1], walk);
    return walk.result();
}

Region strokeWide(std::span<const Point> points, bool closed, int width)
{
    const auto path = closedPath(points, closed);
    const double half = width / 2.0;
    std::vector<std::vector<PointF>> quads;
    Region::Builder discs;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // A disc at each point makes the round joints and ends; a path of one point is just a
        // disc.
        addDisc(discs, path[i], half);
        if (i + 1 == path.size())
            break;
        // Moves the line to the pixel centres, where the discs are centred too.
        const PointF a{path[i].x + 0.5, path[i].y + 0.5};
        const PointF b{path[i + 1].x + 0.5, path[i + 1].y + 0.5};
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        // The disc already covers a repeated point, and the division below needs a length.
        if (length == 0)
            continue;
        // The normal of the segment, scaled to half the width. A horizontal segment of width 4 has
        // the normal (0, ±2), so its rectangle reaches 2 above and 2 below the line.
        const double nx = -(b.y - a.y) / length * half;
        const double ny = (b.x - a.x) / length * half;
        quads.push_back({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
    }
    Region result = discs.build();
    for (const auto& quad : quads)
        result = result | fillPolygons(std::span(&quad, 1), FillRule::Winding);
    return result;
}

Region fillEllipse(int left, int top, int right, int bottom)
{
    const double cx = (left + right) / 2.0;
    const double cy = (top + bottom) / 2.0;
    const double a = (right - left) / 2.0;
    const double b = (bottom - top) / 2.0;
    Region::Builder builder;
    if (a <= 0 || b <= 0)
        return {};
    for (int y = top; y < bottom; ++y) {
        const double d = (y + 0.5 - cy) / b;
        if (std::abs(d) > 1)
            continue;
        // Half the width of the ellipse at this row's centre, from d, the distance to the middle
        // as a fraction of b. In a 5 by 5 box row 0 has d = -0.8 and half = 2.5 * 0.6 = 1.5, which
        // gives pixels 1 to 3.
        const double half = a * std::sqrt(1 - d * d);
        builder.add(y, pixelFrom(cx - half), int(std::floor(cx + half - 0.5)) + 1);
    }
    return builder.build();
}

Region fillRoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    // The corner sizes are whole widths of the ellipse, hence the halving. Sizes beyond the box
    // are cut to it, so opposite corners meet at most in the middle; a negative size counts by its
    // magnitude.
    const double a = std::min(std::abs(cornerWidth), right - left) / 2.0;
    const double b = std::min(std::abs(cornerHeight), bottom - top) / 2.0;
    if (a <= 0 || b <= 0)
        return Region::fromRect(left, top, right, bottom);
    Region::Builder builder;
    for (int y = top; y < bottom; ++y) {
        const double centre = y + 0.5;
        // The row of the nearest corner centre, or the row itself between the corners, where d is
        // 0 and the full width is filled. With height 20 and b = 4, row 1 has its centre at 1.5
        // and measures from 4, so d = -0.625.
        const double cornerRow = centre < top + b ? top + b : (centre > bottom - b ? bottom - b : centre);
        const double d = (centre - cornerRow) / b;
        if (std::abs(d) > 1)
            continue;
        const double half = a * std::sqrt(1 - d * d);
        builder.add(y, pixelFrom(left + a - half), int(std::floor(right - a + half - 0.5)) + 1);
    }
    return builder.build();
}

Region boundaryOf(const Region& area)
{
    Region inner = area;
    // Each shifted copy keeps the pixels that have a neighbour on one side, so `inner` ends with
    // those that have all four. A 5 by 4 rectangle leaves 3 by 2 inside and 14 pixels of boundary.
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        Region shifted = area;
        shifted.offset(dx, dy);
        inner = inner & shifted;
    }
    return area - inner;
}

Region sweepOf(const Region& area, PointF centre, PointF start, PointF end)
{
    const double from = angleOf(centre, start.x, start.y);
    double sweep = turn(angleOf(centre, end.x, end.y) - from);
    // Equal directions give a turn of 0, which stands for the whole circle here.
    if (sweep == 0)
        sweep = 2 * std::numbers::pi;
    return filterPixels(area, [&](double x, double y) { return turn(angleOf(centre, x, y) - from) <= sweep; });
}

Region chordSideOf(const Region& area, PointF start, PointF end)
{
    return filterPixels(area, [&](double x, double y) {
        // The sign of the cross product tells the side. From (10,0) to (-10,0) it is -20 * y, so
        // points with y <= 0 stay, the upper half of the screen. Pixels on the chord itself stay,
        // and equal end points keep the whole area.
        return (end.x - start.x) * (y - start.y) - (end.y - start.y) * (x - start.x) >= 0;
    });
}

} // namespace win::gdi
