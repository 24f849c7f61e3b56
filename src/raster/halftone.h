// Halftoning of strip lines inside the engine: error diffusion with the context's split tables and thresholds, and
// threshold arrays. A line of 8-bit or 32-bit pixels (255 = white) becomes 1-bit planes (1 = white).
#pragma once

#include "src/raster/context.h"

namespace pagekit {

// One line for a diffusion kernel.
struct DiffusionLine {
    const RasterContext* context;
    const BandBitmap* line; // the line bitmap: 0x0801, 0x0803 or 0x2001
    BandBitmap* strip;      // 1-bit planes, row 0
    int first, end;         // pixels, multiples of 8
    int phase;              // 0-31, picks the run of thresholds
    int length;             // pixels of the line
};

// The even-line (left to right) and odd-line (right to left) kernels for a halftone word, band format and strip
// planes; false when the combination has none.
bool chooseDiffusionKernels(WORD halftone, PixelFormat band, int stripPlanes, DiffusionKernel& even,
                            DiffusionKernel& odd);

// Error slots each side of a diffusion line: 2 for the two- and four-way splits, 4 for the seven-way split.
int diffusionMargin(WORD halftone);

} // namespace pagekit
