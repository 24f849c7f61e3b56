/*
 * Carries bytes from the Windows comm calls to a printer on a serial or parallel port. OpenComm
 * turns a port name into an id, the zero-based port number with the LPTx bit added for parallel
 * ports, and the later calls turn it back into a port that must still be open. Serial bytes wait
 * in the port's queue until drain can hand them to a ready printer, while parallel bytes are
 * strobed straight through the port's registers. Serial errors gather in the port until
 * GetCommError reports and clears them; parallel errors are read from the status lines when asked
 * for.
 */
#include "platform/machine/machine.h"
#include "platform/ports/board.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

namespace win::ports {

// Hands over the whole queue or nothing: unless the printer is ready the bytes stay queued.
// GetCommError calls this too, so a program that polls it also moves held bytes along.
void SerialPort::drain()
{
    if (queue.empty() || !printer_ || printer_->look() != printer::Readiness::Ready)
        return;
    const std::vector<BYTE> bytes(queue.begin(), queue.end());
    queue.clear();
    printer_->receive(bytes);
}

// Asking uses a fault up, so WriteComm asks once per serial write. The PC's own fault goes first
// and leaves injectedWrites_ as it was.
std::optional<WORD> SerialPort::takeInjectedFault()
{
    // The PC's nth port write breaks off as a framing error on the line would.
    if (auto* pc = machine::runningMachine(); pc && pc->faults().nextPortWriteFails())
        return WORD(CE_FRAME);
    if (injectedWrites_ <= 0)
        return std::nullopt;
    --injectedWrites_;
    return injectedErrors_;
}

// Says why a write could not be queued in full. CE_TXFULL comes up with a ready printer when the
// port was opened with an output queue of size 0, which never has room.
WORD SerialPort::lineError() const
{
    if (!printer_)
        return CE_DSRTO;
    switch (printer_->readiness()) {
    case printer::Readiness::Ready:
        return CE_TXFULL;
    case printer::Readiness::Busy:
        return CE_CTSTO;
    case printer::Readiness::OffLine:
    case printer::Readiness::PaperOut:
        return CE_DSRTO;
    }
    return CE_DSRTO;
}

} // namespace win::ports

