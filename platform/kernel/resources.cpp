/*
 * Finds, loads and frees the resources of loaded modules and reads texts from their string tables.
 * Finding gives a handle into a table of places; loading turns that handle into a global memory
 * block, which all loads of the same resource share under a count. Both tables belong to the whole
 * process and not to a task. When a module goes, its memory blocks must be released here, while
 * its found handles stay behind and are recognised as outdated by their block pointer.
 */
#include "platform/kernel/resources.h"

#include "platform/kernel/loader.h"
#include "platform/kernel/memory.h"

#include <algorithm>
#include <map>
#include <vector>

namespace win {

namespace {

// A resource that FindResource named: the module and the resource's place in its block.
struct Found {
    HMODULE module = 0;
    std::size_t index = 0;
    const block::ModuleBlock* block = nullptr; // to tell a reloaded module from the one the handle was found in
};

// A resource in memory: one global block for all loads of it, shareable so that it outlives the task that loaded it.
struct Loaded {
    HMODULE module = 0;
    std::size_t index = 0;
    int loads = 0;
};

struct ResourceTable {
    std::vector<Found> found; // HRSRC n is entry n - 1
    std::map<HGLOBAL, Loaded> loaded;
};

ResourceTable& table()
{
    static ResourceTable instance;
    return instance;
}

// Checks the handle against the module passed with it: a handle found in another module, or in an
// earlier load of this one, gives null rather than a wrong resource.
const block::Resource* resourceOf(HINSTANCE module, HRSRC handle, Found* where = nullptr)
{
    if (handle == 0 || handle > table().found.size())
        return nullptr;
    const auto& found = table().found[handle - 1];
    const auto* block = kernel::moduleBlock(module);
    if (!block || kernel::moduleOfInstance(module) != found.module || block != found.block ||
        found.index >= block->resources.size())
        return nullptr;
    if (where)
        *where = found;
    return &block->resources[found.index];
}

} // namespace

HRSRC FindResource(HINSTANCE module, const ResourceKey& name, const ResourceKey& type)
{
    const auto* block = kernel::moduleBlock(module);
    if (!block)
        return 0;
    const auto& resources = block->resources;
    const auto resource =
        std::ranges::find_if(resources, [&](const block::Resource& r) { return r.type == type && r.name == name; });
    if (resource == resources.end())
        return 0;
    const Found wanted{kernel::moduleOfInstance(module), std::size_t(resource - resources.begin()), block};
    auto& found = table().found;
    // The same resource gets the same handle each time, so repeated searches do not fill the
    // table. Entries are never erased, only overwritten, because a handle is a position and must
    // not shift.
    const auto known = std::ranges::find_if(found, [&](const Found& f) {
        return f.module == wanted.module && f.index == wanted.index && f.block == wanted.block;
    });
    if (known != found.end())
        return HRSRC(known - found.begin() + 1);
    // Handles of unloaded modules are reused before the table grows.
    const auto stale =
        std::ranges::find_if(found, [](const Found& f) { return kernel::moduleBlock(f.module) != f.block; });
    if (stale != found.end()) {
        *stale = wanted;
        return HRSRC(stale - found.begin() + 1);
    }
    // The last handle given out is therefore 0xFFFE; 0 remains the sign of failure.
    if (found.size() >= 0xFFFE)
        return 0;
    found.push_back(wanted);
    return HRSRC(found.size());
}

HGLOBAL LoadResource(HINSTANCE module, HRSRC handle)
{
    Found where;
    const auto* resource = resourceOf(module, handle, &where);
    if (!resource)
        return 0;
    for (auto& [loadedHandle, loaded] : table().loaded) {
        // Compares module and index but not the block, so it relies on releaseModuleResources
        // having dropped the entries of an unloaded module.
        if (loaded.module == where.module && loaded.index == where.index) {
            ++loaded.loads;
            return loadedHandle;
        }
    }
    // An empty resource asks for one byte instead of none; SizeofResource still reports 0 for it.
    const HGLOBAL memory =
        GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, DWORD(std::max<std::size_t>(resource->data.size(), 1)));
    if (!memory)
        return 0;
    auto* bytes = static_cast<BYTE*>(GlobalLock(memory));
    std::copy(resource->data.begin(), resource->data.end(), bytes);
    GlobalUnlock(memory);
    table().loaded.emplace(memory, Loaded{where.module, where.index, 1});
    return memory;
}

void* LockResource(HGLOBAL handle)
{
    return GlobalLock(handle);
}

BOOL UnlockResource(HGLOBAL handle)
{
    return GlobalUnlock(handle);
}

// FALSE is the good answer on both paths, as GlobalFree gives 0 when the block is gone. After two
// loads the first call only lowers the count to 1, and the second frees the memory.
BOOL FreeResource(HGLOBAL handle)
{
    const auto loaded = table().loaded.find(handle);
    if (loaded == table().loaded.end())
        return GlobalFree(handle) == 0 ? FALSE : TRUE; // a block of the caller's own, as the system allows
    if (--loaded->second.loads == 0) {
        GlobalFree(handle);
        table().loaded.erase(loaded);
    }
    return FALSE;
}

DWORD SizeofResource(HINSTANCE module, HRSRC handle)
{
    const auto* resource = resourceOf(module, handle);
    return resource ? DWORD(resource->data.size()) : 0;
}

int LoadString(HINSTANCE module, UINT id, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = 0;
    const auto* block = kernel::moduleBlock(module);
    // Strings lie in blocks of sixteen, numbered from 1: id 35 is in block (35 >> 4) + 1 = 3, as
    // entry 35 & 15 = 3, so three entries are skipped below.
    const auto* strings = block ? block->find(RT_STRING, WORD((id >> 4) + 1)) : nullptr;
    if (!strings)
        return 0;
    // Sixteen entries, each a length byte and that many bytes of text.
    std::size_t at = 0;
    for (UINT skip = id & 15; skip > 0 && at < strings->data.size(); --skip)
        at += 1 + strings->data[at];
    if (at >= strings->data.size())
        return 0;
    // The length byte is not taken at its word: it is cut to the bytes left in the block, then to
    // the buffer less its zero. An empty entry returns 0, just like a missing one.
    const std::size_t length = std::min<std::size_t>(strings->data[at], strings->data.size() - at - 1);
    const auto copied = std::min<std::size_t>(length, std::size_t(size - 1));
    std::copy_n(strings->data.begin() + std::ptrdiff_t(at + 1), copied, buffer);
    buffer[copied] = 0;
    return int(copied);
}

namespace kernel {

// Frees the blocks whatever their load count, so handles a program still holds to them end here.
void releaseModuleResources(HMODULE module)
{
    std::erase_if(table().loaded, [module](const auto& entry) {
        if (entry.second.module != module)
            return false;
        GlobalFree(entry.first);
        return true;
    });
}

} // namespace kernel

} // namespace win
