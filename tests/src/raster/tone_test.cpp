/*
 * Checks the tone tables that make up for printer dots larger than their cell. Each test starts
 * from an identity table, lets one compensation function rewrite it in place, and then checks the
 * result. Diffusion and matrix tables are checked as plain ramps. Threshold-array tables are
 * judged by how many cells they leave white, since different levels can print alike there.
 */
#include "src/raster/resources.h"
#include "src/raster/tone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {
using namespace pagekit;
using tone::Table;

// 16.16 fixed point: 0x8000 is 0.5 and 0x10000 is 1.0.
constexpr tone::Fix Half = 0x8000, One = 0x10000;

Table identity()
{
    Table t;
    std::iota(t.begin(), t.end(), 0);
    return t;
}

// Equal neighbours pass, so a table may merge levels but never reverse them; both ends must stay
// exact.
void expectRamp(const Table& t, const char* what)
{
    EXPECT_EQ(t[0], 0) << what;
    EXPECT_EQ(t[255], 255) << what;
    for (std::size_t i = 1; i < 256; ++i)
        EXPECT_GE(t[i], t[i - 1]) << what << " at " << i;
}

// What a table prints through a threshold array: for each level, the cells that stay white (pixel >= threshold).
// Lighter levels must never print darker, and white must print white.
void expectLighterPrintsLighter(const Table& t, const std::vector<std::uint8_t>& array, const char* what)
{
    const auto white = [&](int level) {
        return std::count_if(array.begin(), array.end(), [level](std::uint8_t cell) { return cell <= level; });
    };
    for (std::size_t i = 1; i < 256; ++i)
        EXPECT_GE(white(t[i]), white(t[i - 1])) << what << " at " << i;
    EXPECT_EQ(white(t[255]), long(array.size())) << what;
}

// A threshold array of n x n cells holding every level evenly, in a scattered order.
std::vector<std::uint8_t> thresholdArray(int n)
{
    // The step of 7 reaches each cell once only while n * n shares no factor with 7, as with the
    // powers of two used here; a multiple of 7 would leave cells at 0. With n = 8 the values are
    // 0, 4, ... 252; with n = 32 each level appears four times.
    std::vector<std::uint8_t> a(std::size_t(n * n));
    for (int i = 0; i < n * n; ++i)
        a[std::size_t((i * 7 + 3) % (n * n))] = std::uint8_t(i * 256 / (n * n));
    return a;
}

TEST(DotModel, AnUnenlargedDotCoversExactlyItsCell)
{
    const auto t = tone::dotModel(Half);
    EXPECT_EQ(t.a, 0);
    EXPECT_EQ(t.b, 0);
    EXPECT_EQ(t.c, 0);
    EXPECT_EQ(t.d, 0);
    EXPECT_EQ(t.e, One);
    const auto big = tone::dotModel(One + Half);
    EXPECT_EQ(big.c, 0);
    EXPECT_EQ(big.d, 0x4000);
    EXPECT_EQ(big.e, 0);
}

TEST(ToneCompensation, WithoutDotGainEveryMethodKeepsTheRamp)
{
    Table diffusion = identity();
    tone::compensateForDiffusion(diffusion, Half, 0);
    // Level 254 is the one exception even without gain: it is expected to become 255.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(diffusion[std::size_t(i)], i == 254 ? 255 : i);

    for (int id = 111; id <= 114; ++id) {
        Table t = identity();
        tone::compensateForMatrix(t, Half, resources::bytes(win::WORD(id)).first<64>(), 0);
        expectRamp(t, "matrix");
    }
    for (const int n : {1, 8, 16, 32}) {
        Table t = identity();
        const auto array = thresholdArray(n);
        tone::compensateForThresholdArray(t, Half, array.data(), n, n, 0);
        expectLighterPrintsLighter(t, array, "threshold array");
        // Smaller arrays have too few thresholds to pin a level down: with n = 8, levels 4 to 7
        // all leave the same two cells white, so only the printed order is checked.
        if (n >= 16) {
            for (int i = 0; i < 256; i += 17)
                EXPECT_NEAR(t[std::size_t(i)], i, 2) << n;
        }
    }
}

TEST(ToneCompensation, DotGainLightensEveryMethodButKeepsItMonotonic)
{
    const tone::Fix gain = One + Half / 2; // d = 1.25
    Table diffusion = identity();
    tone::compensateForDiffusion(diffusion, gain, 0);
    expectRamp(diffusion, "diffusion");
    Table matrix = identity();
    tone::compensateForMatrix(matrix, gain, resources::bytes(111).first<64>(), 0);
    expectRamp(matrix, "matrix");
    for (const int n : {8, 16, 32}) {
        Table t = identity();
        const auto array = thresholdArray(n);
        tone::compensateForThresholdArray(t, gain, array.data(), n, n, 0);
        expectLighterPrintsLighter(t, array, "threshold array");
    }
    Table full = identity();
    tone::compensateForDiffusion(full, One + Half, 0);
    for (int i = 1; i < 256; ++i)
        EXPECT_GE(full[std::size_t(i)], 25) << i; // the first 25 curve entries are 0
}

// Levels below the minimum of 20 are raised to it, while 21 keeps its value.
TEST(ToneCompensation, TheMinimumLevelIsAFloor)
{
    Table t = identity();
    tone::compensateForDiffusion(t, Half, 20);
    EXPECT_EQ(t[0], 20);
    EXPECT_EQ(t[19], 20);
    EXPECT_EQ(t[21], 21);
}

TEST(ToneCompensation, AWalkThatStopsAtTheFirstLevelGivesZero)
{
    // Two cells at level 0 and none at 1: small targets stop at level 0, whose run goes on to level 1.
    const std::uint8_t array[4] = {0, 0, 2, 3};
    Table t = identity();
    tone::compensateForThresholdArray(t, Half, array, 2, 2, 0);
    EXPECT_EQ(t[1], 0);
    EXPECT_EQ(t[255], 255);
}

} // namespace
