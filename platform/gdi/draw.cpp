// Lines, shapes, pixels and blits on raster surfaces. Each call turns its logical coordinates into surface
// coordinates, asks the scan converter for the pixels, cuts them by the DC's drawable area and paints them.
#include "platform/gdi/draw.h"

#include "platform/gdi/device.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printer.h"

#include <algorithm>
#include <cmath>

namespace win::gdi {

namespace {

// Lengths alternate between dash and gap, starting with a dash. Each table has an even number of
// entries, so it ends on a gap and can repeat. The dash, dash-dot and dash-dot-dot tables all add
// up to 24 pixels (9 + 6 + 3 + 6, for example), and the dotted one to 6.
constexpr int dashLengths[] = {18, 6};
constexpr int dotLengths[] = {3, 3};
constexpr int dashDotLengths[] = {9, 6, 3, 6};
constexpr int dashDotDotLengths[] = {9, 3, 3, 3, 3, 3};

// Solid, null and inside-frame styles fall to the default and give an empty pattern, which
// curveStroke takes to mean an unbroken line.
DashPattern dashesOf(UINT style)
{
    switch (style) {
    case PS_DASH:
        return dashLengths;
    case PS_DOT:
        return dotLengths;
    case PS_DASHDOT:
        return dashDotLengths;
    case PS_DASHDOTDOT:
        return dashDotDotLengths;
    default:
        return {};
    }
}

// Accepts the corners in any order, because a mapping may flip an axis or a caller may pass them
// reversed: (10, 2) and (4, 8) give left 4, top 2, right 10, bottom 8. The direction is lost here,
// so StretchBlt compares the unsorted corners itself to find out about mirroring.
Rect normalised(Point a, Point b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Paints an area in one colour with a binary raster operation. Printer DCs branch off before the
// surface is looked up, since their output goes through printArea.
void paintSolid(DeviceContext& dc, const Region& area, COLORREF colour, int rop2)
{
    if (dc.onPrinter()) {
        printArea(dc, area, 0, colour, rop2);
        return;
    }
    Surface* surface = dc.surface();
    if (!surface || area.empty())
        return;
    // The colour is first brought to one the surface's format can hold, so that the raster
    // operation combines values of the same kind.
    const Pattern pattern = Pattern::filled(nearestColour(colour, surface->format));
    paint(*surface, area & dc.drawableArea(), {&pattern, 0, 0, rop2, true, White});
    // Only a display DC reports a screen change; drawing into any other surface alters nothing
    // visible.
    if (dc.kind == DcKind::Display)
        noteScreenChanged();
}

// A shape's bounding box in surface coordinates, from logical corners.
Rect boxOf(const DeviceContext& dc, int left, int top, int right, int bottom)
{
    return normalised(dc.toSurface(left, top), dc.toSurface(right, bottom));
}

// The ring a pen of width `width` draws along the inside edge of an area built by `shape` from a box: centred on the
// box's edge, or wholly inside it for PS_INSIDEFRAME.
template <typename Shape>
Region ringOf(const Rect& box, int width, bool insideFrame, Shape&& shape)
{
    // Widths of 0 and 1 both mean a one-pixel line, taken as the boundary of the shape itself.
    if (width <= 1) {
        return boundaryOf(shape(box));
    }
    // The two parts always add up to the pen's width. A width of 5 goes 2 pixels out and 3 in; a
    // width of 4 goes 1 out and 3 in, so the odd pixel falls inside. With PS_INSIDEFRAME nothing
    // goes out and the whole width goes in.
    const int outward = insideFrame ? 0 : (width - 1) / 2;
    const int inward = width - outward;
    const Region outer = shape(Rect{box.left - outward, box.top - outward, box.right + outward, box.bottom + outward});
    const Region inner = shape(Rect{box.left + inward, box.top + inward, box.right - inward, box.bottom - inward});
    return outer - inner;
}

// A pen's outline of a curve: `ring`, the pixels it covers along the curve, traced counter-clockwise around `centre`
// from the direction of `start`, then the polyline `closing`. Only a one-pixel pen is dashed, and its gaps are
// painted with an opaque background alone.
PenStroke curveStroke(const DeviceContext& dc, const LOGPEN& pen, Region ring, PointF centre, PointF start,
                      std::span<const Point> closing, int width)
{
    PenStroke stroke;
    stroke.colour = pen.lopnColor;
    const DashPattern dashes = dashesOf(pen.lopnStyle);
    // A wide pen ignores its dash style, so it takes the same path as a solid one: the ring is
    // used whole and no gaps are recorded.
    if (width > 1 || dashes.empty()) {
        stroke.drawn = std::move(ring);
        // Full curves and plain arcs pass no closing line. The closing line is stroked as an open
        // path, because the ring already joins its two ends.
        if (!closing.empty())
            stroke.drawn =
                stroke.drawn | (width > 1 ? strokeWide(closing, false, width) : strokeThin(closing, false).drawn);
        return stroke;
    }
    auto pixels = dashOutline(ring, centre, start, closing, dashes);
    stroke.drawn = std::move(pixels.drawn);
    if (dc.state.backgroundMode == OPAQUE)
        stroke.gaps = std::move(pixels.gaps);
    return stroke;
}

// Finds where the ray from the box's centre towards a point meets the ellipse, by scaling the
// offset with 1 / sqrt((dx/a)² + (dy/b)²). For the box 0, 0, 20, 10 and the point (30, 5), the
// centre is (10, 5), a is 10 and dx is 20, so t is 0.5 and the result is (20, 5).
PointF onEllipse(const Rect& box, int towardsX, int towardsY)
{
    const double cx = (box.left + box.right) / 2.0;
    const double cy = (box.top + box.bottom) / 2.0;
    // Half-axes are held at 0.5 or more, so a box with no width or height does not cause a
    // division by zero below.
    const double a = std::max((box.right - box.left) / 2.0, 0.5);
    const double b = std::max((box.bottom - box.top) / 2.0, 0.5);
    const double dx = towardsX - cx;
    const double dy = towardsY - cy;
    // A point exactly at the centre has no direction; t becomes 0 and the centre itself is
    // returned instead of dividing by zero.
    const double t = (dx == 0 && dy == 0) ? 0 : 1 / std::sqrt((dx / a) * (dx / a) + (dy / b) * (dy / b));
    return {cx + dx * t, cy + dy * t};
}

// Rounds down rather than towards zero, so that pixels left of or above the origin come out right:
// -0.5 belongs to pixel -1, where a plain cast would give 0.
Point pixelAt(PointF p)
{
    return {int(std::floor(p.x)), int(std::floor(p.y))};
}

enum class ArcKind { Arc, Pie, Chord };

// Shared body of Arc, Pie and Chord. The caller's start and end points need not lie on the curve:
// as given, they set the directions for cutting the sweep, while their projections onto the
// ellipse are the ends of the closing lines.
BOOL drawArc(HDC handle, ArcKind kind, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
             int yEnd)
{
    DeviceContext* dc = findDc(handle);
    if (!dc)
        return FALSE;
    const Rect box = boxOf(*dc, left, top, right, bottom);
    const Point startDevice = dc->toSurface(xStart, yStart);
    const Point endDevice = dc->toSurface(xEnd, yEnd);
    const PointF centre{(box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0};
    const PointF start = onEllipse(box, startDevice.x, startDevice.y);
    const PointF end = onEllipse(box, endDevice.x, endDevice.y);
    const PointF from{double(startDevice.x), double(startDevice.y)};
    const PointF to{double(endDevice.x), double(endDevice.y)};
    auto ellipse = [](const Rect& r) { return fillEllipse(r.left, r.top, r.right, r.bottom); };

    const auto* pen = find<PenObject>(dc->state.pen);
    PenStroke outline;
    // Without a visible pen the outline stays empty, but the interior of a pie or chord is still
    // painted.
    if (pen && pen->logical.lopnStyle != PS_NULL) {
        const int width = std::max(1, dc->toDeviceWidth(pen->logical.lopnWidth.x));
        std::vector<Point> closing;
        // The closing line starts at the arc's end and comes back to its start, by way of the
        // centre for a pie, so it carries on in the order in which the ring is traced.
        if (kind == ArcKind::Pie)
            closing = {pixelAt(end), pixelAt(centre), pixelAt(start)};
        else if (kind == ArcKind::Chord)
            closing = {pixelAt(end), pixelAt(start)};
        // The full ring is built first and then cut to the sweep, so the arc has the same pixels
        // as the matching part of a whole ellipse.
        outline = curveStroke(
            *dc, pen->logical,
            sweepOf(ringOf(box, width, pen->logical.lopnStyle == PS_INSIDEFRAME, ellipse), centre, from, to), centre,
            from, closing, width);
    }
    // For a plain arc this stays empty, and drawShape then paints the outline alone.
    Region fill;
    if (kind == ArcKind::Pie)
        fill = sweepOf(ellipse(box), centre, from, to);
    else if (kind == ArcKind::Chord) // the arc lies wholly on one side of its chord, also when it is the longer part
        fill = chordSideOf(ellipse(box), start, end);
    drawShape(*dc, fill, outline);
    return TRUE;
}

// The pixels of a region handle, moved from logical to surface coordinates (regions only move with the mapping).
std::optional<Region> placedRegion(const DeviceContext& dc, HRGN handle)
{
    const auto* object = find<RegionObject>(handle);
    if (!object)
        return std::nullopt;
    // Works on a copy, so the region behind the handle keeps its logical position and can be used
    // again under another mapping.
    Region region = object->region;
    const Point at = dc.toSurface(0, 0);
    region.offset(at.x, at.y);
    return region;
}

// Pattern of the DC's brush for a ternary operation: hatch gaps take the background colour.
std::optional<Pattern> blitPattern(const DeviceContext& dc)
{
    // No result means there is nothing to paint with, either because the brush handle is not found
    // or because the brush has no pattern; blitSurface then leaves the destination alone.
    const auto* brush = find<BrushObject>(dc.state.brush);
    if (!brush)
        return std::nullopt;
    auto pattern = patternOf(*brush, dc.format(), dc.state.textColour, dc.state.backgroundColour);
    // The 64 entries are the cells of an 8 by 8 pattern. The gaps are written into the colours
    // here because blit, unlike paint, is given no background mode or colour to fill them with.
    if (pattern && !pattern->solid)
        for (std::size_t i = 0; i < 64; ++i)
            if (pattern->background[i])
                pattern->colour[i] = nearestColour(dc.state.backgroundColour, dc.format());
    return pattern;
}

} // namespace

// Turns a path already in surface coordinates into the pixels the DC's pen covers, without
// painting them, so that callers can first cut them out of a fill. A missing or null pen gives an
// empty stroke. Pens wider than one pixel are drawn unbroken, whatever their dash style.
PenStroke strokeWithPen(DeviceContext& dc, std::span<const Point> points, bool closed)
{
    PenStroke stroke;
    const auto* pen = find<PenObject>(dc.state.pen);
    if (!pen || pen->logical.lopnStyle == PS_NULL)
        return stroke;
    stroke.colour = pen->logical.lopnColor;
    const int width = dc.toDeviceWidth(pen->logical.lopnWidth.x);
    if (width > 1) {
        stroke.drawn = strokeWide(points, closed, width);
        return stroke;
    }
    auto pixels = strokeThin(points, closed, dashesOf(pen->logical.lopnStyle));
    stroke.drawn = std::move(pixels.drawn);
    // With a transparent background the gaps are dropped, and whatever lies under them stays
    // visible, including the shape's own fill.
    if (dc.state.backgroundMode == OPAQUE)
        stroke.gaps = std::move(pixels.gaps);
    return stroke;
}

void paintPen(DeviceContext& dc, const PenStroke& stroke)
{
    // Both parts go through the DC's raster operation; the gaps are empty for solid, wide or
    // transparent strokes, and that call then has nothing to paint.
    paintSolid(dc, stroke.gaps, dc.state.backgroundColour, dc.state.rop2);
    paintSolid(dc, stroke.drawn, stroke.colour, dc.state.rop2);
}

void drawShape(DeviceContext& dc, const Region& fill, const PenStroke& outline)
{
    // The outline's pixels are taken out of the fill so that each pixel passes through the raster
    // operation once. With an operation such as R2_XORPEN, painting the brush and then the pen
    // over the same pixel would mix the two colours.
    paintWithBrush(dc, fill - outline.drawn - outline.gaps, dc.state.brush, dc.state.rop2);
    paintPen(dc, outline);
}

// The raster operation is a parameter because shapes use the DC's own, while FillRect, FrameRect
// and the region calls pass R2_COPYPEN. A brush handle that is not found, or a brush without a
// pattern, paints nothing on a surface.
void paintWithBrush(DeviceContext& dc, const Region& area, HBRUSH brush, int rop2)
{
    if (dc.onPrinter()) {
        printArea(dc, area, brush, std::nullopt, rop2);
        return;
    }
    Surface* surface = dc.surface();
    const auto* object = find<BrushObject>(brush);
    if (!surface || !object || area.empty())
        return;
    const auto pattern = patternOf(*object, surface->format, dc.state.textColour, dc.state.backgroundColour);
    if (!pattern)
        return;
    // The brush origin is relative to the DC, so adding the DC's origin keeps the pattern in step
    // with the DC's contents wherever it sits on the surface.
    const Point origin{dc.state.brushOrigin.x + dc.origin.x, dc.state.brushOrigin.y + dc.origin.y};
    paint(*surface, area & dc.drawableArea(),
          {&*pattern, origin.x, origin.y, rop2, dc.state.backgroundMode == OPAQUE, dc.state.backgroundColour});
    if (dc.kind == DcKind::Display)
        noteScreenChanged();
}

// Limits a picture to 65535 pixels a side and 64 × 2^20 pixels in all: 8192 × 8192 just passes,
// 8193 × 8192 does not. The differences are taken in 64 bits so that far-apart coordinates cannot
// overflow an int. Empty rectangles pass, so callers that need pixels must rule them out
// themselves.
bool holdableSize(const Rect& rect)
{
    const long long width = (long long)rect.right - rect.left;
    const long long height = (long long)rect.bottom - rect.top;
    return width >= 0 && height >= 0 && width <= 0xFFFF && height <= 0xFFFF && width * height <= (64LL << 20);
}

// Copies a rectangle of the source, in surface coordinates, and converts it to the destination's
// format. Because the copy is complete before anything is painted, source and destination may be
// the same surface with overlapping areas.
std::optional<Surface> sourcePixels(const DeviceContext& source, const Rect& rect, const DeviceContext& destination,
                                    Region& valid)
{
    const Surface* from = source.surface();
    if (!from || !holdableSize(rect))
        return std::nullopt;
    Surface pixels = Surface::make(rect.right - rect.left, rect.bottom - rect.top, from->format);
    Region::Builder inside;
    // Pixels outside the source surface are never read and stay out of `valid`, which is counted
    // from the rectangle's corner. A 10-wide rectangle starting at x = -3 yields valid columns 3
    // to 9.
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (x >= 0 && y >= 0 && x < from->width && y < from->height) {
                pixels.at(x - rect.left, y - rect.top) = from->at(x, y);
                inside.add(y - rect.top, x - rect.left, x - rect.left + 1);
            }
    valid = inside.build();
    return convertFormat(pixels, destination.format(), source.state.backgroundColour, destination.state.textColour,
                         destination.state.backgroundColour);
}

Surface convertFormat(const Surface& pixels, PixelFormat target, COLORREF sourceBackground, COLORREF textColour,
                      COLORREF backgroundColour)
{
    // Equal formats come back unchanged, and none of the three colours matters then.
    if (pixels.format == target)
        return pixels;
    Surface converted = pixels;
    converted.format = target;
    for (auto& pixel : converted.pixels) {
        if (target == PixelFormat::Colour)
            // Monochrome to colour: black becomes the text colour, white the background colour.
            pixel = pixel == Black ? (textColour & 0xFFFFFF) : (backgroundColour & 0xFFFFFF);
        else
            // Colour to monochrome: the source DC's background colour becomes white, everything else black.
            pixel = pixel == (sourceBackground & 0xFFFFFF) ? White : Black;
    }
    return converted;
}

// Scales by walking the destination pixels and finding which source pixels each one covers.
// `valid` is in source coordinates and `stretchedValid` in those of the result; destination pixels
// without a valid source are left out of it, so the blit does not touch them.
Surface stretchPixels(const Surface& source, const Region& valid, int width, int height, bool mirrorX, bool mirrorY,
                      int mode, Region& stretchedValid)
{
    Surface result = Surface::make(width, height, source.format);
    Region::Builder inside;
    const bool combine = mode != COLORONCOLOR;
    for (int y = 0; y < height; ++y) {
        // The range [y0, y1) holds the source rows that fall on this row, and at least one.
        // Shrinking 10 to 4 gives index 1 the range 2 to 4; enlarging 2 to 6 gives index 3 the
        // single row 1, where the max keeps the range from being empty. The product is 64-bit
        // because two large sizes can overflow an int.
        const int y0 = int((long long)y * source.height / height);
        const int y1 = std::max(y0 + 1, int((long long)(y + 1) * source.height / height));
        for (int x = 0; x < width; ++x) {
            const int x0 = int((long long)x * source.width / width);
            const int x1 = std::max(x0 + 1, int((long long)(x + 1) * source.width / width));
            // The source pixel under the middle of the destination pixel decides both validity and
            // the uncombined colour. Shrinking 10 to 4, index 1 gives 3 × 10 / 8 = 3.
            const int centreX = int(((long long)x * 2 + 1) * source.width / (2LL * width));
            const int centreY = int(((long long)y * 2 + 1) * source.height / (2LL * height));
            // Mirroring is applied last, to the source index alone, so the range calculations are
            // the same in both directions: in a 10-wide source, column 0 reads column 9.
            auto sx = [&](int v) { return mirrorX ? source.width - 1 - v : v; };
            auto sy = [&](int v) { return mirrorY ? source.height - 1 - v : v; };
            if (!valid.contains(sx(centreX), sy(centreY)))
                continue;
            COLORREF pixel = source.at(sx(centreX), sy(centreY));
            // Shrinking keeps black (AND) or white (OR) pixels of the rows and columns that fall together.
            if (combine && (x1 - x0 > 1 || y1 - y0 > 1)) {
                // Starts from the value that leaves the other operand unchanged: white for AND,
                // black for OR. Every mode other than BLACKONWHITE and COLORONCOLOR takes the OR
                // branch.
                pixel = mode == BLACKONWHITE ? White : Black;
                for (int v = y0; v < y1; ++v)
                    for (int u = x0; u < x1; ++u)
                        pixel = mode == BLACKONWHITE ? (pixel & source.at(sx(u), sy(v)))
                                                     : (pixel | source.at(sx(u), sy(v)));
            }
            result.at(x, y) = pixel;
            inside.add(y, x, x + 1);
        }
    }
    stretchedValid = inside.build();
    return result;
}

// Last step of every blit that ends on a surface. The source must already have the target's size
// and the surface's format, since no scaling happens here. A printer gets the source only if the
// operation uses it.
bool blitSurface(DeviceContext& dc, const Rect& target, const Surface* source, const Region& sourceValid, DWORD rop)
{
    if (dc.onPrinter()) {
        if (source && ropUsesSource(BYTE(rop >> 16)))
            return printBitmap(dc, *source, target, false, false, rop);
        return printPatternBlit(dc, target.left, target.top, target.right, target.bottom, rop);
    }
    Surface* surface = dc.surface();
    if (!surface)
        return false;
    // The operation's index is the low byte of the code's high word: SRCCOPY, 0x00CC0020, gives
    // 0xCC.
    const BYTE operation = BYTE(rop >> 16);
    std::optional<Pattern> pattern;
    // The brush is looked up only when the operation needs it, so a plain copy works with no
    // usable brush selected.
    if (ropUsesPattern(operation)) {
        pattern = blitPattern(dc);
        if (!pattern)
            return true; // a null brush leaves the destination as it is
    }
    Region area = Region::fromRect(target.left, target.top, target.right, target.bottom) & dc.drawableArea();
    if (source && ropUsesSource(operation)) {
        // Validity is counted from the picture's corner, so it is moved to the target before the
        // cut. Destination pixels whose source lay off its surface keep their old contents.
        Region placed = sourceValid;
        placed.offset(target.left, target.top);
        area = area & placed;
    }
    const Point origin{dc.state.brushOrigin.x + dc.origin.x, dc.state.brushOrigin.y + dc.origin.y};
    // The negative offsets turn surface coordinates back into source ones: with the target's left
    // at 40, surface column 43 reads source column 3.
    blit(*surface, area,
         {ropUsesSource(operation) ? source : nullptr, -target.left, -target.top, pattern ? &*pattern : nullptr,
          origin.x, origin.y, operation});
    if (dc.kind == DcKind::Display)
        noteScreenChanged();
    return true;
}

} // namespace win::gdi

namespace win {

using namespace gdi;

DWORD MoveTo(HDC dc, int x, int y)
{
    POINT previous;
    // Packs the old position with x in the low word and y in the high word, each cut to 16 bits. A
    // result of 0 can mean either a failure or a previous position of (0, 0).
    return MoveToEx(dc, x, y, &previous) ? MAKELONG(WORD(previous.x), WORD(previous.y)) : 0;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous)
{
    DeviceContext* context = findDc(dc);
    if (!context)
        return FALSE;
    // The old position must be handed out before it is overwritten. It is kept in logical units,
    // so a later change of mapping moves the point it stands for.
    if (previous)
        *previous = {INT(context->state.position.x), INT(context->state.position.y)};
    context->state.position = {x, y};
    return TRUE;
}

DWORD GetCurrentPosition(HDC dc)
{
    const DeviceContext* context = findDc(dc);
    return context ? MAKELONG(WORD(context->state.position.x), WORD(context->state.position.y)) : 0;
}

BOOL LineTo(HDC dc, int x, int y)
{
    DeviceContext* context = findDc(dc);
    if (!context)
        return FALSE;
    const Point from = context->state.position;
    const Point line[] = {context->toSurface(from.x, from.y), context->toSurface(x, y)};
    paintPen(*context, strokeWithPen(*context, line, false));
    // The position moves to the end point even when a null pen drew nothing, so a chain of LineTo
    // calls stays connected; it stays put only if the DC is not found.
    context->state.position = {x, y};
    return TRUE;
}

// Neither uses nor moves the current position, unlike LineTo. At least two points are needed.
BOOL Polyline(HDC dc, const POINT* points, int count)
{
    DeviceContext* context = findDc(dc);
    if (!context || !points || count < 2)
        return FALSE;
    std::vector<Point> path;
    path.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        path.push_back(context->toSurface(points[i].x, points[i].y));
    paintPen(*context, strokeWithPen(*context, path, false));
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count)
{
    // The count is passed as a list of one, so PolyPolygon's checks, including the minimum of two
    // points, apply here too.
    return PolyPolygon(dc, points, &count, 1);
}

BOOL PolyPolygon(HDC dc, const POINT* points, const int* counts, int polygons)
{
    DeviceContext* context = findDc(dc);
    if (!context || !points || !counts || polygons <= 0)
        return FALSE;
    std::vector<std::vector<PointF>> shapes;
    std::vector<std::vector<Point>> paths;
    // `at` is the index of the polygon's first point in the shared array; the step adds the
    // current count before moving on, so counts of 3 and 4 start at 0 and 3. Every polygon is
    // checked before anything is painted, and a bad count late in the list leaves the surface
    // untouched.
    for (int i = 0, at = 0; i < polygons; at += counts[i++]) {
        if (counts[i] < 2)
            return FALSE;
        auto& shape = shapes.emplace_back();
        auto& path = paths.emplace_back();
        for (int k = 0; k < counts[i]; ++k) {
            // Fill and outline are built from the same converted point, so their edges agree.
            const Point p = context->toSurface(points[at + k].x, points[at + k].y);
            path.push_back(p);
            shape.push_back({double(p.x), double(p.y)});
        }
    }
    // All polygons are filled in one call, so the fill rule also decides where they overlap each
    // other: with the alternate rule, one polygon inside another leaves a hole.
    const Region fill =
        fillPolygons(shapes, context->state.fillMode == WINDING ? FillRule::Winding : FillRule::Alternate);
    PenStroke outline;
    for (const auto& path : paths) {
        PenStroke one = strokeWithPen(*context, path, true);
        outline.colour = one.colour;
        outline.drawn = outline.drawn | one.drawn;
        // Where one polygon's gap crosses another's dash, the dash wins, and the pixel is painted
        // once only.
        outline.gaps = (outline.gaps | one.gaps) - outline.drawn;
    }
    drawShape(*context, fill, outline);
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    DeviceContext* context = findDc(dc);
    if (!context)
        return FALSE;
    Rect box = boxOf(*context, left, top, right, bottom);
    const auto* pen = find<PenObject>(context->state.pen);
    if (!pen || pen->logical.lopnStyle == PS_NULL) {
        // Without an outline the interior ends one pixel short on the right and at the bottom.
        drawShape(*context, Region::fromRect(box.left, box.top, box.right - 1, box.bottom - 1), {});
        return TRUE;
    }
    const int width = context->toDeviceWidth(pen->logical.lopnWidth.x);
    Rect path = box;
    if (pen->logical.lopnStyle == PS_INSIDEFRAME && width > 1) {
        const int inset = width / 2;
        // Moves the path inwards so that the wide stroke stays within the box. For a width of 5
        // and a box from 0 to 20, the inset is 2 and the path runs from 2 to 18; its last column
        // is 17, and a pen centred on it reaches from 0 to 19.
        path = {box.left + inset, box.top + inset, box.right - (width - inset) + 1, box.bottom - (width - inset) + 1};
    }
    // The right and bottom edges are exclusive, so the last column and row of the path lie one
    // pixel before them.
    const Point corners[] = {{path.left, path.top},
                             {path.right - 1, path.top},
                             {path.right - 1, path.bottom - 1},
                             {path.left, path.bottom - 1}};
    // The interior is given as the whole box; drawShape takes the pen's pixels out of it.
    drawShape(*context, Region::fromRect(box.left, box.top, box.right, box.bottom),
              strokeWithPen(*context, corners, true));
    return TRUE;
}

namespace {

// `shape` builds the interior and, through ringOf, the outline's edges as well, so the two follow
// the same curve. It must therefore accept boxes larger and smaller than the original.
template <typename Shape>
BOOL drawClosedCurve(HDC dc, int left, int top, int right, int bottom, Shape&& shape)
{
    DeviceContext* context = findDc(dc);
    if (!context)
        return FALSE;
    const Rect box = boxOf(*context, left, top, right, bottom);
    const auto* pen = find<PenObject>(context->state.pen);
    PenStroke outline;
    if (pen && pen->logical.lopnStyle != PS_NULL) {
        const int width = context->toDeviceWidth(pen->logical.lopnWidth.x);
        const PointF centre{(box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0};
        // Tracing starts due right of the centre, and a full curve needs no closing line. The
        // width may be 0 here, as ringOf and curveStroke treat it like 1.
        outline =
            curveStroke(*context, pen->logical, ringOf(box, width, pen->logical.lopnStyle == PS_INSIDEFRAME, shape),
                        centre, {centre.x + 1, centre.y}, {}, width);
    }
    drawShape(*context, shape(box), outline);
    return TRUE;
}

} // namespace

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom)
{
    return drawClosedCurve(dc, left, top, right, bottom,
                           [](const Rect& r) { return fillEllipse(r.left, r.top, r.right, r.bottom); });
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    const DeviceContext* context = findDc(dc);
    if (!context)
        return FALSE;
    const int w = context->toDeviceWidth(cornerWidth);
    // Subtracting the mapped origin leaves only the scale, and the absolute value allows for a y
    // axis that points up: a height mapped to -12 becomes 12.
    const int h = std::abs(context->toDevice(0, cornerHeight).y - context->toDevice(0, 0).y);
    // The corner size is fixed in the lambda, so the outer and inner edges of a wide outline use
    // the same corners as the box itself.
    return drawClosedCurve(dc, left, top, right, bottom,
                           [w, h](const Rect& r) { return fillRoundRect(r.left, r.top, r.right, r.bottom, w, h); });
}

BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    return drawArc(dc, ArcKind::Arc, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    return drawArc(dc, ArcKind::Pie, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    return drawArc(dc, ArcKind::Chord, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

// Returns the colour really stored, which can differ from the one asked for when the surface's
// format cannot hold it. COLORREF(-1) reports that nothing was set, for want of a DC or surface or
// because the point lies outside the drawable area.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour)
{
    DeviceContext* context = findDc(dc);
    if (context && context->onPrinter()) {
        const Point p = context->toSurface(x, y);
        return printPixel(*context, p.x, p.y, colour);
    }
    Surface* surface = context ? context->surface() : nullptr;
    if (!surface)
        return COLORREF(-1);
    const Point p = context->toSurface(x, y);
    // This test has to come before the surface is indexed, as `p` may lie anywhere.
    if (!context->drawableArea().contains(p.x, p.y))
        return COLORREF(-1);
    surface->at(p.x, p.y) = nearestColour(colour, surface->format);
    if (context->kind == DcKind::Display)
        noteScreenChanged();
    return surface->at(p.x, p.y);
}

// Clipping limits reading as well as writing: a point outside the drawable area gives
// COLORREF(-1), even if the surface has a pixel there.
COLORREF GetPixel(HDC dc, int x, int y)
{
    const DeviceContext* context = findDc(dc);
    const Surface* surface = context ? context->surface() : nullptr;
    if (!surface)
        return COLORREF(-1);
    const Point p = context->toSurface(x, y);
    if (!context->drawableArea().contains(p.x, p.y))
        return COLORREF(-1);
    return surface->at(p.x, p.y);
}

// Replaces what is there whatever raster operation the DC has set. The brush is checked here
// because paintWithBrush does not report a handle it cannot find.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    DeviceContext* context = findDc(dc);
    if (!context || !rect || !find<BrushObject>(brush))
        return FALSE;
    const Rect box = boxOf(*context, rect->left, rect->top, rect->right, rect->bottom);
    paintWithBrush(*context, Region::fromRect(box.left, box.top, box.right, box.bottom), brush, R2_COPYPEN);
    return TRUE;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    DeviceContext* context = findDc(dc);
    if (!context || !rect || !find<BrushObject>(brush))
        return FALSE;
    const Rect box = boxOf(*context, rect->left, rect->top, rect->right, rect->bottom);
    const Region outer = Region::fromRect(box.left, box.top, box.right, box.bottom);
    // The box is shrunk after the conversion to surface coordinates, so the frame is one pixel
    // thick under any mapping.
    paintWithBrush(*context, outer - Region::fromRect(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1), brush,
                   R2_COPYPEN);
    return TRUE;
}

void InvertRect(HDC dc, const RECT* rect)
{
    DeviceContext* context = findDc(dc);
    if (!context || !rect)
        return;
    const Rect box = boxOf(*context, rect->left, rect->top, rect->right, rect->bottom);
    // R2_NOT looks at the destination alone, so the colour passed has no effect.
    paintSolid(*context, Region::fromRect(box.left, box.top, box.right, box.bottom), White, R2_NOT);
}

void DrawFocusRect(HDC dc, const RECT* rect)
{
    DeviceContext* context = findDc(dc);
    if (!context || !rect)
        return;
    const Rect box = boxOf(*context, rect->left, rect->top, rect->right, rect->bottom);
    // Every other pixel of the frame, inverted: drawing it twice takes it away again.
    Region::Builder dots;
    // The parity comes from surface coordinates and not from the frame's corner, so the dots of
    // neighbouring frames line up. This loop covers the top and bottom rows with their corners;
    // the next one leaves those rows out.
    for (int x = box.left; x < box.right; ++x)
        for (int y : {box.top, box.bottom - 1})
            if (((x + y) & 1) == 0)
                dots.add(y, x, x + 1);
    for (int y = box.top + 1; y < box.bottom - 1; ++y)
        for (int x : {box.left, box.right - 1})
            if (((x + y) & 1) == 0)
                dots.add(y, x, x + 1);
    paintSolid(*context, dots.build(), White, R2_XORPEN);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    DeviceContext* context = findDc(dc);
    // An operation that needs a source is refused, since there is none to give it. Negative sizes
    // are fine: boxOf sorts the corners.
    if (!context || ropUsesSource(BYTE(rop >> 16)))
        return FALSE;
    return blitSurface(*context, boxOf(*context, x, y, x + width, y + height), nullptr, {}, rop);
}

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSource, int ySource, DWORD rop)
{
    // Both sizes are the same in logical units only; if the two DCs map them differently, the
    // picture is still stretched.
    return StretchBlt(dc, x, y, width, height, source, xSource, ySource, width, height, rop);
}

BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSource, int ySource, int sourceWidth,
                int sourceHeight, DWORD rop)
{
    DeviceContext* context = findDc(dc);
    if (!context)
        return FALSE;
    // Operations such as BLACKNESS or PATCOPY never look at the source, so this comes before its
    // lookup and the source handle may be null.
    if (!ropUsesSource(BYTE(rop >> 16)))
        return PatBlt(dc, x, y, width, height, rop);
    const DeviceContext* from = findDc(source);
    // A printer is never a source: it cannot be read back.
    if (from && from->onPrinter())
        return FALSE;
    if (!from || !from->surface())
        return FALSE;
    const Point a = context->toSurface(x, y);
    const Point b = context->toSurface(x + width, y + height);
    const Point sa = from->toSurface(xSource, ySource);
    const Point sb = from->toSurface(xSource + sourceWidth, ySource + sourceHeight);
    const Rect target = normalised(a, b);
    const Rect taken = normalised(sa, sb);
    // An empty target or source counts as success with nothing painted. It also keeps
    // stretchPixels from being asked to read a source without pixels.
    if (target.right == target.left || target.bottom == target.top || taken.right == taken.left ||
        taken.bottom == taken.top)
        return TRUE;
    Region valid;
    // The picture is mirrored only when one side is reversed and the other is not; two reversed
    // widths cancel out.
    const bool mirrorX = (b.x < a.x) != (sb.x < sa.x);
    const bool mirrorY = (b.y < a.y) != (sb.y < sa.y);
    // A printer takes the source in its own format and stretches it itself.
    if (context->onPrinter()) {
        // The source is named as its own destination, so convertFormat finds equal formats and
        // leaves the pixels alone.
        auto pixels = sourcePixels(*from, taken, *from, valid);
        return pixels && printBitmap(*context, *pixels, target, mirrorX, mirrorY, rop);
    }
    auto pixels = sourcePixels(*from, taken, *context, valid);
    if (!pixels)
        return FALSE;
    const int targetWidth = target.right - target.left;
    const int targetHeight = target.bottom - target.top;
    // sourcePixels has checked only the source's size; the target is checked here, before
    // stretchPixels makes a picture that large.
    if (!holdableSize(target))
        return FALSE;
    if (targetWidth != pixels->width || targetHeight != pixels->height || mirrorX || mirrorY) {
        Region stretchedValid;
        *pixels = stretchPixels(*pixels, valid, targetWidth, targetHeight, mirrorX, mirrorY, context->state.stretchMode,
                                stretchedValid);
        valid = std::move(stretchedValid);
    }
    return blitSurface(*context, target, &*pixels, valid, rop);
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush)
{
    DeviceContext* context = findDc(dc);
    const auto placed = context ? placedRegion(*context, region) : std::nullopt;
    if (!placed || !find<BrushObject>(brush))
        return FALSE;
    paintWithBrush(*context, *placed, brush, R2_COPYPEN);
    return TRUE;
}

BOOL PaintRgn(HDC dc, HRGN region)
{
    DeviceContext* context = findDc(dc);
    // The DC must be found first, since its selected brush is read before FillRgn does its own
    // checks.
    return context && FillRgn(dc, region, context->state.brush);
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height)
{
    DeviceContext* context = findDc(dc);
    const auto placed = context ? placedRegion(*context, region) : std::nullopt;
    if (!placed || !find<BrushObject>(brush) || width < 1 || height < 1)
        return FALSE;
    // Shrinks the region by intersecting it with shifted copies of itself; what the shrunken part
    // leaves over is the frame. For columns 0 to 9 and a width of 2, shifts of 1 and 2 both ways
    // leave 2 to 7, so 0, 1, 8 and 9 are painted. Every distance is tried, not just the largest,
    // so that a hole narrower than the frame is framed fully.
    Region inner = *placed;
    for (int d = 1; d <= std::max(width, height); ++d)
        for (const auto& [dx, dy] : {std::pair{d, 0}, {-d, 0}, {0, d}, {0, -d}}) {
            // The loop runs to the larger of the two sizes, so shifts along the other axis are
            // skipped once they exceed its own limit.
            if ((dx != 0 && d > width) || (dy != 0 && d > height))
                continue;
            Region shifted = *placed;
            shifted.offset(dx, dy);
            inner = inner & shifted;
        }
    paintWithBrush(*context, *placed - inner, brush, R2_COPYPEN);
    return TRUE;
}

BOOL InvertRgn(HDC dc, HRGN region)
{
    DeviceContext* context = findDc(dc);
    const auto placed = context ? placedRegion(*context, region) : std::nullopt;
    if (!placed)
        return FALSE;
    paintSolid(*context, *placed, White, R2_NOT);
    return TRUE;
}

} // namespace win
