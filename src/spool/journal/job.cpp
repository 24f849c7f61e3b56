#include "src/spool/journal/job.h"

#include "platform/kernel/memory.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/tasks.h"
#include "platform/user/dialog.h"
#include "src/spool/journal/journalfile.h"
#include "src/spool/journal/library.h"
#include "src/spool/journal/link.h"
#include "src/spool/journal/recorders.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <string_view>

namespace spoolrec {
namespace {

// The device-mode byte (in the driver's private part) whose bit 1 asks for the pages in reverse order.
constexpr std::size_t kPageOrderByte = 168;
constexpr std::uint8_t kReversePages = 1 << 1;
constexpr std::uint32_t kPageHeaderRecord = 1 + sizeof(spool::JournalPageHeader);

std::span<const std::uint8_t> devmodeBytes(const win::DEVMODE& devmode)
{
    return {reinterpret_cast<const std::uint8_t*>(&devmode), std::size_t(devmode.dmSize) + devmode.dmDriverExtra};
}

// The driver module's base name: after the last backslash, up to the first dot, at most 8 characters.
std::string driverBaseName(std::string_view path)
{
    if (const auto slash = path.rfind('\\'); slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    path = path.substr(0, path.find('.'));
    return upperCase(path.substr(0, kDriverNameRoom - 1));
}

void writeWord(JournalContext& context, std::uint16_t word)
{
    file::writeRecord(context, word);
}

void tellManager(spool::SpoolMessage message, std::uint16_t jobId, win::LPARAM lParam)
{
    win::SendMessage(library().managerWindow, message, jobId, lParam);
}

void startPage(JournalContext& context)
{
    context.pageStart = file::tell(context);
    context.bandInfo = {0, 0, {spool::kEmptyInkBoxCorner, spool::kEmptyInkBoxCorner, 0, 0}};
    context.passThrough = 0;
    context.xorRun = 0;
    context.xorMark = 0;
    file::writeByte(context, std::uint8_t(spool::RecordType::PageStart));
    file::seek(context, context.pageStart + kPageHeaderRecord); // the header is written when the page ends
    startPage(context.analysis);
    tellManager(spool::SPL_JOBPAGE, context.jobId, 0);
}

void endPage(JournalContext& context)
{
    if (!enterState(context, WriterState::InPage))
        return;
    context.maskPending = false;
    context.colourTables.clear();
    endPage(context.analysis, context.bandInfo.inkBox);
    endPageFonts(context);
    file::writeByte(context, std::uint8_t(spool::RecordType::PageEnd));
    const std::uint32_t end = file::tell(context);
    ++context.pageCount;

    spool::JournalPageHeader header{};
    header.pageNumber = context.pageCount;
    header.pageLength = end - context.pageStart - kPageHeaderRecord;
    header.bandInfo = context.bandInfo;
    header.passThrough = context.passThrough;
    header.copies = context.copies;
    if (context.analysis.on()) {
        header.pageClass = context.analysis.pageClass;
        header.colorFlags = context.analysis.colorFlags & 3;
        header.colorLevel = context.analysis.colorLevel;
    }
    file::seek(context, context.pageStart + 1);
    file::writeRecord(context, header);
    file::seek(context, end);
    enterState(context, WriterState::BetweenPages);
}

// What a job leaves in the context, cleared when it ends however it ends, so that the next job starts afresh.
void resetJob(JournalContext& context)
{
    context.jobId = 0;
    context.state = WriterState::NoJob;
    context.shareGlyphSets = true;
    context.pageStart = 0;
    context.pageCount = 0;
    context.maskPending = false;
    context.scan.newRecordNext = false;
    context.scan.stream.reset();
    context.colourTables.clear();
    context.journalPath[0] = '\0';
    context.fileEnd = 0;
    context.bufferBase = 0;
    context.bufferPos = 0;
    context.bufferFill = 0;
    startPage(context.analysis);
}

void writeJobHeader(JournalContext& context, const win::DEVMODE& devmode, std::string_view output,
                    std::string_view document)
{
    const std::string_view texts[] = {context.driverName, context.deviceName, context.portName, output, document};
    const auto mode = devmodeBytes(devmode);
    spool::JournalJobHeader header{};
    header.version = spool::kJournalVersion;
    header.driverLength = std::uint16_t(texts[0].size());
    header.deviceLength = std::uint16_t(texts[1].size());
    header.portLength = std::uint16_t(texts[2].size());
    header.outputLength = std::uint16_t(texts[3].size());
    header.documentLength = std::uint16_t(texts[4].size());
    header.devmodeLength = std::uint16_t(mode.size());
    header.colorBlock = context.analysis.on() ? 1 : 0;

    file::writeByte(context, std::uint8_t(spool::RecordType::JobHeader));
    file::writeRecord(context, header);
    for (const std::string_view text : texts)
        file::write(context, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    file::write(context, mode);
    if (context.analysis.on()) {
        context.analysis.colorBlockOffset = file::tell(context);
        file::seek(context, context.analysis.colorBlockOffset + sizeof(spool::JournalColorBlock));
    }
}

// Asks the spool manager for the job; the job id, or 0 when it refused or the block could not be made.
std::uint16_t registerJob(JournalContext& context, win::HWND manager, const ResolvedOutput& output,
                          std::string_view document)
{
    const win::HGLOBAL handle = win::GlobalAlloc(win::GMEM_DDESHARE | win::GMEM_MOVEABLE, sizeof(spool::JobBlock));
    auto* const block = handle ? static_cast<spool::JobBlock*>(win::GlobalLock(handle)) : nullptr;
    if (!block) {
        if (handle)
            win::GlobalFree(handle);
        context.status = NoMemory;
        context.pendingMessage = Message::NoMemory;
        return 0;
    }
    *block = {};
    block->version = spool::kBlockVersion;
    block->context = &context;
    block->task = win::GetCurrentTask();
    block->toFile = output.toFile ? 1 : 0;
    copyField(block->device, context.deviceName);
    copyField(block->driver, context.driverName);
    copyField(block->port, context.portName);
    copyField(block->document, document);
    const auto jobId =
        std::uint16_t(win::SendMessage(manager, spool::SPL_NEWJOB, 0, reinterpret_cast<win::LPARAM>(block)));
    if (jobId == 0) {
        context.status = Failed;
        context.pendingMessage = Message::Refused;
    } else {
        copyField(context.journalPath,
                  std::string_view(block->journalPath, strnlen(block->journalPath, spool::kPathRoom)));
    }
    win::GlobalUnlock(handle);
    win::GlobalFree(handle);
    return jobId;
}

void startJob(JournalContext& context, const win::DEVMODE& devmode, const char* output, std::string_view document)
{
    if (context.state != WriterState::NoJob) {
        context.status = Failed;
        return;
    }
    context.status = Good;
    const win::HWND manager = managerWindow();
    if (!manager) {
        context.status = Failed;
        context.pendingMessage = Message::NoManager;
        return;
    }
    const ResolvedOutput resolved = resolveOutput(upperCase(output ? output : ""));
    context.status = resolved.status;
    if (resolved.status == NoMemory)
        context.pendingMessage = Message::NoMemory;
    if (context.status != Good)
        return;
    context.jobId = registerJob(context, manager, resolved, document);
    if (context.status != Good || !file::open(context))
        return;

    const auto mode = devmodeBytes(devmode);
    context.shareGlyphSets = !(mode.size() > kPageOrderByte && (mode[kPageOrderByte] & kReversePages));
    context.pageStart = 0;
    context.pageCount = 0;
    context.fileEnd = 0;
    context.bufferBase = 0;
    context.bufferPos = 0;
    context.bufferFill = 0;
    context.maskPending = false;
    context.copies = std::uint16_t(devmode.dmCopies);
    writeJobHeader(context, devmode, resolved.name, document);
    startJobFonts(context);
    enterState(context, WriterState::BetweenPages);
}

} // namespace

bool enterState(JournalContext& context, WriterState wanted)
{
    switch (context.state) {
    case WriterState::NoJob:
        if (wanted == WriterState::BetweenPages) {
            context.state = wanted;
            return true;
        }
        context.status = Failed; // a call outside a job
        return false;
    case WriterState::BetweenPages:
        if (wanted != WriterState::BetweenPages && wanted != WriterState::NoJob)
            startPage(context);
        context.state = wanted;
        return true;
    case WriterState::InPage:
        context.state = wanted;
        return true;
    case WriterState::ScanOpen:
        context.status = Failed; // only scan-line calls until the shape ends
        return false;
    case WriterState::PixelsOpen:
        if (wanted != WriterState::PixelsOpen)
            closePixelRecord(context);
        context.state = wanted;
        return true;
    }
    return false;
}

Status journalOpen(JournalContext** out, const char* driverPath, const char* device, const char* port)
{
    void* const block = library().allocator.allocate(sizeof(JournalContext));
    if (!block) {
        showMessage(nullptr, Message::NoMemory, win::MB_ICONHAND);
        return NoMemory;
    }
    auto* const context = new (block) JournalContext;
    copyField(context->driverName, driverBaseName(driverPath ? driverPath : ""));
    copyField(context->deviceName, device ? device : "");
    copyField(context->portName, upperCase(port ? port : ""));
    library().contexts.push_back(context);
    *out = context;
    return Good;
}

Status journalClose(JournalContext* context)
{
    if (context->state != WriterState::NoJob) {
        file::flush(*context); // the spool manager hears nothing of the job
        file::close(*context);
        context->state = WriterState::NoJob;
    }
    closeFonts(*context);
    auto& contexts = library().contexts;
    contexts.erase(std::remove(contexts.begin(), contexts.end(), context), contexts.end());
    context->~JournalContext();
    library().allocator.free(context);
    return Good;
}

Status journalStartDoc(JournalContext* context, const win::DEVMODE* devmode, const char* output, const char* document,
                       win::WORD)
{
    JournalContext& job = *context;
    job.pendingMessage = Message::None;
    startJob(job, *devmode, output, document ? document : "");
    if (job.pendingMessage != Message::None)
        showMessage(&job, job.pendingMessage, win::MB_ICONHAND);
    job.pendingMessage = Message::None;
    if (job.status != Good && job.jobId != 0) {
        tellManager(spool::SPL_JOBABORTED, job.jobId, 0);
        // The id and the file belong to the manager's next jobs now.
        job.jobId = 0;
        file::forget(job);
        if (job.state != WriterState::NoJob)
            resetJob(job);
    }
    file::close(job);
    return job.status;
}

Status journalEndDoc(JournalContext* context)
{
    JournalContext& job = *context;
    file::CloseWhenDone closing{job};
    if (job.state != WriterState::BetweenPages)
        endPage(job);
    if (job.pageCount == 0)
        return journalAbortDoc(context);

    const std::uint32_t length = file::tell(job);
    file::seek(job, 1);
    writeWord(job, job.pageCount);
    if (job.analysis.on()) {
        file::seek(job, job.analysis.colorBlockOffset);
        file::writeRecord(job, job.analysis.colorBlock);
    }
    file::seek(job, length);
    file::cutAtTell(job);
    file::forget(job);
    if (job.jobId != 0)
        tellManager(job.status == Good ? spool::SPL_JOBSPOOLED : spool::SPL_JOBABORTED, job.jobId, length);
    resetJob(job);
    return job.status;
}

Status journalAbortDoc(JournalContext* context)
{
    JournalContext& job = *context;
    file::forget(job);
    if (job.jobId != 0)
        tellManager(spool::SPL_JOBABORTED, job.jobId, 0);
    resetJob(job);
    return job.status;
}

Status journalSetDevMode(JournalContext* context, const win::DEVMODE* devmode)
{
    JournalContext& job = *context;
    file::CloseWhenDone closing{job};
    if (job.state != WriterState::BetweenPages)
        return job.status;
    const auto mode = devmodeBytes(*devmode);
    file::writeByte(job, std::uint8_t(spool::RecordType::DevMode));
    writeWord(job, std::uint16_t(mode.size()));
    file::write(job, mode);
    job.copies = std::uint16_t(devmode->dmCopies);
    return job.status;
}

Status journalEndPage(JournalContext* context)
{
    file::CloseWhenDone closing{*context};
    endPage(*context);
    return context->status;
}

Status journalSetCopies(JournalContext* context, win::WORD copies)
{
    context->copies = copies;
    return context->status;
}

Status journalPassThrough(JournalContext* context, const void* buffer)
{
    JournalContext& job = *context;
    file::CloseWhenDone closing{job};
    if (!enterState(job, WriterState::InPage))
        return job.status;
    std::uint16_t length;
    std::memcpy(&length, buffer, sizeof length);
    job.maskPending = false;
    file::writeByte(job, std::uint8_t(spool::RecordType::PassThrough));
    writeWord(job, length);
    file::write(job, {static_cast<const std::uint8_t*>(buffer) + sizeof length, length});
    job.passThrough = 1;
    return job.status;
}

Status journalSetDriverSettings(JournalContext* context, const AutoColorBlock* block)
{
    switchOn(context->analysis, *block);
    return context->status;
}

Status journalGetLength(JournalContext* context, win::DWORD* length)
{
    if (!isLiveContext(context))
        return 0;
    *length = context->fileEnd;
    return 1;
}

Status journalCancel(JournalContext* context)
{
    if (!isLiveContext(context))
        return 0;
    context->status = Cancelled;
    return 1;
}

} // namespace spoolrec
