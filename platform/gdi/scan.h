// The scan converter: turns lines, polygons, ellipses and arcs into sets of pixels, in device coordinates.
//
// It is the one rasteriser of shapes for every device: the screen and memory bitmaps paint what it produces, and a
// printer that draws only scan lines receives it row by row. Conventions, for all shapes:
// - A pixel belongs to an area when its centre (x + 0.5, y + 0.5) lies inside; a centre on a left or top edge is
// inside,
//   on a right or bottom edge outside, so that shapes that share an edge share no pixel.
// - A one-pixel line runs from its first point up to, but not including, its last point.
// - A bounding box is left/top inclusive and right/bottom exclusive.
#pragma once

#include "platform/gdi/region.h"

#include <span>
#include <vector>

namespace win::gdi {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct PointF {
    double x = 0;
    double y = 0;
};

enum class FillRule { Alternate, Winding };

// The pixels of one polygon, or of several polygons filled together (PolyPolygon), by the fill rule.
Region fillPolygons(std::span<const std::vector<PointF>> polygons, FillRule rule);
Region fillPolygon(std::span<const Point> points, FillRule rule);

// The dash pattern of a styled one-pixel pen: lengths in pixels, alternately drawn and skipped.
using DashPattern = std::span<const int>;

// A one-pixel polyline split into the pixels that the pen draws and those that fall in the gaps of its dash pattern
// (which an opaque background fills). The pattern runs on across the joints; gaps are empty without a pattern.
struct StrokedPixels {
    Region drawn;
    Region gaps;
};
StrokedPixels strokeThin(std::span<const Point> points, bool closed, DashPattern dashes = {});

// The one-pixel outline `ring` of an ellipse, a rounded rectangle or an arc split by a dash pattern as it is drawn:
// counter-clockwise around `centre` from the direction of `start`, then along the polyline `closing` (the sides of a
// pie or a chord), the pattern running on throughout.
StrokedPixels dashOutline(const Region& ring, PointF centre, PointF start, std::span<const Point> closing,
                          DashPattern dashes);

// A polyline drawn with a round pen `width` pixels wide: round ends and round joints.
Region strokeWide(std::span<const Point> points, bool closed, int width);

// The pixels of the ellipse inscribed in a bounding box.
Region fillEllipse(int left, int top, int right, int bottom);

// The pixels of a rectangle with corners rounded by quarter ellipses of the given width and height.
Region fillRoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);

// The outline of an area: its pixels that touch a pixel outside it (four-connected). Used for one-pixel outlines of
// ellipses and rounded rectangles, so that outline and interior together are the area and never overlap.
Region boundaryOf(const Region& area);

// Pixels of `area` whose direction from the centre (cx, cy) lies in the counter-clockwise sweep from the direction of
// `start` to that of `end` (screen coordinates, y downwards; both directions equal means the whole turn).
Region sweepOf(const Region& area, PointF centre, PointF start, PointF end);

// Pixels of `area` on the side of the chord from `start` to `end` that a counter-clockwise arc between them encloses.
Region chordSideOf(const Region& area, PointF start, PointF end);

} // namespace win::gdi
