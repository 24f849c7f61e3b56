/*
 * Drives rasterOutput with scan-line and delta-stream input and reads DeltaReader directly. A case
 * usually builds a TestBitmap, realises a brush against that bitmap's header, fills in a DRAWMODE,
 * and then compares pixels or whole buffers after the call. The broadest case checks the sixteen
 * binary operations against a bit-by-bit model, so the expected pixels come from separate
 * arithmetic. The stream cases hand-assemble bytes, which makes the encoding itself part of what
 * is tested.
 */
#include "bitmaps.h"
#include "src/raster/engine.h"
#include "src/raster/span.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using namespace rastertest;
using namespace pagekit;

win::DRAWMODE drawMode(SHORT rop2, SHORT bkMode = win::OPAQUE)
{
    // The initialiser is positional, so reordering the fields of DRAWMODE would silently shift
    // these values.
    return win::DRAWMODE{rop2, bkMode, 0xFFFFFF, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFF, 0};
}

// The brush is realised for one bitmap's format, so a loop over formats has to make a new one for
// each bitmap.
win::PBRUSH solidBrush(const BandBitmap& bitmap, DWORD color)
{
    win::PBRUSH brush{};
    const win::LOGBRUSH logical{win::BS_SOLID, color, 0, 0, nullptr};
    realizePenBrush(nullptr, &bitmap, win::OBJ_BRUSH, &logical, &brush, 0);
    return brush;
}

// The slow model of a span fill: the binary operation per pixel value with a solid pen colour.
DWORD rop2Model(int rop2, DWORD p, DWORD d)
{
    // The operation code less one is a four-entry truth table. R2_COPYPEN is 13, so the table is
    // 12, binary 1100: entries 2 and 3 are set, and the result equals the pen bit.
    const int code = rop2 - 1;
    DWORD result = 0;
    for (int bit = 0; bit < 32; ++bit) {
        // The pen bit counts two and the destination bit one, which picks the table entry for this
        // bit position.
        const int i = int((p >> bit & 1) << 1 | (d >> bit & 1));
        result |= DWORD(code >> i & 1) << bit;
    }
    return result;
}

TEST(RasterOutput, ScanLinesWithEveryBinaryOperationEqualThePixelModel)
{
    // The fixed seed makes a failure repeat with the same pixels.
    std::mt19937 random(11);
    for (const PixelFormat format : allFormats)
        for (SHORT rop2 = 1; rop2 <= 16; ++rop2) {
            // Rows whose width in bytes is not a multiple of 4 must not be written past the span.
            TestBitmap bitmap(format, 70, 3, false, 2);
            bitmap.randomize(random);
            const TestBitmap before = bitmap;
            const win::PBRUSH brush = solidBrush(bitmap.header, 0x0000FF); // red
            win::DRAWMODE mode = drawMode(rop2);
            // The first point carries the row in y, here 1; the others are half-open spans from x
            // to y. The last two cross the edges and must be cut to [0, 2) and [69, 70). No spans
            // overlap, so an inverting operation never touches a pixel twice.
            std::vector<win::POINT> points{{0, 1}, {3, 5}, {31, 32}, {40, 69}, {-5, 2}, {69, 90}};
            ASSERT_EQ(rasterOutput(nullptr, &bitmap.header, win::OS_SCANLINES, SHORT(points.size()), points.data(),
                                   nullptr, &brush, &mode, nullptr),
                      1);
            // The caller's mode must come back with its operation unchanged.
            EXPECT_EQ(mode.Rop2, rop2);
            TestBitmap expected = before;
            const DWORD red = 0x000000FF; // without a context a 32-bit brush keeps the logical colour
            const auto paint = [&](int left, int right) {
                for (int x = std::max(left, 0); x < std::min(right, 70); ++x)
                    for (int k = 0; k < planesOf(format); ++k) {
                        // Red sits in the low byte of the colour, so plane 0 gets 0xFF and planes
                        // 1 and 2 get 0.
                        DWORD p = bitsOf(format) == 32 ? red : (red >> (8 * k)) & 0xFF;
                        // For 8-bit grey this gives (19635 + 128) / 256 = 77.
                        if (format == PixelFormat::Mono || format == PixelFormat::Grey8)
                            p = bitsOf(format) == 1 ? 0 : (77 * 255 + 128) / 256; // the grey of red; black on 1 bit
                        if (format == PixelFormat::Rgbk1 && k == 3)
                            p = 0xFF; // red is not black
                        if (bitsOf(format) == 1)
                            p &= 1;
                        // The model works on 32 bits; without the mask, an inverting operation
                        // would leave ones above the width of the sample.
                        const DWORD mask = bitsOf(format) == 1 ? 1 : bitsOf(format) == 8 ? 0xFF : 0xFFFFFFFF;
                        expected.set(x, 1, k, rop2Model(rop2, p, expected.get(x, 1, k)) & mask);
                    }
            };
            for (std::size_t i = 1; i < points.size(); ++i)
                paint(points[i].x, points[i].y);
            // Comparing the whole buffers also catches writes to rows 0 and 2 or outside the
            // spans.
            ASSERT_EQ(bitmap.bits, expected.bits) << std::hex << int(format) << " rop2 " << std::dec << rop2;
        }
}

