/*
 * Checks how logical brushes are realized for a pixel format and how a realized hatch is then
 * expanded into rows for drawing. A helper realizes against a short-lived bitmap, and the tests
 * compare the kind, the pattern bytes and the returned flags. The Windows version is state shared
 * through library(), so a test that changes it has to set it back before it ends. The last test
 * counts the pens and brushes the device enumerates.
 */
#include "bitmaps.h"
#include "src/raster/bitmap.h"
#include "src/raster/brush.h"
#include "src/raster/context.h"
#include "src/raster/engine.h"

#include <gtest/gtest.h>

namespace {
using namespace rastertest;
using namespace pagekit;

// Owns the raster context and destroys it with the scope, so a copy would destroy it twice.
struct Context {
    RasterContext* context = nullptr;
    explicit Context(WORD halftone, WORD hatchScaleX = 0, WORD hatchScaleY = 0)
    {
        RasterSettings settings;
        settings.halftone = halftone;
        settings.flags = MatchingOff | ColorDevice;
        settings.hatchScaleX = hatchScaleX;
        settings.hatchScaleY = hatchScaleY;
        EXPECT_EQ(createRasterContext(&context, nullptr, &settings), 1);
    }
    ~Context() { destroyRasterContext(context); }
};

// The bitmap serves just to name the format and is gone on return; the brush comes back by value.
// A null result pointer means the caller does not want the return code.
win::PBRUSH realize(RasterContext* context, PixelFormat format, const win::LOGBRUSH& logical, DWORD origin = 0,
                    DWORD* result = nullptr)
{
    TestBitmap bitmap(format, 8, 8);
    win::PBRUSH brush{};
    const DWORD r = realizePenBrush(context, &bitmap.header, win::OBJ_BRUSH, &logical, &brush, origin);
    if (result)
        *result = r;
    return brush;
}

TEST(Brushes, SolidColoursAreDitheredOnlyWhereTheHalftoneAsksAndTheColourIsNotPure)
{
    Context dither(0x2001), diffusion(0x3004);
    const win::LOGBRUSH grey{win::BS_SOLID, win::RGB(128, 128, 128), 0, 0, nullptr};
    EXPECT_EQ(realize(dither.context, PixelFormat::Mono, grey).pbKind, 0x02);
    EXPECT_EQ(realize(diffusion.context, PixelFormat::Mono, grey).pbKind, win::BRUSH_SOLID);
    EXPECT_EQ(loadDword(realize(diffusion.context, PixelFormat::Mono, grey).pbBody) & 0xFF, 0xFFu); // white
    const win::LOGBRUSH red{win::BS_SOLID, win::RGB(255, 0, 0), 0, 0, nullptr};
    // Red has its channels at 0 or 255, so one bit per channel shows it exactly and even the
    // dithering context keeps it solid.
    EXPECT_EQ(realize(dither.context, PixelFormat::Rgb1, red).pbKind, win::BRUSH_SOLID);

    // At this version the return code has bit 15 set, with 0, 2 or 1 below it depending on colour
    // and format; at 0x030A the last case returns a bare 1.
    library().windowsVersion = 0x035F;
    DWORD result = 0;
    const win::LOGBRUSH black{win::BS_SOLID, 0, 0, 0, nullptr};
    EXPECT_EQ(realize(nullptr, PixelFormat::Grey8, black, 0, &result).pbKind, 0x81);
    EXPECT_EQ(result, 0x8000u);
    realize(nullptr, PixelFormat::Grey8, grey, 0, &result);
    EXPECT_EQ(result, 0x8002u);
    realize(nullptr, PixelFormat::Rgb8, grey, 0, &result);
    EXPECT_EQ(result, 0x8001u);
    // Reached even after a failed check above, because EXPECT does not leave the test.
    library().windowsVersion = 0x030A;
    realize(nullptr, PixelFormat::Rgb8, grey, 0, &result);
    EXPECT_EQ(result, 1u);
}

TEST(Brushes, HatchesAlignToTheBrushOriginAndScaleOnTheDevicesBand)
{
    const win::LOGBRUSH cross{win::BS_HATCHED, 0, win::HS_CROSS, 0xFFFFFF, nullptr};
    const win::PBRUSH plain = realize(nullptr, PixelFormat::Mono, cross);
    EXPECT_EQ(plain.pbKind, 0x32);
    EXPECT_EQ(plain.pbBody[4], 0x00); // the horizontal line
    EXPECT_EQ(plain.pbBody[0], 0xF7); // the vertical line in column 4
    // Origin (3, 5): rows start at row 5, pixels rotate three to the left.
    const win::PBRUSH moved = realize(nullptr, PixelFormat::Mono, cross, win::MAKELONG(3, 5));
    // Row 7 now shows pattern row (7 + 5) mod 8 = 4, the horizontal line.
    EXPECT_EQ(moved.pbBody[7], 0x00);
    EXPECT_EQ(moved.pbBody[0], 0xBF); // the vertical line moved from column 4 to column 1

    // Factors of 2 x 2 on the context's own band: lines two pixels wide, sixteen apart.
    Context scaled(0, 1, 1);
    TestBitmap band(PixelFormat::Mono, 32, 32);
    ExpandedBrush expanded;
    expandBrush(scaled.context, PixelFormat::Mono, plain, expanded, 0, 0xFFFFFFFF, win::OPAQUE, false);
    const BYTE* rows = expanded.pattern();
    // An expanded row takes four bytes. Pattern row 4 doubles into rows 8 and 9, and column 4 into
    // columns 8 and 9.
    EXPECT_EQ(rows[4 * 8], 0x00);
    EXPECT_EQ(rows[4 * 9], 0x00);
    EXPECT_EQ(rows[4 * 10], 0xFF);
    EXPECT_EQ(rows[4 * 0], 0xFF);
    EXPECT_EQ(rows[4 * 0 + 1], 0x3F); // columns 8 and 9
    expandBrush(scaled.context, PixelFormat::Mono, plain, expanded, 0, 0xFFFFFFFF, win::OPAQUE, true);
    EXPECT_EQ(expanded.pattern()[4 * 4], 0x00); // a bitmap that is not the band is never scaled
    EXPECT_EQ(expanded.pattern()[4 * 5], 0xF7);
}

SHORT countObject(const void*, void* count)
{
    ++*static_cast<int*>(count);
    return 1;
}

TEST(Brushes, TheDeviceOffersItsPensAndBrushesInItsColours)
{
    TestBitmap grey(PixelFormat::Grey8, 1, 1), rgb(PixelFormat::Rgb8, 1, 1);
    int count = 0;
    rasterEnumObj(nullptr, &grey.header, win::OBJ_BRUSH, countObject, &count);
    EXPECT_EQ(count, 1 + 2 + 12);
    // The callback just adds to the counter, so it starts again from zero for the pens.
    count = 0;
    rasterEnumObj(nullptr, &rgb.header, win::OBJ_PEN, countObject, &count);
    EXPECT_EQ(count, 8);
}

} // namespace
