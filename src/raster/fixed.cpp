/*
 * Does 16.16 arithmetic in integers; floating point appears only while the two lookup tables are
 * built, each once on first use. Ratios and products are worked out on unsigned 64-bit magnitudes
 * and get their sign back at the end, which makes rounding symmetric about zero. Powers go through
 * log2, multiply and exp2, so they carry the eight-bit precision of the tables.
 */
#include "src/raster/fixed.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace pagekit::fixed {
namespace {

using Wide = std::int64_t;

Fix withSign(std::uint64_t magnitude, bool negative)
{
    const auto value = std::uint32_t(magnitude);
    // Negating as unsigned is defined for every value, including 0x80000000. Only the low 32 bits
    // are kept, without saturation.
    return negative ? Fix(0u - value) : Fix(value);
}

std::uint64_t magnitude(Wide v)
{
    return std::uint64_t(v < 0 ? -v : v);
}

// L[i] = floor(256 log2(1 + i/256)) and E[i] = floor(256 (2^(i/256) - 1)): the library's two constant tables.
const std::array<std::int32_t, 256>& logTable()
{
    static const auto table = [] {
        std::array<std::int32_t, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[std::size_t(i)] = std::int32_t(std::floor(256.0 * std::log2(1.0 + i / 256.0)));
        return t;
    }();
    return table;
}

const std::array<std::int32_t, 256>& expTable()
{
    static const auto table = [] {
        std::array<std::int32_t, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[std::size_t(i)] = std::int32_t(std::floor(256.0 * (std::exp2(i / 256.0) - 1.0)));
        return t;
    }();
    return table;
}

} // namespace

Fix fromRatio(std::int32_t a, std::int32_t b)
{
    if (b == 0)
        return 0;
    // Adding half the divisor rounds to nearest: 2/3 gives 131073 / 3 = 43691, where truncation
    // would give 43690.
    const std::uint64_t q = (magnitude(a) * 65536 + magnitude(b) / 2) / magnitude(b);
    return withSign(q, (a < 0) != (b < 0));
}

Fix divide(std::int32_t a, std::int32_t b)
{
    if (b == 0)
        return 0;
    return withSign((magnitude(a) << 16) / magnitude(b), (a < 0) != (b < 0));
}

Fix multiply(Fix a, Fix b)
{
    return withSign((magnitude(a) * magnitude(b) + 0x8000) >> 16, (a < 0) != (b < 0));
}

std::int32_t round(Fix x)
{
    const std::uint64_t m = (magnitude(x) + 0x8000) >> 16;
    return x < 0 ? -std::int32_t(m) : std::int32_t(m);
}

Fix log2(Fix x)
{
    const std::uint64_t v = magnitude(x);
    if (v == 0)
        return std::numeric_limits<Fix>::min();
    int top = 63;
    while (!(v >> top & 1))
        --top;
    const auto next8 = unsigned(top >= 8 ? (v >> (top - 8)) : (v << (8 - top))) & 0xFF;
    // The leading one gives the whole part, the eight bits below it the fraction: 0x18000 (1.5)
    // has top 16 and index 128, so the result is 149 * 256, about 0.582.
    return ((top - 16) * 256 + logTable()[next8]) * 256;
}

Fix exp2(Fix y)
{
    if (y >= 0) {
        const int whole = y >> 16;
        if (whole > 15)
            return 0x7FFFFFFF;
        // The table leaves out the leading 1, hence the 256. For y = 1.5 this is (256 + 106) << 9
        // = 185344, about 2.828.
        return (256 + expTable()[std::size_t(y >> 8 & 0xFF)]) << (whole + 8);
    }
    const std::uint64_t a = magnitude(y);
    const auto whole = int(a >> 16);
    if (whole > 15)
        return 0;
    const std::uint64_t divisor = std::uint64_t(256 + expTable()[std::size_t(a >> 8 & 0xFF)]) << whole;
    if (divisor >= (1u << 24))
        return 0;
    // A negative exponent is a reciprocal: for y = -1.0 the divisor is 512 and the result 32768,
    // or 0.5.
    return Fix((1u << 24) / divisor);
}

Fix power(Fix x, Fix y)
{
    if (x == 0)
        return 0;
    if (x == One)
        return One;
    return exp2(multiply(log2(x), y));
}

Fix sqrt(Fix x)
{
    if (x <= 0)
        return 0;
    // The extra 16 bits keep the root in 16.16: 4.0 becomes 2^34, whose root 2^17 is 2.0.
    std::uint64_t value = std::uint64_t(x) << 16;
    std::uint64_t root = 0;
    std::uint64_t bit = std::uint64_t(1) << 62;
    while (bit > value)
        bit >>= 2;
    while (bit) {
        if (value >= root + bit) {
            value -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return Fix(root);
}

} // namespace pagekit::fixed
