/*
 * Checks rasterStretchBlt when enlarging, reducing, drawing in bands, mirroring and being
 * cancelled. Source pixels usually carry distinct numbers or random values, so the destination
 * shows which source pixel landed where. The stretch helper fixes the operation to SRCCOPY and
 * narrows the coordinates, leaving each case to give only its geometry. The cancel case also
 * replaces the tick and message sources of the process and has to put them back.
 */
#include "bitmaps.h"
#include "src/raster/context.h"
#include "src/raster/engine.h"
#include "src/raster/system.h"

#include <gtest/gtest.h>

namespace {
using namespace rastertest;
using namespace pagekit;

// Numbers run row by row from 1 in plane 0, so a value read back names its source pixel.
TestBitmap numbered(PixelFormat format, int width, int height)
{
    TestBitmap b(format, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.set(x, y, 0, DWORD(y * width + x + 1));
    return b;
}

SHORT stretch(TestBitmap& dest, int x, int y, int w, int h, TestBitmap& source, int sx, int sy, int sw, int sh,
              const win::RECT* clip = nullptr, RasterContext* context = nullptr)
{
    return rasterStretchBlt(context, &dest.header, SHORT(x), SHORT(y), SHORT(w), SHORT(h), &source.header, SHORT(sx),
                            SHORT(sy), SHORT(sw), SHORT(sh), win::SRCCOPY, nullptr, nullptr, clip);
}

TEST(RasterStretchBlt, DoublingDuplicatesEveryPixelAndRow)
{
    TestBitmap source = numbered(PixelFormat::Pixel32, 3, 2);
    TestBitmap dest(PixelFormat::Pixel32, 8, 6);
    ASSERT_EQ(stretch(dest, 1, 1, 6, 4, source, 0, 0, 3, 2), 1);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 1 && x < 7 && y >= 1 && y < 5;
            // Pixel (3, 2) should come from source column (3 - 1) / 2 = 1 and row (2 - 1) / 2 = 0,
            // which holds 2. Outside the target the initial white must survive.
            const DWORD expected = inside ? DWORD((y - 1) / 2 * 3 + (x - 1) / 2 + 1) : 0xFFFFFFFF;
            EXPECT_EQ(dest.get(x, y, 0), expected) << x << "," << y;
        }
}

TEST(RasterStretchBlt, ReductionDropsSourcePixelsEvenly)
{
    TestBitmap source = numbered(PixelFormat::Grey8, 6, 1);
    TestBitmap dest(PixelFormat::Grey8, 4, 1);
    ASSERT_EQ(stretch(dest, 0, 0, 4, 1, source, 0, 0, 6, 1), 1);
    // 6 to 4: quotient 0, remainder 4; the accumulator passes 6 at the 2nd, 3rd, 5th and 6th pixels.
    EXPECT_EQ(dest.get(0, 0, 0), 2u);
    // Adding 4 per source pixel and taking 6 off when it is reached gives 4, 8, 6, 4, 8, 6, so
    // pixels 1 and 4 are dropped.
    EXPECT_EQ(dest.get(1, 0, 0), 3u);
    EXPECT_EQ(dest.get(2, 0, 0), 5u);
    EXPECT_EQ(dest.get(3, 0, 0), 6u);
}

TEST(RasterStretchBlt, BandByBandEqualsTheWholePicture)
{
    for (const PixelFormat format : allFormats) {
        // Seeding by format keeps each format's picture the same whatever ran before it.
        std::mt19937 random{unsigned(format)};
        TestBitmap source(format, 23, 17);
        source.randomize(random);
        TestBitmap whole(format, 50, 60);
        ASSERT_EQ(stretch(whole, 3, -4, 41, 57, source, 2, 1, 19, 15), 1);
        for (int bandTop = 0; bandTop < 60; bandTop += 16) {
            TestBitmap band(format, 50, 16);
            const win::RECT clip{0, 0, 50, 16};
            // Each band is drawn with the full target moved up by bandTop. 57 rows from 15 is not
            // a whole factor, so a stretch that restarted its row stepping at the band's top would
            // pick other source rows.
            ASSERT_EQ(stretch(band, 3, -4 - bandTop, 41, 57, source, 2, 1, 19, 15, &clip), 1);
            // The last band starts at row 48 and extends past the 60-row picture, so only its
            // first 12 rows are compared.
            for (int y = 0; y < 16 && bandTop + y < 60; ++y)
                for (int k = 0; k < planesOf(format); ++k)
                    for (int x = 0; x < 50; ++x)
                        ASSERT_EQ(band.get(x, y, k), whole.get(x, bandTop + y, k))
                            << std::hex << int(format) << std::dec << " " << x << "," << bandTop + y;
        }
    }
}

TEST(RasterStretchBlt, NegativeExtentsFlipOrDeclineOrCancel)
{
    TestBitmap source = numbered(PixelFormat::Grey8, 2, 2);
    TestBitmap dest(PixelFormat::Grey8, 2, 2);
    // Starting at row 2 with height -2 covers rows 1 and 0, which puts source row 1, holding 3 and
    // 4, on top.
    ASSERT_EQ(stretch(dest, 0, 2, 2, -2, source, 0, 0, 2, 2), 1);
    EXPECT_EQ(dest.get(0, 0, 0), 3u); // upside down
    EXPECT_EQ(dest.get(0, 1, 0), 1u);
    // A left-to-right mirror is declined with -1, while the vertical flip above is carried out.
    EXPECT_EQ(stretch(dest, 2, 0, -2, 2, source, 0, 0, 2, 2), -1);
    // Negative widths on both sides cancel out, and the picture arrives the right way round.
    ASSERT_EQ(stretch(dest, 2, 0, -2, 2, source, 2, 0, -2, 2), 1);
    EXPECT_EQ(dest.get(0, 0, 0), 1u);
    EXPECT_EQ(dest.get(1, 1, 0), 4u);
    EXPECT_EQ(stretch(dest, 0, 0, 2, 2, source, 0, 0, 0, 2), 1); // a zero source extent draws nothing
}

TEST(RasterStretchBlt, ACancelDuringALargeStretchStopsIt)
{
    RasterSettings settings;
    RasterContext* context = nullptr;
    ASSERT_EQ(createRasterContext(&context, nullptr, &settings), 1);
    // The clock moves 60 ms at every look, so the stretch pumps after each source row; the pump delivers the cancel.
    DWORD now = 0;
    // Both hooks refer to locals of this test, so they must be cleared before it returns.
    sys::setTickSource([&now] { return now += 60; });
    sys::setMessageSource([context](win::HWND) {
        // State 2 cancels the job; returning false reports that no message was taken.
        setJobState(context, 2, 0, 0);
        return false;
    });
    TestBitmap source(PixelFormat::Grey8, 200, 200), dest(PixelFormat::Grey8, 400, 400);
    // A black source makes rows that were drawn differ from the white ones never reached.
    std::fill(source.bits.begin(), source.bits.end(), 0);
    const SHORT result = stretch(dest, 0, 0, 400, 400, source, 0, 0, 200, 200, nullptr, context);
    sys::setMessageSource(nullptr);
    sys::setTickSource(nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(dest.get(0, 399, 0), 0xFFu); // the bottom was never reached
    destroyRasterContext(context);
}

} // namespace
