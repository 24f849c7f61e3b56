// Text output and measurement with realised fonts: alignment, character extra and justification, opaque cells,
// underline and strike-out, any escapement, and tabbed text.
#include "platform/gdi/device.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace win::gdi {

namespace {

// The width is the sum of the advances, so stepping through the characters one advance at a time
// ends where alignment, background and underline expect the text to end.
struct Layout {
    std::vector<int> advances; // device pixels along the baseline, one a character
    int width = 0;
};

// Advances of a run of text: the font's widths, or the caller's (logical) widths, plus character extra and the
// justification's share for each break character.
Layout layoutText(DeviceContext& dc, RealizedFont& font, std::string_view text, const int* dx)
{
    Layout layout;
    const DcState& s = dc.state;
    // Counted down in local copies: measuring leaves the DC's justification settings as they were,
    // and a second layout of the same text gives the same result.
    int breaksLeft = s.breakCount;
    int extraLeft = s.breakExtra;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const BYTE c = BYTE(text[i]);
        // The caller's widths replace the font's width and the character extra together, and the
        // justification below is skipped for them too.
        int advance = dx ? dc.toDeviceWidth(dx[i]) : font.advance(c) + dc.toDeviceWidth(s.charExtra);
        if (!dx && c == font.metrics().tmBreakChar && breaksLeft > 0) {
            // Dividing what is left by the breaks that are left spreads the rounding: an extra of
            // 10 over 3 breaks gives 3, then 7 / 2 = 3, then 4, which is exactly 10. Text with
            // fewer breaks than the count uses up just part of the extra.
            const int share = extraLeft / breaksLeft;
            advance += share;
            extraLeft -= share;
            --breaksLeft;
        }
        layout.advances.push_back(advance);
        layout.width += advance;
    }
    return layout;
}

// The two directions in which text grows. Placing everything by them lets turned and level text
// share the same code.
struct Frame {
    PointF along; // unit vector of the baseline, surface coordinates
    PointF down;  // unit vector from the cell's top towards its bottom
};

// The escapement is in tenths of a degree, counter-clockwise. Surface rows grow downwards, hence
// the minus sign: 900 gives along (0, -1), so the text climbs, and down (1, 0), so the cells'
// bottoms face right.
Frame frameOf(int escapement)
{
    const double angle = escapement / 10.0 * std::numbers::pi / 180;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {{c, -s}, {s, c}};
}

// A negative distance moves against the direction; alignment uses this to go back from the
// reference point.
PointF step(PointF p, PointF direction, double distance)
{
    return {p.x + direction.x * distance, p.y + direction.y * distance};
}

// The corners are listed in order around the outline, as a polygon needs. The result is a region,
// so it can be clipped and joined with glyph ink even when the baseline is slanted.
Region parallelogram(PointF corner, const Frame& frame, double length, double depth)
{
    const PointF a = corner;
    const PointF b = step(a, frame.along, length);
    const PointF c = step(b, frame.down, depth);
    const PointF d = step(a, frame.down, depth);
    const std::vector<std::vector<PointF>> shape{{a, b, c, d}};
    return fillPolygons(shape, FillRule::Winding);
}

void paintColour(DeviceContext& dc, const Region& area, COLORREF colour)
{
    // This test has to come first: a printer DC may have no surface, and the code below
    // dereferences it.
    if (dc.onPrinter()) {
        printArea(dc, area, 0, colour, R2_COPYPEN);
        return;
    }
    Surface* surface = dc.surface();
    // A monochrome surface may hold black and white alone, so the colour is reduced to the
    // surface's format before painting. The pattern is one solid colour, which makes its origin of
    // 0, 0 irrelevant.
    const Pattern pattern = Pattern::filled(nearestColour(colour, surface->format));
    paint(*surface, area, {&pattern, 0, 0, 13, true, White});
}

} // namespace

} // namespace win::gdi

