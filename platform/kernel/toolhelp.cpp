/*
 * Walks the loaded modules and the live tasks one record per call, and reports the tick count. No
 * walk is kept here: each call builds the list anew, and the caller's own entry carries the index
 * of the next record in wNext or hNext. The entry must therefore go unchanged from one call to the
 * next.
 */
#include "platform/kernel/toolhelp.h"

#include "platform/kernel/loader.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/tasks.h"

#include <algorithm>
#include <string_view>

namespace win {

namespace {

// Cuts text that does not fit, leaving room for the closing zero: a 9-byte field takes 8
// characters of a longer name.
template <std::size_t N>
void copyText(char (&field)[N], std::string_view text)
{
    const auto length = std::min(text.size(), N - 1);
    std::copy_n(text.begin(), length, field);
    field[length] = 0;
}

BOOL fillModule(MODULEENTRY* entry, std::size_t index)
{
    auto modules = kernel::loadedModules();
    // Removed before the index is used, so that positions count only the modules the walk shows.
    std::erase_if(modules, [](const kernel::ModuleInfo& module) { return module.thirtyTwoBit; });
    if (!entry || entry->dwSize < sizeof(MODULEENTRY) || index >= modules.size())
        return FALSE;
    const auto& module = modules[index];
    copyText(entry->szModule, module.name);
    entry->hModule = module.handle;
    entry->wcUsage = WORD(module.usage);
    copyText(entry->szExePath, module.fileName);
    // With three modules the last record stores 3, and the next call ends the walk because 3
    // equals the size.
    entry->wNext = WORD(index + 1);
    return TRUE;
}

BOOL fillTask(TASKENTRY* entry, std::size_t index)
{
    const auto tasks = kernel::liveTasks();
    if (!entry || entry->dwSize < sizeof(TASKENTRY) || index >= tasks.size())
        return FALSE;
    const auto& task = tasks[index];
    entry->hTask = task.handle;
    entry->hTaskParent = task.parent;
    entry->hInst = task.instance;
    entry->hModule = task.module;
    entry->hQueue = task.handle;
    copyText(entry->szModule, task.moduleName);
    entry->hNext = HANDLE(index + 1);
    return TRUE;
}

} // namespace

BOOL ModuleFirst(MODULEENTRY* entry)
{
    return fillModule(entry, 0);
}

BOOL ModuleNext(MODULEENTRY* entry)
{
    return entry ? fillModule(entry, entry->wNext) : FALSE;
}

BOOL TaskFirst(TASKENTRY* entry)
{
    return fillTask(entry, 0);
}

BOOL TaskNext(TASKENTRY* entry)
{
    return entry ? fillTask(entry, entry->hNext) : FALSE;
}

BOOL TimerCount(TIMERINFO* info)
{
    if (!info || info->dwSize < sizeof(TIMERINFO))
        return FALSE;
    info->dwmsSinceStart = info->dwmsThisVM = GetTickCount();
    return TRUE;
}

} // namespace win
