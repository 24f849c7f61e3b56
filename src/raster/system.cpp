#include "src/raster/system.h"

#include "platform/kernel/memory.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialog.h"
#include "src/raster/resources.h"

#include <cstring>
#include <set>

namespace pagekit::sys {
namespace {

struct State {
    std::optional<MemoryFigures> memory;
    std::function<bool(win::HWND)> messages;
    std::function<win::DWORD()> ticks;
    std::function<std::optional<std::vector<win::BYTE>>(win::HINSTANCE, win::WORD, win::WORD)> moduleResources;
    std::set<win::WORD> hidden;
};

State& state()
{
    static State s;
    return s;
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
    if (!win::PeekMessage(&message, 0, 0, 0, win::PM_REMOVE))
        return false;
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
    figures.freeSpace = win::GetFreeSpace(0);
    return figures;
}

std::optional<std::span<const win::BYTE>> resource(win::WORD id)
{
    if (state().hidden.count(id))
        return std::nullopt;
    const auto data = resources::bytes(id);
    if (data.empty())
        return std::nullopt;
    return data;
}

void setMemoryFigures(const MemoryFigures& figures)
{
    state().memory = figures;
}

void setMessageSource(std::function<bool(win::HWND)> source)
{
    state().messages = std::move(source);
}

std::optional<std::vector<win::BYTE>> moduleResource(win::HINSTANCE module, win::WORD type, win::WORD id)
{
    if (state().moduleResources)
        return state().moduleResources(module, type, id);
    const win::HRSRC found = win::FindResource(module, win::ResourceKey(id), win::ResourceKey(type));
    if (!found)
        return std::nullopt;
    const win::HGLOBAL loaded = win::LoadResource(module, found);
    const void* bytes = loaded ? win::LockResource(loaded) : nullptr;
    if (!bytes) {
        if (loaded)
            win::FreeResource(loaded);
        return std::nullopt;
    }
    std::vector<win::BYTE> copy(win::SizeofResource(module, found));
    std::memcpy(copy.data(), bytes, copy.size());
    win::UnlockResource(loaded);
    win::FreeResource(loaded);
    return copy;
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

void hideResource(win::WORD id, bool hidden)
{
    if (hidden)
        state().hidden.insert(id);
    else
        state().hidden.erase(id);
}

} // namespace pagekit::sys
