// The colour adjuster and the row sharpening, against hand-worked values.
#include "src/tone/adjuster.h"
#include "src/tone/entries.h"
#include "src/tone/tags.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace tone {
namespace {

// Owns one adjuster for the length of a test. previewNew stores an object even when it refuses the
// settings, so the destructor deletes whatever pointer it finds, and the status is kept for tests
// that expect a refusal.
struct Adjuster {
    ColorAdjuster* a = nullptr;
    INT status;
    Adjuster(const ColorSettings& s, INT mode = 0, INT layout = 3) { status = previewNew(&s, &mode, layout, &a); }
    ~Adjuster()
    {
        if (a)
            previewDelete(a);
    }
    std::array<WORD, 3> colour(int r, int g, int b) const
    {
        std::array<WORD, 3> out;
        previewTranslateColor(static_cast<INT>(r), static_cast<INT>(g), static_cast<INT>(b), &out[0], &out[1], &out[2],
                              a);
        return out;
    }
};

// Sets one field through a member pointer and leaves the others at their defaults.
ColorSettings with(INT ColorSettings::*field, INT value)
{
    ColorSettings s;
    s.*field = value;
    return s;
}

TEST(ColourAdjuster, CurvesFollowBrightnessContrastAndDensity)
{
    const Adjuster neutral(ColorSettings{});
    for (int v : {0, 1, 77, 254, 255})
        EXPECT_EQ(neutral.colour(v, v, v)[0], v);
    const Adjuster bright(with(&ColorSettings::brightness, 50));
    // At brightness 50 the two darker inputs double, 10 to 20 and 63 to 126, while white is held
    // at 255.
    EXPECT_EQ(bright.colour(10, 10, 10)[0], 20);
    EXPECT_EQ(bright.colour(63, 63, 63)[0], 126);
    EXPECT_EQ(bright.colour(255, 255, 255)[0], 255);
    const Adjuster flat(with(&ColorSettings::contrast, -50));
    // Contrast -50 halves the distance to 128: 0 lands on 64, and 255 on 128 + 63.5, cut to 191.
    EXPECT_EQ(flat.colour(0, 0, 0)[0], 64);
    EXPECT_EQ(flat.colour(255, 255, 255)[0], 191);
    ColorSettings red;
    red.density[0] = 20;
    const Adjuster reddish(red);
    // Index 0 of density is red, so the red curve lifts 100 to 120 while green keeps 100.
    EXPECT_EQ(reddish.colour(100, 100, 100)[0], 120);
    EXPECT_EQ(reddish.colour(100, 100, 100)[1], 100);
}

TEST(ColourAdjuster, CubicSegmentsShapeDarkeningAndSteeperCurves)
{
    struct Case {
        INT brightness, contrast;
        std::vector<std::pair<int, int>> entries; // after the smoothing
    };
    // Pairs of input and expected output. With contrast alone, 128 is the fixed point: 100 falls
    // to 72 and 180 rises to 224.
    const Case cases[] = {
        {-50, 0, {{10, 0}, {60, 3}, {100, 17}, {180, 104}, {200, 143}, {254, 252}, {255, 254}}},
        {0, 50, {{10, 0}, {60, 15}, {100, 72}, {128, 128}, {180, 224}, {200, 243}, {250, 254}}},
        {-20, 30, {{60, 0}, {100, 32}, {128, 81}, {180, 174}, {200, 206}, {255, 255}}},
    };
    for (const Case& c : cases) {
        ColorSettings s;
        s.brightness = c.brightness, s.contrast = c.contrast;
        const Adjuster a(s);
        for (const auto& [in, out] : c.entries)
            EXPECT_EQ(a.colour(in, in, in)[0], out) << c.brightness << " " << c.contrast << " at " << in;
    }
}

TEST(ColourAdjuster, CallerCurvesMapTheAdjustedValues)
{
    BYTE curves[768];
    // Three tables of 256 bytes in a row: red inverted, green unchanged, blue constant. A table
    // applied to the wrong channel therefore shows.
    for (int i = 0; i < 256; ++i)
        curves[i] = BYTE(255 - i), curves[256 + i] = BYTE(i), curves[512 + i] = 7;
    const TaggedEntry entry{static_cast<DWORD>(Tag::Curves), curves};
    const TaggedList list{1, &entry};
    ColorSettings s;
    s.tags = &list;
    EXPECT_EQ(Adjuster(s).colour(10, 20, 30), (std::array<WORD, 3>{245, 20, 7}));
    // The caller's curve comes second: red 10 is brightened to 20 and then inverted to 235. In the
    // other order the brightening would act on 245.
    s.brightness = 50;
    EXPECT_EQ(Adjuster(s).colour(10, 20, 30), (std::array<WORD, 3>{235, 40, 7}));
}

TEST(ColourAdjuster, SaturationLeavesGreysAndPushesColoursApart)
{
    const Adjuster vivid(with(&ColorSettings::saturation, 50));
    // Saturation scales the distances from the smallest channel, and in a grey those are zero.
    EXPECT_EQ(vivid.colour(90, 90, 90), (std::array<WORD, 3>{90, 90, 90}));
    // Red smallest: the others move away by 150 %.
    EXPECT_EQ(vivid.colour(100, 120, 140), (std::array<WORD, 3>{100, 130, 160}));
    // Blue smallest takes the weaker factor 140 %.
    EXPECT_EQ(vivid.colour(140, 120, 100), (std::array<WORD, 3>{156, 128, 100}));
    // Red is 240 above the smallest channel, so the scaled distance leaves the byte range and is
    // clamped.
    EXPECT_EQ(vivid.colour(250, 10, 10)[0], 255);
}

TEST(ColourAdjuster, RefusesSettingsOutOfRange)
{
    struct Case {
        ColorSettings settings;
        INT mode, layout, status;
    };
    DWORD gamma = 0;
    // The entry points at the variable, so assigning gamma in the loop changes what the next
    // adjuster reads.
    const TaggedEntry entry{static_cast<DWORD>(Tag::Gamma), &gamma};
    const TaggedList list{1, &entry};
    ColorSettings tagged;
    tagged.tags = &list;
    // 0 is accepted beside the range 100 to 300; 99 and 301 are the nearest values outside that
    // range.
    for (const auto& [value, status] : {std::pair{0u, 0}, {100u, 0}, {300u, 0}, {99u, 514}, {301u, 514}}) {
        gamma = value;
        EXPECT_EQ(Adjuster(tagged).status, status) << "gamma " << value;
    }
    // Each case breaks one thing: brightness one past the 50 accepted above, adjustKind 1, mode 4,
    // or layout 5.
    const Case cases[] = {{with(&ColorSettings::brightness, 51), 0, 3, TM_ERR_PARAM},
                          {with(&ColorSettings::adjustKind, 1), 0, 3, TM_ERR_PARAM},
                          {ColorSettings{}, 4, 3, TM_ERR_RESOURCE},
                          {ColorSettings{}, 0, 5, TM_ERR_TYPE}};
    for (const Case& c : cases) {
        const Adjuster a(c.settings, c.mode, c.layout);
        EXPECT_EQ(a.status, c.status);
        EXPECT_NE(a.a, nullptr); // handed out for the caller to delete
    }
}

TEST(TaggedList, TheFirstEntryOfATagCountsAndANegativeCountHoldsNothing)
{
    const DWORD first = 120, second = 200;
    const TaggedEntry entries[] = {{static_cast<DWORD>(Tag::Gamma), &first}, {static_cast<DWORD>(Tag::Gamma), &second}};
    const TaggedList list{2, entries};
    // The result is compared by address, which tells the two entries of the same tag apart.
    EXPECT_EQ(findTag(&list, Tag::Gamma), &first);
    EXPECT_EQ(findTag(&list, Tag::Curves), nullptr);
    // The array still holds gamma entries, so the null below comes from the count of -1 alone.
    const TaggedList negative{-1, entries};
    EXPECT_EQ(findTag(&negative, Tag::Gamma), nullptr);
}

TEST(ColourAdjuster, GammaFollowsThePowerCurve)
{
    EXPECT_EQ(integerLog(1), 0);
    // The scale is 5000 times the natural logarithm: ln 2 gives 3466, ln 3 gives 5493, and 12 = 2
    // x 2 x 3 adds them up to 12425.
    EXPECT_EQ(integerLog(12), 2 * 3466 + 5493);
    EXPECT_EQ(integerLog(509), 31162);
    for (int g : {100, 150, 300})
        for (int x : {16, 64, 128, 200, 250}) {
            const double expected = 128.0 * std::pow(x / 255.0, g / 100.0);
            // Results are on a scale of 128, not 255, and may be 1.5 off: x 64 at gamma 100
            // belongs near 32.1.
            EXPECT_NEAR(halfScalePower(x, g), expected, 1.5) << "x " << x << " gamma " << g;
        }
}

TEST(ColourAdjuster, RunsSharpenOnlyInsideAndKeepTheFourthByte)
{
    ColorSettings s;
    const Adjuster sharp(s, 1, 7);
    // Six four-byte pixels, grey 200 but for a 60 at index 2. Pixel 3 gets e = 2 x 200 - 60 - 200
    // = 140, and 340 is clamped to 255.
    std::vector<BYTE> row = {200, 200, 200, 1, 200, 200, 200, 2, 60,  60,  60,  3,
                             200, 200, 200, 4, 200, 200, 200, 5, 200, 200, 200, 6};
    // No source byte is zero, so a byte that is not written can be told from a copied one.
    std::vector<BYTE> out(row.size(), 0);
    ASSERT_EQ(previewTranslateColors(sharp.a, 6, row.data(), out.data(), 0, 0), TM_OK);
    // Pixel 2 stands out by 140 from both neighbours: e = 2 x 60 - 200 - 200 = -280, clamped at 0.
    EXPECT_EQ(out[8], 0);
    // Pixel 3 is next to it but is pixel count - 3: sharpened; pixel 4 is among the last two: left.
    EXPECT_EQ(out[12], 255);
    EXPECT_EQ(out[16], 200);
    EXPECT_EQ(out[7], 0); // the x byte is not written
    std::vector<BYTE> pair(out.begin(), out.begin() + 8);
    // A row of two has no inside pixel, so the 200 next to the 60 comes back unsharpened.
    ASSERT_EQ(previewTranslateColors(sharp.a, 2, row.data() + 4, pair.data(), 0, 0), TM_OK);
    EXPECT_EQ(pair[0], 200);
}

TEST(RowEnhancement, SharpensLuminanceButNotColourEdges)
{
    // Layout 1 has three bytes a pixel, hence the division by 3. mode is a parameter of the lambda
    // because preEnhance wants its address.
    auto enhance = [](std::vector<BYTE> rgb, INT mode, INT layout = 1) {
        std::vector<BYTE> out(rgb.size(), 0);
        const INT status = preEnhance(static_cast<WORD>(rgb.size() / 3), rgb.data(), out.data(), 0, layout, &mode);
        EXPECT_EQ(status, TM_OK);
        return out;
    };
    const std::vector<BYTE> soft = {100, 100, 100, 100, 100, 100, 121, 121, 121, 100, 100, 100, 100, 100, 100};
    // Mode 0 hands the row back unchanged, whereas mode 1 below takes the same pixel to 121 + 42 =
    // 163.
    EXPECT_EQ(enhance(soft, 0), soft);
    // Luminance 21 above both neighbours, channels within 95: e = 42.
    EXPECT_EQ(enhance(soft, 1)[6], 163);
    const std::vector<BYTE> dot = {255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255};
    // The dot differs from its neighbours by 255 in each channel, far beyond the 95, so it is left
    // alone.
    EXPECT_EQ(enhance(dot, 3), dot);
    // Without its first pixel the row has four pixels and the 121 sits at index 1; mode 1 then
    // changes nothing.
    const std::vector<BYTE> shortRow(soft.begin() + 3, soft.end());
    EXPECT_EQ(enhance(shortRow, 1), shortRow);
    INT mode = 1;
    BYTE buffer[15];
    // The mode is valid here and the layout is valid in the next call, so each status belongs to
    // one bad argument. Layout 7 is refused here although the adjuster takes it.
    EXPECT_EQ(preEnhance(5, soft.data(), buffer, 0, 7, &mode), TM_ERR_LAYOUT);
    mode = 4;
    EXPECT_EQ(preEnhance(5, soft.data(), buffer, 0, 1, &mode), TM_ERR_RANGE);
}

} // namespace
} // namespace tone
