// weavemod's side of the PC's services: memory, tables and the spill file.
#include "src/weave/internal.h"

#include <cstring>

namespace weave::detail {

std::uint32_t freeSpace()
{
    return host().freeSpace();
}

std::optional<WeaveTable> loadWeaveTable(WORD id, const WeaveTableSource* source)
{
    if (!source)
        return std::nullopt;
    return host().weaveTable(source->module, id);
}

// A result that is not null holds an open file; when the temporary file cannot be made, the record
// is freed again.
WeaveSpillFile* createSpillFile()
{
    auto* file = allocateShared<WeaveSpillFile>();
    if (!file)
        return nullptr;
    file->handle = host().createTemporaryFile("CMW", file->path);
    if (file->handle == win::HFILE_ERROR) {
        freeShared(file);
        return nullptr;
    }
    return file;
}

bool writeSpill(const WeaveSpillFile& file, const BYTE* bytes, std::uint32_t offset, std::uint32_t count)
{
    return host().writeAt(file.handle, offset, bytes, count);
}

// Having no file counts as success, as initSlotPool calls this before it makes one.
bool closeSpillFile(WeaveSpillFile*& file)
{
    if (!file)
        return true;
    const bool closed = host().close(file->handle);
    // The file is removed only after a successful close, but the record is freed either way.
    const bool removed = closed && host().remove(file->path);
    freeShared(file);
    return removed;
}

} // namespace weave::detail
