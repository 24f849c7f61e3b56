/*
 * Turns a line of 8-bit samples into one-bit planes by error diffusion. The choosers at the end
 * map a halftone code, band format and plane count to two instantiations of diffuse, one for each
 * scan direction. For each pixel, diffuse takes the pending error of every plane, decides the
 * dots, and spreads what is left over to later pixels and the next line. Errors pass between lines
 * through the context's error buffer, so lines have to run in order, and the buffer must hold
 * valid errors, such as zeros, before the first.
 */
#include "src/raster/halftone.h"

#include "src/raster/bitmap.h"

#include <algorithm>
#include <vector>

namespace pagekit {
namespace {

enum class Split { TwoWay, FourWay, SevenWay };
enum class Layout { Grey, ThreeInks, FourInks };

// Where the shares of an error go: (table, offset along the line in the scan direction, next line?).
struct Share {
    int table, dx;
    bool below;
};

// The first number selects the split table for that position. Shares on the same line need dx of 1
// or more, because spread stores them at ahead[dx - 1].
template <Split S>
constexpr auto shares()
{
    if constexpr (S == Split::TwoWay)
        return std::array<Share, 2>{{{0, -1, true}, {1, 1, false}}};
    else if constexpr (S == Split::FourWay)
        return std::array<Share, 4>{{{0, -1, true}, {1, 0, true}, {2, 1, true}, {3, 1, false}}};
    else
        return std::array<Share, 7>{
            {{0, -2, true}, {1, -1, true}, {2, 0, true}, {3, 1, true}, {4, 2, true}, {5, 2, false}, {6, 1, false}}};
}

// The error state of one plane along one line.
struct PlaneErrors {
    SHORT* row; // the plane's error row; slot of pixel n is n + offset
    int offset;
    // A copy is needed because the row itself is cleared and refilled for the next line while this
    // one is still being read.
    std::vector<int> incoming; // the previous line's errors, by slot
    int ahead[3] = {0, 0, 0};  // errors for the next pixels of this line, nearest first

