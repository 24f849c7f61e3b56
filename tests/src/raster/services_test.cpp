#include "bitmaps.h"
#include "src/raster/engine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using namespace rastertest;
using namespace pagekit;

TEST(Services, PatternBrushesStandForTheirAverageColour)
{
    TestBitmap rgb(PixelFormat::Rgb1, 8, 1);
    win::PBRUSH brush{};
    brush.pbKind = 0x23;                             // a colour pattern of three 1-bit planes
    std::fill(brush.pbBody, brush.pbBody + 8, 0xFF); // red plane all ones, green and blue none
    BYTE flag = 9;
    EXPECT_EQ(patternToColor(nullptr, &rgb.header, nullptr, &brush, nullptr, &flag), win::RGB(255, 0, 0));
    EXPECT_EQ(flag, 0);
    brush.pbKind = 0x22; // one-plane patterns are flagged instead
    EXPECT_EQ(patternToColor(nullptr, &rgb.header, nullptr, &brush, nullptr, &flag), 0xFFFFFFu);
    EXPECT_EQ(flag, 16);
    brush.pbKind = 0x81; // realised from black
    EXPECT_EQ(patternToColor(nullptr, &rgb.header, nullptr, &brush, nullptr, &flag), 0u);

    BandBitmap header{};
    brush.pbKind = 0x26;
    EXPECT_EQ(getPatternFormat(&brush, 0, &header), 3);
    EXPECT_EQ(header.bmPlanes, 3);
    EXPECT_EQ(header.bmBitsPixel, 8);
    EXPECT_EQ(header.bmWidthBytes, 8);
    EXPECT_EQ(getPatternFormat(nullptr, 0, nullptr), 1);
    EXPECT_EQ(getPatternFormat(nullptr, 1, nullptr), 0);
}

TEST(Services, MergingTakesTheSecondBrushWhereTheFirstIsBlack)
{
    TestBitmap band(PixelFormat::Rgbk1, 8, 1);
    win::PBRUSH first{}, second{}, out{};
    first.pbKind = second.pbKind = 0x24;
    first.pbBody[24] = 0x0F; // black in the left half of row 0
    second.pbBody[0] = 0xAA; // the second brush's red plane
    second.pbBody[24] = 0xFF;
    EXPECT_EQ(mergePatternPlanes(nullptr, &band.header, nullptr, &first, &out, &second, 0), 1);
    EXPECT_EQ(out.pbBody[0], 0xA0); // red from the second brush where the first was black
    EXPECT_EQ(out.pbBody[24], 0xFF);
    first.pbKind = 0x22;
    EXPECT_EQ(mergePatternPlanes(nullptr, &band.header, nullptr, &first, &out, &second, 0), 0);
}

TEST(Services, DecodeDeltaPointsReturnsTheVisibleLinesOneByOne)
{
    // Base (10, 20); four lines of one absolute span [0, 5), [2, 7), [4, 9), [30, 40).
    std::vector<BYTE> stream{10, 0, 20, 0, 0x60};
    for (const auto& [l, r] : {std::pair{0, 5}, std::pair{2, 7}, std::pair{4, 9}, std::pair{30, 40}})
        stream.insert(stream.end(), {BYTE(l), 0, BYTE(r), 0});
    stream.push_back(0xFF);
    EXPECT_EQ(decodeDeltaPoints(nullptr, stream.data(), 3, nullptr, nullptr, nullptr), 32);
    std::vector<win::POINT> out(2 * (1 + 3));
    const BYTE* resume = nullptr;
    const win::RECT clip{13, 21, 30, 24};
    EXPECT_EQ(decodeDeltaPoints(nullptr, stream.data(), 3, &clip, out.data(), &resume), 1);
    EXPECT_EQ(out[0].y, 21); // the clip's top line comes first
    EXPECT_EQ(out[1], (win::POINT{13, 17}));
    EXPECT_EQ(decodeDeltaPoints(nullptr, stream.data(), 3, &clip, out.data(), &resume), 1);
    EXPECT_EQ(out[1], (win::POINT{14, 19}));
    EXPECT_EQ(decodeDeltaPoints(nullptr, stream.data(), 3, &clip, out.data(), &resume), 0); // all outside the clip
    EXPECT_EQ(decodeDeltaPoints(nullptr, stream.data(), 3, &clip, out.data(), &resume), -1);
    EXPECT_EQ(resume, nullptr);

    // A group with more spans than the caller has slots is refused.
    const std::vector<BYTE> wide{0, 0, 0, 0, 0x18, 9, 0xFF};
    EXPECT_EQ(decodeDeltaPoints(nullptr, wide.data(), 3, &clip, out.data(), &resume), -1);
    // So is any span when the caller has no slots: its buffer holds only the two points of the lines.
    std::vector<win::POINT> two(3, win::POINT{-9, -9});
    resume = nullptr;
    EXPECT_EQ(decodeDeltaPoints(nullptr, stream.data(), 0, &clip, two.data(), &resume), -1);
    EXPECT_EQ(two[2], (win::POINT{-9, -9}));
}

TEST(Services, ColourMatchingSwitchesOffAndBack)
{
    RasterSettings settings;
    settings.flags = ColorDevice;
    settings.contrast = 100;
    RasterContext* context = nullptr;
    ASSERT_EQ(createRasterContext(&context, nullptr, &settings), 1);
    TestBitmap band(PixelFormat::Rgb8, 1, 1);
    const DWORD matched = mapRgbForFormat(context, &band.header, win::RGB(100, 100, 100), nullptr);
    EXPECT_EQ(setColorMatching(context, 0), 1);
    EXPECT_EQ(mapRgbForFormat(context, &band.header, win::RGB(100, 100, 100), nullptr), win::RGB(100, 100, 100));
    EXPECT_EQ(setColorMatching(context, 1), 0);
    EXPECT_EQ(mapRgbForFormat(context, &band.header, win::RGB(100, 100, 100), nullptr), matched);
    EXPECT_NE(matched, win::RGB(100, 100, 100));
    destroyRasterContext(context);
}

} // namespace
