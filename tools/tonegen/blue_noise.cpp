// A blue-noise dither matrix by void and cluster: dots are ranked so that every threshold level is spread as evenly
// as possible, on a torus, so the matrix tiles without seams. Distances are measured in printed units, so that
// matrices for cells that are not square stay even on the paper.
#include "tools/tonegen/tables.h"

#include <cmath>
#include <random>

namespace tonegen {
namespace {

class Field {
public:
    Field(int width, int height, double cellAspect)
        : width_(width), height_(height), energy_(std::size_t(width) * height, 0.0),
          set_(std::size_t(width) * height, false)
    {
        // Cell area 1: width sqrt(aspect), height 1 / sqrt(aspect).
        const double sx = std::sqrt(cellAspect), sy = 1.0 / std::sqrt(cellAspect);
        constexpr double sigma = 1.5;
        for (int dy = -kReach; dy <= kReach; ++dy)
            for (int dx = -kReach; dx <= kReach; ++dx) {
                const double x = dx * sx, y = dy * sy;
                kernel_[(dy + kReach) * kSide + dx + kReach] = std::exp(-(x * x + y * y) / (2 * sigma * sigma));
            }
    }

    bool isSet(int i) const { return set_[i]; }

    void toggle(int i, bool on)
    {
        set_[i] = on;
        const double sign = on ? 1.0 : -1.0;
        const int x0 = i % width_, y0 = i / width_;
        for (int dy = -kReach; dy <= kReach; ++dy) {
            const int y = (y0 + dy + height_) % height_;
            for (int dx = -kReach; dx <= kReach; ++dx) {
                const int x = (x0 + dx + width_) % width_;
                energy_[std::size_t(y) * width_ + x] += sign * kernel_[(dy + kReach) * kSide + dx + kReach];
            }
        }
    }

    // The set cell in the densest cluster, or the empty cell in the largest void.
    int tightestCluster() const { return extreme(true); }
    int largestVoid() const { return extreme(false); }

private:
    static constexpr int kReach = 9;
    static constexpr int kSide = 2 * kReach + 1;

    int extreme(bool wantSet) const
    {
        int best = -1;
        for (int i = 0; i < int(energy_.size()); ++i) {
            if (set_[i] != wantSet)
                continue;
            if (best < 0 || (wantSet ? energy_[i] > energy_[best] : energy_[i] < energy_[best]))
                best = i;
        }
        return best;
    }

    int width_, height_;
    std::vector<double> energy_;
    std::vector<bool> set_;
    double kernel_[kSide * kSide];
};

} // namespace

Bytes buildBlueNoiseMatrix(int width, int height, double cellAspect, std::uint32_t seed)
{
    const int cells = width * height;
    const int initial = cells / 10;
    std::mt19937 random(seed);

    // An initial pattern, relaxed until its tightest cluster is also its largest void.
    Field field(width, height, cellAspect);
    for (int placed = 0; placed < initial;) {
        const int i = static_cast<int>(random() % static_cast<std::uint32_t>(cells));
        if (!field.isSet(i)) {
            field.toggle(i, true);
            ++placed;
        }
    }
    for (int move = 0; move < cells; ++move) {
        const int cluster = field.tightestCluster();
        field.toggle(cluster, false);
        const int gap = field.largestVoid();
        if (gap == cluster) {
            field.toggle(cluster, true);
            break;
        }
        field.toggle(gap, true);
    }

    std::vector<int> rank(cells, -1);
    // Ranks below the initial count: take away clusters from a copy of the pattern.
    {
        Field shrinking = field;
        for (int r = initial - 1; r >= 0; --r) {
            const int cluster = shrinking.tightestCluster();
            shrinking.toggle(cluster, false);
            rank[cluster] = r;
        }
    }
    // Ranks above: fill voids until every cell is set.
    for (int r = initial; r < cells; ++r) {
        const int gap = field.largestVoid();
        field.toggle(gap, true);
        rank[gap] = r;
    }

    Bytes out(4 + 2 * std::size_t(cells), 0);
    out[0] = static_cast<std::uint8_t>(width == 256 ? 255 : width);
    out[1] = static_cast<std::uint8_t>(height == 256 ? 255 : height);
    for (int i = 0; i < cells; ++i) {
        out[4 + 2 * i] = static_cast<std::uint8_t>(rank[i]);
        out[5 + 2 * i] = static_cast<std::uint8_t>(rank[i] >> 8);
    }
    return out;
}

} // namespace tonegen
