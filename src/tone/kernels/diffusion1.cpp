// One-bit error diffusion with level-dependent footprints: the error of dark pixels goes to a few close neighbours,
// that of light pixels is spread wide so that isolated dots do not clump. The matrix adds a small threshold jitter
// and a parity that breaks up regular patterns.
#include "src/tone/kernels/footprints.h"
#include "src/tone/kernels/kernels.h"
#include "src/tone/kernels/lastpixel.h"
#include "src/tone/kernels/smoother.h"

namespace tone::kernels {
namespace {

// Diffuses one channel of value v at position p; true when a dot is placed. `lowered` picks the footprints of
// L3 lowered by one.
template <Form F, bool Colour = false>
[[gnu::always_inline]] inline bool diffuseBit(const Tables& t, SHORT* row, int p, int v, int threshold, int& carry,
                                              bool odd, bool lowered)
{
    const int s = v + (row[p] >> 5);
    const bool dot = s >= threshold;
    // What a dot takes off, masked rather than branched on: whether a dot lands is as good as random.
    const int e = s - (t.density[v] & -static_cast<int>(dot));
    // Both footprints are read before the dot is known: the choice then costs no load on the path from one pixel's
    // error to the next.
    const Shape none = static_cast<Shape>(t.footprints[0][lowered][v]);
    const Shape placed = static_cast<Shape>(t.footprints[1][lowered][v]);
    spread<!Colour>(dot ? placed : none, row, p, e, carry, odd);
    return dot;
}

template <Form F, Repeat R>
WORD oneInkDiffusionKernel(const Run& run)
{
    // Held in locals: the stores into the planes could otherwise alias the run.
    const unsigned count = run.count, start = run.start;
    if (!oneInkArgumentsValid(run))
        return TM_ERR_RESERVED2;
    Halftoner& h = run.h;
    keepErrorRows(h, run.line, start, count, 1, 1);
    SHORT* row = h.errorRow(1);
    const SHORT* black = h.blackTable();
    const Tables t(h);
    const SHORT* e = t.diffusion;
    const WORD* matrixLine = t.row(run.line);
    ByteSource<R> source(run.source);
    PlaneWriter<1> out(run.destination, run.firstPixel);
    int carry = 0;
    for (unsigned i = 0; i < count; ++i) {
        const int p = static_cast<int>(start + i);
        bool edge = false;
        const int v = black[source.next(i, edge)];
        if (v == 0) {
            passCarry(row, p, carry);
            out.put(0);
            continue;
        }
        const unsigned m = t.at(matrixLine, static_cast<unsigned>(p));
        const bool odd = m & 1;
        out.put(diffuseBit<F>(t, row, p, v, e[v] + jitterOfLowByte(m), carry, odd, F != Form::W && !odd));
    }
    out.finish();
    return TM_OK;
}

// Which channels lower L3 by one, and for which parity.
template <Form F>
struct LoweredLevels {
    static bool channel0(bool odd) { return F != Form::W && !odd; }
    static bool channel1(bool odd) { return F == Form::Y && odd; }
    static bool channel3(bool odd) { return F != Form::W && odd; }
};

// A diffused channel of a colour run: its error row, the carry into the next line's entry after the pixel, and
// whether each of the last five pixels had ink (bit 4 the latest); five without ink stop the diffusion.
struct DiffusedChannel {
    SHORT* row;
    int carry = 0;
    int history = 31;
};

template <Form F>
[[gnu::always_inline]] inline bool diffuseChannel(const Tables& t, DiffusedChannel& c, int p, int v, int threshold,
                                                  bool parity, bool lowered)
{
    c.history = (c.history >> 1) | (v != 0 ? 16 : 0);
    if (c.history == 0) {
        passCarry(c.row, p, c.carry);
        return false;
    }
    return diffuseBit<F, true>(t, c.row, p, v, threshold, c.carry, parity, lowered);
}

template <Form F, Repeat R>
WORD colorDiffusionKernel(const Run& run)
{
    // Held in locals: the stores into the planes could otherwise alias the run.
    const unsigned count = run.count, start = run.start;
    Halftoner& h = run.h;
    keepErrorRows(h, run.line, start, count, 1, 3);
    // Channel 2 is dithered.
    DiffusedChannel c0{h.errorRow(1)}, c1{h.errorRow(2)}, c3{h.errorRow(3)};
    NodeSmoother smoother;
    const Tables tables(h);
    const SHORT* e = tables.diffusion;
    const WORD* t = tables.threshold;
    const WORD* matrixLine = tables.row(run.line);
    PixelSource<R> source(run.source);
    Planes<1> planes(run);
    const unsigned diffused = count & ~1u; // the last pixel of an odd run is dithered
    for (unsigned i = 0; i < diffused; ++i) {
        const int p = static_cast<int>(start + i);
        BYTE px[4];
        bool marked = false;
        source.next(i, px, marked);
        if (isWhite(px)) {
            for (DiffusedChannel* c : {&c0, &c1, &c3})
                passCarry(c->row, p, c->carry);
            planes.put(0, 0, 0, 0);
            continue;
        }
        const unsigned m = tables.at(matrixLine, static_cast<unsigned>(p));
        const bool odd = m & 1;
        const int jitter = jitterOfLowByte(m);
        int idx[3];
        const std::uint32_t node = smoother.apply(idx, readNode(tables, px, m & 0xFE, idx), ~m & 1, kAllInks);
        const int v[4] = {int(inkOf(node, 0)), int(inkOf(node, 1)), int(inkOf(node, 2)), int(inkOf(node, 3))};
        using L = LoweredLevels<F>;
        const bool dot3 = diffuseChannel<F>(tables, c3, p, v[3], e[v[3]] + jitter, !odd, L::channel3(odd));
        const bool dot0 = diffuseChannel<F>(tables, c0, p, v[0], e[v[0]] + jitter, odd, L::channel0(odd));
        const bool dot1 = diffuseChannel<F>(tables, c1, p, v[1], e[v[1]] - jitter, !odd, L::channel1(odd));
        planes.put(dot0, dot1, m < t[v[2]], dot3);
    }
    if (count & 1) {
        BYTE px[4];
        bool marked = false;
        source.next(count - 1, px, marked);
        const unsigned m = tables.at(matrixLine, start + count - 1);
        const auto bits = lastPixelByPairs(h, px, m, LastPixelNode::Halfway);
        planes.put(bits[0], bits[1], bits[2], bits[3]);
    }
    planes.finish();
    return TM_OK;
}

// The pixels of a colour run are taken in chunks: first the nodes of a chunk, then one tight loop per ink over it.
inline constexpr unsigned kChunk = 128;

// What the nodes of a chunk give: per pixel its matrix value, the diffused channel's level and the dithered
// channels' thresholds. Paper white gives level 0 and thresholds 0: no dots, and the diffused ink only hands on its
// carry.
struct GridChunk {
    WORD v[kChunk];
    BYTE diffusedLevel[kChunk];
    WORD threshold[3][kChunk]; // channels 3, 0 and 2
};

// The nodes of the n pixels from `from`, the first at position `first`. Kept out of line, away from the error row and
// the planes, so that the loop holds its tables and the smoother in registers.
template <Repeat R>
[[gnu::noinline]] void readGridChunk(const Tables& tables, const WORD* matrixLine, const PixelSource<R>& source,
                                     unsigned from, unsigned first, unsigned n, NodeSmoother& smoothing,
                                     GridChunk& chunk)
{
    const WORD* t = tables.threshold;
    PixelSource<R> pixels = source;
    NodeSmoother smoother = smoothing;
    for (unsigned i = 0; i < n; ++i) {
        BYTE px[4];
        bool marked = false;
        pixels.next(from + i, px, marked);
        const unsigned m = tables.at(matrixLine, first + i);
        chunk.v[i] = static_cast<WORD>(m);
        if (isWhite(px)) {
            chunk.diffusedLevel[i] = 0;
            chunk.threshold[0][i] = chunk.threshold[1][i] = chunk.threshold[2][i] = 0;
            continue;
        }
        int idx[3];
        const std::uint32_t node =
            smoother.apply(idx, readNode(tables, px, m & 0xFE, idx), (~m >> 2) & 1, kAllButChannel2);
        chunk.diffusedLevel[i] = static_cast<BYTE>(inkOf(node, 1));
        chunk.threshold[0][i] = t[inkOf(node, 3)];
        chunk.threshold[1][i] = t[inkOf(node, 0)];
        chunk.threshold[2][i] = t[inkOf(node, 2)];
    }
    smoothing = smoother;
}

template <Repeat R>
WORD gridChannelDiffusionKernel(const Run& run)
{
    // Held in locals: the stores into the planes could otherwise alias the run.
    const unsigned count = run.count, start = run.start;
    Halftoner& h = run.h;
    h.lastLine = static_cast<WORD>(run.line);
    ErrorWindow row(h.errorRow(1), static_cast<int>(start));
    NodeSmoother smoother;
    const Tables tables(h);
    const unsigned d = tables.lastRank;
    const WORD* matrixLine = tables.row(run.line);
    PixelSource<R> source(run.source);
    PlaneWriter<1> planes[4] = {{run.destination, run.firstPixel},
                                {run.destination + run.planeStride, run.firstPixel},
                                {run.destination + 2 * run.planeStride, run.firstPixel},
                                {run.destination + 3 * run.planeStride, run.firstPixel}};
    const unsigned diffused = count & ~1u;
    for (unsigned from = 0; from < diffused; from += kChunk) {
        const unsigned n = std::min(kChunk, diffused - from);
        GridChunk chunk;
        readGridChunk(tables, matrixLine, source, from, start + from, n, smoother, chunk);
        BYTE bits[4][kChunk];
        // Channel 1 is diffused; bit 2 of V stands for its parity.
        for (unsigned i = 0; i < n; ++i) {
            const int level = chunk.diffusedLevel[i];
            if (level == 0) {
                row.pass();
                bits[1][i] = 0;
                continue;
            }
            const unsigned m = chunk.v[i];
            const BitLevel& l = tables.bitLevels[0][level];
            const int s = level + (row.entry() >> 5);
            // All ones where s reaches the threshold: a dot.
            const int dot = (l.threshold - jitterOfLowByte(m) - s - 1) >> 31;
            row.spreadByDot(l, dot, s, m & 4);
            bits[1][i] = static_cast<BYTE>(dot & 1);
        }
        // Channels 3 and 0 share V by the pair rule; channel 2 is dithered on D - V.
        for (unsigned i = 0; i < n; ++i) {
            // The pair rule, spelt out over plain arrays so that the loop runs on vectors.
            const unsigned u = chunk.v[i], t3 = chunk.threshold[0][i], t0 = chunk.threshold[1][i];
            const bool apart = t3 + t0 <= d;
            bits[3][i] = u < t3;
            bits[0][i] = apart ? (u >= t3) & (u < t3 + t0) : d - u < t0;
            bits[2][i] = d - u < chunk.threshold[2][i];
        }
        for (int k = 0; k < 4; ++k)
            planes[k].putAll(bits[k], n);
    }
    row.flush();
    if (count & 1) {
        BYTE px[4];
        bool marked = false;
        source.next(count - 1, px, marked);
        const unsigned m = tables.at(matrixLine, start + count - 1);
        const auto bits = lastPixelByPairs(h, px, m, LastPixelNode::Jittered);
        for (int k = 0; k < 4; ++k)
            planes[k].put(bits[k]);
    }
    for (PlaneWriter<1>& plane : planes)
        plane.finish();
    return TM_OK;
}

template <Form F>
Kernel oneInkFor(Repeat r)
{
    switch (r) {
    case Repeat::Pair:
        return &oneInkDiffusionKernel<F, Repeat::Pair>;
    case Repeat::Double:
        return &oneInkDiffusionKernel<F, Repeat::Double>;
    default:
        return &oneInkDiffusionKernel<F, Repeat::Single>;
    }
}

template <Form F>
Kernel colourFor(Repeat r)
{
    return r == Repeat::Double ? &colorDiffusionKernel<F, Repeat::Double> : &colorDiffusionKernel<F, Repeat::Single>;
}

} // namespace

Kernel oneInkDiffusion(Form form, Repeat repeat)
{
    switch (form) {
    case Form::X:
        return oneInkFor<Form::X>(repeat);
    case Form::Y:
        return oneInkFor<Form::Y>(repeat);
    default:
        return oneInkFor<Form::W>(repeat);
    }
}

Kernel colorDiffusion(Form form, Repeat repeat)
{
    switch (form) {
    case Form::X:
        return colourFor<Form::X>(repeat);
    case Form::Y:
        return colourFor<Form::Y>(repeat);
    default:
        return colourFor<Form::W>(repeat);
    }
}

Kernel gridChannelDiffusion(Repeat repeat)
{
    return repeat == Repeat::Double ? &gridChannelDiffusionKernel<Repeat::Double>
                                    : &gridChannelDiffusionKernel<Repeat::Single>;
}

} // namespace tone::kernels
