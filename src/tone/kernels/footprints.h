// Error-diffusion footprints. An error row holds, per pixel, the error in 32nds of an ink amount: positions not yet
// reached carry the previous line's error, positions passed the next line's. A footprint spreads a pixel's error e
// over the current line to the right (+k) and over the next line (k <= 0 written into the row now, +1 through a
// carry, since that entry still serves the current line). Weights are in 32nds; a half weight adds e >> 1.
#pragma once

#include "src/tone/halftoner.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace tone::kernels {

enum class Parity : BYTE { Any, Even, Odd };
enum class Role : BYTE {
    Add,   // current line +k, or next line k < 0: added to the row
    Self,  // next line 0: the pixel's own entry
    Carry, // next line +1
};

inline constexpr int kHalf = -1;

struct Tap {
    int offset;
    int weight; // 32nds, or kHalf
    Role role = Role::Add;
    Parity parity = Parity::Any;
    int length = 1; // consecutive offsets from `offset` with the same weight
};

template <std::size_t N>
using Footprint = std::array<Tap, N>;

// Twice the sum of the weights that apply with a parity; every footprint but X6 hands on all 32 thirty-seconds.
template <std::size_t N>
constexpr int doubledSum(const Footprint<N>& f, Parity p)
{
    int sum = 0;
    for (const Tap& t : f)
        if (t.parity == Parity::Any || t.parity == p)
            sum += t.length * (t.weight == kHalf ? 1 : 2 * t.weight);
    return sum;
}

template <std::size_t N>
constexpr bool handsOnAll(const Footprint<N>& f)
{
    return doubledSum(f, Parity::Even) == 64 && doubledSum(f, Parity::Odd) == 64;
}

// Offsets from..to of the row, each with the weight: one tap, applied as one short loop.
template <int From, int To>
constexpr auto span(int weight, Parity parity = Parity::Any)
{
    static_assert(From > 0 || To < 0, "a span never covers the pixel itself");
    return std::array<Tap, 1>{{{From, weight, Role::Add, parity, To - From + 1}}};
}

template <std::size_t... N>
constexpr auto join(const std::array<Tap, N>&... parts)
{
    std::array<Tap, (N + ...)> all{};
    std::size_t i = 0;
    ((std::copy(parts.begin(), parts.end(), all.begin() + i), i += parts.size()), ...);
    return all;
}

constexpr std::array<Tap, 1> tap(int offset, int weight, Parity parity = Parity::Any)
{
    return {{{offset, weight, offset == 0 ? Role::Self : Role::Add, parity}}};
}
constexpr std::array<Tap, 1> carry(int weight)
{
    return {{{1, weight, Role::Carry, Parity::Any}}};
}

// clang-format off
inline constexpr auto X1 = join(tap(1, 8), tap(2, 4), tap(-2, 4), tap(-1, 4), tap(0, 8), carry(4));
inline constexpr auto X2 = join(tap(1, 8), tap(2, 4), tap(-2, 4), tap(-1, 8), tap(0, 8));
inline constexpr auto X3 = join(tap(1, 4), tap(2, 4), span<3, 4>(2), tap(5, 2, Parity::Even),
                                span<-4, -2>(2), tap(-1, 4), tap(0, 4), tap(0, 2, Parity::Odd), carry(4));
inline constexpr auto X4 = join(span<1, 3>(3), span<4, 7>(1), span<-7, -6>(1), span<-5, -2>(2), tap(-1, 3), tap(0, 3),
                                carry(3));
inline constexpr auto X5 = join(span<1, 4>(2), span<5, 9>(1), tap(10, 1, Parity::Even), tap(11, 1, Parity::Odd),
                                span<-10, -5>(1), span<-4, -1>(2), tap(0, 2), carry(2));
inline constexpr auto X6 = join(span<1, 14>(1), tap(-15, 1, Parity::Even), tap(-14, 1, Parity::Odd), span<-13, -1>(1),
                                tap(0, 1), carry(1));
