// The running task, and the hooks through which each service of the PC lets go of what a task held when it ends.
//
// The scheduler sets the running task; memory, files, timers and windows record it as the owner of what they hand
// out, and register a hook that frees a task's share when the task exits or is killed.
#pragma once

#include "platform/win/types.h"

#include <functional>

namespace win::kernel {

// The task that runs now; 0 while no task has started (the PC itself, as at boot).
HTASK currentTask();

// Only the scheduler calls this, when it passes the turn.
void setCurrentTask(HTASK task);

// Registers a hook run for every task that ends, in the order of registration. Returns the hook's number.
int onTaskExit(std::function<void(HTASK)> release);
void removeTaskExitHook(int hook);

// Only the scheduler calls this, once for each task that ends or is killed.
void runTaskExitHooks(HTASK task);

} // namespace win::kernel
