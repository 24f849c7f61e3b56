// Lays the model's readable tables out as the ModelBlock bytes that the driver carries as its model resource.
#pragma once

#include <cstdint>
#include <vector>

namespace inkdrv::model {

inline constexpr std::size_t kModelBlockSize = 10640;

// The shipped model's block: exactly kModelBlockSize bytes.
std::vector<std::uint8_t> buildModelBlock();

} // namespace inkdrv::model
