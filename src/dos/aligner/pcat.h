// The PC/AT parallel ports as the utility reaches them: the port count of the equipment word and the BIOS
// printer service.
#pragma once

#include <cstdint>

namespace aligner {

// Number of parallel ports, 0 to 3.
short GetEnablePort();
// 0 when the printer at the 1-based port can take data now, else 1.
short isPrinterEnable(short port);
// Hands one byte to the BIOS printer service for printer 0-2; the status it gives back.
std::uint8_t OutToPrn(short printer, std::uint8_t byte);

} // namespace aligner
