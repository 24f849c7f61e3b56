// Dot-size tone compensation: the output curves corrected for dots that spread beyond their cell.
//
// A printed dot of size d (0.5 = exactly its cell, up to 1.5) covers parts of its neighbours. For each halftone
// method the engine simulates the coverage that each level produces and replaces every output-table entry by the
// level at which the simulated coverage reaches it, so that the printed tone follows the intended one.
#pragma once

#include "src/raster/fixed.h"

#include <array>
#include <cstdint>
#include <span>

namespace pagekit::tone {

using fixed::Fix;
using Table = std::array<std::uint8_t, 256>;

// The five area terms of a dot of size d in its cell.
struct DotTerms {
    Fix a, b, c, d, e;
};
DotTerms dotModel(Fix d);

void compensateForDiffusion(Table& table, Fix d, unsigned minimum);
// matrix: 8 x 8 values 1-63, row by row.
void compensateForMatrix(Table& table, Fix d, std::span<const std::uint8_t, 64> matrix, int minimum);
// array: width x height values 0-255, top row first.
void compensateForThresholdArray(Table& table, Fix d, const std::uint8_t* array, int width, int height,
                                 unsigned minimum);

} // namespace pagekit::tone
