/*
 * Checks the blit and pixel routines against a slow model that works one pixel at a time through
 * TestBitmap. Bitmaps are filled from generators with fixed seeds, the routine runs on one copy,
 * the model on another, and the whole buffers are compared, so a stray write outside the rectangle
 * fails as well. The raster operations are built from a truth table index and a low word found by
 * search. Calls pass a null context except in the XOR pair test, where state has to last from one
 * call to the next.
 */
#include "bitmaps.h"
#include "src/raster/brush.h"
#include "src/raster/engine.h"
#include "src/raster/rop.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {
using namespace rastertest;
using namespace pagekit;

// One encoding of every ternary operation, found by decoding every possible low word.
const std::array<int, 256>& encodings()
{
    // Built once, on first use. The search runs upwards and keeps the first hit, so each operation
    // gets its lowest encoding; one without any would stay at -1.
    static const auto table = [] {
        std::array<int, 256> found;
        found.fill(-1);
        for (int code = 0; code < 0x10000; ++code)
            if (const auto t = rop::decode(win::WORD(code)); t && found[*t] < 0)
                found[*t] = code;
        return found;
    }();
    return table;
}

// The slow model: every bit of a pixel value taken from the truth table.
DWORD applyTable(int table, DWORD p, DWORD s, DWORD d)
{
    DWORD result = 0;
    for (int bit = 0; bit < 32; ++bit) {
        // The index is P, S and D as bits 2, 1 and 0. SRCCOPY has table 0xCC, whose set bits 2, 3,
        // 6 and 7 are the indices where S is 1.
        const int i = int((p >> bit & 1) << 2 | (s >> bit & 1) << 1 | (d >> bit & 1));
        result |= DWORD(table >> i & 1) << bit;
    }
    return result;
}

// applyTable works on all 32 bits, so an inverting operation also sets bits above the pixel's
// depth. This mask cuts them off before values are stored.
DWORD valueMask(PixelFormat format)
{
    return bitsOf(format) == 1 ? 1 : bitsOf(format) == 8 ? 0xFF : 0xFFFFFFFF;
}

// A colour pattern brush of the format with random pixels, and its pixel values.
struct PatternBrush {
    win::PBRUSH brush{};
    PixelFormat format;
    PatternBrush(PixelFormat f, std::mt19937& random) : format(f)
    {
        brush.pbKind = BYTE(0x20 + brushFormatIndex(f));
        for (auto& b : brush.pbBody)
            b = BYTE(random());
    }
    // The 8 x 8 tile is anchored at the bitmap's origin, so callers pass destination coordinates,
    // not offsets into the blit. Pixel (10, 9) is tile pixel (2, 1), which in plane 1 of an 8-bit
    // brush is body byte 64 + 8 + 2 = 74. A 32-bit brush has one plane, so the plane is ignored.
    DWORD pixel(int x, int y, int plane) const
    {
        x &= 7;
        y &= 7;
        const BYTE* body = brush.pbBody;
        switch (bitsOf(format)) {
        case 1:
            return body[plane * 8 + y] >> (7 - x) & 1;
        case 8:
            return body[plane * 64 + y * 8 + x];
        default: {
            DWORD v;
            // Copied bytewise because the body is a byte array, read here at a computed offset.
            std::memcpy(&v, body + (y * 8 + x) * 4, 4);
            return v;
        }
        }
    }
};

TEST(RopDecoding, EveryOperationHasAnEncodingAndTheKnownCodesDecodeToTheirIndex)
{
    for (int t = 0; t < 256; ++t)
        EXPECT_GE(encodings()[std::size_t(t)], 0) << "no encoding decodes to " << t;
    // The low word alone must lead to the index held in the high word: 0x0746 has to decode to
    // 0xE2.
    for (DWORD code : {win::SRCCOPY, win::SRCPAINT, win::SRCAND, win::SRCINVERT, win::SRCERASE, win::NOTSRCCOPY,
                       win::NOTSRCERASE, win::MERGECOPY, win::MERGEPAINT, win::PATCOPY, win::PATPAINT, win::PATINVERT,
                       win::DSTINVERT, win::BLACKNESS, win::WHITENESS, DWORD(0x00E20746), DWORD(0x00220326)})
        EXPECT_EQ(rop::decode(win::LOWORD(code)), win::ropIndex(code)) << std::hex << code;
}

