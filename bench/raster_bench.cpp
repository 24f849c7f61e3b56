// The raster engine's inner loops against their yardsticks, within one run: copying a 32-bit band with SRCCOPY
// against memcpy, solid fills (block transfer and scan lines) against memset, and enlarging a 24-bit DIB against
// pixman's nearest-neighbour scaling. Compare bytes_per_second (or items_per_second) of each pair.
#include "src/raster/engine.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

namespace {
using namespace pagekit;

// All copy and fill benchmarks below use this one band size, so each iteration handles 2048 * 64 *
// 4 = 524288 bytes and their bytes_per_second can be compared directly.
constexpr int bandWidth = 2048, bandHeight = 64; // 512 KB of 32-bit pixels

// Owns the pixels together with the header that describes them. header.bmBits points into the
// buffer of bits, so bits must not be resized after construction, and a copied Band would have a
// header still pointing at the pixels of its source.
struct Band {
    std::vector<win::BYTE> bits;
    BandBitmap header{};
    Band(int width, int height, int bitsPerPixel = 32)
    {
        header.bmWidth = win::WORD(width);
        header.bmHeight = win::WORD(height);
        // Rows are packed without padding: 2048 pixels of 32 bits give 8192 bytes. The result has
        // to fit a WORD, which limits a 32-bit band to 16383 pixels across.
        header.bmWidthBytes = win::WORD(width * bitsPerPixel / 8);
        header.bmPlanes = 1;
        header.bmBitsPixel = win::BYTE(bitsPerPixel);
        // Needs bmWidthBytes, so the row size must be set first. Filling the buffer also touches
        // its memory before any timing starts.
        bits.assign(std::size_t(header.bmWidthBytes) * std::size_t(height), 0x5A);
        header.bmBits = bits.data();
        header.bmWidthPlanes = win::DWORD(bits.size());
        header.bmSegmentIndex = 8;
        // As many rows per segment as the band is high, so the whole bitmap is declared as lying
        // in one segment.
        header.bmScanSegment = win::WORD(height);
    }
};

void Memcpy(benchmark::State& state)
{
    Band from(bandWidth, bandHeight), to(bandWidth, bandHeight);
    for (auto _ : state) {
        std::memcpy(to.bits.data(), from.bits.data(), to.bits.size());
        benchmark::DoNotOptimize(to.bits.data());
    }
    // Counts the bytes written, not those read as well; SrcCopyBlit counts the same way.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(to.bits.size()));
}
BENCHMARK(Memcpy);

void SrcCopyBlit(benchmark::State& state)
{
    Band from(bandWidth, bandHeight), to(bandWidth, bandHeight);
    for (auto _ : state) {
        // SRCCOPY depends on the source alone, so neither a brush nor a draw mode is passed.
        rasterBitBlt(nullptr, &to.header, 0, 0, &from.header, 0, 0, bandWidth, bandHeight, win::SRCCOPY, nullptr,
                     nullptr);
        benchmark::DoNotOptimize(to.bits.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(to.bits.size()));
}
BENCHMARK(SrcCopyBlit);

// The yardstick for both solid fills, which report the same number of bytes per iteration.
void Memset(benchmark::State& state)
{
    Band to(bandWidth, bandHeight);
    for (auto _ : state) {
        std::memset(to.bits.data(), 0x33, to.bits.size());
        benchmark::DoNotOptimize(to.bits.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(to.bits.size()));
}
BENCHMARK(Memset);

// Callers realize the brush before their timed loop, so the fills measure painting only. The
// colour's three bytes, 0x33, 0x66 and 0x99, differ, so unlike Memset no single repeated byte
// produces it.
win::PBRUSH solidBrush(const BandBitmap& band)
{
    win::PBRUSH brush{};
    const win::LOGBRUSH logical{win::BS_SOLID, 0x336699, 0, 0, nullptr};
    realizePenBrush(nullptr, &band, win::OBJ_BRUSH, &logical, &brush, 0);
    return brush;
}

void SolidFillBlit(benchmark::State& state)
{
    Band to(bandWidth, bandHeight);
    const win::PBRUSH brush = solidBrush(to.header);
    for (auto _ : state) {
        // PATCOPY takes its pixels from the brush alone, hence the null source.
        rasterBitBlt(nullptr, &to.header, 0, 0, nullptr, 0, 0, bandWidth, bandHeight, win::PATCOPY, &brush, nullptr);
        benchmark::DoNotOptimize(to.bits.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(to.bits.size()));
}
BENCHMARK(SolidFillBlit);

void SolidFillScanLines(benchmark::State& state)
{
    Band to(bandWidth, bandHeight);
    const win::PBRUSH brush = solidBrush(to.header);
    // With R2_COPYPEN the result is the brush colour whatever the destination held, which matches
    // PATCOPY in SolidFillBlit.
    win::DRAWMODE mode{win::R2_COPYPEN, win::OPAQUE, 0xFFFFFF, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFF, 0};
    std::vector<std::vector<win::POINT>> lines;
    for (SHORT y = 0; y < bandHeight; ++y)
        lines.push_back({{0, y}, {0, bandWidth}});
    // One iteration makes 64 calls, one per line, so the cost of a call weighs 64 times as much
    // here as in SolidFillBlit.
    for (auto _ : state) {
        for (auto& line : lines)
            rasterOutput(nullptr, &to.header, win::OS_SCANLINES, 2, line.data(), nullptr, &brush, &mode, nullptr);
        benchmark::DoNotOptimize(to.bits.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(to.bits.size()));
}
BENCHMARK(SolidFillScanLines);

// A 256 x 256 picture enlarged four times over into 1024 x 1024 pixels.
constexpr int pictureSide = 256, scale = 4;

// A row is 256 * 3 = 768 bytes, a multiple of four, so the same unpadded bytes meet the row
// alignment of both a DIB and pixman.
std::vector<win::BYTE> picture()
{
    std::vector<win::BYTE> bits(std::size_t(pictureSide) * pictureSide * 3);
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = win::BYTE((i * 7) ^ (i >> 9));
    return bits;
}

void PixmanNearestEnlarge(benchmark::State& state)
{
    std::vector<win::BYTE> bits = picture();
    std::vector<std::uint32_t> out(std::size_t(pictureSide * scale) * pictureSide * scale);
    // pixman works on the caller's buffers without owning them, so bits and out must outlive both
    // images. Strides are given in bytes.
    pixman_image_t* source = pixman_image_create_bits(PIXMAN_r8g8b8, pictureSide, pictureSide,
                                                      reinterpret_cast<std::uint32_t*>(bits.data()), pictureSide * 3);
    pixman_image_t* dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, pictureSide * scale, pictureSide * scale,
                                                    out.data(), pictureSide * scale * 4);
    pixman_transform_t transform;
    // The transform maps destination positions back to the source, so enlarging four times takes a
    // factor of 1/4: destination x 1023 lands at 255.75, within source pixel 255.
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(1.0 / scale), pixman_double_to_fixed(1.0 / scale));
    pixman_image_set_transform(source, &transform);
    pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, dest, 0, 0, 0, 0, 0, 0, pictureSide * scale,
                                 pictureSide * scale);
        benchmark::DoNotOptimize(out.data());
    }
    pixman_image_unref(source);
    pixman_image_unref(dest);
    // An item is a destination pixel, 1024 * 1024 per iteration, as in StretchDibEnlarge.
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(out.size()));
}
BENCHMARK(PixmanNearestEnlarge);

void StretchDibEnlarge(benchmark::State& state)
{
    const std::vector<win::BYTE> bits = picture();
    Band band(pictureSide * scale, pictureSide * scale);
    // The four extra bytes hold the single colour entry that BITMAPINFO declares after its header;
    // a 24-bit BI_RGB picture needs no colour table.
    std::vector<win::BYTE> info(sizeof(win::BITMAPINFOHEADER) + 4);
    auto* header = reinterpret_cast<win::BITMAPINFOHEADER*>(info.data());
    *header = {40, pictureSide, pictureSide, 1, 24, win::BI_RGB, 0, 0, 0, 0, 0};
    for (auto _ : state) {
        rasterStretchDIBits(nullptr, &band.header, 0, 0, 0, pictureSide * scale, pictureSide * scale, 0, 0, pictureSide,
                            pictureSide, bits.data(), reinterpret_cast<win::BITMAPINFO*>(info.data()), nullptr,
                            win::SRCCOPY, nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(band.bits.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * pictureSide * scale * pictureSide * scale);
}
BENCHMARK(StretchDibEnlarge);

} // namespace
