// The 32-bit kernel's process and module walk (Toolhelp32) of the Windows 95 family and of NT 5: a snapshot of the
// running processes, or of the modules of one, walked record by record.
//
// Every task is a process, and the system itself is one more, the first, named by KERNEL32.DLL in the system
// directory: the modules that no task loaded are its own. A process's modules are those that it loaded first. NT
// before version 5 and Windows 3.1 have no such walk: the snapshot fails with ERROR_CALL_NOT_IMPLEMENTED.
#pragma once

#include "platform/win/types.h"

#include <cstdint>

namespace win {

inline constexpr DWORD TH32CS_SNAPPROCESS = 0x00000002;
inline constexpr DWORD TH32CS_SNAPMODULE = 0x00000008;

using SnapshotHandle = std::intptr_t;
inline constexpr SnapshotHandle INVALID_SNAPSHOT_HANDLE = -1;

struct PROCESSENTRY32 {
    DWORD dwSize = sizeof(PROCESSENTRY32);
    DWORD cntUsage = 0;
    DWORD th32ProcessID = 0;
    DWORD th32ParentProcessID = 0;
    char szExeFile[260] = {};
};

struct MODULEENTRY32 {
    DWORD dwSize = sizeof(MODULEENTRY32);
    DWORD th32ProcessID = 0;
    DWORD GlblcntUsage = 0;
    HMODULE hModule = 0;
    char szModule[256] = {};
    char szExePath[260] = {};
};

// With TH32CS_SNAPPROCESS the processes; with TH32CS_SNAPMODULE the modules of the process (0: the caller's).
SnapshotHandle CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
BOOL Process32First(SnapshotHandle snapshot, PROCESSENTRY32* entry);
BOOL Process32Next(SnapshotHandle snapshot, PROCESSENTRY32* entry);
BOOL Module32First(SnapshotHandle snapshot, MODULEENTRY32* entry);
BOOL Module32Next(SnapshotHandle snapshot, MODULEENTRY32* entry);
// The handles that the 32-bit kernel hands out here are snapshots.
BOOL CloseHandle(SnapshotHandle snapshot);

} // namespace win
