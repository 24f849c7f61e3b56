// The data side of sending a pass: attaching the stored lines to the head, the horizontal extent of the pass and
// whether to compress it, the thinning of a nozzle's line by the pass's dot mask, and the PackBits coding.
#include "src/common/packbits.h"
#include "src/weave/internal.h"

#include <algorithm>

namespace weave {
namespace {

LONG roundDownTo8(LONG bytes)
{
    return bytes & ~LONG(7);
}

// How dots across the line relate to raster lines: positions are kept in units of the y resolution unless the
// printer takes them in dots. The x resolution counts at most 720 here.
struct PositionScale {
    LONG up = 1;   // x resolution / y resolution when the line is denser across
    LONG down = 1; // y resolution / x resolution when it is denser down
};

PositionScale positionScale(const WeaveContext& context)
{
    if (commandSwitchOn(context, CommandSwitch::PositionsInDots))
        return {};
    const LONG xr = std::min<LONG>(context.job.xResolution, 720);
    const LONG yr = context.job.yResolution;
    if (yr < xr)
        return {xr / yr, 1};
    if (yr > xr)
        return {1, yr / xr};
    return {};
}

// The position of a byte offset of the stored line, and the bytes of a number of position units.
LONG positionOfBytes(LONG bytes, WORD bitsPerDot, PositionScale scale)
{
    return bytes * 8 / bitsPerDot / scale.up * scale.down;
}

LONG bytesOfPosition(LONG units, WORD bitsPerDot, PositionScale scale)
{
    return units * bitsPerDot / 8 * scale.up / scale.down;
}

LONG blankLineEstimate(LONG lineBytes)
{
    return 2 * (lineBytes / 128) + (lineBytes % 128 ? 2 : 0);
}

enum class MaskFamily { OneInEightOddBytes, OneInEightEvenBytes, OneInFour, OneInTwo };

struct MaskChoice {
    MaskFamily family;
    int tableSet;
};

std::optional<MaskChoice> maskChoice(WORD code)
{
    static constexpr struct {
        WORD code;
        MaskFamily family;
        int set;
    } known[] = {
        {0x0003, MaskFamily::OneInEightOddBytes, 0},
        {0x000C, MaskFamily::OneInEightOddBytes, 1},
        {0x0030, MaskFamily::OneInEightOddBytes, 2},
        {0x00C0, MaskFamily::OneInEightOddBytes, 3},
        {0x0300, MaskFamily::OneInEightEvenBytes, 0},
        {0x0C00, MaskFamily::OneInEightEvenBytes, 1},
        {0x3000, MaskFamily::OneInEightEvenBytes, 2},
        {0xC000, MaskFamily::OneInEightEvenBytes, 3},
        {0x0303, MaskFamily::OneInFour, 0},
        {0x0C0C, MaskFamily::OneInFour, 1},
        {0x3030, MaskFamily::OneInFour, 2},
        {0xC0C0, MaskFamily::OneInFour, 3},
        {0x1111, MaskFamily::OneInFour, 0},
        {0x2222, MaskFamily::OneInFour, 1},
        {0x4444, MaskFamily::OneInFour, 2},
        {0x8888, MaskFamily::OneInFour, 3},
        {0x3333, MaskFamily::OneInTwo, 0},
        {0x5555, MaskFamily::OneInTwo, 0},
        {0xAAAA, MaskFamily::OneInTwo, 1},
        {0xCCCC, MaskFamily::OneInTwo, 1},
    };
    for (const auto& entry : known)
        if (entry.code == code)
            return MaskChoice{entry.family, entry.set};
    return std::nullopt;
}

// Maps groups of `group` source bytes, the first at `first` within the group and then every `stride`, through
// tables[0..terms) and ORs them into one byte. A last, short group gives the terms it has.
LONG gatherThroughTables(const BYTE* source, BYTE* target, LONG count, const BYTE* const* tables, int terms, int group,
                         int first, int stride)
{
    LONG written = 0;
    for (LONG start = 0; start < count; start += group) {
        BYTE value = 0;
        for (int term = 0; term < terms; ++term) {
            const LONG at = start + first + term * stride;
            if (at < count)
                value |= tables[term][source[at]];
        }
        target[written++] = value;
    }
    return written;
}

} // namespace

WORD attachHeadLines(WeaveContext* context, WeaveHead* head)
{
    for (WORD k = 0; k < head->nozzleCount; ++k) {
        WeaveHeadEntry& entry = head->entries[k];
        if (entry.slot)
            continue;
        entry.slot = detail::findSlotOfLine(*context, entry.line);
        if (entry.slot)
            continue;
        if (!entry.has(WeaveHeadEntry::Idle) && !entry.has(WeaveHeadEntry::MayBeAbsent))
            return 0;
        context->status = WeaveStatus::None;
    }
    return 1;
}

WORD checkPassExtent(WeaveContext* context, WeaveHead* head, WORD plane, LONG* startPosition, LONG* lineBytes)
{
    WeaveContext& c = *context;
    const HeadLayout& layout = c.activeLayout();
    const LONG planeBytes = c.job.planeLineBytes;
    const int nozzles = std::min<int>(layout.nozzles(), head->nozzleCount);

    const auto prints = [&](int k) {
        const WeaveHeadEntry& entry = head->entries[k];
        return entry.slot && !entry.has(WeaveHeadEntry::Idle) && !entry.slot->planeEmpty[plane];
    };
    LONG lead = planeBytes;
    LONG trail = planeBytes;
    bool any = false;
    for (int k = 0; k < nozzles; ++k)
        if (prints(k)) {
            any = true;
            lead = std::min(lead, head->entries[k].slot->leadBlank[plane]);
            trail = std::min(trail, head->entries[k].slot->trailBlank[plane]);
        }

    if (!any || lead >= planeBytes) {
        head->nothingToSend = 1;
        head->leftBlankBytes = planeBytes;
        head->rightBlankBytes = 0;
        *startPosition = 0;
    } else {
        head->nothingToSend = 0;
        const PositionScale scale = positionScale(c);
        const WORD bitsPerDot = c.job.bitsPerDot;
        const LONG period = std::max<LONG>(1, LONG(layout.maskVariants) * 8 * scale.up / scale.down);
        LONG left = roundDownTo8(lead);
        LONG start = positionOfBytes(left, bitsPerDot, scale);
        // The pass starts on a whole mask period, so that every pass sees the dot columns in the same phase.
        while (start % period != 0) {
            const LONG back = std::max<LONG>(8, bytesOfPosition(start % period, bitsPerDot, scale));
            left = std::max<LONG>(0, roundDownTo8(left - back));
            start = positionOfBytes(left, bitsPerDot, scale);
        }
        head->leftBlankBytes = left;
        head->rightBlankBytes = roundDownTo8(trail);
        *startPosition = start;
    }

    const LONG bytes = planeBytes - head->rightBlankBytes - head->leftBlankBytes;
    *lineBytes = bytes;
    const LONG rawSize = bytes * layout.commandLines();

    if (layout.maskVariants >= 2) {
        c.compressPass = 1;
        return win::LOWORD(DWORD(rawSize));
    }
    LONG estimate = 0;
    c.compressPass = 0;
    for (int k = 0; k < layout.commandLines(); ++k) {
        if (k >= nozzles || !prints(k)) {
            estimate += blankLineEstimate(bytes);
            continue;
        }
        const WeaveSlot& slot = *head->entries[k].slot;
        if (!slot.has(WeaveSlot::InMemory)) {
            c.compressPass = 1;
            return 1;
        }
        const BYTE* data = slot.data + std::ptrdiff_t(plane) * planeBytes + head->leftBlankBytes;
        estimate += LONG(
            common::packbits::encodeWithThreshold({data, std::size_t(bytes)}, nullptr, std::int8_t(c.compressParam)));
    }
    c.compressPass = estimate < rawSize ? 1 : 0;
    return c.compressPass;
}

WORD maskLine(const BYTE* source, BYTE* target, WORD maskCode, LONG* byteCount, const HeadLayout* layout,
              WORD bitsPerDot)
{
    const int passes = layout->passesPerLine;
    const int variants = layout->maskVariants;
    if ((bitsPerDot != 1 && bitsPerDot != 2) || passes == 0 || variants == 0 || variants > passes)
        return 0;
    const auto choice = maskChoice(maskCode);
    if (!choice)
        return 0;

    // Which source bytes meet in one target byte: `terms` bytes of a group, from `first` on, `stride` apart.
    struct Gather {
        int terms, group, first, stride;
    };
    const int perVariant = passes / variants;
    std::optional<Gather> gather;
    if (passes == 1 && variants == 1)
        gather = Gather{1, 1, 0, 1};
    else
        switch (choice->family) {
        case MaskFamily::OneInEightOddBytes:
            gather = Gather{4, 8, 1, 2};
            break;
        case MaskFamily::OneInEightEvenBytes:
            gather = Gather{4, 8, 0, 2};
            break;
        case MaskFamily::OneInFour:
            if (perVariant == 1)
                gather = Gather{4, 4, 0, 1};
            else if (perVariant == 2)
                gather = Gather{2, 2, 0, 1};
            else if (perVariant == 4)
                gather = Gather{1, 1, 0, 1};
            break;
        case MaskFamily::OneInTwo:
            if (perVariant == 1)
                gather = Gather{2, 2, 0, 1};
            else if (perVariant == 2)
                gather = Gather{1, 1, 0, 1};
            break;
        }
    if (!gather)
        return 0;
    const BYTE* const* tables = layout->maskTable[choice->tableSet];
    for (int term = 0; term < gather->terms; ++term)
        if (!tables[term])
            return 0;
    *byteCount = gatherThroughTables(source, target, *byteCount, tables, gather->terms, gather->group, gather->first,
                                     gather->stride);
    return 1;
}

WORD compressLine(WeaveContext*, const BYTE* source, BYTE* target, LONG byteCount, WORD write, WORD param)
{
    if (byteCount <= 0)
        return 0;
    return WORD(common::packbits::encodeWithThreshold({source, std::size_t(byteCount)}, write ? target : nullptr,
                                                      std::int8_t(win::LOBYTE(param))));
}

} // namespace weave
