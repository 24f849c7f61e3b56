/*
 * Combines colours into a Surface, a row-by-row array of COLORREF, for the pixels of a Region.
 * paint() mixes a pattern with the destination through applyRop2(), and blit() mixes pattern,
 * source and destination through applyRop3(). Neither compares the area with the size of the
 * surface, so the caller must have cut it to the surface beforehand; for blit() the shifted area
 * must lie within the source as well.
 */
#include "platform/gdi/surface.h"

#include <algorithm>

namespace win::gdi {

Surface Surface::make(int width, int height, PixelFormat format, COLORREF fill)
{
    Surface surface;
    // Negative sizes become 0 and give a surface without pixels.
    surface.width = std::max(width, 0);
    surface.height = std::max(height, 0);
    surface.format = format;
    surface.pixels.assign(std::size_t(surface.width) * surface.height, nearestColour(fill, format));
    return surface;
}

COLORREF nearestColour(COLORREF colour, PixelFormat format)
{
    colour &= 0xFFFFFF;
    if (format == PixelFormat::Colour)
        return colour;
    // The weights add up to 100, so the threshold is scaled by 100 instead of dividing. Pure green
    // gives 255 * 59 = 15045, above 12800, and turns white; pure red gives 7650 and turns black.
    const int brightness = GetRValue(colour) * 30 + GetGValue(colour) * 59 + GetBValue(colour) * 11;
    return brightness >= 128 * 100 ? White : Black;
}

Pattern Pattern::filled(COLORREF colour)
{
    Pattern pattern;
    pattern.colour.fill(colour);
    return pattern;
}

COLORREF applyRop2(int rop2, COLORREF pen, COLORREF destination)
{
    // Operations count from 1. R2_COPYPEN is 13, so the table is 12: bits 2 and 3 are set, the two
    // cases with a pen bit of 1, and the result is the pen.
    const unsigned table = unsigned(rop2 - 1) & 15;
    COLORREF result = 0;
    // Each bit of the table is the result for one (pen, destination) pair: bit index pen * 2 + destination.
    if (table & 1)
        result |= ~pen & ~destination;
    if (table & 2)
        result |= ~pen & destination;
    if (table & 4)
        result |= pen & ~destination;
    if (table & 8)
        result |= pen & destination;
    // The inversions also set the top byte, which is no part of the colour.
    return result & 0xFFFFFF;
}

COLORREF applyRop3(BYTE rop, COLORREF pattern, COLORREF source, COLORREF destination)
{
    COLORREF result = 0;
    // Bit index pattern * 4 + source * 2 + destination of the operation byte gives the result for that triple.
    for (int index = 0; index < 8; ++index) {
        if (!(rop & (1 << index)))
            continue;
        // Each term has ones only where the three colours match the index, so the terms never
        // overlap. 0xCC has bits 2, 3, 6 and 7 set, the indexes with the source bit, and so yields
        // the source.
        const COLORREF p = (index & 4) ? pattern : ~pattern;
        const COLORREF s = (index & 2) ? source : ~source;
        const COLORREF d = (index & 1) ? destination : ~destination;
        result |= p & s & d;
    }
    return result & 0xFFFFFF;
}

void paint(Surface& surface, const Region& area, const PatternPaint& how)
{
    // A pattern is required here, unlike in blit().
    const Pattern& pattern = *how.pattern;
    for (const auto& band : area.bands())
        for (int y = band.top; y < band.bottom; ++y) {
            COLORREF* row = &surface.pixels[std::size_t(y) * surface.width];
            for (const auto& span : band.spans)
                for (int x = span.left; x < span.right; ++x) {
                    // The pattern is anchored at the origin and not at the area, so neighbouring
                    // areas painted with one origin join without a seam. Left of or above the
                    // origin these are negative.
                    const int px = x - how.originX;
                    const int py = y - how.originY;
                    COLORREF colour = pattern.at(px, py);
                    // A transparent background leaves the destination pixel as it is; an opaque
                    // one goes through the raster operation like the pattern's own colour.
                    if (!pattern.solid && pattern.isBackground(px, py)) {
                        if (!how.opaqueBackground)
                            continue;
                        colour = nearestColour(how.backgroundColour, surface.format);
                    }
                    row[x] = nearestColour(applyRop2(how.rop2, colour, row[x]), surface.format);
                }
        }
}

void blit(Surface& destination, const Region& area, const BlitPaint& how)
{
    // A source that is the destination itself is read from a copy, so that overlapping moves come out right.
    Surface copy;
    const Surface* source = how.source;
    if (source == &destination) {
        copy = destination;
        source = &copy;
    }
    // 0xCC depends on the source alone, so whole spans can be copied without looking at pattern or
    // destination.
    const bool fastCopy = how.rop == 0xCC && source;
    for (const auto& band : area.bands())
        for (int y = band.top; y < band.bottom; ++y) {
            COLORREF* row = &destination.pixels[std::size_t(y) * destination.width];
            for (const auto& span : band.spans) {
                if (fastCopy) {
                    // The offsets lead from destination to source: with sourceDx = -10,
                    // destination column 10 reads source column 0.
                    const COLORREF* from = &source->pixels[std::size_t(y + how.sourceDy) * source->width +
                                                           std::size_t(span.left + how.sourceDx)];
                    std::copy(from, from + (span.right - span.left), row + span.left);
                    continue;
                }
                for (int x = span.left; x < span.right; ++x) {
                    // An absent source or pattern counts as 0, which is enough for operations that
                    // do not use it: 0xFF gives white without either.
                    const COLORREF s = source ? source->at(x + how.sourceDx, y + how.sourceDy) : 0;
                    const COLORREF p = how.pattern ? how.pattern->at(x - how.originX, y - how.originY) : 0;
                    row[x] = nearestColour(applyRop3(how.rop, p, s, row[x]), destination.format);
                }
            }
        }
}

} // namespace win::gdi
