#include "src/driver/weave/pass_output.h"

#include "src/driver/device/pdevice.h"
#include "src/raster/engine.h"
#include "src/weave/host.h"

#include <algorithm>
#include <vector>

namespace inkdrv {
namespace {

using weave::BYTE;
using weave::CommandSwitch;
using weave::LONG;
using weave::WeaveContext;
using weave::WeaveHeadEntry;
using weave::WeaveSlot;
using weave::WeaveStatus;
using weave::WORD;

bool on(const WeaveContext& c, CommandSwitch which)
{
    return weave::commandSwitchOn(c, which);
}

PDEVICE* deviceOf(const WeaveContext& c)
{
    return c.tableSource ? static_cast<PDEVICE*>(c.tableSource->device) : nullptr;
}

WORD fail(WeaveContext& c, WeaveStatus status)
{
    c.status = status;
    return 0;
}

// The colour of a weave plane in the raster header, and in the two colour commands.
constexpr BYTE headerColour[6] = {0x00, 0x02, 0x01, 0x04, 0x12, 0x11};
constexpr BYTE longColour[6][2] = {{0, 0}, {0, 2}, {0, 1}, {0, 4}, {1, 2}, {1, 1}};

BYTE shortColour(const WeaveContext& c, WORD plane)
{
    static constexpr BYTE threeInks[3] = {0x02, 0x01, 0x04};
    static constexpr BYTE fourInks[4] = {0x00, 0x02, 0x01, 0x04};
    return c.job.inkSet == weave::InkSet::ThreeColour ? threeInks[plane % 3] : fourInks[plane % 4];
}

// Where weave plane p lies among the band's planes: black comes last in a band of four or six.
int bandPlaneOf(const WeaveContext& c, int plane)
{
    const auto inks = c.job.inkSet;
    if (inks == weave::InkSet::FourColour || inks == weave::InkSet::SixColour)
        return plane == 0 ? 3 : plane <= 3 ? plane - 1 : plane;
    return plane;
}

// The horizontal phase of a pass's dot column, by its mask code.
int phaseOf(WORD maskCode, int variants)
{
    if (variants < 2)
        return 0;
    switch (maskCode) {
    case 0x0003:
        return 7 % variants;
    case 0x000C:
        return 6 % variants;
    case 0x0030:
        return 5 % variants;
    case 0x00C0:
        return 4 % variants;
    case 0x0300:
    case 0x0303:
    case 0x1111:
        return 3 % variants;
    case 0x0C00:
    case 0x0C0C:
    case 0x2222:
        return 2 % variants;
    case 0x3000:
    case 0x3030:
    case 0x3333:
    case 0x4444:
    case 0x5555:
        return 1 % variants;
    default:
        return 0;
    }
}

WORD send(WeaveContext& c, RasterCommand kind, std::initializer_list<std::int32_t> values)
{
    RasterParameters parameters;
    std::copy(values.begin(), values.end(), parameters.value);
    return SendRasterCommand(&c, kind, &parameters);
}

bool sendLine(WeaveContext& c, const BYTE* data, LONG length)
{
    if (length >= 65536) {
        c.status = WeaveStatus::CommandRefused;
        return false;
    }
    RasterParameters parameters;
    parameters.value[0] = length;
    parameters.data = data;
    return SendRasterCommand(&c, RasterCommand::LineData, &parameters) == 1;
}

// Sends a move in pieces of at most 0x3FFF.
bool sendInPieces(WeaveContext& c, RasterCommand kind, LONG distance)
{
    while (distance > 0) {
        const LONG piece = std::min<LONG>(distance, 0x3FFF);
        if (!send(c, kind, {piece}))
            return false;
        distance -= piece;
    }
    return true;
}

bool sendPosition(WeaveContext& c, LONG x)
{
    const LONG offset = c.job.xOffset;
    if (offset == 0 && x == 0)
        return true;
    if (on(c, CommandSwitch::AbsolutePosition32)) {
        const LONG scale =
            c.job.xResolution == 1440 && !on(c, CommandSwitch::PositionsInDots) ? 1440 / c.job.yResolution : 1;
        const LONG position = offset * scale + x;
        if (position >= (1 << 27) || position < 0)
            return false;
        return send(c, RasterCommand::Position32, {position}) == 1;
    }
    if (c.job.xResolution != 1440)
        return sendInPieces(c, RasterCommand::MoveShort, offset + x);
    return sendInPieces(c, RasterCommand::Move1440, x + 2 * offset);
}

bool sendColour(WeaveContext& c, WORD plane)
{
    if (on(c, CommandSwitch::RasterHeaderCommand))
        return true;
    if (on(c, CommandSwitch::LongColourCommand))
        return send(c, RasterCommand::ColourLong, {longColour[plane][0], longColour[plane][1]}) == 1;
    return send(c, RasterCommand::ColourShort, {shortColour(c, plane)}) == 1;
}

bool validCode(std::int32_t code)
{
    return code >= 0 && code <= 4;
}

// The page's raster set-up, before its first pass.
bool sendJobCommands(WeaveContext& c, LONG verticalDensity)
{
    if (c.jobCommandsSent)
        return true;
    if (on(c, CommandSwitch::PrinterWeaveCommand) &&
        (!validCode(c.job.printerWeaveCode) || !send(c, RasterCommand::PrinterWeave, {c.job.printerWeaveCode})))
        return false;
    if (on(c, CommandSwitch::DotSizeCommand) &&
        (!validCode(c.job.dotSizeCode) || !send(c, RasterCommand::DotSize, {0, c.job.dotSizeCode})))
        return false;
    if (on(c, CommandSwitch::RasterHeaderCommand) &&
        !send(c, RasterCommand::RasterResolution,
              {verticalDensity, LONG(c.layout.maskVariants) * 14400 / c.job.xResolution}))
        return false;
    c.jobCommandsSent = 1;
    return true;
}

// The paper moves down to the pass; it never moves back.
bool feedToPass(WeaveContext& c)
{
    LONG lines = c.job.topOffsetLines + c.head->baseLine - c.paperPosition;
    if (lines < 0)
        return fail(c, WeaveStatus::CommandRefused);
    if (on(c, CommandSwitch::RelativeFeed32)) {
        while (lines != 0) {
            const LONG piece = lines < (1 << 27) ? lines : 0x7FFFFFFF;
            if (!send(c, RasterCommand::Feed32, {piece}))
                return false;
            lines -= piece;
        }
    } else if (!sendInPieces(c, RasterCommand::FeedShort, lines)) {
        return false;
    }
    c.paperPosition = c.job.topOffsetLines + c.head->baseLine;
    return true;
}

bool planeBlank(const WeaveContext& c, const WeaveHeadEntry& entry, int plane)
{
    return entry.has(WeaveHeadEntry::Idle) || !entry.slot || entry.slot->planeEmpty[plane] ||
           entry.slot->leadBlank[plane] + entry.slot->trailBlank[plane] == c.job.planeLineBytes;
}

int passNozzles(const WeaveContext& c)
{
    return std::min<int>(c.activeLayout().nozzles(), c.head->nozzleCount);
}

bool loadSpilledLines(WeaveContext& c)
{
    const LONG bundle = c.job.lineBundleBytes();
    for (int k = 0; k < passNozzles(c); ++k) {
        const WeaveHeadEntry& entry = c.head->entries[k];
        if (!entry.slot || entry.has(WeaveHeadEntry::Idle) || entry.slot->has(WeaveSlot::InMemory) ||
            !weave::slotHoldsInk(&c, entry.slot))
            continue;
        if (!weave::readSpill(*c.spill, std::uint32_t(entry.slot->fileOffset), c.spillPassBuffer + k * bundle,
                              std::uint32_t(bundle)))
            return fail(c, WeaveStatus::SpillFailed);
    }
    return true;
}

// Nozzle k's row of plane p; idle and spare nozzles send a row of the header's length.
bool sendNozzleRow(WeaveContext& c, int k, WORD plane, LONG rowBytes)
{
    weave::WeaveHead& head = *c.head;
    const weave::HeadLayout& layout = c.activeLayout();
    WeaveHeadEntry* entry = k < passNozzles(c) ? &head.entries[k] : nullptr;
    const bool printing = entry && !entry->has(WeaveHeadEntry::Idle);
    const BYTE* data = c.blankLine;
    LONG length = printing ? rowBytes : rowBytes / layout.maskVariants;
    if (printing && entry->slot && !entry->slot->planeEmpty[plane]) {
        WeaveSlot& slot = *entry->slot;
        BYTE* const storedData = slot.data;
        const BYTE storedFlags = slot.flags;
        if (!slot.has(WeaveSlot::InMemory)) {
            slot.data = c.spillPassBuffer + k * c.job.lineBundleBytes();
            slot.flags |= WeaveSlot::InMemory;
        }
        data = weave::readSlotPlane(&c, &slot, nullptr, plane);
        length = slot.byteCount;
        slot.data = storedData;
        slot.flags = storedFlags;
    }
    if (printing && entry->has(WeaveHeadEntry::Masked)) {
        if (!weave::maskLine(data, c.lineBuffer, head.maskCode, &length, &layout, c.job.bitsPerDot))
            return fail(c, WeaveStatus::PlanFailure);
        data = c.lineBuffer;
        if (entry->slot)
            entry->slot->maskUse |= head.maskCode;
    }
    if (c.compressPass) {
        const WORD coded = weave::compressLine(&c, data, c.compressBuffer, length, 1, c.compressParam);
        return sendLine(c, c.compressBuffer, coded);
    }
    return sendLine(c, data, length);
}

bool outputPass(WeaveContext& c)
{
    weave::WeaveHead& head = *c.head;
    const weave::HeadLayout& layout = c.activeLayout();
    const LONG linesPerInch = c.job.weaveMode == 1 ? c.job.yResolution / c.job.nozzlePitch : c.job.yResolution;
    const LONG verticalDensity = (on(c, CommandSwitch::RasterHeaderCommand) ? 14400 : 3600) / linesPerInch;
    if (!sendJobCommands(c, verticalDensity) || !feedToPass(c))
        return false;
    const int rows = layout.commandLines();
    bool positionSent = false;
    for (WORD p = 0; p < c.job.planeCount; ++p) {
        head.leftBlankBytes = head.rightBlankBytes = 0;
        LONG x = 0;
        LONG bytes = 0;
        weave::checkPassExtent(&c, &head, p, &x, &bytes);
        if (bytes == 0 || head.nothingToSend)
            continue;
        const LONG position = x + phaseOf(head.maskCode, layout.maskVariants);
        if (on(c, CommandSwitch::OffsetInData)) {
            if (!positionSent) {
                const LONG scale = c.job.xResolution == 1440 ? 1 : 1440 / c.job.yResolution;
                if (!validCode(c.job.dotSizeCode) ||
                    !send(c, RasterCommand::DotSize, {(position * scale) & 0xFF, c.job.dotSizeCode}))
                    return false;
                positionSent = true;
            }
            if (!sendColour(c, p))
                return false;
        } else if (!sendColour(c, p) || !sendPosition(c, position)) {
            return false;
        }
        const LONG rowBytes = bytes / layout.maskVariants;
        if (on(c, CommandSwitch::RasterHeaderCommand)) {
            if (rowBytes >= 65536 || rowBytes == 0 || rows == 0)
                return fail(c, WeaveStatus::CommandRefused);
            if (!send(c, RasterCommand::RasterHeader,
                      {headerColour[p], c.compressPass, c.job.bitsPerDot, rowBytes, rows}))
                return false;
        } else {
            const LONG dots = bytes * 8 / layout.maskVariants;
            if (dots >= 65536)
                return fail(c, WeaveStatus::CommandRefused);
            if (!send(c, RasterCommand::OldRasterHeader,
                      {c.compressPass, verticalDensity, LONG(layout.maskVariants) * 3600 / c.job.xResolution, rows,
                       dots}))
                return false;
        }
        for (int k = 0; k < rows; ++k)
            if (!sendNozzleRow(c, k, p, bytes))
                return false;
        if (on(c, CommandSwitch::ReturnAfterPlane) && !send(c, RasterCommand::CarriageReturn, {}))
            return false;
    }
    if (on(c, CommandSwitch::EndOfPassCommand) && c.job.weaveMode == 1 && !send(c, RasterCommand::EndOfPass, {}))
        return false;
    // Lines printed for the last time give their slots back; entries without a slot are passed over.
    for (int k = 0; k < head.nozzleCount; ++k) {
        WeaveHeadEntry& entry = head.entries[k];
        if (!entry.has(WeaveHeadEntry::LastPrint) || !entry.slot)
            continue;
        entry.slot->flags |= WeaveSlot::Free;
        if (weave::slotHoldsInk(&c, entry.slot) && c.pendingLines[c.currentGroup])
            --c.pendingLines[c.currentGroup];
        entry.slot = nullptr;
    }
    return true;
}

bool skipPass(WeaveContext& c)
{
    weave::WeaveHead& head = *c.head;
    for (int k = 0; k < head.nozzleCount; ++k) {
        WeaveHeadEntry& entry = head.entries[k];
        if (!entry.slot)
            continue;
        if (entry.has(WeaveHeadEntry::LastPrint) || entry.line < 0) {
            entry.slot->flags |= WeaveSlot::Free;
            if (weave::slotHoldsInk(&c, entry.slot) &&
                head.leftBlankBytes + head.rightBlankBytes < c.job.planeLineBytes)
                return fail(c, WeaveStatus::NothingToPlan);
            entry.slot = nullptr;
        } else if (!entry.has(WeaveHeadEntry::Idle)) {
            entry.slot->maskUse |= head.maskCode;
        }
    }
    return true;
}

bool storeLine(WeaveContext& c, const WeaveLineBatch* batch, LONG line, int index, bool retry, bool blank)
{
    WeaveSlot* slot = weave::findFreeSlot(&c, line);
    while (!slot) {
        if (!retry)
            return fail(c, WeaveStatus::NoFreeSlot);
        if (!SendNextWeavePass(&c))
            return false;
        slot = weave::findFreeSlot(&c, line);
    }
    slot->flags &= BYTE(~WeaveSlot::Free);
    slot->line = line;
    slot->tag = 0xFFFF;
    slot->maskUse = 0;
    std::fill(std::begin(slot->leadBlank), std::end(slot->leadBlank), 0);
    std::fill(std::begin(slot->trailBlank), std::end(slot->trailBlank), 0);
    if (blank || !batch) {
        std::fill(std::begin(slot->planeEmpty), std::end(slot->planeEmpty), 1);
    } else {
        const LONG start = batch->startByte + (c.positionByCommand ? 0 : c.job.xOffset);
        for (WORD p = 0; p < c.job.planeCount; ++p) {
            const BYTE* plane = batch->planes[bandPlaneOf(c, p)];
            const BYTE* source = plane ? plane + std::ptrdiff_t(batch->byteCount) * index : c.blankLine;
            if (!weave::writeSlotPlane(&c, slot, source, start, batch->byteCount, p, c.job.xOffsetRemainder))
                return false;
        }
        if (weave::slotHoldsInk(&c, slot)) {
            c.currentGroup = weave::ringGroupOf(&c, line);
            ++c.pendingLines[c.currentGroup];
        }
    }
    c.lastLineStored = line;
    return true;
}

} // namespace

WORD StoreWeaveLines(WeaveContext* context, const WeaveLineBatch* batch, WORD pageEnd, WORD retry, WORD blank)
{
    if (!context)
        return 0;
    if (pageEnd)
        return FinishWeavePage(context, retry);
    if (!batch)
        return 0;
    WeaveContext& c = *context;
    c.status = WeaveStatus::None;
    // Lines skipped since the last one are stored blank first.
    for (LONG line = c.lastLineStored + 1; line < batch->firstLine; ++line)
        if (!storeLine(c, nullptr, line, 0, retry, true))
            return 0;
    for (int i = 0; i < batch->lineCount; ++i) {
        if (batch->firstLine + batch->lineCount > c.job.pageLength) {
            // The page outgrows its limits: all of them move by the page limit's length.
            const LONG growth = c.job.pageGrowth;
            c.job.printableLength += growth;
            c.job.pageLength += growth;
            c.bodyStartLine += growth;
            c.bodyEndLine += growth;
            c.bottomEndLine += growth;
        }
        if (!storeLine(c, batch, batch->firstLine + i, i, retry, blank))
            return 0;
    }
    return 1;
}

WORD FinishWeavePage(WeaveContext* context, WORD flush)
{
    WeaveContext& c = *context;
    c.pageEnding = 1;
    if (!flush)
        return 1;
    while (SendNextWeavePass(context)) {
    }
    if (c.status != WeaveStatus::PageEnd)
        return 0;
    if (!c.simpleFeed)
        weave::rearmContext(context);
    return 1;
}

WORD SendNextWeavePass(WeaveContext* context)
{
    WeaveContext& c = *context;
    c.status = WeaveStatus::None;
    if (c.passDone) {
        if (!weave::advanceToNextPass(context))
            return 0;
        c.passDone = 0;
    }
    weave::WeaveHead* head = weave::planCurrentPass(context, c.head);
    if (!head)
        return 0;
    if (c.pageEnding &&
        std::all_of(c.slots, c.slots + c.slotCount, [](const WeaveSlot& s) { return s.has(WeaveSlot::Free); }))
        return fail(c, WeaveStatus::PageEnd);
    if (!weave::attachHeadLines(context, head))
        return fail(c, WeaveStatus::LineMissing);
    c.currentGroup = weave::ringGroupOf(context, head->baseLine);
    bool inked = false;
    for (int k = 0; k < passNozzles(c) && !inked; ++k)
        for (WORD p = 0; p < c.job.planeCount && !inked; ++p)
            inked = !planeBlank(c, head->entries[k], p);
    head->nothingToSend = inked ? 0 : 1;
    if (c.pendingLines[c.currentGroup] != 0 && inked) {
        if ((c.spill && !loadSpilledLines(c)) || !outputPass(c))
            return 0;
    } else if (!skipPass(c)) {
        return 0;
    }
    c.passDone = 1;
    return 1;
}

WORD SendRasterCommand(WeaveContext* context, RasterCommand kind, const RasterParameters* parameters)
{
    WeaveContext& c = *context;
    PDEVICE* device = deviceOf(c);
    if (!device)
        return 0;
    const auto& v = parameters->value;
    const auto low = [](std::int32_t n) { return BYTE(n & 0xFF); };
    const auto high = [](std::int32_t n) { return BYTE((n >> 8) & 0xFF); };
    const auto four = [&](std::int32_t n) {
        return std::vector<BYTE>{low(n), high(n), BYTE((n >> 16) & 0xFF), BYTE((n >> 24) & 0xFF)};
    };
    const bool header3 = on(c, CommandSwitch::RasterHeaderCommand);
    std::vector<BYTE> bytes;
    switch (kind) {
    case RasterCommand::ColourShort:
        if (header3)
            return 0;
        bytes = {0x1B, 0x72, low(v[0])};
        break;
    case RasterCommand::ColourLong:
        if (header3)
            return 0;
        bytes = {0x1B, 0x28, 0x72, 0x02, 0x00, low(v[0]), low(v[1])};
        break;
    case RasterCommand::LineData:
        bytes.assign(parameters->data, parameters->data + v[0]);
        break;
    case RasterCommand::OldRasterHeader:
        if (header3)
            return 0;
        bytes = {0x1B, 0x2E, low(v[0]), low(v[1]), low(v[2]), low(v[3]), low(v[4]), high(v[4])};
        break;
    case RasterCommand::PrinterWeave:
        bytes = {0x1B, 0x28, 0x69, 0x01, 0x00, low(v[0])};
        break;
    case RasterCommand::FeedShort:
        bytes = {0x1B, 0x28, 0x76, 0x02, 0x00, low(v[0]), high(v[0])};
        break;
    case RasterCommand::MoveShort:
        bytes = {0x1B, 0x5C, low(v[0]), high(v[0])};
        break;
    case RasterCommand::Move1440:
        bytes = {0x1B, 0x28, 0x5C, 0x04, 0x00, 0xA0, 0x05, low(v[0]), high(v[0])};
        break;
    case RasterCommand::CarriageReturn:
        bytes = {0x0D};
        break;
    case RasterCommand::EndOfPass:
        bytes = {0x1B, 0x06};
        break;
    case RasterCommand::DotSize:
        bytes = {0x1B, 0x28, 0x65, 0x02, 0x00, low(v[0]), low(v[1])};
        break;
    case RasterCommand::RasterResolution:
        if (!header3)
            return 0;
        bytes = {0x1B, 0x28, 0x44, 0x04, 0x00, 0x40, 0x38, low(v[0]), low(v[1])};
        break;
    case RasterCommand::RasterHeader:
        if (!header3)
            return 0;
        bytes = {0x1B, 0x69, low(v[0]), low(v[1]), low(v[2]), low(v[3]), high(v[3]), low(v[4]), high(v[4])};
        break;
    case RasterCommand::Feed32:
        bytes = {0x1B, 0x28, 0x76, 0x04, 0x00};
        for (const BYTE b : four(v[0]))
            bytes.push_back(b);
        break;
    case RasterCommand::Position32:
        bytes = {0x1B, 0x28, 0x24, 0x04, 0x00};
        for (const BYTE b : four(v[0]))
            bytes.push_back(b);
        break;
    default:
        return 0;
    }
    const auto result = pagekit::writeChannel(device->pdChannel, bytes.data(), WORD(bytes.size()));
    // A failure stays in the status: a later good write does not make a damaged page look printed.
    if (device->pdStatus == StatusGood)
        device->pdStatus = result;
    switch (kind) {
    case RasterCommand::FeedShort:
    case RasterCommand::Feed32:
        device->pdFeed.y = win::INT(device->pdFeed.y + win::INT(v[0] & 0xFFFF));
        break;
    case RasterCommand::Position32:
        device->pdFeed.x = win::INT(v[0] & 0xFFFF);
        break;
    case RasterCommand::MoveShort:
        device->pdFeed.x = win::INT(device->pdFeed.x + win::INT(v[0] & 0xFFFF));
        break;
    default:
        break;
    }
    return 1;
}

} // namespace inkdrv
