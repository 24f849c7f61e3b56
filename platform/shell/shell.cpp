/*
 * Works out where the shell's special folders lie on the running machine, starts programs by name,
 * and writes and reads link files. The folder table is the base: it gives no path on Windows 3.1
 * and NT 3.51, and the folder call and the program start both take that as the sign that there is
 * no shell. Saving and loading mirror one another, a fixed header and then five texts with their
 * lengths, so a change of order or layout on one side has to be made on the other too.
 */
#include "platform/shell/shell.h"

#include "platform/kernel/kernel32.h"
#include "platform/kernel/tasks.h"
#include "platform/machine/storage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>

namespace win {

namespace {

// The folders below the Windows directory, by the shell of each Windows.
std::optional<std::string> folderOf(const machine::Machine& pc, int folder)
{
    const auto windows = pc.personality().windows;
    const std::string root = pc.windowsDirectory();
    if (windows == machine::WindowsVersion::Win31 || windows == machine::WindowsVersion::Nt351)
        return std::nullopt;
    const bool nt = pc.personality().isNt();
    // NT keeps these folders in a profile, the Windows 95 family right below the Windows
    // directory. With the root C:\WINNT on NT, Programs is C:\WINNT\Profiles\Default User\Start
    // Menu\Programs; with C:\WINDOWS on Windows 95 it is C:\WINDOWS\Start Menu\Programs.
    const std::string user = nt ? root + "\\Profiles\\Default User" : root;
    const std::string common = root + "\\Profiles\\All Users";
    switch (folder) {
    case CSIDL_PROGRAMS:
        return user + "\\Start Menu\\Programs";
    case CSIDL_STARTUP:
        return user + "\\Start Menu\\Programs\\StartUp";
    case CSIDL_STARTMENU:
        return user + "\\Start Menu";
    case CSIDL_DESKTOPDIRECTORY:
        return user + "\\Desktop";
    case CSIDL_COMMON_STARTMENU:
        // The common folders belong to NT; elsewhere the caller gets no path rather than the
        // user's own folder.
        return nt ? std::optional(common + "\\Start Menu") : std::nullopt;
    case CSIDL_COMMON_PROGRAMS:
        return nt ? std::optional(common + "\\Start Menu\\Programs") : std::nullopt;
    case CSIDL_COMMON_STARTUP:
        return nt ? std::optional(common + "\\Start Menu\\Programs\\StartUp") : std::nullopt;
    case CSIDL_COMMON_DESKTOPDIRECTORY:
        return nt ? std::optional(common + "\\Desktop") : std::nullopt;
    default:
        return std::nullopt;
    }
}

// Makes the parents first, since CreateDirectoryA makes one level at a time. The search starts at
// index 3, behind a drive root, so C:\A\B leads to calls for C:\A and then C:\A\B. The results are
// ignored because the call also fails for a folder that is already there.
void makeFolders(const std::string& path)
{
    for (std::size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1))
        CreateDirectoryA(path.substr(0, at).c_str());
    CreateDirectoryA(path.c_str());
}

// The length goes low byte first: 300 bytes are stored as 2C 01 and then the text, with no
// terminating zero. A longer text than 65535 bytes is cut to that, so that length and bytes still
// agree.
void putText(std::vector<std::uint8_t>& bytes, std::string_view text)
{
    const auto length = std::uint16_t(std::min<std::size_t>(text.size(), 0xFFFF));
    bytes.push_back(std::uint8_t(length));
    bytes.push_back(std::uint8_t(length >> 8));
    bytes.insert(bytes.end(), text.begin(), text.begin() + length);
}

// Moves `bytes` past the text it took, so that calls in a row read one text after another. When
// the length or the text is cut short, both arguments stay as they were.
bool takeText(std::span<const std::uint8_t>& bytes, std::string& text)
{
    if (bytes.size() < 2)
        return false;
    const std::size_t length = bytes[0] | std::size_t(bytes[1]) << 8;
    if (bytes.size() < 2 + length)
        return false;
    text.assign(reinterpret_cast<const char*>(bytes.data() + 2), length);
    bytes = bytes.subspan(2 + length);
    return true;
}

} // namespace

