#include "platform/kernel/disk.h"

#include <array>
#include <cctype>
#include <system_error>

namespace win::kernel {

namespace {

struct Disk {
    std::array<std::filesystem::path, 26> drives;
    SearchFolders folders;
};

Disk& disk()
{
    static Disk instance;
    return instance;
}

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A full DOS path, "C:\DIR\NAME.EXT", from a path that may be relative to the current directory.
std::string absolute(std::string_view path)
{
    std::string text(path);
    for (char& c : text)
        if (c == '/')
            c = '\\';
    if (text.size() >= 2 && text[1] == ':')
        return text;
    const auto& current = disk().folders.current;
    if (!text.empty() && text[0] == '\\')
        return current.substr(0, 2) + text;
    return current + (current.ends_with('\\') ? "" : "\\") + text;
}

} // namespace

void mountDrive(char letter, const std::filesystem::path& folder)
{
    const int index = std::toupper(static_cast<unsigned char>(letter)) - 'A';
    if (index >= 0 && index < 26)
        disk().drives[std::size_t(index)] = folder;
}

void setSearchFolders(const SearchFolders& folders)
{
    disk().folders = folders;
}

const SearchFolders& searchFolders()
{
    return disk().folders;
}

std::optional<DiskFile> resolveExistingFile(std::string_view dosPath)
{
    const auto path = absolute(dosPath);
    const int drive = std::toupper(static_cast<unsigned char>(path[0])) - 'A';
    if (drive < 0 || drive >= 26 || disk().drives[std::size_t(drive)].empty())
        return std::nullopt;
    auto host = disk().drives[std::size_t(drive)];
    std::string truePath = path.substr(0, 2);

    // Walk the components, matching each without case; "." and ".." are resolved within the drive.
    std::vector<std::string> parts;
    for (std::size_t at = 2; at < path.size();) {
        const auto next = path.find('\\', at);
        const auto part = path.substr(at, next == std::string::npos ? std::string::npos : next - at);
        at = next == std::string::npos ? path.size() : next + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    if (parts.empty())
        return std::nullopt;
    std::error_code error;
    for (const auto& part : parts) {
        std::optional<std::string> match;
        for (const auto& entry : std::filesystem::directory_iterator(host, error)) {
            const auto name = entry.path().filename().string();
            if (sameIgnoringCase(name, part) && !entry.is_symlink(error)) {
                match = name;
                break;
            }
        }
        if (!match)
            return std::nullopt;
        host /= *match;
        truePath += "\\" + *match;
    }
    if (!std::filesystem::is_regular_file(host, error))
        return std::nullopt;
    return DiskFile{truePath, host};
}

std::optional<DiskFile> findModuleFile(std::string_view name, std::string_view defaultExtension,
                                       std::string_view programDirectory)
{
    std::string fileName(name);
    const auto lastPart = fileName.substr(fileName.find_last_of("\\/:") + 1);
    if (lastPart.find('.') == std::string::npos)
        fileName += defaultExtension;
    if (fileName.find_first_of("\\/:") != std::string::npos)
        return resolveExistingFile(fileName);

    const auto& folders = disk().folders;
    for (const std::string_view folder : {std::string_view(folders.current), std::string_view(folders.windows),
                                          std::string_view(folders.system), programDirectory}) {
        if (folder.empty())
            continue;
        const auto inFolder = std::string(folder) + (folder.ends_with('\\') ? "" : "\\") + fileName;
        if (auto found = resolveExistingFile(inFolder))
            return found;
    }
    return std::nullopt;
}

} // namespace win::kernel
