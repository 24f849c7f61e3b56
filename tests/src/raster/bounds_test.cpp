// No drawing call writes outside the bitmap it is given, wherever its rectangle, spans or text lie.
#include "bitmaps.h"
#include "src/raster/engine.h"
#include "src/raster/rop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {
using namespace rastertest;
using namespace pagekit;

// A stray write shows up only if it lands within this distance of the bits, before the first row
// or after the last, and changes the byte there.
constexpr std::size_t guardBytes = 256;
constexpr BYTE guardValue = 0xA5;

// A bitmap with guard bytes on both sides of its bits; rows are padded to two bytes only, so that a row's end is
// not a DWORD boundary.
struct GuardedBitmap {
    // Holds the front guard, the bits and the back guard in one block. header.bmBits points into
    // it, so a copy of the struct would still point at the original's block.
    std::vector<BYTE> memory;
    BandBitmap header{};
    std::size_t bytes = 0;

    GuardedBitmap(PixelFormat format, int width, int height, bool small)
    {
        // Supplies just the header and the bit count for this format. Its own bits go when the
        // constructor returns, which is why bmBits must be redirected below.
        const TestBitmap shape(format, width, height, small, 2);
        header = shape.header;
        bytes = shape.bits.size();
        memory.assign(bytes + 2 * guardBytes, guardValue);
        // The bits start as 0xFF, not as the guard value, so the test can recognise drawing by any
        // byte that differs from 0xFF.
        std::fill_n(memory.begin() + guardBytes, bytes, BYTE(0xFF));
        header.bmBits = memory.data() + guardBytes;
    }
    bool guardsIntact() const
    {
        return std::all_of(memory.begin(), memory.begin() + guardBytes, [](BYTE b) { return b == guardValue; }) &&
               std::all_of(memory.end() - guardBytes, memory.end(), [](BYTE b) { return b == guardValue; });
    }
};

// The smallest font: one character, 12 pixels wide and 4 high, every glyph bit set.
struct Font {
    // In order: the prefix, the FONTINFO, one four-byte table entry and eight glyph bytes. Twelve
    // pixels need two bytes a row, and four rows make eight.
    std::vector<BYTE> image;
    Font()
    {
        const std::size_t tableAt = win::FONT_IMAGE_PREFIX + sizeof(win::FONTINFO);
        const std::size_t glyphsAt = tableAt + 4;
        image.assign(glyphsAt + 8, 0xFF);
        image[0] = 0x00;
        image[1] = 0x02;
        win::FONTINFO info{};
        info.dfPixHeight = 4;
        info.dfFirstChar = 'A';
        info.dfLastChar = 'A';
        // Replaces the 0xFF fill under the FONTINFO, so the fields not set above read as zero.
        std::memcpy(image.data() + win::FONT_IMAGE_PREFIX, &info, sizeof info);
        BYTE* entry = image.data() + tableAt;
        // Two little-endian words: the width, 12, and then the glyph offset, which counts from the
        // start of the image and not from the FONTINFO.
        entry[0] = 12;
        entry[1] = 0;
        entry[2] = BYTE(glyphsAt);
        entry[3] = BYTE(glyphsAt >> 8);
    }
    const win::FONTINFO* font() const
    {
        return reinterpret_cast<const win::FONTINFO*>(image.data() + win::FONT_IMAGE_PREFIX);
    }
};

