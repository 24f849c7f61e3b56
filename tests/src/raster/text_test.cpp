/*
 * Draws and measures text with rasterExtTextOut from small bitmap fonts built in memory. TestFont
 * lays out a font image with header, character table and column-wise glyphs, in a form chosen by
 * FontKind, and passes out a pointer to its header. The cases render strings into a TestBitmap and
 * compare rows turned into text pictures, or check the returned extent. They also cover clipping,
 * justification state kept in DRAWMODE, and opaque rectangles without text.
 */
#include "helpers.h"
#include "src/raster/engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace rastertest;
using namespace pagekit;

enum class FontKind { Version2, Version3, WideCodes };

// A font of three characters, from code 32: space (3 wide, blank), '!' (10 wide, two glyph columns), '"' (4 wide).
// The default character is '!', the break character the space.
struct TestFont {
    std::vector<BYTE> image;
    explicit TestFont(FontKind kind)
    {
        const bool v3 = kind != FontKind::Version2;
        // A version 3 font has extra header bytes before the character table, and its entries are
        // six bytes instead of four because the glyph offset is wider.
        const std::size_t tableAt = win::FONT_IMAGE_PREFIX + sizeof(win::FONTINFO) + (v3 ? win::FONT_V3_EXTRA : 0);
        const std::size_t entry = v3 ? 6 : 4;
        // The table has four entries for three characters; the last one stays zero.
        const std::size_t glyphsAt = tableAt + 4 * entry;
        // Glyph bytes run down one eight-pixel column, then down the next. For '!' the first row
        // is 0xFF and 0xC0, ten inked pixels; the second is 0x81 and 0x40, with ink at 0, 7 and 9.
        const std::vector<std::vector<BYTE>> glyphs = {
            {0, 0, 0}, {0xFF, 0x81, 0xFF, 0xC0, 0x40, 0x80}, {0xF0, 0x90, 0x60}};
        const int widths[] = {3, 10, 4};
        // The glyphs need 3 + 6 + 3 = 12 bytes. Zero filling also supplies the upper offset bytes
        // of version 3 entries, which are not written below.
        image.assign(glyphsAt + 12, 0);
        image[0] = 0x00;
        image[1] = v3 ? 0x03 : 0x02; // dfVersion
        win::FONTINFO info{};
        info.dfType = kind == FontKind::WideCodes ? win::FONT_TYPE_WIDE_CODES : 0;
        info.dfPixHeight = 3;
        info.dfFirstChar = 32;
        info.dfLastChar = 34;
        // Default and break characters are counted from the first one, so 1 means code 33 and 0
        // means code 32.
        info.dfDefaultChar = 1;
        info.dfBreakChar = 0;
        std::memcpy(image.data() + win::FONT_IMAGE_PREFIX, &info, sizeof info);
        std::size_t offset = glyphsAt;
        for (std::size_t c = 0; c < 3; ++c) {
            BYTE* e = image.data() + tableAt + c * entry;
            e[0] = BYTE(widths[c]);
            e[2] = BYTE(offset);
            e[3] = BYTE(offset >> 8);
            std::memcpy(image.data() + offset, glyphs[c].data(), glyphs[c].size());
            offset += glyphs[c].size();
        }
    }
    // The pointer leads into the image, so the TestFont must outlive its use.
    const win::FONTINFO* font() const
    {
        return reinterpret_cast<const win::FONTINFO*>(image.data() + win::FONT_IMAGE_PREFIX);
    }
};

win::DRAWMODE mode(SHORT bkMode = win::TRANSPARENT)
{
    return win::DRAWMODE{win::R2_COPYPEN, bkMode, 0xFFFFFF, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFF, 0};
}

std::string picture(TestBitmap& bitmap, int row, int width)
{
    std::string s;
    for (int x = 0; x < width; ++x)
        s += bitmap.get(x, row, 0) == 0 ? '#' : '.'; // black ink
    return s;
}

TEST(RasterExtTextOut, DrawsGlyphsWithTheDefaultCharacterInEveryFontFormat)
{
    for (const FontKind kind : {FontKind::Version2, FontKind::Version3, FontKind::WideCodes}) {
        const TestFont font(kind);
        // '!', '"', space, and a code beyond the font; the wide-code font takes its indexes directly.
        const std::vector<BYTE> text = kind == FontKind::WideCodes ? std::vector<BYTE>{1, 0, 2, 0, 0, 0, 1, 0}
                                                                   : std::vector<BYTE>{'!', '"', ' ', '#'};
        for (const PixelFormat format : {PixelFormat::Mono, PixelFormat::Grey8, PixelFormat::Pixel32}) {
            TestBitmap bitmap(format, 30, 5);
            win::DRAWMODE m = mode();
            const DWORD result = rasterExtTextOut(nullptr, &bitmap.header, 1, 1, nullptr, text.data(), 4, font.font(),
                                                  &m, nullptr, nullptr, nullptr, 0);
            // The low word is the width, 10 + 4 + 3 + 10 = 27, and the high word is the height.
            // The unknown code counts with the width of '!'.
            EXPECT_EQ(result, win::MAKELONG(27, 3));
            EXPECT_EQ(picture(bitmap, 0, 30), "..............................");
            // From x 1, '!' covers 1 to 10 and the quote 11 to 14; the blank covers 15 to 17, and
            // the default character starts at 18.
            EXPECT_EQ(picture(bitmap, 1, 30), ".##############...##########..");
            EXPECT_EQ(picture(bitmap, 2, 30), ".#......#.##..#...#......#.#..");
            EXPECT_EQ(picture(bitmap, 3, 30), ".#########..##....#########...");
            EXPECT_EQ(picture(bitmap, 4, 30), "..............................");
        }
    }
}