inline constexpr auto Y1 = join(tap(1, 4), tap(2, 4), tap(-1, 8), tap(0, 8), carry(8));
inline constexpr auto Y2 = join(tap(1, 4), tap(2, 2), tap(-2, 2), tap(-1, 4), tap(0, 16), carry(4));
inline constexpr auto Y3 = join(tap(1, 8), tap(-1, 8), tap(0, 16));
inline constexpr auto Y4 = join(span<1, 4>(2), span<-4, -2>(2), tap(-1, 4), tap(0, 8), carry(6));
inline constexpr auto Y5 = join(tap(1, 4), tap(2, 4), tap(-2, 4), tap(-1, 4), tap(0, 12), carry(4));
inline constexpr auto W1 = join(tap(1, 4), tap(1, 4, Parity::Even), tap(2, 4), tap(3, 4, Parity::Odd),
                                tap(-3, 4, Parity::Even), tap(-2, 4), tap(-1, 4), tap(-1, 4, Parity::Odd), tap(0, 8));
inline constexpr auto W2 = join(tap(1, 4), tap(2, 4), span<3, 4>(2), span<-4, -3>(2), tap(-2, 4), tap(-1, 4), tap(0, 4),
                                carry(4));
inline constexpr auto W3 = join(span<1, 3>(3), span<4, 5>(2), span<6, 7>(1), span<-7, -6>(1), span<-5, -4>(2),
                                span<-3, -1>(3), tap(0, 2));
inline constexpr auto W4 = join(span<1, 5>(2), span<6, 10>(1), span<-10, -6>(1), span<-5, -1>(2), tap(0, 2));
inline constexpr auto W5 = join(tap(1, 2), span<2, 14>(1), span<-14, -2>(1), tap(-1, 2), tap(0, 1), carry(1));
inline constexpr auto W6 = join(span<1, 9>(1), span<10, 23>(kHalf), span<-21, -10>(kHalf), span<-9, -1>(1),
                                tap(0, kHalf), carry(kHalf));
// clang-format on

static_assert(handsOnAll(X1) && handsOnAll(X2) && handsOnAll(X3) && handsOnAll(X4) && handsOnAll(X5));
static_assert(doubledSum(X6, Parity::Even) == 60 && doubledSum(X6, Parity::Odd) == 60);
static_assert(handsOnAll(Y1) && handsOnAll(Y2) && handsOnAll(Y3) && handsOnAll(Y4) && handsOnAll(Y5));
static_assert(handsOnAll(W1) && handsOnAll(W2) && handsOnAll(W3) && handsOnAll(W4) && handsOnAll(W5) && handsOnAll(W6));

enum class Shape : BYTE { X1, X2, X3, X4, X5, X6, Y1, Y2, Y3, Y4, Y5, W1, W2, W3, W4, W5, W6 };

// One tap, all of whose choices are made when the kernel is compiled; a parity tap adds nothing for the other parity.
template <Tap T>
inline void applyTap(SHORT* row, int p, int e, int half, bool odd, int& self, int& next)
{
    int v = T.weight == kHalf ? half : e * T.weight;
    if constexpr (T.parity == Parity::Even)
        v = odd ? 0 : v;
    else if constexpr (T.parity == Parity::Odd)
        v = odd ? v : 0;
    if constexpr (T.role == Role::Add)
        for (int k = 0; k < T.length; ++k)
            row[p + T.offset + k] = static_cast<SHORT>(row[p + T.offset + k] + v);
    else if constexpr (T.role == Role::Self)
        self += v;
    else
        next += v;
}

template <const auto& F, std::size_t... I>
inline void applyTaps(SHORT* row, int p, int e, bool odd, int& self, int& next, std::index_sequence<I...>)
{
    const int half = e >> 1;
    (applyTap<F[I]>(row, p, e, half, odd, self, next), ...);
}

template <const auto& F>
inline void spreadWith(SHORT* row, int p, int e, int& carryValue, bool odd)
{
    int self = carryValue;
    int next = 0;
    applyTaps<F>(row, p, e, odd, self, next, std::make_index_sequence<F.size()>{});
    row[p] = static_cast<SHORT>(self);
    carryValue = next;
}

// The footprints whose taps all lie within two pixels of the pixel itself, as weights: offsets -2..+2 (the pixel's
// own entry in the middle) and the carry.
struct NearWeights {
    bool near = false;
    int row[5] = {};
    int carry = 0;
    // The weights of offsets -2..+5 as 16-bit lanes, with the pixel's own entry and the offsets beyond +2 at 0: one
    // vector of the row takes all four additions at once.
    alignas(16) std::uint16_t lanes[8] = {};
};

