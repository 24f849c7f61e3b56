// Whole pages' worth of halftoning from the shipped resources: every supported combination builds and halftones, and
// what comes out has the inks and tones one expects.
#include "platform/printer/inkmodel.h"
#include "tests/src/tone/pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace tone::testing {
namespace {

// A repeat of -1 means the source line has two pixels for each one printed; halftoneFlat then
// supplies 2 * kWidth pixels.
struct Resolution {
    INT x, y, repeat;
};
// The tests pick entries by index: 1 is 360x360, 3 is 360x720 with repeat -1, 4 is 720x720 and 5
// is 1440x720. Append new entries at the end, or those tests will silently run at other
// resolutions.
constexpr Resolution kResolutions[] = {{120, 120, 0},  {360, 360, 0}, {360, 720, 0},
                                       {360, 720, -1}, {720, 720, 1}, {1440, 720, 1}};
constexpr INT kMediumCodes[] = {0, 1, 2, 3, 4, 5, 6, 23};

// The ColorSettings of a matcher pair as the driver fills them.
ColorSettings colourSettings(INT medium, INT blackGeneration, INT blackSelect = 0)
{
    ColorSettings s;
    s.mediaCode = medium;
    s.blackGeneration = blackGeneration;
    s.blackSelect = blackSelect;
    return s;
}

// A line of 64 two-bit codes takes 16 bytes, which fits well within the 64-byte plane stride used
// below. With 48 lines, a patch has 3072 pixels, the full count that solid ink must reach.
constexpr int kWidth = 64;
constexpr int kLines = 48;

// Halftones kLines lines of one colour (xRGB) or grey byte; returns the dots per plane, and the status.
struct Coverage {
    WORD status = TM_OK;
    std::array<int, 4> dots{};
    std::array<int, 4> codes{}; // two-bit codes of the black plane (plane 3, or the one plane)
};

// The halftoner keeps its error from line to line and from call to call, so a second patch on the
// same Pipeline starts with what the first one left. Callers that need exact counts build a new
// Pipeline.
Coverage halftoneFlat(Pipeline& p, const HalftoneSettings& s, std::array<BYTE, 4> pixel)
{
    Coverage c;
    const bool colour = s.colorMode != 0;
    const int bits = s.outputBits == 2 ? 2 : 1;
    const int sourcePixels = s.horizontalRepeat == -1 ? 2 * kWidth : kWidth;
    const LONG stride = 64;
    for (int line = 0; line < kLines; ++line) {
        // The line is filled afresh each time because a grey line is halftoned in place, which
        // leaves dots where the grey bytes were.
        std::vector<BYTE> source(4 * sourcePixels + 8);
        // Colour takes four bytes per pixel, the first of them the unused x. Grey takes one byte,
        // pixel[0], and ignores the rest.
        for (int i = 0; i < sourcePixels; ++i)
            for (int k = 0; k < 4; ++k)
                source[colour ? 4 * i + k : i] = colour ? pixel[k] : pixel[0];
        std::vector<BYTE> planes(4 * stride, 0);
        // Colour output goes to four planes, one stride apart. Grey passes the source as its own
        // output, with a stride of 0.
        const WORD status = colour ? halftone(p.halftoner, source.data(), planes.data(), stride, 0, kWidth, 0, 1,
                                              static_cast<WORD>(line), 0, 0)
                                   : halftone(p.halftoner, source.data(), source.data(), 0, 0, kWidth, 0, 1,
                                              static_cast<WORD>(line), 0, 0);
        // An error ends the patch early, so the counts then cover only the lines before it.
        if (status != TM_OK) {
            c.status = status;
            return c;
        }
        const BYTE* out = colour ? planes.data() : source.data();
        for (int k = 0; k < (colour ? 4 : 1); ++k)
            for (int i = 0; i < kWidth; ++i) {
                const unsigned code = codeAt(out + k * stride, bits, i);
                // A dot of any size counts once here; the sizes are kept apart in codes.
                c.dots[k] += code != 0;
                // Code 0 is counted too, so after a full patch the four entries of codes add up to
                // 3072.
                if (k == (colour ? 3 : 0))
                    ++c.codes[code];
            }
    }
    return c;
}

TEST(ShippedResources, EveryCombinationBuildsAndHalftones)
{
    for (INT medium : kMediumCodes)
        for (const Resolution& r : kResolutions)
            for (INT method : {0, 1, 3})
                for (bool colour : {false, true})
                    for (INT bits : {1, 2})
                        for (INT intent : {0, 2}) {
                            if (bits == 2 && (method == 0 || r.x == 120 || (r.x == 360 && r.y == 360)))
                                continue; // two-bit dots only where the print modes have them
                            const HalftoneSettings s = halftoneSettings(method, colour, r.x, r.y, bits, r.repeat);
                            // Each combination gets its own matcher and halftoner, so loading the
                            // resources is tested every time and no error passes from one
                            // combination to the next.
                            Pipeline p(colourSettings(medium, intent), s);
                            const std::string where = "medium " + std::to_string(medium) + " " + std::to_string(r.x) +
                                                      "x" + std::to_string(r.y) + " method " + std::to_string(method) +
                                                      (colour ? " colour" : " black") + " bits " + std::to_string(bits);
                            // This has to be an ASSERT: after a failed build there may be no
                            // halftoner for halftoneFlat to call.
                            ASSERT_EQ(p.status, TM_OK) << where;
                            EXPECT_EQ(halftoneFlat(p, s, {0, 100, 150, 200}).status, TM_OK) << where;
                        }
}

// Both directions are checked: an expected ink must leave at least one dot, and any other ink must
// leave none at all. With black generation 2, the mid grey has to come out in black alone, without
// a composite of the three colours.
TEST(ShippedResources, PrimariesUseTheirInksAndWhiteNone)
{
    struct Case {
        std::array<BYTE, 4> pixel;
        std::array<bool, 4> inks; // C, M, Y, K
    };
    const Case cases[] = {
        {{0, 255, 255, 255}, {false, false, false, false}}, {{0, 0, 255, 255}, {true, false, false, false}},
        {{0, 255, 0, 255}, {false, true, false, false}},    {{0, 255, 255, 0}, {false, false, true, false}},
        {{0, 255, 0, 0}, {false, true, true, false}},       {{0, 0, 0, 0}, {false, false, false, true}},
        {{0, 128, 128, 128}, {false, false, false, true}},
    };
    for (const Resolution& r : {kResolutions[1], kResolutions[4], kResolutions[5]})
        for (INT bits : {1, 2})
            for (INT method : {1, 3}) {
                // Of the three resolutions picked here only 360x360 has x equal to 360, so this
                // skips just that one.
                if (bits == 2 && r.x == 360)
                    continue;
                const HalftoneSettings s = halftoneSettings(method, true, r.x, r.y, bits, r.repeat);
                Pipeline p(colourSettings(0, 2), s);
                ASSERT_EQ(p.status, TM_OK);
                for (const Case& c : cases) {
                    // All cases share p, so an ink must also stay off right after a case that used
                    // it: yellow follows magenta, and its plane 1 has to be empty despite any
                    // error left there.
                    const Coverage got = halftoneFlat(p, s, c.pixel);
                    for (int k = 0; k < 4; ++k)
                        EXPECT_EQ(got.dots[k] > 0, c.inks[k])
                            << "ink " << k << " of (" << int(c.pixel[1]) << "," << int(c.pixel[2]) << ","
                            << int(c.pixel[3]) << ") at " << r.x << "x" << r.y << " bits " << bits << " method "
                            << method;
                }
                // Black is solid black, from a halftoner that carries no error of earlier lines.
                Pipeline fresh(colourSettings(0, 2), s);
                EXPECT_EQ(halftoneFlat(fresh, s, {0, 0, 0, 0}).dots[3], kWidth * kLines);
            }
}

// The fraction of pixels with a dot for a grey level, one ink.
double greyFraction(const HalftoneSettings& s, BYTE grey)
{
    // Every level is measured from a new halftoner, so the fractions of two levels do not depend
    // on the order in which they are asked for.
    Pipeline p(colourSettings(0, 0), s);
    EXPECT_EQ(p.status, TM_OK);
    return double(halftoneFlat(p, s, {grey, 0, 0, 0}).dots[0]) / (kWidth * kLines);
}

TEST(ShippedResources, GreyRampsDarkenSteadily)
{
    for (INT method : {1, 3})
        for (INT bits : {1, 2})
            for (const Resolution& r : {kResolutions[1], kResolutions[3], kResolutions[4], kResolutions[5]}) {
                if (bits == 2 && r.x == 360 && r.y == 360)
                    continue;
                const HalftoneSettings s = halftoneSettings(method, false, r.x, r.y, bits, r.repeat);
                // A start below any fraction lets the first level pass without a special case.
                double previous = -1;
                // 255 is 15 * 17, so the ramp has 16 levels and lands exactly on both 255 and 0.
                for (int grey = 255; grey >= 0; grey -= 17) {
                    const double f = greyFraction(s, static_cast<BYTE>(grey));
                    // The slack of 0.02 is about 61 of the 3072 pixels, enough for a diffusion
                    // pattern that varies a little between levels. It applies to neighbouring
                    // levels only; the exact checks after the loop pin down the two ends.
                    EXPECT_GE(f + 0.02, previous)
                        << "grey " << grey << " method " << method << " bits " << bits << " " << r.x << "x" << r.y;
                    previous = f;
                }
                EXPECT_EQ(greyFraction(s, 255), 0.0);
                EXPECT_EQ(greyFraction(s, 0), 1.0);
            }
}

// The area black covers for a grey level, one ink, through the printer's drop sizes.
double greyCover(const HalftoneSettings& s, BYTE grey)
{
    Pipeline p(colourSettings(0, 0), s);
    EXPECT_EQ(p.status, TM_OK);
    const Coverage c = halftoneFlat(p, s, {grey, 0, 0, 0});
    const printer::DotGrid grid{s.xResolution, s.yResolution};
    double area = 0;
    if (s.outputBits == 2) {
        const printer::Drop drops[] = {printer::Drop::None, printer::Drop::Small, printer::Drop::Medium,
                                       printer::Drop::Large};
        // The code is the index into drops, so their order matters. The loop starts at 1 because
        // code 0 places no drop.
        for (int code = 1; code < 4; ++code)
            area += c.codes[code] * printer::dropAreaInCells(drops[code], grid);
    } else {
        area = c.dots[0] * printer::dropAreaInCells(printer::Drop::Normal, grid);
    }
    // Drops bigger than their cell can add up to more than the patch, but paper cannot be covered
    // more than fully.
    return std::min(1.0, area / (kWidth * kLines));
}

// The colour a flat patch prints as on a page picture of 180 dpi: the drops are summed over each picture pixel, the
// cover of each ink capped at full, and the light averaged, as the printer's model does.
std::array<double, 3> printedColour(const HalftoneSettings& s, std::array<BYTE, 4> pixel)
{
    Pipeline p(colourSettings(0, 2), s);
    EXPECT_EQ(p.status, TM_OK);
    const int bits = s.outputBits == 2 ? 2 : 1;
    const LONG stride = 64;
    const printer::DotGrid grid{s.xResolution, s.yResolution};
    // At 1440x720 a picture pixel is 8 dots across and 4 down, so the patch gives 8 columns by 12
    // rows, or 96 cells. At 360x360 it is 2 by 2 dots.
    const int across = s.xResolution / 180, down = s.yResolution / 180;
    const printer::Drop oneBit[] = {printer::Drop::None, printer::Drop::Normal};
    const printer::Drop twoBit[] = {printer::Drop::None, printer::Drop::Small, printer::Drop::Medium,
                                    printer::Drop::Large};
    const printer::Ink inks[] = {printer::Ink::Cyan, printer::Ink::Magenta, printer::Ink::Yellow, printer::Ink::Black};
    std::vector<std::array<double, 4>> cells; // summed drop areas per picture pixel and ink, in grid cells
    const int pixelsAcross = kWidth / across;
    for (int line = 0; line < kLines; ++line) {
        std::vector<BYTE> source(4 * kWidth + 8);
        for (int i = 0; i < kWidth; ++i)
            for (int k = 0; k < 4; ++k)
                source[4 * i + k] = pixel[k];
        std::vector<BYTE> planes(4 * stride, 0);
        EXPECT_EQ(halftone(p.halftoner, source.data(), planes.data(), stride, 0, kWidth, 0, 1, WORD(line), 0, 0),
                  TM_OK);
        // Growing the vector adds cells that start at zero and keeps the sums so far, so the lines
        // that share a picture row add to the same cells.
        cells.resize(std::size_t((line / down + 1) * pixelsAcross));
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < pixelsAcross * across; ++i) {
                const unsigned code = codeAt(planes.data() + k * stride, bits, i);
                const printer::Drop drop = bits == 2 ? twoBit[code] : oneBit[code];
                cells[std::size_t(line / down * pixelsAcross + i / across)][std::size_t(k)] +=
                    printer::dropAreaInCells(drop, grid);
            }
    }
    // Cover is capped and turned into light for each picture pixel before averaging. Averaging the
    // drop areas first would let the excess of a crowded cell fill an empty one and hide a stripe.
    std::array<double, 3> light{};
    for (const auto& pixelCells : cells) {
        std::array<double, printer::inkCount> covered{};
        // The model indexes cover by its own Ink values, so plane k goes through inks[k] instead
        // of being used directly.
        for (int k = 0; k < 4; ++k)
            covered[std::size_t(inks[k])] = std::min(1.0, pixelCells[std::size_t(k)] / (across * down));
        const printer::LinearRgb reflected = printer::reflectance(covered);
        light[0] += reflected.red, light[1] += reflected.green, light[2] += reflected.blue;
    }
    std::array<double, 3> colour{};
    // Light averages linearly, so the sRGB encoding comes last, on the mean.
    for (int c = 0; c < 3; ++c)
        colour[std::size_t(c)] = printer::encodeSrgb(light[std::size_t(c)] / double(cells.size()));
    return colour;
}