TEST(RasterExtTextOut, ClipsGlyphsColumnByColumnAndFillsOpaqueCells)
{
    const TestFont font(FontKind::Version2);
    const BYTE text[] = {'!'};
    TestBitmap bitmap(PixelFormat::Grey8, 16, 5);
    // 0x80 is neither ink nor background, so untouched pixels stand out.
    std::fill(bitmap.bits.begin(), bitmap.bits.end(), 0x80);
    win::DRAWMODE m = mode(win::OPAQUE);
    // The glyph occupies rows 1 to 3 and columns 0 to 9; the exclusive bottom leaves rows 1 and 2,
    // and the left edge leaves seven columns.
    const win::RECT clip{3, 0, 16, 3};
    rasterExtTextOut(nullptr, &bitmap.header, 0, 1, &clip, text, 1, font.font(), &m, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(picture(bitmap, 1, 16), "...#######......");
    EXPECT_EQ(picture(bitmap, 3, 16), "................"); // below the clip
    EXPECT_EQ(bitmap.get(2, 2, 0), 0x80u);                 // left of the clip: untouched
    EXPECT_EQ(bitmap.get(4, 2, 0), 0xFFu);                 // the cell's background
    EXPECT_EQ(bitmap.get(10, 2, 0), 0x80u);                // past the cell
}

TEST(RasterExtTextOut, JustifiesDrawingAndMeasuringAsTheirPassesDo)
{
    const TestFont font(FontKind::Version2);
    const BYTE text[] = {' ', ' '};
    TestBitmap bitmap(PixelFormat::Mono, 16, 4);
    const TestBitmap before = bitmap;
    win::DRAWMODE m = mode();
    m.TBreakExtra = 1;
    m.BreakErr = 1;
    m.BreakRem = 1;
    m.BreakCount = 1;
    // Two spaces of width 3 give 6, and one extra pixel at each makes 8.
    EXPECT_EQ(win::LOWORD(rasterExtTextOut(nullptr, &bitmap.header, 0, 0, nullptr, text, 2, font.font(), &m, nullptr,
                                           nullptr, nullptr, 0)),
              8); // an extra pixel at both breaks
    EXPECT_EQ(m.BreakErr, 1);
    // A negative count measures without drawing. This call starts from the running error that
    // drawing left, and adds one pixel to 6 for a total of 7.
    EXPECT_EQ(win::LOWORD(rasterExtTextOut(nullptr, &bitmap.header, 0, 0, nullptr, text, -2, font.font(), &m, nullptr,
                                           nullptr, nullptr, 0)),
              7);             // at the second break only
    EXPECT_EQ(m.BreakErr, 0); // measuring hands the running error back
    EXPECT_EQ(bitmap.bits, before.bits);

    m.TBreakExtra = 0; // the break character then advances like any other
    const SHORT widths[] = {5, 6};
    // The given widths replace those of the font: 5 + 6 = 11. The extra pixels are gone because
    // TBreakExtra is 0.
    EXPECT_EQ(rasterExtTextOut(nullptr, &bitmap.header, 0, 0, nullptr, text, -2, font.font(), &m, nullptr, widths,
                               nullptr, 0),
              win::MAKELONG(11, 3));
}

TEST(RasterExtTextOut, OpaqueRectanglesAreFilledAndAMissingOneIsIgnored)
{
    TestBitmap bitmap(PixelFormat::Rgb8, 8, 4);
    win::DRAWMODE m = mode();
    m.bkColor = 0; // black background
    const win::RECT opaque{2, 1, 5, 3};
    // With no string and no font, filling the rectangle is the whole job, and the result is 1
    // instead of an extent.
    EXPECT_EQ(rasterExtTextOut(nullptr, &bitmap.header, 0, 0, nullptr, nullptr, 0, nullptr, &m, nullptr, nullptr,
                               &opaque, win::ETO_OPAQUE),
              1u);
    EXPECT_EQ(bitmap.get(2, 1, 0), 0u);
    EXPECT_EQ(bitmap.get(4, 2, 2), 0u);
    // Column 5 is the exclusive right edge and keeps its white.
    EXPECT_EQ(bitmap.get(5, 2, 0), 255u);
    EXPECT_EQ(rasterExtTextOut(nullptr, &bitmap.header, 0, 0, nullptr, nullptr, 0, nullptr, &m, nullptr, nullptr,
                               nullptr, win::ETO_OPAQUE | win::ETO_CLIPPED),
              0x80000000u);
    // A rectangle without ETO_OPAQUE is not filled, so this returns the same value as the call
    // above that has the option but no rectangle.
    EXPECT_EQ(
        rasterExtTextOut(nullptr, &bitmap.header, 0, 0, nullptr, nullptr, 0, nullptr, &m, nullptr, nullptr, &opaque, 0),
        0x80000000u);
}

} // namespace
