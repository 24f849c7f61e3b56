// headkit.dll's exports, bound by name by the driver's utility page. Each takes the page's working settings, the
// model name of those settings, the port and the model's text, and sends its job to the port before it returns:
// the caller frees the library at once. A port that cannot be opened or written ends the job without output.
#pragma once

#include "platform/kernel/exports.h"
#include "src/driver/settings/driver_settings.h"

namespace headkit {

using Maintenance = void(inkdrv::DriverSettings* settings, const char* model, const char* port, const char* modelText);

// Asks the printer to clean its head; nothing is printed.
inline constexpr win::Export<1, "UtCleanHead", Maintenance> UtCleanHead;
// Prints the head's gap-alignment patterns, one row for each calibration item.
inline constexpr win::Export<2, "UtAlignGap", Maintenance> UtAlignGap;
// Prints a few short lines from each ink's nozzles, side by side, so that a clogged nozzle shows as a gap.
inline constexpr win::Export<3, "UtPrintNozzleTestPattern", Maintenance> UtPrintNozzleTestPattern;

} // namespace headkit
