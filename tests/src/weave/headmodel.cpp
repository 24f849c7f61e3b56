/*
 * Feeds a page's lines into a weave context, writes the passes it plans as printer commands and
 * checks the result twice. printPage makes the context and, for each sheet, stores the lines
 * through a Driver, which sends passes whenever no slot is free and runs the rest out at the page
 * end. Each row sent is also laid on a Paper, which compare then holds against the page, and the
 * whole byte stream is decoded and compared once at the end. The context carries the state between
 * calls: the slots, the pending counts, the paper position and whether the current pass is done.
 */
#include "tests/src/weave/headmodel.h"

#include "platform/printer/decoder.h"
#include "src/weave/host.h"

#include <algorithm>
#include <random>
#include <sstream>

namespace weave_test {
namespace {

using namespace weave;

// The printer's reading of PackBits, written out plainly.
std::vector<BYTE> unpack(const BYTE* code, std::size_t length)
{
    std::vector<BYTE> out;
    std::size_t i = 0;
    while (i < length) {
        // The header is signed: 0 to 127 copies header + 1 bytes, -1 to -127 repeats the next byte
        // 1 - header times, and -128 is skipped. So FE 41 01 10 20 gives 41 41 41 10 20.
        const int header = static_cast<signed char>(code[i++]);
        if (header >= 0) {
            // A run cut off by the end of the code yields fewer bytes instead of reading on;
            // sendNozzleLine then sees a row of the wrong length.
            for (int n = 0; n <= header && i < length; ++n)
                out.push_back(code[i++]);
        } else if (header != -128 && i < length) {
            out.insert(out.end(), std::size_t(1 - header), code[i++]);
        }
    }
    return out;
}

// The horizontal phase of a pass's dot column, by its mask code.
int phaseOf(WORD maskCode, int variants)
{
    // With a single variant a row's dots fill every column, so there is nothing to shift.
    if (variants < 2)
        return 0;
    int phase = 0;
    // The phase is the place of the mask's first set cell, counted from the top bit. 0x0030 has
    // its highest set bit pair sixth from the top, giving 5; 0x1111, read in single bits, gives 3.
    // Codes that start at the top, and codes not listed, give 0.
    switch (maskCode) {
    case 0x0003:
        phase = 7;
        break;
    case 0x000C:
        phase = 6;
        break;
    case 0x0030:
        phase = 5;
        break;
    case 0x00C0:
        phase = 4;
        break;
    case 0x0300:
    case 0x0303:
    case 0x1111:
        phase = 3;
        break;
    case 0x0C00:
    case 0x0C0C:
    case 0x2222:
        phase = 2;
        break;
    case 0x3000:
    case 0x3030:
    case 0x3333:
    case 0x4444:
    case 0x5555:
        phase = 1;
        break;
    default:
        phase = 0;
    }
    // The phase repeats with the variant count: 0x0003 gives 7, which is 3 with four variants and
    // 1 with two.
    return phase % variants;
}

// A grid of cells for every plane, line and column. Its first line may be negative, so that dots
// above the page are kept and found by compare.
class Paper {
public:
    Paper(int planes, LONG firstLine, LONG lines, LONG columns)
        : firstLine_(firstLine), lines_(lines), columns_(columns),
          cells_(std::size_t(planes) * std::size_t(lines) * std::size_t(columns))
    {
    }

    // value gathers the bits of all dots laid here and hits counts them. Two equal dots leave
    // value unchanged, so only hits shows a doubled one.
    struct Cell {
        BYTE value = 0;
        BYTE hits = 0;
    };

    // Returns false for a dot off the paper.
    bool lay(int plane, LONG line, LONG column, BYTE value)
    {
        // The bounds are tested here because at() indexes without any check.
        if (line < firstLine_ || line >= firstLine_ + lines_ || column < 0 || column >= columns_)
            return false;
        Cell& cell = at(plane, line, column);
        cell.value |= value;
        // The count stops at 255; wrapping to 0 would make the cell look unprinted.
        cell.hits = BYTE(std::min(cell.hits + 1, 255));
        return true;
    }

