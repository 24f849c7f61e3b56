// The output channel: one buffered byte stream to a file, a serial port, a parallel port driven directly, a network
// print job or the Windows print spooler. When a destination refuses data the channel keeps trying and reports the
// trouble to the caller's retry procedure, which decides between retrying and giving up.
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/toolhelp.h"
#include "platform/ports/network.h"
#include "platform/ports/serial.h"
#include "platform/ports/spooler.h"
#include "src/raster/channel/parallel.h"
#include "src/raster/context.h"
#include "src/raster/engine.h"
#include "src/raster/resources.h"
#include "src/raster/system.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstring>
#include <new>
#include <string>

namespace pagekit {
namespace {

using win::HANDLE;
using win::UINT;

enum class Kind : WORD { File = 0, Serial = 1, Parallel = 2, Network = 3, Spooler = 4 };

constexpr std::size_t bufferSize = 4096;

// Lives in a movable global block and is reached by locking its handle. state is 1 while the
// channel works; any other value stops output and is never set back to 1 by a write. error holds
// the last trouble reported and returns to 0 once a write succeeds. A deadline of 0 means that no
// wait is in progress, and a commId of -1 that no comm port is held.
struct OutputChannel {
    SHORT state = 1;
    WORD error = 0;
    WORD flags = 0;
    WORD useCount = 0;
    void* owner = nullptr;
    win::HWND waitWindow = 0;
    ChannelRetryProc* retry = nullptr;
    ChannelStatusProc status{nullptr};
    DWORD deadline = 0;
    DWORD timeout = 45000;
    char port[256] = {};
    Kind kind = Kind::File;
    HANDLE handle = 0;
    WORD aux = 0; // parallel: the I/O base; network: the printing capabilities
    SHORT commId = -1;
    char remote[256] = {};
    WORD fill = 0;
    BYTE buffer[bufferSize] = {};
};

DWORD now()
{
    win::TIMERINFO info;
    win::TimerCount(&info);
    return info.dwmsSinceStart;
}

// Locks a channel for one call and counts the call; a bad handle gives null.
class Use {
public:
    // Nested uses are counted too, for instance when the retry procedure calls back into the same
    // channel.
    explicit Use(HANDLE handle) : handle_(handle)
    {
        if (handle)
            channel_ = static_cast<OutputChannel*>(win::GlobalLock(handle));
        if (channel_)
            ++channel_->useCount;
    }
    ~Use()
    {
        if (channel_) {
            --channel_->useCount;
            win::GlobalUnlock(handle_);
        }
    }
    // A copy would lower the count and unlock the block a second time.
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    OutputChannel* operator->() const { return channel_; }
    explicit operator bool() const { return channel_ != nullptr; }
    OutputChannel& operator*() const { return *channel_; }

private:
    HANDLE handle_;
    OutputChannel* channel_ = nullptr;
};

// The retry procedure answers 1 to give up, which sets state to -1 and ends the loop in writeRaw.
// After any other answer the same data is tried again.
void report(OutputChannel& c, ChannelError code, const char* detail = nullptr, WORD detail2 = 0)
{
    c.error = WORD(code);
    if (c.retry(WORD(code), detail, detail2) == 1)
        c.state = -1;
}

// A write went through: a trouble reported before has cleared.
void cleared(OutputChannel& c)
{
    // Resetting the deadline first gives the next blockage its full time-out. The retry procedure
    // hears code 0 only if a trouble had been reported before.
    c.deadline = 0;
    if (!c.error)
        return;
    c.error = 0;
    if (c.retry(0, nullptr, 0) == 1)
        c.state = -1;
}

// A blocked port: wait, pumping messages, until the time-out has passed.
void waitRule(OutputChannel& c, bool checkTimeout)
{
    const DWORD t = now();
    // The first blocked attempt sets the deadline and later ones keep it: blocked at 10000 with
    // the default of 45000, the time-out is reported after 55000. It is not reset by reporting, so
    // further blocked attempts report again at once until a write succeeds.
    if (!c.deadline)
        c.deadline = t + c.timeout;
    // With checkTimeout false the wait has no limit, though the deadline is still started.
    if (checkTimeout && t > c.deadline) {
        report(c, ChannelError::TimedOut);
        return;
    }
    pumpMessagesFor(nullptr, c.waitWindow);
}

WORD writeFile(OutputChannel& c, const BYTE* data, WORD count)
{
    UINT written = win::_lwrite(win::HFILE(c.handle), data, count);
    // A failed call counts as nothing written, so the error value does not pass for a byte count.
    if (written == UINT(-1))
        written = 0;
    // The part that was written still counts; after a retry only the remainder is sent.
    if (written < count)
        report(c, ChannelError::ShortWrite);
    else
        cleared(c);
    return WORD(written);
}

WORD writeSerial(OutputChannel& c, const BYTE* data, WORD count)
{
    // The count parameter is a signed 16-bit number in this interface, hence the limit of 0x7FFF
    // per call; writeRaw sends the rest in later rounds.
    const int result = win::WriteComm(c.commId, data, win::INT(std::min<int>(count, 0x7FFF)));
    if (result >= 0) {
        cleared(c);
        return WORD(result);
    }
    win::COMSTAT stat{};
    // GetCommError also clears the port's error state, without which the port would stay locked
    // after an error.
    const WORD errors = WORD(win::GetCommError(c.commId, &stat));
    if (errors & win::CE_RXPARITY)
        report(c, ChannelError::Parity);
    else if (errors & (win::CE_CTSTO | win::CE_DSRTO | win::CE_RLSDTO))
        waitRule(c, true);
    else if (errors & win::CE_TXFULL)
        waitRule(c, false);
    else
        report(c, ChannelError::PrinterError);
    // On an error WriteComm returns the negated number of characters written. Those must be
    // skipped, or they would be printed twice.
    return WORD(-result);
}

WORD writeParallel(OutputChannel& c, const BYTE* data, WORD count)
{
    const parallel::WriteResult r = parallel::writeBytes(c.aux, data, count);
    // Any progress counts as success, even if the printer took less than the whole chunk; the
    // status is looked at only when nothing was taken.
    if (r.written) {
        cleared(c);
        return r.written;
    }
    // Later tests override earlier ones, so paper out wins over not selected, which wins over a
    // general error. Status 0x20 ends as PaperOut, while 0x18 leaves 0: the printer is merely
    // busy.
    WORD proposed = 0;
    if (!(r.status & 0x08))
        proposed = WORD(ChannelError::PrinterError);
    if (!(r.status & 0x10))
        proposed = WORD(ChannelError::NotSelected);
    if (r.status & 0x20)
        proposed = WORD(ChannelError::PaperOut);
    WORD code = proposed;
    const char* detail = nullptr;
    WORD detail2 = 0;
    // The caller's status procedure may replace the proposed code, and can return 0 to have the
    // condition treated as busy. StatusShortForm selects which signature is called; only the long
    // form can supply details for the report.
    if (c.status.shortForm) {
        if (c.flags & StatusShortForm)
            code = c.status.shortForm(c.owner, r.status, proposed, c.aux);
        else
            code = c.status.longForm(c.owner, r.status, proposed, c.aux, &detail, &detail2);
    }
    if (code == 0)
        waitRule(c, true);
    else
        report(c, ChannelError(code), detail, detail2);
    return 0;
}

// Takes a chunk whole or reports a failure and takes nothing. The capabilities read at opening
// decide between WNetWriteJob and writing to the job handle as a file.
WORD writeNetwork(OutputChannel& c, const BYTE* data, WORD count)
{
    bool ok;
    if (c.aux & win::WNNC_PRT_WriteJob) {
        win::INT n = win::INT(count);
        ok = win::WNetWriteJob(c.handle, data, &n) == win::WN_SUCCESS;
    } else {
        const UINT written = win::_lwrite(win::HFILE(c.handle), data, count);
        ok = written != UINT(-1) && written == count;
    }
    if (!ok) {
        report(c, ChannelError::NetworkFailed);
        return 0;
    }
    cleared(c);
    return count;
}

WORD writeSpooler(OutputChannel& c, const BYTE* data, WORD count)
{
    const auto n = win::INT(std::min<int>(count, 32767));
    const win::INT result = win::WriteSpool(c.handle, data, n);
    // Spooler errors are final: the retry procedure is told, but its answer is ignored and the
    // negative result becomes the channel's state.
    if (result < 0) {
        c.error = WORD(ChannelError::SpoolerFailed);
        c.retry(WORD(ChannelError::SpoolerFailed), nullptr, 0);
        c.state = result;
        return 0;
    }
    return WORD(n);
}

// Repeats until everything is taken or state leaves 1. A writer may take part of a chunk or
// nothing; it has already waited or reported by then, so the loop simply offers the rest again.
void writeRaw(OutputChannel& c, const BYTE* data, std::size_t count)
{
    while (c.state == 1 && count) {
        const auto chunk = WORD(std::min<std::size_t>(count, 0xFFFF));
        WORD taken = 0;
        switch (c.kind) {
        case Kind::File:
            taken = writeFile(c, data, chunk);
            break;
        case Kind::Serial:
            taken = writeSerial(c, data, chunk);
            break;
        case Kind::Parallel:
            taken = writeParallel(c, data, chunk);
            break;
        case Kind::Network:
            taken = writeNetwork(c, data, chunk);
            break;
        case Kind::Spooler:
            taken = writeSpooler(c, data, chunk);
            break;
        }
        // Keeps the unsigned count from wrapping if a writer claims more than it was given.
        taken = std::min<WORD>(taken, chunk);
        data += taken;
        count -= taken;
    }
}

void flush(OutputChannel& c)
{
    if (c.fill && c.state == 1)
        writeRaw(c, c.buffer, c.fill);
    // The buffer is emptied even when the write was given up: a channel that has stopped sends
    // nothing more, and put relies on having room after a flush.
    c.fill = 0;
}

void put(OutputChannel& c, BYTE byte)
{
    if (c.fill == bufferSize)
        flush(c);
    // The flush above may have stopped the channel, so state is checked again before the byte is
    // stored.
    if (c.state == 1)
        c.buffer[c.fill++] = byte;
}

// A null name becomes an empty string. The cast is needed because toupper is undefined for
// negative char values.
std::string upper(const char* name)
{
    std::string s(name ? name : "");
    for (char& ch : s)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

// LPT0: ... LPT3: and PRN:, and the BIOS index each stands for (-1 for LPT0:, a port that is not there).
std::optional<int> parallelIndex(const std::string& port)
{
    if (port == "PRN:")
        return 0;
    // The digit less '1' gives the index, so LPT1: is 0. An empty result means that this is no
    // parallel port, which is different from -1.
    if (port.size() == 5 && port.compare(0, 3, "LPT") == 0 && port[3] >= '0' && port[3] <= '3' && port[4] == ':')
        return port[3] - '1';
    return std::nullopt;
}

// The colon is required: COM1 without it is treated as a file name.
bool isSerial(const std::string& port)
{
    return port.size() == 5 && port.compare(0, 3, "COM") == 0 && std::isdigit(static_cast<unsigned char>(port[3])) &&
           port[4] == ':';
}

bool redirected(const std::string& port, char* remote)
{
    char name[256] = {};
    WORD size = sizeof name;
    if (win::WNetGetConnection(port.c_str(), name, &size) != win::WN_SUCCESS)
        return false;
    if (remote) {
        // Ensures an end for strlen. remote, when given, must have room for 256 bytes.
        name[255] = 0;
        std::memcpy(remote, name, std::strlen(name) + 1);
    }
    return true;
}

// A nonzero number under the port's name sends it to the spooler; a missing entry reads as 0 and
// the port is driven directly.
bool toSpooler(const std::string& port)
{
    return win::GetPrivateProfileInt(sys::text(resources::SpoolManagerPorts).c_str(), port.c_str(), 0,
                                     sys::text(resources::SpoolManagerIni).c_str()) != 0;
}

ChannelError commOpenError(int result)
{
    switch (result) {
    case win::IE_OPEN:
    case win::IE_HARDWARE:
        return ChannelError::PortInUse;
    case win::IE_NOPEN:
    case win::IE_MEMORY:
    case win::IE_BYTESIZE:
        return ChannelError::NoResources;
    case win::IE_DEFAULT:
    case win::IE_BAUDRATE:
        return ChannelError::BadSettings;
    default:
        return ChannelError::OpenFailed;
    }
}

// OpenComm until it succeeds or the retry procedure gives up; the retries it needed.
bool openComm(OutputChannel& c, int& retries)
{
    retries = 0;
    // Nothing in this loop waits, so the pace of the attempts is up to the retry procedure that
    // report calls.
    for (;;) {
        // The input queue is a token 1 byte, because the channel does not read from the comm port.
        const int id = win::OpenComm(c.port, 1, 4096);
        if (id >= 0) {
            c.commId = SHORT(id);
            return true;
        }
        ++retries;
        report(c, commOpenError(id));
        if (c.state != 1)
            return false;
    }
}

// The line settings of win.ini [ports]: "9600,n,8,1,x" after the port's name; a trailing x or p picks the flow
// control.
void setUpSerial(OutputChannel& c)
{
    char value[128] = {};
    win::GetProfileString(sys::text(resources::PortsSection).c_str(), c.port, "", value, sizeof value);
    // c.port keeps its colon, so the text has the form BuildCommDCB parses: "COM1:9600,n,8,1,x".
    std::string definition = std::string(c.port) + value;
    char flow = 0;
    if (definition.size() >= 2) {
        const char last = char(std::tolower(static_cast<unsigned char>(definition.back())));
        if (last == 'x' || last == 'p') {
            flow = last;
            // Drops the letter and the comma before it, leaving "COM1:9600,n,8,1". The length test
            // above keeps the subtraction from going below zero.
            definition.resize(definition.size() - 2);
        }
    }
    win::DCB dcb;
    // Settings that cannot be parsed leave the port as OpenComm set it up.
    if (win::BuildCommDCB(definition.c_str(), &dcb) != 0)
        return;
    dcb.Id = BYTE(c.commId);
    dcb.RlsTimeout = dcb.CtsTimeout = dcb.DsrTimeout = 0;
    // A trailing p selects hardware flow control on DSR and CTS, x selects XON/XOFF for output,
    // and no letter means neither.
    dcb.fOutxDsrFlow = dcb.fOutxCtsFlow = flow == 'p';
    dcb.fOutX = flow == 'x';
    win::SetCommState(&dcb);
}

// The order of the tests decides the kind. The spooler comes first and can claim any listed port,
// then parallel names, with a network redirection ahead of the hardware, then serial ones;
// whatever is left is a file name.
bool openDestination(OutputChannel& c, const ChannelOpenParams& params, const std::string& port)
{
    if (toSpooler(port)) {
        c.kind = Kind::Spooler;
        c.handle = win::OpenJob(c.port, params.title, params.dc);
        win::StartSpoolPage(c.handle);
        return true;
    }
    // The setting is in seconds and the channel counts milliseconds, so the default of 45 becomes
    // 45000.
    c.timeout = DWORD(win::GetProfileInt(sys::text(resources::WindowsSection).c_str(),
                                         sys::text(resources::RetryTimeoutKey).c_str(), 45)) *
                1000;
    if (const auto index = parallelIndex(port)) {
        // This also stores the remote name that closing or aborting the job needs later.
        if (redirected(port, c.remote)) {
            c.kind = Kind::Network;
            // For a network channel aux holds the printing capabilities, not a port address;
            // writeNetwork tests it for every chunk.
            c.aux = win::WNetGetCaps(win::WNNC_PRINTING);
            for (;;) {
                win::INT job = 0;
                const WORD result = win::WNetOpenJob(c.port, params.title ? params.title : "", 1, &job);
                if (result == win::WN_SUCCESS) {
                    c.handle = HANDLE(job);
                    return true;
                }
                // Results not listed below count as a general network failure. Each failure goes
                // to the retry procedure, and the job is tried again until it gives up.
                ChannelError code = ChannelError::NetworkFailed;
                if (result == win::WN_OUT_OF_MEMORY)
                    code = ChannelError::NoResources;
                else if (result == win::WN_NOT_SUPPORTED || result == win::WN_BAD_POINTER ||
                         result == win::WN_BAD_VALUE)
                    code = ChannelError::NetworkRefused;
                else if (result == win::WN_BAD_PASSWORD || result == win::WN_ACCESS_DENIED ||
                         result == win::WN_BAD_USER)
                    code = ChannelError::NetworkDenied;
                report(c, code);
                if (c.state != 1)
                    return false;
            }
        }
        c.kind = Kind::Parallel;
        c.commId = -1;
        // Here the comm driver is opened only to hold the port; the data itself goes through the
        // I/O base in aux. When windows95() is true this is skipped and commId stays -1.
        if (!windows95()) {
            int retries = 0;
            if (!openComm(c, retries))
                return false;
            // Tells the retry procedure that the trouble it saw is over. It can still answer 1,
            // and the port must then be closed here, because a failed opening never reaches
            // closeDestination.
            if (retries) {
                c.error = 0;
                if (c.retry(0, nullptr, 0) == 1) {
                    win::CloseComm(c.commId);
                    return false;
                }
            }
        }
        // LPT0: has index -1, so its handle and its I/O base both become 0.
        c.handle = HANDLE(std::max(*index, 0));
        c.aux = *index >= 0 ? parallel::biosPortBase(*index) : 0;
        return true;
    }
    if (isSerial(port)) {
        c.kind = Kind::Serial;
        int retries = 0;
        if (!openComm(c, retries))
            return false;
        setUpSerial(c);
        return true;
    }
    c.kind = Kind::File;
    for (;;) {
        // Uses the caller's name and not c.port, which is cut at 255 characters. An existing file
        // is emptied.
        const win::HFILE file = win::_lcreat(params.port, 0);
        if (file != win::HFILE_ERROR) {
            c.handle = HANDLE(file);
            return true;
        }
        report(c, ChannelError::CannotCreate);
        if (c.state != 1)
            return false;
    }
}

// Ends each kind in the way it was opened. Aborting a file just closes it, leaving what was
// already written in place.
void closeDestination(OutputChannel& c, bool abort)
{
    switch (c.kind) {
    case Kind::File:
        win::_lclose(win::HFILE(c.handle));
        break;
    case Kind::Serial:
        win::CloseComm(c.commId);
        break;
    case Kind::Parallel:
        // The printer is reset only when the job is aborted with a trouble outstanding.
        if (abort && c.error)
            parallel::resetPrinter(c.aux);
        if (c.commId >= 0)
            win::CloseComm(c.commId);
        break;
    case Kind::Network:
        if (abort) {
            win::WNetAbortJob(c.handle, c.remote);
        } else {
            win::INT id = 0;
            win::WNetCloseJob(c.handle, &id, c.remote);
        }
        break;
    case Kind::Spooler:
        if (abort) {
            win::DeleteJob(c.handle, 0);
        } else {
            // Closes the page that openDestination started; an aborted job is deleted with its
            // page instead.
            win::EndSpoolPage(c.handle);
            win::CloseJob(c.handle);
        }
        break;
    }
}

SHORT release(HANDLE handle, bool abort)
{
    // The inner block ends the lock before GlobalFree, and the state is copied out because the
    // channel is gone by the time it is returned.
    SHORT state;
    {
        Use c(handle);
        if (!c)
            return -1;
        // An abort with a trouble outstanding drops the buffered bytes, so it does not wait on a
        // device that is refusing data. An abort without one still sends them.
        if (!abort || !c->error)
            flush(*c);
        closeDestination(*c, abort);
        state = c->state;
        c->~OutputChannel();
    }
    win::GlobalFree(handle);
    return state;
}

void putNumber(OutputChannel& c, unsigned value)
{
    // Callers pass at most 65535, five digits. They are produced from the last to the first and
    // then written backwards; the do loop makes 0 come out as "0".
    char digits[6];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value);
    while (n)
        put(c, BYTE(digits[--n]));
}

// A small printf that writes straight into the channel. Numbers are 16 bits wide, there are no
// widths or precisions, and b, B, R and z write binary data. It stops early once the channel has
// stopped.
SHORT formatTo(OutputChannel& c, const char* format, va_list args)
{
    bool plus = false;
    for (const char* p = format; *p && c.state == 1; ++p) {
        if (*p != '%') {
            put(c, BYTE(*p));
            continue;
        }
        plus = false;
        ++p;
        // The sign flag is accepted before any letter but affects only d and i.
        if (*p == '+') {
            plus = true;
            ++p;
        }
        if (!*p) {
            put(c, '%'); // a "%" that ends the format is written as it is
            break;
        }
        switch (*p) {
        case 'c':
            put(c, BYTE(va_arg(args, int)));
            break;
        case 'd':
        case 'i': {
            // The argument is cut to 16 bits, so 40000 prints as -25536.
            const auto v = SHORT(va_arg(args, int));
            if (v < 0)
                put(c, '-');
            else if (plus)
                put(c, '+');
            // Negating as int lets -32768 print correctly, since 32768 does not fit a SHORT.
            putNumber(c, unsigned(v < 0 ? -int(v) : int(v)));
            break;
        }
        case 'u':
            putNumber(c, WORD(va_arg(args, int)));
            break;
        case 's':
            // A null string writes nothing.
            for (const char* s = va_arg(args, const char*); s && *s; ++s)
                put(c, BYTE(*s));
            break;
        // Low byte first: 0x1234 is written as 34 12. The capital B below writes 12 34.
        case 'b': {
            const auto v = WORD(va_arg(args, int));
            put(c, BYTE(v));
            put(c, BYTE(v >> 8));
            break;
        }
        case 'B': {
            const auto v = WORD(va_arg(args, int));
            put(c, BYTE(v >> 8));
            put(c, BYTE(v));
            break;
        }
        case 'R': {
            // Takes two arguments, the count and then the byte. They are read in separate
            // statements because the order of va_arg calls within one expression would not be
            // fixed.
            const auto count = WORD(va_arg(args, int));
            const auto byte = BYTE(va_arg(args, int));
            for (WORD i = 0; i < count; ++i)
                put(c, byte);
            break;
        }
        case 'z':
            put(c, 0);
            break;
        case '%':
            put(c, '%');
            break;
        // An unknown letter is written out with its percent sign.
        default:
            put(c, '%');
            put(c, BYTE(*p));
        }
    }
    return c.state;
}

// On entry *count is the number of bytes wanted, on return the number read. The buffer needs one
// byte more than *count for the closing zero.
SHORT readBack(HANDLE handle, BYTE* buffer, WORD* count, BYTE extensibility, SHORT result)
{
    Use c(handle);
    if (!c)
        return -1;
    // Other kinds of channel return the same result, but leave the buffer and the count untouched.
    if (c->kind != Kind::Parallel || !buffer || !count)
        return result;
    const WORD base = c->aux;
    // A printer that refuses the mode yields an empty string and a count of 0; the port is still
    // taken out of the negotiation.
    if (BYTE(parallel::negotiate(base, extensibility)) != 0) {
        parallel::endNibbleMode(base);
        buffer[0] = 0;
        *count = 0;
        return result;
    }
    WORD read = 0;
    // Ends when the buffer is full or the printer has no more to send, and the mode is terminated
    // in both cases.
    while (read < *count && parallel::dataAvailable(base))
        buffer[read++] = BYTE(parallel::readNibbleByte(base));
    parallel::terminate(base);
    buffer[read] = 0;
    *count = read;
    return result;
}

} // namespace

// Returns 1 on success, -1 for bad parameters or a destination that could not be opened, and -5
// when memory runs out. *out is written only on success.
SHORT openChannel(HANDLE* out, const ChannelOpenParams* params)
{
    if (!out || !params || !params->retry || params->mode > 1)
        return -1;
    const HANDLE handle =
        win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_DDESHARE | win::GMEM_ZEROINIT, sizeof(OutputChannel));
    if (!handle)
        return -5;
    void* memory = win::GlobalLock(handle);
    if (!memory) {
        win::GlobalFree(handle);
        return -5;
    }
    // Constructing in place sets the defaults that zeroed memory lacks, such as commId -1 and the
    // 45000 time-out.
    auto* c = new (memory) OutputChannel;
    c->flags = params->flags;
    c->owner = params->owner;
    c->waitWindow = params->waitWindow;
    c->retry = params->retry;
    c->status = params->status;
    const std::string port = upper(params->port);
    // Device names are stored in capitals, while a file name keeps the caller's spelling.
    const bool file = !parallelIndex(port) && !isSerial(port) && !toSpooler(port);
    const std::string name = file ? std::string(params->port ? params->port : "") : port;
    // Copies at most 255 characters into a zeroed array, so the name always ends in a zero.
    std::memcpy(c->port, name.c_str(), std::min(name.size(), sizeof c->port - 1));
    const bool opened = openDestination(*c, *params, port);
    win::GlobalUnlock(handle);
    if (!opened) {
        c->~OutputChannel();
        win::GlobalFree(handle);
        return -1;
    }
    // A trouble that was overcome while opening may still stand in error. Left there, it would
    // make the first write report a recovery, or an abort take the channel for a blocked one.
    c->state = 1;
    c->error = 0;
    c->fill = 0;
    *out = handle;
    return 1;
}

