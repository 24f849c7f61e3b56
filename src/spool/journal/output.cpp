/*
 * Records scan lines as Output records in the journal. journalOutput takes one row per call:
 * openScanRecord reserves a header and writes the brush, the row's bytes follow at once, and
 * closeScanRecord goes back to fill in bounds and length. Rows between OS_BEGINNSCAN and
 * OS_ENDNSCAN share a record until it grows too long, while a row outside such a pair gets its
 * own. The open record lives in the context's scan member between calls.
 */
#include "src/spool/journal/brushes.h"
#include "src/spool/journal/journalfile.h"
#include "src/spool/journal/recorders.h"

#include <vector>

namespace spoolrec {
namespace {

// A record is closed and the next opened once its stream passes this, so that its u16 length holds.
constexpr std::uint32_t kLongestStream = 0xCFFF;

void writeStream(JournalContext& context)
{
    const std::vector<std::uint8_t> bytes = context.scan.stream->take();
    file::write(context, bytes);
}

// The binary operation recorded: a copy with a black brush inside an exclusive-or sequence stands for black.
std::uint16_t recordedRop2(JournalContext& context, std::uint16_t rop2, const void* brush)
{
    // xorRun and xorMark carry the sequence from record to record. An operation that needs no
    // brush, or a copy that does not qualify as black, ends it by zeroing both.
    if (spool::rop2NeedsNoBrush(rop2)) {
        context.xorRun = context.xorMark = 0;
    } else if (rop2 == win::R2_XORPEN) {
        countExclusiveOr(context);
    } else if (rop2 == win::R2_COPYPEN) {
        // With xorRun 2 and xorMark 0, a black copy sets the mark to 2 and is recorded as
        // R2_BLACK; a second one right after it passes too, since 2 >= 2. With xorRun 0 it stays a
        // copy.
        if (isBlackBrush(brush) && context.xorRun != 0 && context.xorRun >= context.xorMark) {
            context.xorMark = context.xorRun;
            return win::R2_BLACK;
        }
        context.xorRun = context.xorMark = 0;
    }
    return rop2;
}

bool openScanRecord(JournalContext& context, std::int16_t originX, const win::PPEN* pen, const void* brush,
                    const win::DRAWMODE& drawMode)
{
    ScanRecord& record = context.scan;
    // Judged by the caller's operation, before recordedRop2 can turn the copy into R2_BLACK.
    context.maskPending = drawMode.Rop2 == win::R2_COPYPEN && isBlackBrush(brush);
    record.newRecordNext = false;
    if (!enterState(context, WriterState::ScanOpen))
        return false;
    file::writeByte(context, std::uint8_t(spool::RecordType::Output));
    record.headerOffset = file::tell(context);
    file::seek(context, record.headerOffset + sizeof(spool::JournalOutput));
    const std::uint16_t rop2 = recordedRop2(context, std::uint16_t(drawMode.Rop2), brush);
    record.header = {{}, 0, 1, rop2, std::uint16_t(drawMode.bkMode)};
    if (!spool::rop2NeedsNoBrush(rop2)) {
        if (brush) {
            writeBrush(context, brush, drawMode);
        } else if (pen) {
            file::writeByte(context, std::uint8_t(spool::BrushForm::PenColour));
            file::writeByte(context, 0);
            file::writeRecord(context, pen->ppColor);
            testColour(context.analysis, pen->ppColor);
        } else {
            context.status = Failed; // nothing to draw with
        }
    }
    // Taken after the brush, so the header's length counts only the scan data.
    record.dataStart = file::tell(context);
    // Made even when there was nothing to draw with, because closeScanRecord uses the stream
    // without checking that it exists.
    record.stream.emplace(originX);
    noteScanRecord(context.analysis);
    return true;
}

} // namespace

void closeScanRecord(JournalContext& context)
{
    ScanRecord& record = context.scan;
    record.stream->finish();
    writeStream(context);
    const std::uint32_t end = file::tell(context);
    if (record.stream->empty()) {
        // Everything was clipped away: the record goes again, type byte and all.
        file::seek(context, record.headerOffset - 1);
        context.maskPending = false;
    } else {
        record.header.bounds = record.stream->bounds();
        record.header.length = std::uint16_t(end - record.dataStart);
        file::seek(context, record.headerOffset);
        file::writeRecord(context, record.header);
        // Back to the end, or the next record would overwrite this one's data.
        file::seek(context, end);
        inkBoxAdd(context, record.header.bounds);
        context.bandInfo.graphics = 1;
    }
    record.stream.reset();
    context.state = WriterState::InPage;
}

win::INT journalOutput(JournalContext* context, win::INT style, win::INT count, const win::POINT* points,
                       const win::PPEN* pen, const void* brush, const win::DRAWMODE* drawMode, const win::RECT* clip)
{
    JournalContext& job = *context;
    ScanRecord& record = job.scan;
    switch (style) {
    case OS_ENDNSCAN:
        if (job.state == WriterState::ScanOpen)
            closeScanRecord(job);
        record.newRecordNext = false;
        break;
    case OS_BEGINNSCAN:
        record.newRecordNext = true;
        break;
    case OS_SCANLINES: {
        // Worked out before openScanRecord, which clears newRecordNext and moves the state to
        // ScanOpen.
        const bool lone = !record.newRecordNext && job.state != WriterState::ScanOpen;
        const std::int16_t originX = count > 1 ? points[1].x : 0;
        if ((record.newRecordNext || job.state != WriterState::ScanOpen) &&
            !openScanRecord(job, originX, pen, brush, *drawMode))
            break;
        std::vector<Segment> segments;
        // points[0] gives only the row's y; the others are pairs of x values. Points (0, 10), (5,
        // 9), (20, 30) make row 10 with segments 5-9 and 20-30, and an originX of 5.
        for (win::INT i = 1; i < count; ++i)
            segments.push_back({points[i].x, points[i].y});
        const spool::JournalRect clipBox =
            clip ? spool::JournalRect{clip->left, clip->top, clip->right, clip->bottom} : spool::JournalRect{};
        record.stream->addRow(points[0].y, segments, clip ? &clipBox : nullptr, count == 2);
        writeStream(job);
        if (lone) {
            closeScanRecord(job);
        } else if (file::tell(job) - record.dataStart > kLongestStream) {
            closeScanRecord(job);
            // Makes the next row open a record that stays open; otherwise it would count as lone,
            // and so would the rows after it. The limit of 53247 leaves 12288 bytes below 65535
            // for the row that crosses it.
            record.newRecordNext = true;
        }
        break;
    }
    default:
        return -1;
    }
    file::close(job);
    return job.status == Good ? 1 : 0;
}

} // namespace spoolrec
