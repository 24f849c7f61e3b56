/*
 * Drives the band allocator and the strip reader the way a print loop would, and checks the bytes
 * that come out. A Context supplies the raster context, a Page asks it for band and strip buffers,
 * and a TestBitmap view draws straight into the band. getNextBandStrip then fills the one-line
 * strip and reports the line and its inked byte range through a StripCursor, which the caller
 * moves on itself until the call returns 0. The memory figures behind the band budget are shared
 * by the whole process, so the tests that change them put the defaults back.
 */
#include "bitmaps.h"
#include "src/raster/engine.h"
#include "src/raster/system.h"

#include <gtest/gtest.h>

#include <array>

namespace {
using namespace rastertest;
using namespace pagekit;

// Ties the raster context to a scope. Declare it before any Page that uses it, so that it is
// destroyed last.
struct Context {
    RasterContext* context = nullptr;
    // The settings are a by-value parameter, so the pointer handed over is good only during this
    // call. Memory that the settings point to belongs to the test.
    explicit Context(RasterSettings settings = {}) { EXPECT_EQ(createRasterContext(&context, nullptr, &settings), 1); }
    ~Context() { destroyRasterContext(context); }
};

// Holds the two headers and the band count. It has no destructor, so it releases nothing itself.
struct Page {
    BandBitmap band{}, strip{};
    // Starts at -1 so that a count the allocator did not fill in cannot pass for a real one.
    SHORT bands = -1;
    Page(RasterContext* context, PixelFormat format, int width, int height, WORD rotation, int stripPlanes = 1)
    {
        // Only the planes and depth go in; the band's width and height are read back from the
        // header after the allocation.
        band.bmPlanes = BYTE(planesOf(format));
        band.bmBitsPixel = BYTE(bitsOf(format));
        strip.bmHeight = 1;
        (void)stripPlanes;
        EXPECT_EQ(allocBandBuffers(context, &band, WORD(width), WORD(height), rotation, &strip, &bands), 1);
    }
};

// 32 lines take 209,920 of the 262,144 bytes and 64 would take 419,840. The 100 lines therefore
// need four bands, the last holding just 4 of them.
TEST(Bands, AHundredLinePageWhoseBudgetHoldsFortyLinesGetsFourBandsOf32)
{
    sys::setMemoryFigures({.freeSpace = 0}); // the smallest budget: 256 KB
    Context c;
    // 1,640 32-bit pixels a row: 6,560 bytes, so 32 lines fit in 256 KB and 64 do not.
    Page page(c.context, PixelFormat::Pixel32, 1640, 100, 0);
    EXPECT_EQ(page.bands, 4);
    EXPECT_EQ(page.band.bmHeight, 32);
    EXPECT_EQ(page.band.bmWidth, 1640);
    // The same context now yields a single band, so the figures count when the buffers are
    // allocated, not when the context is created. The height of 128 is 100 rounded up to a
    // multiple of 32.
    sys::setMemoryFigures({});
    Page ample(c.context, PixelFormat::Pixel32, 1640, 100, 0);
    EXPECT_EQ(ample.bands, 1);
    EXPECT_EQ(ample.band.bmHeight, 128);
}

TEST(Bands, OnAPagedSystemTheBudgetWeighsTheFreePagesAgainstTheSwapFile)
{
    // 8 MB free of 2,432 pages with a 2,048-page swap file: a = 2,048, b = 4,096, p = 2,048, q = 1,024, so the
    // budget is 682 pages (2,793,472 bytes) less 192 KB: 2,596,864 bytes, where half the free memory would allow
    // 3,997,696.
    sys::setMemoryFigures({.winFlags = 0x20,
                           .memManInfo = true,
                           .totalPages = 2432,
                           .freePages = 0,
                           .swapFilePages = 2048,
                           .pageSize = 4096,
                           .freeSpace = 0x800000});
    Context c;
    // 8,192 bytes a row: the whole page in one band of 416 rows (3,407,872 bytes) would pass the budget.
    Page page(c.context, PixelFormat::Pixel32, 2048, 400, 0);
    // Half of 400 lines is 200, rounded up to 224. That makes 1,835,008 bytes a band, which is
    // within the budget.
    EXPECT_EQ(page.bands, 2);
    EXPECT_EQ(page.band.bmHeight, 224);
    // Leaving winFlags out turns the paged calculation off. The budget becomes 4,194,304 less
    // 196,608 bytes, and the 3,407,872 bytes of a 416-row band fit in it.
    sys::setMemoryFigures({.memManInfo = true, .totalPages = 2432, .swapFilePages = 2048, .freeSpace = 0x800000});
    Page unpaged(c.context, PixelFormat::Pixel32, 2048, 400, 0); // not in enhanced mode: half the free memory
    EXPECT_EQ(unpaged.bands, 1);
    sys::setMemoryFigures({});
}

// Nothing is drawn here, so the test also relies on a newly allocated band being white. The
// drawing tests below count on the same thing.
TEST(Bands, ABlankBandGivesNoStrip)
{
    Context c;
    Page page(c.context, PixelFormat::Grey8, 64, 40, 0);
    StripCursor cursor;
    cursor.flags = SkipBlank;
    EXPECT_EQ(getNextBandStrip(c.context, &page.band, &page.strip, &cursor), 0);
}

// The range is in bytes and is the union over the planes: it starts at the leftmost ink of one
// plane and ends after the rightmost ink of another. With 1-bit planes, pixels 3 and 30 lie in
// bytes 0 and 3, hence 0 to 4.
TEST(Strips, TheInkRangeOfALineCoversTheInkOfEveryPlane)
{
    struct Case {
        PixelFormat format;
        int first, end; // the strip's byte range
    };
    // Plane 0 white, plane 1 inked at pixels 3-5 only, plane 2 at pixel 30 only (for 32-bit pixels: their bytes).
    for (const Case c :
         {Case{PixelFormat::Rgb8, 3, 31}, Case{PixelFormat::Rgb1, 0, 4}, Case{PixelFormat::Pixel32, 12, 124}}) {
        Context co;
        Page page(co.context, c.format, 40, 8, 0, 3);
        // The view copies the header but keeps its bits pointer, so set() writes into the page's
        // own band.
        TestBitmap band(page.band);
        const bool wide = c.format == PixelFormat::Pixel32;
        if (wide) {
            // The zero byte of this pixel is byte 122, and the first one of pixel 3 is byte 13.
            // The expected range of 12 to 124 shows that it is widened to whole pixels.
            band.set(30, 2, 0, 0xFF00FFFF);
            for (int x = 3; x < 6; ++x)
                band.set(x, 2, 0, 0xFFFF00FF);
        } else {
            band.set(30, 2, 2, 0);
            for (int x = 3; x < 6; ++x)
                band.set(x, 2, 1, 0);
        }
        StripCursor cursor;
        cursor.flags = SkipBlank;
        ASSERT_EQ(getNextBandStrip(co.context, &page.band, &page.strip, &cursor), 1);
        EXPECT_EQ(cursor.line, 2);
        EXPECT_EQ(cursor.first, c.first) << std::hex << int(c.format);
        EXPECT_EQ(cursor.end, c.end) << std::hex << int(c.format);
    }
}

// Pixel i of page line L as the rotation table reads the band.
BYTE pageLinePixel(TestBitmap& band, WORD rotation, bool mirror, int line, int i)
{
    const int w = band.header.bmWidth, h = band.header.bmHeight;
    switch (rotation) {
    case 0:
        return BYTE(band.get(mirror ? w - 1 - i : i, line, 0));
    case 180:
        return BYTE(band.get(mirror ? i : w - 1 - i, h - 1 - line, 0));
    case 90:
        return BYTE(band.get(mirror ? line : w - 1 - line, i, 0));
    default:
        return BYTE(band.get(mirror ? w - 1 - line : line, h - 1 - i, 0));
    }
}

TEST(Strips, AnAsymmetricFigureComesOutRightInEveryRotationAndMirror)
{
    for (const WORD rotation : {WORD(0), WORD(90), WORD(180), WORD(270)})
        for (const bool mirror : {false, true}) {
            Context c;
            Page page(c.context, PixelFormat::Grey8, 40, 24, rotation);
            TestBitmap band(page.band);
            // An L with a dot: nothing in it is symmetric.
            for (int y = 3; y < 15; ++y)
                band.set(5, y, 0, 10);
            // Starts on the foot of the upright and overwrites its value 10 with 20, so the two
            // arms differ in value as well as in length.
            for (int x = 5; x < 12; ++x)
                band.set(x, 14, 0, 20);
            band.set(20, 4, 0, 30);
            // After a quarter turn the band's columns are the page lines.
            const int lines = (rotation == 90 || rotation == 270) ? page.band.bmWidth : page.band.bmHeight;
            StripCursor cursor;
            cursor.rotation = rotation;
            cursor.flags = WORD(SkipBlank | (mirror ? Mirror : 0));
            std::vector<int> seen;
            // The call leaves cursor.line on the line it found, so the body has to step past it
            // before asking again.
            while (getNextBandStrip(c.context, &page.band, &page.strip, &cursor)) {
                seen.push_back(cursor.line);
                const BYTE* strip = page.strip.bmBits;
                ASSERT_LT(cursor.first, cursor.end);
                for (int i = cursor.first; i < cursor.end; ++i)
                    ASSERT_EQ(strip[i], pageLinePixel(band, rotation, mirror, cursor.line, i))
                        << rotation << " " << mirror << " line " << cursor.line << " at " << i;
                // Both ends of the range must be ink. A range with a white margin would still pass
                // the pixel comparison above.
                EXPECT_NE(pageLinePixel(band, rotation, mirror, cursor.line, cursor.first), 0xFF);
                EXPECT_NE(pageLinePixel(band, rotation, mirror, cursor.line, cursor.end - 1), 0xFF);
                ++cursor.line;
            }
            // Every line with ink was found, and no other.
            std::vector<int> inked;
            const int length = (rotation == 90 || rotation == 270) ? page.band.bmHeight : page.band.bmWidth;
            for (int line = 0; line < lines; ++line)
                for (int i = 0; i < length; ++i)
                    if (pageLinePixel(band, rotation, mirror, line, i) != 0xFF) {
                        inked.push_back(line);
                        break;
                    }
            EXPECT_EQ(seen, inked) << rotation << " " << mirror;
        }
}

TEST(Strips, AHalfTurnReversesOneBitLinesWithTheirBits)
{
    Context c;
    Page page(c.context, PixelFormat::Mono, 16, 8, 180);
    BYTE* lastRow = page.band.bmBits + std::size_t(page.band.bmHeight - 1) * page.band.bmWidthBytes;
    lastRow[0] = 0x7F; // pixel 0 black
    StripCursor cursor;
    cursor.rotation = 180;
    cursor.flags = SkipBlank;
    ASSERT_EQ(getNextBandStrip(c.context, &page.band, &page.strip, &cursor), 1);
    EXPECT_EQ(cursor.line, 0);
    EXPECT_EQ(cursor.first, 1);
    EXPECT_EQ(cursor.end, 2);
    // Pixel 0 lands on pixel 15, the lowest bit of byte 1. Reversing the bytes without the bits
    // inside them would give 0x7F here.
    EXPECT_EQ(page.strip.bmBits[1], 0xFE); // the last pixel of the page line
    cursor = StripCursor{};
    cursor.rotation = 180;
    // Mirroring undoes the left-to-right reversal, but the last row still comes first.
    cursor.flags = SkipBlank | Mirror;
    ASSERT_EQ(getNextBandStrip(c.context, &page.band, &page.strip, &cursor), 1);
    EXPECT_EQ(cursor.first, 0);
    EXPECT_EQ(page.strip.bmBits[0], 0x7F);
}

TEST(Strips, RgbPlanesBecomeInkPlanesWithTheCommonBlackRemoved)
{
    // The black plane starts with a filler pattern, so the test shows that it is overwritten and
    // not merged.
    BYTE planes[4][2] = {{0x00, 0x0F}, {0x00, 0xFF}, {0x00, 0xF0}, {0x55, 0x55}};
    BandBitmap strip{};
    strip.bmWidth = 16;
    strip.bmHeight = 1;
    strip.bmWidthBytes = 2;
    strip.bmPlanes = 4;
    strip.bmBitsPixel = 1;
    strip.bmBits = &planes[0][0];
    // Nonzero means the planes are interleaved row by row. With one row of 2 bytes, plane k starts
    // at byte 2k, which matches the array.
    strip.bmSegmentIndex = 8;
    strip.bmScanSegment = 1;
    rgbPlanesToCmyk(&strip, 0, 2);
    // Byte 0 is black: no colour ink, all black ink. Byte 1: cyan where red is off, yellow where blue is off.
    EXPECT_EQ(planes[0][0], 0x00);
    EXPECT_EQ(planes[3][0], 0xFF);
    EXPECT_EQ(planes[0][1], 0xF0);
    EXPECT_EQ(planes[1][1], 0x00);
    EXPECT_EQ(planes[2][1], 0x0F);
    EXPECT_EQ(planes[3][1], 0x00);
}

TEST(Strips, AThresholdArrayTilesThePageFromTheBandsCorner)
{
    // A 2 x 2 array, top row 64 192, bottom row 128 0, handed over as an 8-bit DIB (bottom row first).
    std::vector<BYTE> dib(sizeof(win::BITMAPINFOHEADER) + 256 * 4 + 8, 0);
    auto& header = *reinterpret_cast<win::BITMAPINFOHEADER*>(dib.data());
    header.biSize = 40;
    header.biWidth = 2;
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 8;
    BYTE* bits = dib.data() + sizeof(win::BITMAPINFOHEADER) + 256 * 4;
    // DIB rows are padded to 4 bytes, so the top row starts at offset 4.
    bits[0] = 128, bits[1] = 0, bits[4] = 64, bits[5] = 192;
    struct Case {
        PixelFormat format;
        int planes;
        DWORD pixel;
        std::vector<std::array<BYTE, 2>>
            lines; // the strip's two bytes: one plane's on lines 0 and 1, or line 0's planes
    };
    const Case cases[] = {
        {PixelFormat::Grey8, 1, 100, {{0x55, 0x55}, {0xAA, 0xAA}}}, // from column 1: 192 64 ..., then 0 128 ...
        {PixelFormat::Pixel32, 3, 0xFF1EC864, {{0x55, 0x55}, {0xFF, 0xFF}, {0x00, 0x00}}}, // bytes 100, 200, 30
    };
    for (const Case& c : cases) {
        RasterSettings settings;
        settings.halftone = 0x4000;
        settings.stripPlanes = WORD(c.planes);
        settings.flags = MatchingOff;
        // The array is declared outside the loop and so stays valid for the whole life of each
        // context.
        settings.halftoneData = dib.data();
        Context co(settings);
        Page page(co.context, c.format, 16, 2, 0);
        ASSERT_EQ(page.strip.bmBitsPixel, 1);
        TestBitmap band(page.band);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 16; ++x)
                band.set(x, y, 0, c.pixel);
        StripCursor cursor;
        cursor.bandLeft = 1;
        ASSERT_EQ(getNextBandStrip(co.context, &page.band, &page.strip, &cursor), 1);
        EXPECT_EQ(cursor.end, 2);
        for (int k = 0; k < c.planes; ++k)
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(page.strip.bmBits[k * page.strip.bmWidthBytes + i], c.lines[std::size_t(k)][std::size_t(i)])
                    << "plane " << k;
        if (c.planes == 1) {
            cursor.line = 1; // the second page line takes the array's second row
            ASSERT_EQ(getNextBandStrip(co.context, &page.band, &page.strip, &cursor), 1);
            EXPECT_EQ(page.strip.bmBits[0], c.lines[1][0]);
        }
    }
}

