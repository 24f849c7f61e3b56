// What weavemod needs of the PC: shareable zero-filled memory, the free-memory figure, the weave tables of the
// print-mode library, and a temporary file for the lines that do not fit in memory.
//
// The module reaches them through one Host, which is the running PC's own unless another is installed: a test
// installs one of its own to bring about what the PC cannot be asked for directly, such as tables of its choosing.
#pragma once

#include "src/weave/weave.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace weave {

class CORVEX_API Host {
public:
    virtual ~Host() = default;

    // A zero-filled block, or null.
    virtual void* allocate(std::uint32_t bytes) = 0;
    virtual void release(void* block) = 0;
    // GetFreeSpace(0): the free global memory in bytes.
    virtual std::uint32_t freeSpace() = 0;

    // The words of resource `id` of type 1001 in `module`, or nothing.
    virtual std::optional<std::vector<SHORT>> weaveTable(HMODULE module, WORD id) = 0;

    // A new, empty temporary file whose name starts with `prefix`; its name goes to `path`. The handle reads and
    // writes.
    virtual HFILE createTemporaryFile(const char* prefix, std::span<char, 256> path) = 0;
    // Writing past the end extends the file; the hole reads as zeros.
    virtual bool writeAt(HFILE file, std::uint32_t offset, const BYTE* bytes, std::uint32_t count) = 0;
    // The bytes read, which is less than asked for at the end of the file.
    virtual std::uint32_t readAt(HFILE file, std::uint32_t offset, BYTE* bytes, std::uint32_t count) = 0;
    virtual bool close(HFILE file) = 0;
    virtual bool remove(const char* path) = 0;
};

CORVEX_API Host& host();
// Installs `replacement` (which must outlive its use); null puts the PC's own back.
CORVEX_API void installHost(Host* replacement);

// Reads `count` bytes of a spilled line back, as the driver does; false unless all of them came.
CORVEX_API bool readSpill(const WeaveSpillFile& file, std::uint32_t offset, BYTE* bytes, std::uint32_t count);

} // namespace weave
