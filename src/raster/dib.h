// Device-independent bitmaps as the engine takes them: 1, 4, 8 or 24 bits per pixel, plain or run-length encoded.
#pragma once

#include "platform/gdi/ddi.h"

#include <cstddef>

namespace pagekit {

// Bytes of one DIB row: padded to a multiple of 4.
std::size_t dibStride(const win::BITMAPINFOHEADER& header);
bool supportedDib(const win::BITMAPINFOHEADER& header);

} // namespace pagekit