// An 8-bit DIB of random pixels.
struct Dib {
    std::vector<BYTE> block, bits;
    Dib(int width, int height, std::mt19937& random)
    {
        // Zero is meaningful for the header fields left unset: no compression, and a colour table
        // of the full 256 entries.
        block.assign(sizeof(win::BITMAPINFOHEADER) + 256 * 4, 0);
        auto& h = reinterpret_cast<win::BITMAPINFO*>(block.data())->bmiHeader;
        h.biSize = 40;
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = 8;
        // DIB rows are padded to four bytes: a width of 23 gives 24, and 17 rows give 408 bytes.
        bits.resize(std::size_t((width + 3) / 4 * 4) * std::size_t(height));
        for (auto& b : bits)
            b = BYTE(random());
        // Visits the whole block but skips the header by address, so that just the colour table
        // becomes random and the size fields survive.
        for (auto& b : block)
            if (&b >= block.data() + sizeof(win::BITMAPINFOHEADER))
                b = BYTE(random());
    }
    const win::BITMAPINFO* info() const { return reinterpret_cast<const win::BITMAPINFO*>(block.data()); }
};

// A full raster-operation code for every ternary operation, from the first low word that decodes to it.
const std::vector<DWORD>& everyOperation()
{
    // The search over 65536 words runs once, on the first call; later calls return the same table.
    static const std::vector<DWORD> codes = [] {
        std::vector<DWORD> found(256, 0);
        std::vector<bool> seen(256, false);
        // The counter is an int because a 16-bit one would wrap to zero and never reach the end.
        for (int word = 0; word < 0x10000; ++word)
            if (const auto table = rop::decode(win::WORD(word)); table && !seen[*table]) {
                seen[*table] = true;
                // The operation's index goes in the high word and the low word that decoded to it
                // stays below: index 0xCC found at word w gives 0x00CC0000 | w.
                found[*table] = DWORD(*table) << 16 | DWORD(word);
            }
        return found;
    }();
    return codes;
}

