// What every line kernel shares: the run it is handed, the bit packer for the ink planes, the source pixel readers
// for the horizontal repeat modes, matrix lookups, the jitter bands, the pair rule, the dot-size code and the error
// rows' line bookkeeping.
#pragma once

#include "src/tone/halftoner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tone::kernels {

struct Run {
    Halftoner& h;
    const BYTE* source;
    BYTE* destination;
    LONG planeStride;
    int firstPixel;
    unsigned count;
    unsigned start;
    unsigned line;
    INT reserved;
    LONG reserved2;
};

using Kernel = WORD (*)(const Run&);

// Packs output pixels from the most significant bit down. The first byte keeps the bits in front of the first
// pixel; a final partial byte is stored with its remaining low bits zero.
static_assert(std::endian::native == std::endian::little, "codes and nodes are read as little-endian words");

template <int Bits>
class PlaneWriter {
public:
    PlaneWriter(BYTE* out, int firstPixel)
    {
        const int keep = firstPixel * Bits;
        out_ = out + keep / 8;
        const int kept = keep % 8;
        accumulator_ = kept ? *out_ & (0xFF00u >> kept) & 0xFF : 0;
        shift_ = 8 - kept;
    }
    void put(unsigned code)
    {
        shift_ -= Bits;
        accumulator_ |= code << shift_;
        if (shift_ == 0) {
            *out_++ = static_cast<BYTE>(accumulator_);
            accumulator_ = 0;
            shift_ = 8;
        }
    }
    void finish()
    {
        if (shift_ != 8)
            *out_ = static_cast<BYTE>(accumulator_);
    }
    // The codes of n pixels, one byte each; whole output bytes are packed at once.
    void putAll(const BYTE* codes, unsigned n)
    {
        constexpr unsigned kPerByte = 8 / Bits;
        unsigned i = 0;
        while (i < n && shift_ != 8)
            put(codes[i++]);
        for (; i + kPerByte <= n; i += kPerByte)
            *out_++ = packed(codes + i);
        while (i < n)
            put(codes[i++]);
    }

private:
    // One output byte from the codes of its pixels, the first in the most significant bits. Every code lands on its
    // own bits of the product and no two partial products share a bit, so nothing carries.
    static BYTE packed(const BYTE* codes)
    {
        if constexpr (Bits == 1) {
            std::uint64_t bytes;
            std::memcpy(&bytes, codes, sizeof bytes);
            return static_cast<BYTE>((bytes * 0x8040201008040201ull) >> 56);
        } else {
            std::uint32_t bytes;
            std::memcpy(&bytes, codes, sizeof bytes);
            return static_cast<BYTE>((bytes * ((1ull << 30) | (1ull << 20) | (1ull << 10) | 1ull)) >> 24);
        }
    }

    BYTE* out_;
    unsigned accumulator_;
    int shift_;
};

// The four ink planes of a colour run, packed in step: one bit position serves all four. Byte k of one accumulator
// collects plane k's byte, so that a pixel costs one shift and its four codes one OR.
template <int Bits>
class Planes {
public:
    explicit Planes(const Run& run) : stride_(run.planeStride)
    {
        const int keep = run.firstPixel * Bits;
        out_ = run.destination + keep / 8;
        shift_ = 8 - keep % 8;
        // The leading bits to keep, moved down so that the run's codes shift them back into place.
        if (shift_ != 8)
            for (int k = 0; k < 4; ++k)
                accumulator_ |= static_cast<std::uint32_t>(out_[k * stride_] >> shift_) << (8 * k);
    }
    void put(unsigned c0, unsigned c1, unsigned c2, unsigned c3)
    {
        accumulator_ = (accumulator_ << Bits) | c0 | c1 << 8 | c2 << 16 | c3 << 24;
        shift_ -= Bits;
        if (shift_ == 0) {
            store();
            ++out_;
            accumulator_ = 0;
            shift_ = 8;
        }
    }
    void finish()
    {
        if (shift_ != 8) {
            accumulator_ <<= shift_;
            store();
        }
    }

private:
    void store()
    {
        for (int k = 0; k < 4; ++k)
            out_[k * stride_] = static_cast<BYTE>(accumulator_ >> (8 * k));
    }

    BYTE* out_;
    std::ptrdiff_t stride_;
    std::uint32_t accumulator_ = 0;
    int shift_;
};

// How source pixels map to output pixels.
enum class Repeat {
    Single, // one source pixel per output pixel
    Double, // a new source pixel at even distances from the run's start only
    Pair,   // two source pixels per output pixel
};

inline Repeat repeatOf(const Halftoner& h, bool honoursPair)
{
    switch (h.settings.horizontalRepeat) {
    case -1:
        return honoursPair ? Repeat::Pair : Repeat::Single;
    case 1:
        return Repeat::Double;
    default:
        return Repeat::Single;
    }
}

// Reads one-ink source bytes. The repeated byte is held in a variable: the kernel may be writing over the source.
template <Repeat R>
class ByteSource {
public:
    explicit ByteSource(const BYTE* source) : source_(source) {}
    // The byte of output pixel i; pair reads also say whether the two bytes were 0 and 255.
    BYTE next(unsigned i, bool& edge)
    {
        if constexpr (R == Repeat::Pair) {
            const BYTE a = source_[2 * i], b = source_[2 * i + 1];
            edge = (a == 0 && b == 255) || (a == 255 && b == 0);
            return std::min(a, b);
        } else if constexpr (R == Repeat::Double) {
            if (i % 2 == 0)
                held_ = source_[i / 2];
            return held_;
        } else {
            return source_[i];
        }
    }

private:
    const BYTE* source_;
    BYTE held_ = 0;
};

