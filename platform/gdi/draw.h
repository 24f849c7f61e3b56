// Helpers that the drawing calls share: pens turned into pixels, shapes painted as interior and outline, and
// source pixels fetched, converted and stretched for blits.
#pragma once

#include "platform/gdi/device.h"

#include <span>

namespace win::gdi {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// What a pen draws along a path (surface coordinates): its own pixels, and the gaps between its dashes that an opaque
// background fills.
struct PenStroke {
    Region drawn;
    Region gaps;
    COLORREF colour = 0;
};
PenStroke strokeWithPen(DeviceContext& dc, std::span<const Point> points, bool closed);
void paintPen(DeviceContext& dc, const PenStroke& stroke);

// Paints a shape: the interior (what the outline does not cover) with the brush, then the outline with the pen.
void drawShape(DeviceContext& dc, const Region& fill, const PenStroke& outline);

// Converts pixels between formats as a blit does: monochrome to colour gives black the text colour and white the
// background colour of the destination; colour to monochrome gives the source's background colour white.
Surface convertFormat(const Surface& pixels, PixelFormat target, COLORREF sourceBackground, COLORREF textColour,
                      COLORREF backgroundColour);

// Whether GDI can hold a rectangle of pixels of this size, as it must for a source, a stretch or a DIB's part: larger
// ones come only from impossible arguments, and the calls that meet them fail.
bool holdableSize(const Rect& rect);

// The pixels of a rectangle of a DC's surface in the destination's format; `valid` tells which lay on the surface.
std::optional<Surface> sourcePixels(const DeviceContext& source, const Rect& rect, const DeviceContext& destination,
                                    Region& valid);

// Resamples pixels to a size, mirrored if asked, by a stretch mode.
Surface stretchPixels(const Surface& source, const Region& valid, int width, int height, bool mirrorX, bool mirrorY,
                      int mode, Region& stretchedValid);

// Combines pixels (already of the target's size and format, or none) with the DC's brush and surface over a target
// rectangle by a ternary raster operation.
bool blitSurface(DeviceContext& dc, const Rect& target, const Surface* source, const Region& sourceValid, DWORD rop);

} // namespace win::gdi
