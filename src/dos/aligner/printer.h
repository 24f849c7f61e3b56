// The byte sequences that the utility sends the printer: test patterns of the calibration items, and the gap
// values set, kept or dropped inside the printer's remote mode. Every operation returns 1 when every byte was
// taken, 0 when the port reported a time-out or an I/O error (the rest of the job is then not sent).
#pragma once

#include <cstdint>
#include <span>

namespace aligner {

// Pieces of a test-pattern job; 0 alone is a complete one-item job.
enum JobFlag : short {
    JobPiece = 1,
    JobStart = 2,
    JobPageBreak = 4,
    JobEnd = 8,
};

short WritePrinter(short printer, std::span<const std::uint8_t> bytes);
short RemoteInCheck(short printer);
short RemoteOutCheck(short printer);
short RemoteDtOut(short printer, short item);
short GapOut(short printer, short item, short value);
// 0 without sending anything when the pattern count is 0.
short NKPrintTestPattern(short printer, short item, short patterns, short flags);
short NKSetGAPValue(short printer, unsigned short items, const short* chosen);
short NKSaveGap(short printer);
short NKCanselGap(short printer);

} // namespace aligner
