#include "src/setup/dosstub/install.h"

#include "platform/dos/files.h"
#include "src/setup/dosstub/console.h"
#include "src/setup/dosstub/screens.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace dosstub {

namespace {

constexpr std::size_t maximumPath = 260;

char upper(char c)
{
    return char(std::toupper(static_cast<unsigned char>(c)));
}

bool equalNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::ranges::equal(a, b, [](char x, char y) { return upper(x) == upper(y); });
}

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool hasDrive(std::string_view path)
{
    return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

bool isNetworkPath(std::string_view path)
{
    return path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]);
}

// The fields of a line from `first` on, up to the first empty one.
std::vector<std::string> fieldsFrom(std::string_view line, int first)
{
    std::vector<std::string> fields;
    std::string field;
    for (int k = first; setup::GetScriptFieldString(line, k, field); ++k)
        fields.push_back(field);
    return fields;
}

// A name cut to eight characters and its extension to three.
std::string cutToShortName(std::string_view component)
{
    if (component == "." || component == "..")
        return std::string(component);
    const auto dot = component.find('.');
    std::string name(component.substr(0, std::min<std::size_t>(dot, 8)));
    if (dot != std::string_view::npos)
        name += "." + std::string(component.substr(dot + 1, 3));
    return name;
}

// The components of a path below its root, "." and ".." resolved.
std::vector<std::string> components(std::string_view path)
{
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at < path.size()) {
        while (at < path.size() && isSeparator(path[at]))
            ++at;
        const auto end = std::min(path.find_first_of("\\/", at), path.size());
        const auto part = path.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(cutToShortName(part));
        }
        at = end;
    }
    return parts;
}

} // namespace

Options ParseOptions(std::span<const std::string> arguments)
{
    Options options;
    for (std::size_t k = 1; k < arguments.size(); ++k) {
        const auto& word = arguments[k];
        if (word.empty() || (word[0] != '/' && word[0] != '-'))
            continue;
        const std::string_view option = std::string_view(word).substr(1);
        if (option == "?")
            options.usage = true;
        else if (equalNoCase(option, "netware"))
            options.mode = InstallMode::NetworkUser;
        else if (equalNoCase(option, "super"))
            options.mode = InstallMode::NetworkSupervisor;
        else if (!option.empty())
            setup::AppendListItem(options.applications, option);
    }
    return options;
}

std::string UsageText()
{
    return "SETUP (/NETWARE) (/SUPER) (-?)\n" +
           InCodePage("       /NETWARE A cópia apenas para ficheiro(s) de utilizador depende da rede.\n") +
           InCodePage("       /SUPER A cópia apenas para ficheiro(s) de supervisor depende da rede.\n");
}

std::string SourceDirectoryOf(std::string_view programPath)
{
    const auto cut = programPath.find_last_of("\\/:");
    if (cut == std::string_view::npos)
        return "";
    if (programPath[cut] == ':' || (cut > 0 && programPath[cut - 1] == ':'))
        return std::string(programPath.substr(0, cut + 1));
    return std::string(programPath.substr(0, cut));
}

std::string JoinPath(std::string_view directory, std::string_view name)
{
    std::string path(directory);
    if (!path.empty() && !isSeparator(path.back()) && path.back() != ':')
        path += '\\';
    return path + std::string(name);
}

bool DiskFitsMachine(const dos::Disk& disk, std::string_view directory, MachineType machine)
{
    enum class Tag { Present, Missing, Failed };
    const auto probe = [&](std::string_view name) {
        if (disk.open(JoinPath(directory, name), dos::OpenMode::Read, dos::Translation::Binary))
            return Tag::Present;
        return disk.lastError() == dos::DosErrorCode::FileNotFound ? Tag::Missing : Tag::Failed;
    };
    const Tag pc98 = probe("disk98");
    const Tag pcAt = probe("diskv");
    if (pc98 == Tag::Failed || pcAt == Tag::Failed)
        return false;
    if (pc98 == pcAt)
        return true;
    return (pc98 == Tag::Present) == (machine == MachineType::Pc98);
}

DosScript::Load DosScript::load(const dos::Disk& disk, std::string_view sourceDirectory)
{
    auto file = disk.open(JoinPath(sourceDirectory, "nksetup.eif"), dos::OpenMode::Read, dos::Translation::Binary);
    if (!file)
        file = disk.open(JoinPath(sourceDirectory, "nksetup.inf"), dos::OpenMode::Read, dos::Translation::Binary);
    if (!file)
        return Load::Missing;
    const auto size = file->size();
    if (!size)
        return Load::NoMemory;
    std::vector<std::uint8_t> bytes(*size);
    if (file->read(bytes) != bytes.size())
        return Load::NoMemory;
    const auto text = setup::LoadScriptText(std::span(reinterpret_cast<const char*>(bytes.data()), bytes.size()), true);
    if (!text)
        return Load::NoSetupSection;
    sections_.clear();
    setup::LoadScriptSections(*text, sections_);
    return setup::FindLoadedSection("setup", sections_) ? Load::Loaded : Load::NoSetupSection;
}

