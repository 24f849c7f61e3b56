// Raster operations: the sixteen binary operations of pens and spans, and the 256 ternary operations of blits.
//
// A ternary operation's index is its truth table over (P, S, D), P the most significant: bit 4P + 2S + D of the index
// is the result for that combination. ropEval<T> computes an operation bitwise on whole DWORDs; it is resolved at
// compile time into a few logic instructions by splitting the table on one operand at a time.
#pragma once

#include "platform/win/types.h"

#include <cstdint>
#include <optional>

namespace pagekit::rop {

using std::uint32_t;
using std::uint8_t;

// The table with P (or S, or D) fixed to 1 or 0, as a table that no longer depends on it.
constexpr uint8_t withP(uint8_t t, bool v)
{
    return v ? uint8_t((t & 0xF0) | (t >> 4)) : uint8_t((t & 0x0F) | (t << 4));
}
constexpr uint8_t withS(uint8_t t, bool v)
{
    return v ? uint8_t((t & 0xCC) | ((t & 0xCC) >> 2)) : uint8_t((t & 0x33) | ((t & 0x33) << 2));
}
constexpr uint8_t withD(uint8_t t, bool v)
{
    return v ? uint8_t((t & 0xAA) | ((t & 0xAA) >> 1)) : uint8_t((t & 0x55) | ((t & 0x55) << 1));
}
constexpr bool usesP(uint8_t t)
{
    return withP(t, true) != withP(t, false);
}
constexpr bool usesS(uint8_t t)
{
    return withS(t, true) != withS(t, false);
}
constexpr bool usesD(uint8_t t)
{
    return withD(t, true) != withD(t, false);
}

template <uint8_t T>
inline uint32_t ropEval(uint32_t p, uint32_t s, uint32_t d);

// v chooses between the tables Hi (v = 1) and Lo (v = 0), neither depending on v.
template <uint8_t Hi, uint8_t Lo>
inline uint32_t select(uint32_t v, uint32_t p, uint32_t s, uint32_t d)
{
    if constexpr (Hi == uint8_t(~Lo))
        return v ^ ropEval<Lo>(p, s, d);
    else if constexpr (Lo == 0x00)
        return v & ropEval<Hi>(p, s, d);
    else if constexpr (Hi == 0x00)
        return ~v & ropEval<Lo>(p, s, d);
    else if constexpr (Hi == 0xFF)
        return v | ropEval<Lo>(p, s, d);
    else if constexpr (Lo == 0xFF)
        return ~v | ropEval<Hi>(p, s, d);
    else {
        const uint32_t lo = ropEval<Lo>(p, s, d);
        return lo ^ ((lo ^ ropEval<Hi>(p, s, d)) & v);
    }
}

template <uint8_t T>
inline uint32_t ropEval(uint32_t p, uint32_t s, uint32_t d)
{
    if constexpr (T == 0x00)
        return 0;
    else if constexpr (T == 0xFF)
        return 0xFFFFFFFF;
    else if constexpr (T == 0xF0)
        return p;
    else if constexpr (T == 0xCC)
        return s;
    else if constexpr (T == 0xAA)
        return d;
    else if constexpr (usesP(T))
        return select<withP(T, true), withP(T, false)>(p, p, s, d);
    else if constexpr (usesS(T))
        return select<withS(T, true), withS(T, false)>(s, p, s, d);
    else
        return select<withD(T, true), withD(T, false)>(d, p, s, d);
}

// The ternary table of a binary operation R2_BLACK (1) ... R2_WHITE (16) over pen P and destination D: bit 2P + D of
// the code minus 1 is the result for that combination.
constexpr uint8_t fromRop2(int rop2)
{
    const int code = rop2 - 1;
    uint8_t t = 0;
    for (int i = 0; i < 8; ++i) {
        const int p = i >> 2 & 1, d = i & 1;
        if (code >> (2 * p + d) & 1)
            t = uint8_t(t | 1 << i);
    }
    return t;
}

// The truth table that the low word of a raster-operation code encodes, or nothing when the encoding uses an odd
// number of temporaries.
std::optional<uint8_t> decode(win::WORD encoding);

} // namespace pagekit::rop
