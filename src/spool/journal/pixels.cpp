/*
 * Packs single pixels into Pixels records, each with one colour and one binary operation, as runs
 * of points a fixed step apart. journalPixel keeps the newest run in the context's pixels member
 * and lengthens it there; emitRun writes it out once a point breaks it or closePixelRecord ends
 * the record. A run's start is stored relative to the previous run's last point when it is near
 * enough, in the shortest form that holds the distance.
 */
#include "src/spool/journal/journalfile.h"
#include "src/spool/journal/recorders.h"

#include <algorithm>
#include <cstdlib>

namespace spoolrec {
namespace {

constexpr win::DWORD kPixelFailed = 0x80000000;
// The count shares a 16-bit word with the two-bit kind: 16383 << 2 | 3 is 65535, the largest that
// fits.
constexpr std::uint16_t kMostPointsInARun = 16383;

// The forms of a run's start: kind 3 packs start and step into one byte, kind 0 holds the start absolute.
enum RunKind : std::uint16_t { AbsoluteStart = 0, ByteStart = 1, NibbleStart = 2, TinyStart = 3 };

constexpr spool::JournalRect kEmptyBox{spool::kEmptyInkBoxCorner, spool::kEmptyInkBoxCorner, 0, 0};

// Packs two signed nibbles, x low and y high, each from -8 to 7: (-1, 1) gives 15 | 16 = 31.
std::uint8_t stepOf(int dx, int dy)
{
    return std::uint8_t((dx & 15) | ((dy & 15) << 4));
}

// Right and bottom are exclusive, so a pixel at (4, 7) reaches 5 and 8.
void grow(spool::JournalRect& box, win::POINT point)
{
    box.left = std::min<std::int16_t>(box.left, point.x);
    box.top = std::min<std::int16_t>(box.top, point.y);
    box.right = std::max<std::int16_t>(box.right, std::int16_t(point.x + 1));
    box.bottom = std::max<std::int16_t>(box.bottom, std::int16_t(point.y + 1));
}

void emitRun(JournalContext& context)
{
    PixelRecord& record = context.pixels;
    // A run is a straight line, so its two ends bound all its points.
    grow(record.header.bounds, record.first);
    grow(record.header.bounds, record.last);
    const int dx = record.first.x - record.previous.x;
    const int dy = record.first.y - record.previous.y;
    const int distance = std::max(std::abs(dx), std::abs(dy));
    // From previous (10, 10) to first (13, 8) the distance is 3, hence NibbleStart: five points
    // give the word 5 << 2 | 2 = 22, and the start byte is 3 | 14 << 4 = 227.
    const RunKind kind = distance < 2     ? TinyStart
                         : distance < 8   ? NibbleStart
                         : distance < 128 ? ByteStart
                                          : AbsoluteStart;
    file::writeRecord(context, std::uint16_t((record.points << 2) | kind));
    switch (kind) {
    case AbsoluteStart:
        file::writeRecord(context, record.first);
        file::writeByte(context, record.step);
        break;
    case ByteStart:
        file::writeByte(context, std::uint8_t(dx));
        file::writeByte(context, std::uint8_t(dy));
        file::writeByte(context, record.step);
        break;
    case NibbleStart:
        file::writeByte(context, stepOf(dx, dy));
        file::writeByte(context, record.step);
        break;
    case TinyStart: {
        const int stepX = record.step & 15, stepY = record.step >> 4;
        // Two bits hold -1, 0 or 1, with -1 as 3. That is enough for a start nearer than 2 and for
        // the step, which extendsRun keeps within 1.
        file::writeByte(context, std::uint8_t((dx & 3) | ((dy & 3) << 2) | ((stepX & 3) << 4) | ((stepY & 3) << 6)));
        break;
    }
    }
    record.previous = record.last;
}

void startRun(PixelRecord& record, win::POINT point)
{
    record.first = record.last = point;
    record.points = 1;
    record.step = 0;
}

// Whether the point goes on from the run's last point by the run's step (any step within 1 for a run of one point).
bool extendsRun(PixelRecord& record, win::POINT point)
{
    // A repeated pixel extends a fresh run with step 0 rather than being dropped. A refused point
    // leaves the record unchanged, so emitRun can write the run as it stood.
    const int dx = point.x - record.last.x, dy = point.y - record.last.y;
    if (std::abs(dx) > 1 || std::abs(dy) > 1 || record.points >= kMostPointsInARun)
        return false;
    if (record.points > 1 && stepOf(dx, dy) != record.step)
        return false;
    record.step = stepOf(dx, dy);
    record.last = point;
    ++record.points;
    return true;
}

} // namespace

void inkBoxAdd(JournalContext& context, const spool::JournalRect& box)
{
    spool::JournalRect& ink = context.bandInfo.inkBox;
    ink.left = std::min(ink.left, box.left);
    ink.top = std::min(ink.top, box.top);
    ink.right = std::max(ink.right, box.right);
    ink.bottom = std::max(ink.bottom, box.bottom);
}

win::DWORD journalPixel(JournalContext* context, win::INT x, win::INT y, win::DWORD colour,
                        const win::DRAWMODE* drawMode)
{
    JournalContext& job = *context;
    job.maskPending = false;
    if (!drawMode)
        return kPixelFailed; // a read of a pixel: the page is not there to read
    PixelRecord& record = job.pixels;
    const win::POINT point{x, y};
    const auto rop2 = std::uint16_t(drawMode->Rop2);
    // One header holds the colour and the operation, so a change of either leaves the record
    // before a new one is opened below.
    if (job.state == WriterState::PixelsOpen && (record.header.color != colour || record.header.rop2 != rop2))
        enterState(job, WriterState::InPage);

    if (job.state == WriterState::PixelsOpen) {
        if (!extendsRun(record, point)) {
            emitRun(job);
            startRun(record, point);
        }
    } else if (enterState(job, WriterState::PixelsOpen)) {
        file::writeByte(job, std::uint8_t(spool::RecordType::Pixels));
        record.headerOffset = file::tell(job);
        file::seek(job, record.headerOffset + sizeof(spool::JournalPixels));
        record.header = {kEmptyBox, 0, colour, rop2};
        // A record's first run counts from (0, 0): a start at (100, 50) takes ByteStart, one at
        // (300, 2) AbsoluteStart.
        record.previous = {0, 0};
        job.bandInfo.graphics = 1;
        testColour(job.analysis, colour);
        startRun(record, point);
    }
    const bool good = job.status == Good;
    file::close(job);
    return good ? 1 : kPixelFailed;
}

void closePixelRecord(JournalContext& context)
{
    PixelRecord& record = context.pixels;
    emitRun(context);
    // A zero word ends the runs. No run begins with one, since a single point already makes its
    // word 4 or more.
    file::writeRecord(context, std::uint16_t(0));
    const std::uint32_t end = file::tell(context);
    // Counts the zero word but not the header: a record of one TinyStart run has 2 + 1 + 2 = 5
    // bytes.
    record.header.length = end - record.headerOffset - sizeof(spool::JournalPixels);
    inkBoxAdd(context, record.header.bounds);
    file::seek(context, record.headerOffset);
    file::writeRecord(context, record.header);
    file::seek(context, end);
}

} // namespace spoolrec