bool DosScript::hasSetupKey(std::string_view key) const
{
    const auto* section = setup::FindLoadedSection("setup", sections_);
    std::string line;
    return section && setup::FindScriptLine(line, key, true, *section);
}

std::string DosScript::setupField(std::string_view key, int field) const
{
    const auto* section = setup::FindLoadedSection("setup", sections_);
    std::string line, value;
    if (section && setup::FindScriptLine(line, key, true, *section))
        setup::GetScriptFieldString(line, field, value);
    return value;
}

std::vector<std::string> DosScript::linesWithDosVariant(std::string_view name) const
{
    std::vector<std::string> lines;
    for (const std::string& wanted : {std::string(name) + ".dos", std::string(name)})
        for (const auto& section : sections_)
            if (equalNoCase(section->name, wanted))
                lines.insert(lines.end(), section->lines.begin(), section->lines.end());
    return lines;
}

std::string DosScript::diskName(char disk) const
{
    const auto* section = setup::FindLoadedSection("disks", sections_);
    std::string line, name;
    if (section && setup::FindScriptLine(line, std::string(1, disk), true, *section))
        setup::GetScriptFieldString(line, 2, name);
    return name;
}

std::vector<std::string> ApplicationSections(std::string_view applications, InstallMode mode)
{
    const std::string_view suffix = mode == InstallMode::NetworkUser         ? ".net"
                                    : mode == InstallMode::NetworkSupervisor ? ".super"
                                                                             : "";
    std::vector<std::string> sections;
    for (std::size_t at = 0; at <= applications.size();) {
        const auto end = std::min(applications.find(',', at), applications.size());
        if (end > at)
            sections.push_back(std::string(applications.substr(at, end - at)) + std::string(suffix));
        at = end + 1;
    }
    return sections;
}

std::vector<std::string> ModelList(const DosScript& script, std::span<const std::string> sections)
{
    std::vector<std::string> models;
    std::string model;
    for (const auto& section : sections)
        for (const auto& line : script.linesWithDosVariant(section)) {
            if (!setup::GetScriptFieldString(line, 0, model))
                continue;
            if (std::ranges::none_of(models, [&](const std::string& known) { return equalNoCase(known, model); }))
                models.push_back(model);
        }
    return models;
}

std::string DefaultDestination(const DosScript& script, InstallMode mode, std::string_view bootDrive)
{
    const std::string drive(bootDrive);
    if (mode == InstallMode::NetworkSupervisor)
        return drive + "\\PUBLIC";
    std::string given = script.setupField("doscaption", 1);
    if (given.empty())
        return drive + "\\NKREMOTE";
    if (given.size() >= 2 && given[1] == ':') {
        if (std::isalpha(static_cast<unsigned char>(given[0])))
            return given;
        if (given[0] == '0')
            return drive + given.substr(2);
        return drive + "\\NKREMOTE";
    }
    if (isNetworkPath(given))
        return drive + "\\NKREMOTE";
    return JoinPath(drive + "\\", isSeparator(given[0]) ? given.substr(1) : given);
}

std::optional<std::string> AbsoluteDestination(const dos::Disk& disk, std::string_view typed)
{
    std::string root;
    std::string below;
    if (isNetworkPath(typed)) {
        // \\SERVER\SHARE stays as it is; what follows is the path on the share.
        const auto server = typed.find_first_of("\\/", 2);
        const auto share = server == std::string_view::npos ? server : typed.find_first_of("\\/", server + 1);
        root = std::string(typed.substr(0, share));
        below = share == std::string_view::npos ? "" : std::string(typed.substr(share));
    } else {
        const char drive = hasDrive(typed) ? upper(typed[0]) : disk.currentDrive();
        std::string rest(hasDrive(typed) ? typed.substr(2) : typed);
        root = std::string(1, drive) + ":";
        below = !rest.empty() && isSeparator(rest[0]) ? rest : JoinPath(disk.currentDirectory(drive).substr(2), rest);
    }
    std::string path = root;
    for (const auto& part : components(below))
        path += "\\" + part;
    if (path.size() == root.size())
        path += "\\";
    if (path.size() > maximumPath)
        return std::nullopt;
    // As DOS spells a full path (interrupt 21h function 60h): in capitals.
    std::ranges::transform(path, path.begin(), upper);
    return path;
}

std::vector<FileRecord> CollectFiles(const DosScript& script, std::span<const std::string> sections,
                                     std::string_view model, std::string_view destination)
{
    std::vector<FileRecord> plain, onDisks;
    std::string key, subdirectory, target;
    for (const auto& section : sections)
        for (const auto& line : script.linesWithDosVariant(section)) {
            if (!setup::GetScriptFieldString(line, 0, key) || key != model)
                continue;
            setup::GetScriptFieldString(line, 1, subdirectory);
            const bool ownDestination = setup::GetScriptFieldString(line, 2, target) != 0;
            for (const auto& entry : fieldsFrom(line, 3)) {
                FileRecord record{entry, subdirectory, ownDestination ? target : std::string(destination), section};
                std::string_view name = entry;
                if (name.size() >= 2 && name[1] == ':') {
                    record.disk = upper(name[0]);
                    name.remove_prefix(2);
                }
                name = setup::GetPathFileName(name);
                if (!name.empty() && name[0] == '?') {
                    record.unique = true;
                    name.remove_prefix(1);
                }
                record.name = std::string(name);
                (record.disk ? onDisks : plain).push_back(std::move(record));
            }
        }
    std::ranges::stable_sort(onDisks, {}, &FileRecord::disk);
    plain.insert(plain.end(), onDisks.begin(), onDisks.end());
    return plain;
}