    PlaneErrors(SHORT* r, int off, int slots) : row(r), offset(off), incoming(r, r + slots)
    {
        std::fill(r, r + slots, SHORT(0));
    }
    // Call this exactly once per pixel and before spread: it shifts the queue, so that ahead[0]
    // then belongs to the following pixel.
    int take(int n)
    {
        const int e = incoming[std::size_t(n + offset)] + ahead[0];
        ahead[0] = ahead[1];
        ahead[1] = ahead[2];
        ahead[2] = 0;
        return e;
    }
    template <Split S>
    void spread(const RasterContext& context, int n, int dir, int e)
    {
        // The split tables cover errors from -128 to 127. An error of -135 is split as -128 (index
        // 0), and the other -7 goes to the next pixel.
        const int clamped = std::clamp(e, -128, 127);
        ahead[0] += e - clamped; // the excess goes entirely to the next pixel
        for (const Share s : shares<S>()) {
            const int part = context.splitTables[std::size_t(s.table)][std::size_t(clamped + 128)];
            // Multiplying by dir mirrors the pattern: on a right-to-left line a share with dx -1
            // lands at n + 1, still behind the scan.
            if (s.below)
                row[n + s.dx * dir + offset] = SHORT(row[n + s.dx * dir + offset] + part);
            else
                ahead[s.dx - 1] += part;
        }
    }
    int slot(int n) const { return n + offset; }
    bool inside(int n) const { return slot(n) >= 0 && slot(n) < int(incoming.size()); }
    // The errors still pending to the right are kept for the next line.
    void finish(int next, int dir)
    {
        // next is the first position past the run. A following line that scans the other way
        // starts beside it and picks these errors up; slots outside the row are skipped.
        for (int i = 0; i < 2; ++i)
            if (inside(next + i * dir))
                row[slot(next + i * dir)] = SHORT(row[slot(next + i * dir)] + ahead[i]);
    }
};

void clearBit(BYTE* plane, int x)
{
    // The leftmost pixel is the highest bit: x = 10 clears 0x20 in byte 1.
    plane[x >> 3] = BYTE(plane[x >> 3] & ~(0x80 >> (x & 7)));
}

template <Split S, Layout L, bool Wide, int Dir>
void diffuse(const DiffusionLine& job)
{
    const RasterContext& context = *job.context;
    const BitmapView line(*job.line);
    const BitmapView strip(*job.strip);
    constexpr int channels = L == Layout::Grey ? 1 : L == Layout::ThreeInks ? 3 : 4;
    // Has to agree with diffusionMargin. Half the margin lies on each side of the line, so shares
    // that reach one or two pixels past an edge still have a slot.
    const int margin = S == Split::SevenWay ? 4 : 2;
    const int offset = margin / 2;
    const int slots = job.length + margin;

    std::vector<PlaneErrors> errors;
    errors.reserve(channels);
    // errorRowLength is halved because the buffer is addressed in SHORTs.
    for (int k = 0; k < channels; ++k)
        errors.emplace_back(context.errorBuffer + std::size_t(k) * std::size_t(context.errorRowLength / 2), offset,
                            slots);
    // Every dot starts unset, as the loop below only clears bits. The fill works in whole bytes,
    // so it matches the run exactly when first and end are multiples of 8.
    for (int k = 0; k < channels; ++k)
        std::fill(strip.row(0, k) + job.first / 8, strip.row(0, k) + job.end / 8, BYTE(0xFF));

    const auto value = [&](int n, int k) -> int {
        if constexpr (Wide)
            return line.row(0)[4 * n + k];
        else
            return line.row(0, L == Layout::Grey ? 0 : k)[n];
    };
    const int start = Dir > 0 ? job.first : job.end - 1;
    const int stop = Dir > 0 ? job.end : job.first - 1;
    // The errors the previous line left behind the first pixel join it.
    for (auto& e : errors)
        for (int behind = 1; behind <= 2; ++behind)
            if (e.inside(start - behind * Dir))
                e.ahead[0] += e.incoming[std::size_t(e.slot(start - behind * Dir))];

    for (int n = start; n != stop; n += Dir) {
        // Each phase step shifts the noise by 8 entries, and the index wraps at 256: phase 3 with
        // n = 250 reads entry 18.
        const int threshold = context.thresholdNoise[std::size_t((8 * job.phase + n) & 255)];
        int in[4] = {0, 0, 0, 0};
        // Errors are taken for white pixels too, or the queue would fall out of step with n.
        for (int k = 0; k < channels; ++k)
            in[k] = errors[std::size_t(k)].take(n);
        int v[4] = {0, 0, 0, 0};
        bool white = true;
        for (int k = 0; k < (L == Layout::Grey ? 1 : 3); ++k) {
            v[k] = value(n, k);
            white = white && v[k] == 255;
        }
        if constexpr (Wide && L == Layout::FourInks)
            white = white && value(n, 3) == 255;
        if constexpr (L == Layout::Grey)
            white = false; // a grey pixel is decided like any other
        int err[4] = {0, 0, 0, 0};
        // White gets no dot however negative the error is; the error is passed on instead.
        if (white) {
            for (int k = 0; k < channels; ++k)
                err[k] = in[k];
        } else if constexpr (L != Layout::FourInks) {
            for (int k = 0; k < channels; ++k) {
                // A dot counts as 0 and a blank as 255. With a sum of 120, threshold 128 sets a
                // dot and leaves 120; threshold 110 leaves the pixel blank and passes on -135.
                const int sum = v[k] + in[k];
                if (sum < threshold) {
                    clearBit(strip.row(0, k), n);
                    err[k] = sum;
                } else {
                    err[k] = sum - 255;
                }
            }
        } else {
            int black;
            if constexpr (Wide)
                black = value(n, 3);
            else
                black = std::max({v[0], v[1], v[2]});
            const int k3 = black + in[3];
            if (k3 < threshold) {
                clearBit(strip.row(0, 3), n);
                err[3] = k3;
                // A black dot rules out colour dots here, so the colour remainders are carried on
                // whole.
                for (int k = 0; k < 3; ++k)
                    err[k] = v[k] - black + in[k];
            } else {
                err[3] = k3 - 255;
                for (int k = 0; k < 3; ++k) {
                    const int sum = v[k] - black + in[k];
                    // Remainders after removing black run from -255 to 0 for planar input, so the
                    // threshold moves down by 255. For values 200, 50, 120 and threshold 128, with
                    // no incoming error, black stays blank; -150 is below -127 and sets a dot, -80
                    // does not.
                    if (sum < threshold - 255) {
                        clearBit(strip.row(0, k), n);
                        err[k] = sum + 255;
                    } else {
                        err[k] = sum;
                    }
                }
            }
        }
        for (int k = 0; k < channels; ++k)
            errors[std::size_t(k)].template spread<S>(context, n, Dir, err[k]);
    }
    for (auto& e : errors)
        e.finish(stop, Dir);
}

template <Split S, Layout L, bool Wide>
void pair(DiffusionKernel& even, DiffusionKernel& odd)
{
    // The first kernel scans left to right and the second right to left; alternating them lets
    // finish hand its errors to the next line.
    even = diffuse<S, L, Wide, 1>;
    odd = diffuse<S, L, Wide, -1>;
}

template <Split S>
bool choose(PixelFormat band, int stripPlanes, DiffusionKernel& even, DiffusionKernel& odd)
{
    switch (band) {
    case PixelFormat::Grey8:
        pair<S, Layout::Grey, false>(even, odd);
        return true;
    case PixelFormat::Rgb8:
        // Any plane count other than 4 is treated as three inks, so the strip needs at least three
        // planes.
        if (stripPlanes == 4)
            pair<S, Layout::FourInks, false>(even, odd);
        else
            pair<S, Layout::ThreeInks, false>(even, odd);
        return true;
    case PixelFormat::Pixel32:
        if (stripPlanes == 4)
            pair<S, Layout::FourInks, true>(even, odd);
        else
            pair<S, Layout::ThreeInks, true>(even, odd);
        return true;
    default:
        // An unsupported format leaves even and odd untouched, so check the result before using
        // them.
        return false;
    }
}

} // namespace

int diffusionMargin(WORD halftone)
{
    // Only the low byte counts: 0x0103 is kernel 3 with margin 2. Unlisted codes get 4, matching
    // the seven-way default in chooseDiffusionKernels.
    const BYTE kernel = BYTE(halftone & 0xFF);
    return (kernel == 0x02 || kernel == 0x03) ? 2 : 4;
}

bool chooseDiffusionKernels(WORD halftone, PixelFormat band, int stripPlanes, DiffusionKernel& even,
                            DiffusionKernel& odd)
{
    switch (halftone & 0xFF) {
    case 0x02:
        return choose<Split::TwoWay>(band, stripPlanes, even, odd);
    case 0x03:
        return choose<Split::FourWay>(band, stripPlanes, even, odd);
    default:
        return choose<Split::SevenWay>(band, stripPlanes, even, odd);
    }
}

} // namespace pagekit
