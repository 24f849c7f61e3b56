// The simulated printer on a full-colour A4 page at 720 x 720 dpi, two bits a dot: decoding the stream, and decoding
// it and saving the page picture, against building the same stream from the halftoned rows (what the driver's last
// stage does), within one run.
#include "platform/printer/decoder.h"
#include "platform/printer/picture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

constexpr int rowBytes = 5784 / 4; // the printable width at 720 dpi, four dots a byte
constexpr int rows = 7938;
constexpr int colours[4] = {0x02, 0x01, 0x04, 0x00};

// A halftoned row of one ink: dot sizes from a smooth picture with flat areas.
std::vector<std::uint8_t> halftonedRow(int ink, int y)
{
    std::vector<std::uint8_t> row(rowBytes);
    for (int byte = 0; byte < rowBytes; ++byte) {
        std::uint8_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const int x = byte * 4 + i;
            const double tone = 0.5 + 0.5 * std::sin(x / (90.0 + 30 * ink)) * std::cos(y / (70.0 + 20 * ink));
            const int size = static_cast<int>(tone * 3.99);
            const bool blank = (x / 400 + y / 400 + ink) % 5 == 0;
            if (!blank && ((x * 7 + y * 13) % 4) < size + 1)
                value |= static_cast<std::uint8_t>(size << (6 - 2 * i));
        }
        row[byte] = value;
    }
    return row;
}

void packBits(const std::vector<std::uint8_t>& row, std::vector<std::uint8_t>& out)
{
    std::size_t i = 0;
    while (i < row.size()) {
        std::size_t run = 1;
        while (i + run < row.size() && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 2) {
            out.push_back(static_cast<std::uint8_t>(257 - run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        std::size_t literal = 1;
        while (i + literal < row.size() && literal < 128 &&
               !(i + literal + 1 < row.size() && row[i + literal] == row[i + literal + 1]))
            ++literal;
        out.push_back(static_cast<std::uint8_t>(literal - 1));
        out.insert(out.end(), row.begin() + i, row.begin() + i + literal);
        i += literal;
    }
}

void append(std::vector<std::uint8_t>& out, std::initializer_list<int> bytes)
{
    for (const int b : bytes)
        out.push_back(static_cast<std::uint8_t>(b));
}

// One raster command a row and ink, after a feed of one row.
std::vector<std::uint8_t> buildStream(const std::vector<std::vector<std::uint8_t>>& halftoned)
{
    std::vector<std::uint8_t> stream;
    stream.reserve(static_cast<std::size_t>(rows) * 4 * (rowBytes + rowBytes / 64 + 24));
    append(stream, {0x1B, '(', 'U', 5, 0, 2, 2, 2, 0xA0, 0x05, 0x1B, '(', 'D', 4, 0, 0x40, 0x38, 20, 20});
    for (int y = 0; y < rows; ++y) {
        append(stream, {0x1B, '(', 'v', 4, 0, y ? 1 : 168, 0, 0, 0});
        for (int ink = 0; ink < 4; ++ink) {
            append(stream, {0x1B, 'i', colours[ink], 1, 2, rowBytes & 0xFF, rowBytes >> 8, 1, 0});
            packBits(halftoned[y * 4 + ink], stream);
            append(stream, {0x0D});
        }
    }
    append(stream, {0x0C});
    return stream;
}

const std::vector<std::vector<std::uint8_t>>& halftonedPage()
{
    static const auto page = [] {
        std::vector<std::vector<std::uint8_t>> all;
        for (int y = 0; y < rows; ++y)
            for (int ink = 0; ink < 4; ++ink)
                all.push_back(halftonedRow(ink, y));
        return all;
    }();
    return page;
}

const std::vector<std::uint8_t>& stream()
{
    static const auto bytes = buildStream(halftonedPage());
    return bytes;
}

void BuildStream(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(buildStream(halftonedPage()));
}
BENCHMARK(BuildStream)->Unit(benchmark::kMillisecond);

void Decode(benchmark::State& state)
{
    for (auto _ : state) {
        printer::HeadAlignment alignment;
        printer::CommandDecoder decoder(alignment);
        decoder.feed(stream());
        benchmark::DoNotOptimize(decoder.pages().size());
    }
}
BENCHMARK(Decode)->Unit(benchmark::kMillisecond);

// As a parallel port hands the bytes over: one at a time.
void DecodeByteByByte(benchmark::State& state)
{
    for (auto _ : state) {
        printer::HeadAlignment alignment;
        printer::CommandDecoder decoder(alignment);
        for (const std::uint8_t byte : stream())
            decoder.feed(std::span(&byte, 1));
        benchmark::DoNotOptimize(decoder.pages().size());
    }
}
BENCHMARK(DecodeByteByByte)->Unit(benchmark::kMillisecond);

void DecodeAndSave(benchmark::State& state)
{
    const auto file = std::filesystem::temp_directory_path() / "printer_bench_page.png";
    for (auto _ : state) {
        printer::HeadAlignment alignment;
        printer::CommandDecoder decoder(alignment);
        decoder.setPageSink([&](printer::Sheet&& sheet) { printer::savePagePicture(sheet, file); });
        decoder.feed(stream());
    }
    std::filesystem::remove(file);
}
BENCHMARK(DecodeAndSave)->Unit(benchmark::kMillisecond);

} // namespace
