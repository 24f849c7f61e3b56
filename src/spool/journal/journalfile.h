// The journal file behind its 32 KB buffer. Everything spoolrec writes goes into the buffer, and the file is opened
// only to flush it or to seek outside it, and closed again at the end of each call.
//
// A header whose content is known only later is reserved by seeking past it and patched by seeking back, writing it,
// and seeking to the end again; that works whether the reserved bytes are still in the buffer or already on disk.
// Every write does nothing unless the context's status is Good.
#pragma once

#include "src/spool/journal/context.h"

#include <cstdint>
#include <span>

namespace spoolrec::file {

// Opens the journal file if it is not open (the first open of a job by its path, later ones by reopening), and
// places it at the buffer's base. False, with the status Failed, when that cannot be done.
bool open(JournalContext& context);
// Closes the handle and keeps what reopens it.
void close(JournalContext& context);
// Closes the handle and forgets the file.
void forget(JournalContext& context);

void writeByte(JournalContext& context, std::uint8_t byte);
void write(JournalContext& context, std::span<const std::uint8_t> bytes);
template <typename Record>
void writeRecord(JournalContext& context, const Record& record)
{
    write(context, {reinterpret_cast<const std::uint8_t*>(&record), sizeof record});
}

std::uint32_t tell(const JournalContext& context);
void seek(JournalContext& context, std::uint32_t offset);
// Writes the buffer out. The tell stays where it was.
void flush(JournalContext& context);
// Flushes, then ends the file at the tell, so that bytes dropped after it do not stay behind.
void cutAtTell(JournalContext& context);

// Every export that writes ends with the file closed, so that it is open only while a call runs.
struct CloseWhenDone {
    JournalContext& context;
    ~CloseWhenDone() { close(context); }
};

} // namespace spoolrec::file
