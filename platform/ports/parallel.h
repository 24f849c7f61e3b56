// A PC parallel port at register level, and the printer-side half of its handshakes.
//
// Three registers at the port's I/O base: data (+0), status (+1) and control (+2), each bit in the register's own
// sense. In compatibility mode a strobe hands the data byte to the printer; the init line resets it. A host may
// negotiate IEEE 1284 nibble mode (extensibility byte 00) or the device id in nibble mode (04) and read bytes back four
// bits at a time on the status lines; termination returns to compatibility mode. The printer's readiness shows on the
// status lines, and a port without a printer on its cable shows no printer at all. The PC's failing port write
// (machine/faults.h) is a strobe after which the printer shows an error on the status lines for a while.
#pragma once

#include "platform/ports/openfaults.h"
#include "platform/printer/printer.h"
#include "platform/win/types.h"

#include <memory>
#include <span>

namespace win::ports {

// Status register bits.
enum StatusBit : BYTE {
    StatusNotFault = 0x08, // nFault; nDataAvail in reverse mode
    StatusSelect = 0x10,   // Select; XFlag during negotiation
    StatusPaperOut = 0x20, // PError; AckDataReq during negotiation
    StatusNotAck = 0x40,   // nAck; PtrClk in reverse mode
    StatusNotBusy = 0x80,  // the complement of the Busy line
    StatusUnusedLines = 0x07,
};

// Control register bits.
enum ControlBit : BYTE {
    ControlStrobe = 0x01,   // nStrobe active
    ControlAutoFeed = 0x02, // nAutoFd active: the 1284 request, and HostBusy low in reverse mode
    ControlNotInit = 0x04,  // nInit: clear resets the printer
    ControlSelectIn = 0x08, // nSelectIn active: compatibility mode
};

// The control register in compatibility mode between strobes.
inline constexpr BYTE ControlIdle = ControlNotInit | ControlSelectIn;

enum class PortRegister : WORD { Data = 0, Status = 1, Control = 2 };

class ParallelPort {
public:
    explicit ParallelPort(WORD base) : base_(base) {}

    WORD base() const { return base_; }

    void connect(std::shared_ptr<printer::Printer> printer) { printer_ = std::move(printer); }
    void disconnect() { printer_.reset(); }
    printer::Printer* printer() const { return printer_.get(); }

    BYTE read(PortRegister reg);
    void write(PortRegister reg, BYTE value);

    // A run of bytes through the compatibility-mode handshake, as a host's loop does it on the registers: for each
    // byte up to `pollsPerByte` looks at the status until the printer is not busy, then the byte on the data lines
    // and a strobe. It stops at the first look that shows a fault, the printer off line or out of paper, and when
    // the printer stays busy for all the polls of a byte. What the printer sees is what that loop would show it; a
    // ready printer takes the whole run at once.
    struct StrobedWrite {
        std::size_t written;
        BYTE status; // the last status read
    };
    StrobedWrite writeStrobed(std::span<const BYTE> bytes, int pollsPerByte);

    // Claimed through the comm driver (OpenComm on an LPT name), and faults of that open.
    bool claimed = false;
    OpenFaults openFaults;

private:
    // The printer's side of the IEEE 1284 phases.
    enum class Phase : std::uint8_t {
        Compatibility,
        Negotiating,     // event 2 shown: waiting for the extensibility byte's strobe
        ByteStrobed,     // event 3 seen: waiting for the strobe and request to go away
        Refused,         // the mode asked for is not offered
        ReverseIdle,     // nibble mode, between bytes
        FirstNibble,     // low nibble on the lines, nAck low
        FirstNibbleDone, // nAck high again
        SecondNibble,    // high nibble on the lines
        Terminating,     // events 23 and 24 shown: waiting for nAutoFd low
        TerminateAck,    // event 27 shown: waiting for nAutoFd high
    };

    BYTE status();
    BYTE compatibilityStatus();
    BYTE nibbleStatus(int nibble) const;
    BYTE idleReverseStatus() const;
    bool reverseDataWaiting() const;
    void controlChanged(BYTE old, BYTE now);
    bool takesEveryByte() const;
    void startNibbleMode(BYTE extensibility);
    void takeByteToSend();

    WORD base_;
    std::shared_ptr<printer::Printer> printer_;
    BYTE data_ = 0;
    BYTE control_ = ControlIdle;
    Phase phase_ = Phase::Compatibility;
    bool sendingDeviceId_ = false;
    std::vector<BYTE> deviceId_;
    std::size_t deviceIdSent_ = 0;
    int byteToSend_ = -1;
    // A host that leaves reverse mode without the termination handshake: the printer gives up after this many looks.
    int terminationLooks_ = 0;
    // After an injected write fault: the looks at the status lines for which the printer still shows its error.
    int failedWriteLooks_ = 0;
};

} // namespace win::ports
