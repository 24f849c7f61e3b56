// Whether a printer's driver belongs to this printing system: only such queues are scheduled, set up or paused. The
// answer is asked of the driver once and then kept in jobdesk.ini [Drivers].
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace jobdesk {

bool driverFamilyTest(std::string_view driver);

// The driver's pictures of its queue (image 0 of the device), copied out of the driver as a packed DIB; empty when
// it has none, or none of the form of the program's own strip.
std::vector<std::uint8_t> fetchPrinterPicture(std::string_view driver, std::string_view device);

} // namespace jobdesk
