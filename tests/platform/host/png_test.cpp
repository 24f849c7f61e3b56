/*
 * Writes a tiny picture as a PNG and compares what is read back, then checks that a picture with
 * too few pixels and a missing file are refused.
 */
#include "platform/host/png.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(Png, WhatIsWrittenReadsBackExactly)
{
    // Three bytes a pixel: 3 x 2 x 3 = 18 values.
    host::RgbImage image{3, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90}};
    const auto file = std::filesystem::path(testing::TempDir()) / "png_roundtrip.png";
    ASSERT_TRUE(host::writePng(file, image, 180));
    const auto back = host::readPng(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->pixels, image.pixels);
    std::filesystem::remove(file);
}

TEST(Png, RefusesAPictureWhoseSizeDoesNotMatchItsPixels)
{
    // 4 x 4 pixels would need 48 bytes.
    const host::RgbImage image{4, 4, std::vector<std::uint8_t>(10)};
    EXPECT_FALSE(host::writePng(std::filesystem::path(testing::TempDir()) / "never.png", image));
    EXPECT_FALSE(host::readPng("/nonexistent/file.png"));
}

} // namespace