namespace win {

using namespace gdi;

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT length, const int* dx)
{
    DeviceContext* context = findDc(dc);
    // Null text is accepted with a length of zero, so a call can fill its rectangle without
    // writing anything.
    if (!context || (length > 0 && !text))
        return FALSE;
    Surface* surface = context->surface();
    const auto font = context->font();
    if ((!surface && !context->onPrinter()) || !font)
        return FALSE;
    const std::string_view run(text ? text : "", length);
    DcState& s = context->state;
    // The area starts as what the DC may draw on and can only shrink from here; the painting of
    // background and ink below is cut to it.
    Region area = context->drawableArea();
    if (rect) {
        // The mapping may flip an axis, so the two mapped corners can arrive in either order; the
        // minimum and maximum below sort them into a proper box.
        const Point a = context->toSurface(rect->left, rect->top);
        const Point b = context->toSurface(rect->right, rect->bottom);
        const Region box =
            Region::fromRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
        if (options & ETO_OPAQUE)
            paintColour(*context, box & area, s.backgroundColour);
        if (options & ETO_CLIPPED)
            area = area & box;
    }
    const Layout layout = layoutText(*context, *font, run, dx);
    const TEXTMETRIC& tm = font->metrics();
    const Frame frame = frameOf(font->logical().lfEscapement);

    // With TA_UPDATECP the text starts at the DC's current position, and x and y are ignored.
    const bool useCurrent = (s.textAlign & TA_UPDATECP) != 0;
    const Point reference = useCurrent ? s.position : Point{x, y};
    const PointF at = context->toDeviceF(reference.x, reference.y);
    // Two coordinate systems are kept apart here: `at` stays relative to the DC for the later
    // conversion back to logical units, while `start` adds the DC's origin and is a surface
    // position.
    PointF start{at.x + context->origin.x, at.y + context->origin.y};
    // TA_CENTER includes the bit of TA_RIGHT, so it serves as the mask for the whole horizontal
    // choice; left alignment falls to the default. TA_BASELINE masks the vertical choice in the
    // same way, with top as its default.
    switch (s.textAlign & TA_CENTER) {
    case TA_RIGHT:
        start = step(start, frame.along, -layout.width);
        break;
    case TA_CENTER:
        start = step(start, frame.along, -layout.width / 2.0);
        break;
    default:
        break;
    }
    // `start` becomes the top left of the first cell.
    switch (s.textAlign & TA_BASELINE) {
    case TA_BASELINE:
        start = step(start, frame.down, -tm.tmAscent);
        break;
    case TA_BOTTOM:
        start = step(start, frame.down, -tm.tmHeight);
        break;
    default:
        break;
    }
    if (useCurrent) {
        // Left-aligned text moves the position forward to its end, right-aligned text moves it
        // back to its beginning, and centred text leaves it alone. With a level baseline at device
        // x 100 and a width of 40, that is 140, 60 or still 100.
        const int sign = (s.textAlign & TA_CENTER) == TA_RIGHT ? -1 : 1;
        const Point moved = context->toLogical(int(std::lround(at.x + sign * frame.along.x * layout.width)),
                                               int(std::lround(at.y + sign * frame.along.y * layout.width)));
        if ((s.textAlign & TA_CENTER) != TA_CENTER)
            s.position = moved;
    }

    // The cells' background goes down before any ink, since it would cover the glyphs otherwise.
    if (s.backgroundMode == OPAQUE && !(options & ETO_OPAQUE))
        paintColour(*context, parallelogram(start, frame, layout.width, tm.tmHeight) & area, s.backgroundColour);

    // A printer takes unturned text as the driver's text call, with the font as an image; the rest goes as scan lines.
    const bool asDriverText = context->onPrinter() && font->logical().lfEscapement % 3600 == 0;
    if (asDriverText)
        printText(*context, *font, int(std::lround(start.x)), int(std::lround(start.y)), run, layout.advances);
    // Glyph pixels are collected as one region and painted in a single call. For driver text the
    // loop does not run and the region stays empty, but underline and strike-out are still added
    // to it below.
    Region::Builder ink;
    // The pen keeps its fractions and is rounded afresh for each glyph, so rounding errors do not
    // add up along a slanted baseline.
    PointF pen = step(start, frame.down, tm.tmAscent);
    for (std::size_t i = 0; i < run.size() && !asDriverText; ++i) {
        const host::Glyph& glyph = font->glyph(BYTE(run[i]));
        const int originX = int(std::lround(pen.x));
        const int originY = int(std::lround(pen.y));
        // The glyph's `top` counts rows above the baseline: with the origin at row 50 and a top of
        // 9, the bitmap's first row lands on row 41. Each set pixel becomes a span of one column
        // with an exclusive right end. The bitmap is not turned here; the escapement moves just
        // its origin.
        for (int gy = 0; gy < glyph.height; ++gy)
            for (int gx = 0; gx < glyph.width; ++gx)
                if (glyph.pixels[std::size_t(gy) * glyph.width + gx])
                    ink.add(originY - glyph.top + gy, originX + glyph.left + gx, originX + glyph.left + gx + 1);
        pen = step(pen, frame.along, layout.advances[i]);
    }
    Region pixels = ink.build();
    const auto& m = font->hostMetrics();
    const PointF baseline = step(start, frame.down, tm.tmAscent);
    // The underline's position is measured downwards from the baseline and the strike-out's
    // upwards, hence the minus sign in the second. Both run the full layout width, spaces
    // included.
    if (tm.tmUnderlined)
        pixels = pixels | parallelogram(step(baseline, frame.down, m.underlinePosition), frame, layout.width,
                                        m.underlineThickness);
    if (tm.tmStruckOut)
        pixels = pixels | parallelogram(step(baseline, frame.down, -m.strikeoutPosition), frame, layout.width,
                                        m.strikeoutThickness);
    paintColour(*context, pixels & area, s.textColour);
    // Drawing into a memory bitmap or on a printer leaves the screen as it was, so it is not
    // reported.
    if (context->kind == DcKind::Display)
        noteScreenChanged();
    return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, const char* text, int length)
{
    // Checked before the conversion to UINT, which would turn a negative length into a huge one.
    if (length < 0)
        return FALSE;
    return ExtTextOut(dc, x, y, 0, nullptr, text, UINT(length), nullptr);
}

