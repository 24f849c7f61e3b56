// The 32-bit kernel's calls that installers use on Windows 95 and NT: directories, attributes, deletion, copying,
// directory searches with the Win32 find record, file times, the version record and the thread's last error.
//
// They stand on the same storage as the 16-bit file services, so what one writes the other reads. Where Windows 3.1
// has no 32-bit kernel the calls still answer, as the 16-bit fallbacks of an installer would, except GetVersionEx,
// which fails there: a caller tells the Windows by it.
#pragma once

#include "platform/win/types.h"

#include <cstdint>
#include <string>

namespace win {

inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
inline constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x04;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;

// The last error of the calling thread, as the 32-bit calls leave it.
DWORD GetLastError();
void SetLastError(DWORD error);

// True also when the directory exists already (the last error is then ERROR_ALREADY_EXISTS).
BOOL CreateDirectoryA(const char* path);
BOOL RemoveDirectoryA(const char* path); // only an empty directory
BOOL DeleteFileA(const char* path);      // fails on a read-only file, as Windows does
DWORD GetFileAttributesA(const char* path);
BOOL SetFileAttributesA(const char* path, DWORD attributes);
// Copies the bytes and the file time. A failed read or write leaves no target behind.
BOOL CopyFileA(const char* source, const char* target, BOOL failIfExists);

// A file's last-write time as DOS keeps it.
struct DosFileTime {
    WORD date = 0;
    WORD time = 0;
    friend bool operator==(const DosFileTime&, const DosFileTime&) = default;
};
BOOL GetFileDosTime(const char* path, DosFileTime* time);
BOOL SetFileDosTime(const char* path, DosFileTime time);

// One entry of a directory search. The names are native strings; the record that the Win32 find calls fill holds
// the same facts. Windows 3.1 keeps only the last-write time: there the other two stay 0.
struct FindData {
    DWORD attributes = 0;
    DosFileTime creation;
    DosFileTime lastAccess;
    DosFileTime lastWrite;
    DWORD size = 0;
    std::string name;
    std::string shortName;
};
using FindHandle = std::intptr_t;
inline constexpr FindHandle INVALID_FIND_HANDLE = -1;
// The pattern is a folder and a wildcard name ("C:\WINDOWS\*.INF"). Directories, hidden and system entries are found
// too, as with the Win32 call.
FindHandle FindFirstFileA(const char* pattern, FindData* found);
BOOL FindNextFileA(FindHandle search, FindData* found);
BOOL FindClose(FindHandle search);

// The version record of the 32-bit system.
struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0; // 1 the Windows 95 family, 2 Windows NT
    char szCSDVersion[128] = {};
};
inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
BOOL GetVersionEx(OSVERSIONINFO* info);

} // namespace win
