// Reads text back from the screen: each 8 x 16 cell is matched against the video BIOS's glyphs.
#pragma once

#include "platform/dos/pc.h"

#include <string>

namespace dos_test {

// The `count` characters whose cells start at (x, y), drawn in colour `ink`; '?' where no glyph matches.
inline std::string textAt(dos::Pc& pc, int x, int y, int count, int ink = 0)
{
    const auto font = pc.font8x16();
    std::string text;
    for (int i = 0; i < count; ++i) {
        char found = '?';
        for (int c = 32; c < 127 && found == '?'; ++c) {
            bool same = true;
            for (int row = 0; row < 16 && same; ++row)
                for (int bit = 0; bit < 8 && same; ++bit) {
                    const bool set = (font[std::size_t(c * 16 + row)] >> (7 - bit)) & 1;
                    same = set == (pc.vga().pixel(x + 8 * i + bit, y + row) == ink);
                }
            if (same)
                found = char(c);
        }
        text += found;
    }
    return text;
}

} // namespace dos_test