TEST(Strips, DiffusionTurnsAGreyRampIntoMonotonicCoverageAndKeepsWhiteClean)
{
    for (const WORD word : {WORD(0x3002), WORD(0x3003), WORD(0x3004)})
        for (const PixelFormat format : {PixelFormat::Grey8, PixelFormat::Rgb8, PixelFormat::Pixel32})
            for (const int inks : {3, 4}) {
                // Grey uses one strip plane whatever the ink count, so a second pass would repeat
                // the first.
                if (format == PixelFormat::Grey8 && inks == 4)
                    continue;
                RasterSettings settings;
                settings.halftone = word;
                settings.stripPlanes = WORD(format == PixelFormat::Grey8 ? 1 : inks);
                settings.flags = MatchingOff;
                Context c(settings);
                Page page(c.context, format, 256, 64, 0);
                ASSERT_EQ(page.strip.bmBitsPixel, 1);
                // Sixteen blocks of 16 columns, from black (0) to white (255) in steps of 17.
                TestBitmap band(page.band);
                for (int y = 0; y < page.band.bmHeight; ++y)
                    for (int x = 0; x < 256; ++x) {
                        const DWORD v = DWORD(x / 16 * 17);
                        // The multiplication copies the value into all four bytes: 17 becomes
                        // 0x11111111.
                        for (int k = 0; k < planesOf(format); ++k)
                            band.set(x, y, k, format == PixelFormat::Pixel32 ? v * 0x01010101 : v);
                    }
                std::array<int, 16> dots{};
                StripCursor cursor;
                cursor.flags = SkipBlank;
                while (getNextBandStrip(c.context, &page.band, &page.strip, &cursor)) {
                    // Only the reported byte range holds the line; the rest of it is white.
                    for (int x = cursor.first * 8; x < cursor.end * 8; ++x) {
                        bool dot = false;
                        // A clear bit is ink, and a pixel inked in several planes counts as one
                        // dot.
                        for (int k = 0; k < page.strip.bmPlanes; ++k)
                            dot = dot || !(page.strip.bmBits[k * page.strip.bmWidthBytes + x / 8] & (0x80 >> (x % 8)));
                        dots[std::size_t(x / 16)] += dot;
                    }
                    ++cursor.line;
                }
                // White has to stay entirely free of dots, so no error from the darker blocks may
                // spill into it. A block has 16 x 64 = 1,024 pixels, so the black one must be
                // inked over at least 88 percent of its area.
                EXPECT_EQ(dots[15], 0) << std::hex << word << " " << int(format) << " " << inks;
                EXPECT_GT(dots[0], 900);
                for (std::size_t b = 1; b < 16; ++b)
                    EXPECT_LE(dots[b], dots[b - 1])
                        << std::hex << word << " " << int(format) << " " << inks << " block " << std::dec << b;
            }
}

} // namespace
