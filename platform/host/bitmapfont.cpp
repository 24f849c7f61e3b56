/*
 * Rasterises a scalable font with FreeType into fixed cells of 8 pixels by a given height, one
 * byte a row. Loading first settles a common baseline for the whole font, then renders each wanted
 * character in monochrome and copies its bitmap into that character's slice of one zeroed array.
 * Characters that are unwanted, absent from the font or impossible to render stay blank, while a
 * failure to open or size the font yields nothing at all.
 */
#include "platform/host/bitmapfont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <memory>
#include <system_error>

namespace host {

namespace {

struct LibraryCloser {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// Leaves out the two control ranges, 0-31 and 127-159, which have no picture.
bool printable(unsigned code)
{
    return (code >= 32 && code <= 126) || (code >= 160 && code <= 255);
}

// Copies the rendered glyph into its cell: the baseline sits `ascent` rows below the cell's top.
void placeGlyph(const FT_GlyphSlot slot, int ascent, int height, std::uint8_t* cell)
{
    const FT_Bitmap& bitmap = slot->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        // With an ascent of 12 and a bitmap top of 9, the first bitmap row goes to cell row 3.
        // Rows and columns outside the cell are dropped, as they would otherwise write into a
        // neighbouring glyph or past the array.
        const int y = ascent - slot->bitmap_top + int(row);
        if (y < 0 || y >= height)
            continue;
        const unsigned char* source = bitmap.buffer + row * bitmap.pitch;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = slot->bitmap_left + int(column);
            if (x < 0 || x >= 8)
                continue;
            // A monochrome bitmap packs 8 pixels a byte, leftmost in the top bit; otherwise a byte
            // is one pixel's grey level and half brightness counts as ink.
            const bool on = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (source[column / 8] >> (7 - column % 8)) & 1
                                                                    : source[column] >= 128;
            if (on)
                cell[y] |= std::uint8_t(0x80 >> x);
        }
    }
}

// Rows from the cell's top to the baseline: the face's own ascent, raised where a descender of the printable ASCII
// glyphs would run out of the cell, as long as no glyph then runs out at the top.
int cellAscent(FT_Face face, int height)
{
    int above = 0, below = 0; // ink rows above and below the baseline
    for (unsigned code = 32; code < 127; ++code) {
        const FT_UInt index = FT_Get_Char_Index(face, code);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
            continue;
        above = std::max(above, face->glyph->bitmap_top);
        below = std::max(below, int(face->glyph->bitmap.rows) - face->glyph->bitmap_top);
    }
    const int ascent = int(face->size->metrics.ascender >> 6);
    // For a height of 16, an ascent of 13 and 4 rows below the baseline, the limit is 12. If some
    // glyph reaches 14 rows up, 14 wins and the descenders are cut instead.
    return std::max(above, std::min(ascent, height - below));
}

} // namespace

std::optional<CellFont> loadCellFont(const std::filesystem::path& file, int height)
{
    std::array<char32_t, 256> codePoints{};
    for (unsigned code = 0; code < 256; ++code)
        codePoints[code] = printable(code) ? code : 0;
    return loadCellFont(file, height, codePoints);
}

std::optional<CellFont> loadCellFont(const std::filesystem::path& file, int height,
                                     std::span<const char32_t, 256> codePoints)
{
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
        return std::nullopt;
    const std::unique_ptr<FT_LibraryRec_, LibraryCloser> library{rawLibrary};
    FT_Face rawFace = nullptr;
    if (FT_New_Face(rawLibrary, file.c_str(), 0, &rawFace) != 0)
        return std::nullopt;
    // Declared after the library so that it is destroyed before it: closing the library frees its
    // faces too, and the face must not be closed after that.
    const std::unique_ptr<FT_FaceRec_, FaceCloser> face{rawFace};
    if (FT_Set_Pixel_Sizes(rawFace, 0, FT_UInt(height)) != 0)
        return std::nullopt;

    const int ascent = cellAscent(rawFace, height);
    CellFont font{height, std::vector<std::uint8_t>(256 * std::size_t(height))};
    for (unsigned code = 0; code < 256; ++code) {
        if (codePoints[code] == 0)
            continue;
        const FT_UInt index = FT_Get_Char_Index(rawFace, codePoints[code]);
        // Index 0 is the font's substitute for a missing character; skipping it keeps a blank cell
        // instead of a box.
        if (index == 0 || FT_Load_Glyph(rawFace, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
            continue;
        placeGlyph(rawFace->glyph, ascent, height, font.rows.data() + code * std::size_t(height));
    }
    return font;
}

std::filesystem::path terminusFontFile()
{
    std::error_code error;
    // With the error code, a missing folder gives an empty loop instead of an exception, and the
    // result is an empty path. Among several matches the folder's own order decides.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/fonts/truetype/terminus", error)) {
        const auto name = entry.path().filename().string();
        if (name.starts_with("TerminusTTF-") && name.find("Bold") == std::string::npos &&
            name.find("Italic") == std::string::npos)
            return entry.path();
    }
    return {};
}

} // namespace host