// Four-byte colour pixels; a pair read takes the smaller of each channel and marks a pair in which each of R, G and
// B is 0 in one pixel and 255 in the other.
template <Repeat R>
class PixelSource {
public:
    explicit PixelSource(const BYTE* source) : source_(source) {}
    void next(unsigned i, BYTE (&out)[4], bool& marked)
    {
        if constexpr (R == Repeat::Pair) {
            const BYTE* a = source_ + 8 * i;
            const BYTE* b = a + 4;
            marked = true;
            for (int k = 0; k < 4; ++k) {
                out[k] = std::min(a[k], b[k]);
                if (k > 0)
                    marked = marked && ((a[k] == 0 && b[k] == 255) || (a[k] == 255 && b[k] == 0));
            }
        } else {
            const BYTE* p = source_ + 4 * (R == Repeat::Double ? i / 2 : i);
            std::copy_n(p, 4, out);
        }
    }

private:
    const BYTE* source_;
};

inline unsigned matrixAt(const Halftoner& h, unsigned row, unsigned column)
{
    return h.matrix()[row * static_cast<unsigned>(h.matrixWidth) + (column & (h.matrixWidth - 1u))];
}

inline unsigned matrixRow(const Halftoner& h, unsigned line)
{
    return line % static_cast<unsigned>(h.matrixHeight);
}

// The threshold jitter of an even matrix byte S: +24, +20, -20 or -24.
constexpr int jitterOf(unsigned s)
{
    return s < 8 ? 24 : s <= 128 ? 20 : s <= 247 ? -20 : -24;
}

inline constexpr auto kJitter = [] {
    std::array<signed char, 256> table{};
    for (unsigned s = 0; s < 256; ++s)
        table[s] = static_cast<signed char>(jitterOf(s & 0xFE));
    return table;
}();

// A table rather than comparisons: the matrix values are random, so branches on them would be mispredicted.
inline int jitterOfLowByte(unsigned v)
{
    return kJitter[v & 0xFF];
}

// Two channels share one matrix: where their thresholds fit together the dots never overlap.
struct PairDots {
    bool a, b;
};
inline PairDots pairRule(unsigned ta, unsigned tb, unsigned u, unsigned d)
{
    const bool apart = ta + tb <= d;
    const bool b = apart ? (u >= ta) & (u < ta + tb) : d - u < tb;
    return {u < ta, b};
}

// 11 large, 10 medium, 01 small, 00 none: the largest size whose threshold the matrix value is below.
inline unsigned dotCode(const Halftoner& h, unsigned level, unsigned u)
{
    // lo <= hi <= tot: the number of thresholds u lies below is the code.
    const std::array<WORD, 3>& t = h.dotThresholds[level];
    return unsigned(u < t[0]) + unsigned(u < t[1]) + unsigned(u < t[2]);
}

// The node of a grid axis for a level: the upper node when the lower one's weight is at most the jitter byte.
inline int gridNode(const BYTE* gridIndex, unsigned level, unsigned s)
{
    const BYTE cell = gridIndex[2 * level];
    return gridIndex[2 * level + 1] <= s ? cell + 1 : cell;
}

inline const BYTE* gridNodeData(const Halftoner& h, int r, int g, int b)
{
    return h.grid() + 4 * ((r * kGridNodes + g) * kGridNodes + b);
}

// The halftoner's tables as one call reads them, held in locals: the kernels' stores into error rows and planes
// could otherwise alias the halftoner's fields and force reloads on every pixel.
struct Tables {
    const SHORT* diffusion; // E
    const SHORT* density;   // M
    const WORD* threshold;  // T
    const BYTE* grid;       // 32^3 nodes of 4 bytes (or the 2^3 corners)
    const BYTE* gridIndex;  // per level: lower node, its weight
    const WORD* matrix;     // the whole matrix
    unsigned matrixWidth;
    unsigned matrixHeight;
    unsigned columnMask;
    unsigned lastRank; // D = cells - 1
    int levels[4];
    const BYTE (*footprints)[2][256];
    const DotLevel* dotLevels;
    const WORD* gridSteps;
    const BitLevel (*bitLevels)[256];

    explicit Tables(const Halftoner& h)
        : diffusion(h.diffusionThreshold()), density(h.densityCurve()), threshold(h.threshold()), grid(h.grid()),
          gridIndex(h.gridIndex()), matrix(h.matrix()), matrixWidth(static_cast<unsigned>(h.matrixWidth)),
          matrixHeight(static_cast<unsigned>(h.matrixHeight)), columnMask(matrixWidth - 1u),
          lastRank(h.matrixCells - 1u), levels{h.diffusionLevels[0], h.diffusionLevels[1], h.diffusionLevels[2],
                                               h.diffusionLevels[3]},
          footprints(h.footprints), dotLevels(h.dotLevels), gridSteps(h.gridSteps), bitLevels(h.bitLevels)
    {
    }
    // The matrix row of a line.
    const WORD* row(unsigned line) const { return matrix + (line % matrixHeight) * matrixWidth; }
    unsigned at(const WORD* row, unsigned column) const { return row[column & columnMask]; }
    const BYTE* node(int r, int g, int b) const { return grid + 4 * ((r * kGridNodes + g) * kGridNodes + b); }
};

// On every sixteenth line the errors of positions that no run of that line covers are dropped.
void keepErrorRows(Halftoner& h, unsigned line, unsigned start, unsigned count, int firstRow, int lastRow);

// The one-ink kernels test reserved2 before touching anything.
inline bool oneInkArgumentsValid(const Run& run)
{
    return run.reserved2 == 0;
}

} // namespace tone::kernels