template <std::size_t N>
constexpr NearWeights nearWeightsOf(const Footprint<N>& f)
{
    for (const Tap& t : f)
        if (t.weight == kHalf || t.parity != Parity::Any || t.offset < -2 || t.offset + t.length - 1 > 2)
            return {};
    NearWeights w;
    w.near = true;
    for (const Tap& t : f)
        for (int k = 0; k < t.length; ++k)
            (t.role == Role::Carry ? w.carry : w.row[t.offset + k + 2]) += t.weight;
    for (int k : {0, 1, 3, 4})
        w.lanes[k] = static_cast<std::uint16_t>(w.row[k]);
    return w;
}

// By Shape.
inline constexpr NearWeights kNearWeights[] = {
    nearWeightsOf(X1), nearWeightsOf(X2), nearWeightsOf(X3), nearWeightsOf(X4), nearWeightsOf(X5), nearWeightsOf(X6),
    nearWeightsOf(Y1), nearWeightsOf(Y2), nearWeightsOf(Y3), nearWeightsOf(Y4), nearWeightsOf(Y5), nearWeightsOf(W1),
    nearWeightsOf(W2), nearWeightsOf(W3), nearWeightsOf(W4), nearWeightsOf(W5), nearWeightsOf(W6)};
static_assert(std::size(kNearWeights) == static_cast<std::size_t>(Shape::W6) + 1);
static_assert(kNearWeights[static_cast<int>(Shape::X1)].near && kNearWeights[static_cast<int>(Shape::X2)].near);

// A footprint spread in the row itself; returns the new carry. Kept out of line: the wide footprints are rare, and
// the loops that call it stay small.
[[gnu::noinline]] int spreadInRow(Shape shape, SHORT* row, int p, int e, int carryValue, bool odd);

// Spreads e by any footprint, each unrolled when the kernel is compiled.
inline void spreadWide(Shape shape, SHORT* row, int p, int e, int& carryValue, bool odd);

// Spreads e by the chosen footprint; `odd` selects the taps marked for an odd matrix value. The wide footprints are
// spread out of line in the colour kernels, whose loops are long enough, and in place in the one-ink kernels, whose
// highlights take them often.
template <bool WideInPlace = true>
[[gnu::always_inline]] inline void spread(Shape shape, SHORT* row, int p, int e, int& carryValue, bool odd)
{
    // The dark and middle levels take near footprints, and whether a dot was placed, which is as good as random,
    // picks between them: weights from a table cost less than the mispredicted branch to a footprint's own code.
    const NearWeights& near = kNearWeights[static_cast<int>(shape)];
    if (near.near) {
        // Sixteen-bit lanes wrap as the row's entries do. The margins after the row cover the lanes beyond +2.
        using Lanes = std::uint16_t __attribute__((vector_size(16)));
        Lanes entries, weights;
        std::memcpy(&entries, row + p - 2, sizeof entries);
        std::memcpy(&weights, near.lanes, sizeof weights);
        entries += weights * static_cast<std::uint16_t>(e);
        std::memcpy(row + p - 2, &entries, sizeof entries);
        row[p] = static_cast<SHORT>(carryValue + e * near.row[2]);
        carryValue = e * near.carry;
        return;
    }
    if constexpr (WideInPlace)
        spreadWide(shape, row, p, e, carryValue, odd);
    else
        carryValue = spreadInRow(shape, row, p, e, carryValue, odd);
}

inline void spreadWide(Shape shape, SHORT* row, int p, int e, int& carryValue, bool odd)
{
    switch (shape) {
    case Shape::X1:
        return spreadWith<X1>(row, p, e, carryValue, odd);
    case Shape::X2:
        return spreadWith<X2>(row, p, e, carryValue, odd);
    case Shape::X3:
        return spreadWith<X3>(row, p, e, carryValue, odd);
    case Shape::X4:
        return spreadWith<X4>(row, p, e, carryValue, odd);
    case Shape::X5:
        return spreadWith<X5>(row, p, e, carryValue, odd);
    case Shape::X6:
        return spreadWith<X6>(row, p, e, carryValue, odd);
    case Shape::Y1:
        return spreadWith<Y1>(row, p, e, carryValue, odd);
    case Shape::Y2:
        return spreadWith<Y2>(row, p, e, carryValue, odd);
    case Shape::Y3:
        return spreadWith<Y3>(row, p, e, carryValue, odd);
    case Shape::Y4:
        return spreadWith<Y4>(row, p, e, carryValue, odd);
    case Shape::Y5:
        return spreadWith<Y5>(row, p, e, carryValue, odd);
    case Shape::W1:
        return spreadWith<W1>(row, p, e, carryValue, odd);
    case Shape::W2:
        return spreadWith<W2>(row, p, e, carryValue, odd);
    case Shape::W3:
        return spreadWith<W3>(row, p, e, carryValue, odd);
    case Shape::W4:
        return spreadWith<W4>(row, p, e, carryValue, odd);
    case Shape::W5:
        return spreadWith<W5>(row, p, e, carryValue, odd);
    case Shape::W6:
        return spreadWith<W6>(row, p, e, carryValue, odd);
    }
}