    Cell& at(int plane, LONG line, LONG column)
    {
        return cells_[(std::size_t(plane) * lines_ + std::size_t(line - firstLine_)) * columns_ + std::size_t(column)];
    }

    LONG firstLine() const { return firstLine_; }
    LONG lines() const { return lines_; }
    LONG columns() const { return columns_; }

private:
    LONG firstLine_, lines_, columns_;
    std::vector<Cell> cells_;
};

// The printer commands of the passes, as the command switches of the shipped tables ask for them: 32-bit feeds and
// absolute positions in dots, the colour raster header with the raster resolution, a CR after each plane.
class Stream {
public:
    std::vector<BYTE> bytes;

    // Writes ESC, '(', the letter and a two-byte count before the data. The count's high byte is
    // fixed at 0, so the data must stay under 256 bytes.
    void extended(char letter, std::initializer_list<BYTE> data)
    {
        append({0x1B, '(', BYTE(letter), BYTE(data.size()), 0});
        append(data);
    }
    // The value goes low byte first in two's complement, so a feed of -2 is sent as FE FF FF FF.
    void extended32(char letter, LONG value)
    {
        const DWORD v = DWORD(value);
        extended(letter, {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)});
    }
    void append(std::initializer_list<BYTE> data) { bytes.insert(bytes.end(), data.begin(), data.end()); }
    void append(const std::vector<BYTE>& data) { bytes.insert(bytes.end(), data.begin(), data.end()); }
};

// The raster command's colour of each weave plane.
constexpr BYTE planeColour[6] = {0x00, 0x02, 0x01, 0x04, 0x12, 0x11};

// The driver's side of the weave, as small as it can be.
class Driver {
public:
    // The driver keeps references only, so all four objects must outlive it. Paper and driver are
    // new for each sheet, while context, printout and stream carry on.
    Driver(WeaveContext& context, Paper& paper, Printout& out, Stream& stream)
        : c_(context), paper_(paper), out_(out), stream_(stream)
    {
    }

    // Puts one line into a slot, sending passes until one is free. Returns false if a pass fails,
    // the tries run out or a plane can't be written.
    bool store(LONG line, const Page& page)
    {
        c_.status = WeaveStatus::None;
        WeaveSlot* slot = findFreeSlot(&c_, line);
        // A slot comes free only when a pass prints its line for the last time. The limit keeps a
        // pool that never frees one from looping forever.
        for (int tries = 0; !slot; ++tries) {
            if (tries > 100000 || !sendPass())
                return false;
            slot = findFreeSlot(&c_, line);
        }
        // The slot still carries the marks of its former line, so the mask use and blank margins
        // are cleared before new data is written.
        slot->flags &= BYTE(~WeaveSlot::Free);
        slot->line = line;
        slot->tag = 0xFFFF;
        slot->maskUse = 0;
        std::fill(std::begin(slot->leadBlank), std::end(slot->leadBlank), 0);
        std::fill(std::begin(slot->trailBlank), std::end(slot->trailBlank), 0);
        // A line past the end of the page data counts as blank, and testing that first keeps the
        // index in range. A blank line still takes a slot, so that passes covering it find it.
        const bool blank = line >= LONG(page.blank.size()) || page.blank[std::size_t(line)];
        if (blank) {
            std::fill(std::begin(slot->planeEmpty), std::end(slot->planeEmpty), 1);
        } else {
            for (WORD p = 0; p < c_.job.planeCount; ++p) {
                const auto& data = page.planes[p][std::size_t(line)];
                if (!writeSlotPlane(&c_, slot, data.data(), 0, LONG(data.size()), p, c_.job.xOffsetRemainder))
                    return false;
            }
            // Only lines with ink are counted as pending. outputPass takes them off the group of
            // the pass's base line, so the counts balance only if that is the group of the line
            // itself.
            if (slotHoldsInk(&c_, slot)) {
                c_.currentGroup = ringGroupOf(&c_, line);
                ++c_.pendingLines[c_.currentGroup];
            }
        }
        c_.lastLineStored = line;
        out_.spillFileDuringPage |= c_.spill != nullptr;
        return true;
    }

