// MW_COMPRESS against libtiff's PackBits coder on the same halftoned rows: a page's worth of one-bit rows of an A4
// line at 720 dpi, halftoned by error diffusion from a picture with flat areas, gradients and detail.
#include "src/weave/weave.h"
#include "tests/support/tiffpackbits.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr std::size_t rowBytes = 720; // 5760 dots
constexpr std::size_t rows = 256;

std::vector<std::uint8_t> halftonedPage()
{
    std::vector<std::uint8_t> page(rowBytes * rows);
    // Dot x keeps its error at index x + 1. The two spare cells take what the first dot passes to
    // the left and the last dot to the right, so the edges need no test.
    std::vector<int> error(rowBytes * 8 + 2);
    for (std::size_t y = 0; y < rows; ++y) {
        std::vector<int> next(error.size());
        for (std::size_t x = 0; x < rowBytes * 8; ++x) {
            // White margins, a flat grey, a gradient and a textured band.
            int tone = 0;
            if (x > 400 && x < 1800)
                tone = 70;
            else if (x >= 1800 && x < 4000)
                tone = int((x - 1800) * 255 / 2200);
            else if (x >= 4000 && x < 5400)
                tone = int(128 + 100 * std::sin(double(x) / 9.0) * std::cos(double(y) / 7.0));
            const int value = tone + error[x + 1];
            const bool dot = value >= 128;
            const int rest = value - (dot ? 255 : 0);
            // Floyd-Steinberg weights, with each share cut to a whole number: a rest of 70 passes
            // on 30, 13, 21 and 4, and the missing 2 are dropped.
            error[x + 2] += rest * 7 / 16;
            next[x] += rest * 3 / 16;
            next[x + 1] += rest * 5 / 16;
            next[x + 2] += rest / 16;
            // The leftmost dot is the highest bit: x = 10 sets 0x20 in byte 1.
            if (dot)
                page[y * rowBytes + x / 8] |= std::uint8_t(0x80 >> (x % 8));
        }
        error = next;
    }
    return page;
}

// Built once, at the first call, so both benchmarks code the same rows.
const std::vector<std::uint8_t>& page()
{
    static const auto rowsOfPage = halftonedPage();
    return rowsOfPage;
}

void mwCompress(benchmark::State& state)
{
    const auto& source = page();
    // Twice a row's length leaves room for code that is longer than its row.
    std::vector<std::uint8_t> code(2 * rowBytes);
    // libtiff must read what MW_COMPRESS writes.
    std::vector<std::uint8_t> whole;
    // This check runs once, before the timed loop, and a mismatch ends the benchmark without a
    // figure.
    for (std::size_t row = 0; row < rows; ++row) {
        const auto length = weave::compressLine(nullptr, source.data() + row * rowBytes, code.data(), rowBytes, 1, 253);
        whole.insert(whole.end(), code.begin(), code.begin() + length);
    }
    if (testing_support::tiffDecodePackBits(whole, rowBytes, rows) != source) {
        state.SkipWithError("libtiff does not decode MW_COMPRESS's code back to the rows");
        return;
    }
    for (auto _ : state) {
        std::size_t total = 0;
        for (std::size_t row = 0; row < rows; ++row)
            total += weave::compressLine(nullptr, source.data() + row * rowBytes, code.data(), rowBytes, 1, 253);
        // Using the total keeps the compiler from dropping the calls.
        benchmark::DoNotOptimize(total);
    }
    // Counts the bytes read, not the code written, so the two coders' rates compare directly.
    state.SetBytesProcessed(state.iterations() * source.size());
}
BENCHMARK(mwCompress);

void libtiffPackBits(benchmark::State& state)
{
    auto source = page();
    testing_support::TiffPackBitsWriter writer(rowBytes, rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(writer.encode(source));
    state.SetBytesProcessed(state.iterations() * source.size());
}
BENCHMARK(libtiffPackBits);

} // namespace
