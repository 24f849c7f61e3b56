// Tasks: the programs running on the PC, each on a host thread of its own, taking turns cooperatively.
//
// Exactly one task runs at a time; the turn passes only inside the message calls, Yield and the calls that start or
// end a task, and always to the next task that has something to do, in the order the tasks were started. So every
// run of the same programs with the same input takes the same course. The host program (the launcher, a test) is
// the PC's outside: it starts programs, runs the tasks until every one waits, and looks at what they did.
#pragma once

#include "platform/kernel/loader.h"
#include "platform/win/types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace win {

inline constexpr UINT SW_HIDE = 0;
inline constexpr UINT SW_SHOWNORMAL = 1;
inline constexpr UINT SW_SHOWMINIMIZED = 2;
inline constexpr UINT SW_SHOW = 5;
inline constexpr UINT SW_SHOWMINNOACTIVE = 7;

// Starts the program that the command line names (".EXE" when it has no extension), found by the module search
// order; the rest of the line is its command line. The new task runs until it first waits, then the caller goes on
// (the host: once every task waits).
// Above 31: the new instance; else the LoadError.
HINSTANCE WinExec(std::string_view commandLine, UINT showCommand);

// The 32-bit form: the task may start suspended, and its exit code can be read once it has ended.
inline constexpr DWORD CREATE_SUSPENDED = 0x00000004;
inline constexpr DWORD STILL_ACTIVE = 259;
struct PROCESS_INFORMATION {
    HTASK process = 0; // the task; also the handle for ResumeThread and GetExitCodeProcess
    HINSTANCE instance = 0;
};
BOOL CreateProcess(std::string_view commandLine, DWORD creationFlags, PROCESS_INFORMATION* information);
DWORD ResumeThread(HTASK task);
BOOL GetExitCodeProcess(HTASK task, DWORD* exitCode);

// Lets the other ready tasks run; messages sent to this task meanwhile are answered before and after.
void Yield();
HTASK GetCurrentTask();
// Bytes of stack left to the caller below its own frame, as a program reckons it from its stack pointer.
DWORD StackRoom();
BOOL IsTask(HTASK task);
UINT GetNumTasks();

} // namespace win

namespace win::kernel {

// The exit code of a task that was killed.
inline constexpr int killedExitCode = -1;

// Starts a program as WinExec does, or (suspended) ready to be started with ResumeThread; the reason when it cannot.
std::variant<PROCESS_INFORMATION, LoadError> startProgram(std::string_view commandLine, UINT showCommand,
                                                          bool suspended);

// A task that runs a function of the host: the body of a test's task, or a program's main.
HTASK startTask(std::function<int()> body, std::string moduleName, HINSTANCE instance, bool suspended);

HINSTANCE instanceOfTask(HTASK task);
HTASK parentOfTask(HTASK task);
std::optional<int> exitCodeOf(HTASK task); // empty while the task runs or for an unknown task

// Ends a task at once, as a fault would: it runs no more code of its own; its windows, timers, files and modules
// are let go of through the task-exit hooks.
void killTask(HTASK task);

// The host runs the tasks until every live task waits for something that only the outside can bring, or until the
// tasks have only polled for a while (10,000 polls of an empty queue), which is how a program may wait for input too.
enum class RunResult { AllWait, StillPolling };
RunResult runUntilIdle();
// How many times the host has run the tasks: each time it may have changed what they look at.
std::uint64_t hostTurns();
// Kills every live task; the host does so before it ends.
void shutdownTasks();

struct TaskInfo {
    HTASK handle = 0;
    HTASK parent = 0;
    HINSTANCE instance = 0;
    HMODULE module = 0;
    std::string moduleName;
};
std::vector<TaskInfo> liveTasks(); // in the order they were started

// ---- for the message and timer services ----

// The running task waits until something wakes it; it may be handed the turn again only after wake().
void waitForWork();
// The running task stays ready but lets every other ready task run first.
void yieldTurn();
// The running task stays ready and hands the turn straight to `task` (0: the host), which must be ready.
void handTurnTo(HTASK task);
void wake(HTASK task);
bool isReady(HTASK task);
// The running task polled and found nothing to do; after enough such polls the host gets a look.
void notePoll();

// Asked when no task is ready: it may make one ready (a timer falls due) and answers whether it did.
void setIdleHandler(std::function<bool()> handler);

} // namespace win::kernel