// Ramps into black and into the pure colours at the corners of the colour cube print without a stripe: a grey prints
// as that grey, or as black where black is lighter; along an edge of the cube, 8 levels never move the printed colour
// far (a stripe moved it by more than 50).
TEST(ShippedResources, RampsIntoBlackAndPureColoursPrintWithoutStripes)
{
    using Pixel = std::array<BYTE, 4>;
    // A capture-free lambda converts to the plain function pointer, so each edge is just a name
    // and a mapping from v to a pixel.
    struct Edge {
        const char* name;
        Pixel (*at)(BYTE v);
    };
    // Each edge holds two channels at 0 or 255 and moves the third. At v = 0 it sits exactly on
    // the corner named first, and a growing v leads away towards the second.
    const Edge edges[] = {
        {"red to yellow",
         [](BYTE v) {
             return Pixel{0, 255, v, 0};
         }},
        {"cyan to green",
         [](BYTE v) {
             return Pixel{0, 0, 255, BYTE(255 - v)};
         }},
        {"blue to magenta",
         [](BYTE v) {
             return Pixel{0, v, 0, 255};
         }},
        {"magenta to red",
         [](BYTE v) {
             return Pixel{0, 255, 0, BYTE(255 - v)};
         }},
    };
    for (const Resolution& r : {kResolutions[1], kResolutions[4], kResolutions[5]})
        for (INT bits : {1, 2}) {
            if (bits == 2 && r.x == 360)
                continue;
            const HalftoneSettings s = halftoneSettings(3, true, r.x, r.y, bits, r.repeat);
            const std::string where = std::to_string(r.x) + "x" + std::to_string(r.y) + " bits " + std::to_string(bits);
            // Black sets the floor for the greys: if it printed as 30, grey 8 would be expected at
            // 30 and grey 80 at 80. Only the red channel is compared.
            const double black = printedColour(s, {0, 0, 0, 0})[0];
            for (int grey = 0; grey <= 160; grey += 8)
                EXPECT_NEAR(printedColour(s, {0, BYTE(grey), BYTE(grey), BYTE(grey)})[0], std::max<double>(grey, black),
                            30)
                    << "grey " << grey << " at " << where;
            for (const Edge& edge : edges) {
                std::array<double, 3> previous = printedColour(s, edge.at(0));
                // Eight steps of 8 stay in the quarter of the edge next to its first corner.
                for (int v = 8; v <= 64; v += 8) {
                    const std::array<double, 3> here = printedColour(s, edge.at(BYTE(v)));
                    // The distance is taken over all three channels and against the step before,
                    // so a slow drift passes while a sudden jump fails.
                    EXPECT_LE(std::hypot(here[0] - previous[0], here[1] - previous[1], here[2] - previous[2]), 40)
                        << edge.name << " at " << v << ", " << where;
                    previous = here;
                }
            }
        }
}

