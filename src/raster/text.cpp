// Text: strings of the raster fonts that GDI realises for the device, drawn into a band, and their measuring.
//
// Glyphs are stored column by column: each 8-pixel-wide column is dfPixHeight bytes, one a row, bit 7 leftmost. A set
// glyph bit takes the text colour; with an opaque background every character cell is first filled with the
// background colour.
#include "src/raster/bitmap.h"
#include "src/raster/brush.h"
#include "src/raster/color.h"
#include "src/raster/context.h"
#include "src/raster/engine.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace pagekit {
namespace {

using win::FONTINFO;
using win::RECT;

// One colour as a format paints it: per plane a byte (8-bit), the whole pixel (32-bit), or 32 rows of pattern bits.
struct Paint {
    BitmapView view;
    DWORD color = 0;
    std::array<std::array<BYTE, 128>, 4> patterns{}; // 1-bit formats

    Paint(const RasterContext* context, const BandBitmap& bitmap, DWORD logical) : view(bitmap)
    {
        // The plane count and depth choose the colour transform; one plane at any depth other than
        // 32 bits is grey.
        const int planes = view.planes;
        TransformMode mode = TransformMode::Grey;
        if (planes == 3)
            mode = TransformMode::ThreeColors;
        else if (planes == 4 || view.bitsPerPixel == 32)
            mode = TransformMode::FourInks;
        // A table set is chosen only for formats deeper than one bit with a context; otherwise set
        // 0 is used.
        const WORD set = (context && view.bitsPerPixel > 1) ? context->defaultSet : 0;
        color = colorTransform(context, mode, logical, set);
        if (view.oneBit())
            for (int k = 0; k < std::min(planes, 4); ++k) {
                // Each plane takes one byte of the colour, lowest first: 0x00FF8000 gives plane 0
                // the level 0, plane 1 the level 0x80 and plane 2 the level 0xFF. Only a level
                // between the extremes needs a dither pattern.
                const BYTE level = BYTE(color >> (8 * k));
                if (level == 0 || level == 255)
                    patterns[std::size_t(k)].fill(level);
                else
                    expandDitherLevel(context, level, patterns[std::size_t(k)].data());
            }
    }
    std::uint32_t planeBits(int plane, int y) const
    {
        // The pattern repeats every 32 rows and is tied to the bitmap's row, not to the glyph's,
        // so neighbouring fills and characters join without a seam.
        return loadDword(patterns[std::size_t(plane)].data() + 4 * (y & 31));
    }
};

// Writes the pattern to pixels [from, to) of a one-bit row, a dword at a time. The range must not
// be empty; fillRect's callers see to that by intersecting first.
void setBits(BYTE* row, int rowBytes, int from, int to, std::uint32_t pattern)
{
    for (int j = from / 32; j <= (to - 1) / 32; ++j) {
        std::uint32_t mask = 0xFFFFFFFF;
        // The first and last dwords are trimmed to the range: pixels 5 to 39 take dword 0 from bit
        // 5 on and the first 8 pixels of dword 1. An end on a dword boundary needs no trimming,
        // hence the second test.
        if (j == from / 32)
            mask &= edgeMask(from % 32);
        if (j == (to - 1) / 32 && to % 32)
            mask &= ~edgeMask(to % 32);
        const std::uint32_t d = loadBounded(row, 4L * j, rowBytes);
        // Where the mask is set the pattern comes through, elsewhere the old bits return
        // unchanged. The bounded access is given the row's length because a row need not end on a
        // dword.
        storeBounded(row, 4L * j, rowBytes, d ^ ((pattern ^ d) & mask));
    }
}

// Does no clipping of its own; the rectangle must already lie within the bitmap.
template <int Bpp>
void fillRect(const Paint& paint, const RECT& r)
{
    const BitmapView& v = paint.view;
    for (int y = r.top; y < r.bottom; ++y)
        for (int k = 0; k < v.planes; ++k) {
            BYTE* row = v.row(y, k);
            if constexpr (Bpp == 32) {
                for (int x = r.left; x < r.right; ++x)
                    storeDword(row + 4 * x, paint.color);
            } else if constexpr (Bpp == 8) {
                std::memset(row + r.left, BYTE(paint.color >> (8 * k)), std::size_t(r.right - r.left));
            } else {
                setBits(row, v.widthBytes, r.left, r.right, paint.planeBits(k, y));
            }
        }
}

// One glyph column of up to 8 pixels at (x, y); `bits` holds one byte a glyph row. Only [clip) is written.
template <int Bpp>
void drawColumn(const Paint& paint, int x, int y, const BYTE* bits, int rows, int width, const RECT& clip)
{
    const BitmapView& v = paint.view;
    const int left = std::max<int>(x, clip.left), right = std::min<int>(x + width, clip.right);
    const int top = std::max<int>(y, clip.top), bottom = std::min<int>(y + rows, clip.bottom);
    // Besides skipping hidden columns, this keeps the shifts below in range. With x = 10, width 8
    // and a clip from 12 to 15, the mask is 0x3F & 0xF8 = 0x38, the glyph's columns 2 to 4.
    if (left >= right)
        return;
    // The glyph bits of the visible columns.
    const BYTE visible = BYTE((0xFF >> (left - x)) & (0xFF << (8 - (right - x))));
    for (int py = top; py < bottom; ++py) {
        const BYTE glyph = BYTE(bits[py - y] & visible);
        // Clear glyph bits never touch the bitmap, so the background shows through.
        if (!glyph)
            continue;
        for (int k = 0; k < v.planes; ++k) {
            BYTE* row = v.row(py, k);
            if constexpr (Bpp == 1) {
                // The glyph byte spread over the two destination bytes it covers.
                const int shift = x & 7;
                const int byte = x >> 3;
                const std::uint32_t pattern = paint.planeBits(k, py);
                const unsigned wide = unsigned(glyph) << (8 - shift);
                for (int b = 0; b < 2; ++b) {
                    const BYTE mask = BYTE(wide >> (8 * (1 - b)));
                    const int at = byte + b;
                    if (!mask || at < 0 || at >= v.widthBytes)
                        continue;
                    // The pattern byte is picked by the destination byte's place in its dword,
                    // which matches how setBits lays the same pattern.
                    const BYTE p = BYTE(pattern >> (8 * (at & 3)));
                    row[at] = BYTE((row[at] & ~mask) | (p & mask));
                }
            } else {
                // The glyph byte is already masked to the clip, so no test per pixel is needed.
                for (int i = 0; i < 8; ++i)
                    if (glyph & (0x80 >> i)) {
                        if constexpr (Bpp == 32)
                            storeDword(row + 4 * (x + i), paint.color);
                        else
                            row[x + i] = BYTE(paint.color >> (8 * k));
                    }
            }
        }
    }
}

// The fill and column routines for one depth, chosen once per call so that the character loop need
// not test the depth.
struct Painter {
    void (*fill)(const Paint&, const RECT&);
    void (*column)(const Paint&, int, int, const BYTE*, int, int, const RECT&);
};

Painter painterFor(int bitsPerPixel)
{
    if (bitsPerPixel == 32)
        return {fillRect<32>, drawColumn<32>};
    if (bitsPerPixel == 8)
        return {fillRect<8>, drawColumn<8>};
    // Any depth other than 32 or 8 is painted as one bit.
    return {fillRect<1>, drawColumn<1>};
}

// Narrows r in place even when the result is empty. An empty r stays empty through further calls,
// which lets callers ignore the return value while they combine clips.
bool intersect(RECT& r, const RECT& with)
{
    r.left = std::max(r.left, with.left);
    r.top = std::max(r.top, with.top);
    r.right = std::min(r.right, with.right);
    r.bottom = std::min(r.bottom, with.bottom);
    return r.left < r.right && r.top < r.bottom;
}

// The font's characters: widths and glyph offsets from its character table.
struct FontTable {
    const FONTINFO* font;
    const BYTE* image;
    const BYTE* table;
    bool version3;
    bool wideCodes;

