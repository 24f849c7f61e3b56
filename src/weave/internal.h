// Helpers that the parts of weavemod share: shared memory, weave tables, the spill file and ring groups.
#pragma once

#include "src/weave/host.h"
#include "src/weave/weave.h"

#include <optional>
#include <vector>

namespace weave::detail {

// Shareable zero-filled memory; every block of the module comes from here.
template <typename T>
T* allocateShared(std::uint32_t count = 1)
{
    return static_cast<T*>(host().allocate(count * std::uint32_t(sizeof(T))));
}

// Frees a block and nulls the pointer that held it.
template <typename T>
void freeShared(T*& block)
{
    if (block)
        host().release(block);
    block = nullptr;
}

// The free global memory, capped at 32 bits.
std::uint32_t freeSpace();

// A weave table copied out of the print-mode library: the library is unloaded right after set-up.
using WeaveTable = std::vector<SHORT>;
std::optional<WeaveTable> loadWeaveTable(WORD id, const WeaveTableSource* source);

WeaveSpillFile* createSpillFile();
bool writeSpill(const WeaveSpillFile& file, const BYTE* bytes, std::uint32_t offset, std::uint32_t count);
// Closes and deletes the file and frees the record; false when closing or deleting failed.
bool closeSpillFile(WeaveSpillFile*& file);

// The ring group of a line: line modulo the pitch, never negative.
inline WORD ringGroup(LONG line, WORD pitch)
{
    const LONG group = line % LONG(pitch);
    return WORD(group < 0 ? group + pitch : group);
}

inline WORD slotsPerGroup(const WeaveContext& context)
{
    return WORD(context.slotCount / context.job.nozzlePitch);
}

// The slot that holds `line`, or null with `status` SlotNotFound.
WeaveSlot* findSlotOfLine(WeaveContext& context, LONG line);

} // namespace weave::detail
