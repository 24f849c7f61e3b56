#include "src/setup/engine/setupfiles.h"

#include "platform/kernel/files.h"
#include "platform/kernel/movefile.h"
#include "platform/setupx/setupx.h"
#include "src/setup/engine/script.h"
#include "src/setup/engine/utilities.h"

#include <vector>

namespace setup {

namespace {

struct Entry {
    std::string path;
    bool directory = false;
};

std::vector<Entry> entriesOf(std::string_view directory)
{
    std::vector<Entry> entries;
    const std::string pattern = CombinePath(directory, "*.*");
    win::FindData found;
    const auto search = win::FindFirstFileA(pattern.c_str(), &found);
    if (search == win::INVALID_FIND_HANDLE)
        return entries;
    do {
        if (found.name == "." || found.name == "..")
            continue;
        entries.push_back(
            {CombinePath(directory, found.name), (found.attributes & win::FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (win::FindNextFileA(search, &found));
    win::FindClose(search);
    return entries;
}

bool holdsAnyFile(std::string_view directory)
{
    for (const auto& entry : entriesOf(directory))
        if (!entry.directory || holdsAnyFile(entry.path))
            return true;
    return false;
}

} // namespace

bool DeleteFileForced(std::string_view path)
{
    const std::string text(path);
    const auto attributes = win::GetFileAttributesA(text.c_str());
    if (attributes == win::INVALID_FILE_ATTRIBUTES)
        return true;
    if (attributes & (win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_HIDDEN))
        win::SetFileAttributesA(text.c_str(),
                                attributes & ~(win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_HIDDEN));
    return win::DeleteFileA(text.c_str()) || !FileExists(path);
}

bool MoveFileReplacing(std::string_view source, std::string_view target)
{
    const std::string from(source);
    const std::string to(target);
    const auto attributes = win::GetFileAttributesA(to.c_str());
    if (attributes != win::INVALID_FILE_ATTRIBUTES &&
        (attributes & (win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_HIDDEN)))
        win::SetFileAttributesA(to.c_str(), attributes & ~(win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_HIDDEN));
    return win::MoveFileEx(from.c_str(), to.c_str(), win::MOVEFILE_REPLACE_EXISTING | win::MOVEFILE_COPY_ALLOWED);
}

bool DeleteDirectoryTree(std::string_view directory, bool deleteFiles)
{
    if (!IsDirectory(directory))
        return false;
    if (!deleteFiles && holdsAnyFile(directory))
        return false;
    for (const auto& entry : entriesOf(directory)) {
        const bool gone = entry.directory ? DeleteDirectoryTree(entry.path, deleteFiles) : DeleteFileForced(entry.path);
        if (!gone)
            return false;
    }
    const std::string text(directory);
    return win::RemoveDirectoryA(text.c_str());
}

std::optional<win::DosFileTime> GetFileDosTime(std::string_view path)
{
    const std::string text(path);
    win::DosFileTime time;
    if (!win::GetFileDosTime(text.c_str(), &time))
        return std::nullopt;
    return time;
}

bool IsDirectory(std::string_view path)
{
    const std::string text(path);
    const auto attributes = win::GetFileAttributesA(text.c_str());
    return attributes != win::INVALID_FILE_ATTRIBUTES && (attributes & win::FILE_ATTRIBUTE_DIRECTORY);
}

bool ScheduleRenameOnReboot(std::string_view source, std::optional<std::string_view> target)
{
    const auto flags = GetWindowsVersionFlags();
    const std::string from(source);
    if (flags & WindowsNinetyFamily) {
        const std::string to = target ? std::string(*target) : std::string("NUL");
        return win::GenWininitRename(to.c_str(), from.c_str()) == 0;
    }
    if (IsWindowsNt(flags)) {
        const std::string to = target ? std::string(*target) : std::string();
        return win::MoveFileEx(from.c_str(), target ? to.c_str() : nullptr,
                               win::MOVEFILE_DELAY_UNTIL_REBOOT | win::MOVEFILE_REPLACE_EXISTING);
    }
    return false;
}

} // namespace setup

namespace setup {

namespace {

std::optional<std::string> readWholeFile(const std::string& path)
{
    win::OFSTRUCT info{};
    const win::HFILE file = win::OpenFile(path.c_str(), &info, win::OF_READ | win::OF_SHARE_DENY_WRITE);
    if (file == win::HFILE_ERROR)
        return std::nullopt;
    std::string text;
    char piece[4096];
    for (win::LONG got; (got = win::_hread(file, piece, sizeof piece)) > 0;)
        text.append(piece, std::size_t(got));
    win::_lclose(file);
    return text;
}

bool writeWholeFile(const std::string& path, std::string_view text)
{
    const win::HFILE file = win::_lcreat(path.c_str(), 0);
    if (file == win::HFILE_ERROR)
        return false;
    const bool written = win::_hwrite(file, text.data(), win::LONG(text.size())) == win::LONG(text.size());
    win::_lclose(file);
    return written;
}

std::string_view trimmed(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    return line;
}

} // namespace

bool EditProfileLine(std::string_view file, std::string_view section, std::string_view key, std::string_view value,
                     bool add)
{
    // The setup library's text parser that does this is the Windows 95 family's alone.
    if (!(GetWindowsVersionFlags() & WindowsNinetyFamily))
        return false;
    const std::string path(file);
    const std::string wanted = std::string(key) + "=" + std::string(value);
    std::string text = readWholeFile(path).value_or(std::string{});
    std::string result;
    bool inSection = false;
    bool sectionFound = false;
    bool present = false;
    std::size_t afterHeader = std::string::npos;
    for (std::size_t at = 0; at < text.size();) {
        const auto end = text.find('\n', at);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        const std::string_view line =
            trimmed(std::string_view(text).substr(at, next - at - (end == std::string::npos ? 0 : 1)));
        if (!line.empty() && line.front() == '[') {
            const auto close = line.find(']');
            inSection = close != std::string_view::npos && EqualNoCase(line.substr(1, close - 1), section);
            result.append(text, at, next - at);
            if (inSection && !sectionFound) {
                sectionFound = true;
                if (end == std::string::npos)
                    result += "\r\n";
                afterHeader = result.size();
            }
            at = next;
            continue;
        }
        const bool matches = inSection && EqualNoCase(line, wanted);
        present = present || matches;
        if (!(matches && !add))
            result.append(text, at, next - at);
        at = next;
    }
    if (add) {
        if (present)
            return true;
        if (sectionFound)
            result.insert(afterHeader, wanted + "\r\n");
        else
            result += "\r\n[" + std::string(section) + "]\r\n" + wanted + "\r\n";
    } else if (!present) {
        return true;
    }
    return writeWholeFile(path, result);
}

} // namespace setup
