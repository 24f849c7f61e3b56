// The line slot pool: one slot for each raster line that passes still need, in ring groups by line modulo the pitch.
// Memory slots are carved from blocks of up to 64 KB; the slots that do not fit in memory live in the spill file.
#include "src/weave/internal.h"

#include <algorithm>
#include <cstring>

namespace weave {
namespace {

using detail::allocateShared;
using detail::freeShared;

constexpr std::uint32_t blockBytes = 65536;

WORD fail(WeaveContext& context, WeaveStatus status)
{
    context.status = status;
    return 0;
}

bool allocateSlotArray(WeaveContext& context, WORD count)
{
    freeShared(context.slots);
    context.slotCount = 0;
    context.slots = allocateShared<WeaveSlot>(count);
    if (!context.slots)
        return false;
    context.slotCount = count;
    return true;
}

WORD slotsInMemoryBudget(const WeaveContext& context, LONG lineBundleBytes)
{
    return WORD(std::min<std::uint32_t>(detail::freeSpace() / std::uint32_t(lineBundleBytes), context.slotCount));
}

// Gives slots 0 to count - 1 memory; returns how many got it (a block that cannot be had stops the carving).
WORD carveMemorySlots(WeaveContext& context, WORD count, LONG lineBundleBytes)
{
    const std::uint32_t bundle = std::uint32_t(lineBundleBytes);
    const std::uint32_t perBlock = blockBytes / bundle; // 0 when one bundle is larger than a block
    BYTE* block = nullptr;
    for (WORD index = 0; index < count; ++index) {
        WeaveSlot& slot = context.slots[index];
        if (perBlock == 0 || index % perBlock == 0) {
            const std::uint32_t slotsInBlock =
                std::max<std::uint32_t>(1, std::min<std::uint32_t>(count - index, perBlock));
            block = allocateShared<BYTE>(slotsInBlock * bundle);
            if (!block)
                return index;
            slot.flags = WeaveSlot::OwnsBlock;
        } else {
            block += bundle;
        }
        slot.data = block;
        slot.flags |= WeaveSlot::Free | WeaveSlot::InMemory;
    }
    return count;
}

// A byte of a line's plane with its dots in reverse order: single bits, or two-bit dots.
BYTE reversed(BYTE value, WORD bitsPerDot)
{
    BYTE result = 0;
    const int dotsPerByte = 8 / bitsPerDot;
    const BYTE dotMask = BYTE((1u << bitsPerDot) - 1);
    for (int dot = 0; dot < dotsPerByte; ++dot)
        result |= BYTE(((value >> (dot * bitsPerDot)) & dotMask) << ((dotsPerByte - 1 - dot) * bitsPerDot));
    return result;
}

// First and last non-zero source bytes; nothing when every byte is zero.
std::optional<std::pair<LONG, LONG>> inkedRange(const BYTE* source, LONG count)
{
    LONG first = 0;
    while (first < count && source[first] == 0)
        ++first;
    if (first == count)
        return std::nullopt;
    LONG last = count - 1;
    while (source[last] == 0)
        --last;
    return std::pair{first, last};
}

} // namespace

namespace detail {

WeaveSlot* findSlotOfLine(WeaveContext& context, LONG line)
{
    const WORD perGroup = slotsPerGroup(context);
    WeaveSlot* group = context.slots + std::ptrdiff_t(ringGroup(line, context.job.nozzlePitch)) * perGroup;
    for (WORD i = 0; i < perGroup; ++i)
        if (!group[i].has(WeaveSlot::Free) && group[i].line == line)
            return &group[i];
    context.status = WeaveStatus::SlotNotFound;
    return nullptr;
}

} // namespace detail

WORD initSlotPool(WeaveContext* context, WORD slotCount, LONG lineBundleBytes)
{
    if (!context || lineBundleBytes <= 0)
        return 0;
    WeaveContext& c = *context;
    if (!allocateSlotArray(c, slotCount))
        return fail(c, WeaveStatus::OutOfMemory);

    WORD memorySlots = slotsInMemoryBudget(c, lineBundleBytes);
    freeShared(c.spillPassBuffer);
    if (memorySlots < c.slotCount) {
        // Lines read back from the spill file need twice the slots: a pass reads a run of a group's slots at once.
        if (!allocateSlotArray(c, WORD(2 * slotCount)))
            return fail(c, WeaveStatus::OutOfMemory);
        c.spillPassBuffer = allocateShared<BYTE>(std::uint32_t(lineBundleBytes) * std::uint32_t(c.layout.nozzles()));
        // Without it the driver could not read the spilled lines back.
        if (!c.spillPassBuffer)
            return fail(c, WeaveStatus::OutOfMemory);
        memorySlots = slotsInMemoryBudget(c, lineBundleBytes);
    }

    detail::closeSpillFile(c.spill);
    // The spill file's record is made before the memory slots take what memory is left.
    if (memorySlots < c.slotCount && !(c.spill = detail::createSpillFile()))
        return fail(c, WeaveStatus::OutOfMemory);
    memorySlots = carveMemorySlots(c, memorySlots, lineBundleBytes);
    if (memorySlots == c.slotCount)
        return 1;

    if (!c.spill && !(c.spill = detail::createSpillFile()))
        return fail(c, WeaveStatus::OutOfMemory);
    for (WORD index = memorySlots; index < c.slotCount; ++index) {
        WeaveSlot& slot = c.slots[index];
        slot.flags = WeaveSlot::Free;
        slot.data = nullptr;
        slot.fileOffset = LONG(index) * lineBundleBytes;
    }
    static constexpr BYTE endMark[3] = {'E', 'O', 'F'};
    const std::uint32_t fileLength = std::uint32_t(c.slotCount) * std::uint32_t(lineBundleBytes);
    if (!detail::writeSpill(*c.spill, endMark, fileLength - 3, 3))
        return fail(c, WeaveStatus::OutOfMemory);
    return 1;
}

WeaveSlot* findFreeSlot(WeaveContext* context, LONG line)
{
    WeaveContext& c = *context;
    const WORD group = detail::ringGroup(line, c.job.nozzlePitch);
    const WORD perGroup = detail::slotsPerGroup(c);
    if (perGroup == 0) {
        c.status = WeaveStatus::NoFreeSlot;
        return nullptr;
    }
    const WORD next = WORD((c.groupCursor[group] + 1) % perGroup);
    WeaveSlot& slot = c.slots[group * perGroup + next];
    if (!slot.has(WeaveSlot::Free)) {
        c.status = WeaveStatus::NoFreeSlot;
        return nullptr;
    }
    c.groupCursor[group] = next;
    return &slot;
}

WORD writeSlotPlane(WeaveContext* context, WeaveSlot* slot, const BYTE* source, LONG startByte, LONG byteCount,
                    WORD plane, LONG shiftBits)
{
    WeaveContext& c = *context;
    const LONG planeBytes = c.job.planeLineBytes;
    const int shift = int(shiftBits % 8);
    const LONG leading = shiftBits / 8 + startByte;
    const LONG pad = c.mirrorLines ? c.job.roundPadBytes : 0;
    // Everything the plane receives must lie inside it: the leading zeros, the bytes and a shift's carry byte.
    if (plane >= c.job.planeCount || startByte < 0 || byteCount < 0 || shiftBits < 0 ||
        leading + byteCount + (shift && byteCount ? 1 : 0) + pad > planeBytes)
        return fail(c, WeaveStatus::LineTooLong);

    const bool inMemory = slot->has(WeaveSlot::InMemory);
    BYTE* target = (inMemory ? slot->data : c.lineBuffer) + std::ptrdiff_t(plane) * planeBytes;
    std::memset(target, 0, std::size_t(planeBytes));

    const auto inked = inkedRange(source, byteCount);
    if (!c.mirrorLines) {
        BYTE* at = target + leading;
        for (LONG i = 0; i < byteCount; ++i) {
            if (shift) {
                at[i] |= BYTE(source[i] >> shift);
                at[i + 1] = BYTE(source[i] << (8 - shift));
            } else {
                at[i] = source[i];
            }
        }
        if (inked) {
            slot->leadBlank[plane] = leading + inked->first;
            slot->trailBlank[plane] = planeBytes - leading - inked->second - 1 - (shift ? 1 : 0);
        }
    } else {
        // Right to left: the pad and the leading zeros at the end, each byte's dots reversed.
        BYTE* at = target + planeBytes - 1 - pad - leading;
        for (LONG i = 0; i < byteCount; ++i) {
            const BYTE value = reversed(source[i], c.job.bitsPerDot);
            if (shift) {
                *(at - i) |= BYTE(value << shift);
                *(at - i - 1) = BYTE(value >> (8 - shift));
            } else {
                *(at - i) = value;
            }
        }
        if (inked) {
            slot->trailBlank[plane] = pad + leading + inked->first;
            slot->leadBlank[plane] = planeBytes - 1 - pad - leading - inked->second - (shift ? 1 : 0);
        }
    }
    if (!inked) {
        slot->leadBlank[plane] = slot->trailBlank[plane] = planeBytes;
        slot->planeEmpty[plane] = 1;
    } else {
        slot->planeEmpty[plane] = 0;
    }
    slot->byteCount = planeBytes;
    if (!c.positionByCommand)
        slot->leadBlank[plane] = 0; // the data is then always sent from the start of the line

    if (!inMemory && plane == c.job.planeCount - 1 && slotHoldsInk(context, slot)) {
        const LONG planesBytes = LONG(c.job.planeCount) * planeBytes;
        std::memset(c.lineBuffer + planesBytes, 0, std::size_t(c.job.bundlePadBytes));
        if (!detail::writeSpill(*c.spill, c.lineBuffer, std::uint32_t(slot->fileOffset),
                                std::uint32_t(c.job.lineBundleBytes())))
            return fail(c, WeaveStatus::SpillFailed);
    }
    return 1;
}

BYTE* readSlotPlane(WeaveContext* context, WeaveSlot* slot, void*, WORD plane)
{
    const WeaveContext& c = *context;
    const WeaveHead& head = *c.head;
    slot->byteCount = c.job.planeLineBytes - head.rightBlankBytes - head.leftBlankBytes;
    return slot->data + std::ptrdiff_t(plane) * c.job.planeLineBytes + head.leftBlankBytes;
}

WORD ringGroupOf(WeaveContext* context, LONG line)
{
    return detail::ringGroup(line, context->job.nozzlePitch);
}

WORD slotHoldsInk(WeaveContext* context, WeaveSlot* slot)
{
    for (WORD plane = 0; plane < context->job.planeCount; ++plane)
        if (!slot->planeEmpty[plane])
            return 1;
    return 0;
}

} // namespace weave
