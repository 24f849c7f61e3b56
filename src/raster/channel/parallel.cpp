/*
 * Moves bytes over the port by setting control lines and polling the status register at base + 1.
 * A reverse transfer runs negotiate, then readNibbleByte while a byte waits, then terminate; all
 * three rest on waitFor, so a silent printer costs a bounded wait and an error code. This code
 * keeps no state between calls: the phase lives in the control lines, which each call must leave
 * as the next one expects.
 */
#include "src/raster/channel/parallel.h"

#include "platform/ports/board.h"

namespace pagekit::parallel {
namespace {

enum Status : BYTE { NotFault = 0x08, Select = 0x10, PaperOut = 0x20, NotAck = 0x40, NotBusy = 0x80 };
enum Control : BYTE {
    Idle = 0x0C,          // compatibility mode
    Request = 0x06,       // nAutoFd low, nSelectIn high: the 1284 request, host ready
    RequestStrobe = 0x07, // the same with the strobe
    HostBusy = 0x04,      // nSelectIn high, nAutoFd high
    Terminate = 0x0E,     // nSelectIn low, nAutoFd low
    Reset = 0x08,         // nInit low
};

// How many times a byte's write looks at a busy printer before it leaves the byte for the caller to offer again.
constexpr int busyPolls = 15;

// A short delay: one read of a port that no device uses.
void delay(int times = 1)
{
    for (int i = 0; i < times; ++i)
        win::inp(0x4C);
}

BYTE status(WORD base)
{
    return win::inp(WORD(base + 1));
}

void control(WORD base, BYTE value)
{
    win::outp(WORD(base + 2), value);
}

// Polls the status until `ready` holds, up to 65,535 times.
template <typename Ready>
bool waitFor(WORD base, Ready ready)
{
    for (int i = 0; i < 0xFFFF; ++i) {
        if (ready(status(base)))
            return true;
        delay();
    }
    return false;
}

// Packs four status lines into a nibble. The busy line arrives inverted, so a clear NotBusy counts
// as 8: status 0x38 gives 1 + 2 + 4 + 8 = 15.
BYTE nibbleOf(BYTE s)
{
    return BYTE(((s & NotFault) ? 1 : 0) | ((s & Select) ? 2 : 0) | ((s & PaperOut) ? 4 : 0) | ((s & NotBusy) ? 0 : 8));
}

} // namespace

WORD biosPortBase(int index)
{
    return win::ports::biosParallelBase(index);
}

WriteResult writeBytes(WORD base, const BYTE* data, WORD count)
{
    const auto result = win::ports::board().writeStrobed(base, std::span(data, count), busyPolls);
    return {WORD(result.written), result.status};
}

void resetPrinter(WORD base)
{
    // nInit must stay low long enough for the printer to notice, hence 2,000 port reads before the
    // idle state returns.
    control(base, Reset);
    delay(2000);
    control(base, Idle);
}

WORD negotiate(WORD base, BYTE extensibility)
{
    const auto fail = [base](WORD code) {
        control(base, Idle);
        delay(3);
        return code;
    };
    // The requested mode must be on the data lines before the request, because the printer latches
    // it at the strobe.
    win::outp(base, extensibility);
    delay(3);
    control(base, Request);
    delay(3);
    if (!waitFor(base, [](BYTE s) { return (s & (NotFault | Select | PaperOut)) == (NotFault | Select | PaperOut); }))
        return fail(2);
    if (status(base) & NotAck)
        return fail(3);
    control(base, RequestStrobe);
    delay();
    control(base, HostBusy);
    delay(2);
    if (!waitFor(base, [](BYTE s) { return (s & NotAck) != 0; }))
        return fail(4);
    const BYTE s = status(base);
    if (extensibility == 0x00 && (s & Select))
        return fail(5);
    // 0x100 here says that data waits, while in readNibbleByte it says that there is none.
    return WORD((s & NotFault) ? 0 : 0x100);
}

bool dataAvailable(WORD base)
{
    return !(status(base) & NotFault);
}

WORD readNibbleByte(WORD base)
{
    const auto fail = [base](WORD code) {
        control(base, HostBusy);
        return WORD(code << 8);
    };
    if (status(base) & NotFault) {
        control(base, HostBusy);
        return 0x100;
    }
    control(base, Request);
    if (!waitFor(base, [](BYTE s) { return !(s & NotAck); }))
        return fail(2);
    const BYTE low = nibbleOf(status(base));
    control(base, HostBusy);
    if (!waitFor(base, [](BYTE s) { return (s & NotAck) != 0; }))
        return fail(3);
    control(base, Request);
    if (!waitFor(base, [](BYTE s) { return !(s & NotAck); }))
        return fail(4);
    const BYTE high = nibbleOf(status(base));
    control(base, HostBusy);
    // Both nibbles are in hand, so a time-out here does not change the result.
    waitFor(base, [](BYTE s) { return (s & NotAck) != 0; });
    return WORD(low | high << 4);
}

WORD terminate(WORD base)
{
    control(base, Idle);
    delay(3);
    if (!waitFor(base, [](BYTE s) { return (s & NotFault) && !(s & NotBusy); }))
        return 2;
    if (!waitFor(base, [](BYTE s) { return !(s & NotAck); }))
        return 3;
    control(base, Terminate);
    // Time-outs 2 and 3 leave the lines idle already; only this one has to put them back.
    if (!waitFor(base, [](BYTE s) { return (s & NotAck) != 0; })) {
        control(base, Idle);
        return 4;
    }
    control(base, Idle);
    return 0;
}

WORD endNibbleMode(WORD base)
{
    control(base, Idle);
    delay(3);
    return 0;
}

} // namespace pagekit::parallel
