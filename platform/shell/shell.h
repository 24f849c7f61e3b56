// The shell of Windows 95 and NT 4 and later: its special folders (Start menu, Programs, StartUp, desktop) and the
// shell links in them, files that point at a program with its arguments, working directory, icon and show command.
//
// A link file keeps its facts in the layout below; what one program saves another loads. Windows 3.1 and NT 3.5x have
// no such shell: there the folder calls fail and programs reach Program Manager instead.
#pragma once

#include "platform/win/types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace win {

enum SpecialFolder : int {
    CSIDL_PROGRAMS = 2,
    CSIDL_STARTUP = 7,
    CSIDL_STARTMENU = 11,
    CSIDL_DESKTOPDIRECTORY = 16,
    CSIDL_COMMON_STARTMENU = 22,
    CSIDL_COMMON_PROGRAMS = 23,
    CSIDL_COMMON_STARTUP = 24,
    CSIDL_COMMON_DESKTOPDIRECTORY = 25,
};

// The folder's path, made when it is not there yet; false on a system without the shell or for another number.
BOOL SHGetSpecialFolderPath(int folder, std::string& path);

// Starts a program with its parameters, as WinExec does (no verb, or "open"): a bare file name is first looked for in
// `directory`. Above 32: the new instance; else WinExec's error (2 when the program is not on the disk). Where there
// is no shell (Windows 3.1, NT 3.5x) the answer is 31, no association.
HINSTANCE ShellExecuteA(HWND owner, const char* verb, const char* file, const char* parameters, const char* directory,
                        INT showCommand);

struct ShellLink {
    std::string path;
    std::string arguments;
    std::string workingDirectory;
    std::string description;
    std::string iconLocation;
    std::int32_t iconIndex = 0;
    std::int32_t showCommand = 1;
    friend bool operator==(const ShellLink&, const ShellLink&) = default;

    // Writes the link file, replacing one of that name; false when it cannot be written.
    bool save(std::string_view linkFile) const;
    // None when the file is not a link file.
    static std::optional<ShellLink> load(std::string_view linkFile);
};

// The head of a link file; the five texts follow it, each a 16-bit length and its bytes, in the order of ShellLink.
#pragma pack(push, 1)
struct ShellLinkHeader {
    std::uint32_t magic;   // kShellLinkMagic
    std::uint16_t version; // 1
    std::int32_t iconIndex;
    std::int32_t showCommand;
};
#pragma pack(pop)
static_assert(sizeof(ShellLinkHeader) == 14);
inline constexpr std::uint32_t kShellLinkMagic = 0x4B4E4C53; // "SLNK"

} // namespace win
