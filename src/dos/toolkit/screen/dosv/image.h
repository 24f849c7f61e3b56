// The toolkit's bitmap writer: device-independent bitmap rows, 1 or 4 bits a pixel, pixel by pixel in write mode 2.
#pragma once

#include <cstddef>

namespace bw {

enum class ImageMode : char { Mono = 0, Colour16 = 1 };

// `pixels` holds `size` bytes of bottom-up rows; `swap78` exchanges colours 7 and 8 of a 4-bit bitmap.
void DrawImage(short x, short y, short width, short height, const unsigned char* pixels, std::size_t size,
               ImageMode mode, char swap78);

} // namespace bw
