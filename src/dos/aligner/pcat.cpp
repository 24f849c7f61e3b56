/*
 * Asks the current dos::Pc for the port count, printer status and byte output.
 */
#include "src/dos/aligner/pcat.h"

#include "platform/dos/pc.h"
#include "platform/ports/bios.h"

namespace aligner {

short GetEnablePort()
{
    // Bits 14 and 15 hold the count: 0x8000 gives 2.
    return short((dos::Pc::current().equipment() >> 14) & 3);
}

short isPrinterEnable(short port)
{
    const std::uint8_t status = dos::Pc::current().printerStatus(port - 1);
    return (status & dos::PrinterNotBusy) ? 0 : 1;
}

std::uint8_t OutToPrn(short printer, std::uint8_t byte)
{
    return dos::Pc::current().printByte(printer, byte);
}

} // namespace aligner
