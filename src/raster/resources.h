// pagekit's own table resources (RCDATA): the tone values and tone table of the colour matrix, the error-diffusion
// thresholds and the four 8 x 8 dither matrices. They are generated from their defining formulas, never typed in.
#pragma once

#include "platform/win/types.h"

#include <span>

namespace pagekit::resources {

enum Id : win::WORD {
    ToneValues = 100,     // 256 s16: eight times the tone-table index of each 8-bit level
    ToneTable = 101,      // 2,288 bytes: level by tone index, 255 at 0 falling to 0
    DiffusionNoise = 102, // 256 u16 thresholds around 128
    DitherMatrix1 = 111,  // 111-114: 8 x 8 dither matrices, values 1-63
};

// The bytes of a resource, empty for an unknown id.
std::span<const win::BYTE> bytes(win::WORD id);

} // namespace pagekit::resources
