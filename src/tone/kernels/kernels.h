// The line kernels HALFTONE dispatches to; each is picked once per call, outside its pixel loop.
#pragma once

#include "src/tone/kernels/run.h"

namespace tone::kernels {

// The resolution forms of the diffusion footprints.
enum class Form { X, Y, W };

// Fills the halftoner's footprint table for its form, once its levels (and for two bits its dot sizes) are known.
void chooseFootprints(Halftoner& h);

// One-bit error diffusion.
Kernel oneInkDiffusion(Form form, Repeat repeat);
Kernel colorDiffusion(Form form, Repeat repeat);
Kernel gridChannelDiffusion(Repeat repeat);

// Ordered dither, one and two bits.
Kernel oneInkDither(bool twoLevel, Repeat repeat);
Kernel cornerDither(Repeat repeat);
Kernel gridDither(Repeat repeat);
Kernel oneInkDotDither(bool tall, Repeat repeat);
Kernel colorDotDither(Repeat repeat);
Kernel directDotDither(Repeat repeat);

// Two-bit error diffusion.
Kernel oneInkDotDiffusion(Form form, Repeat repeat);
Kernel colorDotDiffusion(Form form, Repeat repeat, bool directInks);

} // namespace tone::kernels