TEST(RasterOutput, DeclinesOtherStylesAndNeedsABrushOrPen)
{
    TestBitmap bitmap(PixelFormat::Mono, 16, 2);
    win::DRAWMODE mode = drawMode(win::R2_COPYPEN);
    win::POINT points[] = {{0, 0}, {0, 8}};
    EXPECT_EQ(rasterOutput(nullptr, &bitmap.header, win::OS_POLYLINE, 2, points, nullptr, nullptr, &mode, nullptr), -1);
    EXPECT_EQ(rasterOutput(nullptr, &bitmap.header, win::OS_RECTANGLE, 2, points, nullptr, nullptr, &mode, nullptr),
              -1);
    // Copying the pen needs a colour, and with neither brush nor pen the call fails with 0, unlike
    // the -1 for a declined style.
    EXPECT_EQ(rasterOutput(nullptr, &bitmap.header, win::OS_SCANLINES, 2, points, nullptr, nullptr, &mode, nullptr), 0);
    // Inversion depends on the destination alone, so the same call now succeeds without a brush.
    mode.Rop2 = win::R2_NOT;
    EXPECT_EQ(rasterOutput(nullptr, &bitmap.header, win::OS_SCANLINES, 2, points, nullptr, nullptr, &mode, nullptr), 1);
    EXPECT_EQ(bitmap.row(0, 0)[0], 0x00);
    EXPECT_EQ(bitmap.row(0, 0)[1], 0xFF);
    // A hollow brush with an operation that needs it draws nothing.
    const win::PBRUSH hollow{};
    mode.Rop2 = win::R2_COPYPEN;
    EXPECT_EQ(rasterOutput(nullptr, &bitmap.header, win::OS_SCANLINES, 2, points, nullptr, &hollow, &mode, nullptr), 1);
    EXPECT_EQ(bitmap.row(0, 0)[0], 0x00);
}

TEST(RasterOutput, TransparentHatchesLeaveTheirBackground)
{
    TestBitmap bitmap(PixelFormat::Grey8, 8, 8);
    // 0x55 is neither the hatch colour nor the background, so an untouched pixel can be told from
    // a painted one.
    std::fill(bitmap.bits.begin(), bitmap.bits.end(), 0x55);
    win::PBRUSH hatch{};
    const win::LOGBRUSH logical{win::BS_HATCHED, 0, win::HS_HORIZONTAL, 0xFFFFFF, nullptr};
    ASSERT_NE(realizePenBrush(nullptr, &bitmap.header, win::OBJ_BRUSH, &logical, &hatch, 0), 0u);
    // Transparent must run first: the opaque pass overwrites the 0x55 that the transparent check
    // looks for.
    for (const SHORT bkMode : {win::TRANSPARENT, win::OPAQUE}) {
        win::DRAWMODE mode = drawMode(win::R2_COPYPEN, bkMode);
        for (SHORT y = 0; y < 8; ++y) {
            win::POINT points[] = {{0, y}, {0, 8}};
            rasterOutput(nullptr, &bitmap.header, win::OS_SCANLINES, 2, points, nullptr, &hatch, &mode, nullptr);
        }
        EXPECT_EQ(bitmap.get(3, 4, 0), 0u);                                         // the hatch line
        EXPECT_EQ(bitmap.get(3, 5, 0), bkMode == win::TRANSPARENT ? 0x55u : 0xFFu); // between the lines
    }
}