// Cycles through six kinds of drawing call, 400 calls for each format and size variant, all on one
// bitmap so that results pile up. The fixed seed repeats a failure with the same build; another
// compiler may evaluate call arguments in a different order and so draw the numbers differently.
TEST(DrawingBounds, NoCallWritesOutsideItsBitmap)
{
    std::mt19937 random(5);
    // Ranges from -50 to 89, so positions fall on both sides of the 37 x 29 bitmap as well as
    // inside it.
    const auto coordinate = [&random] { return SHORT(int(random() % 140) - 50); };
    // Ranges from -20 to 69: negative, zero and larger than the bitmap.
    const auto extent = [&random] { return SHORT(int(random() % 90) - 20); };
    const Font font;
    const Dib dib(23, 17, random);
    for (const PixelFormat format : allFormats)
        for (const bool small : {false, true}) {
            // An awkward width on purpose: at one bit per pixel, 37 pixels end inside the fifth
            // byte and the row is padded to six.
            GuardedBitmap bitmap(format, 37, 29, small);
            TestBitmap source(format, 41, 31);
            source.randomize(random);
            TestBitmap mono(PixelFormat::Mono, 41, 31);
            mono.randomize(random);
            win::PBRUSH hatch{};
            const win::LOGBRUSH logical{win::BS_HATCHED, 0x0000FF, win::HS_DIAGCROSS, 0xFFFFFF, nullptr};
            // The brush is realized again for each bitmap because it depends on the format. The
            // origin's low word is x, 5, and its high word y, 3.
            ASSERT_NE(realizePenBrush(nullptr, &bitmap.header, win::OBJ_BRUSH, &logical, &hatch, 0x00030005), 0u);
            bool drew = false;
            for (int call = 0; call < 400; ++call) {
                // Binary raster operations run from 1 to 16 and background modes from 1 to 2. A
                // new mode for each call keeps the text case's BreakExtra out of the others.
                win::DRAWMODE mode{SHORT(1 + random() % 16),
                                   SHORT(1 + random() % 2),
                                   0x123456,
                                   0x654321,
                                   0,
                                   0,
                                   0,
                                   0,
                                   0,
                                   0,
                                   0x00FF00,
                                   0};
                // Right and bottom come from coordinates of their own, so the rectangle can be
                // inverted: left 80 with right 10 is possible.
                const win::RECT clip{coordinate(), coordinate(), SHORT(coordinate() + 60), SHORT(coordinate() + 60)};
                const bool clipped = random() % 2;
                const BandBitmap* from = random() % 3 ? &source.header : &mono.header;
                const DWORD rop = everyOperation()[random() % 256];
                switch (call % 6) {
                case 0:
                    rasterBitBlt(nullptr, &bitmap.header, coordinate(), coordinate(), from, coordinate(), coordinate(),
                                 extent(), extent(), rop, &hatch, &mode);
                    break;
                case 1: {
                    // The first point carries the scan line in y; the six after it are spans with
                    // the left end in x and the right end in y. A negative extent puts the right
                    // end before the left.
                    std::vector<win::POINT> points{{0, coordinate()}};
                    for (int i = 0; i < 6; ++i) {
                        const SHORT left = coordinate();
                        points.push_back({left, SHORT(left + extent())});
                    }
                    rasterOutput(nullptr, &bitmap.header, win::OS_SCANLINES, SHORT(points.size()), points.data(),
                                 nullptr, &hatch, &mode, clipped ? &clip : nullptr);
                    break;
                }
                case 2:
                    rasterPixel(nullptr, &bitmap.header, coordinate(), coordinate(), random(), &mode);
                    break;
                case 3:
                    rasterStretchBlt(nullptr, &bitmap.header, coordinate(), coordinate(), extent(), extent(), from,
                                     coordinate(), coordinate(), extent(), extent(), rop, &hatch, &mode,
                                     clipped ? &clip : nullptr);
                    break;
                case 4:
                    // The source corner can lie up to five pixels before the 23 x 17 DIB or beyond
                    // its far edge; the SHORT cast turns the wrapped unsigned difference back into
                    // a negative number. In the other branch, first row plus row count reaches 25,
                    // past the 17 rows there are.
                    if (random() % 2)
                        rasterStretchDIBits(nullptr, &bitmap.header, 0, coordinate(), coordinate(), extent(), extent(),
                                            SHORT(random() % 30 - 5), SHORT(random() % 25 - 5), extent(), extent(),
                                            dib.bits.data(), dib.info(), nullptr, random() % 2 ? win::SRCCOPY : rop,
                                            &hatch, &mode, clipped ? &clip : nullptr);
                    else
                        rasterSetDIBitsToDevice(nullptr, &bitmap.header, coordinate(), coordinate(),
                                                WORD(random() % 10), WORD(random() % 17), clipped ? &clip : nullptr,
                                                &mode, dib.bits.data(), dib.info(), nullptr);
                    break;
                default: {
                    // 'B' is outside the font's single-character range, and the four 'A's alone
                    // are 48 pixels wide, more than the bitmap.
                    const BYTE text[] = {'A', 'A', 'B', 'A', 'A'};
                    mode.BreakExtra = SHORT(random() % 5);
                    const win::RECT opaque{coordinate(), coordinate(), SHORT(coordinate() + 50),
                                           SHORT(coordinate() + 50)};
                    rasterExtTextOut(nullptr, &bitmap.header, coordinate(), coordinate(), clipped ? &clip : nullptr,
                                     text, 5, font.font(), &mode, nullptr, nullptr, &opaque,
                                     WORD(random() % 2 ? win::ETO_OPAQUE : 0) |
                                         WORD(random() % 2 ? win::ETO_CLIPPED : 0));
                }
                }
                drew = drew || std::any_of(bitmap.header.bmBits, bitmap.header.bmBits + bitmap.bytes,
                                           [](BYTE b) { return b != 0xFF; });
                // Stops at the first damage, since the guards are not repaired and later calls
                // would be blamed for it too.
                ASSERT_TRUE(bitmap.guardsIntact()) << "call " << call << " of kind " << call % 6 << " in format "
                                                   << std::hex << int(format) << (small ? " (small)" : "");
            }
            // Without this, calls that draw nothing at all would pass the guard check.
            EXPECT_TRUE(drew);
        }
}

} // namespace
