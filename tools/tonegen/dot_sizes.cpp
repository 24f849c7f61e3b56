// Dot sizes of two-bit output: for each level, how many of the cells get a small, a medium and a large dot, so that
// the covered area equals that of one-bit output at the same level. Small dots alone serve the highlights; medium
// dots take over, then large ones, along one continuous path.
#include "src/tone/halftoner.h"
#include "tools/tonegen/tables.h"

#include <algorithm>
#include <cmath>

namespace tonegen {
namespace {

struct Mix {
    double small, medium, large; // cells in 255ths
};

// The path from no dots to all large dots.
constexpr Mix kPath[] = {
    {0, 0, 0}, {150, 0, 0}, {60, 150, 0}, {12, 160, 60}, {4, 20, 231}, {0, 0, 255},
};

} // namespace

Bytes buildDotSizes(const InkModel& model, DotGrid grid)
{
    const double small = model.dotArea(Dot::Small, grid);
    const double medium = model.dotArea(Dot::Medium, grid);
    const double large = model.dotArea(Dot::Large, grid);
    const double oneBit = model.dotArea(Dot::OneBit, grid);
    auto area = [&](const Mix& m) { return (m.small * small + m.medium * medium + m.large * large) / 255.0; };

    // Where one-bit dots cover a whole cell the print is solid whatever the sizes: from there the path runs on
    // evenly to all large dots, so the top levels have no jump.
    const double end = area(kPath[std::size(kPath) - 1]);
    auto oneBitArea = [&](int level) {
        return double(level) / tone::densityCurveAt(level, kDensityHigh, kDensityLow) * oneBit;
    };
    int solid = 255;
    while (solid > 1 && oneBitArea(solid - 1) >= 1.0)
        --solid;
    Bytes out(768, 0);
    for (int level = 1; level < 256; ++level) {
        const double wanted = level < solid || solid == 255
                                  ? std::min(oneBitArea(level), end)
                                  : std::min(oneBitArea(solid), end) +
                                        (end - std::min(oneBitArea(solid), end)) * (level - solid) / (255.0 - solid);
        // The point of the path with the wanted area: the path's area rises along it.
        Mix m = kPath[std::size(kPath) - 1];
        for (std::size_t s = 1; s < std::size(kPath); ++s) {
            const double a0 = area(kPath[s - 1]), a1 = area(kPath[s]);
            if (wanted <= a1) {
                const double t = (wanted - a0) / (a1 - a0);
                const Mix& p = kPath[s - 1];
                const Mix& q = kPath[s];
                m = {p.small + t * (q.small - p.small), p.medium + t * (q.medium - p.medium),
                     p.large + t * (q.large - p.large)};
                break;
            }
        }
        int a = static_cast<int>(std::lround(m.small));
        int b = static_cast<int>(std::lround(m.medium));
        int c = static_cast<int>(std::lround(m.large));
        // A small dot is always possible below solid, so the diffusion can shed its error everywhere.
        if (level < 255)
            a = std::max(a, 1);
        else
            a = 0, b = 0, c = 255;
        while (a + b + c > 255)
            (c > 0 ? c : b) -= 1;
        out[3 * level] = static_cast<std::uint8_t>(a);
        out[3 * level + 1] = static_cast<std::uint8_t>(b);
        out[3 * level + 2] = static_cast<std::uint8_t>(c);
    }
    return out;
}

} // namespace tonegen
