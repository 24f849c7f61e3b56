// The PC's ports, and the printers they lead to.
//
// One process is one PC, so there is one board: parallel ports LPT1 to LPT3 at their I/O bases (with the BIOS table
// that names them), serial ports COM1 to COM4, the network's print queues and the system's print spooler. Each port
// can lead to a printer; tests connect printers, take them away and set their readiness to inject faults. The I/O
// port space reaches the parallel ports' registers.
#pragma once

#include "platform/ports/network.h"
#include "platform/ports/parallel.h"
#include "platform/ports/serial.h"
#include "platform/ports/spooler.h"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace win::ports {

inline constexpr int maxParallelPorts = 3;
inline constexpr int maxSerialPorts = 4;
inline constexpr WORD parallelPortBases[maxParallelPorts] = {0x378, 0x278, 0x3BC};

enum class PortKind : std::uint8_t { Parallel, Serial };

struct PortName {
    PortKind kind;
    int number; // from 1
};

// "LPT1", "lpt1:", "COM2:", "PRN" (LPT1); nullopt for other names.
std::optional<PortName> portNamed(std::string_view name);

class PortBoard {
public:
    // The PC/AT as it usually comes: one parallel port and two serial ports.
    PortBoard();

    void setParallelPortCount(int count);
    int parallelPortCount() const { return static_cast<int>(parallel_.size()); }
    ParallelPort* parallel(int number);

    void setSerialPortCount(int count);
    int serialPortCount() const { return static_cast<int>(serial_.size()); }
    SerialPort* serial(int number);

    NetworkPrinting& network() { return network_; }
    Spooler& spooler() { return spooler_; }

    // The printer a port leads to: through the network when the port is redirected, else at the end of its cable.
    printer::Printer* printerOn(std::string_view portName);

    BYTE in(WORD port);
    void out(WORD port, BYTE value);
    // A run of bytes through the handshake of the parallel port at `base` (ParallelPort::writeStrobed). Where no
    // port is, nothing is taken and the status is what the empty lines read.
    ParallelPort::StrobedWrite writeStrobed(WORD base, std::span<const BYTE> bytes, int pollsPerByte);

private:
    ParallelPort* parallelAt(WORD port, PortRegister& reg);

    std::vector<std::unique_ptr<ParallelPort>> parallel_;
    std::vector<std::unique_ptr<SerialPort>> serial_;
    NetworkPrinting network_;
    Spooler spooler_;
};

// The running PC's ports.
PortBoard& board();
// A new board as the PC comes, for a test that starts afresh.
void resetBoard();

// The BIOS table of parallel ports: the I/O base of LPT(index + 1), 0 when there is none; and how many there are.
WORD biosParallelBase(int index);
int biosParallelPortCount();

} // namespace win::ports

namespace win {

// The I/O port space. A port that no device answers reads 0xFF.
BYTE inp(WORD port);
void outp(WORD port, BYTE value);

} // namespace win
