#include "src/raster/system.h"

#include "src/raster/resources.h"

#include <chrono>
#include <set>

namespace pagekit::sys {
namespace {

struct State {
    MemoryFigures memory;
    std::function<bool(win::HWND)> messages;
    std::function<win::DWORD()> ticks;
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
    using namespace std::chrono;
    if (state().ticks)
        return state().ticks();
    static const auto start = steady_clock::now();
    return win::DWORD(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

bool dispatchOneMessage(win::HWND dialog)
{
    return state().messages ? state().messages(dialog) : false;
}

MemoryFigures memoryFigures()
{
    return state().memory;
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
