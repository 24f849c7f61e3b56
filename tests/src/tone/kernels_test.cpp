// Each one-ink kernel against the plain model on small rows over several lines, and hand-worked cases of the
// contract all kernels share.
#include "tests/src/tone/fixture.h"
#include "tests/src/tone/pipeline.h"
#include "tests/src/tone/reference.h"

#include <gtest/gtest.h>

#include <string>

namespace tone::testing {
namespace {

constexpr int kWidth = 48;
constexpr int kLines = 20;

int densityCurve(int i)
{
    return (((250 - 100) * (255 - i) * (255 - i) + 1) / 255 + 255 * 100) / 100;
}

int jitterBand(unsigned v)
{
    const unsigned low = v & 0xFF;
    return low < 8 ? 24 : low < 130 ? 20 : low < 248 ? -20 : -24;
}

// E before the two-bit step, for the density curve m.
std::vector<int> diffusionThresholds(bool twoBit)
{
    std::vector<int> e(256);
    for (int i = 1; i <= 254; ++i)
        e[i] = (2 * i + 128) / 3;
    for (int i = 1; i <= 9; ++i) {
        const int v = 29 * i / 10 + 20;
        e[i] = v;
        e[255 - i] = 255 - v;
    }
    for (int i = 1; i <= 254; ++i) {
        const int m = twoBit ? 255 : densityCurve(i);
        e[i] = ((m - 255) / 3 + 255) * e[i] / 255 + ((128 - i) * 20) / 128;
    }
    e[0] = e[255] = 128;
    return e;
}

// A source line with a ramp, flat stretches, white and black.
std::vector<BYTE> sourceLine(int line)
{
    std::vector<BYTE> s(2 * kWidth);
    for (int i = 0; i < 2 * kWidth; ++i) {
        const int x = (i * 37 + line * 11) % 256;
        s[i] = static_cast<BYTE>(i % 13 == 0 ? 255 : i % 17 == 0 ? 0 : x);
    }
    return s;
}

enum class RefForm { X, Y, W };

const RefFootprint& oneBitFootprint(RefForm form, int v, bool dot, const int (&l)[4], int l3)
{
    switch (form) {
    case RefForm::X:
        if (v > l[0])
            return kX1;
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
        return v > l[0] ? kW2 : v > l[1] ? kW3 : v > l[2] ? kW4 : v > l[3] ? kW5 : kW6;
    }
}

TEST(OneInkDiffusion, MatchesThePlainModelInEveryForm)
{
    struct Case {
        RefForm form;
        INT x, y, repeat;
        int levels[4];
    };
    const Case cases[] = {{RefForm::X, 360, 360, 0, {32, 9, 4, 2}},
                          {RefForm::Y, 360, 720, -1, {40, 23, 6, 1}},
                          {RefForm::W, 1440, 720, 1, {30, 8, 5, 2}}};
    const auto e = diffusionThresholds(false);
    for (const Case& c : cases) {
        SmallHalftoner fixture(halftoneSettings(1, false, c.x, c.y, 1, c.repeat, kWidth));
        ASSERT_EQ(fixture.status, TM_OK);
        RefErrors errors(kWidth);
        for (int line = 0; line < kLines; ++line) {
            const std::vector<BYTE> source = sourceLine(line);
            std::vector<BYTE> out = source;
            ASSERT_EQ(halftone(fixture.h, source.data(), out.data(), 0, 0, kWidth, 0, 1, static_cast<WORD>(line), 0, 0),
                      TM_OK);
            for (int p = 0; p < kWidth; ++p) {
                const int b = c.repeat == -1  ? std::min(source[2 * p], source[2 * p + 1])
                              : c.repeat == 1 ? source[p / 2]
                                              : source[p];
                const int v = 255 - b;
                bool dot = false;
                if (v == 0) {
                    errors.skip(p);
                } else {
                    const unsigned m = fixture.matrixAt(line, p);
                    const bool odd = m & 1;
                    const int s = v + (errors.take(p) >> 5);
                    dot = s >= e[v] + jitterBand(m);
                    const int l3 = c.form == RefForm::W ? c.levels[3] : c.levels[3] - (odd ? 0 : 1);
                    errors.spread(oneBitFootprint(c.form, v, dot, c.levels, l3), p, dot ? s - densityCurve(v) : s, odd);
                }
                ASSERT_EQ(codeAt(out.data(), 1, p), unsigned(dot)) << "line " << line << " pixel " << p;
            }
            errors.endLine(0, kWidth);
        }
    }
}

// The two-bit black table of the fixture's grey table g(i) = 255 - i: jitter span m = 2.
int twoBitBlack(int word)
{
    const int m = 2;
    auto g = [](int i) { return 255 - i; };
    std::vector<int> table(m + 257);
    table[0] = m;
    for (int w = 1; w <= m / 2; ++w)
        table[w] = g(0);
    for (int i = 0; i < 256; ++i)
        table[m / 2 + 1 + i] = g(i);
    for (int w = m / 2 + 257; w <= m + 255; ++w)
        table[w] = g(255);
    for (int w = 256; w <= m + 255; ++w)
        table[w] = 0;
    return table[word];
}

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
    const std::vector<BYTE> dots = rampDotSizes();
    for (const Case& c : cases) {
        SmallHalftoner fixture(halftoneSettings(1, false, c.x, c.y, 2, c.repeat, kWidth));
        ASSERT_EQ(fixture.status, TM_OK);
        std::vector<int> base = diffusionThresholds(true);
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
                    edge = (a == 0 && z == 255) || (a == 255 && z == 0);
                }
                unsigned code = 0;
                if (b == 255) {
                    errors.skip(p);
                } else {
                    const unsigned v = fixture.matrixAt(line, p);
                    const int x = twoBitBlack(1 + b + int(fixture.matrixAt(line, p + 24) % 2));
                    const int small = dots[3 * x], medium = dots[3 * x + 1], large = dots[3 * x + 2];
                    const int entry = errors.take(p);
                    const int q = small + medium + large + entry / 32;
                    const unsigned lo = t(large), hi = t(medium) + t(large);
                    code = v < lo                                                            ? 3
                           : v < hi                                                          ? 2
                           : small != 0 && q >= base[small + medium + large] + jitterBand(v) ? 1
                                                                                             : 0;
                    const bool bigger = medium != 0 || large != 0;
                    const bool none = code == 0;
                    const int* l = c.levels;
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
                    errors.spread(*f, p, none ? q : q - 255, v & 1);
                    if (edge)
                        code = 1;
                }
                ASSERT_EQ(codeAt(out.data(), 2, p), code) << "line " << line << " pixel " << p;
            }
            errors.endLine(0, kWidth);
        }
    }
}

