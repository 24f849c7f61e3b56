/*
 * Rasterises shapes into one row-major array of opaque colours and converts that array into the
 * rows of a resource picture. Drawing ends in set(), which drops pixels outside the canvas, so a
 * shape may hang over an edge. Nothing is blended: later calls paint over earlier ones, so callers
 * draw from back to front. Polygons, ellipses and rings test a pixel at its centre, (x + 0.5, y +
 * 0.5).
 */
#include "companions/artwork/canvas.h"

#include <algorithm>
#include <cmath>

namespace artwork {

// Neither dimension may be negative, as the cast to size_t would turn it into a huge count.
Canvas::Canvas(int width, int height, Colour background)
    : width_(width), height_(height), pixels_(std::size_t(width) * std::size_t(height), background)
{
}

// Outside the canvas this gives magenta, which a stored pixel may also hold, so the result does
// not tell the two apart.
Colour Canvas::at(int x, int y) const
{
    return x >= 0 && y >= 0 && x < width_ && y < height_
               ? pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)]
               : kTransparent;
}

void Canvas::set(int x, int y, Colour colour)
{
    if (x >= 0 && y >= 0 && x < width_ && y < height_)
        pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = colour;
}

void Canvas::fill(int left, int top, int right, int bottom, Colour colour)
{
    // Clamping keeps the loops on the canvas; an empty or inverted rectangle draws nothing.
    for (int y = std::max(top, 0); y < std::min(bottom, height_); ++y)
        for (int x = std::max(left, 0); x < std::min(right, width_); ++x)
            set(x, y, colour);
}

void Canvas::frame(int left, int top, int right, int bottom, Colour colour, int thickness)
{
    // The four strips lie inside the rectangle and overlap at the corners, which is harmless with
    // opaque colours.
    fill(left, top, right, top + thickness, colour);
    fill(left, bottom - thickness, right, bottom, colour);
    fill(left, top, left + thickness, bottom, colour);
    fill(right - thickness, top, right, bottom, colour);
}

// A line as a thin polygon around it, so that every thickness is drawn alike.
void Canvas::line(Point from, Point to, Colour colour, double thickness)
{
    const double dx = to.x - from.x, dy = to.y - from.y;
    // The floor avoids dividing by zero when both ends coincide; the polygon then shrinks to a
    // point and draws nothing.
    const double length = std::max(std::hypot(dx, dy), 1e-9);
    // (nx, ny) is half the thickness across the line, (ex, ey) half a pixel along it. From (0, 5)
    // to (10, 5) with thickness 2, the corners span x -0.5 to 10.5 and y 4 to 6, which paints rows
    // 4 and 5.
    const double nx = -dy / length * thickness / 2, ny = dx / length * thickness / 2;
    const double ex = dx / length * 0.5, ey = dy / length * 0.5;
    polygon({{from.x + nx - ex, from.y + ny - ey},
             {to.x + nx + ex, to.y + ny + ey},
             {to.x - nx + ex, to.y - ny + ey},
             {from.x - nx - ex, from.y - ny - ey}},
            colour);
}

void Canvas::polygon(const std::vector<Point>& points, Colour colour)
{
    if (points.size() < 3)
        return;
    for (int y = 0; y < height_; ++y) {
        const double sy = y + 0.5;
        std::vector<double> crossings;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point& a = points[i];
            const Point& b = points[(i + 1) % points.size()];
            // The half-open test counts a vertex lying on the scan line once where the outline
            // passes through, so crossings stay paired. It also skips horizontal edges, which
            // would divide by zero.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                crossings.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        // A span takes the pixels whose centres lie from the left crossing up to, but not
        // including, the right one: 2.3 and 5.5 give pixels 2 to 4. Shapes sharing an edge
        // therefore neither overlap nor leave a gap.
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
            for (int x = int(std::ceil(crossings[i] - 0.5)); x < int(std::ceil(crossings[i + 1] - 0.5)); ++x)
                set(x, y, colour);
    }
}