// The example stream: base (10, 20); two lines of two absolute spans; then the same spans repeated on one line.
std::vector<BYTE> exampleStream()
{
    // The base is two little-endian words. The control byte 0x28 is binary 001 01 000: lines less
    // one, spans less one, and coding 0 for absolute edges.
    std::vector<BYTE> s{10, 0, 20, 0, 0x28};
    for (int line = 0; line < 2; ++line)
        for (int v : {0, 5, 8, 12}) {
            s.push_back(BYTE(v));
            s.push_back(0);
        }
    s.push_back(0x0C); // one line, two spans, coding 4
    s.push_back(0xFE); // move to base y - 5
    s.push_back(BYTE(-5 & 0xFF));
    // This 0xFF is the high byte of the word -5; the next one ends the stream.
    s.push_back(0xFF);
    s.push_back(0xFF);
    return s;
}

TEST(RasterOutput, DeltaStreamsDrawTheirSpansLineByLine)
{
    TestBitmap bitmap(PixelFormat::Grey8, 32, 32);
    win::DRAWMODE mode = drawMode(win::R2_BLACK);
    auto stream = exampleStream();
    // The stream travels in the points argument. R2_BLACK needs no brush, so both tool pointers
    // can be null.
    ASSERT_EQ(rasterOutput(nullptr, &bitmap.header, 0x1234, 1, reinterpret_cast<win::POINT*>(stream.data()), nullptr,
                           nullptr, &mode, nullptr),
              1);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Edges are relative to base x 10: [0, 5) becomes [10, 15) and [8, 12) becomes [18,
            // 22). Row 22 is the repeated line; the final move to row 15 draws nothing.
            const bool inked = y >= 20 && y <= 22 && ((x >= 10 && x < 15) || (x >= 18 && x < 22));
            EXPECT_EQ(bitmap.get(x, y, 0), inked ? 0u : 0xFFu) << x << "," << y;
        }
}

TEST(DeltaReader, PacksTwoBitCodingAcrossTheLinesOfAGroup)
{
    // Three spans over two lines in coding 3 take three bytes: +1/+1 on every edge.
    const BYTE stream[] = {0, 0, 0, 0, 0x33 | 0x10, 0x55, 0x55, 0x55, 0xFF};
    // Two lines of three spans have twelve edges, or 24 bits. Each 0x55 holds four pairs 01, and
    // each pair adds 1 to the same edge on the line before.
    DeltaReader reader(stream, 3);
    for (int line = 1; line <= 2; ++line) {
        const auto l = reader.next();
        ASSERT_TRUE(l);
        ASSERT_EQ(l->spans.size(), 3u);
        for (const auto& span : l->spans)
            EXPECT_EQ(span, (win::POINT{SHORT(line), SHORT(line)}));
    }
    EXPECT_FALSE(reader.next());
    // Four base bytes, one control byte, three packed bytes and the end mark make nine, so the
    // reader stops just past the end mark.
    EXPECT_EQ(reader.position(), stream + 9);
    EXPECT_FALSE(reader.invalid());
    const BYTE bad[] = {0, 0, 0, 0, 0x05, 0xFF};
    DeltaReader invalid(bad, 3);
    // An empty result means either the end or bad data, so callers need invalid() to tell them
    // apart. Here the low three bits of 0x05 ask for coding 5, which is refused.
    EXPECT_FALSE(invalid.next());
    EXPECT_TRUE(invalid.invalid());
}

} // namespace
