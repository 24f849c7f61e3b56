/*
 * Checks the tables that createRasterContext prepares from RasterSettings: tone curves,
 * error-splitting tables, dither patterns and threshold arrays. Each of those cases builds a
 * context from its settings and reads the tables directly or through a colour call. Other cases
 * cover fixed-point arithmetic, snapping to pure colours, colour indexes and the message pump.
 * Some replace process-wide resources or message sources and must restore them for the tests that
 * follow.
 */
#include "src/raster/color.h"
#include "src/raster/context.h"
#include "src/raster/engine.h"
#include "src/raster/fixed.h"
#include "src/raster/system.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using namespace pagekit;

struct Context {
    RasterContext* context = nullptr;
    explicit Context(const RasterSettings& settings)
    {
        // A fatal assertion cannot be used in a constructor, so a failed creation is only recorded
        // here.
        EXPECT_EQ(createRasterContext(&context, nullptr, &settings), 1);
    }
    ~Context() { destroyRasterContext(context); }
    RasterContext* operator->() const { return context; }
};

TEST(FixedPoint, RoundsHalvesAwayFromZero)
{
    EXPECT_EQ(fixed::fromRatio(1, 2), 0x8000);
    // Values are scaled by 65536: a third is 21845.33, which rounds to 21845.
    EXPECT_EQ(fixed::fromRatio(-1, 3), -21845);
    // This is 1.5 times -2, giving -3.
    EXPECT_EQ(fixed::multiply(0x18000, -0x20000), -0x30000);
    EXPECT_EQ(fixed::round(0x18000), 2);
    EXPECT_EQ(fixed::round(-0x18000), -2);
    EXPECT_EQ(fixed::divide(1, 4), 0x4000);
    EXPECT_EQ(fixed::sqrt(0x40000), 0x20000);
    // 2^0.5 within the precision of the 8-bit tables.
    EXPECT_NEAR(fixed::power(0x20000, 0x8000) / 65536.0, std::sqrt(2.0), 0.01);
    EXPECT_NEAR(fixed::power(0x8000, 0x20000) / 65536.0, 0.25, 0.01);
}

TEST(ColorTables, MatchingOffKeepsEveryBlackTableTheIdentity)
{
    RasterSettings settings;
    settings.flags = MatchingOff;
    // Another test shows this value filling a black table with 255, so an identity here proves
    // that switching matching off overrides it.
    settings.tables[0].blackStart = 100;
    Context c(settings);
    for (int j = 0; j < 256; ++j)
        EXPECT_EQ(c->tableSets[0].black[std::size_t(j)], j);
}

TEST(ColorTables, BrightnessContrastAndBlackStartShapeTheTables)
{
    RasterSettings settings;
    settings.contrast = 100;
    settings.tables[1].blackStart = 100;
    Context c(settings);
    for (int i = 0; i < 256; ++i) {
        // Contrast 100 doubles the distance from 128: level 64 falls to 0, 128 stays, and 192
        // would reach 256 and is held at 255.
        EXPECT_EQ(c->tableSets[0].output[std::size_t(i)], std::clamp(2 * i - 128, 0, 255));
        EXPECT_EQ(c->tableSets[1].black[std::size_t(i)], 255);
    }
}

TEST(ColorTables, TheIdentityMatrixReturnsEveryLevelUnchanged)
{
    RasterSettings settings;
    settings.flags = ColorDevice;
    Context c(settings);
    for (int level = 0; level < 256; level += 5) {
        // Repeating the level in three bytes makes a neutral grey; the top byte of the result is
        // left out of the comparison.
        const DWORD grey = DWORD(level) * 0x010101;
        EXPECT_EQ(colorTransform(c.context, TransformMode::ThreeColors, grey, 0) & 0xFFFFFF, grey) << level;
    }
}

TEST(ColorTables, MissingToneTablesLeaveMatchingOff)
{
    sys::hideResource(101, true);
    RasterSettings settings;
    settings.flags = ColorDevice;
    settings.contrast = 100;
    Context c(settings);
    // The resource comes back straight after creation, so the checks below show that the missing
    // table left its mark on the context and that other tests are not affected.
    sys::hideResource(101, false);
    EXPECT_EQ(c->matchingOff, 1);
    EXPECT_EQ(colorTransform(c.context, TransformMode::ThreeColors, 0x123456, 0), 0x123456u);
    setColorMatching(c.context, 0);
    // Switching off and on again must not enable matching when the context has no tone tables for
    // it.
    setColorMatching(c.context, 1);
    EXPECT_EQ(c->matchingOff, 1);
}

TEST(HalftoneTables, SplitTablesTruncateTowardZeroForEveryKernelNumber)
{
    for (const WORD word : {WORD(0x3002), WORD(0x3003), WORD(0x3004), WORD(0x3009)}) {
        RasterSettings settings;
        settings.halftone = word;
        Context c(settings);
        const int parts = word == 0x3002 ? 2 : word == 0x3003 ? 4 : 7;
        for (int e = -128; e < 128; ++e) {
            int sum = 0;
            for (int t = 0; t < parts; ++t)
                sum += c->splitTables[std::size_t(t)][std::size_t(e + 128)];
            // The shares of an error must add up to the whole, or diffusion would lose or gain
            // brightness. The index is the error plus 128.
            EXPECT_EQ(sum, e) << std::hex << word;
        }
        if (word == 0x3002) {
            // Entry 127 is the error -1. Its first share truncates to 0 and the last part takes
            // the remaining -1; rounding down would have put -1 in the first share.
            EXPECT_EQ(c->splitTables[0][127], 0);
            EXPECT_EQ(c->splitTables[1][127], -1);
        }
    }
}

