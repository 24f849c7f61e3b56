/*
 * Builds printer jobs from fixed byte sequences and sends them through OutToPrn one byte at a
 * time. WritePrinter turns a failure status into 0, send stops its chain on that 0, and the job
 * functions pass it up, so a failed job ends without its closing sequences. Item and gap commands
 * must lie between the remote-mode entry and exit sequences, and a test-pattern job may spread
 * that span over several calls.
 */
#include "src/dos/aligner/printer.h"

#include "platform/ports/bios.h"
#include "src/dos/aligner/nkdata.h"
#include "src/dos/aligner/pcat.h"

#include <array>

namespace aligner {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::array<std::uint8_t, 4> NK_INIT{0x1B, 0x40, 0x1B, 0x40};
constexpr std::array<std::uint8_t, 2> NK_DM_INIT{0x1B, 0x40};
constexpr std::array<std::uint8_t, 2> NK_CRLF{0x0D, 0x0A};
constexpr std::array<std::uint8_t, 1> FormFeed{0x0C};
// ESC ( R, parameter length 8, then 00 "REMOTE1".
constexpr std::array<std::uint8_t, 13> NK_REMOTE_IN{0x1B, 0x28, 0x52, 0x08, 0x00, 0x00, 'R',
                                                    'E',  'M',  'O',  'T',  'E',  '1'};
constexpr std::array<std::uint8_t, 4> NK_REMOTE_OUT{0x1B, 0x00, 0x00, 0x00};
// The count 3 covers the last zero here and the two bytes that RemoteDtOut appends.
constexpr std::array<std::uint8_t, 5> NK_REMOTE_DT{'D', 'T', 0x03, 0x00, 0x00};
constexpr std::array<std::uint8_t, 5> NK_REMOTE_DA{'D', 'A', 0x04, 0x00, 0x00};
constexpr std::array<std::uint8_t, 4> NK_REMOTE_SV{'S', 'V', 0x00, 0x00};
constexpr std::array<std::uint8_t, 4> NK_REMOTE_LD{'L', 'D', 0x00, 0x00};
constexpr std::array<std::uint8_t, 6> RCMD{0x1B, 0x53, 0x1B, 0x1B, 0x53, 0x1C};
constexpr std::array<std::uint8_t, 6> RCMDS{0x1B, 0x53, 0x1B, 0x1B, 0x53, 0x4B};

// Other status bits, such as the not-busy one, do not stop a transfer.
constexpr std::uint8_t failureBits = dos::PrinterTimedOut | dos::PrinterIoError;

// Sends the sequences in order; stops at the first that fails.
template <typename... Sequences>
short send(short printer, const Sequences&... sequences)
{
    // The comma fold runs left to right; once ok is 0, WritePrinter is not called again.
    short ok = 1;
    ((ok = ok ? WritePrinter(printer, Bytes(sequences)) : short(0)), ...);
    return ok;
}

short jobStart(short printer)
{
    return fSuper ? send(printer, RCMD, NK_INIT) : send(printer, NK_INIT);
}
short jobEnd(short printer)
{
    return fSuper ? send(printer, NK_INIT, RCMDS) : send(printer, NK_INIT);
}

// A job of one remote-mode command between the start and end sequences.
short commandJob(short printer, Bytes command)
{
    return jobStart(printer) && send(printer, NK_REMOTE_IN, command, NK_REMOTE_OUT) && jobEnd(printer) ? 1 : 0;
}

} // namespace

short WritePrinter(short printer, std::span<const std::uint8_t> bytes)
{
    for (const std::uint8_t byte : bytes)
        if (OutToPrn(printer, byte) & failureBits)
            return 0;
    return 1;
}

short RemoteInCheck(short printer)
{
    return send(printer, NK_REMOTE_IN);
}
short RemoteOutCheck(short printer)
{
    return send(printer, NK_REMOTE_OUT);
}

short RemoteDtOut(short printer, short item)
{
    const std::array<std::uint8_t, 2> parameters{std::uint8_t(item & 0xFF), 0x00};
    return send(printer, NK_REMOTE_DT, parameters);
}

short GapOut(short printer, short item, short value)
{
    const std::array<std::uint8_t, 3> parameters{std::uint8_t(item & 0xFF), 0x00, std::uint8_t(value & 0xFF)};
    return send(printer, NK_REMOTE_DA, parameters);
}

short NKPrintTestPattern(short printer, short item, short patterns, short flags)
{
    if (patterns == 0)
        return 0;
    // The flags 3, 1 and 9 in three calls make one job with three items; 0 opens and closes the
    // job in one call.
    const bool start = flags == 0 || (flags & JobStart);
    const bool end = flags == 0 || (flags & JobEnd);
    if (start) {
        if (fSuper && !WritePrinter(printer, RCMD))
            return 0;
        if (!send(printer, NK_INIT))
            return 0;
        if ((flags & JobPageBreak) && !send(printer, FormFeed))
            return 0;
        if (!send(printer, NK_CRLF, NK_CRLF))
            return 0;
        if (fInit && !send(printer, NK_DM_INIT))
            return 0;
        if (!RemoteInCheck(printer))
            return 0;
    }
    if (!RemoteDtOut(printer, item))
        return 0;
    // The exit sequence goes before the form feed, so the page is ejected outside remote mode.
    if (end && !(send(printer, NK_REMOTE_OUT, FormFeed) && jobEnd(printer)))
        return 0;
    return 1;
}

short NKSetGAPValue(short printer, unsigned short items, const short* chosen)
{
    if (!jobStart(printer) || !RemoteInCheck(printer))
        return 0;
    // The choices count from 0 and the printer's values from 1: a choice of 6 is sent as 7. The
    // array must hold at least that many items.
    for (unsigned short i = 0; i < items; ++i)
        if (!GapOut(printer, short(i), short(chosen[i] + 1)))
            return 0;
    return RemoteOutCheck(printer) && jobEnd(printer) ? 1 : 0;
}

short NKSaveGap(short printer)
{
    return commandJob(printer, NK_REMOTE_SV);
}
short NKCanselGap(short printer)
{
    return commandJob(printer, NK_REMOTE_LD);
}

} // namespace aligner