TEST(ShippedResources, MidGreyCoversAlikeInEveryMode)
{
    struct Mode {
        INT method, x, y, bits;
    };
    const Mode modes[] = {{1, 360, 360, 1},  {3, 360, 360, 1},  {1, 360, 720, 2}, {3, 360, 720, 2},
                          {1, 720, 720, 1},  {3, 720, 720, 1},  {1, 720, 720, 2}, {3, 720, 720, 2},
                          {1, 1440, 720, 1}, {1, 1440, 720, 2}, {3, 1440, 720, 2}};
    for (BYTE grey : {BYTE{200}, BYTE{128}}) {
        // One mode serves as the yardstick for all: method 1 at 720x720 with one-bit dots. The
        // others must come within 0.05 of its cover.
        const double expected = greyCover(halftoneSettings(1, false, 720, 720, 1), grey);
        for (const Mode& m : modes)
            EXPECT_NEAR(greyCover(halftoneSettings(m.method, false, m.x, m.y, m.bits), grey), expected, 0.05)
                << "grey " << int(grey) << ": method " << m.method << " " << m.x << "x" << m.y << " bits " << m.bits;
    }
}

TEST(ShippedResources, TwoBitRampsGoFromSmallToLargeDots)
{
    for (INT method : {1, 3}) {
        const HalftoneSettings s = halftoneSettings(method, false, 720, 720, 2);
        Pipeline p(colourSettings(0, 0), s);
        ASSERT_EQ(p.status, TM_OK);
        // The search skips code 0, since blank pixels may outnumber every dot size on a light
        // grey. Subtracting begin() rather than begin() + 1 makes the result the code itself, and
        // a tie goes to the smaller dot.
        auto commonest = [&](BYTE grey) {
            const auto codes = halftoneFlat(p, s, {grey, 0, 0, 0}).codes;
            return std::max_element(codes.begin() + 1, codes.end()) - codes.begin();
        };
        EXPECT_EQ(commonest(235), 1) << method;
        EXPECT_EQ(commonest(140), 2) << method;
        EXPECT_EQ(commonest(0), 3) << method;
    }
}