TEST(HalftoneTables, DitherPatternsSetTheCellsAtOrBelowTheLevel)
{
    RasterSettings settings;
    settings.halftone = 0x2001;
    settings.flags = ColorDevice;
    Context c(settings);
    for (int row = 0; row < 8; ++row) {
        // Level 0 sets no cells and level 63 sets all 64, so the ends of the scale are solid.
        EXPECT_EQ(c->ditherPatterns[0][std::size_t(row)], 0);
        EXPECT_EQ(c->ditherPatterns[63][std::size_t(row)], 0xFF);
    }
    // Matrix 111 holds 1 at (0, 0) and (4, 4).
    EXPECT_EQ(c->ditherPatterns[1][0], 0x80);
    // The leftmost pixel is the high bit, so 0x80 is column 0 and 0x08 is column 4.
    EXPECT_EQ(c->ditherPatterns[1][4], 0x08);
    EXPECT_EQ(c->ditherPatterns[1][1], 0);
}

TEST(HalftoneTables, AThresholdDibMustHaveEightBitsPerPixel)
{
    // Header, palette and pixels follow one another in memory as in a packed DIB. Rows are padded
    // to four bytes, so two pixels take a whole bits[n].
    struct {
        win::BITMAPINFOHEADER header;
        win::RGBQUAD colors[256];
        BYTE bits[4][4];
    } dib{};
    dib.header.biSize = 40;
    dib.header.biWidth = 2;
    dib.header.biHeight = 2;
    dib.header.biBitCount = 24;
    RasterSettings settings;
    settings.halftone = 0x4000;
    settings.halftoneData = &dib;
    RasterContext* context = nullptr;
    // A refused threshold bitmap must fail the creation and leave the caller's pointer null.
    EXPECT_EQ(createRasterContext(&context, nullptr, &settings), 0);
    EXPECT_EQ(context, nullptr);

    dib.header.biBitCount = 8;
    dib.bits[0][0] = 10; // bottom row
    dib.bits[1][0] = 20; // top row
    Context c(settings);
    // A DIB with positive height stores its bottom row first, while the array starts at the top.
    // Two pixels per row put the bottom row at index 2.
    EXPECT_EQ(c->thresholdArray[0], 20);
    EXPECT_EQ(c->thresholdArray[2], 10);
}

TEST(PhysicalColor, SnapsSinglePixelsToTheEightPureColours)
{
    // Near-white 230 becomes white but 200 black. Beside red 200 and blue 40, green is dropped at
    // 100 and kept at 120.
    const struct {
        DWORD in, out;
    } cases[] = {{win::RGB(230, 230, 230), 0xFFFFFF},
                 {win::RGB(200, 200, 200), 0},
                 {win::RGB(200, 40, 40), win::RGB(255, 0, 0)},
                 {win::RGB(200, 100, 40), win::RGB(255, 0, 0)},
                 {win::RGB(200, 150, 40), win::RGB(255, 255, 0)},
                 {win::RGB(200, 120, 40), win::RGB(255, 255, 0)}};
    for (const auto& c : cases)
        EXPECT_EQ(physicalColor(nullptr, PixelFormat::Rgb1, c.in, true), c.out) << std::hex << c.in;
    // The red that snaps to pure red on three planes becomes black on one.
    EXPECT_EQ(physicalColor(nullptr, PixelFormat::Mono, win::RGB(200, 40, 40), true), 0u);
}

TEST(LibraryCore, ColourIndexesAndJobState)
{
    BandBitmap rgb{};
    rgb.bmPlanes = 3;
    rgb.bmBitsPixel = 1;
    BYTE out[4] = {};
    SHORT index = 5;
    EXPECT_EQ(colorIndexToRgb(nullptr, &rgb, &index, out), 1);
    // With three 1-bit planes the index is a bit per colour: 5 is binary 101, so red and blue are
    // on. Index 8 would need a fourth bit.
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 255);
    index = 8;
    EXPECT_EQ(colorIndexToRgb(nullptr, &rgb, &index, out), -1);
    rgb.bmPlanes = 1;
    rgb.bmBitsPixel = 8;
    index = 200;
    EXPECT_EQ(colorIndexToRgb(nullptr, &rgb, &index, out), 1);
    // With one 8-bit plane the index itself is the grey level.
    EXPECT_EQ(out[1], 200);
    rgb.bmPlanes = 3;
    EXPECT_EQ(colorIndexToRgb(nullptr, &rgb, &index, out), -1);

    RasterSettings settings;
    Context c(settings);
    setJobState(c.context, 1, 0, 0);
    setJobState(c.context, 1, 0, 0);
    EXPECT_EQ(c->paused, 0);
    int pending = 3;
    // Returning true means that a message was taken; the count stops at 0 so that the pump can
    // finish.
    sys::setMessageSource([&](win::HWND) { return pending > 0 && pending--; });
    setJobState(c.context, 2, 0, 0);
    EXPECT_NE(pumpMessages(c.context), 0);
    EXPECT_EQ(pending, 3); // the abort is seen before any message is taken
    // Without a context there is no abort to stop it, so the pump takes the three waiting
    // messages.
    EXPECT_EQ(pumpMessagesFor(nullptr, 0), 0);
    EXPECT_EQ(pending, 0);
    // The source refers to the local count and must be gone before the test ends.
    sys::setMessageSource(nullptr);
}

} // namespace