    explicit FontTable(const FONTINFO* f) : font(f), image(win::fontImage(f))
    {
        // The version decides the layout of the character table: version 3 has a longer header and
        // 6-byte entries with 32-bit offsets, older fonts have 4-byte entries with 16-bit offsets.
        const WORD version = WORD(image[0] | image[1] << 8);
        version3 = version >= win::FONT_VERSION_3;
        wideCodes = version3 && (f->dfType & win::FONT_TYPE_WIDE_CODES);
        table = reinterpret_cast<const BYTE*>(f) + sizeof(FONTINFO) + (version3 ? win::FONT_V3_EXTRA : 0);
    }
    int index(const BYTE* string, int i) const
    {
        // Wide codes are two bytes each, low byte first, and serve directly as table indices.
        if (wideCodes)
            return string[2 * i] | string[2 * i + 1] << 8;
        const int code = string[i] - font->dfFirstChar;
        // The unsigned comparison catches codes on both sides of the range: with a first character
        // of 32, code 9 gives -23, which turns into a huge number. The default character is used
        // as an index, so it counts from the first character too.
        return unsigned(code) > unsigned(font->dfLastChar - font->dfFirstChar) ? font->dfDefaultChar : code;
    }
    int width(int index) const
    {
        const BYTE* e = table + index * (version3 ? 6 : 4);
        return e[0] | e[1] << 8;
    }
    const BYTE* glyph(int index) const
    {
        const BYTE* e = table + index * (version3 ? 6 : 4);
        const DWORD offset =
            version3 ? DWORD(e[2] | e[3] << 8 | e[4] << 16 | DWORD(e[5]) << 24) : DWORD(e[2] | e[3] << 8);
        // Offsets count from the start of the font image, not from the character table.
        return image + offset;
    }
};

// Walks the characters with their advances; `measuring` changes the justification test as the measuring pass has it.
template <typename Visit>
int stepCharacters(const FontTable& font, const BYTE* string, int count, const win::DRAWMODE& mode, const SHORT* widths,
                   bool measuring, SHORT& breakErr, Visit visit)
{
    // The extent starts far below zero, so that the maximum comes out right even when advances are
    // negative.
    int x = 0, extent = count > 0 ? -0x7FFFFFFF : 0;
    for (int i = 0; i < count; ++i) {
        const int index = font.index(string, i);
        // The caller's widths, when given, replace the font's for the advance.
        const int w = widths ? widths[i] : font.width(index);
        visit(index, x, w);
        x += w;
        // Recorded before the extra spacing, so a negative CharExtra cannot hide the right edge of
        // the last character.
        extent = std::max(extent, x);
        if (index == font.font->dfBreakChar && mode.TBreakExtra) {
            // Each break gets BreakExtra, and the counter spreads the leftover pixels over the
            // line. With BreakRem 1, BreakCount 3 and the counter at 3, drawing adds a pixel at
            // the third break, when it reaches 0; measuring adds it at the fourth, when it falls
            // below 0.
            x += mode.BreakExtra;
            breakErr = SHORT(breakErr - mode.BreakRem);
            if (measuring ? breakErr < 0 : breakErr <= 0) {
                ++x;
                breakErr = SHORT(breakErr + mode.BreakCount);
            }
        }
        x += mode.CharExtra;
        extent = std::max(extent, x);
    }
    return extent < 0 ? x : extent;
}

} // namespace

