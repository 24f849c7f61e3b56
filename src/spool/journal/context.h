// The journal context: everything spoolrec keeps about one enabled device in record mode, with the job being
// recorded, its open page and the 32 KB write buffer of the journal file. One block of the library's sub-allocator.
#pragma once

#include "platform/kernel/files.h"
#include "platform/win/types.h"
#include "src/spool/journal/analysis.h"
#include "src/spool/journal/fonts.h"
#include "src/spool/journal/scanstream.h"
#include "src/spool/journal/spoolrec.h"
#include "src/spool/protocol.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace spoolrec {

// Where the writer stands. Recorders ask for the state they need, and the step from the current one does what
// that takes: a drawing call between pages starts the next page by itself.
enum class WriterState : std::uint16_t {
    NoJob = 0,
    BetweenPages = 1,
    InPage = 2,
    ScanOpen = 3,   // a scan-line record is open: only scan-line calls may come until it ends
    PixelsOpen = 4, // a pixel record is open: a call of another kind closes it first
};

// The open scan-line record.
struct ScanRecord {
    spool::JournalOutput header{};
    std::uint32_t headerOffset = 0; // file offset of the header, after the type byte
    std::uint32_t dataStart = 0;    // file offset of the scan stream
    bool newRecordNext = false;     // inside a begin/end bracket: the next call opens a record
    std::optional<ScanStream> stream;
};

// A colour table written on the current page, found again by its sum and entries.
struct PageColourTable {
    std::uint16_t id = 0;
    std::uint32_t sum = 0;
    std::vector<win::RGBQUAD> entries;
};

// The open pixel record: its header, and the run of points being gathered.
struct PixelRecord {
    spool::JournalPixels header{};
    std::uint32_t headerOffset = 0; // file offset of the header, after the type byte
    win::POINT previous;            // the last point of the run before
    win::POINT first;               // the open run
    win::POINT last;
    std::uint16_t points = 0;
    std::uint8_t step = 0; // x step in the low nibble, y step in the high one
};

// spoolrec's messages: the texts are the resource library's.
enum class Message : win::UINT {
    None = 0,
    Format = 5100, // two strings: the journal path and the message's text
    WriteFailed = 5101,
    NoMemory = 5102,
    NoManager = 5103,
    Refused = 5104,
    OpenFailed = 5105,
};

inline constexpr std::size_t kJournalBufferBytes = 32768;
inline constexpr std::size_t kDriverNameRoom = 9;

struct JournalContext {
    Status status = Good;
    std::uint16_t jobId = 0; // the spool manager's id of the job, 0 for none
    win::HFILE file = -1;    // open only while a call runs
    win::OFSTRUCT openInfo;  // cBytes 0 until the job's first open
    WriterState state = WriterState::NoJob;
    bool shareGlyphSets = true; // false when the job prints its pages in reverse order

    std::uint32_t pageStart = 0; // file offset of the open page's page-start type byte
    std::uint16_t pageCount = 0; // pages completed
    spool::BandInfo bandInfo{};
    std::uint16_t passThrough = 0;
    std::uint16_t copies = 0;
    bool maskPending = false;
    // Exclusive-or drawing sequences: the run of exclusive-or operations, and where a run was cut short.
    std::uint16_t xorRun = 0;
    std::uint16_t xorMark = 0;

    ColourAnalysis analysis;
    FontState fonts;
    ScanRecord scan;
    PixelRecord pixels;
    std::vector<PageColourTable> colourTables; // the newest first

    char driverName[kDriverNameRoom] = {};
    char deviceName[spool::kDeviceNameRoom] = {};
    char portName[spool::kPathRoom] = {}; // upper case
    char journalPath[spool::kPathRoom] = {};
    Message pendingMessage = Message::None; // shown when the job start ends

    // The write buffer: byte 0 of `buffer` is file offset `bufferBase`; the tell is bufferBase + bufferPos.
    std::uint32_t fileEnd = 0; // highest offset written so far: the length the spool manager sees
    std::uint32_t bufferBase = 0;
    std::uint32_t bufferPos = 0;
    std::uint32_t bufferFill = 0; // bytes of the buffer that hold data to be written
    std::uint8_t buffer[kJournalBufferBytes];
};

// Steps to the state a call needs; false when the call is not allowed here (the status is then Failed).
bool enterState(JournalContext& context, WriterState wanted);

// Shows one of spoolrec's messages, with the context's journal path and device name; the button chosen.
int showMessage(const JournalContext* context, Message message, win::UINT style);

} // namespace spoolrec
