/*
 * Checks the ink model's arithmetic against known figures: the sRGB encoding, the light reflected
 * through inks laid over paper, and the area one drop covers on a grid. The reflectance cases
 * build an array of covered fractions, one entry per ink, and look at the light that comes back.
 * The drop cases compare sizes across several grids and then pin one of them to a worked number.
 */
#include "platform/printer/inkmodel.h"

#include <gtest/gtest.h>

namespace {

using printer::Ink;

// Value initialisation leaves the other inks at zero, so the result describes paper with a single
// ink on it.
std::array<double, printer::inkCount> only(Ink ink, double covered)
{
    std::array<double, printer::inkCount> fractions{};
    fractions[static_cast<int>(ink)] = covered;
    return fractions;
}

TEST(InkModel, SrgbEncodingRoundTripsEveryByte)
{
    // The counter is an int because a byte would wrap from 255 to 0 and the loop would not end.
    for (int value = 0; value < 256; ++value)
        EXPECT_EQ(printer::encodeSrgb(printer::decodeSrgb(static_cast<std::uint8_t>(value))), value);
    // Half the light is the grey 188, not 128.
    EXPECT_EQ(printer::encodeSrgb(0.5), 188);
}

TEST(InkModel, PaperIsWhiteAndInksFilterAsTheirNamesSay)
{
    const auto paper = printer::reflectance({});
    EXPECT_EQ(paper.red, 1.0);
    EXPECT_EQ(paper.blue, 1.0);

    const auto cyan = printer::reflectance(only(Ink::Cyan, 1.0));
    EXPECT_LT(cyan.red, 0.1);
    EXPECT_GT(cyan.blue, 0.5);
    const auto lightCyan = printer::reflectance(only(Ink::LightCyan, 1.0));
    EXPECT_GT(lightCyan.red, cyan.red);

    // Cyan over yellow passes the product of both filters: green.
    auto both = only(Ink::Cyan, 1.0);
    both[static_cast<int>(Ink::Yellow)] = 1.0;
    const auto green = printer::reflectance(both);
    // That is 0.019 of the red light and 0.255 of the green.
    EXPECT_NEAR(green.red, 0.020 * 0.950, 1e-12);
    EXPECT_NEAR(green.green, 0.300 * 0.850, 1e-12);

    // Half coverage reflects halfway between paper and full ink.
    EXPECT_NEAR(printer::reflectance(only(Ink::Magenta, 0.5)).green, (1.0 + 0.030) / 2, 1e-12);
}

TEST(InkModel, DropsShrinkOnFinerGridsAndOneBitDotsFillTheirGrid)
{
    // The third grid has cells twice as tall as wide, so an area worked out from one resolution
    // alone would be wrong there.
    const printer::DotGrid grids[] = {{360, 360}, {720, 720}, {1440, 720}};
    for (const auto grid : grids) {
        EXPECT_GE(printer::dropAreaInCells(printer::Drop::Normal, grid), 1.0) << grid.horizontalDpi;
        EXPECT_LT(printer::dropAreaInCells(printer::Drop::Small, grid),
                  printer::dropAreaInCells(printer::Drop::Medium, grid));
        EXPECT_LT(printer::dropAreaInCells(printer::Drop::Medium, grid),
                  printer::dropAreaInCells(printer::Drop::Large, grid));
        EXPECT_EQ(printer::dropAreaInCells(printer::Drop::None, grid), 0.0);
    }
    EXPECT_GT(printer::dropAreaSquareInches(printer::Drop::Normal, {360, 360}),
              printer::dropAreaSquareInches(printer::Drop::Normal, {720, 720}));
    // A 55 micrometre disc on a 720 dpi grid covers pi * 27.5^2 / 35.28^2 cells.
    EXPECT_NEAR(printer::dropAreaInCells(printer::Drop::Large, {720, 720}), 1.909, 0.001);
    // The first figure exceeds the second, and the result stops at 1.0, since nothing can be
    // covered more than completely.
    EXPECT_EQ(printer::coveredFraction(3.0, 2.0), 1.0);
}

} // namespace
