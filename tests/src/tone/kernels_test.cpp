// Each one-ink kernel against the plain model on small rows over several lines, and hand-worked cases of the
// contract all kernels share.
#include "tests/src/tone/fixture.h"
#include "tests/src/tone/pipeline.h"
#include "tests/src/tone/reference.h"

#include <gtest/gtest.h>

#include <string>

namespace tone::testing {
namespace {

// Output pixels per line in the one-ink tests. 48 fills 6 bytes at one bit a pixel and 12 at two
// bits, so these runs end on a byte boundary and partial bytes are left to the contract tests.
constexpr int kWidth = 48;
constexpr int kLines = 20;

// The charge for printing a one-bit dot at ink amount i, and the divisor that turns an amount into
// a dither threshold. It falls from 637 at 0 through 349 at 128 to 255 at 255, so a light tone
// pays more than a full level for its dot. The integer divisions must stay in this order, because
// their truncation is part of the expected value.
int densityCurve(int i)
{
    return (((250 - 100) * (255 - i) * (255 - i) + 1) / 255 + 255 * 100) / 100;
}

// The offset a matrix value adds to the printing threshold. Low values make a dot harder to set
// and high ones easier: 0 to 7 give 24, 8 to 129 give 20, 130 to 247 give -20 and 248 to 255 give
// -24.
int jitterBand(unsigned v)
{
    // Larger matrices hold values above 255, and just the low byte counts here: 300 becomes 44 and
    // gives 20.
    const unsigned low = v & 0xFF;
    return low < 8 ? 24 : low < 130 ? 20 : low < 248 ? -20 : -24;
}

// E before the two-bit step, for the density curve m.
std::vector<int> diffusionThresholds(bool twoBit)
{
    std::vector<int> e(256);
    // Draws each threshold a third of the way towards the middle: amount 20 gets 56 and amount 200
    // gets 176.
    for (int i = 1; i <= 254; ++i)
        e[i] = (2 * i + 128) / 3;
    // The nine amounts at either end replace the straight line by a steeper one and its mirror
    // image. Amount 1 gets 22 instead of 43, and amount 254 gets 233 instead of 212.
    for (int i = 1; i <= 9; ++i) {
        const int v = 29 * i / 10 + 20;
        e[i] = v;
        e[255 - i] = 255 - v;
    }
    // This pass scales whatever the two loops above left, so it has to come after them. For amount
    // 1 in one-bit form the curve is 634, the factor (634 - 255) / 3 + 255 = 381, and 381 * 22 /
    // 255 + 19 = 51. In two-bit form m is 255, the factor drops out and the result is 22 + 19 =
    // 41.
    for (int i = 1; i <= 254; ++i) {
        const int m = twoBit ? 255 : densityCurve(i);
        e[i] = ((m - 255) / 3 + 255) * e[i] / 255 + ((128 - i) * 20) / 128;
    }
    // The two end entries are outside the loops above and stay at a plain 128, with neither
    // scaling nor slope.
    e[0] = e[255] = 128;
    return e;
}

// A source line with a ramp, flat stretches, white and black.
std::vector<BYTE> sourceLine(int line)
{
    // Twice the output width, because the paired forms read two source pixels for one output
    // pixel. The colour and direct ink tests also rely on the spare length when they read a few
    // places past their run, as in b[p + 3].
    std::vector<BYTE> s(2 * kWidth);
    for (int i = 0; i < 2 * kWidth; ++i) {
        const int x = (i * 37 + line * 11) % 256;
        // White wins over black where both rules match, so index 0 is white on each line. White at
        // fixed columns sends the kernels through their skip path in the middle of a run, between
        // inked pixels.
        s[i] = static_cast<BYTE>(i % 13 == 0 ? 255 : i % 17 == 0 ? 0 : x);
    }
    return s;
}

// Names the family of footprints the model spreads with. The test cases tie it to the resolution:
// X where both axes are equal, Y for 360 by 720 and W for 1440 by 720.
enum class RefForm { X, Y, W };

// Picks the error footprint for ink amount v. The limits in l descend, so a lighter tone falls
// through to a later footprint. l3 is passed apart from l because callers lower it by one for some
// matrix parities. With limits 32, 9, 4, 2 in form X, a printed amount of 20 takes kX3; an amount
// of 2 takes kX6 when l3 is 2 but kX5 when l3 is 1.
const RefFootprint& oneBitFootprint(RefForm form, int v, bool dot, const int (&l)[4], int l3)
{
    switch (form) {
    case RefForm::X:
        if (v > l[0])
            return kX1;
        // Above the first limit the footprint is the same with or without a dot. Below it, a pixel
        // without a dot has one footprint whatever its amount, and the finer limits matter for
        // printed dots alone.
        if (!dot)
            return kX2;
        return v > l[1] ? kX3 : v > l[2] ? kX4 : v > l3 ? kX5 : kX6;
    case RefForm::Y:
        if (v > l[0])
            return kY1;
        if (v > l[1])
            return kY2;
        if (!dot)
            return kY3;
        return v > l[2] ? kY4 : v > l3 ? kX4 : kX5;
    default:
        if (!dot)
            return kW1;
        // This form compares with l[3] itself and ignores l3, so the matrix parity has no
        // influence on its choice.
        return v > l[0] ? kW2 : v > l[1] ? kW3 : v > l[2] ? kW4 : v > l[3] ? kW5 : kW6;
    }
}

// Runs the kernel and the model over the same lines in the same order, because both carry errors
// from line to line. The first differing pixel ends the test: after it the two error states differ
// and further mismatches would say nothing new.
TEST(OneInkDiffusion, MatchesThePlainModelInEveryForm)
{
    struct Case {
        // The form must agree with the resolution beside it, since the kernel is set up from x, y
        // and repeat while the model goes by form and levels.
        RefForm form;
        INT x, y, repeat;
        int levels[4];
    };
    const Case cases[] = {{RefForm::X, 360, 360, 0, {32, 9, 4, 2}},
                          {RefForm::Y, 360, 720, -1, {40, 23, 6, 1}},
                          {RefForm::W, 1440, 720, 1, {30, 8, 5, 2}}};
    const auto e = diffusionThresholds(false);
    for (const Case& c : cases) {
        // A new halftoner and new model errors for each case, so that both start from the same
        // state and no error leaks from one form into the next.
        SmallHalftoner fixture(halftoneSettings(1, false, c.x, c.y, 1, c.repeat, kWidth));
        ASSERT_EQ(fixture.status, TM_OK);
        RefErrors errors(kWidth);
        for (int line = 0; line < kLines; ++line) {
            const std::vector<BYTE> source = sourceLine(line);
            std::vector<BYTE> out = source;
            ASSERT_EQ(halftone(fixture.h, source.data(), out.data(), 0, 0, kWidth, 0, 1, static_cast<WORD>(line), 0, 0),
                      TM_OK);
            for (int p = 0; p < kWidth; ++p) {
                // With repeat -1 the darker of two source pixels decides, so a thin dark line
                // survives the halving. With repeat 1 one source pixel serves two output pixels,
                // and 48 outputs read 24 source bytes.
                const int b = c.repeat == -1  ? std::min(source[2 * p], source[2 * p + 1])
                              : c.repeat == 1 ? source[p / 2]
                                              : source[p];
                // Source levels are light, amounts are ink: white 255 becomes 0, black becomes
                // 255.
                const int v = 255 - b;
                bool dot = false;
                if (v == 0) {
                    // White neither takes nor spreads error and prints nothing, even if a large
                    // error has gathered at this place.
                    errors.skip(p);
                } else {
                    const unsigned m = fixture.matrixAt(line, p);
                    const bool odd = m & 1;
                    // Errors are kept in units of 1/32. The shift rounds down, unlike the division
                    // in the two-bit model: an entry of -40 gives -2 here, where -40 / 32 gives
                    // -1.
                    const int s = v + (errors.take(p) >> 5);
                    dot = s >= e[v] + jitterBand(m);
                    // An even matrix value lowers the last limit by one in forms X and Y. In form
                    // X the limit of 2 becomes 1, so a printed amount of 2 moves from kX6 to kX5.
                    const int l3 = c.form == RefForm::W ? c.levels[3] : c.levels[3] - (odd ? 0 : 1);
                    // Without a dot the whole sum is passed on; with one, the curve's charge is
                    // taken off first. At amount 128 the threshold is 143, or 123 in the -20 band,
                    // so a sum of 150 prints there and passes on 150 - 349 = -199.
                    errors.spread(oneBitFootprint(c.form, v, dot, c.levels, l3), p, dot ? s - densityCurve(v) : s, odd);
                }
                ASSERT_EQ(codeAt(out.data(), 1, p), unsigned(dot)) << "line " << line << " pixel " << p;
            }
            // Closes the line after its last pixel, so that the next line takes the errors spread
            // downwards from this one.
            errors.endLine(0, kWidth);
        }
    }
}

// The two-bit black table of the fixture's grey table g(i) = 255 - i: jitter span m = 2.
int twoBitBlack(int word)
{
    // The table is the grey table shifted by the jitter, with a header in entry 0. Callers pass 1
    // + level + (0 or 1), so they read entries 1 to 257. Level 100 gives g(99) = 156 without
    // jitter and g(100) = 155 with it.
    const int m = 2;
    auto g = [](int i) { return 255 - i; };
    std::vector<int> table(m + 257);
    table[0] = m;
    // Padding below the first level, so that black without jitter (entry 1) still reads the full
    // 255.
    for (int w = 1; w <= m / 2; ++w)
        table[w] = g(0);
    for (int i = 0; i < 256; ++i)
        table[m / 2 + 1 + i] = g(i);
    for (int w = m / 2 + 257; w <= m + 255; ++w)
        table[w] = g(255);
    // Clears the top entries after the copy. Entry 256 would otherwise hold g(254) = 1; with 0
    // there, white stays free of ink whichever jitter it gets.
    for (int w = 256; w <= m + 255; ++w)
        table[w] = 0;
    return table[word];
}

// The two-bit model mixes two methods: the matrix alone decides on large and medium dots, and
// error diffusion decides on the small dot in what remains. Errors still come from the sum of the
// three sizes.
TEST(OneInkDotDiffusion, MatchesThePlainModelInEveryForm)
{
    struct Case {
        RefForm form;
        INT x, y, repeat;
        int levels[3];
    };
    const Case cases[] = {{RefForm::X, 720, 720, 0, {15, 3, 1}},
                          {RefForm::W, 1440, 720, 0, {14, 3, 0}},
                          {RefForm::Y, 360, 720, -1, {111, 8, 2}}};
    // Three bytes for each ink amount: small, medium and large, in that order.
    const std::vector<BYTE> dots = rampDotSizes();
    for (const Case& c : cases) {
        SmallHalftoner fixture(halftoneSettings(1, false, c.x, c.y, 2, c.repeat, kWidth));
        ASSERT_EQ(fixture.status, TM_OK);
        std::vector<int> base = diffusionThresholds(true);
        // The two-bit step. The general formula gives 41 and 44 for sums 1 and 2; these lower
        // values replace them and depend on the horizontal resolution.
        base[1] = c.x == 1440 ? 26 : 30;
        base[2] = c.x == 1440 ? 36 : 38;
        auto t = [](int i) { return i == 255 ? 256 : i; };
        RefErrors errors(kWidth);
        for (int line = 0; line < kLines; ++line) {
            const std::vector<BYTE> source = sourceLine(line);
            std::vector<BYTE> out = source;
            ASSERT_EQ(halftone(fixture.h, source.data(), out.data(), 0, 0, kWidth, 0, 1, static_cast<WORD>(line), 0, 0),
                      TM_OK);
            for (int p = 0; p < kWidth; ++p) {
                bool edge = false;
                int b = source[p];
                if (c.repeat == -1) {
                    const int a = source[2 * p], z = source[2 * p + 1];
                    b = std::min(a, z);
                    // Set for pure white beside pure black, in either order. The minimum alone
                    // can't tell this pair from two black pixels.
                    edge = (a == 0 && z == 255) || (a == 255 && z == 0);
                }
                unsigned code = 0;
                if (b == 255) {
                    errors.skip(p);
                } else {
                    const unsigned v = fixture.matrixAt(line, p);
                    // The jitter comes from the parity of a matrix cell 24 places to the right,
                    // not from the cell that decides the dot, so the two choices are not tied to
                    // one value.
                    const int x = twoBitBlack(1 + b + int(fixture.matrixAt(line, p + 24) % 2));
                    const int small = dots[3 * x], medium = dots[3 * x + 1], large = dots[3 * x + 2];
                    const int entry = errors.take(p);
                    // The division truncates towards zero, so small negative errors vanish: an
                    // entry of -31 adds 0, where a shift would add -1.
                    const int q = small + medium + large + entry / 32;
                    // The sizes are stacked as bands of matrix values, the large dot lowest. With
                    // large 10 and medium 30, values 0 to 9 print code 3 and values 10 to 39 print
                    // code 2. A full size of 255 counts as 256, so that the matrix value 255 falls
                    // inside it too.
                    const unsigned lo = t(large), hi = t(medium) + t(large);
                    code = v < lo                                                            ? 3
                           : v < hi                                                          ? 2
                           : small != 0 && q >= base[small + medium + large] + jitterBand(v) ? 1
                                                                                             : 0;
                    // True if the tone has any share of medium or large dots, even when this pixel
                    // got none of them.
                    const bool bigger = medium != 0 || large != 0;
                    const bool none = code == 0;
                    const int* l = c.levels;
                    // The order of the tests differs between forms and matters. In X a tone with
                    // bigger dots takes kX1 even where nothing printed, while in W a pixel without
                    // a dot takes kW1 whatever its tone.
                    const RefFootprint* f;
                    if (c.form == RefForm::X)
                        f = bigger || small > l[0] ? &kX1
                            : none                 ? &kX2
                            : small > l[1]         ? &kX3
                            : small > l[2]         ? &kX4
                                                   : &kX5;
                    else if (c.form == RefForm::W)
                        f = none ? &kW1 : bigger || small > l[0] ? &kW2 : small > l[1] ? &kW3 : &kW4;
                    else
                        f = bigger || small > l[0] ? &kY5
                            : small > l[1]         ? &kY2
                            : none                 ? &kY3
                            : small > l[2]         ? &kY4
                                                   : &kX4;
                    // Any printed dot is charged the same 255, whatever its size, and the density
                    // curve plays no part: a sum of 300 passes on 45.
                    errors.spread(*f, p, none ? q : q - 255, v & 1);
                    // The edge mark replaces the code after the errors are spread, so the rows
                    // hold what the unmarked pixel would have left. Moving it above the spread
                    // would change the dots that follow.
                    if (edge)
                        code = 1;
                }
                ASSERT_EQ(codeAt(out.data(), 2, p), code) << "line " << line << " pixel " << p;
            }
            errors.endLine(0, kWidth);
        }
    }
}

// Plain dithering carries no state from pixel to pixel, so each expected code follows from the
// source level and the matrix alone.
TEST(OrderedDither, OneInkKernelsMatchThePlainModel)
{
    const std::vector<BYTE> dots = rampDotSizes();
    for (INT method : {0, 3})
        for (INT bits : {1, 2}) {
            // This pair can be set up but its runs are refused, which
            // RefusedRunsLeaveEverythingUntouched checks.
            if (method == 0 && bits == 2)
                continue;
            SmallHalftoner fixture(halftoneSettings(method, false, 720, 720, bits, 0, kWidth));
            ASSERT_EQ(fixture.status, TM_OK);
            // One-bit T folds in the grey table: level b prints T(255 - b).
            auto t1 = [](int i) { return i == 255 ? 255 * 255 / densityCurve(255) + 1 : i * 255 / densityCurve(i); };
            auto t2 = [](int i) { return i == 255 ? 256 : i; };
            for (int line = 0; line < 4; ++line) {
                const std::vector<BYTE> source = sourceLine(line);
                std::vector<BYTE> out = source;
                ASSERT_EQ(halftone(fixture.h, source.data(), out.data(), 0, 0, kWidth, 0, 1, WORD(line), 0, 0), TM_OK);
                for (int p = 0; p < kWidth; ++p) {
                    const unsigned v = fixture.matrixAt(line, p);
                    unsigned expected;
                    if (bits == 1) {
                        // Method 0 first turns the level into full ink or none: 128 still prints
                        // at each matrix value (threshold 256), 129 at none. Method 3 keeps the
                        // tone: level 127 is amount 128, with threshold 128 * 255 / 349 = 93.
                        const unsigned u = method == 0 ? t1(source[p] <= 128 ? 255 : 0) : t1(255 - source[p]);
                        expected = u != 0 && v < u;
                    } else {
                        const int x = twoBitBlack(1 + source[p] + int(fixture.matrixAt(line, p + 24) % 2));
                        const unsigned l = t2(dots[3 * x + 2]), m = t2(dots[3 * x + 1]), s = t2(dots[3 * x]);
                        // The thresholds add up from the large dot downwards, so the three sizes
                        // never compete for the same matrix value.
                        expected = v < l ? 3 : v < l + m ? 2 : v < l + m + s ? 1 : 0;
                    }
                    ASSERT_EQ(codeAt(out.data(), bits, p), expected)
                        << "method " << method << " bits " << bits << " line " << line << " pixel " << p;
                }
            }
        }
}

// Here the source bytes are ink amounts already: no grid, no inversion and no jitter. The matrix
// of 16 by 32 has 512 cells, which is why the thresholds are doubled compared with the 256-cell
// tests.
TEST(OrderedDither, DirectInkLevelsUseFourMatrixPlaces)
{
    HalftoneSettings s = halftoneSettings(3, true, 720, 720, 2, 0, kWidth);
    s.pixelFormat = static_cast<INT>(PixelFormat::Inks);
    SmallHalftoner fixture(s, 16, 32);
    ASSERT_EQ(fixture.status, TM_OK);
    const std::vector<BYTE> dots = rampDotSizes();
    auto t = [](int i) { return i == 255 ? 512 : 2 * i; }; // 512 cells
    const LONG stride = 16;
    for (int line = 0; line < 3; ++line) {
        const std::vector<BYTE> a = sourceLine(line), b = sourceLine(line + 5);
        std::vector<BYTE> source(4 * kWidth);
        // The inks are copies of two lines shifted against each other, so that swapped planes or
        // channels show up as wrong dots.
        for (int p = 0; p < kWidth; ++p)
            source[4 * p] = a[p], source[4 * p + 1] = b[p], source[4 * p + 2] = a[p + 1], source[4 * p + 3] = b[p + 3];
        // Filled with code 2 in all places, so that a pixel the kernel fails to write doesn't pass
        // as an empty one.
        std::vector<BYTE> planes(4 * stride, 0xAA);
        ASSERT_EQ(halftone(fixture.h, source.data(), planes.data(), stride, 0, kWidth, 0, 1, WORD(line), 0, 0), TM_OK);
        // Line and pixel offset into the matrix for each plane. With its own place for each ink,
        // equal amounts don't all print on the same pixels.
        const int offsets[4][2] = {{0, 0}, {24, 16}, {0, 48}, {24, 40}};
        for (int p = 0; p < kWidth; ++p)
            for (int k = 0; k < 4; ++k) {
                const int x = source[4 * p + k];
                const unsigned v = fixture.matrixAt(line + offsets[k][0], p + offsets[k][1]);
                const unsigned l = t(dots[3 * x + 2]), m = t(dots[3 * x + 1]), sm = t(dots[3 * x]);
                unsigned expected = v < l ? 3 : v < l + m ? 2 : v < l + m + sm ? 1 : 0;
                // A pixel without any ink must stay empty, whatever the dot table holds for amount
                // 0.
                if ((source[4 * p] | source[4 * p + 1] | source[4 * p + 2] | source[4 * p + 3]) == 0)
                    expected = 0;
                ASSERT_EQ(codeAt(planes.data() + k * stride, 2, p), expected) << "plane " << k << " pixel " << p;
            }
    }
}

// The grid index of the fixture's grid (nodes at 0, 8, ..., 248, 255): the node below each level and its weight.
std::pair<int, int> gridCell(int level)
{
    const int k = level >= 248 ? 31 : level / 8 + 1; // the first node above or on the level
    // The last cell is 7 levels wide instead of 8, since its upper node is 255 and not 256.
    const int high = k == 31 ? 255 : 8 * k, low = 8 * (k - 1);
    // A level on a node gets weight 255. Callers step to the next node when the weight is at most
    // v & 0xFE, which is 254 at most, so such a level stays where it is and index 31 never becomes
    // 32.
    if (level == 0 || level == low)
        return {level == 0 ? 0 : k - 1, 255};
    if (level == high)
        return {k, 255};
    // The weight is the lower node's share. Level 10 lies between 8 and 16 and gets (16 - 10) *
    // 255 / 8 = 191; level 250 lies in the short cell and gets 5 * 255 / 7 = 182.
    return {k - 1, (high - level) * 255 / (high - low)};
}

// Channels 0, 1 and 3 are diffused, each with its own errors, and channel 2 is dithered. The model
// reads its ink amounts from the kernel's own grid, so the grid is spot-checked first; otherwise a
// wrong grid would mislead both sides alike.
TEST(ColourDiffusion, MatchesThePlainModelInEveryForm)
{
    struct Case {
        RefForm form;
        INT x, y;
        int levels[4];
    };
    const Case cases[] = {{RefForm::X, 360, 360, {32, 9, 4, 2}},
                          {RefForm::Y, 360, 720, {40, 23, 6, 1}},
                          {RefForm::W, 1440, 720, {30, 8, 5, 2}}};
    const auto e = diffusionThresholds(false);
    auto t = [](int i) { return i == 255 ? 255 * 255 / densityCurve(255) + 1 : i * 255 / densityCurve(i); };
    constexpr int kRun = 31; // odd: the last pixel is dithered
    const LONG stride = 8;
    for (const Case& c : cases) {
        SmallHalftoner fixture(halftoneSettings(1, true, c.x, c.y, 1, 0, kRun));
        ASSERT_EQ(fixture.status, TM_OK);
        const BYTE* grid = fixture.h->grid();
        // The resampled grid of the fixture's LUT, which is linear inside each tetrahedron.
        const BYTE* node = grid + 4 * ((5 * 32 + 20) * 32 + 31);
        // Node (5, 20, 31) stands for the source levels 40, 160 and 255.
        EXPECT_NEAR(node[0], 255 - 40, 1);
        EXPECT_NEAR(node[1], 255 - 160, 1);
        EXPECT_NEAR(node[3], 0, 1);
        RefErrors errors[4] = {RefErrors(kRun), RefErrors(kRun), RefErrors(kRun), RefErrors(kRun)};
        for (int line = 0; line < kLines; ++line) {
            std::vector<BYTE> source(4 * kRun);
            const std::vector<BYTE> a = sourceLine(line), b = sourceLine(line + 7);
            for (int p = 0; p < kRun; ++p)
                // Light tones reach the wide footprints, whose taps depend on the matrix value's parity.
                source[4 * p + 1] = a[p], source[4 * p + 2] = BYTE(200 + b[p] % 56),
                               source[4 * p + 3] = BYTE(180 + a[p + 5] % 76);
            if (line % 5 == 0)
                std::fill_n(source.begin() + 4 * 3, 12, BYTE{255}); // three white pixels
            std::vector<BYTE> planes(4 * stride, 0);
            ASSERT_EQ(halftone(fixture.h, source.data(), planes.data(), stride, 0, kRun, 0, 1, WORD(line), 0, 0),
                      TM_OK);
            // The state of a run starts afresh on each line. Index -2 is at least two steps from
            // any node, so the first inked pixel isn't averaged and the 100s are replaced before
            // they are read. The history of 31 counts the five pixels before the run as inked.
            int previousIndex[3] = {-2, -2, -2}, previous[4] = {100, 100, 100, 100}, history[4] = {31, 31, 0, 31};
            for (int p = 0; p < kRun; ++p) {
                const BYTE* px = source.data() + 4 * p;
                const unsigned v = fixture.matrixAt(line, p);
                unsigned expected[4] = {};
                if (p == kRun - 1) {
                    int amount[4];
                    int idx[3];
                    for (int k = 0; k < 3; ++k) {
                        const auto [cell, weight] = gridCell(px[k + 1]);
                        // The leftover pixel goes to the nearer node by a fixed limit of 128; the
                        // matrix has no say here.
                        idx[k] = weight <= 128 ? cell + 1 : cell;
                    }
                    for (int k = 0; k < 4; ++k) {
                        const int g = grid[4 * ((idx[0] * 32 + idx[1]) * 32 + idx[2]) + k];
                        // Amounts below 32 are dropped on this pixel alone.
                        amount[k] = g < 32 ? 0 : g;
                    }
                    const unsigned d = 255, t3 = t(amount[3]), t0 = t(amount[0]), t1 = t(amount[1]), t2 = t(amount[2]);
                    expected[3] = v < t3;
                    // Two inks share one matrix value without overlapping while they fit. With
                    // thresholds 100 and 50, channel 3 prints at 0 to 99 and channel 0 at 100 to
                    // 149. With 200 and 100 they don't fit, so channel 0 counts from the top,
                    // prints above 155 and overlaps at 156 to 199.
                    expected[0] = t3 + t0 <= d ? v >= t3 && v < t3 + t0 : d - v < t0;
                    // Channels 1 and 2 use the same scheme on the mirrored value d - v, which sets
                    // them against the other pair.
                    expected[1] = d - v < t1;
                    expected[2] = t1 + t2 <= d ? d - v >= t1 && d - v < t1 + t2 : v < t2;
                } else if (px[1] + px[2] + px[3] == 765) {
                    // White leaves the previous index, amounts and history as they were, so the
                    // next inked pixel may be averaged with the one before the gap.
                    for (int k : {0, 1, 3})
                        errors[k].skip(p);
                } else {
                    const bool odd = v & 1;
                    const int jitter = jitterBand(v);
                    int idx[3], g[4];
                    for (int k = 0; k < 3; ++k) {
                        const auto [cell, weight] = gridCell(px[k + 1]);
                        // Picks one node by the matrix instead of interpolating. Level 10 has
                        // weight 191, so it moves up for matrix values from 192, a quarter of
                        // them, which matches its place a quarter of the way from 8 to 16.
                        idx[k] = weight <= int(v & 0xFE) ? cell + 1 : cell;
                    }
                    for (int k = 0; k < 4; ++k)
                        g[k] = grid[4 * ((idx[0] * 32 + idx[1]) * 32 + idx[2]) + k];
                    bool near = true;
                    for (int k = 0; k < 3; ++k)
                        near = near && std::abs(idx[k] - previousIndex[k]) <= 1;
                    for (int k = 0; k < 4; ++k) {
                        // Averages with the previous pixel where the colour changes gently; a jump
                        // of two nodes in any direction keeps edges sharp. An even matrix value
                        // rounds up: 100 and 103 give 102 when even and 101 when odd.
                        if (near)
                            g[k] = (previous[k] + g[k] + (odd ? 0 : 1)) >> 1;
                        // Keeps the averaged amount, so the smoothing runs on through a whole
                        // gentle stretch.
                        previous[k] = g[k];
                    }
                    std::copy_n(idx, 3, previousIndex);
                    for (int k : {3, 0, 1}) {
                        // A window of five pixels, one bit each, with the newest at 16. Empty
                        // amounts shift 31 through 15, 7, 3 and 1 to 0, so the channel is skipped
                        // from the fifth empty pixel in a row. Until then it still takes and
                        // spreads its errors.
                        history[k] = (history[k] >> 1) | (g[k] != 0 ? 16 : 0);
                        if (history[k] == 0) {
                            errors[k].skip(p);
                            continue;
                        }
                        // Channel 0 takes the matrix value's parity, channels 1 and 3 the other one.
                        const bool parity = k == 0 ? odd : !odd;
                        int l3 = c.levels[3];
                        // The parity that lowers the last limit depends on the channel. In X
                        // channel 0 lowers it on even values, channel 3 on odd ones and channel 1
                        // not at all; in Y channel 1 follows channel 3.
                        if (c.form == RefForm::X)
                            l3 -= k == 0 ? !odd : k == 3 ? odd : 0;
                        else if (c.form == RefForm::Y)
                            l3 -= k == 0 ? !odd : odd;
                        const int sum = g[k] + (errors[k].take(p) >> 5);
                        // Channel 1 gets the jitter with its sign turned, so a matrix value that
                        // holds back channels 0 and 3 favours it.
                        const bool dot = sum >= e[g[k]] + (k == 1 ? -jitter : jitter);
                        errors[k].spread(oneBitFootprint(c.form, g[k], dot, c.levels, l3), p,
                                         dot ? sum - densityCurve(g[k]) : sum, parity);
                        expected[k] = dot;
                    }
                    expected[2] = v < unsigned(t(g[2]));
                }
                for (int k = 0; k < 4; ++k)
                    ASSERT_EQ(codeAt(planes.data() + k * stride, 1, p), expected[k])
                        << "line " << line << " pixel " << p << " plane " << k;
            }
            // The end lies one short of the run, because the dithered last pixel takes no part in
            // the error rows.
            for (int k : {0, 1, 3})
                errors[k].endLine(0, kRun - 1);
        }
    }
}

// In this form channel 1 alone is diffused and the other three are dithered, so one set of errors
// is enough.
TEST(ColourDiffusion, DitherWithOneDiffusedInkMatchesThePlainModel)
{
    const auto e = diffusionThresholds(false);
    auto t = [](int i) { return unsigned(i == 255 ? 255 * 255 / densityCurve(255) + 1 : i * 255 / densityCurve(i)); };
    // Gives the dots of two inks that share the value u: the first from the bottom, the second
    // right above it, or from the top when both don't fit into d.
    auto pair = [](unsigned ta, unsigned tb, unsigned u, unsigned d) {
        return std::pair<unsigned, unsigned>{u < ta, ta + tb <= d ? u >= ta && u < ta + tb : d - u < tb};
    };
    constexpr int kRun = 29;
    const LONG stride = 8;
    const int levels[4] = {32, 9, 4, 2};
    SmallHalftoner fixture(halftoneSettings(3, true, 360, 360, 1, 0, kRun));
    ASSERT_EQ(fixture.status, TM_OK);
    const BYTE* grid = fixture.h->grid();
    RefErrors errors(kRun);
    for (int line = 0; line < kLines; ++line) {
        std::vector<BYTE> source(4 * kRun);
        for (int p = 0; p < kRun; ++p)
            source[4 * p + 1] = BYTE(60 + 4 * p), source[4 * p + 2] = BYTE(180 + p + line),
                           source[4 * p + 3] = BYTE(250 - 3 * p);
        std::fill_n(source.begin() + 4 * 9, 8, BYTE{255});
        std::vector<BYTE> planes(4 * stride, 0);
        ASSERT_EQ(halftone(fixture.h, source.data(), planes.data(), stride, 0, kRun, 0, 1, WORD(line), 0, 0), TM_OK);
        int previousIndex[3] = {-2, -2, -2}, previous[4] = {100, 0, 0, 100};
        for (int p = 0; p < kRun; ++p) {
            const BYTE* px = source.data() + 4 * p;
            const unsigned v = fixture.matrixAt(line, p), d = 255;
            const bool last = p == kRun - 1;
            unsigned expected[4] = {};
            // The last pixel of the odd run doesn't take the white shortcut; it goes through the
            // grid whatever its colour.
            if (!last && px[1] + px[2] + px[3] == 765) {
                errors.skip(p);
            } else {
                int idx[3], g[4];
                for (int k = 0; k < 3; ++k) {
                    const auto [cell, weight] = gridCell(px[k + 1]);
                    idx[k] = weight <= int(v & 0xFE) ? cell + 1 : cell;
                }
                for (int k = 0; k < 4; ++k)
                    g[k] = grid[4 * ((idx[0] * 32 + idx[1]) * 32 + idx[2]) + k];
                // The leftover pixel uses the amounts straight from the grid, without averaging,
                // and pairs channels 1 and 2. It touches no errors.
                if (last) {
                    const auto [c3, c0] = pair(t(g[3]), t(g[0]), v, d);
                    const auto [c1, c2] = pair(t(g[1]), t(g[2]), d - v, d);
                    expected[0] = c0, expected[1] = c1, expected[2] = c2, expected[3] = c3;
                } else {
                    bool near = true;
                    for (int k = 0; k < 3; ++k)
                        near = near && std::abs(idx[k] - previousIndex[k]) <= 1;
                    for (int k = 0; k < 4; ++k) {
                        // Channel 2 keeps its grid amount, unlike in the fully diffused form, and
                        // the rounding follows bit 2 of the matrix value instead of its parity.
                        if (near && k != 2)
                            g[k] = (previous[k] + g[k] + ((v & 4) ? 0 : 1)) >> 1;
                        previous[k] = g[k];
                    }
                    std::copy_n(idx, 3, previousIndex);
                    // There is no history window here: the first empty amount already skips the
                    // errors.
                    if (g[1] == 0) {
                        errors.skip(p);
                    } else {
                        const int sum = g[1] + (errors.take(p) >> 5);
                        const bool dot = sum >= e[g[1]] - jitterBand(v);
                        errors.spread(oneBitFootprint(RefForm::X, g[1], dot, levels, levels[3]), p,
                                      dot ? sum - densityCurve(g[1]) : sum, (v & 4) != 0);
                        expected[1] = dot;
                    }
                    const auto [c3, c0] = pair(t(g[3]), t(g[0]), v, d);
                    // Channel 2 is dithered on its own. It can't be stacked above channel 1, whose
                    // dot comes from diffusion and not from a band of matrix values.
                    expected[0] = c0, expected[3] = c3, expected[2] = d - v < t(g[2]);
                }
            }
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(codeAt(planes.data() + k * stride, 1, p), expected[k])
                    << "line " << line << " pixel " << p << " plane " << k;
        }
        errors.endLine(0, kRun - 1);
    }
}

TEST(ColourDotDiffusion, GridFormMatchesThePlainModel)
{
    const std::vector<BYTE> dots = rampDotSizes();
    std::vector<int> base = diffusionThresholds(true);
    // The same two low entries as in the one-ink test at this resolution.
    base[1] = 30, base[2] = 38;
    auto t = [](int i) { return unsigned(i == 255 ? 256 : i); };
    constexpr int kRun = 30;
    const LONG stride = 16;
    const int levels[3] = {15, 3, 1};
    SmallHalftoner fixture(halftoneSettings(1, true, 720, 720, 2, 0, kRun));
    ASSERT_EQ(fixture.status, TM_OK);
    const BYTE* grid = fixture.h->grid();
    RefErrors errors[4] = {RefErrors(kRun), RefErrors(kRun), RefErrors(kRun), RefErrors(kRun)};
    for (int line = 0; line < kLines; ++line) {
        std::vector<BYTE> source(4 * kRun);
        for (int p = 0; p < kRun; ++p)
            source[4 * p + 1] = BYTE(30 + 7 * p), source[4 * p + 2] = BYTE(230 - p + line),
                           source[4 * p + 3] = BYTE(120 + 4 * p);
        std::fill_n(source.begin() + 4 * 12, 8, BYTE{255});
        std::vector<BYTE> planes(4 * stride, 0);
        ASSERT_EQ(halftone(fixture.h, source.data(), planes.data(), stride, 0, kRun, 0, 1, WORD(line), 0, 0), TM_OK);
        // One bit of history is enough for the same delay: 16 shifts through 8, 4, 2 and 1, and a
        // fifth empty pixel brings it to 0.
        int previousIndex[3] = {-2, -2, -2}, previous[4] = {}, history[4] = {16, 16, 0, 16};
        for (int p = 0; p < kRun; ++p) {
            const BYTE* px = source.data() + 4 * p;
            unsigned expected[4] = {};
            if (px[1] + px[2] + px[3] == 765) {
                for (int k : {0, 1, 3})
                    errors[k].skip(p);
            } else {
                // The dot sizes use a matrix place of their own for each channel, while one
                // further value, W, steers the node choice, rounding, jitter and taps for all
                // channels.
                const unsigned u[4] = {fixture.matrixAt(line, p), fixture.matrixAt(line + 24, p + 16),
                                       fixture.matrixAt(line, p + 48), fixture.matrixAt(line + 24, p + 40)};
                const unsigned w = fixture.matrixAt(line, p + 24);
                const int jitter = jitterBand(w); // 256 cells: W is already a byte
                int idx[3], g[4];
                for (int k = 0; k < 3; ++k) {
                    const auto [cell, weight] = gridCell(px[k + 1]);
                    idx[k] = weight <= int(w & 0xFE) ? cell + 1 : cell;
                }
                for (int k = 0; k < 4; ++k)
                    g[k] = grid[4 * ((idx[0] * 32 + idx[1]) * 32 + idx[2]) + k];
                bool near = true;
                for (int k = 0; k < 3; ++k)
                    near = near && std::abs(idx[k] - previousIndex[k]) <= 1;
                for (int k = 0; k < 4; ++k) {
                    if (near)
                        g[k] = (previous[k] + g[k] + ((w & 1) ? 0 : 1)) >> 1;
                    previous[k] = g[k];
                }
                std::copy_n(idx, 3, previousIndex);
                // Returns the small size, the sum of the three, the limit for large dots and the
                // limit for medium ones. The first two are plain amounts for the diffusion; the
                // 255 to 256 step applies to the limits alone.
                auto sizes = [&](int x) {
                    const int small = dots[3 * x], medium = dots[3 * x + 1], large = dots[3 * x + 2];
                    return std::array<unsigned, 4>{unsigned(small), unsigned(small + medium + large), t(large),
                                                   t(medium) + t(large)};
                };
                {
                    const auto z = sizes(g[2]);
                    const unsigned total = t(dots[3 * g[2]]) + z[3];
                    // Channel 2 has no errors, so its small dot is a third band of matrix values
                    // above the other two.
                    expected[2] = u[2] < z[2] ? 3 : u[2] < z[3] ? 2 : u[2] < total ? 1 : 0;
                }
                for (int k : {3, 0, 1}) {
                    const auto z = sizes(g[k]); // small, total, lo, hi
                    // The window follows the small size, not the ink amount: a tone made of larger
                    // dots alone empties it as well.
                    history[k] = ((history[k] & ~1) >> 1) | (z[0] != 0 ? 16 : 0);
                    if (history[k] == 0) {
                        errors[k].skip(p);
                        // With the window empty, large and medium dots still print by the matrix;
                        // just the small dot and the error handling drop out.
                        expected[k] = u[k] < z[2] ? 3 : u[k] < z[3] ? 2 : 0;
                        continue;
                    }
                    const int q = int(z[1]) + errors[k].take(p) / 32;
                    const int small = int(z[0]);
                    const unsigned c = u[k] < z[2]                                                   ? 3
                                       : u[k] < z[3]                                                 ? 2
                                       : small != 0 && q >= base[z[1]] + (k == 1 ? -jitter : jitter) ? 1
                                                                                                     : 0;
                    const bool bigger = z[3] != 0;
                    const RefFootprint& f = bigger || small > levels[0] ? kX1
                                            : c == 0                    ? kX2
                                            : small > levels[1]         ? kX3
                                            : small > levels[2]         ? kX4
                                                                        : kX5;
                    // Taps marked for an even value apply when W is odd.
                    errors[k].spread(f, p, c == 0 ? q : q - 255, !(w & 1));
                    expected[k] = c;
                }
            }
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(codeAt(planes.data() + k * stride, 2, p), expected[k])
                    << "line " << line << " pixel " << p << " plane " << k;
        }
        errors[0].endLine(0, kRun), errors[1].endLine(0, kRun), errors[3].endLine(0, kRun);
    }
}

// Three kernels without diffusion: one-bit through the full grid, one-bit through the eight corner
// colours, and two-bit dot sizes through the full grid.
TEST(OrderedDither, ColourKernelsMatchThePlainModel)
{
    enum class Kind { Grid, Corner, Dots };
    const std::vector<BYTE> dots = rampDotSizes();
    auto t1 = [](int i) { return unsigned(i == 255 ? 255 * 255 / densityCurve(255) + 1 : i * 255 / densityCurve(i)); };
    auto t2 = [](int i) { return unsigned(i == 255 ? 256 : i); };
    auto code = [&](int x, unsigned u) -> unsigned {
        const unsigned l = t2(dots[3 * x + 2]), m = t2(dots[3 * x + 1]), sm = t2(dots[3 * x]);
        return u < l ? 3 : u < l + m ? 2 : u < l + m + sm ? 1 : 0;
    };
    auto pair = [](unsigned ta, unsigned tb, unsigned u, unsigned d) {
        return std::pair<unsigned, unsigned>{u < ta, ta + tb <= d ? u >= ta && u < ta + tb : d - u < tb};
    };
    constexpr int kRun = 27;
    const LONG stride = 8;
    for (Kind kind : {Kind::Grid, Kind::Corner, Kind::Dots}) {
        HalftoneSettings s =
            halftoneSettings(kind == Kind::Corner ? 0 : 3, true, 720, 720, kind == Kind::Dots ? 2 : 1, 0, kRun);
        // With method 3 this value selects dithering for channel 1 too; the earlier test of the
        // same method leaves it unset and gets diffusion.
        s.subMethod = 1;
        SmallHalftoner fixture(s);
        ASSERT_EQ(fixture.status, TM_OK);
        const BYTE* grid = fixture.h->grid();
        const int bits = kind == Kind::Dots ? 2 : 1;
        for (int line = 0; line < 6; ++line) {
            std::vector<BYTE> source(4 * kRun);
            // Gentle ramps, so that neighbouring pixels fall in neighbouring cells and are smoothed.
            for (int p = 0; p < kRun; ++p)
                source[4 * p + 1] = BYTE(40 + 5 * p + line), source[4 * p + 2] = BYTE(200 - 3 * p),
                               source[4 * p + 3] = BYTE(90 + 2 * p * (line % 3));
            std::fill_n(source.begin() + 4 * 5, 8, BYTE{255});
            std::vector<BYTE> planes(4 * stride, 0);
            ASSERT_EQ(halftone(fixture.h, source.data(), planes.data(), stride, 0, kRun, 0, 1, WORD(line), 0, 0),
                      TM_OK);
            int previousIndex[3] = {-2, -2, -2}, previous[4] = {};
            for (int p = 0; p < kRun; ++p) {
                const BYTE* px = source.data() + 4 * p;
                const unsigned v = fixture.matrixAt(line, p), d = 255;
                // The one-bit kernels treat the leftover pixel of an odd run differently; the
                // two-bit kernel does not.
                const bool last = p == kRun - 1 && kind != Kind::Dots;
                unsigned expected[4] = {};
                if (kind == Kind::Corner) {
                    // Each component is rounded to one end of its range, with 128 still on the low
                    // side. The grid then has two nodes a side: levels 200, 50 and 255 give 1, 0,
                    // 1 and so node 5.
                    const int r = px[1] > 128, g = px[2] > 128, bl = px[3] > 128;
                    if (!(r && g && bl)) {
                        const BYTE* n = grid + 4 * ((r * 2 + g) * 2 + bl);
                        const auto [c3, c0] = pair(t1(n[3]), t1(n[0]), v, d);
                        expected[3] = c3, expected[0] = c0;
                        if (last) {
                            const auto [c1, c2] = pair(t1(n[1]), t1(n[2]), d - v, d);
                            expected[1] = c1, expected[2] = c2;
                        } else {
                            // Inside the run channels 1 and 2 both count from the top and may
                            // print on the same pixel; the last pixel above stacks them instead.
                            expected[1] = d - v < t1(n[1]), expected[2] = d - v < t1(n[2]);
                        }
                    }
                } else if (last || px[1] + px[2] + px[3] != 765) {
                    int idx[3], g[4];
                    for (int k = 0; k < 3; ++k) {
                        const auto [cell, weight] = gridCell(px[k + 1]);
                        idx[k] = weight <= int(v & 0xFE) ? cell + 1 : cell;
                    }
                    for (int k = 0; k < 4; ++k)
                        g[k] = grid[4 * ((idx[0] * 32 + idx[1]) * 32 + idx[2]) + k];
                    bool near = !last;
                    for (int k = 0; k < 3; ++k)
                        near = near && std::abs(idx[k] - previousIndex[k]) <= 1;
                    for (int k = 0; k < 4; ++k) {
                        const bool smoothed = kind == Kind::Dots || k != 2;
                        // The rounding bit has opposite senses: a set bit 2 rounds up in the
                        // two-bit kernel and down in the one-bit kernel.
                        const int round = kind == Kind::Dots ? (v >> 2) & 1 : (v & 4) ? 0 : 1;
                        if (near && smoothed)
                            g[k] = (previous[k] + g[k] + round) >> 1;
                        previous[k] = g[k];
                    }
                    std::copy_n(idx, 3, previousIndex);
                    if (kind == Kind::Dots) {
                        // Two matrix places serve four inks, each read once as it is and once
                        // mirrored: channels 0 and 1 share V, channels 3 and 2 share the place 48
                        // pixels on.
                        const unsigned v2 = fixture.matrixAt(line, p + 48);
                        expected[0] = code(g[0], v), expected[1] = code(g[1], d - v);
                        expected[2] = code(g[2], d - v2), expected[3] = code(g[3], v2);
                    } else {
                        const auto [c3, c0] = pair(t1(g[3]), t1(g[0]), v, d);
                        expected[3] = c3, expected[0] = c0;
                        if (last) {
                            const auto [c1, c2] = pair(t1(g[1]), t1(g[2]), d - v, d);
                            expected[1] = c1, expected[2] = c2;
                        } else {
                            expected[1] = d - v < t1(g[1]), expected[2] = d - v < t1(g[2]);
                        }
                    }
                }
                for (int k = 0; k < 4; ++k)
                    ASSERT_EQ(codeAt(planes.data() + k * stride, bits, p), expected[k])
                        << "kind " << int(kind) << " line " << line << " pixel " << p << " plane " << k;
            }
        }
    }
}

// Neighbouring runs may share a byte, so a run has to preserve the pixels before its start. The
// bits after its end are cleared, so runs must be printed from left to right.
TEST(KernelContract, RunsKeepTheLeadingBitsOfTheirFirstByteAndClearTheRest)
{
    SmallHalftoner fixture(halftoneSettings(0, false, 360, 360, 1, 0, 64));
    ASSERT_EQ(fixture.status, TM_OK);
    const BYTE source[] = {0, 255, 0, 0, 255, 0}; // two-level: 0 always prints, 255 never
    BYTE out[3] = {0xFF, 0xFF, 0xFF};
    ASSERT_EQ(halftone(fixture.h, source, out, 0, 5, 6, 5, 1, 0, 0, 0), TM_OK);
    EXPECT_EQ(out[0], 0xFD); // 11111 then 101
    EXPECT_EQ(out[1], 0xA0); // 101 then zeros
    EXPECT_EQ(out[2], 0xFF);
    // An adjoining run fills the rest of the shared byte.
    ASSERT_EQ(halftone(fixture.h, source, out + 1, 0, 3, 2, 11, 1, 0, 0, 0), TM_OK);
    // The leading 101 of the first run is kept, the new pixels add 1 and 0, and the rest is zero:
    // 10110000.
    EXPECT_EQ(out[1], 0xB0);
}

TEST(KernelContract, RefusedRunsLeaveEverythingUntouched)
{
    SmallHalftoner oneBit(halftoneSettings(1, false, 360, 360, 1, 0, 64));
    BYTE line[64] = {};
    EXPECT_EQ(halftone(oneBit.h, line, line, 0, 0, 64, 0, 1, 0, 0, 0), TM_OK);
    // Starting at pixel 1, 64 pixels would end at 65, past the width of 64 the halftoner was made
    // for.
    EXPECT_EQ(halftone(oneBit.h, line, line, 0, 0, 64, 1, 1, 0, 0, 0), TM_ERR_RANGE);
    EXPECT_EQ(halftone(oneBit.h, line, line, 0, 0, 8, 0, 1, 0, 1, 0), TM_ERR_RESERVED);
    EXPECT_EQ(halftone(oneBit.h, line, line, 0, 0, 8, 0, 1, 0, 0, 1), TM_ERR_RESERVED2);

    // Setup accepts this combination; the refusal comes with the run, before anything is written.
    SmallHalftoner twoLevelTwoBit(halftoneSettings(0, false, 720, 720, 2, 0, 64));
    ASSERT_EQ(twoLevelTwoBit.status, TM_OK);
    BYTE untouched[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(halftone(twoLevelTwoBit.h, untouched, untouched, 0, 0, 8, 0, 1, 0, 0, 0), TM_ERR_UNSUPPORTED);
    EXPECT_EQ(untouched[0], 1);
}

TEST(KernelContract, ColourKernelsTakeOnlyFourBytePixelsAndMethodTwoDiffuses)
{
    HalftoneSettings bgr = halftoneSettings(1, true, 360, 360, 1, 0, 64);
    bgr.pixelFormat = static_cast<INT>(PixelFormat::Bgr);
    SmallHalftoner threeBytes(bgr);
    // The three-byte format passes setup as well, so callers have to check the status of the run,
    // not just that of the setup.
    ASSERT_EQ(threeBytes.status, TM_OK);
    std::vector<BYTE> pixels(3 * 8, 100), planes(4 * 8, 0x33);
    EXPECT_EQ(halftone(threeBytes.h, pixels.data(), planes.data(), 8, 0, 8, 0, 1, 0, 0, 0), TM_ERR_UNSUPPORTED);
    EXPECT_EQ(planes[0], 0x33);

    // Method 2 is set up like the matrix methods and diffused like method 1, on method 1's rows.
    SmallHalftoner two(halftoneSettings(2, true, 360, 360, 1, 0, 64));
    SmallHalftoner one(halftoneSettings(1, true, 360, 360, 1, 0, 64));
    ASSERT_EQ(two.status, TM_OK);
    // Shows that method 2 gets error rows of its own at setup, which the diffusion below needs.
    EXPECT_EQ(two.h->errorRowCount, 4);
    std::vector<BYTE> grey(4 * 16, 120), a(4 * 8), b(4 * 8);
    EXPECT_EQ(halftone(two.h, grey.data(), a.data(), 8, 0, 16, 0, 1, 0, 0, 0), TM_OK);
    EXPECT_EQ(halftone(one.h, grey.data(), b.data(), 8, 0, 16, 0, 1, 0, 0, 0), TM_OK);
    EXPECT_EQ(a, b);
}

TEST(ColourDotDiffusion, TallGridFormNeedsA16384CellMatrixAndMarksWhiteBesideBlack)
{
    const HalftoneSettings pairs = halftoneSettings(1, true, 360, 720, 2, -1, 64);
    // 64 by 64 is 4096 cells, too few for this form. The shortage is reported by the run and
    // leaves the planes as they were.
    SmallHalftoner small(pairs, 64, 64);
    ASSERT_EQ(small.status, TM_OK);
    std::vector<BYTE> source(8 * 8, 0);
    std::vector<BYTE> planes(4 * 4, 0x5A);
    EXPECT_EQ(halftone(small.h, source.data(), planes.data(), 4, 0, 8, 0, 1, 0, 0, 0), TM_ERR_MISSING);
    EXPECT_EQ(planes[0], 0x5A);

    SmallHalftoner full(pairs, 128, 128);
    ASSERT_EQ(full.status, TM_OK);
    // Each output pixel takes two: white then black.
    for (int i = 0; i < 8; ++i)
        std::fill_n(source.begin() + 8 * i + 1, 3, BYTE{255}), std::fill_n(source.begin() + 8 * i + 4, 4, BYTE{0});
    ASSERT_EQ(halftone(full.h, source.data(), planes.data(), 4, 0, 8, 0, 1, 0, 0, 0), TM_OK);
    // Channel 3 must show the small dot in each pixel, although the darker half is solid black:
    // the same edge mark as in the one-ink pairs.
    for (int p = 0; p < 8; ++p)
        EXPECT_EQ(codeAt(planes.data() + 3 * 4, 2, p), 1u) << p;
}

TEST(KernelContract, EverySixteenthLineDropsTheErrorsNoRunCovers)
{
    SmallHalftoner fixture(halftoneSettings(1, false, 360, 360, 1, 0, 256));
    ASSERT_EQ(fixture.status, TM_OK);
    std::vector<BYTE> grey(256, 200);
    std::vector<BYTE> out(256);
    ASSERT_EQ(halftone(fixture.h, grey.data(), out.data(), 0, 0, 200, 0, 1, 30, 0, 0), TM_OK);
    // The row is read again after the next run through this pointer, so the check needs the rows
    // to stay at the same place in memory.
    const SHORT* row = fixture.h->errorRow(1);
    EXPECT_TRUE(std::any_of(row, row + 85, [](SHORT e) { return e != 0; }));
    ASSERT_EQ(halftone(fixture.h, grey.data(), out.data(), 0, 0, 50, 100, 1, 31, 0, 0), TM_OK);
    // Line 31 begins at pixel 100: what line 30 left before it is gone (its own taps reach back 15 pixels).
    EXPECT_TRUE(std::all_of(row, row + 85, [](SHORT e) { return e == 0; }));
}

TEST(ColourDiffusion, WhiteSetsNoDotsAndTheLastPixelOfAnOddRunLeavesTheRows)
{
    SmallHalftoner fixture(halftoneSettings(1, true, 360, 360, 1, 0, 64));
    ASSERT_EQ(fixture.status, TM_OK);
    std::vector<BYTE> white(4 * 16, 255);
    // Filled with a pattern, so the test fails if white is merely skipped and not written as empty
    // pixels.
    std::vector<BYTE> planes(4 * 8, 0x55);
    ASSERT_EQ(halftone(fixture.h, white.data(), planes.data(), 8, 0, 16, 0, 1, 0, 0, 0), TM_OK);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(planes[k * 8] | planes[k * 8 + 1], 0);

    // Runs a new halftoner over the first count pixels of one grey line and returns the rows of
    // the three diffused channels. The copy starts 30 entries before pixel 0, because footprints
    // also spread to the left of a run.
    auto rowsAfter = [&](WORD count) {
        SmallHalftoner h(halftoneSettings(1, true, 360, 360, 1, 0, 64));
        std::vector<BYTE> grey(4 * 8);
        for (int i = 0; i < 8; ++i)
            grey[4 * i + 1] = 90, grey[4 * i + 2] = 140, grey[4 * i + 3] = 60;
        std::vector<BYTE> p(32);
        EXPECT_EQ(halftone(h.h, grey.data(), p.data(), 8, 0, count, 0, 1, 0, 0, 0), TM_OK);
        std::vector<SHORT> rows;
        for (int k = 1; k <= 3; ++k)
            rows.insert(rows.end(), h.h->errorRow(k) - 30, h.h->errorRow(k) + 34);
        return rows;
    };
    // The fifth pixel is the leftover of an odd run and is dithered, so the rows must match those
    // of four pixels.
    EXPECT_EQ(rowsAfter(5), rowsAfter(4));
}

} // namespace
} // namespace tone::testing