    // Sends passes until sendPass refuses. It also refuses on errors, so only the PageEnd status
    // counts as success.
    bool finish()
    {
        c_.pageEnding = 1;
        for (int passes = 0; sendPass(); ++passes)
            if (passes > 100000)
                return false;
        return c_.status == WeaveStatus::PageEnd;
    }

    // Plans one pass, attaches its lines and either prints or skips it. False means an error or
    // the page end, told apart by the status.
    bool sendPass()
    {
        c_.status = WeaveStatus::None;
        // The move to the next pass waits until the following call. passDone is set only on
        // success, so a call after a failed plan or attachment takes the same pass again.
        if (c_.passDone) {
            if (!advanceToNextPass(&c_))
                return false;
            c_.passDone = 0;
        }
        WeaveHead& head = *c_.head;
        if (!planCurrentPass(&c_, &head))
            return false;
        // The page is over once no more lines will come and every slot is free. This is tested
        // before attaching, so a pass over an empty pool isn't reported as a missing line.
        if (c_.pageEnding &&
            std::all_of(c_.slots, c_.slots + c_.slotCount, [](const WeaveSlot& s) { return s.has(WeaveSlot::Free); })) {
            c_.status = WeaveStatus::PageEnd;
            return false;
        }
        if (!attachHeadLines(&c_, &head)) {
            c_.status = WeaveStatus::LineMissing;
            return false;
        }
        c_.currentGroup = ringGroupOf(&c_, head.baseLine);
        // A group without pending ink is skipped without searching the nozzles. A skipped pass
        // sends nothing, not even a feed; the next printed pass makes up the whole distance.
        if (c_.pendingLines[c_.currentGroup] != 0 && anyInk()) {
            if (!outputPass())
                return false;
        } else if (!skipPass()) {
            return false;
        }
        c_.passDone = 1;
        return true;
    }

private:
    // The layout and the head may differ in nozzle count; the smaller one keeps every index valid
    // for both.
    int nozzles() const { return std::min<int>(c_.activeLayout().nozzles(), c_.head->nozzleCount); }

    // The slot is tested first because the later tests read through it.
    bool prints(const WeaveHeadEntry& entry, int plane) const
    {
        return entry.slot && !entry.has(WeaveHeadEntry::Idle) && !entry.slot->planeEmpty[plane];
    }

    bool anyInk() const
    {
        for (int k = 0; k < nozzles(); ++k)
            for (int p = 0; p < c_.job.planeCount; ++p)
                if (prints(c_.head->entries[k], p))
                    return true;
        return false;
    }

    // Does the bookkeeping of a pass without printing: frees slots whose last pass this is and
    // notes the mask for the others. pendingLines stays as it is, because slots freed here hold no
    // ink.
    bool skipPass()
    {
        WeaveHead& head = *c_.head;
        for (int k = 0; k < head.nozzleCount; ++k) {
            WeaveHeadEntry& entry = head.entries[k];
            if (!entry.slot)
                continue;
            // A slot attached for a line above the page is released at once, whether or not the
            // pass is its last.
            if (entry.has(WeaveHeadEntry::LastPrint) || entry.line < 0) {
                if (slotHoldsInk(&c_, entry.slot)) {
                    out_.faults.push_back("a pass with ink was skipped");
                    c_.status = WeaveStatus::NothingToPlan;
                    return false;
                }
                entry.slot->flags |= WeaveSlot::Free;
                entry.slot = nullptr;
            } else if (!entry.has(WeaveHeadEntry::Idle)) {
                entry.slot->maskUse |= head.maskCode;
            }
        }
        return true;
    }

    // Reads spilled lines before any plane is sent. Nozzle k's line goes to k * bundle in the pass
    // buffer, where sendNozzleLine looks for it for every plane.
    bool loadSpilledLines()
    {
        const LONG bundle = c_.job.lineBundleBytes();
        for (int k = 0; k < nozzles(); ++k) {
            const WeaveHeadEntry& entry = c_.head->entries[k];
            if (!entry.slot || entry.has(WeaveHeadEntry::Idle) || entry.slot->has(WeaveSlot::InMemory) ||
                !slotHoldsInk(&c_, entry.slot))
                continue;
            if (!readSpill(*c_.spill, std::uint32_t(entry.slot->fileOffset), c_.spillPassBuffer + k * bundle,
                           std::uint32_t(bundle))) {
                c_.status = WeaveStatus::SpillFailed;
                return false;
            }
        }
        return true;
    }