TEST(ShippedResources, AdjustmentsMoveTheInksAndLeaveThePaperWhite)
{
    const HalftoneSettings s = halftoneSettings(1, true, 720, 720, 1);
    // Every call builds its own Pipeline, so two counts differ through the settings and the pixel
    // alone, not through leftover error.
    auto dots = [&](const ColorSettings& c, std::array<BYTE, 4> pixel) {
        Pipeline p(c, s);
        EXPECT_EQ(p.status, TM_OK);
        return halftoneFlat(p, s, pixel).dots;
    };
    const ColorSettings plain = colourSettings(0, 2);
    // The variants start as copies of plain, so each differs from it only in the fields set below.
    ColorSettings brighter = plain, lessCyan = plain, darker = plain;
    brighter.brightness = 25;
    lessCyan.density[0] = 20; // more red: less of the ink that takes red away
    darker.brightness = -25;
    darker.density[1] = -20;
    const std::array<BYTE, 4> mid = {0, 120, 140, 160};
    const auto base = dots(plain, mid);
    const auto light = dots(brighter, mid);
    // A single ink may stay the same when the picture gets brighter, so the inks are held to "no
    // more" one by one and only their total must fall.
    for (int k = 0; k < 4; ++k)
        EXPECT_LE(light[k], base[k]) << "ink " << k;
    EXPECT_LT(light[0] + light[1] + light[2] + light[3], base[0] + base[1] + base[2] + base[3]);
    EXPECT_LT(dots(lessCyan, mid)[0], base[0]);
    // No adjustment may put a dot on white, not even the darker one, which is checked here alone.
    for (const ColorSettings& c : {brighter, lessCyan, darker})
        EXPECT_EQ(dots(c, {0, 255, 255, 255}), (std::array<int, 4>{}));
}

TEST(ShippedResources, NoHalftoningSnapsGreyAtTheMiddle)
{
    // With method 0 a flat patch is all dots or none, so the fractions are exact, and the two
    // levels pin the switch between 128 and 129.
    const HalftoneSettings s = halftoneSettings(0, false, 360, 360, 1);
    EXPECT_EQ(greyFraction(s, 128), 1.0);
    EXPECT_EQ(greyFraction(s, 129), 0.0);
}

} // namespace
} // namespace tone::testing
