#include "platform/kernel/tasks.h"

#include "platform/host/stack.h"
#include "platform/kernel/batch.h"
#include "platform/kernel/files.h"
#include "platform/kernel/programinfo.h"
#include "platform/kernel/taskhooks.h"
#include "platform/machine/storage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <span>
#include <stdexcept>
#include <thread>
#include <vector>

namespace win {

namespace {

using kernel::killedExitCode;

enum class TaskState { Ready, Waiting, Dead };

// Thrown inside a killed task, at the point where it would have taken its turn again. It is no std::exception, so
// that the task's own handlers let it pass.
struct TaskKilled {};

struct Task {
    HTASK handle = 0;
    HTASK parent = 0;
    HINSTANCE instance = 0;
    std::string moduleName;
    std::function<int()> body;
    TaskState state = TaskState::Ready;
    bool suspended = false;
    bool killed = false;
    HTASK afterDeath = 0; // who runs once a killed task has gone: its killer
    bool hasKiller = false;
    std::optional<int> exitCode;
    std::thread thread;
};

struct Scheduler {
    std::mutex mutex;
    std::condition_variable turnPassed;
    HTASK running = 0; // 0: the host
    std::map<HTASK, Task> tasks;
    std::vector<HTASK> order; // the order of starting, which decides who runs next
    HTASK nextHandle = 0x2000;
    std::function<bool()> idleHandler;
    bool hostRunsTasks = false; // the host waits in runUntilIdle, so a polling task may hand it the turn
    int pollsSinceHostLooked = 0;
    int idleStepsSinceHostLooked = 0; // times the idle handler made a task ready (a timer fell due)
    std::uint64_t hostTurns = 0;
};

// The host kills its tasks before it ends (shutdownTasks). Tasks still alive when the process ends are left as they
// are: their threads wait for a turn that never comes, so the scheduler they wait on is never taken down (a
// condition variable cannot be destroyed under a waiter), and the services their exit would call may be gone.
Scheduler& scheduler()
{
    static auto& instance = *new Scheduler;
    return instance;
}

Task* findTask(HTASK handle)
{
    const auto found = scheduler().tasks.find(handle);
    return found == scheduler().tasks.end() ? nullptr : &found->second;
}

bool runnable(const Task& task)
{
    return task.state == TaskState::Ready && !task.suspended;
}

// The next ready task after `after` in starting order, `after` itself last; 0 when none is ready.
HTASK pickNext(HTASK after)
{
    auto& order = scheduler().order;
    const auto position = std::ranges::find(order, after);
    const std::size_t start = position == order.end() ? 0 : std::size_t(position - order.begin()) + 1;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const HTASK candidate = order[(start + i) % order.size()];
        if (runnable(scheduler().tasks.at(candidate)))
            return candidate;
    }
    return 0;
}

HTASK pickNextOrIdle(HTASK after)
{
    for (;;) {
        if (const HTASK next = pickNext(after))
            return next;
        // Timers that keep falling due keep tasks busy without end while waiting is skipped: now and then the host
        // that waits in runUntilIdle gets a look, as it does with tasks that only poll.
        auto& state = scheduler();
        constexpr int idleStepsBeforeTheHostLooks = 10'000;
        if (state.hostRunsTasks && ++state.idleStepsSinceHostLooked >= idleStepsBeforeTheHostLooks) {
            state.idleStepsSinceHostLooked = 0;
            return 0;
        }
        auto& idle = state.idleHandler;
        if (!idle || !idle())
            return 0;
    }
}

void switchTo(HTASK next)
{
    auto& state = scheduler();
    {
        std::lock_guard lock(state.mutex);
        state.running = next;
        kernel::setCurrentTask(next);
    }
    state.turnPassed.notify_all();
}

void awaitTurn(HTASK me)
{
    auto& state = scheduler();
    std::unique_lock lock(state.mutex);
    state.turnPassed.wait(lock, [&] { return state.running == me; });
}

void checkKilled(HTASK me)
{
    if (me != 0 && findTask(me)->killed)
        throw TaskKilled{};
}

// The running task gives up the turn and takes it back when the scheduler hands it over again.
void passTurn(HTASK me, HTASK next)
{
    if (next == me)
        return;
    switchTo(next);
    awaitTurn(me);
    checkKilled(me);
}

void finishTask(Task& task, int exitCode)
{
    task.state = TaskState::Dead;
    task.exitCode = exitCode;
    kernel::runTaskExitHooks(task.handle);
    if (task.instance)
        kernel::freeProgramInstance(task.instance);
    const HTASK next = task.hasKiller ? task.afterDeath : pickNextOrIdle(task.handle);
    switchTo(next);
}

void runTask(HTASK handle)
{
    awaitTurn(handle);
    Task& task = *findTask(handle);
    int exitCode = killedExitCode;
    try {
        checkKilled(handle);
        exitCode = task.body();
    } catch (const TaskKilled&) {
        exitCode = killedExitCode;
    }
    finishTask(task, exitCode);
}

void joinEndedThreads()
{
    for (auto& [handle, task] : scheduler().tasks)
        if (task.state == TaskState::Dead && task.thread.joinable() && kernel::currentTask() == 0)
            task.thread.join();
}

// Hands the turn to a task that was just made ready and waits for the turn to come back.
void runNow(HTASK task)
{
    const HTASK me = kernel::currentTask();
    passTurn(me, task);
    if (me == 0)
        joinEndedThreads();
}

std::pair<std::string, std::string> splitCommandLine(std::string_view line)
{
    while (!line.empty() && line.front() == ' ')
        line.remove_prefix(1);
    const auto end = line.find(' ');
    std::string program(line.substr(0, end));
    std::string_view rest = end == std::string_view::npos ? std::string_view() : line.substr(end + 1);
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    return {program, std::string(rest)};
}

// The folder of the task's program file, "C:\APPS"; empty for a task without a program.
std::string programFolder(HTASK task)
{
    char path[260];
    const int length = GetModuleFileName(kernel::instanceOfTask(task), path, int(sizeof path));
    std::string_view text(path, std::size_t(length));
    const auto slash = text.find_last_of('\\');
    return slash == std::string_view::npos ? std::string() : std::string(text.substr(0, slash));
}

} // namespace

