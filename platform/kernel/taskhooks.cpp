#include "platform/kernel/taskhooks.h"

#include <map>

namespace win::kernel {

namespace {

struct TaskHooks {
    HTASK current = 0;
    int nextHook = 1;
    std::map<int, std::function<void(HTASK)>> exitHooks; // ordered by number, which is the order of registration
};

TaskHooks& hooks()
{
    static TaskHooks instance;
    return instance;
}

} // namespace

HTASK currentTask()
{
    return hooks().current;
}

void setCurrentTask(HTASK task)
{
    hooks().current = task;
}

int onTaskExit(std::function<void(HTASK)> release)
{
    const int number = hooks().nextHook++;
    hooks().exitHooks.emplace(number, std::move(release));
    return number;
}

void removeTaskExitHook(int hook)
{
    hooks().exitHooks.erase(hook);
}

void runTaskExitHooks(HTASK task)
{
    // A hook may remove itself while it runs, so walk a copy.
    const auto snapshot = hooks().exitHooks;
    for (const auto& [number, release] : snapshot)
        release(task);
}

} // namespace win::kernel
