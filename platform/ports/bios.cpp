#include "platform/ports/bios.h"

#include "platform/ports/board.h"

namespace dos {

namespace {

using win::ports::ParallelPort;
using win::ports::PortRegister;

// Control register values: compatibility mode idle, with the strobe active, and with the init line active.
constexpr BYTE idle = win::ports::ControlIdle;
constexpr BYTE strobe = idle | win::ports::ControlStrobe;
constexpr BYTE init = win::ports::ControlSelectIn;

// How many times the BIOS looks at a busy printer before it gives up.
constexpr int busyPatience = 64;

BYTE biosStatus(ParallelPort& port)
{
    return static_cast<BYTE>((port.read(PortRegister::Status) & 0xF8) ^ (PrinterAcknowledge | PrinterIoError));
}

} // namespace

BYTE biosPrinterService(BYTE function, BYTE character, WORD printer)
{
    ParallelPort* port = win::ports::board().parallel(printer + 1);
    if (!port)
        return PrinterTimedOut;
    switch (static_cast<PrinterFunction>(function)) {
    case PrinterFunction::PrintCharacter: {
        port->write(PortRegister::Data, character);
        for (int look = 0; look < busyPatience; ++look) {
            if (port->read(PortRegister::Status) & win::ports::StatusNotBusy) {
                port->write(PortRegister::Control, strobe);
                port->write(PortRegister::Control, idle);
                return biosStatus(*port);
            }
        }
        return biosStatus(*port) | PrinterTimedOut;
    }
    case PrinterFunction::Initialise:
        port->write(PortRegister::Control, init);
        port->write(PortRegister::Control, idle);
        return biosStatus(*port);
    case PrinterFunction::ReadStatus:
        return biosStatus(*port);
    }
    return biosStatus(*port);
}

int biosParallelPortCount()
{
    return win::ports::board().parallelPortCount();
}

} // namespace dos
