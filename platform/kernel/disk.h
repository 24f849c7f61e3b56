// The loader's and the version services' view of the running PC's disk: where a module or a file of a DOS name
// lies, and the hold that keeps a loaded module's file from being overwritten, renamed or deleted.
#pragma once

#include "platform/host/sharelock.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace win::kernel {

struct DiskFile {
    std::string dosPath; // the true path, with the names as they are on the disk: "C:\WINDOWS\SYSTEM\pagekit.dll"
    std::filesystem::path hostPath;
};

// The existing file a full or relative DOS path names.
std::optional<DiskFile> resolveExistingFile(std::string_view dosPath);

// A module as LoadLibrary and WinExec find it: a name with a folder is taken as it is; a bare name is looked up by the
// Windows search order, with the running program's folder after the system folder. A name without an extension gets
// the default one.
std::optional<DiskFile> findModuleFile(std::string_view name, std::string_view defaultExtension,
                                       std::string_view programFolder);

// Whether a name that was not found names a folder that does not exist (rather than a missing file).
bool folderIsMissing(std::string_view name);

// Holds a loaded module's file open for the file services' share table while the module is loaded.
std::optional<host::ShareLock> holdLoadedFile(const DiskFile& file);

// The PC's system folder, "C:\WINDOWS\SYSTEM"; where system modules say they lie.
std::string systemFolder();

} // namespace win::kernel
