// Two-bit error diffusion: large and medium dots are placed by the matrix from the dot-size tables, as in ordered
// dither; only the small dot is decided by error diffusion, and the error of every placed dot is carried on.
#include "src/tone/kernels/footprints.h"
#include "src/tone/kernels/kernels.h"
#include "src/tone/kernels/smoother.h"

#include <bit>
#include <utility>

namespace tone::kernels {
namespace {

// The dot-size code of level x on matrix value u, its small dot decided by the error; every dot is charged 255.
template <Form F, bool Colour, bool Rounded>
[[gnu::always_inline]] inline unsigned diffuseDot(const Tables& t, SHORT* row, int p, unsigned x, unsigned u,
                                                  int jitter, int& carry, bool odd)
{
    const DotLevel& level = t.dotLevels[x];
    const int entry = row[p];
    const int q = level.total + (Rounded ? (entry + 16) >> 5 : entry / 32);
    // large <= mediumOrLarge, so counting the thresholds u lies below gives the code without branching on the matrix.
    const unsigned belowLo = u < level.large;
    const unsigned belowHi = u < level.mediumOrLarge;
    const unsigned smallDot = level.hasSmall & unsigned(q >= level.threshold + jitter);
    const unsigned code = belowLo + belowHi + (belowHi | smallDot);
    // Masked rather than branched on: whether a dot lands is as good as random.
    const int e = q - (255 & -static_cast<int>(code != 0));
    // Both footprints are read before the code is known, off the path from one pixel's error to the next.
    const Shape placed = static_cast<Shape>(level.footprints[Colour][0]);
    const Shape none = static_cast<Shape>(level.footprints[Colour][1]);
    spread<!Colour>(code == 0 ? none : placed, row, p, e, carry, odd);
    return code;
}

template <Form F, Repeat R>
WORD oneInkDotDiffusionKernel(const Run& run)
{
    // Held in locals: the stores into the planes could otherwise alias the run.
    const unsigned count = run.count, start = run.start;
    if (!oneInkArgumentsValid(run))
        return TM_ERR_RESERVED2;
    Halftoner& h = run.h;
    keepErrorRows(h, run.line, start, count, 1, 1);
    SHORT* row = h.errorRow(1);
    const SHORT* black = h.blackTable();
    const unsigned jitterSpan = static_cast<unsigned>(black[0]);
    const Tables tables(h);
    const WORD* matrixLine = tables.row(run.line);
    ByteSource<R> source(run.source);
    PlaneWriter<2> out(run.destination, run.firstPixel);
    int carry = 0;
    for (unsigned i = 0; i < count; ++i) {
        const int p = static_cast<int>(start + i);
        bool edge = false;
        const BYTE b = source.next(i, edge);
        if (b == 255) {
            passCarry(row, p, carry);
            out.put(0);
            continue;
        }
        const unsigned v = tables.at(matrixLine, static_cast<unsigned>(p));
        const unsigned x = static_cast<unsigned>(black[1 + b + tables.at(matrixLine, p + 24u) % jitterSpan]);
        unsigned code = diffuseDot<F, false, false>(tables, row, p, x, v, jitterOfLowByte(v), carry, v & 1);
        if (R == Repeat::Pair && edge)
            code = 1;
        out.put(code);
    }
    out.finish();
    return TM_OK;
}

// How a colour entry reads its pixels.
enum class Source {
    Grid,   // R, G, B in bytes 1..3, through the grid
    Direct, // bytes 0..3 are the ink levels
    Half,   // two grid pixels per output pixel, one matrix row
};

// A diffused channel of a colour run: its error row, the carry into the next line's entry after the pixel, and
// whether each of the last five pixels had a small dot amount (bit 4 the latest); five without stop the diffusion.
struct DotChannel {
    SHORT* row;
    int carry = 0;
    int history = 16;
};

// The code of one diffused colour channel of level x on matrix value u.
template <Form F, bool Rounded>
[[gnu::always_inline]] inline unsigned diffuseDotChannel(const Tables& t, DotChannel& c, int p, unsigned x, unsigned u,
                                                         int jitter, bool odd)
{
    if (c.history == 0) {
        passCarry(c.row, p, c.carry);
        const DotLevel& level = t.dotLevels[x];
        // large <= mediumOrLarge: below large is below both, so the two bits make 11, 10 or 00.
        return (unsigned(u < level.mediumOrLarge) << 1) | unsigned(u < level.large);
    }
    return diffuseDot<F, true, Rounded>(t, c.row, p, x, u, jitter, c.carry, odd);
}

template <Form F, Repeat R, Source Src>
WORD colorDotDiffusionKernel(const Run& run)
{
    // Held in locals: the stores into the planes could otherwise alias the run.
    const unsigned count = run.count, start = run.start;
    Halftoner& h = run.h;
    keepErrorRows(h, run.line, start, count, 1, 3);
    constexpr bool kGrid = Src != Source::Direct;
    constexpr bool kHalf = Src == Source::Half;
    if (F == Form::Y && kGrid && h.matrixCells != 16384)
        return TM_ERR_MISSING;

    // Channel 2 is dithered.
    DotChannel c0{h.errorRow(1)}, c1{h.errorRow(2)}, c3{h.errorRow(3)};
    NodeSmoother smoother;
    const Tables tables(h);
    const unsigned d = tables.lastRank;
    const WORD* row1 = tables.row(run.line);
    const WORD* row2 = tables.row(run.line + 24);
    // The shift that brings a matrix value into 0..255.
    const int shift = std::bit_width(static_cast<unsigned>((h.matrixCells + 1u) >> 9));
    PixelSource<R> source(run.source);
    Planes<2> planes(run);
    for (unsigned i = 0; i < count; ++i) {
        const unsigned p = start + i;
        BYTE px[4];
        bool marked = false;
        source.next(i, px, marked);
        const bool white = kGrid ? isWhite(px) : (px[0] | px[1] | px[2] | px[3]) == 0;
        if (white) {
            for (DotChannel* c : {&c0, &c1, &c3})
                passCarry(c->row, static_cast<int>(p), c->carry);
            planes.put(0, 0, 0, 0);
            continue;
        }
        unsigned v[4], w;
        if constexpr (kHalf) {
            v[0] = tables.at(row1, p);
            v[1] = d - v[0];
            v[2] = d - tables.at(row1, p + 48);
            v[3] = d - v[2];
            w = v[0];
        } else {
            v[0] = tables.at(row1, p);
            v[1] = tables.at(row2, p + 16);
            v[2] = tables.at(row1, p + 48);
            v[3] = tables.at(row2, p + 40);
            w = tables.at(row1, p + 24);
        }
        const unsigned s = ((kHalf ? v[0] >> 5 : w >> shift)) & 0xFE;
        const int jitter = kJitter[s];
        int g[4];
        if constexpr (kGrid) {
            int idx[3];
            const std::uint32_t node =
                smoother.apply(idx, readNode(tables, px, s, idx), (kHalf ? w : ~w) & 1, kAllInks);
            for (int k = 0; k < 4; ++k)
                g[k] = static_cast<int>(inkOf(node, k));
        } else {
            for (int k = 0; k < 4; ++k)
                g[k] = px[k];
        }
        unsigned code[4];
        code[2] = dotCode(h, static_cast<unsigned>(g[2]), v[2]);
        // Bit 0 of a history falls out as it moves down.
        for (auto [c, k] : {std::pair{&c3, 3}, std::pair{&c0, 0}, std::pair{&c1, 1}})
            c->history = (c->history >> 1) | (tables.dotLevels[g[k]].hasSmall << 4);
        // Taps marked for an even matrix value apply when W is odd, and the other way round.
        const bool odd = !(w & 1);
        const int at = static_cast<int>(p);
        using U = unsigned;
        if (kHalf && marked) {
            passCarry(c3.row, at, c3.carry);
            code[3] = 1;
        } else {
            code[3] = diffuseDotChannel<F, kHalf>(tables, c3, at, U(g[3]), v[3], jitter, odd);
        }
        code[0] = diffuseDotChannel<F, kHalf>(tables, c0, at, U(g[0]), v[0], jitter, odd);
        code[1] = diffuseDotChannel<F, kHalf>(tables, c1, at, U(g[1]), v[1], -jitter, odd);
        planes.put(code[0], code[1], code[2], code[3]);
    }
    planes.finish();
    return TM_OK;
}

template <Form F, Repeat R>
Kernel oneInkWith()
{
    return &oneInkDotDiffusionKernel<F, R>;
}

template <Form F, Source Src>
Kernel colourWith(Repeat r)
{
    return r == Repeat::Double ? &colorDotDiffusionKernel<F, Repeat::Double, Src>
                               : &colorDotDiffusionKernel<F, Repeat::Single, Src>;
}

} // namespace

Kernel oneInkDotDiffusion(Form form, Repeat repeat)
{
    const bool repeated = repeat == Repeat::Double;
    switch (form) {
    case Form::X:
        return repeated ? oneInkWith<Form::X, Repeat::Double>() : oneInkWith<Form::X, Repeat::Single>();
    case Form::W:
        return repeated ? oneInkWith<Form::W, Repeat::Double>() : oneInkWith<Form::W, Repeat::Single>();
    default:
        return repeat == Repeat::Pair ? oneInkWith<Form::Y, Repeat::Pair>()
               : repeated             ? oneInkWith<Form::Y, Repeat::Double>()
                                      : oneInkWith<Form::Y, Repeat::Single>();
    }
}

Kernel colorDotDiffusion(Form form, Repeat repeat, bool directInks)
{
    switch (form) {
    case Form::X:
        return directInks ? colourWith<Form::X, Source::Direct>(repeat) : colourWith<Form::X, Source::Grid>(repeat);
    case Form::W:
        return directInks ? colourWith<Form::W, Source::Direct>(repeat) : colourWith<Form::W, Source::Grid>(repeat);
    default:
        if (directInks)
            return colourWith<Form::Y, Source::Direct>(repeat);
        if (repeat == Repeat::Pair)
            return &colorDotDiffusionKernel<Form::Y, Repeat::Pair, Source::Half>;
        return colourWith<Form::Y, Source::Grid>(repeat);
    }
}

} // namespace tone::kernels