    bool outputPass()
    {
        WeaveHead& head = *c_.head;
        if (c_.spill && !loadSpilledLines())
            return false;
        const HeadLayout& active = c_.activeLayout();
        // The raster spacings are sent once per context, ahead of the first printed pass, and not
        // again for later sheets.
        if (!c_.jobCommandsSent) {
            const WORD linesPerInch =
                c_.job.weaveMode == 1 ? c_.job.yResolution / c_.job.nozzlePitch : c_.job.yResolution;
            // 0x40, 0x38 is 14400, low byte first, the unit of both spacings. At 720 lines per
            // inch, pitch 6 and weave mode 1, the rows are 120 per inch, which gives 120; two
            // variants at 720 dots per inch give 40.
            stream_.extended('D', {0x40, 0x38, BYTE(14400 / linesPerInch),
                                   BYTE(c_.layout.maskVariants * 14400 / c_.job.xResolution)});
            c_.jobCommandsSent = 1;
        }
        // The feed is relative to where the last printed pass left the paper. With a top offset of
        // 10, base line -5 and the paper at 0 it is 5. A negative feed is counted but still sent,
        // so the decoder meets it too.
        const LONG feed = c_.job.topOffsetLines + head.baseLine - c_.paperPosition;
        if (feed < 0)
            ++out_.backwardFeeds;
        if (feed != 0)
            stream_.extended32('v', feed);
        // Set before the rows go out, since sendNozzleLine works out each dot's line from it.
        c_.paperPosition = c_.job.topOffsetLines + head.baseLine;
        ++out_.passesSent;
        out_.sentBaseLines.push_back(head.baseLine);
        Printout::Pass record{head.baseLine, head.maskCode, {}};
        for (int k = 0; k < nozzles(); ++k)
            if (!head.entries[k].has(WeaveHeadEntry::Idle))
                record.printing.push_back(k);
        out_.sent.push_back(record);

        for (WORD p = 0; p < c_.job.planeCount; ++p) {
            // The blank margins belong to one plane and are cleared before the next is measured.
            head.leftBlankBytes = head.rightBlankBytes = 0;
            LONG x = 0;
            LONG b = 0;
            // Yields the plane's first column in x and its width in bytes in b. A plane without
            // data gets no raster command at all.
            checkPassExtent(&c_, &head, p, &x, &b);
            if (b == 0 || head.nothingToSend)
                continue;
            const int phase = phaseOf(head.maskCode, active.maskVariants);
            // Position 0 needs no command, because the CR after the plane before has taken the
            // head back to the left.
            if (c_.job.xOffset != 0 || x + phase != 0)
                stream_.extended32('$', c_.job.xOffset + x + phase);
            // b counts the bytes before masking, and each row carries one variant's share: 32
            // bytes with two variants become 16.
            const LONG rowBytes = b / active.maskVariants;
            const int rows = active.commandLines();
            stream_.append({0x1B, 'i', planeColour[p], BYTE(c_.compressPass), BYTE(c_.job.bitsPerDot), BYTE(rowBytes),
                            BYTE(rowBytes >> 8), BYTE(rows), BYTE(rows >> 8)});
            // The header has announced this many rows, so idle and spare nozzles must send theirs
            // as well or the printer would read later commands as data.
            for (int k = 0; k < rows; ++k)
                if (!sendNozzleLine(k, p, b, x + phase))
                    return false;
            stream_.append({0x0D});
        }
        // Slots are released only after the last plane, as each plane reads its data from them.
        for (int k = 0; k < head.nozzleCount; ++k) {
            WeaveHeadEntry& entry = head.entries[k];
            if (!entry.has(WeaveHeadEntry::LastPrint) || !entry.slot)
                continue;
            entry.slot->flags |= WeaveSlot::Free;
            // Asked while the entry still points to the slot; the pointer is cleared just below.
            if (slotHoldsInk(&c_, entry.slot))
                --c_.pendingLines[c_.currentGroup];
            entry.slot = nullptr;
        }
        return true;
    }