BOOL GetTextExtentPoint(HDC dc, const char* text, int length, SIZE* size)
{
    DeviceContext* context = findDc(dc);
    if (!context || !size || length < 0 || (length > 0 && !text))
        return FALSE;
    const auto font = context->font();
    if (!font)
        return FALSE;
    const Layout layout = layoutText(*context, *font, {text ? text : "", std::size_t(length)}, nullptr);
    // Subtracting the mapped origin cancels the offsets of the mapping and leaves a pure size; the
    // absolute value covers mappings with a flipped axis. The escapement plays no part, so the
    // size is that of the unturned text.
    const Point origin = context->toLogical(0, 0);
    const Point far = context->toLogical(layout.width, font->metrics().tmHeight);
    *size = {INT(std::abs(far.x - origin.x)), INT(std::abs(far.y - origin.y))};
    return TRUE;
}

DWORD GetTextExtent(HDC dc, const char* text, int length)
{
    SIZE size;
    // The width goes into the low word and the height into the high word, each cut to 16 bits.
    // `size` is read only after success, as it is unset otherwise.
    return GetTextExtentPoint(dc, text, length, &size) ? MAKELONG(WORD(size.cx), WORD(size.cy)) : 0;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics)
{
    DeviceContext* context = findDc(dc);
    const auto font = context ? context->font() : nullptr;
    if (!font || !metrics)
        return FALSE;
    *metrics = font->metrics();
    return TRUE;
}

