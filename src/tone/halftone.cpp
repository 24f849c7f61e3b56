// HALFTONE: the per-run entry. It checks the run, widens its pixels when the halftoner replicates them, and hands it
// to the line kernel of the halftoner's method, ink set, output bits and resolution ratio.
#include "src/tone/entries.h"
#include "src/tone/kernels/kernels.h"

#include <algorithm>
#include <cstring>

namespace tone {
namespace {

using kernels::Form;
using kernels::Kernel;
using kernels::Repeat;

bool is1440x720(const HalftoneSettings& s)
{
    return s.xResolution == 1440 && s.yResolution == 720;
}

bool isTall(const HalftoneSettings& s)
{
    return s.yResolution == 2 * s.xResolution;
}

Kernel twoBitKernel(const Halftoner& h)
{
    const HalftoneSettings& s = h.settings;
    const bool oneInk = h.oneInk();
    if (s.method == 3) {
        if (oneInk)
            return kernels::oneInkDotDither(isTall(s), kernels::repeatOf(h, isTall(s)));
        if (s.pixelFormat == static_cast<INT>(PixelFormat::Inks))
            return kernels::directDotDither(kernels::repeatOf(h, false));
        return kernels::colorDotDither(kernels::repeatOf(h, true));
    }
    if (s.method != 1)
        return nullptr;
    const Form form = is1440x720(s) ? Form::W : isTall(s) ? Form::Y : Form::X;
    if (oneInk)
        return kernels::oneInkDotDiffusion(form, kernels::repeatOf(h, form == Form::Y));
    const bool direct = s.pixelFormat == static_cast<INT>(PixelFormat::Inks);
    return kernels::colorDotDiffusion(form, kernels::repeatOf(h, form == Form::Y && !direct), direct);
}

Kernel oneBitKernel(const Halftoner& h)
{
    const HalftoneSettings& s = h.settings;
    const bool oneInk = h.oneInk();
    // The one-bit colour kernels take one source pixel per output pixel when asked for two.
    const Repeat colourRepeat = kernels::repeatOf(h, false);
    switch (s.method) {
    case 3:
        if (oneInk)
            return kernels::oneInkDither(false, kernels::repeatOf(h, true));
        if (s.subMethod == 0 || s.subMethod == 2)
            return kernels::gridChannelDiffusion(colourRepeat);
        return kernels::gridDither(colourRepeat);
    case 0:
        return oneInk ? kernels::oneInkDither(true, kernels::repeatOf(h, true)) : kernels::cornerDither(colourRepeat);
    case 1:
    case 2: {
        const Form form = isTall(s) ? Form::Y : is1440x720(s) ? Form::W : Form::X;
        return oneInk ? kernels::oneInkDiffusion(form, kernels::repeatOf(h, true))
                      : kernels::colorDiffusion(form, colourRepeat);
    }
    default:
        return nullptr;
    }
}

// Writes groups of repeatFactor copies of each source pixel into the replication buffer until it holds n pixels,
// the last group cut at the buffer's end.
const BYTE* replicate(const Halftoner& h, const BYTE* source, unsigned count)
{
    const unsigned n = h.settings.horizontalRepeat == 1 ? count / 2 : count;
    const unsigned bytes = static_cast<unsigned>(bytesPerPixel(h.settings.pixelFormat));
    const unsigned capacity = h.settings.maxPixels;
    BYTE* out = h.buffer(Buffer::Replication);
    const unsigned factor = static_cast<unsigned>(h.repeatFactor);
    unsigned written = 0;
    for (const BYTE* pixel = source; written < n && written < capacity; pixel += bytes)
        for (unsigned copy = 0; copy < factor && written < capacity; ++copy, ++written)
            std::memcpy(out + written * bytes, pixel, bytes);
    return h.buffer(Buffer::Replication);
}

} // namespace

WORD halftone(Halftoner* h, const BYTE* source, BYTE* destination, LONG planeStride, INT firstPixel, WORD count,
              WORD start, INT, WORD line, INT reserved, LONG reserved2)
{
    if (DWORD{start} + count > h->settings.maxPixels)
        return TM_ERR_RANGE;
    if (reserved != 0)
        return TM_ERR_RESERVED;
    // The colour kernels read four bytes a pixel: other colour layouts would be read past their end.
    const bool readable = h->oneInk() || bytesPerPixel(h->settings.pixelFormat) == 4;
    const Kernel kernel = !readable ? nullptr : h->settings.outputBits == 2 ? twoBitKernel(*h) : oneBitKernel(*h);
    if (!kernel)
        return TM_ERR_UNSUPPORTED;
    if (h->repeatFactor != 1)
        source = replicate(*h, source, count);
    const kernels::Run run{*h, source, destination, planeStride, firstPixel, count, start, line, reserved, reserved2};
    return kernel(run);
}

} // namespace tone