namespace {

// A batch file runs in a session of its own: its text is read now, so that it may delete its own file. The session's
// task handle stands for its instance, as a DOS session's instance is not a module of the PC.
std::variant<PROCESS_INFORMATION, LoadError> startBatch(const std::string& program, bool suspended)
{
    auto* pc = machine::runningMachine();
    if (!pc)
        return LoadError::FileNotFound;
    const auto where = pc->search(program);
    auto opened = pc->storage().open(where, machine::Access::Read, machine::Sharing::DenyNone,
                                     machine::Disposition::OpenExisting);
    if (!opened.ok())
        return LoadError::FileNotFound;
    std::string text;
    std::array<std::byte, 4096> piece;
    for (;;) {
        const auto got = (*opened.value)->read(piece);
        if (!got.ok() || *got.value == 0)
            break;
        text.append(reinterpret_cast<const char*>(piece.data()), *got.value);
    }
    opened = {};
    const HTASK task = kernel::startTask([text] { return kernel::runBatch(text); }, "COMMAND", 0, suspended);
    return PROCESS_INFORMATION{task, HINSTANCE(task)};
}

// A program-information file starts the command line that it names; the file is read now, so that it may be deleted.
std::variant<PROCESS_INFORMATION, LoadError> startFromInformation(const std::string& file, UINT showCommand,
                                                                  bool suspended)
{
    auto* pc = machine::runningMachine();
    if (!pc)
        return LoadError::FileNotFound;
    auto opened = pc->storage().open(pc->search(file), machine::Access::Read, machine::Sharing::DenyNone,
                                     machine::Disposition::OpenExisting);
    if (!opened.ok())
        return LoadError::FileNotFound;
    kernel::PifFileImage image{};
    const auto got = (*opened.value)->read(std::as_writable_bytes(std::span(&image, 1)));
    opened = {};
    if (!got.ok() || *got.value != sizeof image || std::memcmp(image.magic, kernel::kPifMagic, 4) != 0)
        return LoadError::InvalidModule;
    image.program.commandLine[sizeof image.program.commandLine - 1] = '\0';
    const std::string commandLine = image.program.commandLine;
    const auto [program, arguments] = splitCommandLine(commandLine);
    if (program.empty() || kernel::isProgramInformationFile(program.c_str()))
        return LoadError::InvalidModule;
    return kernel::startProgram(commandLine, showCommand, suspended);
}

} // namespace

