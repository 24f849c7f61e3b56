/*
 * Checks the page geometry and the GDI capability block that follow from the default settings for
 * country code 49. SetUp fills the settings from a freshly built model block, a test changes a few
 * fields, and page() runs the colour analysis and then the geometry on them. Paper lengths in the
 * settings are in 1/720 inch while the expected sizes are dots at 360 dpi, so they come out
 * halved.
 */
#include "src/driver/device/geometry.h"
#include "src/driver/device/pdevice.h"
#include "src/driver/model/build_model_block.h"
#include "src/driver/settings/settings_defaults.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace inkdrv;

class Geometry : public testing::Test {
protected:
    // Must stay declared before block, which is constructed from it: members are initialised in
    // declaration order.
    std::vector<std::uint8_t> bytes = model::buildModelBlock();
    model::ModelView block{bytes};
    DriverSettings settings{};

    void SetUp() override
    {
        BuildDefaultSettings(settings, "NORIK Corvex COLOR 5290", "LPT1:", block, {.countryCode = 49});
    }

    PageGeometry page(bool renderMode)
    {
        const auto geometry =
            ComputePageGeometry(settings, block, renderMode, AutoColourAnalysis(settings, block, renderMode));
        EXPECT_TRUE(geometry);
        // After a recorded failure the test goes on with an empty geometry instead of reading an
        // empty optional.
        return geometry.value_or(PageGeometry{});
    }

    static auto sizes(const PageGeometry& g)
    {
        return std::make_tuple(g.printable.cx, g.printable.cy, g.pageSize.cx, g.pageSize.cy, g.printOffset.x,
                               g.printOffset.y);
    }
};

TEST_F(Geometry, TheDefaultA4PageAt360Dpi)
{
    const auto recorded = page(false);
    // The A4 row's area of 5784 x 7938, page of 5952 x 8418 and margins of 84, all halved.
    EXPECT_EQ(sizes(recorded), std::make_tuple(2892, 3969, 2976, 4209, 42, 42));
    EXPECT_EQ(recorded.planes, 3); // colour analysis records 8-bit RGB
    EXPECT_EQ(recorded.bitsPerPixel, 8);
    const auto rendered = page(true);
    EXPECT_EQ(rendered.planes, 1); // four 8-bit inks as one 32-bit plane
    EXPECT_EQ(rendered.bitsPerPixel, 32);
}

TEST_F(Geometry, LandscapeTurnsTheArea)
{
    settings.dm.dmOrientation = win::DMORIENT_LANDSCAPE;
    const auto turned = page(true);
    EXPECT_EQ(sizes(turned), std::make_tuple(3969, 2892, 4209, 2976, 42, 42));
    EXPECT_EQ(turned.rotation, 270);
}

TEST_F(Geometry, CustomSizesFollowTheirMarginsAndTheWidestLine)
{
    settings.paperSizeIndex = 88; // custom, maximum and standard area
    settings.customWidth = 2835;  // 100 x 200 mm
    settings.customLength = 5669;
    // 2835 / 2 drops its remainder to 1417, and two side margins of 42 leave 1333.
    EXPECT_EQ(sizes(page(true)), std::make_tuple(1333, 2594, 1417, 2834, 42, 42));

    // Wider than the head: cut to the widest line, or centred below it without the maximum area.
    settings.customWidth = 6840;
    // The page is 3420 dots wide, and 3336 within its margins, still more than the line of 2976.
    EXPECT_EQ(page(true).printable.cx, 2976);
    settings.FMAXAREA = 0;
    const auto centred = page(true);
    EXPECT_EQ(centred.printable.cx, 2616);
    // (3420 - 2616) / 2 = 402 on either side.
    EXPECT_EQ(centred.printOffset.x, 402);
}

TEST_F(Geometry, TheCapabilityBlockDescribesTheBands)
{
    const auto g = page(false);
    win::GDIINFO info{};
    FillGdiInfo(info, g, settings, block, true, std::uint16_t(kDeviceSize));
    EXPECT_EQ(info.dpVersion, 0x0400);
    EXPECT_EQ(info.dpCaps1, 0x010A);
    EXPECT_EQ(info.dpTechnology, 2);
    EXPECT_EQ(info.dpHorzRes, 2892);
    EXPECT_EQ(info.dpVertRes, 3969);
    // Millimetres: 2892 dots / 360 x 25.4 gives 204.
    EXPECT_EQ(info.dpHorzSize, 204);
    EXPECT_EQ(info.dpVertSize, 280);
    EXPECT_EQ(info.dpPlanes, 3);
    EXPECT_EQ(info.dpBitsPixel, 8);
    EXPECT_EQ(info.dpNumColors, 8);
    EXPECT_EQ(info.dpNumBrushes, -1);
    EXPECT_EQ(info.dpRaster, 0x6E99);
    EXPECT_EQ(info.dpLogPixelsX, 360);
    EXPECT_EQ(info.dpTwpVpt, (win::POINT{360, -360}));
    EXPECT_EQ(info.dpStyleLen, 720);
    EXPECT_EQ(info.dpDEVICEsize, kDeviceSize);
    // Refills the same structure, so the version and capability bits have to be written for both
    // values of the flag.
    FillGdiInfo(info, g, settings, block, false, std::uint16_t(kDeviceSize));
    EXPECT_EQ(info.dpVersion, 0x030A);
    EXPECT_EQ(info.dpCaps1, 0x000A);
}

} // namespace
