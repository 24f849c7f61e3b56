// photokit's page tone curve and its calls as the driver makes them.
#include "companions/photokit/photokit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace photokit {
namespace {

TEST(PhotoTone, FlatOrEmptySamplesKeepTheIdentity)
{
    unsigned histogram[256] = {};
    BYTE curve[256];
    toneCurve(histogram, curve);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(curve[i], i);
    histogram[100] = 5000;
    toneCurve(histogram, curve);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(curve[i], i);
}

TEST(PhotoTone, DullPicturesGainContrastWithinLimits)
{
    unsigned histogram[256] = {};
    for (int i = 70; i <= 180; ++i)
        histogram[i] = 100;
    BYTE curve[256];
    toneCurve(histogram, curve);
    EXPECT_EQ(curve[0], 0);
    EXPECT_EQ(curve[255], 255);
    for (int i = 1; i < 256; ++i)
        ASSERT_GE(curve[i], curve[i - 1]);
    EXPECT_LT(curve[70], 70);   // shadows deepen
    EXPECT_GT(curve[180], 180); // highlights lighten
    EXPECT_EQ(curve[40], 0);    // the stretch is limited: the black point moves to 40 at most
    EXPECT_GT(curve[45], 0);
    // A picture light by intent stays light: its darkest tone 150 is not pulled down to black.
    std::fill_n(histogram, 256, 0u);
    std::fill_n(histogram + 150, 106, 100u);
    toneCurve(histogram, curve);
    EXPECT_GT(curve[150], 100);
}

TEST(PhotoTone, OnePageSampledThenEnhancedRowByRow)
{
    // A dull 3 x 3 BGR image, its rows padded to 12 bytes.
    PhotoRecord record;
    record.width = 3, record.height = 3, record.step = 1, record.rowBytes = 12;
    std::vector<BYTE> bits(36, 0xEE);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            std::fill_n(bits.begin() + y * 12 + 3 * x, 3, static_cast<BYTE>(90 + 20 * x + 10 * y));
    record.bits = bits.data();
    BYTE stateA[kStateABytes] = {}, stateB[kStateBBytes] = {};

    record.state = static_cast<WORD>(SamplingState::Nothing);
    EXPECT_EQ(createSamp(&record, stateA, stateB), PK_OK);
    record.state = static_cast<WORD>(SamplingState::Sampling);
    EXPECT_EQ(createSamp(&record, stateA, stateB), PK_OK);
    record.state = static_cast<WORD>(SamplingState::Built);
    EXPECT_EQ(createSamp(&record, stateA, stateB), PK_OK);
    EXPECT_EQ(createLut(&record, stateA, stateB), PK_OK);
    EXPECT_EQ(createInit(&record, stateA, stateB), PK_OK);
    const std::vector<BYTE> before = bits;
    for (LONG i = 0; i <= record.height + 1; ++i)
        EXPECT_EQ(createEnhance(&record, stateA, stateB, i, i < 2 ? nullptr : bits.data() + (i - 2) * 12), PK_OK);
    EXPECT_LT(bits[0], before[0]);   // the darkest pixel darkens
    EXPECT_GT(bits[30], before[30]); // the lightest lightens
    EXPECT_EQ(bits[12 - 1], 0xEE);   // the padding of each row is left alone
    EXPECT_EQ(createDelete(stateA, stateB), PK_OK);
    EXPECT_EQ(createDeleteLut(stateA, stateB), PK_OK);
    // Without a curve nothing changes.
    const std::vector<BYTE> after = bits;
    EXPECT_EQ(createEnhance(&record, stateA, stateB, 2, bits.data()), PK_OK);
    EXPECT_EQ(bits, after);
}

} // namespace
} // namespace photokit
