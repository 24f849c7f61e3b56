#include "platform/printer/picture.h"

#include <gtest/gtest.h>

namespace {

using printer::Drop;
using printer::Ink;

struct Rgb {
    int red, green, blue;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

Rgb pixel(const host::RgbImage& image, int x, int y)
{
    const auto* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 3];
    return {p[0], p[1], p[2]};
}

// A sheet of one inch by one inch on a 360 dpi grid: one picture pixel at 180 dpi is 2 x 2 cells.
printer::Sheet inch()
{
    return printer::Sheet(14400, 14400, {40, 40});
}

TEST(PagePicture, ADotCoversItsShareOfThePixelInLinearLight)
{
    auto sheet = inch();
    sheet.lay(Ink::Black, 40 * 42, 0, Drop::Normal);
    const auto image = printer::pagePicture(sheet);
    ASSERT_EQ(image.width, 180);
    ASSERT_EQ(image.height, 180);
    // A 95 micrometre disc covers 0.356 of a 1/180 inch pixel: 1 - 0.356 x 0.98 of the light, sRGB 211.
    EXPECT_EQ(pixel(image, 21, 0), (Rgb{211, 211, 211}));
    EXPECT_EQ(pixel(image, 20, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(pixel(image, 21, 1), (Rgb{255, 255, 255}));
}

TEST(PagePicture, FullCoverageIsCappedAndInksOverprint)
{
    auto sheet = inch();
    for (const int x : {0, 40})
        for (const int y : {0, 40}) {
            sheet.lay(Ink::Black, x, y, Drop::Normal);
            sheet.lay(Ink::Cyan, x + 80, y, Drop::Normal);
            sheet.lay(Ink::Yellow, x + 80, y, Drop::Normal);
        }
    const auto image = printer::pagePicture(sheet);
    // Black passes 0.020, 0.020, 0.025; cyan over yellow 0.019, 0.255, 0.0225.
    EXPECT_EQ(pixel(image, 0, 0), (Rgb{39, 39, 44}));
    EXPECT_EQ(pixel(image, 1, 0), (Rgb{38, 138, 41}));
}

TEST(PagePicture, APictureCoversThePaperAtItsOwnResolution)
{
    const printer::Sheet a4(5952 * 20, 8418 * 20, {20, 20});
    const auto image = printer::pagePicture(a4, 90);
    EXPECT_EQ(image.width, 744);
    EXPECT_EQ(image.height, 1053); // 8418 / 8 = 1052.25, rounded up
    EXPECT_EQ(pixel(image, 743, 1052), (Rgb{255, 255, 255}));
}

} // namespace