// Fills the parameter block for callers that have a short-form status procedure, then opens as
// usual.
SHORT openChannelEx(HANDLE* out, const char* port, const char* title, void* owner, ChannelRetryProc* retry,
                    ChannelStatusShort* status, win::HDC dc)
{
    ChannelOpenParams params;
    params.mode = 1;
    params.flags = StatusShortForm;
    params.port = port;
    params.title = title;
    params.owner = owner;
    params.retry = retry;
    params.status.shortForm = status;
    params.dc = dc;
    return openChannel(out, &params);
}

SHORT closeChannel(HANDLE handle)
{
    return release(handle, false);
}

SHORT abortChannel(HANDLE handle)
{
    return release(handle, true);
}

SHORT writeChannel(HANDLE handle, const void* data, WORD count)
{
    Use c(handle);
    if (!c)
        return -1;
    if (c->state != 1)
        return c->state;
    // Buffered bytes go out first, which keeps the order when a large block bypasses the buffer.
    // With 4000 bytes waiting, 200 more cause a flush and are then buffered; 5000 are written
    // directly.
    if (std::size_t(c->fill) + count > bufferSize)
        flush(*c);
    if (count > bufferSize)
        writeRaw(*c, static_cast<const BYTE*>(data), count);
    else if (c->state == 1) {
        std::memcpy(c->buffer + c->fill, data, count);
        // Cannot pass bufferSize: either the block fitted behind the waiting bytes, or the flush
        // set fill to 0.
        c->fill = WORD(c->fill + count);
    }
    return c->state;
}

