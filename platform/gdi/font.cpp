/*
 * Turns a logical font into a scaled face at a device's resolution and fills in its Windows text
 * metrics. The realize step looks for a file among the fonts that programs added, then among the
 * installed families by way of hostFamilyFor, opens it at the requested size and derives the
 * metrics from the opened face. After that, glyph and advance serve single code page 1252 bytes
 * from the same face. The last step of realize already calls advance, so the face and the
 * character range must be set before it.
 */
#include "platform/gdi/font.h"

#include "platform/gdi/fontresources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace win::gdi {

namespace {

// Code page 1252 differs from Latin-1 only in 0x80-0x9F; unassigned positions map to themselves.
constexpr std::array<char16_t, 32> windows1252High{0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // The lengths are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

std::string_view faceOf(const LOGFONT& font)
{
    // A name that fills the whole array has no terminator, so the scan is bounded. The view points
    // into the LOGFONT and must not outlive it.
    return {font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE)};
}

} // namespace

char32_t unicodeOf1252(BYTE character)
{
    if (character >= 0x80 && character < 0xA0)
        return windows1252High[character - 0x80];
    return character;
}

std::string hostFamilyFor(std::string_view face, BYTE pitchAndFamily)
{
    static constexpr std::string_view serifFaces[] = {"Times New Roman", "Tms Rmn", "Times", "MS Serif", "Roman"};
    static constexpr std::string_view fixedFaces[] = {"Courier New", "Courier",        "Terminal",
                                                      "Fixedsys",    "Lucida Console", "Modern"};
    for (auto name : serifFaces)
        if (equalsIgnoringCase(face, name))
            return "Liberation Serif";
    for (auto name : fixedFaces)
        if (equalsIgnoringCase(face, name))
            return "Liberation Mono";
    // The pitch and family bits count only when no face is named: an unlisted name with
    // FIXED_PITCH still gets Liberation Sans. Fixed pitch is tested first, so FIXED_PITCH with
    // FF_ROMAN gives Liberation Mono.
    if (face.empty()) {
        if ((pitchAndFamily & 0x03) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN)
            return "Liberation Mono";
        if ((pitchAndFamily & 0xF0) == FF_ROMAN)
            return "Liberation Serif";
    }
    if (equalsIgnoringCase(face, "Arial Narrow"))
        return "Liberation Sans Narrow";
    return "Liberation Sans";
}

std::shared_ptr<RealizedFont> RealizedFont::realize(const LOGFONT& font, int dpiY)
{
    const bool bold = font.lfWeight >= 600;
    const bool italic = font.lfItalic != 0;
    // A font that a program added from the PC's disk comes before the installed families.
    const auto added = addedFontFile(faceOf(font));
    const auto file = added ? std::optional(host::FontFile{*added})
                            : host::findFontFile(hostFamilyFor(faceOf(font), font.lfPitchAndFamily), bold, italic);
    if (!file)
        return nullptr;
    // The default height is negative, which in a LOGFONT asks for the em height rather than the
    // cell height. Adding 36 rounds to the nearest pixel: at 100 dpi, (1200 + 36) / 72 gives 17
    // for an exact 16.67.
    host::FontScale scale;
    // A height of 0 asks for a readable default: 12 points.
    scale.height = font.lfHeight != 0 ? font.lfHeight : -(12 * dpiY + 36) / 72;
    scale.averageWidth = std::abs(font.lfWidth);
    scale.escapement = font.lfEscapement;
    // Weight and slant are synthesised only where the chosen file lacks them, so a bold file is
    // not thickened again.
    scale.embolden = bold && !file->bold;
    scale.slant = italic && !file->italic;
    auto scaled = host::ScaledFont::open(file->path, scale);
    if (!scaled)
        return nullptr;

    auto realized = std::shared_ptr<RealizedFont>(new RealizedFont);
    realized->logical_ = font;
    realized->scaled_ = std::move(scaled);
    // A named face keeps the requested name even when another family stands in for it; an empty
    // one reports the family that was opened.
    realized->faceName_ =
        faceOf(font).empty() ? std::string(realized->scaled_->familyName()) : std::string(faceOf(font));
    const auto& m = realized->scaled_->metrics();
    TEXTMETRIC& tm = realized->metrics_;
    tm.tmAscent = INT(m.ascent);
    tm.tmDescent = INT(m.descent);
    tm.tmHeight = INT(m.ascent + m.descent);
    tm.tmInternalLeading = INT(std::max(0, tm.tmHeight - m.emHeight));
    // About a tenth of the em, less what the cell already holds as internal leading. Em 40 in a
    // cell of 42 gives 4 - 2 = 2; in a cell of 46 the internal 6 exceeds 4 and the result is 0.
    tm.tmExternalLeading = INT(std::max(0, (m.emHeight + 5) / 10 - tm.tmInternalLeading));
    tm.tmAveCharWidth = INT(m.averageWidth);
    tm.tmWeight = INT(font.lfWeight == 0 ? FW_NORMAL : font.lfWeight);
    tm.tmItalic = italic;
    tm.tmUnderlined = font.lfUnderline != 0;
    tm.tmStruckOut = font.lfStrikeOut != 0;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x80;
    tm.tmBreakChar = 0x20;
    const std::string family = hostFamilyFor(faceOf(font), font.lfPitchAndFamily);
    const BYTE look = m.fixedPitch ? FF_MODERN : family == "Liberation Serif" ? FF_ROMAN : FF_SWISS;
    // Despite its name, TMPF_FIXED_PITCH is set for variable-pitch fonts, hence the inverted test.
    tm.tmPitchAndFamily = BYTE((m.fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_TRUETYPE | look);
    tm.tmCharSet = ANSI_CHARSET;
    tm.tmDigitizedAspectX = INT(dpiY);
    tm.tmDigitizedAspectY = INT(dpiY);
    int widest = 0;
    // The counter is an int because a BYTE would wrap from 0xFF to 0 and the loop would not end.
    for (int c = tm.tmFirstChar; c <= tm.tmLastChar; ++c)
        widest = std::max(widest, realized->advance(BYTE(c)));
    tm.tmMaxCharWidth = INT(widest);
    return realized;
}

const host::Glyph& RealizedFont::glyph(BYTE character)
{
    // Only the lower bound needs a test, since tmLastChar is the highest value a BYTE can hold.
    if (character < metrics_.tmFirstChar)
        character = metrics_.tmDefaultChar;
    return scaled_->glyph(unicodeOf1252(character));
}

int RealizedFont::advance(BYTE character)
{
    const auto& g = glyph(character);
    // The advance is a vector in 1/64 pixels, so its length holds for rotated text too: (384, 512)
    // has length 640, which is 10 pixels.
    return int(std::lround(std::hypot(double(g.advanceX), double(g.advanceY)) / 64));
}

} // namespace win::gdi
