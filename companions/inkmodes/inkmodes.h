// inkmodes: the print modes of the Corvex head, as the weave module reads them.
//
// The head has 47 nozzles, 1/120 inch apart. Each weave table is a list of signed 16-bit words under a numeric id;
// the library holds them as resources of type 1001. The ids and layouts are the weave module's; the numbers are the
// head's.
#pragma once

#include <cstdint>
#include <span>

namespace inkmodes {

inline constexpr std::uint16_t weaveTableType = 1001;

// The words of weave table `id`; empty when the library has no such table.
std::span<const std::int16_t> weaveTable(std::uint16_t id);

// Every table id the library holds, in increasing order.
std::span<const std::uint16_t> weaveTableIds();

} // namespace inkmodes