void Canvas::ellipse(double cx, double cy, double rx, double ry, Colour colour)
{
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
            if (u * u + v * v <= 1.0)
                set(x, y, colour);
        }
}

void Canvas::ring(double cx, double cy, double rx, double ry, Colour colour, double thickness)
{
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
            const double d = std::sqrt(u * u + v * v);
            // The distance from the unit circle is scaled back by the smaller radius, so the band
            // is even only on a circle. With radii 20 and 10 and thickness 2, it reaches 1 pixel
            // either side vertically but 2 horizontally.
            if (std::abs(d - 1.0) * std::min(rx, ry) <= thickness / 2)
                set(x, y, colour);
        }
}

void Canvas::sheet(int left, int top, int width, int height, Colour paper, Colour edge)
{
    // The offset shadow must come first, so that the paper covers all but its right and bottom
    // rims; the whole takes 2 pixels more each way.
    fill(left + 2, top + 2, left + width + 2, top + height + 2, edge);
    fill(left, top, left + width, top + height, paper);
    frame(left, top, left + width, top + height, edge);
}

win::res::Picture Canvas::picture(int bitsPerPixel) const
{
    win::res::Picture p;
    p.width = width_;
    p.height = height_;
    p.bitsPerPixel = bitsPerPixel;
    if (bitsPerPixel == 4) {
        // The 16 colours of the VGA palette, as 4-bit icons hold them; magenta is the transparent colour.
        static const Colour vga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                       0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
        p.palette.assign(std::begin(vga), std::end(vga));
        for (int y = 0; y < height_; ++y) {
            std::vector<win::BYTE> row;
            for (int x = 0; x < width_; ++x) {
                const Colour c = at(x, y);
                int best = 0;
                long bestDistance = -1;
                for (int i = 0; i < 16; ++i) {
                    const long dr = long(c >> 16 & 0xFF) - long(vga[i] >> 16 & 0xFF);
                    const long dg = long(c >> 8 & 0xFF) - long(vga[i] >> 8 & 0xFF);
                    const long db = long(c & 0xFF) - long(vga[i] & 0xFF);
                    const long distance = dr * dr + dg * dg + db * db;
                    // Strict comparison keeps the lowest index on a tie. kLight is 4800 from entry
                    // 7 and 1587 from entry 15, so it becomes white.
                    if (bestDistance < 0 || distance < bestDistance)
                        best = i, bestDistance = distance;
                }
                row.push_back(win::BYTE(best));
            }
            p.rows.push_back(std::move(row));
        }
        return p;
    }
    if (bitsPerPixel == 8) {
        // Each distinct colour gets an entry; icons keep their transparent colour as one of them.
        for (int y = 0; y < height_; ++y) {
            std::vector<win::BYTE> row;
            for (int x = 0; x < width_; ++x) {
                const Colour c = at(x, y);
                auto found = std::find(p.palette.begin(), p.palette.end(), c);
                // Entries follow first appearance, row by row. Once 256 are taken, a new colour
                // falls back to entry 0, the top left pixel's colour.
                if (found == p.palette.end() && p.palette.size() < 256)
                    found = p.palette.insert(p.palette.end(), c);
                row.push_back(win::BYTE(found == p.palette.end() ? 0 : found - p.palette.begin()));
            }
            p.rows.push_back(std::move(row));
        }
        return p;
    }
    for (int y = 0; y < height_; ++y) {
        std::vector<win::BYTE> row;
        for (int x = 0; x < width_; ++x) {
            const Colour c = at(x, y);
            // Bytes go out red first, and the palette stays empty.
            row.push_back(win::BYTE(c >> 16));
            row.push_back(win::BYTE(c >> 8));
            row.push_back(win::BYTE(c));
        }
        p.rows.push_back(std::move(row));
    }
    return p;
}

} // namespace artwork