// An error row as one channel's loop walks it, with the entries around the pixel held in registers: the chain from
// one pixel's error to the next then runs through no memory. Near footprints touch only these; a wide one is spread
// in the row itself, between a flush and a reload.
class ErrorWindow {
public:
    ErrorWindow(SHORT* row, int p) : row_(row), p_(p) { load(); }

    // The pixel's own entry, as the row holds it.
    int entry() const { return static_cast<SHORT>(here_); }

    // A pixel that is not diffused hands the carry into its entry.
    void pass()
    {
        row_[p_ - 2] = static_cast<SHORT>(left2_);
        left2_ = left1_;
        left1_ = carry_;
        carry_ = 0;
        here_ = right1_;
        right1_ = row_[p_ + 2];
        ++p_;
    }

    // Spreads e by the chosen footprint; `odd` selects the taps marked for an odd matrix value.
    [[gnu::always_inline]] void spread(Shape shape, int e, bool odd)
    {
        const NearWeights& near = kNearWeights[static_cast<int>(shape)];
        if (!near.near) [[unlikely]] {
            flush();
            carry_ = spreadInRow(shape, row_, p_, e, carry_, odd);
            ++p_;
            load();
            return;
        }
        row_[p_ - 2] = static_cast<SHORT>(left2_ + e * near.row[0]);
        left2_ = left1_ + e * near.row[1];
        left1_ = carry_ + e * near.row[2];
        here_ = right1_ + e * near.row[3];
        right1_ = row_[p_ + 2] + e * near.row[4];
        carry_ = e * near.carry;
        ++p_;
    }

    // The error of a one-bit pixel of level l whose sum is s: s less the density where `dot` (0 or all ones) is set.
    // When both of the level's footprints are near, the next pixel's entry is worked out for both outcomes before
    // the dot is known, and everything the dot decides is masked, not branched on: whether a dot lands is as good as
    // random, and the chain from one pixel's error to the next then waits for no footprint or weight load.
    [[gnu::always_inline]] void spreadByDot(const BitLevel& l, int dot, int s, bool odd)
    {
        const int e = s - (l.density & dot);
        if (!l.bothNear)
            return spread(static_cast<Shape>(l.none ^ ((l.placed ^ l.none) & dot)), e, odd);
        const int hereDot = right1_ + (s - l.density) * l.weights[3];
        const int hereNone = right1_ + s * l.weights[9];
        const SHORT* w = l.weights + 6 + (-6 & dot);
        row_[p_ - 2] = static_cast<SHORT>(left2_ + e * w[0]);
        left2_ = left1_ + e * w[1];
        left1_ = carry_ + e * w[2];
        here_ = hereNone + ((hereDot - hereNone) & dot);
        right1_ = row_[p_ + 2] + e * w[4];
        carry_ = e * w[5];
        ++p_;
    }

    // Puts the entries held back into the row.
    void flush() const
    {
        row_[p_ - 2] = static_cast<SHORT>(left2_);
        row_[p_ - 1] = static_cast<SHORT>(left1_);
        row_[p_] = static_cast<SHORT>(here_);
        row_[p_ + 1] = static_cast<SHORT>(right1_);
    }

private:
    void load()
    {
        left2_ = row_[p_ - 2];
        left1_ = row_[p_ - 1];
        here_ = row_[p_];
        right1_ = row_[p_ + 1];
    }

    SHORT* row_;
    int p_;
    // Entries p - 2 .. p + 1, kept wide: only the entry read back is cut to 16 bits, which gives the same bits as
    // cutting every sum.
    int left2_ = 0, left1_ = 0, here_ = 0, right1_ = 0;
    int carry_ = 0;
};

// A pixel that is not diffused only hands the carry into its entry.
inline void passCarry(SHORT* row, int p, int& carryValue)
{
    row[p] = static_cast<SHORT>(carryValue);
    carryValue = 0;
}

} // namespace tone::kernels
