// Ordered dither: each pixel's ink amounts against the dither matrix, one bit per ink or a two-bit dot-size code.
#include "src/tone/kernels/kernels.h"
#include "src/tone/kernels/lastpixel.h"
#include "src/tone/kernels/smoother.h"

namespace tone::kernels {
namespace {

// No error carries over between pixels: a dot lands where the matrix value is below the pixel's
// threshold, so a threshold of 100 prints on values 0 to 99 and a threshold of 0 prints nothing.
template <bool TwoLevel, Repeat R>
WORD oneInkDitherKernel(const Run& run)
{
    // Held in locals: the stores into the planes could otherwise alias the run.
    const unsigned count = run.count, start = run.start;
    if (!oneInkArgumentsValid(run))
        return TM_ERR_RESERVED2;
    Halftoner& h = run.h;
    // Set only after the argument check, so a rejected run leaves the last line as it was.
    h.lastLine = static_cast<WORD>(run.line);
    // For one-bit output T already holds the black table, so the source byte is a grey level.
    const WORD* t = h.threshold();
    const unsigned matrixLine = matrixRow(h, run.line);
    ByteSource<R> source(run.source);
    PlaneWriter<1> out(run.destination, run.firstPixel);
    for (unsigned i = 0; i < count; ++i) {
        bool edge = false;
        const BYTE b = source.next(i, edge);
        // With TwoLevel, byte 128 still takes t[0] and 129 already takes t[255]; no other entry is
        // read.
        const unsigned u = TwoLevel ? (b <= 128 ? t[0] : t[255]) : t[b];
        out.put(u != 0 && matrixAt(h, matrixLine, start + i) < u);
    }
    out.finish();
    return TM_OK;
}

// Cuts each colour byte to on or off, so a pixel can only be one of eight grid nodes. No smoother
// is involved, and the thresholds depend on that pixel alone.
template <Repeat R>
WORD cornerDitherKernel(const Run& run)
{
    // Held in locals: the stores into the planes could otherwise alias the run.
    const unsigned count = run.count, start = run.start;
    Halftoner& h = run.h;
    h.lastLine = static_cast<WORD>(run.line);
    const WORD* t = h.threshold();
    // The highest matrix value, so d - v mirrors v: with 16384 cells, 0 becomes 16383. The
    // subtraction is unsigned and relies on v not exceeding d.
    const unsigned d = h.matrixCells - 1u;
    const unsigned matrixLine = matrixRow(h, run.line);
    PixelSource<R> source(run.source);
    Planes<1> planes(run);
    for (unsigned i = 0; i < count; ++i) {
        BYTE px[4];
        bool marked = false;
        source.next(i, px, marked);
        // Bytes 129, 129, 129 count as white and print nothing, while 128 or less in any one of
        // them gives an inked node. Byte 0 is not looked at.
        const int r = px[1] > 128, g = px[2] > 128, b = px[3] > 128;
        if (r && g && b) {
            planes.put(0, 0, 0, 0);
            continue;
        }
        // Four ink bytes per node: r = 1, g = 0, b = 1 gives node 5 at offset 20. Node 7 is not
        // read, since white has already left the loop.
        const BYTE* node = h.grid() + 4 * ((r * 2 + g) * 2 + b);
        const unsigned th[4] = {t[node[0]], t[node[1]], t[node[2]], t[node[3]]};
        const unsigned v = matrixAt(h, matrixLine, start + i);
        // Only the final pixel of an odd run comes here; its four thresholds are settled together,
        // and the bits come back in channel order.
        if (i == count - 1 && (count & 1)) {
            const auto bits = pairsOnBothEnds(th, v, d);
            planes.put(bits[0], bits[1], bits[2], bits[3]);
            continue;
        }
        // Channel 3 is passed first and channel 0 second, hence pair.a goes to plane 3 and pair.b
        // to plane 0. With d = 16383, th[3] = 4000 and th[0] = 3000, values 0 to 3999 print
        // channel 3 and 4000 to 6999 channel 0, so the two stay apart. Channels 1 and 2 both count
        // down from the top of the matrix and therefore overlap.
        const PairDots pair = pairRule(th[3], th[0], v, d);
        planes.put(pair.b, d - v < th[1], d - v < th[2], pair.a);
    }
    planes.finish();
    return TM_OK;
}

// The smoother lives for the whole run and carries state from pixel to pixel, so pixels must be
// taken in order. White pixels bypass it and leave that state untouched.
template <Repeat R>
WORD gridDitherKernel(const Run& run)
{
    // Held in locals: the stores into the planes could otherwise alias the run.
    const unsigned count = run.count, start = run.start;
    Halftoner& h = run.h;
    h.lastLine = static_cast<WORD>(run.line);
    const Tables tables(h);
    const WORD* t = tables.threshold;
    const unsigned d = tables.lastRank;
    const WORD* matrixLine = tables.row(run.line);
    PixelSource<R> source(run.source);
    Planes<1> planes(run);
    NodeSmoother smoother;
    // A count of 7 gives 6 and leaves one pixel for the tail; a count of 1 skips the loop
    // altogether.
    const unsigned dithered = count & ~1u;
    for (unsigned i = 0; i < dithered; ++i) {
        BYTE px[4];
        bool marked = false;
        source.next(i, px, marked);
        if (isWhite(px)) {
            planes.put(0, 0, 0, 0);
            continue;
        }
        // One matrix value drives three steps: its low byte without bit 0 goes to the node lookup,
        // bit 2 inverted to the smoother (v = 4 passes 0, v = 0 passes 1), and the full value
        // decides the dots.
        const unsigned v = tables.at(matrixLine, start + i);
        int idx[3];
        const std::uint32_t g =
            smoother.apply(idx, readNode(tables, px, v & 0xFE, idx), (~v >> 2) & 1, kAllButChannel2);
        const PairDots pair = pairRule(t[inkOf(g, 3)], t[inkOf(g, 0)], v, d);
        planes.put(pair.b, d - v < t[inkOf(g, 1)], d - v < t[inkOf(g, 2)], pair.a);
    }
    if (count & 1) {
        BYTE px[4];
        bool marked = false;
        source.next(count - 1, px, marked);
        // The position the loop would have reached next, which keeps the tail aligned with the
        // matrix.
        const unsigned v = tables.at(matrixLine, start + count - 1);
        const auto bits = lastPixelByPairs(h, px, v, LastPixelNode::Jittered);
        planes.put(bits[0], bits[1], bits[2], bits[3]);
    }
    planes.finish();
    return TM_OK;
}

template <bool Tall, Repeat R>
WORD oneInkDotDitherKernel(const Run& run)
{
    // Held in locals: the stores into the planes could otherwise alias the run.
    const unsigned count = run.count, start = run.start;
    if (!oneInkArgumentsValid(run))
        return TM_ERR_RESERVED2;
    Halftoner& h = run.h;
    h.lastLine = static_cast<WORD>(run.line);
    const SHORT* black = h.blackTable();
    // Entry 0 holds the jitter span and the levels start at entry 1. The span is a divisor below,
    // so it must not be 0.
    const int jitterSpan = black[0];
    const unsigned matrixLine = matrixRow(h, run.line);
    ByteSource<R> source(run.source);
    PlaneWriter<2> out(run.destination, run.firstPixel);
    for (unsigned i = 0; i < count; ++i) {
        const unsigned p = start + i;
        bool edge = false;
        const BYTE b = source.next(i, edge);
        // The grey level jittered by up to the table's margin, clamped to its ends by the margins.
        const int j = static_cast<int>(matrixAt(h, matrixLine, p + 24) % static_cast<unsigned>(jitterSpan));
        // With a span of 16, byte 200 and matrix value 35, j is 3 and entry 204 is read. The
        // highest possible index is 255 + span, which the table must cover.
        const int level = black[1 + b + j];
        unsigned code = dotCode(h, static_cast<unsigned>(level), matrixAt(h, matrixLine, p));
        // Overrides even a code of 0, so a flagged pixel gets a small dot whatever its level.
        if (Tall && edge)
            code = 1;
        out.put(code);
    }
    out.finish();
    return TM_OK;
}

// Two matrix reads, 48 columns apart, serve four inks: channels 0 and 1 use v1 and its mirror,
// channels 3 and 2 use v2 and its mirror. Each couple thus fills the matrix from opposite ends.
template <Repeat R>
WORD colorDotDitherKernel(const Run& run)
{
    // Held in locals: the stores into the planes could otherwise alias the run.
    const unsigned count = run.count, start = run.start;
    Halftoner& h = run.h;
    h.lastLine = static_cast<WORD>(run.line);
    const Tables tables(h);
    const unsigned d = tables.lastRank;
    const WORD* matrixLine = tables.row(run.line);
    PixelSource<R> source(run.source);
    Planes<2> planes(run);
    NodeSmoother smoother;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned p = start + i;
        BYTE px[4];
        bool marked = false;
        source.next(i, px, marked);
        if (isWhite(px)) {
            planes.put(0, 0, 0, 0);
            continue;
        }
        const unsigned v1 = tables.at(matrixLine, p);
        const unsigned v2 = tables.at(matrixLine, p + 48);
        int idx[3];
        const std::uint32_t g = smoother.apply(idx, readNode(tables, px, v1 & 0xFE, idx), (v1 >> 2) & 1, kAllInks);
        // White pixels have already left the loop, so a mark on one prints nothing.
        const unsigned c3 = R == Repeat::Pair && marked ? 1 : dotCode(h, inkOf(g, 3), v2);
        planes.put(dotCode(h, inkOf(g, 0), v1), dotCode(h, inkOf(g, 1), d - v1), dotCode(h, inkOf(g, 2), d - v2), c3);
    }
    planes.finish();
    return TM_OK;
}

// The source bytes are the ink levels themselves, so neither grid nor smoother is used, and blank
// means four zeros rather than white.
template <Repeat R>
WORD directDotDitherKernel(const Run& run)
{
    // Held in locals: the stores into the planes could otherwise alias the run.
    const unsigned count = run.count, start = run.start;
    Halftoner& h = run.h;
    h.lastLine = static_cast<WORD>(run.line);
    const unsigned row1 = matrixRow(h, run.line);
    const unsigned row2 = matrixRow(h, run.line + 24);
    PixelSource<R> source(run.source);
    Planes<2> planes(run);
    for (unsigned i = 0; i < count; ++i) {
        const unsigned p = start + i;
        BYTE g[4];
        bool marked = false;
        source.next(i, g, marked);
        if ((g[0] | g[1] | g[2] | g[3]) == 0) {
            planes.put(0, 0, 0, 0);
            continue;
        }
        // Each channel reads its own matrix position, two of them 24 lines further on, so equal
        // levels do not put all four inks on the same pixels.
        planes.put(dotCode(h, g[0], matrixAt(h, row1, p)), dotCode(h, g[1], matrixAt(h, row2, p + 16)),
                   dotCode(h, g[2], matrixAt(h, row1, p + 48)), dotCode(h, g[3], matrixAt(h, row2, p + 40)));
    }
    planes.finish();
    return TM_OK;
}

} // namespace

