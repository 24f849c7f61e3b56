/*
 * Takes snapshots of the processes or of one process's modules and lets a program walk the copied
 * records. Creating a snapshot checks the Windows version, gathers the records and stores them in
 * a table under a new handle. The First and Next calls share one path: a fill function checks the
 * caller's struct, step moves the snapshot's own position, and the record's fields are copied out.
 * Later loads and task ends do not change a stored snapshot.
 */
#include "platform/kernel/toolhelp32.h"

#include "platform/kernel/kernel32.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/tasks.h"
#include "platform/machine/machine.h"
#include "platform/win/errors.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace win {

namespace {

// The system's own process: above every task handle, so that its id is never 0, the caller's.
constexpr DWORD kSystemProcess = 0x10000;

// One record of a snapshot: a process or a module.
struct Entry {
    DWORD processId = 0;
    DWORD parentId = 0;
    DWORD usage = 0;
    HMODULE module = 0;
    std::string name;
    std::string path;
};

// The kind is kept because both walks take the same handle type, and a handle of one kind must not
// serve the other.
struct Snapshot {
    bool ofProcesses = false;
    std::vector<Entry> entries;
    std::size_t next = 0;
};

struct SnapshotTable {
    std::uint64_t boot = 0;
    std::map<SnapshotHandle, Snapshot> snapshots;
    SnapshotHandle last = 0;
};

// The table is reached only through here, so a changed boot number drops the old snapshots and
// starts the handles at 1 again; with no PC running the table stays as it is.
SnapshotTable& table()
{
    static SnapshotTable state;
    // A new PC starts with no snapshot.
    if (const auto* pc = machine::runningMachine(); pc && state.boot != pc->bootNumber())
        state = SnapshotTable{pc->bootNumber()};
    return state;
}

bool offersWalk()
{
    const auto* pc = machine::runningMachine();
    if (!pc)
        return false;
    const auto windows = pc->personality().windows;
    return windows == machine::WindowsVersion::Win95 || windows == machine::WindowsVersion::Win98 ||
           windows == machine::WindowsVersion::Nt5;
}

template <std::size_t N>
void copyText(char (&field)[N], std::string_view text)
{
    const auto length = std::min(text.size(), N - 1);
    std::copy_n(text.begin(), length, field);
    field[length] = 0;
}

// Needs a running PC, whose system directory it reads; the snapshot call makes sure of one through
// offersWalk.
std::vector<Entry> processes()
{
    const auto modules = kernel::loadedModules();
    std::vector<Entry> list{
        {kSystemProcess, 0, 1, 0, "KERNEL32.DLL", machine::runningMachine()->systemDirectory() + "\\KERNEL32.DLL"}};
    for (const auto& task : kernel::liveTasks()) {
        const auto program = std::find_if(modules.begin(), modules.end(),
                                          [&](const kernel::ModuleInfo& m) { return m.handle == task.module; });
        // A task whose module is not in the list gives its module name in place of a path.
        list.push_back({task.handle, task.parent, 1, task.module, task.moduleName,
                        program == modules.end() ? task.moduleName : program->fileName});
    }
    return list;
}

std::vector<Entry> modulesOf(DWORD processId)
{
    std::vector<Entry> list;
    // Modules with owner 0 count as the system process's: asking for 0x10000 looks for owner 0,
    // while the records keep 0x10000 as their process id.
    for (const auto& module : kernel::loadedModules())
        if ((processId == kSystemProcess ? 0 : processId) == module.owner)
            list.push_back({processId, 0, DWORD(module.usage), module.handle, module.name, module.fileName});
    return list;
}

Snapshot* find(SnapshotHandle handle, bool ofProcesses)
{
    auto& snapshots = table().snapshots;
    const auto found = snapshots.find(handle);
    return found == snapshots.end() || found->second.ofProcesses != ofProcesses ? nullptr : &found->second;
}

// Gives the record at the snapshot's position and moves past it; a First call rewinds to 0 before
// that. With two records, the third call finds position 2 and ends the walk. The pointer leads
// into the snapshot, so it must be used before the snapshot is closed.
const Entry* step(SnapshotHandle handle, bool ofProcesses, bool first)
{
    auto* snapshot = find(handle, ofProcesses);
    if (!snapshot)
        return nullptr;
    if (first)
        snapshot->next = 0;
    if (snapshot->next >= snapshot->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return nullptr;
    }
    return &snapshot->entries[snapshot->next++];
}

BOOL fillProcess(SnapshotHandle handle, PROCESSENTRY32* entry, bool first)
{
    // Checked before step, so that a refused struct does not use up a record.
    if (!entry || entry->dwSize < sizeof(PROCESSENTRY32))
        return FALSE;
    const Entry* next = step(handle, true, first);
    if (!next)
        return FALSE;
    entry->cntUsage = next->usage;
    entry->th32ProcessID = next->processId;
    entry->th32ParentProcessID = next->parentId;
    copyText(entry->szExeFile, next->path);
    return TRUE;
}

BOOL fillModule(SnapshotHandle handle, MODULEENTRY32* entry, bool first)
{
    if (!entry || entry->dwSize < sizeof(MODULEENTRY32))
        return FALSE;
    const Entry* next = step(handle, false, first);
    if (!next)
        return FALSE;
    entry->th32ProcessID = next->processId;
    entry->GlblcntUsage = next->usage;
    entry->hModule = next->module;
    copyText(entry->szModule, next->name);
    copyText(entry->szExePath, next->path);
    return TRUE;
}

} // namespace

SnapshotHandle CreateToolhelp32Snapshot(DWORD flags, DWORD processId)
{
    if (!offersWalk()) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return INVALID_SNAPSHOT_HANDLE;
    }
    Snapshot snapshot;
    // The process flag wins when both flags are given, as a snapshot holds one kind only.
    snapshot.ofProcesses = (flags & TH32CS_SNAPPROCESS) != 0;
    if (snapshot.ofProcesses)
        snapshot.entries = processes();
    else if (flags & TH32CS_SNAPMODULE)
        snapshot.entries = modulesOf(processId != 0 ? processId : GetCurrentTask());
    else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SNAPSHOT_HANDLE;
    }
    auto& state = table();
    // The first handle is 1, and closing a snapshot does not give its number out again.
    state.snapshots.emplace(++state.last, std::move(snapshot));
    return state.last;
}

BOOL Process32First(SnapshotHandle snapshot, PROCESSENTRY32* entry)
{
    return fillProcess(snapshot, entry, true);
}

BOOL Process32Next(SnapshotHandle snapshot, PROCESSENTRY32* entry)
{
    return fillProcess(snapshot, entry, false);
}

BOOL Module32First(SnapshotHandle snapshot, MODULEENTRY32* entry)
{
    return fillModule(snapshot, entry, true);
}

BOOL Module32Next(SnapshotHandle snapshot, MODULEENTRY32* entry)
{
    return fillModule(snapshot, entry, false);
}

BOOL CloseHandle(SnapshotHandle snapshot)
{
    if (table().snapshots.erase(snapshot) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

} // namespace win
