#include "src/raster/resources.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pagekit::resources {
namespace {

using win::BYTE;

void putWord(std::vector<BYTE>& out, unsigned value)
{
    out.push_back(BYTE(value & 0xFF));
    out.push_back(BYTE(value >> 8 & 0xFF));
}

// A level n lies at the tone index 1024 log10(256 / (n + 1)); the stored value is eight times that.
std::vector<BYTE> makeToneValues()
{
    std::vector<BYTE> out;
    for (int n = 0; n < 256; ++n)
        putWord(out, unsigned(std::lround(8192.0 * std::log10(256.0 / (n + 1)))));
    return out;
}

// The inverse: the level at tone index i, so that a tone value read back through the table gives its level again.
std::vector<BYTE> makeToneTable()
{
    constexpr int kLevels = 2287;
    std::vector<BYTE> out;
    out.reserve(kLevels + 1);
    for (int i = 0; i < kLevels; ++i)
        out.push_back(BYTE(std::max(0L, std::lround(256.0 * std::pow(10.0, -i / 1024.0) - 1.0))));
    out[2285] = 0;
    out.push_back(0); // not used
    return out;
}

// Thresholds scattered about 128 so that error diffusion forms no regular textures. The first eight are fixed; the
// rest come from a small linear congruential generator, each within 104 ... 152.
std::vector<BYTE> makeDiffusionNoise()
{
    constexpr std::array<unsigned, 8> head{127, 139, 127, 134, 152, 142, 135, 151};
    std::vector<BYTE> out;
    for (unsigned v : head)
        putWord(out, v);
    std::uint32_t state = 0x2545F491;
    for (int i = 8; i < 256; ++i) {
        state = state * 1103515245u + 12345u;
        putWord(out, 104 + (state >> 16) % 49);
    }
    return out;
}

constexpr BYTE matrices[4][64] = {
    {1,  32, 8,  40, 2,  34, 10, 42, 48, 16, 56, 24, 50, 18, 58, 26, 12, 44, 4,  36, 14, 46,
     6,  38, 60, 28, 52, 20, 62, 30, 54, 22, 3,  35, 11, 43, 1,  33, 9,  41, 51, 19, 59, 27,
     49, 17, 57, 25, 15, 47, 7,  39, 13, 45, 5,  37, 63, 31, 55, 23, 61, 29, 53, 21},
    {52, 36, 16, 40, 54, 38, 18, 42, 32, 4,  1,  20, 34, 6,  2,  22, 44, 12, 8,  24, 46, 14,
     10, 26, 60, 48, 28, 56, 62, 50, 30, 58, 55, 39, 19, 43, 53, 37, 17, 41, 35, 7,  3,  23,
     33, 5,  1,  21, 47, 15, 11, 27, 45, 13, 9,  25, 63, 51, 31, 59, 61, 49, 29, 57},
    {25, 43, 45, 27, 22, 36, 34, 20, 41, 57, 59, 47, 16, 6,  4,  14, 49, 63, 61, 51, 31, 1,
     2,  29, 39, 55, 53, 33, 18, 8,  10, 12, 23, 37, 35, 21, 24, 42, 44, 26, 17, 7,  5,  15,
     40, 56, 58, 46, 30, 1,  3,  28, 48, 62, 60, 50, 19, 9,  11, 13, 38, 54, 52, 32},
    {58, 50, 34, 27, 30, 38, 56, 59, 45, 35, 20, 12, 22, 32, 41, 57, 39, 25, 16, 4,  10, 19,
     33, 42, 31, 15, 5,  1,  1,  8,  23, 37, 26, 17, 7,  2,  3,  11, 29, 48, 49, 21, 14, 6,
     9,  24, 44, 53, 54, 47, 28, 13, 18, 43, 52, 61, 62, 55, 46, 36, 40, 51, 60, 63},
};

} // namespace

std::span<const BYTE> bytes(win::WORD id)
{
    static const std::vector<BYTE> toneValues = makeToneValues();
    static const std::vector<BYTE> toneTable = makeToneTable();
    static const std::vector<BYTE> noise = makeDiffusionNoise();
    switch (id) {
    case ToneValues:
        return toneValues;
    case ToneTable:
        return toneTable;
    case DiffusionNoise:
        return noise;
    case DitherMatrix1:
    case DitherMatrix1 + 1:
    case DitherMatrix1 + 2:
    case DitherMatrix1 + 3:
        return matrices[id - DitherMatrix1];
    default:
        return {};
    }
}

const char* text(win::WORD id)
{
    switch (id) {
    case WindowsSection:
        return "windows";
    case PortsSection:
        return "ports";
    case RetryTimeoutKey:
        return "TransmissionRetryTimeout";
    case SpoolManagerIni:
        return "jobdesk.ini";
    case SpoolManagerPorts:
        return "Ports";
    default:
        return "";
    }
}

} // namespace pagekit::resources
