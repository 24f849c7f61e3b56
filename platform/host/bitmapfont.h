// Cell fonts for the simulated video BIOS: a fixed-pitch font file rasterised into one byte a glyph row.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace host {

// 256 glyphs of `height` rows, top row first, bit 7 the leftmost of 8 pixels. Glyph i shows the character of
// Unicode code point i for the printable ranges 32-126 and 160-255; the others stay blank.
struct CellFont {
    int height = 0;
    std::vector<std::uint8_t> rows; // 256 x height bytes
};

// Rasterises an 8-pixel-wide monospaced font at the given cell height, or nothing when the file cannot be read.
std::optional<CellFont> loadCellFont(const std::filesystem::path& file, int height);
// The same with glyph i showing the character codePoints[i] (a code page's character set); 0 leaves it blank.
std::optional<CellFont> loadCellFont(const std::filesystem::path& file, int height,
                                     std::span<const char32_t, 256> codePoints);

// The Terminus face of the system's font package, where it is installed.
std::filesystem::path terminusFontFile();

} // namespace host