HINSTANCE ShellExecuteA(HWND, const char* verb, const char* file, const char* parameters, const char* directory,
                        INT showCommand)
{
    constexpr HINSTANCE kNoAssociation = 31;
    const auto* pc = machine::runningMachine();
    // Asking for the Programs folder is the test for a shell.
    if (!pc || !folderOf(*pc, CSIDL_PROGRAMS) || !file)
        return kNoAssociation;
    const std::string_view action = verb ? verb : "";
    if (!action.empty() && action != "open")
        return kNoAssociation;
    std::string program = file;
    // A name with a slash, backslash or colon already says where it is, so `directory` is tried
    // for bare names alone. If the file is not there, the bare name goes on to WinExec unchanged.
    if (directory && *directory && program.find_first_of("\\/:") == std::string::npos) {
        const std::string inDirectory =
            std::string(directory) + (std::string_view(directory).ends_with('\\') ? "" : "\\") + program;
        if (GetFileAttributesA(inDirectory.c_str()) != INVALID_FILE_ATTRIBUTES)
            program = inDirectory;
    }
    if (parameters && *parameters)
        program += std::string(" ") + parameters;
    return WinExec(program, UINT(showCommand));
}

BOOL SHGetSpecialFolderPath(int folder, std::string& path)
{
    auto* pc = machine::runningMachine();
    if (!pc)
        return FALSE;
    const auto found = folderOf(*pc, folder);
    if (!found)
        return FALSE;
    makeFolders(*found);
    path = *found;
    return TRUE;
}

bool ShellLink::save(std::string_view linkFile) const
{
    auto* pc = machine::runningMachine();
    if (!pc)
        return false;
    const ShellLinkHeader header{kShellLinkMagic, 1, iconIndex, showCommand};
    std::vector<std::uint8_t> bytes(sizeof header);
    std::memcpy(bytes.data(), &header, sizeof header);
    for (const auto* text : {&path, &arguments, &workingDirectory, &description, &iconLocation})
        putText(bytes, *text);
    auto opened = pc->storage().open(pc->resolve(linkFile), machine::Access::Write, machine::Sharing::Exclusive,
                                     machine::Disposition::CreateAlways);
    if (!opened.ok())
        return false;
    const auto written = (*opened.value)->write(std::as_bytes(std::span(bytes)));
    return written.ok() && *written.value == bytes.size();
}

std::optional<ShellLink> ShellLink::load(std::string_view linkFile)
{
    auto* pc = machine::runningMachine();
    if (!pc)
        return std::nullopt;
    auto opened = pc->storage().open(pc->resolve(linkFile), machine::Access::Read, machine::Sharing::DenyNone,
                                     machine::Disposition::OpenExisting);
    if (!opened.ok())
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::array<std::byte, 4096> piece;
    for (;;) {
        const auto got = (*opened.value)->read(piece);
        if (!got.ok() || *got.value == 0)
            break;
        const auto* start = reinterpret_cast<const std::uint8_t*>(piece.data());
        bytes.insert(bytes.end(), start, start + *got.value);
    }
    ShellLinkHeader header{};
    // The size is tested before the copy, so that a short or empty file is refused instead of read
    // past its end.
    if (bytes.size() < sizeof header)
        return std::nullopt;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (header.magic != kShellLinkMagic || header.version != 1)
        return std::nullopt;
    ShellLink link;
    link.iconIndex = header.iconIndex;
    link.showCommand = header.showCommand;
    std::span<const std::uint8_t> rest = std::span(bytes).subspan(sizeof header);
    for (auto* text : {&link.path, &link.arguments, &link.workingDirectory, &link.description, &link.iconLocation})
        if (!takeText(rest, *text))
            return std::nullopt;
    return link;
}

} // namespace win
