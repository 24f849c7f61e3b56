// The table builders of the halftone resource generator. Each returns the bytes of one resource.
#pragma once

#include "tools/tonegen/ink_model.h"

#include <cstdint>
#include <vector>

namespace tonegen {

using Bytes = std::vector<std::uint8_t>;

// The solid and light density values (x 100) every LUT carries; the halftoner's density curve follows from them.
inline constexpr int kDensityHigh = 250;
inline constexpr int kDensityLow = 100;
inline constexpr int kLutNodes = 17;

enum class BlackMode { Neutral, Vivid };

struct LutRecipe {
    DotGrid grid;
    BlackMode black = BlackMode::Neutral;
    int dotSizeTable = 0; // the resource number of the dot sizes that two-bit output uses with this LUT
};

Bytes buildLut(const InkModel& model, const LutRecipe& recipe);
// The LUT value whose one-bit dot fraction v / M(v) is nearest to f.
int levelForDotFraction(double f);

// 256 triples (small, medium, large) giving the same covered area as one-bit output of the same level.
Bytes buildDotSizes(const InkModel& model, DotGrid grid);

// A width x height permutation of the ranks 0..cells-1 by void and cluster, for cells of the given aspect
// (width / height of one cell in printed units).
Bytes buildBlueNoiseMatrix(int width, int height, double cellAspect, std::uint32_t seed);

} // namespace tonegen
