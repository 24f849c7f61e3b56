// The PC parallel port driven directly: compatibility-mode writes with the strobe and busy handshake, a printer
// reset, and IEEE 1284 nibble-mode reads of reverse data or the device id.
#pragma once

#include "platform/win/types.h"

#include <utility>

namespace pagekit::parallel {

using win::BYTE;
using win::WORD;

// The I/O base of PRN: (index 0) and LPTn: (index n - 1) from the BIOS table.
WORD biosPortBase(int index);

// Writes bytes with the strobe and busy handshake until the printer stops taking them: a printer in error, off line
// or out of paper takes nothing more, and one that stays busy for 15 looks at a byte leaves it for later. The port
// runs the handshake for the whole run of bytes. The bytes written and the last status read.
struct WriteResult {
    WORD written;
    BYTE status;
};
WriteResult writeBytes(WORD base, const BYTE* data, WORD count);
void resetPrinter(WORD base);

// IEEE 1284. Failures 2-5 are the events that did not come (negotiation) or the handshake that timed out.
WORD negotiate(WORD base, BYTE extensibility); // low byte 0 or the failure; high byte 1: reverse data waiting
bool dataAvailable(WORD base);
WORD readNibbleByte(WORD base); // low byte the data; high byte 0 done, 1 no data, 2-4 a time-out
WORD terminate(WORD base);
WORD endNibbleMode(WORD base);

} // namespace pagekit::parallel
