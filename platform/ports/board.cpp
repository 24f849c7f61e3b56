/*
 * Finds the port object behind a name, a number or an I/O address, and the printer behind a port.
 * The board owns its ports, and the free functions at the end all work on the one running board.
 * Lookups that find nothing answer null, or 0xFF for a read from the I/O space, and a write there
 * is dropped.
 */
#include "platform/ports/board.h"

#include <algorithm>
#include <cctype>

namespace win::ports {

namespace {

// The board is made on first use and held by pointer so that resetBoard() can replace it.
// References and port pointers taken from the old board are invalid after that.
std::unique_ptr<PortBoard>& runningBoard()
{
    static std::unique_ptr<PortBoard> board = std::make_unique<PortBoard>();
    return board;
}

} // namespace

std::optional<PortName> portNamed(std::string_view name)
{
    const std::string upper = canonicalName(name);
    if (upper == "PRN")
        return PortName{PortKind::Parallel, 1};
    // Exactly four characters with a digit at the end are accepted, so "LPT10" is no port name.
    // "LPT9" is one, though the board has no such port; the lookup by number then answers null.
    if (upper.size() != 4 || !std::isdigit(static_cast<unsigned char>(upper[3])))
        return std::nullopt;
    const int number = upper[3] - '0';
    if (upper.starts_with("LPT") && number >= 1)
        return PortName{PortKind::Parallel, number};
    if (upper.starts_with("COM") && number >= 1)
        return PortName{PortKind::Serial, number};
    return std::nullopt;
}

// The spooler is the last member declared, so the network and the still empty port lists exist
// when it is given the board.
PortBoard::PortBoard() : spooler_(*this)
{
    setParallelPortCount(1);
    setSerialPortCount(2);
}

// Ports that remain keep their state; those above the new count are destroyed. Going from 3 to 1
// and back to 2 makes a new LPT2, and a pointer to the old one is invalid.
void PortBoard::setParallelPortCount(int count)
{
    count = std::clamp(count, 0, maxParallelPorts);
    parallel_.resize(count);
    for (int i = 0; i < count; ++i)
        if (!parallel_[i])
            parallel_[i] = std::make_unique<ParallelPort>(parallelPortBases[i]);
}

ParallelPort* PortBoard::parallel(int number)
{
    if (number < 1 || number > parallelPortCount())
        return nullptr;
    return parallel_[number - 1].get();
}

void PortBoard::setSerialPortCount(int count)
{
    count = std::clamp(count, 0, maxSerialPorts);
    serial_.resize(count);
    for (auto& port : serial_)
        if (!port)
            port = std::make_unique<SerialPort>();
}

SerialPort* PortBoard::serial(int number)
{
    if (number < 1 || number > serialPortCount())
        return nullptr;
    return serial_[number - 1].get();
}

printer::Printer* PortBoard::printerOn(std::string_view portName)
{
    // A redirection wins over the cable. If its queue does not exist, the answer is null even when
    // a printer hangs on the local port.
    if (const auto queue = network_.connection(portName))
        return network_.printerOf(*queue);
    const auto name = portNamed(portName);
    if (!name)
        return nullptr;
    if (name->kind == PortKind::Parallel) {
        const ParallelPort* port = parallel(name->number);
        return port ? port->printer() : nullptr;
    }
    const SerialPort* port = serial(name->number);
    return port ? port->printer() : nullptr;
}

ParallelPort* PortBoard::parallelAt(WORD port, PortRegister& reg)
{
    // Each port answers at its base and the two addresses above it: 0x37A on the port at 0x378 is
    // register 2. `reg` is left alone when no port matches.
    for (auto& p : parallel_)
        if (port >= p->base() && port <= p->base() + 2) {
            reg = static_cast<PortRegister>(port - p->base());
            return p.get();
        }
    return nullptr;
}

BYTE PortBoard::in(WORD port)
{
    PortRegister reg{};
    if (ParallelPort* p = parallelAt(port, reg))
        return p->read(reg);
    return 0xFF; // also the delay port, which no device answers
}

void PortBoard::out(WORD port, BYTE value)
{
    PortRegister reg{};
    if (ParallelPort* p = parallelAt(port, reg))
        p->write(reg, value);
}

ParallelPort::StrobedWrite PortBoard::writeStrobed(WORD base, std::span<const BYTE> bytes, int pollsPerByte)
{
    for (auto& p : parallel_)
        if (p->base() == base)
            return p->writeStrobed(bytes, pollsPerByte);
    // Zero bytes taken, with the status read from the address behind the base; the cast keeps that
    // address within 16 bits.
    return {0, in(WORD(base + 1))};
}

PortBoard& board()
{
    return *runningBoard();
}

void resetBoard()
{
    runningBoard() = std::make_unique<PortBoard>();
}

WORD biosParallelBase(int index)
{
    const ParallelPort* port = board().parallel(index + 1);
    return port ? port->base() : 0;
}

int biosParallelPortCount()
{
    return board().parallelPortCount();
}

} // namespace win::ports

namespace win {

BYTE inp(WORD port)
{
    return ports::board().in(port);
}

void outp(WORD port, BYTE value)
{
    ports::board().out(port, value);
}

} // namespace win
