// Scalable fonts of the host: finding a font file by family and style, and rendering its glyphs as one-bit images at
// a given size and direction. The one font rasteriser of the PC: screen text and printer font images both come from it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace host {

// The file of the installed font that best matches a family and style.
struct FontFile {
    std::filesystem::path path;
    bool bold = false;   // the face itself is bold
    bool italic = false; // the face itself is slanted
};
std::optional<FontFile> findFontFile(std::string_view family, bool bold, bool italic);

// A glyph as pixels. `left` and `top` place the image's top-left pixel relative to the pen position on the baseline:
// `left` pixels to the right and `top` pixels up. The advance moves the pen, in 1/64 pixel, x right and y up.
struct Glyph {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    long advanceX = 0;
    long advanceY = 0;
    std::vector<std::uint8_t> pixels; // one byte a pixel, 0 or 1, rows top down
};

// Sizes of a font at its scale, in whole pixels.
struct FontMetrics {
    int ascent = 0;  // cell above the baseline
    int descent = 0; // cell below the baseline
    int emHeight = 0;
    int averageWidth = 0;
    int maxWidth = 0;
    int underlinePosition = 0; // rows below the baseline to the underline's top row
    int underlineThickness = 1;
    int strikeoutPosition = 0; // rows above the baseline to the strike-out's top row
    int strikeoutThickness = 1;
    bool fixedPitch = false;
};

struct FontScale {
    int height = 0;        // > 0: cell height (ascent + descent); < 0: em height; in pixels
    int averageWidth = 0;  // 0: as designed, else the average character width it is stretched to
    int escapement = 0;    // direction of the baseline, tenths of a degree counter-clockwise
    bool embolden = false; // make a regular face bold
    bool slant = false;    // make an upright face italic
};

class ScaledFont {
public:
    static std::unique_ptr<ScaledFont> open(const std::filesystem::path& file, const FontScale& scale);
    ~ScaledFont();
    ScaledFont(const ScaledFont&) = delete;
    ScaledFont& operator=(const ScaledFont&) = delete;

    const FontMetrics& metrics() const;
    bool hasGlyph(char32_t code) const;
    // The glyph of a character; a character the face lacks gives the face's missing-glyph image.
    const Glyph& glyph(char32_t code);
    std::string_view familyName() const;

private:
    struct Impl;
    explicit ScaledFont(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace host
