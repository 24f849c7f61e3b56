// pagekit's own resources: the tables (RCDATA) of the colour matrix's tone values and tone table, the error-diffusion
// thresholds and the four 8 x 8 dither matrices, generated from their defining formulas and never typed in; and the
// texts that name the profiles the output channel reads. The module file carries them all; the engine reads them
// from there, and from these definitions when it runs without its module file (as in its own tests).
#pragma once

#include "platform/win/types.h"

#include <span>

namespace pagekit::resources {

enum Id : win::WORD {
    ToneValues = 100,     // 256 s16: eight times the tone-table index of each 8-bit level
    ToneTable = 101,      // 2,288 bytes: level by tone index, 255 at 0 falling to 0
    DiffusionNoise = 102, // 256 u16 thresholds around 128
    DitherMatrix1 = 111,  // 111-114: 8 x 8 dither matrices, values 1-63
};

enum TextId : win::WORD {
    WindowsSection = 1000,    // "windows": win.ini's section of the retry time-out
    PortsSection = 1001,      // "ports": win.ini's section of the serial ports' settings
    RetryTimeoutKey = 1002,   // "TransmissionRetryTimeout"
    SpoolManagerIni = 1010,   // "jobdesk.ini": the spool manager's profile
    SpoolManagerPorts = 1011, // "Ports": its section of the ports whose jobs go to the system's spooler
};

inline constexpr win::WORD tableIds[] = {ToneValues,        ToneTable,         DiffusionNoise,   DitherMatrix1,
                                         DitherMatrix1 + 1, DitherMatrix1 + 2, DitherMatrix1 + 3};
inline constexpr win::WORD textIds[] = {WindowsSection, PortsSection, RetryTimeoutKey, SpoolManagerIni,
                                        SpoolManagerPorts};

// The bytes of a table, empty for an unknown id.
std::span<const win::BYTE> bytes(win::WORD id);
// A text, empty for an unknown id.
const char* text(win::WORD id);

} // namespace pagekit::resources