TEST(OrderedDither, OneInkKernelsMatchThePlainModel)
{
    const std::vector<BYTE> dots = rampDotSizes();
    for (INT method : {0, 3})
        for (INT bits : {1, 2}) {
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
                        const unsigned u = method == 0 ? t1(source[p] <= 128 ? 255 : 0) : t1(255 - source[p]);
                        expected = u != 0 && v < u;
                    } else {
                        const int x = twoBitBlack(1 + source[p] + int(fixture.matrixAt(line, p + 24) % 2));
                        const unsigned l = t2(dots[3 * x + 2]), m = t2(dots[3 * x + 1]), s = t2(dots[3 * x]);
                        expected = v < l ? 3 : v < l + m ? 2 : v < l + m + s ? 1 : 0;
                    }
                    ASSERT_EQ(codeAt(out.data(), bits, p), expected)
                        << "method " << method << " bits " << bits << " line " << line << " pixel " << p;
                }
            }
        }
}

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
        for (int p = 0; p < kWidth; ++p)
            source[4 * p] = a[p], source[4 * p + 1] = b[p], source[4 * p + 2] = a[p + 1], source[4 * p + 3] = b[p + 3];
        std::vector<BYTE> planes(4 * stride, 0xAA);
        ASSERT_EQ(halftone(fixture.h, source.data(), planes.data(), stride, 0, kWidth, 0, 1, WORD(line), 0, 0), TM_OK);
        const int offsets[4][2] = {{0, 0}, {24, 16}, {0, 48}, {24, 40}};
        for (int p = 0; p < kWidth; ++p)
            for (int k = 0; k < 4; ++k) {
                const int x = source[4 * p + k];
                const unsigned v = fixture.matrixAt(line + offsets[k][0], p + offsets[k][1]);
                const unsigned l = t(dots[3 * x + 2]), m = t(dots[3 * x + 1]), sm = t(dots[3 * x]);
                unsigned expected = v < l ? 3 : v < l + m ? 2 : v < l + m + sm ? 1 : 0;
                if ((source[4 * p] | source[4 * p + 1] | source[4 * p + 2] | source[4 * p + 3]) == 0)
                    expected = 0;
                ASSERT_EQ(codeAt(planes.data() + k * stride, 2, p), expected) << "plane " << k << " pixel " << p;
            }
    }
}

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
    EXPECT_EQ(out[1], 0xB0);
}

