// The toolkit's own text writer: 8 x 16 cells straight into video memory through the graphics controller,
// background then foreground in write mode 3, clipped to the viewport to the pixel.
#pragma once

#include <array>
#include <cstdint>

namespace bw {

void LoadSBfont();
void DrawString(short x, short y, const char* text, char unused, char font);
const std::array<std::uint8_t, 4096>& fontGlyphs();

} // namespace bw