// A negative count measures that many characters, zero only fills the opaque rectangle, and a
// positive count draws. The result holds the extent in the low word and the height in the high
// word; 0x80000000 reports failure.
DWORD rasterExtTextOut(RasterContext* context, BandBitmap* bitmap, SHORT x, SHORT y, const RECT* clipIn,
                       const BYTE* string, SHORT count, const FONTINFO* font, win::DRAWMODE* mode,
                       const win::TEXTXFORM*, const SHORT* widths, const RECT* opaqueIn, WORD options)
{
    if (context)
        context->xorPairCounter = context->xorPairMark = 0;
    if (!bitmap || !mode)
        return 0x80000000;
    // Without an opaque rectangle there is nothing to fill or to clip to.
    if (!opaqueIn)
        options = WORD(options & ~(win::ETO_OPAQUE | win::ETO_CLIPPED));
    const bool opaque = options & win::ETO_OPAQUE;
    const RECT bounds{0, 0, SHORT(bitmap->bmWidth), SHORT(bitmap->bmHeight)};
    // Starting from the bitmap's own bounds matters, because the 8-bit and 32-bit painters write
    // without checking the row length.
    RECT clip = bounds;
    if (clipIn) {
        intersect(clip, *clipIn);
        if (options & win::ETO_CLIPPED)
            intersect(clip, *opaqueIn);
    } else if (options & win::ETO_CLIPPED) {
        intersect(clip, *opaqueIn);
    }

    // Measuring comes before the test for pixels, so a bitmap without bits can still be measured
    // against.
    if (count < 0) {
        if (!font)
            return 0x80000000;
        const FontTable table(font);
        SHORT breakErr = mode->BreakErr;
        const int extent = stepCharacters(table, string, -count, *mode, widths, true, breakErr, [](int, int, int) {});
        // Only measuring hands the justification counter back to the drawing mode; the drawing
        // passes below work on copies.
        if (mode->TBreakExtra)
            mode->BreakErr = breakErr;
        // A negative extent is marked by 0x7FFF in the high word in place of the height.
        if (extent < 0)
            return win::MAKELONG(0x7FFF, WORD(extent));
        return win::MAKELONG(WORD(extent), WORD(font->dfPixHeight));
    }
    if (!bitmap->bmBits)
        return 0x80000000;
    const Painter painter = painterFor(bitmap->bmBitsPixel);
    const Paint background(context, *bitmap, mode->bkColor);
    if (opaque) {
        RECT area = *opaqueIn;
        if (intersect(area, clip))
            painter.fill(background, area);
    }
    // With no characters the call counts as successful only if an opaque rectangle was asked for;
    // no font is needed then.
    if (count == 0)
        return opaque ? 1 : 0x80000000;
    if (!font || !string)
        return 0x80000000;

    const FontTable table(font);
    const int height = font->dfPixHeight;
    // All cells are filled before the first glyph is drawn. In a single pass, a cell overlapping
    // its neighbour would wipe out part of the glyph already there.
    if (mode->bkMode == win::OPAQUE) {
        SHORT breakErr = mode->BreakErr;
        stepCharacters(table, string, count, *mode, widths, false, breakErr, [&](int, int at, int w) {
            RECT cell{SHORT(x + at), y, SHORT(x + at + w), SHORT(y + height)};
            if (opaque && cell.left >= opaqueIn->left && cell.right <= opaqueIn->right && cell.top >= opaqueIn->top &&
                cell.bottom <= opaqueIn->bottom)
                return; // already filled with the opaque rectangle
            if (intersect(cell, clip))
                painter.fill(background, cell);
        });
    }
    const Paint text(context, *bitmap, mode->TextColor);
    // Restarts from the same counter as the background pass, so that the glyphs land on the cells
    // filled for them.
    SHORT breakErr = mode->BreakErr;
    const int extent =
        stepCharacters(table, string, count, *mode, widths, false, breakErr, [&](int index, int at, int) {
            // The glyph is drawn at the font's own width even when the caller's widths set the
            // spacing, since its stored columns depend on the font alone.
            const int w = table.width(index);
            const BYTE* glyph = table.glyph(index);
            // A 13-pixel glyph has two columns, 8 and 5 pixels wide; at height 16 the second
            // starts 16 bytes after the first.
            for (int column = 0; column * 8 < w; ++column)
                painter.column(text, x + at + 8 * column, y, glyph + std::size_t(column) * std::size_t(height), height,
                               std::min(8, w - 8 * column), clip);
        });
    if (extent < 0)
        return win::MAKELONG(0x7FFF, WORD(extent));
    return win::MAKELONG(WORD(extent), WORD(height));
}

} // namespace pagekit