SHORT writeChannelString(HANDLE handle, const char* text)
{
    Use c(handle);
    if (!c)
        return -1;
    for (const char* p = text; p && *p && c->state == 1; ++p)
        put(*c, BYTE(*p));
    return c->state;
}

SHORT channelPrintf(HANDLE handle, const char* format, ...)
{
    Use c(handle);
    if (!c)
        return -1;
    if (c->state != 1 || !format)
        return c->state;
    va_list args;
    va_start(args, format);
    const SHORT state = formatTo(*c, format, args);
    va_end(args);
    return state;
}

SHORT flushChannel(HANDLE handle)
{
    Use c(handle);
    if (!c)
        return -1;
    flush(*c);
    return c->state;
}

// 0 stands for a bad handle, another kind of channel or a port without a base address.
WORD getChannelPortAddress(HANDLE handle)
{
    Use c(handle);
    return c && c->kind == Kind::Parallel ? c->aux : 0;
}

WORD getChannelUseCount(HANDLE handle)
{
    Use c(handle);
    // Leaves out this call's own use, so an idle channel gives 0 and a larger number means that
    // other calls are still running on it.
    return c ? WORD(c->useCount - 1) : 0;
}

SHORT readDeviceIdNibble(HANDLE handle, BYTE* buffer, WORD* count)
{
    // The last argument is what readBack returns for any valid handle: 1 here and 0 for
    // readReverseNibble, so the bytes read must be judged by *count.
    return readBack(handle, buffer, count, 0x04, 1);
}

SHORT readReverseNibble(HANDLE handle, BYTE* buffer, WORD* count)
{
    return readBack(handle, buffer, count, 0x00, 0);
}

SHORT setChannelOwner(HANDLE handle, void* owner)
{
    Use c(handle);
    if (!c)
        return -1;
    // The new owner is what the status procedure receives from the next parallel write on.
    c->owner = owner;
    return c->state;
}

// Applies the same tests as openDestination, so the result is true for the ports that a channel
// would drive directly.
win::BOOL isLocalParallelPort(const char* name)
{
    const std::string port = upper(name);
    if (!parallelIndex(port) || toSpooler(port))
        return win::FALSE;
    return redirected(port, nullptr) ? win::FALSE : win::TRUE;
}

} // namespace pagekit
