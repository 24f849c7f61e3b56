// Colour conversion through a LutBlock by tetrahedral interpolation between its nodes: a run of pixels, one colour,
// or one colour of a four-input LUT. The colour matcher uses the run form to rebuild its nodes and its grey table.
#pragma once

#include "src/tone/tone.h"

namespace tone {

// Where red, green and blue lie in an input pixel.
struct PixelLayout {
    WORD stride = 4;
    WORD offsetR = 1;
    WORD offsetG = 2;
    WORD offsetB = 3;
};

inline constexpr PixelLayout kXrgbLayout{4, 1, 2, 3};

// Writes `channels` bytes per pixel, packed. Source and destination may be the same buffer when the destination
// pixels are no wider than the source pixels.
void translateRun(const LutBlock& lut, PixelLayout layout, WORD count, const BYTE* source, BYTE* destination);
void translateColor(const LutBlock& lut, int x, int y, int z, BYTE* destination);
void translateColor4D(const LutBlock& lut, int a, int b, int c, int d, BYTE* destination);

} // namespace tone