TEST(KernelContract, RefusedRunsLeaveEverythingUntouched)
{
    SmallHalftoner oneBit(halftoneSettings(1, false, 360, 360, 1, 0, 64));
    BYTE line[64] = {};
    EXPECT_EQ(halftone(oneBit.h, line, line, 0, 0, 64, 0, 1, 0, 0, 0), TM_OK);
    EXPECT_EQ(halftone(oneBit.h, line, line, 0, 0, 64, 1, 1, 0, 0, 0), TM_ERR_RANGE);
    EXPECT_EQ(halftone(oneBit.h, line, line, 0, 0, 8, 0, 1, 0, 1, 0), TM_ERR_RESERVED);
    EXPECT_EQ(halftone(oneBit.h, line, line, 0, 0, 8, 0, 1, 0, 0, 1), TM_ERR_RESERVED2);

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
    ASSERT_EQ(threeBytes.status, TM_OK);
    std::vector<BYTE> pixels(3 * 8, 100), planes(4 * 8, 0x33);
    EXPECT_EQ(halftone(threeBytes.h, pixels.data(), planes.data(), 8, 0, 8, 0, 1, 0, 0, 0), TM_ERR_UNSUPPORTED);
    EXPECT_EQ(planes[0], 0x33);

    // Method 2 is set up like the matrix methods and diffused like method 1, on method 1's rows.
    SmallHalftoner two(halftoneSettings(2, true, 360, 360, 1, 0, 64));
    SmallHalftoner one(halftoneSettings(1, true, 360, 360, 1, 0, 64));
    ASSERT_EQ(two.status, TM_OK);
    EXPECT_EQ(two.h->errorRowCount, 4);
    std::vector<BYTE> grey(4 * 16, 120), a(4 * 8), b(4 * 8);
    EXPECT_EQ(halftone(two.h, grey.data(), a.data(), 8, 0, 16, 0, 1, 0, 0, 0), TM_OK);
    EXPECT_EQ(halftone(one.h, grey.data(), b.data(), 8, 0, 16, 0, 1, 0, 0, 0), TM_OK);
    EXPECT_EQ(a, b);
}

TEST(ColourDotDiffusion, TallGridFormNeedsA16384CellMatrixAndMarksWhiteBesideBlack)
{
    const HalftoneSettings pairs = halftoneSettings(1, true, 360, 720, 2, -1, 64);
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
    std::vector<BYTE> planes(4 * 8, 0x55);
    ASSERT_EQ(halftone(fixture.h, white.data(), planes.data(), 8, 0, 16, 0, 1, 0, 0, 0), TM_OK);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(planes[k * 8] | planes[k * 8 + 1], 0);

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
    EXPECT_EQ(rowsAfter(5), rowsAfter(4));
}

} // namespace
} // namespace tone::testing
