// The loader's and the version services' one view of the PC's disk: where a DOS file name lies on the host.
//
// The PC's drives are host folders. Names are matched without case, either separator is accepted, and nothing
// outside a drive's folder can be named.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win::kernel {

struct DiskFile {
    std::string dosPath; // the true path, with the case the file has on the disk: "C:\WINDOWS\SYSTEM\pagekit.dll"
    std::filesystem::path hostPath;
};

// Makes a host folder a drive of the PC; an empty folder removes the drive.
void mountDrive(char letter, const std::filesystem::path& folder);

// The folders a module is searched in after the current directory: the Windows and system directories.
struct SearchFolders {
    std::string current = "C:\\";
    std::string windows = "C:\\WINDOWS";
    std::string system = "C:\\WINDOWS\\SYSTEM";
};
void setSearchFolders(const SearchFolders& folders);
const SearchFolders& searchFolders();

// The file a full or relative DOS path names, if it exists.
std::optional<DiskFile> resolveExistingFile(std::string_view dosPath);

// A module as LoadLibrary and WinExec find it: a name with a directory is taken as it is; a bare name is searched in
// the current directory, the Windows directory, the system directory, then the given directory (the running
// program's). A name without an extension gets the default one.
std::optional<DiskFile> findModuleFile(std::string_view name, std::string_view defaultExtension,
                                       std::string_view programDirectory);

} // namespace win::kernel
