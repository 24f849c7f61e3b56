/*
 * Keeps a window of the journal in memory and moves it along the file. bufferBase is the window's
 * file offset, bufferPos the tell within it, and bufferFill the furthest byte that still counts
 * when the tell has gone back. While the handle is open its position equals bufferBase, which
 * open, seek and flush each restore, so writeOut needs no seek of its own. A failure lands in the
 * context's status, and from then on write, flush and open do nothing.
 */
#include "src/spool/journal/journalfile.h"

#include "platform/user/dialog.h"

#include <algorithm>
#include <cstring>

namespace spoolrec::file {
namespace {

// Without OF_CREATE, OpenFile fails unless the file already exists, so it has to be made before
// the first flush.
constexpr win::UINT kOpenStyle = win::OF_WRITE | win::OF_SHARE_EXCLUSIVE;

bool writing(const JournalContext& context)
{
    return context.status == Good;
}

void noteWritten(JournalContext& context)
{
    // Takes the larger, because patching a header happens behind the end: with fileEnd at 500, a
    // write ending at 120 leaves it at 500.
    context.fileEnd = std::max(context.fileEnd, context.bufferBase + context.bufferPos);
}

// Writes all of `bytes` at the file's position, offering to try again while the disk takes less than asked.
void writeOut(JournalContext& context, const std::uint8_t* bytes, std::uint32_t count)
{
    while (count > 0) {
        const win::UINT written = win::_lwrite(context.file, bytes, win::UINT(count));
        // _lwrite reports failure as UINT(-1), which would otherwise pass for a huge write.
        // Counted as 0 taken, it leaves the bytes still owed to go out on a retry.
        const std::uint32_t taken = written == win::UINT(-1) ? 0 : std::min<std::uint32_t>(written, count);
        bytes += taken;
        count -= taken;
        if (count == 0)
            return;
        if (showMessage(&context, Message::WriteFailed, win::MB_RETRYCANCEL) != win::IDRETRY) {
            context.status = WriteGaveUp;
            return;
        }
    }
}

} // namespace

bool open(JournalContext& context)
{
    if (!writing(context))
        return false;
    if (context.file != -1)
        return true;
    // OpenFile fills openInfo, so a nonzero cBytes means the path was opened before; forget()
    // clears it to start over.
    const bool reopen = context.openInfo.cBytes != 0;
    context.file = win::OpenFile(context.journalPath, &context.openInfo, kOpenStyle | (reopen ? win::OF_REOPEN : 0));
    if (context.file == -1) {
        context.status = Failed;
        if (context.state == WriterState::NoJob)
            context.pendingMessage = Message::OpenFailed;
        else
            showMessage(&context, Message::OpenFailed, win::MB_ICONHAND);
        return false;
    }
    // A fresh handle stands at 0, but the buffer's bytes belong at bufferBase.
    if (win::_llseek(context.file, win::LONG(context.bufferBase), 0) != win::LONG(context.bufferBase)) {
        context.status = Failed;
        return false;
    }
    return true;
}

void close(JournalContext& context)
{
    if (context.file != -1)
        win::_lclose(context.file);
    context.file = -1;
}

void forget(JournalContext& context)
{
    close(context);
    context.openInfo = {};
}

void writeByte(JournalContext& context, std::uint8_t byte)
{
    write(context, {&byte, 1});
}

void write(JournalContext& context, std::span<const std::uint8_t> bytes)
{
    while (writing(context) && !bytes.empty()) {
        if (context.bufferPos == kJournalBufferBytes)
            flush(context);
        if (!writing(context))
            return;
        const std::size_t room = kJournalBufferBytes - context.bufferPos;
        const std::size_t part = std::min(room, bytes.size());
        std::memcpy(context.buffer + context.bufferPos, bytes.data(), part);
        context.bufferPos += std::uint32_t(part);
        bytes = bytes.subspan(part);
        noteWritten(context);
    }
}

std::uint32_t tell(const JournalContext& context)
{
    return context.bufferBase + context.bufferPos;
}

void seek(JournalContext& context, std::uint32_t target)
{
    // Remembers the bytes ahead of a tell that moves back, so that flush still writes them.
    context.bufferFill = std::max(context.bufferFill, context.bufferPos);
    const std::uint32_t dataEnd = context.bufferBase + context.bufferFill;
    // Moving past the end of everything written reserves the space between.
    if (dataEnd == context.fileEnd && target > context.fileEnd) {
        // With base 0, tell 100 and target 120, fileEnd, bufferFill and then the tell all become
        // 120. The fill stops at the buffer's size, so a target beyond that falls through to the
        // flush below.
        context.fileEnd = target;
        context.bufferFill = std::uint32_t(std::min<std::uint64_t>(target - context.bufferBase, kJournalBufferBytes));
    }
    if (target >= context.bufferBase && target <= context.bufferBase + context.bufferFill) {
        context.bufferPos = target - context.bufferBase;
        return;
    }
    flush(context);
    // Also returns here when the flush above has spoiled the status.
    if (!open(context))
        return;
    if (win::_llseek(context.file, win::LONG(target), 0) != win::LONG(target)) {
        context.status = Failed;
        return;
    }
    context.bufferBase = target;
    context.bufferPos = 0;
    context.bufferFill = 0;
}

void flush(JournalContext& context)
{
    const std::uint32_t count = std::max(context.bufferFill, context.bufferPos);
    if (!writing(context) || count == 0 || !open(context))
        return;
    writeOut(context, context.buffer, count);
    if (!writing(context))
        return;
    // Bytes past the tell (a record dropped again) went out too; the tell stays, and what comes next overwrites them.
    const std::uint32_t at = tell(context);
    const std::uint32_t written = context.bufferBase + count;
    // With base 0, 500 bytes filled and the tell at 300, all 500 go out, the base becomes 300 and
    // the file is moved back from 500 to 300.
    context.bufferBase = at;
    context.bufferPos = 0;
    context.bufferFill = 0;
    if (written != at && win::_llseek(context.file, win::LONG(at), 0) != win::LONG(at))
        context.status = Failed;
}

void cutAtTell(JournalContext& context)
{
    flush(context);
    if (!open(context))
        return;
    // Writing nothing ends the file at its position.
    win::_lwrite(context.file, context.buffer, 0);
}

} // namespace spoolrec::file
