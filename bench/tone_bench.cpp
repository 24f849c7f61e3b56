// The speed of colour matching and halftoning against a yardstick: Little CMS's 8-bit RGB to CMYK transform of the
// same pixels through the same LUT, built as a device link. Read the items per second side by side. On a shared
// machine compare the best of several repetitions taken in random order, so that all see the same load:
//     tone_bench --benchmark_repetitions=15 --benchmark_min_time=0.05 --benchmark_enable_random_interleaving=true
#include "tests/src/tone/pipeline.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <random>
#include <vector>

namespace {

using namespace tone;
using namespace tone::testing;

constexpr int kLineWidth = 4096;
constexpr int kLines = 16;

// A photograph stand-in: smooth colour gradients with some noise, as xRGB pixels.
const std::vector<BYTE>& pixels()
{
    static const std::vector<BYTE> data = [] {
        std::vector<BYTE> out(4 * kLineWidth * kLines);
        std::mt19937 random(1);
        for (int y = 0; y < kLines; ++y)
            for (int x = 0; x < kLineWidth; ++x) {
                BYTE* p = out.data() + 4 * (y * kLineWidth + x);
                const int noise = static_cast<int>(random() % 24) - 12;
                p[0] = 0;
                p[1] = static_cast<BYTE>(std::clamp((x * 255) / kLineWidth + noise, 0, 255));
                p[2] = static_cast<BYTE>(std::clamp(128 + (x % 512) / 4 - y * 4 + noise, 0, 255));
                p[3] = static_cast<BYTE>(std::clamp(255 - (x * 200) / kLineWidth + noise, 0, 255));
            }
        return out;
    }();
    return data;
}

ColorSettings vividColour()
{
    ColorSettings s;
    s.blackGeneration = 2;
    return s;
}

void TranslateColors(benchmark::State& state)
{
    Pipeline p(vividColour(), halftoneSettings(1, true, 720, 720, 1, 0, kLineWidth));
    std::vector<BYTE> out(4 * kLineWidth);
    const auto& in = pixels();
    for (auto _ : state)
        for (int y = 0; y < kLines; ++y) {
            cmTranslateColors(p.matcher, kLineWidth, in.data() + 4 * y * kLineWidth, out.data(), nullptr, nullptr);
            benchmark::DoNotOptimize(out.data());
        }
    state.SetItemsProcessed(state.iterations() * kLineWidth * kLines);
}

void LittleCmsRgbToCmyk(benchmark::State& state)
{
    Pipeline p(vividColour(), halftoneSettings(1, true, 720, 720, 1, 0, kLineWidth));
    const LutBlock& lut = *cmGetLut(p.matcher);
    const int n = lut.nodes[0];
    cmsContext context = nullptr;
    cmsPipeline* pipeline = cmsPipelineAlloc(context, 3, 4);
    cmsStage* clut = cmsStageAllocCLut16bit(context, static_cast<cmsUInt32Number>(n), 3, 4, nullptr);
    // The table's grid must have the LUT's node positions; with its evenly spread nodes sample them through our own
    // translation, so that both sides compute the same colours.
    cmsStageSampleCLut16bit(
        clut,
        [](const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) -> cmsInt32Number {
            const auto* block = static_cast<const LutBlock*>(cargo);
            BYTE inks[4];
            cmTranslateColor(block, in[0] >> 8, in[1] >> 8, in[2] >> 8, inks);
            for (int k = 0; k < 4; ++k)
                out[k] = static_cast<cmsUInt16Number>(inks[k] * 257);
            return 1;
        },
        const_cast<LutBlock*>(&lut), 0);
    cmsPipelineInsertStage(pipeline, cmsAT_BEGIN, clut);
    cmsHPROFILE link = cmsCreateProfilePlaceholder(context);
    cmsSetDeviceClass(link, cmsSigLinkClass);
    cmsSetColorSpace(link, cmsSigRgbData);
    cmsSetPCS(link, cmsSigCmykData);
    cmsWriteTag(link, cmsSigAToB0Tag, pipeline);
    cmsHTRANSFORM transform = cmsCreateTransform(link, TYPE_ARGB_8, nullptr, TYPE_CMYK_8, INTENT_PERCEPTUAL, 0);
    std::vector<BYTE> out(4 * kLineWidth);
    const auto& in = pixels();
    for (auto _ : state)
        for (int y = 0; y < kLines; ++y) {
            cmsDoTransform(transform, in.data() + 4 * y * kLineWidth, out.data(), kLineWidth);
            benchmark::DoNotOptimize(out.data());
        }
    state.SetItemsProcessed(state.iterations() * kLineWidth * kLines);
    cmsDeleteTransform(transform);
    cmsCloseProfile(link);
    cmsPipelineFree(pipeline);
}

// Four-ink halftoning of the matched pixels, line by line, as the driver calls it.
void Halftone(benchmark::State& state, INT method, INT subMethod, INT bits)
{
    HalftoneSettings s = halftoneSettings(method, true, 720, 720, bits, 0, kLineWidth);
    s.subMethod = subMethod;
    Pipeline p(vividColour(), s);
    if (p.status != TM_OK) {
        state.SkipWithError("halftoner not built");
        return;
    }
    const LONG stride = kLineWidth / 2;
    std::vector<BYTE> planes(4 * stride);
    const auto& in = pixels();
    WORD line = 0;
    for (auto _ : state)
        for (int y = 0; y < kLines; ++y) {
            halftone(p.halftoner, in.data() + 4 * y * kLineWidth, planes.data(), stride, 0, kLineWidth, 0, 1, line++, 0,
                     0);
            benchmark::DoNotOptimize(planes.data());
        }
    state.SetItemsProcessed(state.iterations() * kLineWidth * kLines);
}

BENCHMARK(LittleCmsRgbToCmyk);
BENCHMARK(TranslateColors);
BENCHMARK_CAPTURE(Halftone, Diffusion, 1, 0, 1);
BENCHMARK_CAPTURE(Halftone, DiffusionTwoBit, 1, 0, 2);
BENCHMARK_CAPTURE(Halftone, DitherWithOneDiffusedInk, 3, 0, 1);
BENCHMARK_CAPTURE(Halftone, Dither, 3, 1, 1);
BENCHMARK_CAPTURE(Halftone, DitherTwoBit, 3, 0, 2);

} // namespace

BENCHMARK_MAIN();