    // Sends nozzle k's row of plane p and lays its dots on the paper.
    bool sendNozzleLine(int k, WORD p, LONG b, LONG position)
    {
        WeaveHead& head = *c_.head;
        const HeadLayout& layout = c_.activeLayout();
        const int variants = layout.maskVariants;
        // The blank line stands in for a nozzle that is idle, has no slot or has nothing in this
        // plane.
        const BYTE* data = c_.blankLine;
        LONG length = b;
        // Rows beyond the usable nozzles have no entry; they are sent blank.
        WeaveHeadEntry* entry = k < nozzles() ? &head.entries[k] : nullptr;
        const bool printing = entry && !entry->has(WeaveHeadEntry::Idle);
        if (printing && prints(*entry, p)) {
            WeaveSlot& slot = *entry->slot;
            // A spilled slot is pointed at its copy in the pass buffer just for the read.
            // Restoring data and flags afterwards keeps it marked as spilled for later passes.
            BYTE* savedData = slot.data;
            const BYTE savedFlags = slot.flags;
            if (!slot.has(WeaveSlot::InMemory)) {
                slot.data = c_.spillPassBuffer + k * c_.job.lineBundleBytes();
                slot.flags |= WeaveSlot::InMemory;
            }
            data = readSlotPlane(&c_, &slot, nullptr, p);
            length = slot.byteCount;
            slot.data = savedData;
            slot.flags = savedFlags;
        }
        if (printing && entry->has(WeaveHeadEntry::Masked)) {
            // Masking keeps this pass's share of the dots and shortens length to match. The mask
            // is noted in the slot once per plane, which is harmless because it is OR-ed in.
            if (!maskLine(data, c_.lineBuffer, head.maskCode, &length, &layout, c_.job.bitsPerDot)) {
                c_.status = WeaveStatus::PlanFailure;
                return false;
            }
            data = c_.lineBuffer;
            if (entry->slot)
                entry->slot->maskUse |= head.maskCode;
        } else if (!printing) {
            // An idle or spare nozzle sends a row of the header's length.
            length = b / variants;
        }
        std::vector<BYTE> row(data, data + length);
        if (c_.compressPass) {
            const WORD coded = compressLine(&c_, data, c_.compressBuffer, length, 1, c_.compressParam);
            stream_.append(std::vector<BYTE>(c_.compressBuffer, c_.compressBuffer + coded));
            // The model lays what the coded bytes unpack to, not the row before coding, so a
            // coding error shows up as wrong dots.
            row = unpack(c_.compressBuffer, coded);
        } else {
            stream_.append(row);
        }
        // A row of the wrong length is recorded and its dots are left out, but printing goes on so
        // that further faults are found.
        if (LONG(row.size()) != b / variants) {
            std::ostringstream text;
            text << "row of " << row.size() << " bytes in a pass of " << b / variants << " bytes per row";
            out_.faults.push_back(text.str());
            return true;
        }
        const int bits = c_.job.bitsPerDot;
        const LONG line = c_.paperPosition - c_.job.topOffsetLines + LONG(c_.job.nozzlePitch) * k;
        const int dotsPerByte = 8 / bits;
        for (std::size_t i = 0; i < row.size(); ++i)
            for (int d = 0; d < dotsPerByte; ++d) {
                // The leftmost dot sits in the highest bits, so with two bits per dot 0x1B reads
                // as 0, 1, 2, 3.
                const BYTE value = BYTE((row[i] >> ((dotsPerByte - 1 - d) * bits)) & ((1 << bits) - 1));
                if (!value)
                    continue;
                const LONG dot = LONG(i) * dotsPerByte + d;
                // position already includes the phase. From position 5 with two variants, dot 3
                // lands at 11 plus the job's offset.
                const LONG column = c_.job.xOffset + position + dot * variants;
                if (!paper_.lay(p, line, column, value))
                    out_.faults.push_back("a dot off the paper");
            }
        return true;
    }