Kernel oneInkDither(bool twoLevel, Repeat repeat)
{
    switch (repeat) {
    case Repeat::Pair:
        return twoLevel ? &oneInkDitherKernel<true, Repeat::Pair> : &oneInkDitherKernel<false, Repeat::Pair>;
    case Repeat::Double:
        return twoLevel ? &oneInkDitherKernel<true, Repeat::Double> : &oneInkDitherKernel<false, Repeat::Double>;
    default:
        return twoLevel ? &oneInkDitherKernel<true, Repeat::Single> : &oneInkDitherKernel<false, Repeat::Single>;
    }
}

// Repeat::Pair has no variant here and gets the Single kernel.
Kernel cornerDither(Repeat repeat)
{
    return repeat == Repeat::Double ? &cornerDitherKernel<Repeat::Double> : &cornerDitherKernel<Repeat::Single>;
}

Kernel gridDither(Repeat repeat)
{
    return repeat == Repeat::Double ? &gridDitherKernel<Repeat::Double> : &gridDitherKernel<Repeat::Single>;
}

Kernel oneInkDotDither(bool tall, Repeat repeat)
{
    if (tall) {
        switch (repeat) {
        case Repeat::Pair:
            return &oneInkDotDitherKernel<true, Repeat::Pair>;
        case Repeat::Double:
            return &oneInkDotDitherKernel<true, Repeat::Double>;
        default:
            return &oneInkDotDitherKernel<true, Repeat::Single>;
        }
    }
    // Without tall the edge flag is unused, so Pair also runs as Single.
    return repeat == Repeat::Double ? &oneInkDotDitherKernel<false, Repeat::Double>
                                    : &oneInkDotDitherKernel<false, Repeat::Single>;
}

Kernel colorDotDither(Repeat repeat)
{
    switch (repeat) {
    case Repeat::Pair:
        return &colorDotDitherKernel<Repeat::Pair>;
    case Repeat::Double:
        return &colorDotDitherKernel<Repeat::Double>;
    default:
        return &colorDotDitherKernel<Repeat::Single>;
    }
}

Kernel directDotDither(Repeat repeat)
{
    return repeat == Repeat::Double ? &directDotDitherKernel<Repeat::Double> : &directDotDitherKernel<Repeat::Single>;
}

} // namespace tone::kernels
