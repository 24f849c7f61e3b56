/*
 * Asks fontconfig for the file nearest to a family and style, then has FreeType scale that file's
 * outlines and turn them into pixel images. Opening a font settles metrics, size and rotation
 * once; the face keeps the last two and applies them to each character loaded later. Glyphs are
 * rendered on first request and kept as long as the font lives.
 */
#include "platform/host/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <numbers>
#include <string>
#include <unordered_map>

namespace host {

namespace {

FT_Library library()
{
    // Built on the first call and kept until the process ends. If FreeType cannot start, this
    // stays null and open() refuses.
    static FT_Library instance = [] {
        FT_Library created = nullptr;
        FT_Init_FreeType(&created);
        return created;
    }();
    return instance;
}

int roundPixels(double value)
{
    return int(std::lround(value));
}

} // namespace

std::optional<FontFile> findFontFile(std::string_view family, bool bold, bool italic)
{
    static FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    const std::string name(family);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Fontconfig needs both substitutions before a match: the first applies configured aliases,
    // the second fills in what was left unset. The nearest font wins, so its family can differ
    // from the request.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return std::nullopt;
    std::optional<FontFile> found;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        // These stand when the match states no weight or slant. The flags describe the font found,
        // so a caller can tell which style is still to be imitated.
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        found = FontFile{reinterpret_cast<const char*>(file), weight >= FC_WEIGHT_DEMIBOLD, slant != FC_SLANT_ROMAN};
    }
    FcPatternDestroy(match);
    return found;
}

struct ScaledFont::Impl {
    FT_Face face = nullptr;
    FontScale scale;
    FontMetrics metrics;
    std::unordered_map<char32_t, Glyph> glyphs;
    ~Impl()
    {
        if (face)
            FT_Done_Face(face);
    }
};

ScaledFont::ScaledFont(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ScaledFont::~ScaledFont() = default;

std::unique_ptr<ScaledFont> ScaledFont::open(const std::filesystem::path& file, const FontScale& scale)
{
    auto impl = std::make_unique<Impl>();
    if (!library() || FT_New_Face(library(), file.c_str(), 0, &impl->face) != 0 || !FT_IS_SCALABLE(impl->face))
        return nullptr;
    FT_Face face = impl->face;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const double unitsPerEm = face->units_per_EM;
    const double ascentUnits = os2 ? os2->usWinAscent : face->ascender;
    // FreeType's descender is negative below the baseline, while the OS/2 descent is positive.
    const double descentUnits = os2 ? os2->usWinDescent : -face->descender;
    const double cellUnits = ascentUnits + descentUnits;

    // The cell height is what a positive height asks for; a negative one asks for the em, and the cell follows.
    const int requested = scale.height == 0 ? -12 : scale.height;
    // With 2048 units per em, an ascent of 1854 and a descent of 434, the cell is 2288 units.
    // Height 16 gives an em of 14.3 pixels and a cell of 16; height -16 gives an em of 16 and a
    // cell of 17.9, rounded to 18.
    const double em = requested > 0 ? requested * unitsPerEm / cellUnits : -requested;
    const int cell = requested > 0 ? requested : roundPixels(cellUnits * em / unitsPerEm);
    FontMetrics& m = impl->metrics;
    m.ascent = roundPixels(ascentUnits * cell / cellUnits);
    // The remainder, not a rounding of its own, so that ascent and descent add up to the cell
    // exactly.
    m.descent = cell - m.ascent;
    m.emHeight = roundPixels(em);
    const double naturalAverage =
        (os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : unitsPerEm / 2) * em / unitsPerEm;
    // Only the width stretches: an em of 12 with a natural average of 6, asked for an average of
    // 8, gets an em width of 16.
    const double emWidth = scale.averageWidth > 0 ? em * scale.averageWidth / naturalAverage : em;
    m.averageWidth = scale.averageWidth > 0 ? scale.averageWidth : std::max(1, roundPixels(naturalAverage));
    m.fixedPitch = FT_IS_FIXED_WIDTH(face);
    const double yScale = em / unitsPerEm;
    m.underlinePosition = std::max(1, roundPixels(-face->underline_position * yScale));
    m.underlineThickness = std::max(1, roundPixels(face->underline_thickness * yScale));
    m.strikeoutPosition = os2 ? roundPixels(os2->yStrikeoutPosition * yScale) : m.ascent / 3;
    m.strikeoutThickness = os2 ? std::max(1, roundPixels(os2->yStrikeoutSize * yScale)) : m.underlineThickness;

    if (FT_Set_Char_Size(face, FT_F26Dot6(std::lround(emWidth * 64)), FT_F26Dot6(std::lround(em * 64)), 72, 72) != 0)
        return nullptr;
    m.maxWidth = std::max(1, roundPixels(double(face->max_advance_width) * emWidth / unitsPerEm));
    if (scale.escapement % 3600 != 0) {
        const double angle = scale.escapement / 10.0 * std::numbers::pi / 180;
        // A 16.16 rotation with y upwards: 900 gives 0, -1, 1, 0, which turns a step right into a
        // step up. FreeType applies it to outline and advance at load.
        FT_Matrix matrix{
            FT_Fixed(std::lround(std::cos(angle) * 65536)), FT_Fixed(std::lround(-std::sin(angle) * 65536)),
            FT_Fixed(std::lround(std::sin(angle) * 65536)), FT_Fixed(std::lround(std::cos(angle) * 65536))};
        FT_Set_Transform(face, &matrix, nullptr);
    }
    impl->scale = scale;
    return std::unique_ptr<ScaledFont>(new ScaledFont(std::move(impl)));
}

const FontMetrics& ScaledFont::metrics() const
{
    return impl_->metrics;
}

bool ScaledFont::hasGlyph(char32_t code) const
{
    return FT_Get_Char_Index(impl_->face, code) != 0;
}

std::string_view ScaledFont::familyName() const
{
    return impl_->face->family_name ? impl_->face->family_name : "";
}

const Glyph& ScaledFont::glyph(char32_t code)
{
    if (auto found = impl_->glyphs.find(code); found != impl_->glyphs.end())
        return found->second;
    // Inserted before loading, so a character that fails stays cached as an empty glyph and is not
    // tried again. Later insertions leave references handed out earlier valid.
    Glyph& glyph = impl_->glyphs[code];
    FT_Face face = impl_->face;
    if (FT_Load_Char(face, code, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) != 0)
        return glyph;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (impl_->scale.slant) {
            FT_Matrix shear{0x10000, FT_Fixed(0.2 * 65536), 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
        }
        if (impl_->scale.embolden) {
            // A twenty-fourth of the em in 1/64 pixel, but at least one pixel: an em of 48 pixels
            // gives 128, two pixels.
            const FT_Pos strength =
                std::max<FT_Pos>(64, FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24);
            FT_Outline_Embolden(&slot->outline, strength);
            slot->advance.x += strength;
        }
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
        return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.width = int(bitmap.width);
    glyph.height = int(bitmap.rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.advanceX = slot->advance.x;
    glyph.advanceY = slot->advance.y;
    glyph.pixels.resize(std::size_t(glyph.width) * glyph.height);
    for (int y = 0; y < glyph.height; ++y) {
        // Rows are `pitch` bytes apart, padding included, with the leftmost pixel in the highest
        // bit: x = 10 is bit 5 of byte 1.
        const unsigned char* row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
        for (int x = 0; x < glyph.width; ++x)
            glyph.pixels[std::size_t(y) * glyph.width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
    return glyph;
}

} // namespace host