    WeaveContext& c_;
    Paper& paper_;
    Printout& out_;
    Stream& stream_;
};

// Checks every cell of the paper, margins included, so stray dots are found as well as lost ones.
void compare(const Job& job, const Page& page, Paper& paper, Printout& out)
{
    const int bits = job.twoBitDots ? 2 : 1;
    const int dotsPerByte = 8 / bits;
    const LONG lastLine = page.lastLine < 0 ? job.printableLength - 1 : page.lastLine;
    std::vector<std::vector<std::vector<bool>>> expected(std::size_t(job.planes()));
    for (int p = 0; p < job.planes(); ++p)
        for (LONG line = paper.firstLine(); line < paper.firstLine() + paper.lines(); ++line)
            for (LONG column = 0; column < paper.columns(); ++column) {
                BYTE want = 0;
                const LONG dot = column - job.xOffset;
                // The line tests come first and keep the page lookups below in range. Cells
                // outside the page, on blank lines or past the last stored line want no ink.
                if (line >= 0 && line <= lastLine && !page.blank[std::size_t(line)] && dot >= 0 &&
                    dot < job.lineBytes * dotsPerByte) {
                    const BYTE byte = page.planes[std::size_t(p)][std::size_t(line)][std::size_t(dot / dotsPerByte)];
                    want = BYTE((byte >> ((dotsPerByte - 1 - dot % dotsPerByte) * bits)) & ((1 << bits) - 1));
                }
                const Paper::Cell& cell = paper.at(p, line, column);
                // A wanted dot must be laid exactly once with its value, and any other cell must
                // be untouched.
                const bool right = want ? cell.hits == 1 && cell.value == want : cell.hits == 0;
                if (!right && out.faults.size() < 12) {
                    std::ostringstream text;
                    text << "plane " << p << " line " << line << " column " << column << ": wanted " << int(want)
                         << ", got " << int(cell.value) << " laid " << int(cell.hits) << " times";
                    out.faults.push_back(text.str());
                }
            }
}

// Where the printer puts the page: the top margin it is sent, in raster lines, and how long the paper is.
struct PrinterPage {
    WORD linesPerInch;
    LONG topOffsetLines;
    LONG lines;
    static constexpr LONG sentTop = 100;
    LONG paperLines() const { return sentTop + topOffsetLines + lines; }
};

// The job's set-up: units of one raster line down and one dot across, the paper and its top margin. The top is sent
// short by the weave's top offset, which the feeds add back.
void startJob(Stream& stream, const Job& job, const PrinterPage& paper)
{
    // Units are fractions of 1440 per inch, and 0xA0, 0x05 is 1440, low byte first. A 720-line
    // raster gives a unit of 2.
    const BYTE lineUnit = BYTE(1440 / job.yResolution);
    stream.extended('U', {lineUnit, lineUnit, BYTE(1440 / job.xResolution), 0xA0, 0x05});
    const DWORD width = 9 * job.yResolution;
    const DWORD length = DWORD(paper.paperLines());
    stream.extended('S', {BYTE(width), BYTE(width >> 8), BYTE(width >> 16), BYTE(width >> 24), BYTE(length),
                          BYTE(length >> 8), BYTE(length >> 16), BYTE(length >> 24)});
    // The bottom margin is the paper's full length, so only the top is held back.
    const DWORD top = PrinterPage::sentTop;
    stream.extended('c', {BYTE(top), BYTE(top >> 8), 0, 0, BYTE(length), BYTE(length >> 8), BYTE(length >> 16),
                          BYTE(length >> 24)});
}

// The printer's own reading of the stream: every dot of the page on its sheet, at its place, once.
void decodeAndCompare(const Stream& stream, const Job& job, const Page& page, int pages, const PrinterPage& paper,
                      Printout& out)
{
    // The order must match that of planeColour. Planes past the fourth are not compared here.
    static constexpr printer::Ink inks[] = {printer::Ink::Black, printer::Ink::Cyan, printer::Ink::Magenta,
                                            printer::Ink::Yellow};
    printer::HeadAlignment alignment;
    printer::CommandDecoder decoder(alignment);
    decoder.feed(stream.bytes);
    decoder.finish();
    for (const auto& report : decoder.reports())
        out.faults.push_back("the printer reports at byte " + std::to_string(report.offset) + ": " + report.what);
    // Without the expected number of sheets a comparison would say little, so it stops here.
    if (int(decoder.pages().size()) != pages) {
        out.faults.push_back("the printer delivered " + std::to_string(decoder.pages().size()) + " pages");
        return;
    }
    const int bits = job.twoBitDots ? 2 : 1;
    const int dotsPerByte = 8 / bits;
    const LONG lastLine = page.lastLine < 0 ? job.printableLength - 1 : page.lastLine;
    const printer::Position across = printer::positionsPerInch / job.xResolution;
    const printer::Position down = printer::positionsPerInch / job.yResolution;
    for (const printer::Sheet& sheet : decoder.pages()) {
        const auto& counts = sheet.counts;
        if (counts.dotsLaidTwice || counts.inkOffPaper || counts.misplacedDots || counts.backwardFeeds)
            out.faults.push_back("the printer counts " + std::to_string(counts.dotsLaidTwice) + " dots laid twice, " +
                                 std::to_string(counts.inkOffPaper) + " off the paper, " +
                                 std::to_string(counts.misplacedDots) + " misplaced, " +
                                 std::to_string(counts.backwardFeeds) + " backward feeds");
        for (int p = 0; p < job.planes() && p < 4; ++p) {
            std::int64_t wanted = 0;
            // Each wanted dot is looked up at its place, and the total is compared afterwards. The
            // total catches extra dots, which the lookups alone would miss.
            for (LONG line = 0; line <= lastLine; ++line) {
                if (page.blank[std::size_t(line)])
                    continue;
                const auto& bytes = page.planes[std::size_t(p)][std::size_t(line)];
                for (LONG dot = 0; dot < job.lineBytes * dotsPerByte; ++dot) {
                    const int value =
                        (bytes[std::size_t(dot / dotsPerByte)] >> ((dotsPerByte - 1 - dot % dotsPerByte) * bits)) &
                        ((1 << bits) - 1);
                    if (!value)
                        continue;
                    ++wanted;
                    // One-bit dots print as normal drops, while a two-bit value names the drop
                    // size itself.
                    const printer::Drop expected = bits == 1 ? printer::Drop::Normal : printer::Drop(value);
                    const printer::Position x = printer::leftMargin + (job.xOffset + dot) * across;
                    // The top margin as sent, the weave's offset and the line add up: 100 + 10 + 5
                    // is 115 raster lines down.
                    const printer::Position y = (PrinterPage::sentTop + paper.topOffsetLines + line) * down;
                    if (sheet.dot(inks[p], x, y) != expected && out.faults.size() < 12)
                        out.faults.push_back("the printer's plane " + std::to_string(p) + " line " +
                                             std::to_string(line) + " dot " + std::to_string(dot) + " is wrong");
                }
            }
            if (sheet.dotCount(inks[p]) != wanted)
                out.faults.push_back("the printer's plane " + std::to_string(p) + " has " +
                                     std::to_string(sheet.dotCount(inks[p])) + " dots, not " + std::to_string(wanted));
        }
    }
}

} // namespace

