// The file operations of the installer, over the 32-bit kernel's calls and, where Windows 3.1 lacks them, what the
// 16-bit services give: forced deletion, moving over an existing file, removing a directory tree, a file's DOS time,
// and the rename left for the next start when a file is in use.
#pragma once

#include "platform/kernel/kernel32.h"

#include <optional>
#include <string>
#include <string_view>

namespace setup {

// Read-only and hidden marks are cleared first. True when the file is gone afterwards.
bool DeleteFileForced(std::string_view path);
// Moves a file over another, replacing it; across drives by a copy that keeps the file time, the source deleted only
// after a complete copy.
bool MoveFileReplacing(std::string_view source, std::string_view target);
// Removes a directory with everything in it. Without deleteFiles nothing is removed unless the whole tree holds no
// file. True when the directory is gone.
bool DeleteDirectoryTree(std::string_view directory, bool deleteFiles);
std::optional<win::DosFileTime> GetFileDosTime(std::string_view path);
bool IsDirectory(std::string_view path);
// Moves (or, without a target, deletes) the file at the next start, in the way this Windows offers; false where it
// offers none (Windows 3.1) or the schedule could not be written.
bool ScheduleRenameOnReboot(std::string_view source, std::optional<std::string_view> target);

} // namespace setup

namespace setup {

// Adds (add true) or removes one whole "key=value" line of a profile section, for sections that hold one key several
// times. Adding puts the line right after the header (a missing section is appended); removing takes every such line
// out. The Windows 95 family only; elsewhere nothing is done and the answer is false. False also when the file could
// not be read or written.
bool EditProfileLine(std::string_view file, std::string_view section, std::string_view key, std::string_view value,
                     bool add);

} // namespace setup
