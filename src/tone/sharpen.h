// The luminance sharpening shared by the colour adjuster and PREENHANCE: where a pixel's luminance stands out from its
// neighbours by more than 20, the difference is added to all three channels.
#pragma once

#include "src/tone/tone.h"

#include <cstdlib>

namespace tone {

inline BYTE lumaOf(int r, int g, int b)
{
    return static_cast<BYTE>((30 * r + 59 * g + 11 * b) / 100);
}

inline bool standsOut(const BYTE* y, int i)
{
    return std::abs(y[i] - y[i - 1]) > 20 || std::abs(y[i] - y[i + 1]) > 20;
}

// Mode 1 weighs the next neighbours, 2 those two pixels away, 3 all four.
inline int sharpening(int mode, const BYTE* y, int i)
{
    switch (mode) {
    case 1:
        return 2 * y[i] - y[i - 1] - y[i + 1];
    case 2:
        return 2 * y[i] - y[i - 2] - y[i + 2];
    default:
        return 4 * y[i] - y[i - 2] - y[i - 1] - y[i + 1] - y[i + 2];
    }
}

} // namespace tone
