#include "platform/kernel/resources.h"

#include "platform/kernel/loader.h"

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

struct Loaded {
    HMODULE module = 0;
    const block::ModuleBlock* block = nullptr;
    std::size_t index = 0;
    int loads = 0;
    std::vector<BYTE> bytes;
};

struct ResourceTable {
    std::vector<Found> found; // HRSRC n is entry n - 1
    std::map<HGLOBAL, Loaded> loaded;
    HGLOBAL nextHandle = 0x0102;
};

ResourceTable& table()
{
    static ResourceTable instance;
    return instance;
}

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

// Blocks of modules that are gone are dropped whenever a resource is loaded or freed.
void dropBlocksOfUnloadedModules()
{
    std::erase_if(table().loaded,
                  [](const auto& entry) { return kernel::moduleBlock(entry.second.module) != entry.second.block; });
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
    dropBlocksOfUnloadedModules();
    for (auto& [loadedHandle, loaded] : table().loaded) {
        if (loaded.module == where.module && loaded.block == where.block && loaded.index == where.index) {
            ++loaded.loads;
            return loadedHandle;
        }
    }
    auto& state = table();
    while (state.loaded.contains(state.nextHandle) || state.nextHandle == 0)
        state.nextHandle = HGLOBAL(state.nextHandle + 4);
    const HGLOBAL loadedHandle = state.nextHandle;
    state.nextHandle = HGLOBAL(state.nextHandle + 4);
    state.loaded.emplace(loadedHandle, Loaded{where.module, where.block, where.index, 1, resource->data});
    return loadedHandle;
}

const void* LockResource(HGLOBAL handle)
{
    const auto loaded = table().loaded.find(handle);
    if (loaded == table().loaded.end() || kernel::moduleBlock(loaded->second.module) != loaded->second.block)
        return nullptr;
    return loaded->second.bytes.data();
}

BOOL UnlockResource(HGLOBAL handle)
{
    return table().loaded.contains(handle) ? TRUE : FALSE;
}

BOOL FreeResource(HGLOBAL handle)
{
    const auto loaded = table().loaded.find(handle);
    if (loaded == table().loaded.end())
        return FALSE;
    if (--loaded->second.loads == 0)
        table().loaded.erase(loaded);
    dropBlocksOfUnloadedModules();
    return TRUE;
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
    const auto* strings = block ? block->find(RT_STRING, WORD((id >> 4) + 1)) : nullptr;
    if (!strings)
        return 0;
    // Sixteen entries, each a length byte and that many bytes of text.
    std::size_t at = 0;
    for (UINT skip = id & 15; skip > 0 && at < strings->data.size(); --skip)
        at += 1 + strings->data[at];
    if (at >= strings->data.size())
        return 0;
    const std::size_t length = std::min<std::size_t>(strings->data[at], strings->data.size() - at - 1);
    const auto copied = std::min<std::size_t>(length, std::size_t(size - 1));
    std::copy_n(strings->data.begin() + std::ptrdiff_t(at + 1), copied, buffer);
    buffer[copied] = 0;
    return int(copied);
}

} // namespace win