bool kernel::isProgramInformationFile(const char* program)
{
    const std::string_view name(program);
    if (name.size() <= 4)
        return false;
    std::string extension(name.substr(name.size() - 4));
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".pif";
}

std::variant<PROCESS_INFORMATION, LoadError> kernel::startProgram(std::string_view commandLine, UINT showCommand,
                                                                  bool suspended)
{
    const auto [program, arguments] = splitCommandLine(commandLine);
    if (program.empty())
        return LoadError::FileNotFound;
    if (kernel::isBatchFile(program))
        return startBatch(program, suspended);
    if (kernel::isProgramInformationFile(program.c_str()))
        return startFromInformation(program, showCommand, suspended);
    const auto loaded = kernel::loadProgramInstance(program, programFolder(kernel::currentTask()));
    if (const auto* error = std::get_if<LoadError>(&loaded))
        return *error;
    const auto instance = std::get<kernel::ProgramInstance>(loaded);
    std::string name;
    for (const auto& module : kernel::loadedModules())
        if (module.handle == instance.module)
            name = module.name;
    auto body = [instance, arguments = arguments, showCommand] { // clang 14 cannot capture a binding itself
        return instance.main(instance.instance, instance.previous, arguments.c_str(), int(showCommand));
    };
    const HTASK task = kernel::startTask(std::move(body), name, instance.instance, suspended);
    return PROCESS_INFORMATION{task, instance.instance};
}

HINSTANCE WinExec(std::string_view commandLine, UINT showCommand)
{
    const auto started = kernel::startProgram(commandLine, showCommand, false);
    if (const auto* error = std::get_if<LoadError>(&started))
        return HINSTANCE(*error);
    const auto information = std::get<PROCESS_INFORMATION>(started);
    runNow(information.process);
    return information.instance;
}

BOOL CreateProcess(std::string_view commandLine, DWORD creationFlags, PROCESS_INFORMATION* information)
{
    const auto started = kernel::startProgram(commandLine, SW_SHOWNORMAL, (creationFlags & CREATE_SUSPENDED) != 0);
    if (std::holds_alternative<LoadError>(started))
        return FALSE;
    if (information)
        *information = std::get<PROCESS_INFORMATION>(started);
    if (!(creationFlags & CREATE_SUSPENDED))
        runNow(std::get<PROCESS_INFORMATION>(started).process);
    return TRUE;
}

DWORD ResumeThread(HTASK handle)
{
    Task* task = findTask(handle);
    if (!task || task->state == TaskState::Dead)
        return DWORD(-1);
    const DWORD previous = task->suspended ? 1 : 0;
    if (task->suspended) {
        task->suspended = false;
        runNow(handle);
    }
    return previous;
}

BOOL GetExitCodeProcess(HTASK handle, DWORD* exitCode)
{
    const Task* task = findTask(handle);
    if (!task || !exitCode)
        return FALSE;
    *exitCode = task->exitCode ? DWORD(*task->exitCode) : STILL_ACTIVE;
    return TRUE;
}

HTASK GetCurrentTask()
{
    return kernel::currentTask();
}

DWORD StackRoom()
{
    return DWORD(std::min<std::size_t>(host::stackRoom(), 0xFFFFFFFF));
}

BOOL IsTask(HTASK handle)
{
    const Task* task = findTask(handle);
    return task && task->state != TaskState::Dead ? TRUE : FALSE;
}

UINT GetNumTasks()
{
    return UINT(std::ranges::count_if(scheduler().tasks,
                                      [](const auto& entry) { return entry.second.state != TaskState::Dead; }));
}

