// Pixel surfaces and the painting kernels that every raster device of the PC shares: the screen's frame buffer and
// memory bitmaps. A surface is either monochrome or colour; pixels are held as COLORREF values (monochrome pixels are
// only black or white), so that one set of kernels serves both and a conversion between the two is explicit.
#pragma once

#include "platform/gdi/region.h"

#include <array>
#include <vector>

namespace win::gdi {

enum class PixelFormat { Mono, Colour };

struct Surface {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Colour;
    std::vector<COLORREF> pixels; // rows top down

    static Surface make(int width, int height, PixelFormat format, COLORREF fill = 0);
    bool mono() const { return format == PixelFormat::Mono; }
    COLORREF at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    COLORREF& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    Region area() const { return Region::fromRect(0, 0, width, height); }
    int bitsPixel() const { return mono() ? 1 : 24; }
};

inline constexpr COLORREF Black = 0x000000;
inline constexpr COLORREF White = 0xFFFFFF;

// The colour a surface of the format can show: a monochrome surface shows black or white, by brightness.
COLORREF nearestColour(COLORREF colour, PixelFormat format);

// An 8 × 8 brush pattern in device colours. Pixels of a hatched brush's background are marked `background`; they take
// the DC's background colour, or are left alone when the background mode is transparent.
struct Pattern {
    std::array<COLORREF, 64> colour{};
    std::array<bool, 64> background{};
    bool solid = true; // every pixel the same foreground colour
    static Pattern filled(COLORREF colour);
    COLORREF at(int x, int y) const { return colour[std::size_t((y & 7) * 8 + (x & 7))]; }
    bool isBackground(int x, int y) const { return background[std::size_t((y & 7) * 8 + (x & 7))]; }
};

// Applies a binary raster operation (R2_BLACK 1 .. R2_WHITE 16) of a pen colour on a destination colour.
COLORREF applyRop2(int rop2, COLORREF pen, COLORREF destination);

// Applies a ternary raster operation (the index byte of a ROP3 code) to pattern, source and destination, bit by bit.
COLORREF applyRop3(BYTE rop, COLORREF pattern, COLORREF source, COLORREF destination);

// Paints `area` (surface coordinates, already clipped) with a pattern aligned to the brush origin.
struct PatternPaint {
    const Pattern* pattern = nullptr;
    int originX = 0;
    int originY = 0;
    int rop2 = 13; // R2_COPYPEN
    bool opaqueBackground = true;
    COLORREF backgroundColour = White;
};
void paint(Surface& surface, const Region& area, const PatternPaint& paint);

// Combines source, pattern and destination over `area` of the destination by a ternary raster operation. Source pixel
// of destination pixel (x, y) is (x + sourceDx, y + sourceDy) of `source`, which is already in the destination's
// format and may be the destination itself.
struct BlitPaint {
    const Surface* source = nullptr;
    int sourceDx = 0;
    int sourceDy = 0;
    const Pattern* pattern = nullptr;
    int originX = 0;
    int originY = 0;
    BYTE rop = 0xCC;
};
void blit(Surface& destination, const Region& area, const BlitPaint& paint);

// The ternary operation uses the source / the pattern.
constexpr bool ropUsesSource(BYTE rop)
{
    return ((rop >> 2) & 0x33) != (rop & 0x33);
}
constexpr bool ropUsesPattern(BYTE rop)
{
    return ((rop >> 4) & 0x0F) != (rop & 0x0F);
}

} // namespace win::gdi