TEST(RasterBitBlt, AllOperationsOnAllFormatsEqualTheTruthTableAndTouchNothingElse)
{
    // The fixed seed repeats the same cases in every run. Adding or removing a draw changes all
    // the cases after it.
    std::mt19937 random(7);
    for (const PixelFormat format : allFormats) {
        for (int table = 0; table < 256; ++table) {
            const int width = 77, height = 9;
            TestBitmap dest(format, width, height), source(format, 61, 12);
            dest.randomize(random);
            source.randomize(random);
            const PatternBrush pattern(format, random);
            const TestBitmap before = dest;
            const int x = 1 + int(random() % 40), y = int(random() % 4);
            // Capping the width at 60 keeps the divisor for sx at 1 or more. It also keeps sx + w
            // at 60 or less in a source 61 wide, so nothing is clipped in this test.
            const int w = 1 + int(random() % std::min(60, width - x)), h = 1 + int(random() % (height - y));
            const int sx = int(random() % (61 - std::min(w, 60))), sy = int(random() % (12 - h));
            const int cx = std::min(w, 61 - sx);
            // Needs a real encoding: a -1 from the table would set every bit of the code, the
            // operation index included.
            const DWORD rop = DWORD(table) << 16 | DWORD(encodings()[std::size_t(table)]);
            const win::DRAWMODE mode{win::R2_COPYPEN, win::OPAQUE, 0xFFFFFF, 0, 0, 0, 0, 0, 0, 0, 0, 0};
            ASSERT_EQ(rasterBitBlt(nullptr, &dest.header, SHORT(x), SHORT(y), &source.header, SHORT(sx), SHORT(sy),
                                   SHORT(w), SHORT(h), rop, &pattern.brush, &mode),
                      1);

            // Each pixel is visited once per plane, so the destination value read from this copy
            // is still the one from before the blit.
            TestBitmap expected = before;
            for (int py = y; py < y + h; ++py)
                for (int px = x; px < x + cx; ++px)
                    for (int k = 0; k < planesOf(format); ++k) {
                        const DWORD p = pattern.pixel(px, py, k);
                        const DWORD s = source.get(sx + px - x, sy + py - y, k);
                        const DWORD d = before.bits.empty() ? 0 : expected.get(px, py, k);
                        expected.set(px, py, k, applyTable(table, p, s, d) & valueMask(format));
                    }
            // The comparison takes in row padding too. A 1-bit row of 77 pixels fills 96 bits, and
            // the 19 spare ones hold random data that must survive.
            ASSERT_EQ(dest.bits, expected.bits) << "format " << std::hex << int(format) << " operation " << table;
        }
    }
}

TEST(RasterBitBlt, MovesOneBitPixelsAcrossEveryPhaseAndKeepsTheRestOfTheRow)
{
    std::mt19937 random(3);
    // Nine offsets on each side cover every pairing of bit positions within a byte, plus the start
    // of the next byte. Widths 31, 32 and 33 lie on either side of a 32-bit boundary.
    for (int sx = 0; sx < 9; ++sx)
        for (int x = 0; x < 9; ++x)
            for (const int w : {1, 5, 31, 32, 33, 70}) {
                TestBitmap dest(PixelFormat::Mono, 90, 2, true, 2), source(PixelFormat::Mono, 90, 2, true, 2);
                dest.randomize(random);
                source.randomize(random);
                TestBitmap expected = dest;
                // Both bitmaps are 1-bit, so no colours are needed and the draw mode may be null.
                // Only row 1 is written; row 0 must stay as it was.
                ASSERT_EQ(rasterBitBlt(nullptr, &dest.header, SHORT(x), 1, &source.header, SHORT(sx), 0, SHORT(w), 1,
                                       win::SRCCOPY, nullptr, nullptr),
                          1);
                for (int i = 0; i < w; ++i)
                    expected.set(x + i, 1, 0, source.get(sx + i, 0, 0));
                ASSERT_EQ(dest.bits, expected.bits) << sx << " " << x << " " << w;
            }
}