namespace kernel {

HTASK startTask(std::function<int()> body, std::string moduleName, HINSTANCE instance, bool suspended)
{
    static const bool filesKnowProgramFolders = (setProgramFolderLookup(&programFolder), true);
    (void)filesKnowProgramFolders;
    auto& state = scheduler();
    // Once every handle has been given out, the handle of a task that ended long ago (its thread gone) is given
    // again; a PC whose handles all belong to tasks still running cannot start another.
    constexpr HTASK firstHandle = 0x2000, step = 8;
    HTASK handle = state.nextHandle;
    for (int tried = 0;; ++tried, handle = HTASK(handle + step)) {
        if (handle < firstHandle)
            handle = firstHandle;
        const Task* held = findTask(handle);
        if (!held)
            break;
        if (held->state == TaskState::Dead && !held->thread.joinable()) {
            state.tasks.erase(handle);
            std::erase(state.order, handle);
            break;
        }
        if (tried > 0x10000 / step)
            throw std::runtime_error("the PC has no task handle left");
    }
    state.nextHandle = HTASK(handle + step);
    Task& task = state.tasks[handle];
    task.handle = handle;
    task.parent = currentTask();
    task.instance = instance;
    task.moduleName = std::move(moduleName);
    task.body = std::move(body);
    task.suspended = suspended;
    state.order.push_back(handle);
    task.thread = std::thread(runTask, handle);
    return handle;
}

HINSTANCE instanceOfTask(HTASK handle)
{
    const Task* task = findTask(handle);
    return task ? task->instance : 0;
}

HTASK parentOfTask(HTASK handle)
{
    const Task* task = findTask(handle);
    return task ? task->parent : 0;
}

std::optional<int> exitCodeOf(HTASK handle)
{
    const Task* task = findTask(handle);
    return task ? task->exitCode : std::nullopt;
}

void killTask(HTASK handle)
{
    Task* task = findTask(handle);
    if (!task || task->state == TaskState::Dead || task->killed)
        return;
    task->killed = true;
    const HTASK me = currentTask();
    if (handle == me)
        throw TaskKilled{};
    task->hasKiller = true;
    task->afterDeath = me;
    task->suspended = false;
    switchTo(handle);
    awaitTurn(me);
    if (me == 0)
        joinEndedThreads();
    checkKilled(me);
}

RunResult runUntilIdle()
{
    auto& state = scheduler();
    if (currentTask() != 0)
        return RunResult::StillPolling;
    state.hostRunsTasks = true;
    ++state.hostTurns;
    state.pollsSinceHostLooked = 0;
    state.idleStepsSinceHostLooked = 0;
    if (const HTASK next = pickNextOrIdle(0))
        runNow(next);
    state.hostRunsTasks = false;
    joinEndedThreads();
    return pickNext(0) ? RunResult::StillPolling : RunResult::AllWait;
}

std::uint64_t hostTurns()
{
    return scheduler().hostTurns;
}

void notePoll()
{
    constexpr int pollsBeforeTheHostLooks = 10'000;
    auto& state = scheduler();
    if (currentTask() == 0 || !state.hostRunsTasks || ++state.pollsSinceHostLooked < pollsBeforeTheHostLooks)
        return;
    state.pollsSinceHostLooked = 0;
    passTurn(currentTask(), 0);
}

void shutdownTasks()
{
    if (currentTask() != 0)
        return;
    for (const HTASK handle : std::vector<HTASK>(scheduler().order))
        killTask(handle);
    joinEndedThreads();
}

std::vector<TaskInfo> liveTasks()
{
    std::vector<TaskInfo> list;
    for (const HTASK handle : scheduler().order) {
        const Task& task = scheduler().tasks.at(handle);
        if (task.state != TaskState::Dead)
            list.push_back({handle, task.parent, task.instance, moduleOfInstance(task.instance), task.moduleName});
    }
    return list;
}

void waitForWork()
{
    const HTASK me = currentTask();
    // A task that is ending (its exit hooks run) waits for nothing: it must not take another turn.
    if (me == 0 || findTask(me)->state == TaskState::Dead)
        return;
    findTask(me)->state = TaskState::Waiting;
    passTurn(me, pickNextOrIdle(me));
}

void yieldTurn()
{
    const HTASK me = currentTask();
    if (me == 0 || findTask(me)->state == TaskState::Dead)
        return;
    passTurn(me, pickNextOrIdle(me));
}

void handTurnTo(HTASK task)
{
    const HTASK me = currentTask();
    if (me != 0 && findTask(me)->state == TaskState::Dead)
        return;
    if (task == 0 || isReady(task))
        passTurn(me, task);
}

void wake(HTASK handle)
{
    if (Task* task = findTask(handle); task && task->state == TaskState::Waiting)
        task->state = TaskState::Ready;
}

bool isReady(HTASK handle)
{
    const Task* task = findTask(handle);
    return task && runnable(*task);
}

void setIdleHandler(std::function<bool()> handler)
{
    scheduler().idleHandler = std::move(handler);
}

} // namespace kernel

} // namespace win
