// Signed 16.16 fixed point (0x10000 = 1.0), in which the colour and tone tables are built.
//
// Products and ratios round half away from zero; products are formed in 64 bits so that no intermediate wraps.
#pragma once

#include <cstdint>

namespace pagekit::fixed {

using Fix = std::int32_t;
inline constexpr Fix One = 0x10000;
inline constexpr Fix Half = 0x8000;

// a / b of two 16-bit integers, rounded.
Fix fromRatio(std::int32_t a, std::int32_t b);
// a / b of two 32-bit values as 16.16: truncated, sign of a * b.
Fix divide(std::int32_t a, std::int32_t b);
// a * b / 65536 of two 16.16 values, rounded.
Fix multiply(Fix a, Fix b);
// The nearest integer, halves away from zero.
std::int32_t round(Fix x);
Fix log2(Fix x);
Fix exp2(Fix y);
Fix power(Fix x, Fix y);
Fix sqrt(Fix x);

} // namespace pagekit::fixed
