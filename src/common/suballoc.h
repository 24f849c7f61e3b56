// The sub-allocator: many small, long-lived records packed into a few global segments.
//
// A global handle is a scarce resource of the PC, so libraries do not spend one on each context, font record or span
// set. They take their records from a sub-allocator instead, which keeps a list of 8,192-byte segments, each run as a
// small heap. A request tries the segments newest first; when none has room a new segment is put at the head of the
// list. Each segment counts its blocks and is given back to the system as soon as its last block is freed.
//
// The raster engine's and the journal writer's sub-allocators hand out blocks that belong to the library and outlive
// the task that asked for them; the spool manager's copy keeps its records in its own task's memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace common {

class SubAllocator {
public:
    enum class Owner { Library, Task };

    // The largest block a segment can hold.
    static constexpr std::size_t maxBlock = 0xFFE0;
    static constexpr std::size_t segmentBytes = 8192;

    explicit SubAllocator(Owner owner = Owner::Library) : owner_(owner) {}
    ~SubAllocator();
    SubAllocator(const SubAllocator&) = delete;
    SubAllocator& operator=(const SubAllocator&) = delete;

    // A block of `size` bytes (zero-filled when asked), or null when it is too large or no memory is left.
    void* allocate(std::size_t size, bool zero = false);
    // Frees a block of this allocator; false when no segment holds it (then nothing changes).
    bool free(void* block);

    std::size_t segmentCount() const { return segments_.size(); }
    // The segment that holds a block, counted from the head of the list (newest first); -1 for none.
    int segmentOf(const void* block) const;
    Owner owner() const { return owner_; }

private:
    struct Range {
        std::uint32_t offset;
        std::uint32_t size;
    };
    struct Segment {
        std::byte* memory = nullptr;
        std::uint32_t capacity = 0;
        std::vector<Range> freeRanges; // sorted by offset, never touching
        std::vector<Range> blocks;     // sorted by offset
        unsigned useCount = 0;
    };

    static std::byte* carve(Segment& segment, std::uint32_t size);
    static bool release(Segment& segment, std::uint32_t offset);
    std::unique_ptr<Segment> newSegment(std::uint32_t heapBytes);

    Owner owner_;
    std::vector<std::unique_ptr<Segment>> segments_; // index 0 is the head of the list
};

} // namespace common
