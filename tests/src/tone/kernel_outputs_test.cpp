// A regression guard for the line kernels: every kernel halftones a varied picture through the shipped resources, in
// runs as the driver cuts them, and the ink planes must come out bit for bit as before. The expected checksums were
// recorded from the kernels and the shipped halftone tables as they stood when this guard was last renewed; they prove
// nothing about correctness (the plain-model and hand-worked tests beside this one do that), only that a faster kernel
// still prints the same dots.
#include "tests/src/tone/pipeline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tone::testing {
namespace {

constexpr int kWidth = 240;
constexpr int kLines = 40;
constexpr LONG kStride = kWidth / 4 + 8;

// Pseudo-random bytes from a fixed linear congruential generator, the same on every platform.
class Noise {
public:
    BYTE next()
    {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<BYTE>(state_ >> 16);
    }

private:
    std::uint32_t state_ = 7;
};

// The grey level of source pixel x on a line: ramps, noise, flat stretches, highlights, paper white and solid black.
BYTE greyAt(int x, int line, Noise& noise)
{
    const int band = (x + 3 * line) % 96;
    if (band < 8)
        return 255;
    if (band < 12)
        return 0;
    if (band < 20)
        return static_cast<BYTE>(x % 2 ? 0 : 255); // white beside black
    if (band < 40)
        return static_cast<BYTE>(128 + line);
    if (band < 64)
        return static_cast<BYTE>(254 - noise.next() % 12); // highlights, where the widest footprints serve
    return static_cast<BYTE>(std::clamp((x * 255) / (2 * kWidth) + noise.next() % 32 - 16 + line, 0, 255));
}

// An xRGB (or direct ink) pixel: colour gradients with noise, primaries, greys, highlights, white and black.
std::array<BYTE, 4> colourAt(int x, int line, Noise& noise)
{
    const int band = (x + 5 * line) % 120;
    const int n = noise.next() % 24 - 12;
    auto clamp = [](int v) { return static_cast<BYTE>(std::clamp(v, 0, 255)); };
    if (band < 10)
        return {0, 255, 255, 255};
    if (band < 14)
        return {0, 0, 0, 0};
    if (band < 22)
        return x % 2 ? std::array<BYTE, 4>{0, 0, 0, 0} : std::array<BYTE, 4>{0, 255, 255, 255};
    if (band < 30) {
        const BYTE grey = clamp(40 + 6 * line);
        return {grey, grey, grey, grey};
    }
    if (band < 40)
        return {0, clamp(255 * (line % 2)), clamp(255 * (line % 3 == 0)), 0};
    if (band < 64)
        return {0, clamp(254 - noise.next() % 12), clamp(254 - noise.next() % 12), clamp(254 - noise.next() % 12)};
    return {clamp(line * 6 + n), clamp((x * 255) / (2 * kWidth) + n), clamp(128 + (x % 64) - line * 2 + n),
            clamp(255 - (x * 200) / (2 * kWidth) - n)};
}

// FNV-1a over bytes.
struct Checksum {
    std::uint64_t value = 14695981039346656037ull;
    void add(const BYTE* data, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            value = (value ^ data[i]) * 1099511628211ull;
    }
};

// Runs of a line as the driver cuts them around white or a change of pixel class: odd and even lengths, starts on
// and off a byte boundary, and a gap.
struct Span {
    int start, count;
};
constexpr Span kRuns[] = {{0, 77}, {77, 56}, {141, 61}, {205, 35}};

// Halftones the picture line by line; one ink in place, as the driver does, colour into cleared planes. Line 23 is
// skipped, so that the error rows are dropped once.
std::uint64_t halftonePicture(const HalftoneSettings& s, INT medium, INT intent)
{
    ColorSettings c;
    c.mediaCode = medium;
    c.blackGeneration = intent;
    Pipeline p(c, s);
    EXPECT_EQ(p.status, TM_OK);
    if (p.status != TM_OK)
        return 0;
    const bool colour = s.colorMode != 0;
    const int bits = s.outputBits == 2 ? 2 : 1;
    const int perByte = 8 / bits;
    const int sourcePerPixel = s.horizontalRepeat == -1 ? 2 : 1;
    Noise noise;
    Checksum sum;
    for (int line = 0; line < kLines; ++line) {
        if (line == 23)
            continue;
        std::vector<BYTE> source(4 * sourcePerPixel * kWidth);
        for (int x = 0; x < sourcePerPixel * kWidth; ++x) {
            if (colour) {
                const auto px = colourAt(x, line, noise);
                std::copy(px.begin(), px.end(), source.begin() + 4 * x);
            } else {
                source[x] = greyAt(x, line, noise);
            }
        }
        std::vector<BYTE> planes(4 * kStride, 0);
        for (const Span& run : kRuns) {
            const int firstPixel = run.start % perByte;
            const std::size_t firstByte = static_cast<std::size_t>(run.start / perByte);
            const BYTE* from = source.data() + (colour ? 4 : 1) * sourcePerPixel * run.start;
            BYTE* to = colour ? planes.data() + firstByte : source.data() + firstByte;
            const WORD status = halftone(p.halftoner, from, to, kStride, firstPixel, static_cast<WORD>(run.count),
                                         static_cast<WORD>(run.start), 1, static_cast<WORD>(line), 0, 0);
            EXPECT_EQ(status, TM_OK) << "line " << line << " run at " << run.start;
        }
        const std::size_t lineBytes = static_cast<std::size_t>((kWidth * bits + 7) / 8);
        if (colour)
            for (int k = 0; k < 4; ++k)
                sum.add(planes.data() + k * kStride, lineBytes);
        else
            sum.add(source.data(), lineBytes);
    }
    return sum.value;
}

TEST(KernelOutputs, EveryKernelPrintsTheSameDotsAsBefore)
{
    struct Case {
        const char* kernel;
        INT method, subMethod, pixelFormat, x, y, bits, repeat;
        std::uint64_t checksums[2]; // neutral medium 0, vivid medium 3
    };
    const INT kGrey = 0, kRgb = 3, kInks = 4;
    // clang-format off
    const Case cases[] = {
        {"one-ink two-level dither",       0, 0, kGrey,  360,  360, 1,  0, {0x626357484450a513, 0x626357484450a513}},
        {"one-ink diffusion X",            1, 0, kGrey,  720,  720, 1,  0, {0x6818c21ea2dea110, 0x6818c21ea2dea110}},
        {"one-ink diffusion X doubled",    1, 0, kGrey,  720,  720, 1,  1, {0x3ac494cd23187c2f, 0x3ac494cd23187c2f}},
        {"one-ink diffusion Y pairs",      1, 0, kGrey,  360,  720, 1, -1, {0xe27d161b361ddbec, 0xe27d161b361ddbec}},
        {"one-ink diffusion W",            1, 0, kGrey, 1440,  720, 1,  1, {0x809248dfebe1e2f3, 0x809248dfebe1e2f3}},
        {"one-ink dither",                 3, 0, kGrey,  720,  720, 1,  0, {0x33aab8465b4e481c, 0x33aab8465b4e481c}},
        {"one-ink dither pairs",           3, 0, kGrey,  360,  720, 1, -1, {0x18bf4a7968f167a5, 0x18bf4a7968f167a5}},
        {"one-ink dot diffusion X",        1, 0, kGrey,  720,  720, 2,  0, {0xf1d9bea7741b0c7e, 0xf1d9bea7741b0c7e}},
        {"one-ink dot diffusion Y pairs",  1, 0, kGrey,  360,  720, 2, -1, {0x18efeb7edb0546e4, 0x18efeb7edb0546e4}},
        {"one-ink dot diffusion W",        1, 0, kGrey, 1440,  720, 2,  1, {0x11f8cc3f0e83cee8, 0x11f8cc3f0e83cee8}},
        {"one-ink dot dither",             3, 0, kGrey,  720,  720, 2,  0, {0xa0a4205e9b80957c, 0xa0a4205e9b80957c}},
        {"one-ink dot dither tall pairs",  3, 0, kGrey,  360,  720, 2, -1, {0x77ffc29785feaea0, 0x77ffc29785feaea0}},
        {"corner dither",                  0, 0, kRgb,   360,  360, 1,  0, {0xe4ba2edaa37c3b7c, 0xe4ba2edaa37c3b7c}},
        {"colour diffusion X",             1, 0, kRgb,   720,  720, 1,  0, {0xf3923bbc1a53a11b, 0x7f481c692b2c8c8}},
        {"colour diffusion X doubled",     1, 0, kRgb,   720,  720, 1,  1, {0x875671c954077198, 0x2e5448fe4990ab67}},
        {"colour diffusion Y",             1, 0, kRgb,   360,  720, 1, -1, {0x2bf3df5d22eb0d37, 0xd7a19457c94ed5af}},
        {"colour diffusion W",             1, 0, kRgb,  1440,  720, 1,  1, {0xaff51e2d4f0325f3, 0xa2cdf271dcbf4e6f}},
        {"grid channel diffusion",         3, 0, kRgb,   720,  720, 1,  0, {0x581a867e637f4be7, 0x30dfeaa2c8239640}},
        {"grid channel diffusion 360",     3, 2, kRgb,   360,  360, 1,  0, {0x6b331b72414ca97b, 0x4f922bec0d9e75cd}},
        {"grid dither",                    3, 1, kRgb,   720,  720, 1,  0, {0x9c89dbcff619ae00, 0xdf269032a1eaddb4}},
        {"grid dither doubled",            3, 1, kRgb,  1440,  720, 1,  1, {0x343f24e22086891c, 0xf7b929cf50492483}},
        {"colour dot diffusion X",         1, 0, kRgb,   720,  720, 2,  0, {0x1398c51226ccf207, 0x58122f48e409e180}},
        {"colour dot diffusion X doubled", 1, 0, kRgb,   720,  720, 2,  1, {0xc31c688e4a11c9ff, 0xa5346d9cafec6619}},
        {"colour dot diffusion Y",         1, 0, kRgb,   360,  720, 2,  0, {0x505fe7c3d3afec16, 0x1d52d96b452ece54}},
        {"colour dot diffusion Y halves",  1, 0, kRgb,   360,  720, 2, -1, {0x2e000539cca7102e, 0xc50acf34d83e500}},
        {"colour dot diffusion W",         1, 0, kRgb,  1440,  720, 2,  1, {0xd885b0a7aa0c7dec, 0x6976d8d96a2123e4}},
        {"direct dot diffusion X",         1, 0, kInks,  720,  720, 2,  0, {0xab3358bf00723f99, 0xab3358bf00723f99}},
        {"direct dot diffusion Y",         1, 0, kInks,  360,  720, 2,  0, {0x594dec9b5699e9df, 0x594dec9b5699e9df}},
        {"colour dot dither",              3, 0, kRgb,   720,  720, 2,  0, {0xe8d5f99391ddd6f, 0x9076daec80b45bd7}},
        {"colour dot dither pairs",        3, 0, kRgb,   360,  720, 2, -1, {0xee23296f2c9d09ee, 0xf92dc16aef547b81}},
        {"direct dot dither",              3, 0, kInks,  720,  720, 2,  0, {0xd6d81c19599dd1ab, 0xd6d81c19599dd1ab}},
    };
    // clang-format on
    for (const Case& c : cases)
        for (int vivid = 0; vivid < 2; ++vivid) {
            HalftoneSettings s = halftoneSettings(c.method, c.pixelFormat != kGrey, c.x, c.y, c.bits, c.repeat, 256);
            s.subMethod = c.subMethod;
            s.pixelFormat = c.pixelFormat;
            const std::uint64_t got = halftonePicture(s, vivid ? 3 : 0, vivid ? 2 : 0);
            EXPECT_EQ(got, c.checksums[vivid])
                << c.kernel << (vivid ? " vivid" : " neutral") << ": 0x" << std::hex << got;
        }
}

} // namespace
} // namespace tone::testing