TEST(RasterBitBlt, ClipsToBothBitmapsAndReadsNoSourceForPatternOperations)
{
    TestBitmap dest(PixelFormat::Grey8, 10, 4), source(PixelFormat::Grey8, 4, 4);
    std::fill(source.bits.begin(), source.bits.end(), 0x11);
    // Source column -1 does not exist, so the copy begins at destination column 9, the last one.
    // The two rows above the destination are dropped, leaving source rows 2 and 3 for rows 0 and
    // 1.
    EXPECT_EQ(rasterBitBlt(nullptr, &dest.header, 8, -2, &source.header, -1, 0, 6, 6, win::SRCCOPY, nullptr, nullptr),
              1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(dest.get(x, y, 0), (x == 9 && y < 2) ? 0x11u : 0xFFu) << x << "," << y;

    // An operation without S and P needs neither a source nor a brush.
    EXPECT_EQ(rasterBitBlt(nullptr, &dest.header, 0, 0, nullptr, 0, 0, 10, 4, win::DSTINVERT, nullptr, nullptr), 1);
    EXPECT_EQ(dest.get(0, 3, 0), 0u);
    // An operation that uses S or P fails with 0 when its source or brush is null.
    EXPECT_EQ(rasterBitBlt(nullptr, &dest.header, 0, 0, nullptr, 0, 0, 10, 4, win::SRCCOPY, nullptr, nullptr), 0);
    EXPECT_EQ(rasterBitBlt(nullptr, &dest.header, 0, 0, nullptr, 0, 0, 10, 4, win::PATCOPY, nullptr, nullptr), 0);
}

TEST(RasterBitBlt, HollowBrushesDrawNothing)
{
    TestBitmap dest(PixelFormat::Pixel32, 8, 2);
    const TestBitmap before = dest;
    // A zeroed brush is a hollow one. The call reports success and leaves the destination alone.
    win::PBRUSH hollow{};
    EXPECT_EQ(rasterBitBlt(nullptr, &dest.header, 0, 0, nullptr, 0, 0, 8, 2, win::PATCOPY, &hollow, nullptr), 1);
    EXPECT_EQ(dest.bits, before.bits);
}

TEST(RasterBitBlt, MonochromeSourcesTakeTheTextAndBackgroundColours)
{
    TestBitmap dest(PixelFormat::Rgb8, 8, 1), mono(PixelFormat::Mono, 8, 1);
    mono.row(0, 0)[0] = 0x0F; // four black pixels, then four white
    // The background colour comes before the text colour, and red is the low byte of each. Clear
    // source bits take the text colour and set bits the background.
    const win::DRAWMODE mode{win::R2_COPYPEN, win::OPAQUE, 0x00FF00, 0x0000FF, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(rasterBitBlt(nullptr, &dest.header, 0, 0, &mono.header, 0, 0, 8, 1, win::SRCCOPY, nullptr, &mode), 1);
    // Without a context colours are thresholded: text red, background green.
    EXPECT_EQ(dest.get(0, 0, 0), 255u);
    EXPECT_EQ(dest.get(0, 0, 1), 0u);
    EXPECT_EQ(dest.get(7, 0, 0), 0u);
    EXPECT_EQ(dest.get(7, 0, 1), 255u);
    // NOTSRCCOPY swaps the two colours instead of inverting the source.
    ASSERT_EQ(rasterBitBlt(nullptr, &dest.header, 0, 0, &mono.header, 0, 0, 8, 1, win::NOTSRCCOPY, nullptr, &mode), 1);
    // Pixel 0, red after the first blit, is now green.
    EXPECT_EQ(dest.get(0, 0, 0), 0u);
    EXPECT_EQ(dest.get(0, 0, 1), 255u);
}

TEST(RasterBitBlt, OverlappingTransfersReadTheSourceBeforeWritingIt)
{
    std::mt19937 random(5);
    // The shifts go down and right, up and left, and right within the same rows. In the last one,
    // a plain left-to-right copy would overwrite pixel 5 before reading it as the source of pixel
    // 10.
    for (const auto [sx, sy, x, y] : {std::array{0, 0, 3, 1}, std::array{3, 1, 0, 0}, std::array{0, 0, 5, 0}}) {
        TestBitmap bitmap(PixelFormat::Pixel32, 16, 6);
        bitmap.randomize(random);
        const TestBitmap before = bitmap;
        ASSERT_EQ(rasterBitBlt(nullptr, &bitmap.header, SHORT(x), SHORT(y), &bitmap.header, SHORT(sx), SHORT(sy), 10, 4,
                               win::SRCCOPY, nullptr, nullptr),
                  1);
        // The model reads from one untouched copy and writes to another, so the overlap cannot
        // affect it.
        TestBitmap original = before, expected = before;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 10; ++c)
                expected.set(x + c, y + r, 0, original.get(sx + c, sy + r, 0));
        EXPECT_EQ(bitmap.bits, expected.bits);
    }
}

TEST(RasterBitBlt, TheXorPairPaintsBlackThroughABlackBrush)
{
    RasterSettings settings;
    settings.flags = MatchingOff;
    RasterContext* context = nullptr;
    ASSERT_EQ(createRasterContext(&context, nullptr, &settings), 1);
    TestBitmap dest(PixelFormat::Grey8, 4, 1), source(PixelFormat::Grey8, 4, 1);
    std::fill(dest.bits.begin(), dest.bits.end(), 0x80);
    std::fill(source.bits.begin(), source.bits.end(), 0x0F);
    win::PBRUSH black{};
    win::LOGBRUSH solid{win::BS_SOLID, 0, 0, 0, nullptr};
    ASSERT_GT(realizePenBrush(context, &dest.header, win::OBJ_BRUSH, &solid, &black, 0), 0u);
    // The brush has to carry the flag for having been made from black as well as the solid kind,
    // since the pair below depends on a black brush.
    ASSERT_EQ(black.pbKind, win::BRUSH_SOLID | win::BRUSH_FROM_BLACK);

    // All four blits share one context and one brush, because whether a PATCOPY falls inside a
    // pair depends on the calls before it.
    const auto blit = [&](DWORD rop) {
        return rasterBitBlt(context, &dest.header, 0, 0, &source.header, 0, 0, 4, 1, rop, &black, nullptr);
    };
    // Turns 0x80 into 0x8F; the fill then clears it, and the second XOR leaves the source value.
    blit(win::SRCINVERT);
    blit(win::PATCOPY); // inside the pair: a black fill
    blit(win::SRCINVERT);
    EXPECT_EQ(dest.get(0, 0, 0), 0x0Fu); // 0 XOR 0x0F
    blit(win::PATCOPY);                  // outside a pair: the brush itself
    EXPECT_EQ(dest.get(0, 0, 0), 0u);
    destroyRasterContext(context);
}

TEST(RasterPixel, SetsWithTheBinaryOperationAndReadsBack)
{
    const win::DRAWMODE copy{win::R2_COPYPEN, win::OPAQUE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (const PixelFormat format : allFormats) {
        TestBitmap bitmap(format, 9, 2);
        // With a draw mode the call writes and returns 1; with a null mode it reads the colour
        // back. Pixel 8 is the first bit of a second byte in the 1-bit formats, so the check on
        // pixel 7 catches a write to the wrong byte.
        EXPECT_EQ(rasterPixel(nullptr, &bitmap.header, 8, 1, 0x000000, &copy), 1u);
        // A 32-bit pixel reads back as each colour byte less the complement of its black byte: black 0 gives 1.
        const DWORD black = format == PixelFormat::Pixel32 ? 0x010101 : 0;
        EXPECT_EQ(rasterPixel(nullptr, &bitmap.header, 8, 1, 0, nullptr), black) << std::hex << int(format);
        EXPECT_EQ(rasterPixel(nullptr, &bitmap.header, 7, 1, 0, nullptr), 0xFFFFFFu);
    }
    TestBitmap rgb(PixelFormat::Rgb1, 4, 1);
    const win::DRAWMODE xorPen{win::R2_XORPEN, win::OPAQUE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    rasterPixel(nullptr, &rgb.header, 2, 0, 0x0000FF, &xorPen); // snapped to red; XOR on white leaves cyan
    // The planes go from 1, 1, 1 to 0, 1, 1. Red is the low byte of the colour, so that reads as
    // 0xFFFF00.
    EXPECT_EQ(rasterPixel(nullptr, &rgb.header, 2, 0, 0, nullptr), 0xFFFF00u);
    // The bitmap is 4 wide, so x = 4 is just past its edge, and the call still returns 1.
    EXPECT_EQ(rasterPixel(nullptr, &rgb.header, 4, 0, 0, &copy), 1u); // outside: nothing happens
}

} // namespace
