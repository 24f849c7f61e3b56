/*
 * Hands out small blocks from a list of global segments, each run as a first-fit heap with two
 * lists sorted by offset: free ranges and blocks in use. An allocation rounds its size up, tries
 * carve() on the segments from the head of the list, and adds a segment when none has room. A free
 * finds the segment by address, and release() joins the range with its free neighbours. The
 * bookkeeping lives in the Segment objects, so a block carries no header.
 */
#include "src/common/suballoc.h"

#include "src/common/farmem.h"
#include "src/common/globalmem.h"

#include <algorithm>
#include <cstring>

namespace common {
namespace {

// Every block starts on an 8-byte boundary, so records holding pointers can live in a segment.
constexpr std::uint32_t granule = 8;
// The local heap of a segment ends 16 bytes before the segment's end.
constexpr std::uint32_t heapReserve = 16;

// A size of 0 counts as 1, so an empty request still gets an 8-byte block with an address of its
// own; 13 becomes 16.
std::uint32_t roundUp(std::size_t size)
{
    return std::uint32_t((std::max<std::size_t>(size, 1) + granule - 1) / granule * granule);
}

} // namespace

SubAllocator::~SubAllocator()
{
    for (auto& segment : segments_)
        freeGlobal(segment->memory);
}

std::unique_ptr<SubAllocator::Segment> SubAllocator::newSegment(std::uint32_t heapBytes)
{
    auto segment = std::make_unique<Segment>();
    const std::size_t bytes = heapBytes + heapReserve;
    segment->memory =
        static_cast<std::byte*>(owner_ == Owner::Library ? allocateGlobal(bytes) : allocateTaskGlobal(bytes));
    if (!segment->memory)
        return nullptr;
    segment->capacity = heapBytes;
    segment->freeRanges.push_back({0, heapBytes});
    return segment;
}

std::byte* SubAllocator::carve(Segment& segment, std::uint32_t size)
{
    const auto fit = std::find_if(segment.freeRanges.begin(), segment.freeRanges.end(),
                                  [size](const Range& range) { return range.size >= size; });
    if (fit == segment.freeRanges.end())
        return nullptr;
    // The offset is copied before the range shrinks from its front: a 24-byte request on {0, 8176}
    // gives block {0, 24} and leaves {24, 8152}.
    const Range block{fit->offset, size};
    fit->offset += size;
    fit->size -= size;
    if (fit->size == 0)
        segment.freeRanges.erase(fit);
    const auto at = std::lower_bound(segment.blocks.begin(), segment.blocks.end(), block.offset,
                                     [](const Range& r, std::uint32_t offset) { return r.offset < offset; });
    segment.blocks.insert(at, block);
    ++segment.useCount;
    return segment.memory + block.offset;
}

bool SubAllocator::release(Segment& segment, std::uint32_t offset)
{
    const auto at = std::lower_bound(segment.blocks.begin(), segment.blocks.end(), offset,
                                     [](const Range& r, std::uint32_t o) { return r.offset < o; });
    // Only the exact start of a block matches; a pointer into its middle is refused and nothing
    // changes.
    if (at == segment.blocks.end() || at->offset != offset)
        return false;
    Range freed = *at;
    segment.blocks.erase(at);
    --segment.useCount;

    // Put the range back, joining it with its neighbours.
    auto next = std::lower_bound(segment.freeRanges.begin(), segment.freeRanges.end(), freed.offset,
                                 [](const Range& r, std::uint32_t o) { return r.offset < o; });
    // With {0, 16} and {40, 8} free, freeing {16, 24} first absorbs the range at 40 and then
    // extends the one at 0, leaving {0, 48}.
    if (next != segment.freeRanges.end() && freed.offset + freed.size == next->offset) {
        freed.size += next->size;
        next = segment.freeRanges.erase(next);
    }
    if (next != segment.freeRanges.begin()) {
        auto previous = std::prev(next);
        if (previous->offset + previous->size == freed.offset) {
            previous->size += freed.size;
            return true;
        }
    }
    segment.freeRanges.insert(next, freed);
    return true;
}

void* SubAllocator::allocate(std::size_t size, bool zero)
{
    // The limit also keeps the size within the 16-bit count passed to farFill().
    if (size > maxBlock)
        return nullptr;
    const std::uint32_t bytes = roundUp(size);

    std::byte* block = nullptr;
    for (auto& segment : segments_) {
        block = carve(*segment, bytes);
        if (block)
            break;
    }
    if (!block) {
        // A request larger than a segment's heap gets a segment grown to hold it.
        auto segment = newSegment(std::max<std::uint32_t>(bytes, segmentBytes - heapReserve));
        if (!segment)
            return nullptr;
        // Putting the segment in front shifts the others by one, so an index from segmentOf()
        // holds only until the list changes.
        segments_.insert(segments_.begin(), std::move(segment));
        block = carve(*segments_.front(), bytes);
        if (!block)
            return nullptr;
    }
    if (zero)
        farFill(block, 0, std::uint16_t(size));
    return block;
}

int SubAllocator::segmentOf(const void* block) const
{
    const auto* address = static_cast<const std::byte*>(block);
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const Segment& segment = *segments_[i];
        if (address >= segment.memory && address < segment.memory + segment.capacity)
            return int(i);
    }
    return -1;
}

bool SubAllocator::free(void* block)
{
    const int index = segmentOf(block);
    if (index < 0)
        return false;
    Segment& segment = *segments_[std::size_t(index)];
    if (!release(segment, std::uint32_t(static_cast<std::byte*>(block) - segment.memory)))
        return false;
    if (segment.useCount == 0) {
        // A Segment does not free its memory when destroyed, so the memory goes back before the
        // entry is erased.
        freeGlobal(segment.memory);
        segments_.erase(segments_.begin() + index);
    }
    return true;
}

} // namespace common
