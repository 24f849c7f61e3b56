// The colour adjuster: brightness and contrast curves, a gamma change, per-channel density offsets, optional caller
// curves, a saturation change and, for runs, an optional sharpening. The matcher folds it into the LUT's nodes; the
// PREVIEW exports offer it to outside callers. Integer arithmetic only: powers come from a table of prime logarithms.
#pragma once

#include "src/tone/tone.h"

#include <array>

namespace tone {

// Pixel layouts shared by the adjuster, the matcher and PREENHANCE.
enum class Layout : INT { Rgb = 1, Bgr = 2, Xrgb = 3, Rgbx = 7 };

struct ColorAdjuster {
    INT adjustKind;
    INT brightness;
    INT contrast;
    INT saturation;
    INT density[3];
    INT mode;                        // sharpening strength 0..3
    std::array<SHORT, 256> curve[3]; // red, green, blue; values 0..255
    WORD offset[3];                  // of red, green and blue within a pixel
    WORD pixelStride;
    WORD pixelLayout;
    ColorAdjuster* self;
};

// 5000 x ln n for 1 <= n <= 511, from the prime logarithm table.
int integerLog(int n);
// About 128 x (x / 255)^(g / 100), for x 0..255 and g = gamma x 100.
int halfScalePower(int x, int g);
// The saturation change of one colour; nothing for s 0 or a grey.
void changeSaturation(int s, unsigned& r, unsigned& g, unsigned& b);

} // namespace tone