namespace win {

namespace {

using ports::board;

// Negative ids are turned away before the bit test, because an error code from OpenComm passed on
// as an id could have the LPTx bit set.
ports::SerialPort* serialOf(INT id)
{
    if (id < 0 || (id & LPTx))
        return nullptr;
    ports::SerialPort* port = board().serial(id + 1);
    return port && port->open ? port : nullptr;
}

ports::ParallelPort* parallelOf(INT id)
{
    if (id < 0 || !(id & LPTx))
        return nullptr;
    ports::ParallelPort* port = board().parallel((id & ~LPTx) + 1);
    return port && port->claimed ? port : nullptr;
}

// Writes through the comm driver's parallel port: the strobe handshake while the printer takes bytes.
INT writeParallel(ports::ParallelPort& port, const BYTE* bytes, INT count)
{
    using namespace ports;
    INT written = 0;
    // Each byte gets a single look at the status, with no waiting: a busy printer ends the write
    // just as a fault does.
    for (; written < count; ++written) {
        const BYTE status = port.read(PortRegister::Status);
        if (!(status & StatusNotBusy) || !(status & StatusNotFault) || !(status & StatusSelect) ||
            (status & StatusPaperOut))
            break;
        // The data must be on the lines first, since the port hands it over when the strobe rises.
        // The strobe is then released so that the next byte makes a new rise, and ControlNotInit
        // stays set because dropping it resets the printer.
        port.write(PortRegister::Data, bytes[written]);
        port.write(PortRegister::Control, ControlNotInit | ControlSelectIn | ControlStrobe);
        port.write(PortRegister::Control, ControlNotInit | ControlSelectIn);
    }
    // If the printer stops after 3 of 5 bytes the result is -3. If it refuses the first byte the
    // result is 0, and only GetCommError tells the reason.
    return written == count ? written : -written;
}

WORD parallelError(ports::ParallelPort& port)
{
    using namespace ports;
    const BYTE status = port.read(PortRegister::Status);
    // The order matters: a printer out of paper also shows the fault line, and one off line shows
    // neither select nor no-fault, so the more specific causes are tested before CE_IOE.
    if (status & StatusPaperOut)
        return CE_OOP;
    if (!(status & StatusSelect))
        return CE_DNS;
    if (!(status & StatusNotFault))
        return CE_IOE;
    return CE_PTO;
}

// The whole text must be decimal digits: an empty text, a sign or trailing characters such as in
// "8x" give no value.
std::optional<unsigned> number(std::string_view text)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Returns at least one part, even for an empty text, so BuildCommDCB may read parts[0] unchecked.
// Empty fields are kept: "96,,7" gives "96", "" and "7".
std::vector<std::string_view> fields(std::string_view text)
{
    std::vector<std::string_view> parts;
    while (true) {
        const auto comma = text.find(',');
        std::string_view part = text.substr(0, comma);
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ')
            part.remove_suffix(1);
        parts.push_back(part);
        if (comma == std::string_view::npos)
            return parts;
        text.remove_prefix(comma + 1);
    }
}

// Baud rates may be written with their first two digits, as the MODE command takes them.
std::optional<WORD> baudRate(std::string_view text)
{
    const auto value = number(text);
    if (!value)
        return std::nullopt;
    switch (*value) {
    case 11:
        return 110;
    case 15:
        return 150;
    case 30:
        return 300;
    case 60:
        return 600;
    case 12:
        return 1200;
    case 24:
        return 2400;
    case 48:
        return 4800;
    case 96:
        return 9600;
    case 19:
        return 19200;
    }
    // Any other rate within these limits is accepted, not just the customary ones; the short forms
    // above all lie below 110 and cannot clash with it.
    if (*value < 110 || *value > 19200)
        return std::nullopt;
    return static_cast<WORD>(*value);
}

} // namespace

INT OpenComm(const char* name, UINT inQueueSize, UINT outQueueSize)
{
    if (!name)
        return IE_BADID;
    const auto port = ports::portNamed(name);
    if (!port)
        return IE_BADID;
    if (port->kind == ports::PortKind::Parallel) {
        ports::ParallelPort* lpt = board().parallel(port->number);
        if (!lpt)
            return IE_HARDWARE;
        // Taken before the claim is checked, so an open of a port already in use also uses up a
        // fault.
        if (const auto fault = lpt->openFaults.take())
            return *fault;
        if (lpt->claimed)
            return IE_OPEN;
        lpt->claimed = true;
        return LPTx | (port->number - 1);
    }
    ports::SerialPort* com = board().serial(port->number);
    if (!com)
        return IE_HARDWARE;
    if (const auto fault = com->openFaults.take())
        return *fault;
    if (com->open)
        return IE_OPEN;
    if (inQueueSize == 0 && outQueueSize == 0)
        return IE_MEMORY;
    com->open = true;
    com->state = DCB{};
    com->state.Id = static_cast<BYTE>(port->number - 1);
    com->queue.clear();
    com->queueSize = outQueueSize;
    com->errors = 0;
    return port->number - 1;
}

// Works on a copy, so a definition that is refused leaves the caller's DCB untouched, and members
// it does not cover keep their values. "COM1:96,n,8,1" gives Id 0, 9600 baud, no parity, 8 bits
// and one stop bit. No port changes until SetCommState is called.
INT BuildCommDCB(const char* definition, DCB* dcb)
{
    if (!definition || !dcb)
        return -1;
    const std::string_view text(definition);
    const auto colon = text.find(':');
    if (colon == std::string_view::npos)
        return -1;
    const auto port = ports::portNamed(text.substr(0, colon));
    if (!port || port->kind != ports::PortKind::Serial)
        return -1;
    const auto parts = fields(text.substr(colon + 1));
    DCB built = *dcb;
    built.Id = static_cast<BYTE>(port->number - 1);
    const auto baud = baudRate(parts[0]);
    if (!baud)
        return -1;
    built.BaudRate = *baud;
    built.Parity = NOPARITY;
    built.ByteSize = 8;
    built.StopBits = ONESTOPBIT;
    if (parts.size() > 1 && !parts[1].empty()) {
        // A letter's position is its parity value: n is 0, o 1, e 2, m 3 and s 4, so the order
        // must not change.
        const std::string_view parities = "noems";
        const auto at =
            parts[1].size() == 1 ? parities.find(static_cast<char>(std::tolower(parts[1][0]))) : std::string_view::npos;
        if (at == std::string_view::npos)
            return -1;
        built.Parity = static_cast<BYTE>(at);
    }
    if (parts.size() > 2 && !parts[2].empty()) {
        const auto bits = number(parts[2]);
        if (!bits || *bits < 5 || *bits > 8)
            return -1;
        built.ByteSize = static_cast<BYTE>(*bits);
    }
    if (parts.size() > 3 && !parts[3].empty()) {
        if (parts[3] == "1")
            built.StopBits = ONESTOPBIT;
        else if (parts[3] == "1.5")
            built.StopBits = ONE5STOPBITS;
        else if (parts[3] == "2")
            built.StopBits = TWOSTOPBITS;
        else
            return -1;
    }
    if (parts.size() > 4)
        return -1;
    built.fParity = built.Parity != NOPARITY;
    *dcb = built;
    return 0;
}

INT SetCommState(const DCB* dcb)
{
    if (!dcb)
        return IE_BADID;
    ports::SerialPort* port = serialOf(dcb->Id);
    if (!port)
        return IE_NOPEN;
    if (dcb->BaudRate == 0)
        return IE_BAUDRATE;
    if (dcb->ByteSize < 5 || dcb->ByteSize > 8)
        return IE_BYTESIZE;
    port->state = *dcb;
    return 0;
}

INT GetCommState(INT id, DCB* dcb)
{
    ports::SerialPort* port = serialOf(id);
    if (!port || !dcb)
        return IE_NOPEN;
    *dcb = port->state;
    return 0;
}

INT WriteComm(INT id, const void* data, INT count)
{
    if (count <= 0)
        return 0;
    const auto* bytes = static_cast<const BYTE*>(data);
    if (ports::ParallelPort* lpt = parallelOf(id))
        return writeParallel(*lpt, bytes, count);
    ports::SerialPort* port = serialOf(id);
    if (!port)
        return IE_NOPEN;
    // Sends what an earlier write left behind, which makes room for the new bytes.
    port->drain();
    if (const auto fault = port->takeInjectedFault()) {
        // Half the bytes go out before the line fails, as many as the queue has room for.
        const auto room = static_cast<INT>(port->queueSize - std::min(port->queueSize, port->queue.size()));
        // A write of 10 bytes queues 5 and a write of 1 queues that one, unless the room is
        // smaller.
        const INT sent = std::min<INT>(std::max<INT>(1, count / 2), room);
        port->queue.insert(port->queue.end(), bytes, bytes + sent);
        port->drain();
        port->errors |= *fault;
        return -sent;
    }
    INT queued = 0;
    // With a queue of 4 and a ready printer, 10 bytes go as 4, 4 and 2. If the printer is not
    // ready, the first 4 stay queued, the next pass finds no room and the result is -4; those 4
    // count as accepted and go out with a later drain.
    while (queued < count) {
        const auto room = static_cast<INT>(port->queueSize - std::min(port->queueSize, port->queue.size()));
        if (room == 0)
            break;
        const INT take = std::min<INT>(count - queued, room);
        port->queue.insert(port->queue.end(), bytes + queued, bytes + queued + take);
        queued += take;
        port->drain();
    }
    if (queued == count)
        return count;
    port->errors |= port->lineError();
    return -queued;
}

INT GetCommError(INT id, COMSTAT* status)
{
    if (ports::ParallelPort* lpt = parallelOf(id)) {
        const BYTE line = lpt->read(ports::PortRegister::Status);
        const bool ready = (line & ports::StatusNotBusy) && (line & ports::StatusNotFault) &&
                           (line & ports::StatusSelect) && !(line & ports::StatusPaperOut);
        if (status)
            *status = COMSTAT{};
        return ready ? 0 : parallelError(*lpt);
    }
    ports::SerialPort* port = serialOf(id);
    if (!port)
        return IE_NOPEN;
    // Drained first, so that cbOutQue counts only what the printer still cannot take.
    port->drain();
    if (status) {
        *status = COMSTAT{};
        status->cbOutQue = static_cast<WORD>(port->queue.size());
    }
    const WORD errors = port->errors;
    port->errors = 0;
    return static_cast<INT>(errors);
}

INT CloseComm(INT id)
{
    if (ports::ParallelPort* lpt = parallelOf(id)) {
        lpt->claimed = false;
        return 0;
    }
    ports::SerialPort* port = serialOf(id);
    if (!port)
        return IE_NOPEN;
    // What the printer cannot take now is lost with the queue.
    port->drain();
    port->queue.clear();
    port->open = false;
    return 0;
}

} // namespace win
