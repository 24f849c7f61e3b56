// The kernel's file services, as programs of the PC call them: OpenFile and its OFSTRUCT, the _l* and _h* calls,
// temporary file names and the Windows and system folders.
//
// Handles are numbers of the PC, owned by the task that opened them; a task that ends loses its handles and the share
// locks they held. Everything below the handle (paths, share modes, faults) is the machine's storage layer, which the
// DOS services use as well.
#pragma once

#include "platform/machine/storage.h"
#include "platform/win/types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace win {

// The record OpenFile fills: kept byte for byte, since programs keep it to reopen the file by its path.
#pragma pack(push, 1)
struct OFSTRUCT {
    BYTE cBytes = 0;     // the size of this record
    BYTE fFixedDisk = 0; // nonzero when the file is on a fixed disk
    WORD nErrCode = 0;   // the DOS error code of a failure
    WORD Reserved1 = 0;
    WORD Reserved2 = 0;
    char szPathName[128] = {}; // the full path, as the PC resolved it
};
#pragma pack(pop)
static_assert(sizeof(OFSTRUCT) == 136);

enum OpenFileStyle : UINT {
    OF_READ = 0x0000,
    OF_WRITE = 0x0001,
    OF_READWRITE = 0x0002,
    OF_SHARE_COMPAT = 0x0000,
    OF_SHARE_EXCLUSIVE = 0x0010,
    OF_SHARE_DENY_WRITE = 0x0020,
    OF_SHARE_DENY_READ = 0x0030,
    OF_SHARE_DENY_NONE = 0x0040,
    OF_PARSE = 0x0100,
    OF_DELETE = 0x0200,
    OF_VERIFY = 0x0400,
    OF_SEARCH = 0x0400,
    OF_CANCEL = 0x0800,
    OF_CREATE = 0x1000,
    OF_PROMPT = 0x2000,
    OF_EXIST = 0x4000,
    OF_REOPEN = 0x8000,
};

// _lopen's access values.
inline constexpr int READ = 0;
inline constexpr int WRITE = 1;
inline constexpr int READ_WRITE = 2;

// GetTempFileName: the drive letter is used as given, not the TEMP folder.
inline constexpr BYTE TF_FORCEDRIVE = 0x80;

HFILE OpenFile(const char* fileName, OFSTRUCT* info, UINT style);
HFILE _lopen(const char* path, int access);
HFILE _lcreat(const char* path, int attributes);
HFILE _lclose(HFILE file);
UINT _lread(HFILE file, void* buffer, UINT count);
UINT _lwrite(HFILE file, const void* buffer, UINT count); // writing 0 bytes cuts the file at the position
LONG _hread(HFILE file, void* buffer, LONG count);
LONG _hwrite(HFILE file, const void* buffer, LONG count);
LONG _llseek(HFILE file, LONG offset, int origin); // origin 0 start, 1 current, 2 end

UINT GetTempFileName(BYTE driveLetter, const char* prefix, UINT unique, char* tempFileName);
BYTE GetTempDrive(char driveLetter);
UINT GetWindowsDirectory(char* buffer, UINT size);
UINT GetSystemDirectory(char* buffer, UINT size);

} // namespace win

namespace win::kernel {

// The folder of a task's program ("C:\\APP"), which OpenFile searches after the system folders. The task services
// set this; without it that step of the search is left out.
void setProgramFolderLookup(std::function<std::string(HTASK task)> lookup);

// A file handle for a stream with no name on the disk (a network print job): _lwrite and _lread reach the stream,
// _lclose lets it go. None when the PC has no machine running or no handle free.
std::optional<HFILE> openStreamHandle(std::shared_ptr<machine::DeviceStream> stream);

// The number of file handles that a task holds, for checks that a task's end released them.
std::size_t openFileCount(HTASK task);

} // namespace win::kernel
