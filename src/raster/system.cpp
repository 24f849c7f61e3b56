/*
 * Answers the engine's requests for time, messages, memory figures and resources, either from the
 * platform or from a replacement set beforehand. The replacements live in one shared State, which
 * the services consult at each call, so a setter takes effect from the next call on. Table
 * resources take a longer path: the hidden ids are checked first, then the tables come from the
 * built-in set or, when a module instance is known, from a cache filled on demand. Nothing here
 * locks the shared state.
 */
#include "src/raster/system.h"

#include "platform/kernel/memory.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialog.h"
#include "src/raster/context.h"
#include "src/raster/resources.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace pagekit::sys {
namespace {

constexpr win::WORD rawData = 10; // the resource type of tables (RCDATA)

// An empty member means that the platform is asked instead.
struct State {
    std::optional<MemoryFigures> memory;
    std::function<bool(win::HWND)> messages;
    std::function<win::DWORD()> ticks;
    std::function<std::optional<std::vector<win::BYTE>>(win::HINSTANCE, win::WORD, win::WORD)> moduleResources;
    std::set<win::WORD> hidden;
    // The tables read from pagekit's module file, for the instance they came from.
    win::HINSTANCE tablesOf = 0;
    // A failed lookup is stored as an empty entry, so a missing table is searched for only once
    // per instance.
    std::map<win::WORD, std::optional<std::vector<win::BYTE>>> tables;
};

State& state()
{
    static State s;
    return s;
}

// A resource of a module by type and id, copied out; nothing when the module has none.
std::optional<std::vector<win::BYTE>> readResource(win::HINSTANCE module, win::WORD type, win::WORD id)
{
    const win::HRSRC found = win::FindResource(module, win::ResourceKey(id), win::ResourceKey(type));
    if (!found)
        return std::nullopt;
    const win::HGLOBAL loaded = win::LoadResource(module, found);
    const void* bytes = loaded ? win::LockResource(loaded) : nullptr;
    if (!bytes) {
        // The loaded handle is released on the failure path as well as after the copy.
        if (loaded)
            win::FreeResource(loaded);
        return std::nullopt;
    }
    // The bytes are copied before the unlock and the free, since the locked pointer is not to be
    // used after them.
    std::vector<win::BYTE> copy(win::SizeofResource(module, found));
    std::memcpy(copy.data(), bytes, copy.size());
    win::UnlockResource(loaded);
    win::FreeResource(loaded);
    return copy;
}

} // namespace

win::DWORD tickCount()
{
    if (state().ticks)
        return state().ticks();
    return win::GetTickCount();
}

bool dispatchOneMessage(win::HWND dialog)
{
    if (state().messages)
        return state().messages(dialog);
    win::MSG message;
    // PeekMessage does not wait, so an empty queue returns at once.
    if (!win::PeekMessage(&message, 0, 0, 0, win::PM_REMOVE))
        return false;
    // IsDialogMessage has already processed the message when it returns true; dispatching it again
    // would handle it twice.
    if (dialog && win::IsDialogMessage(dialog, &message))
        return true;
    win::TranslateMessage(&message);
    win::DispatchMessage(&message);
    return true;
}

MemoryFigures memoryFigures()
{
    if (state().memory)
        return *state().memory;
    MemoryFigures figures;
    figures.winFlags = win::WORD(win::GetWinFlags());
    win::MEMMANINFO info;
    figures.memManInfo = win::MemManInfo(&info);
    // If the call fails, the page counts stay 0 and the page size 4096, as the structure's
    // defaults have them.
    if (figures.memManInfo) {
        figures.totalPages = info.dwTotalPages;
        figures.freePages = info.dwFreePages;
        figures.swapFilePages = info.dwSwapFilePages;
        figures.pageSize = info.wPageSize;
    }
    figures.freeSpace = win::GetFreeSpace(0);
    return figures;
}

std::optional<std::span<const win::BYTE>> resource(win::WORD id)
{
    // Tested before either source and before the cache, so hiding also works on a table that was
    // already read.
    if (state().hidden.count(id))
        return std::nullopt;
    const win::HINSTANCE own = library().instance;
    if (!own) {
        // The engine without its module file: the tables as the module file would carry them.
        const auto data = resources::bytes(id);
        if (data.empty())
            return std::nullopt;
        return data;
    }
    State& s = state();
    // Another instance empties the cache, which invalidates the spans handed out for the previous
    // one.
    if (s.tablesOf != own) {
        s.tables.clear();
        s.tablesOf = own;
    }
    auto found = s.tables.find(id);
    if (found == s.tables.end())
        found = s.tables.emplace(id, readResource(own, rawData, id)).first;
    if (!found->second)
        return std::nullopt;
    // The span points into the cached vector. Map entries do not move when others are added, so it
    // lasts until the cache is cleared.
    return std::span<const win::BYTE>(*found->second);
}

std::string text(win::WORD id)
{
    const win::HINSTANCE own = library().instance;
    if (!own)
        return resources::text(id);
    char buffer[256];
    // At most 255 characters fit beside the terminator, and longer texts are cut. A length of zero
    // or less gives an empty string.
    const int length = win::LoadString(own, id, buffer, sizeof buffer);
    return std::string(buffer, std::size_t(std::max(length, 0)));
}

void setMemoryFigures(const MemoryFigures& figures)
{
    state().memory = figures;
}

void setMessageSource(std::function<bool(win::HWND)> source)
{
    // Passing an empty function brings the platform's own queue back; the other two function
    // setters work the same way.
    state().messages = std::move(source);
}

std::optional<std::vector<win::BYTE>> moduleResource(win::HINSTANCE module, win::WORD type, win::WORD id)
{
    if (state().moduleResources)
        return state().moduleResources(module, type, id);
    return readResource(module, type, id);
}

void setModuleResourceSource(
    std::function<std::optional<std::vector<win::BYTE>>(win::HINSTANCE, win::WORD, win::WORD)> source)
{
    state().moduleResources = std::move(source);
}

void setTickSource(std::function<win::DWORD()> source)
{
    state().ticks = std::move(source);
}

// Affects resource() only; text() and moduleResource() do not look at the hidden ids.
void hideResource(win::WORD id, bool hidden)
{
    if (hidden)
        state().hidden.insert(id);
    else
        state().hidden.erase(id);
}

} // namespace pagekit::sys
