// The colour pipeline: a logical RGB through the context's tables into the physical colour of a band format.
//
// A physical colour is a DWORD whose byte k is the value of plane k (for 32-bit pixels, the pixel's four bytes).
// Colours are transformed once per object, run or colour-table entry, never per pixel.
#pragma once

#include "src/raster/raster.h"

namespace pagekit {

struct RasterContext;

enum class TransformMode : WORD { Grey = 0, ThreeColors = 1, FourInks = 2 };

// The grey of an RGB, 0-255.
constexpr BYTE greyOf(DWORD rgb)
{
    return BYTE((77 * (rgb & 0xFF) + 151 * (rgb >> 8 & 0xFF) + 28 * (rgb >> 16 & 0xFF) + 128) / 256);
}

// The transform mode that the colours of a format go through.
TransformMode transformModeOf(PixelFormat format);

DWORD colorTransform(const RasterContext* context, TransformMode mode, DWORD color, WORD tableSet);
// snap: reduce to the eight pure colours (single pixels) rather than threshold each channel.
DWORD physicalColor(const RasterContext* context, PixelFormat format, DWORD color, bool snap);

} // namespace pagekit