std::optional<std::string> UniqueName(const dos::Disk& disk, std::string_view directory, std::string_view name)
{
    if (!disk.exists(JoinPath(directory, name)))
        return std::string(name);
    const auto dot = name.find('.');
    const std::string base(name.substr(0, std::min<std::size_t>(dot, 6)));
    const std::string extension = dot == std::string_view::npos ? "" : std::string(name.substr(dot));
    for (int number = 0; number <= 0xFF; ++number) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", number);
        const std::string candidate = base + digits + extension;
        if (!disk.exists(JoinPath(directory, candidate)))
            return candidate;
    }
    return std::nullopt;
}

std::string CompressedName(std::string_view name)
{
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return std::string(name) + "._";
    if (name.size() - dot - 1 < 3)
        return std::string(name) + "_";
    return std::string(name.substr(0, name.size() - 1)) + "_";
}

int DiskNumberOf(char character)
{
    const char c = upper(character);
    return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'A' + 10;
}

char DiskCharacterOf(int number)
{
    return number < 10 ? char('0' + number) : char('A' + number - 10);
}

std::optional<int> DiskNumberIn(const dos::Disk& disk, std::string_view directory)
{
    for (const auto& entry : disk.search(JoinPath(directory, "NKDISK?"), false))
        if (entry.name.size() == 7 && std::isalnum(static_cast<unsigned char>(entry.name[6])))
            return DiskNumberOf(entry.name[6]);
    return std::nullopt;
}

std::optional<std::string> FindDiskDirectory(const dos::Disk& disk, std::string_view current, int currentNumber,
                                             int wantedNumber)
{
    std::string trimmed(current);
    while (trimmed.size() > 1 && isSeparator(trimmed.back()) && trimmed[trimmed.size() - 2] != ':')
        trimmed.pop_back();
    const auto cut = trimmed.find_last_of("\\/:");
    if (cut == std::string::npos || cut + 1 >= trimmed.size())
        return std::nullopt; // a drive's root has no siblings
    const std::string parent = SourceDirectoryOf(trimmed);
    const std::string name = trimmed.substr(cut + 1);
    const std::string wantedTag = std::string("NKDISK") + DiskCharacterOf(wantedNumber);

    // DISK1 -> DISK2: the trailing number moved by the difference, with as many digits as before.
    const auto digits = name.find_last_not_of("0123456789") + 1;
    if (digits < name.size()) {
        const int number = std::stoi(name.substr(digits)) + wantedNumber - currentNumber;
        if (number >= 0) {
            std::string written = std::to_string(number);
            const std::size_t width = name.size() - digits;
            if (written.size() < width)
                written.insert(0, width - written.size(), '0');
            const std::string sibling = name.substr(0, digits) + written;
            const std::string path = JoinPath(parent, sibling);
            if (sibling.size() <= 8 && disk.isDirectory(path))
                return path;
        }
    }
    for (const auto& entry : disk.search(JoinPath(parent, "*.*"), true)) {
        if (!entry.directory || equalNoCase(entry.name, name))
            continue;
        const std::string path = JoinPath(parent, entry.name);
        if (disk.exists(JoinPath(path, wantedTag)))
            return path;
    }
    return std::nullopt;
}

int ProgressPercent(std::size_t done, std::size_t count)
{
    return count ? int(done * 100 / count) : 100;
}

std::string BatchFilePath(std::string_view path, std::string_view bootDrive)
{
    if (hasDrive(path) || isNetworkPath(path))
        return std::string(path);
    return std::string(bootDrive) + (!path.empty() && isSeparator(path[0]) ? "" : "\\") + std::string(path);
}

std::string FillBatchLine(std::string_view line, std::string_view destination, std::string_view bootDrive)
{
    const bool driven = hasDrive(destination);
    const std::string drive = driven ? std::string(destination.substr(0, 2)) : std::string(bootDrive);
    const std::string rest = driven ? std::string(destination.substr(2)) : std::string(destination);
    std::string out;
    for (std::size_t at = 0; at < line.size();) {
        const auto word = line.substr(at);
        if (word.size() >= 7 && equalNoCase(word.substr(0, 7), "%drive%")) {
            out += drive;
            at += 7;
        } else if (word.size() >= 6 && equalNoCase(word.substr(0, 6), "%path%")) {
            out += rest;
            at += 6;
        } else {
            out += line[at++];
        }
    }
    return out;
}

} // namespace dosstub
