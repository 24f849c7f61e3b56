#include "platform/ports/bios.h"

#include "platform/ports/board.h"

namespace dos {

namespace {

using win::ports::ParallelPort;
using win::ports::PortRegister;

// Control register values: compatibility mode idle, with the strobe active, and with the init line active.
constexpr std::uint8_t idle = win::ports::ControlNotInit | win::ports::ControlSelectIn;
constexpr std::uint8_t strobe = idle | win::ports::ControlStrobe;
constexpr std::uint8_t init = win::ports::ControlSelectIn;

// How many times the BIOS looks at a busy printer before it gives up.
constexpr int busyPatience = 64;

std::uint8_t biosStatus(ParallelPort& port)
{
    return static_cast<std::uint8_t>((port.read(PortRegister::Status) & 0xF8) ^
                                     (PrinterStatus::Acknowledge | PrinterStatus::IoError));
}

} // namespace

std::uint8_t PortPrinter::status()
{
    ParallelPort* port = win::ports::board().parallel(number_);
    return port ? biosStatus(*port) : PrinterStatus::TimeOut;
}

std::uint8_t PortPrinter::write(std::uint8_t byte)
{
    ParallelPort* port = win::ports::board().parallel(number_);
    if (!port)
        return PrinterStatus::TimeOut;
    port->write(PortRegister::Data, byte);
    for (int look = 0; look < busyPatience; ++look) {
        if (port->read(PortRegister::Status) & win::ports::StatusNotBusy) {
            port->write(PortRegister::Control, strobe);
            port->write(PortRegister::Control, idle);
            return biosStatus(*port);
        }
    }
    return static_cast<std::uint8_t>(biosStatus(*port) | PrinterStatus::TimeOut);
}

std::uint8_t PortPrinter::initialise()
{
    ParallelPort* port = win::ports::board().parallel(number_);
    if (!port)
        return PrinterStatus::TimeOut;
    port->write(PortRegister::Control, init);
    port->write(PortRegister::Control, idle);
    return biosStatus(*port);
}

} // namespace dos
