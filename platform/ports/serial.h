// Serial ports and the communications functions of the Windows side.
//
// OpenComm claims a port by name (COMn, or LPTn for a parallel port driven through the comm driver), BuildCommDCB
// reads a device-control string ("COM1:9600,n,8,1"), SetCommState applies it, WriteComm queues bytes for the line,
// GetCommError reads and clears the line's error flags, and CloseComm lets the port go. A serial port's queue drains
// into its printer whenever the printer is ready; a printer that is busy holds the line by flow control (CE_CTSTO), one
// that is off line, out of paper or missing drops DSR (CE_DSRTO).
#pragma once

#include "platform/ports/openfaults.h"
#include "platform/printer/printer.h"
#include "platform/win/types.h"

#include <deque>
#include <memory>
#include <optional>

namespace win {

// OpenComm and SetCommState failures.
inline constexpr INT IE_BADID = -1;
inline constexpr INT IE_OPEN = -2;
inline constexpr INT IE_NOPEN = -3;
inline constexpr INT IE_MEMORY = -4;
inline constexpr INT IE_DEFAULT = -5;
inline constexpr INT IE_HARDWARE = -10;
inline constexpr INT IE_BYTESIZE = -11;
inline constexpr INT IE_BAUDRATE = -12;

// GetCommError flags.
enum CommErrorFlag : WORD {
    CE_RXOVER = 0x0001,
    CE_OVERRUN = 0x0002,
    CE_RXPARITY = 0x0004,
    CE_FRAME = 0x0008,
    CE_BREAK = 0x0010,
    CE_CTSTO = 0x0020,
    CE_DSRTO = 0x0040,
    CE_RLSDTO = 0x0080,
    CE_TXFULL = 0x0100,
    CE_PTO = 0x0200,
    CE_IOE = 0x0400,
    CE_DNS = 0x0800,
    CE_OOP = 0x1000,
    CE_MODE = 0x8000,
};

inline constexpr BYTE NOPARITY = 0;
inline constexpr BYTE ODDPARITY = 1;
inline constexpr BYTE EVENPARITY = 2;
inline constexpr BYTE MARKPARITY = 3;
inline constexpr BYTE SPACEPARITY = 4;
inline constexpr BYTE ONESTOPBIT = 0;
inline constexpr BYTE ONE5STOPBITS = 1;
inline constexpr BYTE TWOSTOPBITS = 2;

// Comm ids of parallel ports carry this bit.
inline constexpr INT LPTx = 0x80;

// A port's line settings. It lives in memory only; its flags are plain members.
struct DCB {
    BYTE Id = 0;
    WORD BaudRate = 9600;
    BYTE ByteSize = 8;
    BYTE Parity = NOPARITY;
    BYTE StopBits = ONESTOPBIT;
    WORD RlsTimeout = 0; // milliseconds
    WORD CtsTimeout = 0;
    WORD DsrTimeout = 0;
    bool fBinary = true;
    bool fRtsDisable = false;
    bool fParity = false;
    bool fOutxCtsFlow = false;
    bool fOutxDsrFlow = false;
    bool fDtrDisable = false;
    bool fOutX = false;
    bool fInX = false;
    bool fPeChar = false;
    bool fNull = false;
    bool fChEvt = false;
    bool fDtrflow = false;
    bool fRtsflow = false;
    char XonChar = 0x11;
    char XoffChar = 0x13;
    WORD XonLim = 0;
    WORD XoffLim = 0;
    char PeChar = 0;
    char EofChar = 0;
    char EvtChar = 0;
    WORD TxDelay = 0;
};

struct COMSTAT {
    BYTE status = 0;
    WORD cbInQue = 0;
    WORD cbOutQue = 0;
};

INT OpenComm(const char* name, UINT inQueueSize, UINT outQueueSize);
INT BuildCommDCB(const char* definition, DCB* dcb);
INT SetCommState(const DCB* dcb);
INT GetCommState(INT id, DCB* dcb);
// Bytes queued for the line; when the line stopped them, the negative of the number queued (0 when none).
INT WriteComm(INT id, const void* data, INT count);
INT GetCommError(INT id, COMSTAT* status);
INT CloseComm(INT id);

} // namespace win

namespace win::ports {

class SerialPort {
public:
    void connect(std::shared_ptr<printer::Printer> printer) { printer_ = std::move(printer); }
    void disconnect() { printer_.reset(); }
    printer::Printer* printer() const { return printer_.get(); }

    OpenFaults openFaults;

    // The comm driver's state of the port.
    bool open = false;
    DCB state;
    std::deque<BYTE> queue;
    std::size_t queueSize = 0;
    WORD errors = 0;

    // An injected fault on the line: the next `writes` writes stop halfway with these CE_ error bits (a parity
    // error, a framing error, an overrun), as a noisy cable would.
    void failWritesWith(WORD lineErrors, int writes = 1)
    {
        injectedErrors_ = lineErrors;
        injectedWrites_ = writes;
    }
    // The injected error bits for this write, if one is due: those set here, or a framing error for the PC's failing
    // port write.
    std::optional<WORD> takeInjectedFault();

    // Hands the queue to the printer when it is ready.
    void drain();
    // The flag for a line that stops the bytes.
    WORD lineError() const;

private:
    std::shared_ptr<printer::Printer> printer_;
    WORD injectedErrors_ = 0;
    int injectedWrites_ = 0;
};

} // namespace win::ports
