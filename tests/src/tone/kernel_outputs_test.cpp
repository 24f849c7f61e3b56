// A regression guard for the line kernels: every kernel halftones a varied picture through the shipped resources, in
// runs as the driver cuts them, and the ink planes must come out bit for bit as before. The expected checksums were
// recorded from the kernels as they stood when this guard was written; they prove nothing about correctness (the
// plain-model and hand-worked tests beside this one do that), only that a faster kernel still prints the same dots.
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
        {"one-ink diffusion X",            1, 0, kGrey,  720,  720, 1,  0, {0x67275763f320f792, 0x67275763f320f792}},
        {"one-ink diffusion X doubled",    1, 0, kGrey,  720,  720, 1,  1, {0x895fff64107f014d, 0x895fff64107f014d}},
        {"one-ink diffusion Y pairs",      1, 0, kGrey,  360,  720, 1, -1, {0xaaa0274fe4359d68, 0xaaa0274fe4359d68}},
        {"one-ink diffusion W",            1, 0, kGrey, 1440,  720, 1,  1, {0xf82408b7ace20b79, 0xf82408b7ace20b79}},
        {"one-ink dither",                 3, 0, kGrey,  720,  720, 1,  0, {0x4f4a41bc0ab949b5, 0x4f4a41bc0ab949b5}},
        {"one-ink dither pairs",           3, 0, kGrey,  360,  720, 1, -1, {0xcb2aaf0a236ab92f, 0xcb2aaf0a236ab92f}},
        {"one-ink dot diffusion X",        1, 0, kGrey,  720,  720, 2,  0, {0x8fa6ee87f08cfbe6, 0x8fa6ee87f08cfbe6}},
        {"one-ink dot diffusion Y pairs",  1, 0, kGrey,  360,  720, 2, -1, {0x11c7aea05d65446e, 0x11c7aea05d65446e}},
        {"one-ink dot diffusion W",        1, 0, kGrey, 1440,  720, 2,  1, {0x132bb7cb243b81ad, 0x132bb7cb243b81ad}},
        {"one-ink dot dither",             3, 0, kGrey,  720,  720, 2,  0, {0x8d40136cd546c64a, 0x8d40136cd546c64a}},
        {"one-ink dot dither tall pairs",  3, 0, kGrey,  360,  720, 2, -1, {0xb261902e7ba7092e, 0xb261902e7ba7092e}},
        {"corner dither",                  0, 0, kRgb,   360,  360, 1,  0, {0xe4ba2edaa37c3b7c, 0xe4ba2edaa37c3b7c}},
        {"colour diffusion X",             1, 0, kRgb,   720,  720, 1,  0, {0x6fec4f5801d79cad, 0xb59714fcdcd422e5}},
        {"colour diffusion X doubled",     1, 0, kRgb,   720,  720, 1,  1, {0x49fbe3b5a32f9001, 0xfaf06789bb0170e2}},
        {"colour diffusion Y",             1, 0, kRgb,   360,  720, 1, -1, {0xd58c0aab7f75e7af, 0xbea62eefe04ca1ee}},
        {"colour diffusion W",             1, 0, kRgb,  1440,  720, 1,  1, {0x34a29e910153e5dd, 0x88e9f824f3e2da7}},
        {"grid channel diffusion",         3, 0, kRgb,   720,  720, 1,  0, {0xd0fb6255301a6e55, 0x2f6691ceb6a4f17e}},
        {"grid channel diffusion 360",     3, 2, kRgb,   360,  360, 1,  0, {0x4d27d32293d9bc91, 0xa3128d2824245fd6}},
        {"grid dither",                    3, 1, kRgb,   720,  720, 1,  0, {0xa59410be01264858, 0x656cdad1baca038a}},
        {"grid dither doubled",            3, 1, kRgb,  1440,  720, 1,  1, {0x4b65154900576c45, 0x5998899525992ff1}},
        {"colour dot diffusion X",         1, 0, kRgb,   720,  720, 2,  0, {0x923d39152218c25a, 0x8a3889893a42194d}},
        {"colour dot diffusion X doubled", 1, 0, kRgb,   720,  720, 2,  1, {0x9bc2ef94b3780307, 0x83ab759db4f66b5d}},
        {"colour dot diffusion Y",         1, 0, kRgb,   360,  720, 2,  0, {0x8a84145bc66b2947, 0xd7ec274559e25b5b}},
        {"colour dot diffusion Y halves",  1, 0, kRgb,   360,  720, 2, -1, {0x39f666f8a5222d07, 0xb359d11881224288}},
        {"colour dot diffusion W",         1, 0, kRgb,  1440,  720, 2,  1, {0x1de171ff5e3e1614, 0x41422a5ca0dab039}},
        {"direct dot diffusion X",         1, 0, kInks,  720,  720, 2,  0, {0xab3358bf00723f99, 0xab3358bf00723f99}},
        {"direct dot diffusion Y",         1, 0, kInks,  360,  720, 2,  0, {0x594dec9b5699e9df, 0x594dec9b5699e9df}},
        {"colour dot dither",              3, 0, kRgb,   720,  720, 2,  0, {0x12e5af0d6d2e066b, 0xcd0a1230bfdf492a}},
        {"colour dot dither pairs",        3, 0, kRgb,   360,  720, 2, -1, {0xd2aeae74eb922884, 0x40df2809e6436dc2}},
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
