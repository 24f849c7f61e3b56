// The BIOS printer service (int 17h) and the parallel ports of the equipment word (int 11h), for DOS programs.
//
// Printing a character waits while the printer is busy, up to the BIOS time-out, then strobes the byte out through the
// port's registers. The status returned has the BIOS's own bit sense: the acknowledge and error bits are the
// complements of the port's nAck and nFault lines.
#pragma once

#include "platform/win/types.h"

namespace dos {

using win::BYTE;
using win::WORD;

enum class PrinterFunction : BYTE { PrintCharacter = 0, Initialise = 1, ReadStatus = 2 };

enum PrinterStatus : BYTE {
    PrinterTimedOut = 0x01,
    PrinterIoError = 0x08,
    PrinterSelected = 0x10,
    PrinterOutOfPaper = 0x20,
    PrinterAcknowledge = 0x40,
    PrinterNotBusy = 0x80,
};

// int 17h: AH = function, AL = character, DX = printer number from 0. The result is the status in AH.
BYTE biosPrinterService(BYTE function, BYTE character, WORD printer);

// The number of parallel ports, as bits 14 and 15 of the equipment word give it.
int biosParallelPortCount();

} // namespace dos