int GetTextFace(HDC dc, int size, char* face)
{
    DeviceContext* context = findDc(dc);
    const auto font = context ? context->font() : nullptr;
    if (!font || !face || size <= 0)
        return 0;
    const auto name = font->faceName();
    // `size` counts the terminating zero: a buffer of 5 takes four characters of a longer name.
    // The returned count leaves the zero out.
    const std::size_t length = std::min<std::size_t>(name.size(), std::size_t(size - 1));
    std::memcpy(face, name.data(), length);
    face[length] = 0;
    return int(length);
}

BOOL GetCharWidth(HDC dc, UINT first, UINT last, int* widths)
{
    DeviceContext* context = findDc(dc);
    const auto font = context ? context->font() : nullptr;
    // Font advances exist for byte codes alone. The caller's array needs last - first + 1 entries,
    // since both ends are included.
    if (!font || !widths || first > last || last > 0xFF)
        return FALSE;
    for (UINT c = first; c <= last; ++c)
        widths[c - first] = font->advance(BYTE(c));
    return TRUE;
}

namespace {

// Where the next tab stop after `x` (relative to the origin) lies: stops repeat at the first stop's distance when
// only one is given, every eight average characters when none is.
int nextTabStop(int x, int tabCount, const int* tabStops, int averageWidth)
{
    if (tabCount <= 1 || !tabStops) {
        // The stop lies strictly after x: with an interval of 64, x = 100 gives 128, and so does x
        // = 64. An interval of zero or less leaves x in place and avoids the division.
        const int interval = (tabCount == 1 && tabStops && tabStops[0] > 0) ? tabStops[0] : 8 * averageWidth;
        return interval > 0 ? (x / interval + 1) * interval : x;
    }
    // Takes the first listed stop beyond x, which relies on ascending stops. Past the last one a
    // tab adds no space.
    for (int i = 0; i < tabCount; ++i)
        if (tabStops[i] > x)
            return tabStops[i];
    return x;
}

LONG tabbedText(HDC dc, int x, int y, const char* text, int length, int tabCount, const int* tabStops, int tabOrigin,
                bool draw)
{
    // Drawing and measuring share this one walk over the text, so a measured extent agrees with
    // what is drawn.
    if (!text || length < 0)
        return 0;
    TEXTMETRIC tm;
    if (!GetTextMetrics(dc, &tm))
        return 0;
    const std::string_view all(text, std::size_t(length));
    int cursor = x;
    std::size_t from = 0;
    // The end itself is a valid start: after a trailing tab one empty piece follows, and the break
    // then ends the loop.
    while (from <= all.size()) {
        const std::size_t tab = std::min(all.find('\t', from), all.size());
        const auto piece = all.substr(from, tab - from);
        // Zeroed first, so that a failed measurement advances the cursor by nothing.
        SIZE size{};
        GetTextExtentPoint(dc, piece.data(), int(piece.size()), &size);
        if (draw)
            TextOut(dc, cursor, y, piece.data(), int(piece.size()));
        cursor += size.cx;
        if (tab == all.size())
            break;
        // Stops count from the tab origin, not from x: with an origin of 10, a cursor at 50 and
        // stops every 64, the next piece starts at 74.
        cursor = tabOrigin + nextTabStop(cursor - tabOrigin, tabCount, tabStops, tm.tmAveCharWidth);
        from = tab + 1;
    }
    return LONG(MAKELONG(WORD(cursor - x), WORD(tm.tmHeight)));
}

} // namespace

LONG TabbedTextOut(HDC dc, int x, int y, const char* text, int length, int tabCount, const int* tabStops, int tabOrigin)
{
    return tabbedText(dc, x, y, text, length, tabCount, tabStops, tabOrigin, true);
}

DWORD GetTabbedTextExtent(HDC dc, const char* text, int length, int tabCount, const int* tabStops)
{
    // Text and tab origin both start at 0, so the stops are measured from the beginning of the
    // text.
    return DWORD(tabbedText(dc, 0, 0, text, length, tabCount, tabStops, 0, false));
}

} // namespace win
