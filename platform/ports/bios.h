// The BIOS printer service (int 17h) over the PC's parallel ports.
//
// What the BIOS finds at a port is the port's registers and the printer on its cable: printing a character waits
// while the printer is busy, up to the BIOS time-out, then strobes the byte out; initialising pulses the init line.
// The status has the BIOS's own bit sense: its acknowledge and error bits are the complements of the port's nAck and
// nFault lines.
#pragma once

#include "platform/dos/pc.h"

namespace dos {

class PortPrinter : public ParallelPrinter {
public:
    // The parallel port LPTn of the PC's board, n from 1.
    explicit PortPrinter(int number) : number_(number) {}

    std::uint8_t status() override;
    std::uint8_t write(std::uint8_t byte) override;
    std::uint8_t initialise();

private:
    int number_;
};

} // namespace dos
