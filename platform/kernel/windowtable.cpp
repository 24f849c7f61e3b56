/*
 * Keeps a single table that maps window handles to their records, beside a list of the same
 * handles in order of creation. Creating and destroying a handle change map and list together, and
 * the listing functions depend on that. The first creation registers a task-exit hook, so the
 * windows a task leaves behind go through the same destruction, hooks included, as any other.
 */
#include "platform/kernel/windowtable.h"

#include "platform/kernel/taskhooks.h"

#include <map>

namespace win {

namespace {

struct WindowTable {
    std::map<HWND, WindowRecord> windows;
    std::vector<HWND> creationOrder;
    std::map<int, std::function<void(HWND)>> destroyHooks;
    int nextHook = 1;
    HWND nextHandle = 0x0080;
    bool exitHookRegistered = false;
};

WindowTable& table()
{
    static WindowTable instance;
    return instance;
}

void destroyWindowsOfTask(HTASK task)
{
    // The list is a copy, so destroying handles does not disturb the loop; a handle that a destroy
    // hook has already removed is passed over by destroyWindowHandle.
    for (const HWND window : kernel::windowsOfTask(task))
        kernel::destroyWindowHandle(window);
}

} // namespace

BOOL IsWindow(HWND window)
{
    return kernel::findWindow(window) ? TRUE : FALSE;
}

HTASK GetWindowTask(HWND window)
{
    const auto* record = kernel::findWindow(window);
    return record ? record->task : 0;
}

namespace kernel {

HWND createWindowHandle(WindowRecord record)
{
    auto& state = table();
    if (!state.exitHookRegistered) {
        state.exitHookRegistered = true;
        onTaskExit(&destroyWindowsOfTask);
    }
    if (state.windows.size() >= 0xF000)
        return 0;
    // Handles go round the whole range before one comes back, so a stale handle rarely names a new window.
    HWND handle = state.nextHandle;
    // Once 0xFFEC has been given out the next candidate is 0xFFF0, which goes back to 0x0080;
    // handles still alive are stepped over.
    while (handle < 0x0080 || handle >= 0xFFF0 || state.windows.contains(handle))
        handle = HWND(handle >= 0xFFF0 ? 0x0080 : handle + 4);
    state.nextHandle = HWND(handle + 4);
    if (record.task == 0)
        record.task = currentTask();
    state.windows.emplace(handle, record);
    state.creationOrder.push_back(handle);
    return handle;
}

void destroyWindowHandle(HWND window)
{
    auto& state = table();
    if (!state.windows.contains(window))
        return;
    // The copy lets a hook register another hook while this loop runs; the new one first runs for
    // a later destruction.
    const auto hooks = state.destroyHooks;
    for (const auto& [number, hook] : hooks)
        hook(window);
    state.windows.erase(window);
    std::erase(state.creationOrder, window);
}

// The pointer leads into a map node: it stays valid while other windows come and go, until this
// handle is destroyed.
WindowRecord* findWindow(HWND window)
{
    const auto found = table().windows.find(window);
    return found == table().windows.end() ? nullptr : &found->second;
}

std::vector<HWND> windowsOfTask(HTASK task)
{
    std::vector<HWND> list;
    // at() throws for a handle that is listed but not in the map, so the two must never differ
    // here.
    for (const HWND window : table().creationOrder)
        if (table().windows.at(window).task == task)
            list.push_back(window);
    return list;
}

std::vector<HWND> topLevelWindows()
{
    std::vector<HWND> list;
    for (const HWND window : table().creationOrder)
        if (table().windows.at(window).parent == 0)
            list.push_back(window);
    return list;
}

int onWindowDestroyed(std::function<void(HWND)> hook)
{
    const int number = table().nextHook++;
    table().destroyHooks.emplace(number, std::move(hook));
    return number;
}

} // namespace kernel

} // namespace win