int Job::planes() const
{
    // Indexed by the value of inkSet, so the entries must keep the order of that enumeration.
    static constexpr int byInkSet[] = {1, 4, 3, 6};
    return byInkSet[int(inkSet)];
}

// The same job, fill and seed give the same page. No line is marked blank and lastLine stays -1; a
// test can change both afterwards.
Page makePage(const Job& job, Fill fill, unsigned seed)
{
    std::mt19937 random(seed);
    Page page;
    page.planes.assign(std::size_t(job.planes()), {});
    page.blank.assign(std::size_t(job.printableLength), false);
    for (auto& plane : page.planes) {
        plane.assign(std::size_t(job.printableLength), std::vector<BYTE>(std::size_t(job.lineBytes)));
        for (auto& line : plane)
            for (auto& byte : line)
                switch (fill) {
                case Fill::Noise:
                    byte = BYTE(random());
                    break;
                case Fill::Solid:
                    byte = 0xFF;
                    break;
                case Fill::Sparse:
                    // About one byte in nine gets random bits, and the rest stay 0.
                    byte = random() % 9 == 0 ? BYTE(random()) : 0;
                    break;
                }
    }
    return page;
}

// The length of the spill file, probed by reading: the last byte that reads back.
std::size_t spillLength(const WeaveSpillFile& file)
{
    std::size_t low = 0;
    std::size_t high = std::size_t(1) << 26;
    while (low < high) {
        // Bytes up to low are known to read back. Rounding up is needed to finish: with low 2 and
        // high 3, rounding down would try 2 again forever. The search covers at most 64 MiB.
        const std::size_t middle = (low + high + 1) / 2;
        BYTE byte = 0;
        if (host().readAt(file.handle, std::uint32_t(middle - 1), &byte, 1) == 1)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

Printout printPage(const Job& job, const Page& page, int pages, HMODULE tableModule,
                   const std::function<void()>& afterSetUp)
{
    Printout out;
    WeaveContext* context = nullptr;
    const WeaveTableSource source{tableModule, nullptr};
    WORD flags = WORD(InitFlag::SelectRows);
    if (job.woven)
        flags |= InitFlag::Interleaved;
    if (job.twoBitDots)
        flags |= InitFlag::TwoBitDots;
    const WeavePageLimit limit{job.pageLength.value_or(job.printableLength), -1};
    const WeaveInitOptions options{0, &limit};
    if (!createContext(&context, WORD(job.inkSet), job.xResolution, job.yResolution, job.modeCode, 0, flags,
                       job.xOffset, job.lineBytes, job.printableLength, &source, job.pageLength ? &options : nullptr)) {
        // The callback runs even when set-up fails, so the caller can rely on it; out.set stays
        // false.
        if (afterSetUp)
            afterSetUp();
        return out;
    }
    out.set = true;
    if (context->spill) {
        // Copied now, since the context is destroyed before the printout is returned.
        out.spillPath = context->spill->path;
        out.spillFileBytes = spillLength(*context->spill);
    }
    if (afterSetUp)
        afterSetUp();
    // Leaves room above and below the page for a head that hangs over its edge. Pitch 6 and 47
    // command lines give 6 * 49 + 16 = 310 lines.
    const LONG margin = LONG(context->job.nozzlePitch) * (context->layout.commandLines() + 2) + 16;
    const LONG pageLines = std::max(job.printableLength, context->job.pageLength);
    const LONG columns = job.xOffset + context->job.planeLineBytes * 8 / context->job.bitsPerDot + 64;
    const LONG lastLine = page.lastLine < 0 ? job.printableLength - 1 : page.lastLine;
    const PrinterPage layoutOnPaper{job.yResolution, context->job.topOffsetLines, pageLines + 2 * margin};
    Stream stream;
    startJob(stream, job, layoutOnPaper);
    const std::size_t setUpBytes = stream.bytes.size();
    for (int sheet = 0; sheet < pages; ++sheet) {
        // A fresh paper for each sheet, so a dot left over from one sheet can't pass for a dot of
        // the next.
        Paper paper(job.planes(), -margin, pageLines + 2 * margin, columns);
        Driver driver(*context, paper, out, stream);
        out.finished = true;
        for (LONG line = 0; line <= lastLine && out.finished; ++line)
            out.finished = driver.store(line, page);
        out.finished = out.finished && driver.finish();
        out.status = context->status;
        if (out.finished) {
            for (WORD i = 0; i < context->slotCount; ++i)
                if (!context->slots[i].has(WeaveSlot::Free))
                    out.faults.push_back("a slot is still taken at the page end");
            // The context is made ready for another page, after the last sheet too, but not with
            // simpleFeed.
            if (!context->simpleFeed)
                rearmContext(context);
        }
        // Runs for an unfinished page as well, so the faults show how far it got.
        compare(job, page, paper, out);
        stream.append({0x0C});
        if (!out.finished)
            break;
    }
    // The decoding below needs only the stream and the measures already copied from the context.
    destroyContext(context);
    out.pageCommands.assign(stream.bytes.begin() + std::ptrdiff_t(setUpBytes), stream.bytes.end());
    if (out.finished)
        decodeAndCompare(stream, job, page, pages, layoutOnPaper, out);
    return out;
}

} // namespace weave_test
