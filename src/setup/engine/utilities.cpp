/*
 * Gives the setup engine its shared helpers for script path specs, Windows version checks, source
 * disks, message texts, script loading, maker registry values and module detection. A destination
 * spec goes through two stages: ExpandPathSpec resolves the "0:" and base directory forms and
 * hands on "@number" forms, which ExpandLogicalDirectory resolves through GetLogicalDirectory.
 * Many branches rest on GetWindowsVersionFlags, which asks the system anew on each call. Item
 * lists are read with the script's own field reader, after "x=" is put in front so that items
 * count from field 1. CModuleWatch alone carries state between calls, so its answer depends on
 * earlier ones.
 */
#include "src/setup/engine/utilities.h"

#include "platform/kernel/files.h"
#include "platform/kernel/kernel32.h"
#include "platform/kernel/resourcescript.h"
#include "platform/kernel/toolhelp.h"
#include "platform/winspool/winspool.h"
#include "src/setup/engine/messagetexts.h"
#include "src/setup/engine/registrykey.h"
#include "src/setup/engine/setup32call.h"
#include "src/setup/engine/setupfiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

namespace setup {

namespace {

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The part of a spec after its prefix and one separator ("0:system\x" gives "x" after "0:system").
std::string_view restAfter(std::string_view spec, std::size_t prefixLength)
{
    std::string_view rest = spec.substr(prefixLength);
    if (!rest.empty() && isSeparator(rest.front()))
        rest.remove_prefix(1);
    return rest;
}

// True when the path spec is the word, alone or followed by a separator.
bool isWordSpec(std::string_view spec, std::string_view word)
{
    // The prefix test comes first, so the index is in range whenever the sizes differ. The
    // separator test keeps "system32" from passing as the word "system", since the character after
    // the word is '3'.
    return StartsWithNoCase(spec, word) && (spec.size() == word.size() || isSeparator(spec[word.size()]));
}

// Asks the spooler for the local machine's driver folder in the current environment; when that
// call fails, the system directory stands in, so the caller still gets a folder.
std::string printerDriverDirectory()
{
    char folder[260] = {};
    win::DWORD needed = 0;
    if (win::GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<win::BYTE*>(folder), sizeof folder,
                                        &needed))
        return folder;
    win::GetSystemDirectory(folder, sizeof folder);
    return folder;
}

std::string windowsDirectory()
{
    char folder[260] = {};
    win::GetWindowsDirectory(folder, sizeof folder);
    return folder;
}

std::string systemDirectory()
{
    char folder[260] = {};
    win::GetSystemDirectory(folder, sizeof folder);
    return folder;
}

} // namespace

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast to unsigned char is needed because tolower is undefined for negative
               // values, which accented characters have where char is signed.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

std::string UpperCase(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// Drops the reader's return value, so a missing field and an empty one both come back as an empty
// string. Loops that stop at an empty result therefore also stop at an empty item in the middle of
// a list.
std::string FieldOf(std::string_view line, int field)
{
    std::string out;
    GetScriptFieldString(line, field, out);
    return out;
}

bool FileExists(std::string_view path)
{
    const std::string text(path);
    const auto attributes = win::GetFileAttributesA(text.c_str());
    // A directory of that name does not count as a file. The invalid value has to be ruled out
    // first, as it has all bits set and would pass for a set of attributes.
    return attributes != win::INVALID_FILE_ATTRIBUTES && !(attributes & win::FILE_ATTRIBUTE_DIRECTORY);
}

// Returns the family flag, with the Windows 98 flag added where it applies, or one NT flag. A
// failed query and a platform that is neither Windows 9x nor NT both give 0.
std::uint16_t GetWindowsVersionFlags()
{
    win::OSVERSIONINFO version;
    if (!win::GetVersionEx(&version))
        return 0;
    if (version.dwPlatformId == win::VER_PLATFORM_WIN32_WINDOWS)
        return WindowsNinetyFamily | (version.dwMinorVersion >= 10 ? WindowsNinetyEight : 0);
    if (version.dwPlatformId != win::VER_PLATFORM_WIN32_NT)
        return 0;
    if (version.dwMajorVersion >= 5)
        return WindowsNt5;
    if (version.dwMajorVersion == 4)
        return WindowsNt4;
    // Reached for major versions below 4, so the minor version alone separates 3.51 from 3.50.
    return version.dwMinorVersion >= 51 ? WindowsNt351 : WindowsNt350;
}

std::string_view GetOsSectionSuffix(std::uint16_t flags)
{
    if (flags & WindowsNinetyFamily)
        return "win40";
    if (flags & WindowsNt4)
        return "winnt40";
    if (flags & WindowsNt351)
        return "winnt351";
    if (flags & WindowsNt350)
        return "winnt350";
    return "win31";
}

std::string_view GetMachineSuffix(MachineType machine)
{
    return machine == MachineType::Pc98 ? "98" : "dosv";
}

SystemWords SetupContext::systemWords() const
{
    return SystemWords{machineType == MachineType::Pc98, GetWindowsVersionFlags()};
}

std::vector<const ScriptSection*> SetupContext::sections(std::string_view name) const
{
    return GatherScriptSections(name, scriptVersion, systemWords(), scriptSections);
}

// Maps a logical directory number to a folder of the running system. An empty string means "no
// folder" and is the answer for 0, -1 and other negative numbers without a case of their own;
// callers that join a name to it must expect that.
std::string GetLogicalDirectory(std::int32_t ldid, const SetupContext& context)
{
    const auto flags = GetWindowsVersionFlags();
    if (ldid == 0 || ldid == -1)
        return {};
    // The installer's own folder is used only in an attended run that does not start from an
    // installed driver, and only when installerPath has a folder part. In the other cases the
    // context's source folder takes its place.
    if (ldid == LddInstaller) {
        std::string folder = context.installerPath;
        StripPathFileName(folder);
        return context.has(OptionUnattended) || context.has(OptionFromInstalledDriver) || folder.empty()
                   ? context.source()
                   : folder;
    }
    std::string windows = windowsDirectory();
    // Windows 3.1 has none of the finer subfolders used below, so each positive number ends up in
    // either the Windows or the system directory.
    if (IsWindows31(flags)) {
        switch (ldid) {
        case LddWindows:
        case LddHelp:
        case 24:
        case 25:
            return windows;
        default:
            return ldid > 0 ? systemDirectory() : std::string{};
        }
    }
    switch (ldid) {
    case LddWindows:
    case 24:
    case 25:
        return windows;
    case LddSystem:
        return systemDirectory();
    case LddDrivers:
        return CombinePath(systemDirectory(), "DRIVERS");
    case LddInf:
        return CombinePath(windows, "INF");
    case LddHelp:
        return CombinePath(windows, "HELP");
    case LddFonts:
        return CombinePath(windows, "FONTS");
    case 21:
        return CombinePath(windows, "VIEWERS");
    case LddColor:
        return CombinePath(systemDirectory(), "SPOOL\\DRIVERS\\COLOR");
    case LddSystem16:
        return CombinePath(windows, "SYSTEM");
    case LddSpool:
        return CombinePath(systemDirectory(), "SPOOL");
    case LddPrinterDrivers:
    case 464:
        return printerDriverDirectory();
    default:
        // An unmapped positive number yields a folder named "unknown" below the Windows directory
        // instead of an empty string, so a file name joined to it does not turn into a bare
        // relative path.
        return ldid > 0 ? CombinePath(windows, "unknown") : std::string{};
    }
}

std::string ExpandPathSpec(std::string_view spec, std::string_view baseDirectory)
{
    if (spec.size() >= 2 && spec[1] == ':' && spec[0] == '0') {
        if (isWordSpec(spec.substr(2), "system32"))
            return CombinePath(systemDirectory(), restAfter(spec, 2 + 8));
        if (isWordSpec(spec.substr(2), "system")) {
            // The 16-bit system directory: on NT that is SYSTEM beside SYSTEM32.
            const std::string system16 =
                IsWindowsNt(GetWindowsVersionFlags()) ? CombinePath(windowsDirectory(), "SYSTEM") : systemDirectory();
            return CombinePath(system16, restAfter(spec, 2 + 6));
        }
        const std::string_view rest = spec.substr(2);
        // A leading separator means the root of the Windows drive, so only the first two
        // characters of the Windows directory, such as "C:", are put before the rest.
        if (!rest.empty() && isSeparator(rest.front()))
            return windowsDirectory().substr(0, 2) + std::string(rest);
        return CombinePath(windowsDirectory(), rest);
    }
    // Other one-digit prefixes, and "-:", are simply cut off: "2:driver.dll" becomes "driver.dll".
    // The zero prefix has already returned above, so it cannot get here.
    if (spec.size() >= 2 && spec[1] == ':' && (std::isdigit(static_cast<unsigned char>(spec[0])) || spec[0] == '-'))
        return std::string(spec.substr(2));
    // A digit or '-' after '@' marks a logical directory number. Such a spec must pass through
    // untouched, or ExpandLogicalDirectory would no longer find its '@' at the front.
    if (!spec.empty() && spec.front() == '@' && !baseDirectory.empty() && spec.size() > 1 &&
        !std::isdigit(static_cast<unsigned char>(spec[1])) && spec[1] != '-')
        return CombinePath(baseDirectory, spec.substr(1));
    return std::string(spec);
}

// Second stage: replaces a leading "@number" by its folder. A spec of another form comes back as
// it was, so plain full paths may be passed in.
std::string ExpandLogicalDirectory(std::string_view spec, const SetupContext& context)
{
    if (spec.size() < 2 || spec.front() != '@' ||
        !(std::isdigit(static_cast<unsigned char>(spec[1])) || spec[1] == '-'))
        return std::string(spec);
    // The number runs up to the first separator. For "@11\sub" the scan stops at index 3, "11" is
    // parsed, and "sub" is joined to the folder; for "@11" alone the folder itself is the answer.
    std::size_t end = 1;
    while (end < spec.size() && !isSeparator(spec[end]))
        ++end;
    const auto ldid = ParseScriptNumber(spec.substr(1, end - 1));
    const std::string folder = GetLogicalDirectory(ldid, context);
    return end < spec.size() ? CombinePath(folder, spec.substr(end + 1)) : folder;
}

std::string ExpandDestination(std::string_view spec, const SetupContext& context)
{
    // The order matters: the first stage leaves "@number" specs alone for the second, while the
    // second knows nothing of "0:" prefixes.
    return ExpandLogicalDirectory(ExpandPathSpec(spec, context.baseDirectory), context);
}

// Builds the way from base to path as text, without looking at the disk. Equal paths give an empty
// string, and a path below the base gives just its remainder. Otherwise the result climbs to the
// path itself or to the root, not to the nearest common folder: from C:\A\B to C:\A\C it is
// "..\..\A\C".
std::string MakeRelativePath(std::string_view base, std::string_view path)
{
    std::string trimmedBase(base);
    // Trailing separators go, but the one in "C:\" stays, because "C:" without it means the
    // drive's current directory.
    while (trimmedBase.size() > 1 && isSeparator(trimmedBase.back()) && trimmedBase[trimmedBase.size() - 2] != ':')
        trimmedBase.pop_back();
    if (EqualNoCase(trimmedBase, path))
        return {};
    // A shared prefix is not enough; a separator must follow it, or C:\AB would count as lying
    // inside C:\A.
    const auto inside = [](std::string_view folder, std::string_view candidate) {
        if (!StartsWithNoCase(candidate, folder))
            return false;
        return (!folder.empty() && isSeparator(folder.back())) ||
               (candidate.size() > folder.size() && isSeparator(candidate[folder.size()]));
    };
    if (inside(trimmedBase, path)) {
        std::string_view rest = path.substr(trimmedBase.size());
        if (!rest.empty() && isSeparator(rest.front()))
            rest.remove_prefix(1);
        return std::string(rest);
    }
    // Climbs until the base is the path itself or its root, then goes down the path from there.
    std::string climb;
    std::string folder = trimmedBase;
    for (;;) {
        const std::string before = folder;
        StripLastPathComponent(folder);
        // When stripping changes nothing there is no higher folder left. Without this test a base
        // with no drive letter would loop forever.
        if (folder == before)
            break;
        climb += "..\\";
        if (EqualNoCase(folder, path))
            return climb;
        // At most three characters with a colon is a drive root, "C:" or "C:\", and the climb ends
        // there.
        if (folder.size() <= 3 && folder.find(':') != std::string::npos)
            break;
    }
    std::string_view rest = path;
    if (rest.size() >= 2 && rest[1] == ':')
        rest.remove_prefix(2);
    if (!rest.empty() && isSeparator(rest.front()))
        rest.remove_prefix(1);
    return climb + std::string(rest);
}

// Reads the version resource of a file. No value is returned when the file has no such resource,
// when reading it fails, or when its fixed block is shorter than the structure.
std::optional<win::VS_FIXEDFILEINFO> QueryFixedFileVersion(std::string_view path)
{
    win::DWORD handle = 0;
    const win::DWORD size = win::GetFileVersionInfoSize(path, &handle);
    if (size == 0)
        return std::nullopt;
    std::vector<win::BYTE> block(size);
    if (!win::GetFileVersionInfo(path, handle, size, block.data()))
        return std::nullopt;
    const void* value = nullptr;
    win::UINT length = 0;
    if (!win::VerQueryValue(block.data(), "\\", &value, &length) || length < sizeof(win::VS_FIXEDFILEINFO))
        return std::nullopt;
    win::VS_FIXEDFILEINFO fixed;
    // The queried pointer points into the local block, which is freed on return, so the structure
    // is copied out.
    std::memcpy(&fixed, value, sizeof fixed);
    return fixed;
}

std::string BuildDriverKeyPath(std::string_view driverName, std::uint16_t flags)
{
    const std::string_view environment = (flags & WindowsNinetyFamily) ? "Windows 4.0" : "Windows NT x86";
    return "System\\CurrentControlSet\\control\\Print\\Environments\\" + std::string(environment) + "\\Drivers\\" +
           std::string(driverName);
}

// The tag files decide only when exactly one of them is present. With both or neither the medium
// says nothing, and the running machine type is kept.
MachineType GetDiskMachineType(std::string_view directory, MachineType running)
{
    const bool pc98 = FileExists(CombinePath(directory, "disk98"));
    const bool pcAt = FileExists(CombinePath(directory, "diskv"));
    if (pc98 == pcAt)
        return running;
    return pc98 ? MachineType::Pc98 : MachineType::PcAt;
}

namespace {

// A disk character as a number: digits 0-9, letters A, B, ... from 10.
int diskNumberOf(char c)
{
    const char upper = char(std::toupper(static_cast<unsigned char>(c)));
    // Upper-casing first makes 'b' and 'B' both 11. Only digits and letters give a meaningful
    // number, so callers must pass no other character.
    return upper >= '0' && upper <= '9' ? upper - '0' : upper - 'A' + 10;
}

bool holdsTag(std::string_view directory, char disk)
{
    return FileExists(CombinePath(directory, std::string("nkdisk") + disk));
}

// The disk character of the directory's own tag, when it has one.
std::optional<char> tagOf(std::string_view directory)
{
    const std::string pattern = CombinePath(directory, "nkdisk?");
    win::FindData found;
    const auto search = win::FindFirstFileA(pattern.c_str(), &found);
    if (search == win::INVALID_FIND_HANDLE)
        return std::nullopt;
    win::FindClose(search);
    return found.name.back();
}

bool isDirectory(std::string_view path)
{
    const std::string text(path);
    const auto attributes = win::GetFileAttributesA(text.c_str());
    return attributes != win::INVALID_FILE_ATTRIBUTES && (attributes & win::FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

// Finds the folder that holds the disk named by a file spec such as "3:file". It tries a sibling
// with a matching number first and then all sibling folders. No value means that there is nothing
// to switch to: the spec has no disk prefix, the directory already holds that disk, it has no tag
// of its own, or no tagged sibling was found.
std::optional<std::string> LocateSourceDisk(std::string_view directory, std::string_view fileName)
{
    if (fileName.size() < 2 || fileName[1] != ':' || !std::isalnum(static_cast<unsigned char>(fileName[0])))
        return std::nullopt;
    const char wanted = fileName[0];
    if (holdsTag(directory, wanted))
        return std::nullopt;
    const auto current = tagOf(directory);
    if (!current)
        return std::nullopt;
    std::string parent(directory);
    StripLastPathComponent(parent);
    const std::string component(GetPathFileName(directory));
    // A sibling by number: DISK1 asked for disk 3 is DISK3, DISK01 is DISK03.
    std::size_t digits = component.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(component[digits - 1])))
        --digits;
    if (digits < component.size()) {
        // The folder number moves by the distance between the two tags, so folder numbers may be
        // offset from disk numbers. In DISK2 holding nkdisk1, a request for disk 3 gives 3 + 2 - 1
        // = 4, hence DISK4.
        const int number = diskNumberOf(wanted) + std::stoi(component.substr(digits)) - diskNumberOf(*current);
        if (number >= 0) {
            std::string text = std::to_string(number);
            // Tries DISK3, DISK03, DISK003 and so on, until the name would exceed eight
            // characters. The first folder that exists ends the attempt, whether or not it has the
            // tag; without the tag the scan of the siblings below takes over.
            for (; digits + text.size() < 9; text.insert(0, "0")) {
                const std::string candidate = CombinePath(parent, component.substr(0, digits) + text);
                if (isDirectory(candidate)) {
                    if (!EqualNoCase(candidate, directory) && holdsTag(candidate, wanted))
                        return candidate;
                    break;
                }
            }
        }
    }
    // A directory equal to its parent is a root and has no siblings to scan.
    if (EqualNoCase(parent, directory))
        return std::nullopt;
    win::FindData found;
    const std::string pattern = CombinePath(parent, "*.*");
    const auto search = win::FindFirstFileA(pattern.c_str(), &found);
    if (search == win::INVALID_FIND_HANDLE)
        return std::nullopt;
    std::optional<std::string> answer;
    do {
        // In this do-while loop, continue goes on to the FindNextFileA condition, so a skipped
        // entry still advances the search.
        if (found.name == "." || found.name == ".." || !(found.attributes & win::FILE_ATTRIBUTE_DIRECTORY))
            continue;
        const std::string candidate = CombinePath(parent, found.name);
        if (!EqualNoCase(candidate, directory) && holdsTag(candidate, wanted)) {
            answer = candidate;
            break;
        }
    } while (win::FindNextFileA(search, &found));
    // A hit leaves the loop by break instead of returning, so that the search handle is closed on
    // both ways out.
    win::FindClose(search);
    return answer;
}

std::string BuiltInMessageText(std::uint16_t id)
{
    for (const auto& [number, text] : kMessageTexts)
        if (number == id)
            return win::res::codePage1252(text);
    return {};
}

// A text in the loaded script takes precedence over the built-in one of the same number. The
// result is empty when neither has it.
std::string LoadMessageText(const SetupContext& context, std::string_view qualifier, SetupResultId id)
{
    const auto number = std::uint16_t(id);
    return FindMessageText(number, qualifier, context.scriptVersion, context.systemWords(), context.scriptSections)
        .value_or(BuiltInMessageText(number));
}

std::string FormatMessageText(std::string text, std::string_view first, std::string_view second)
{
    for (const auto& [marker, value] :
         {std::pair{std::string_view("%1"), first}, std::pair{std::string_view("%2"), second}}) {
        // The position moves on past the inserted value, so a value that itself contains the
        // marker is not expanded again and cannot keep the loop running.
        for (std::size_t at = 0; (at = text.find(marker, at)) != std::string::npos; at += value.size())
            text.replace(at, marker.size(), value);
    }
    return text;
}

} // namespace setup

namespace setup {

// No value means that the file could not be opened; an empty file gives an empty string. Callers
// rely on that difference to report a missing script.
std::optional<std::string> readFileText(std::string_view path)
{
    const std::string name(path);
    win::OFSTRUCT info{};
    const win::HFILE file = win::OpenFile(name.c_str(), &info, win::OF_READ | win::OF_SHARE_DENY_WRITE);
    if (file == win::HFILE_ERROR)
        return std::nullopt;
    std::string text;
    char piece[4096];
    // _hread returns 0 at the end of the file and -1 on an error, and both end the loop. Appending
    // by count keeps null bytes in the text.
    for (win::LONG got; (got = win::_hread(file, piece, sizeof piece)) > 0;)
        text.append(piece, std::size_t(got));
    win::_lclose(file);
    return text;
}

// Only a file that cannot be opened counts as missing. When LoadScriptText gives no text, the
// sections stay as they were and the answer is still Complete.
SetupResultId LoadScriptFile(std::string_view path, SectionList& sections)
{
    const auto raw = readFileText(path);
    if (!raw)
        return SetupResultId::ScriptMissing;
    if (const auto text = LoadScriptText(*raw, true))
        LoadScriptSections(*text, sections);
    return SetupResultId::Complete;
}

// Builds what CUninstallRecords needs. The result keeps a pointer to the context's sections, and
// its path callback holds a reference to the context, so the context must outlive the result and
// everything made from it. The key path, script version and system words are copies taken now and
// do not follow later changes.
UninstallContext UninstallContextOf(const SetupContext& context)
{
    UninstallContext records;
    records.uninstallKeyPath = context.uninstallKeyPath;
    records.sections = &context.scriptSections;
    records.scriptVersion = context.scriptVersion;
    records.system = context.systemWords();
    records.expandPathSpec = [&context](std::string_view spec) { return ExpandDestination(spec, context); };
    records.editProfileLine = EditProfileLine;
    return records;
}

// Replaces the list with the printer-related sections of WIN.INI. A missing or unusable file is
// not an error: the list is then empty and the answer is still Complete.
SetupResultId LoadWinIniSections(SectionList& sections)
{
    sections.clear();
    const auto raw = readFileText(CombinePath(windowsDirectory(), "WIN.INI"));
    if (!raw)
        return SetupResultId::Complete;
    const auto text = LoadScriptText(*raw, false);
    if (!text)
        return SetupResultId::Complete;
    SectionList all;
    LoadScriptSections(*text, all);
    // Sections are moved out of the temporary list, which is discarded afterwards along with those
    // not wanted.
    for (auto& section : all)
        if (EqualNoCase(section->name, "ports") || EqualNoCase(section->name, "PrinterPorts") ||
            EqualNoCase(section->name, "devices"))
            sections.push_back(std::move(section));
    return SetupResultId::Complete;
}

} // namespace setup

namespace setup {

namespace {

constexpr std::string_view kMakerWord = "NORIK";

// A module's file name matches the wanted one up to a point or the end of the wanted name: "JOBDESK" matches
// "C:\WINDOWS\SYSTEM\JOBDESK.EXE".
bool namesModule(std::string_view path, std::string_view wanted)
{
    const std::string_view file = GetPathFileName(path);
    // A wanted name without a dot is compared with the file name up to its first dot; a name with
    // a dot must match the whole file name, so "JOBDESK.EXE" does not match JOBDESK.DLL.
    const std::string_view stem = wanted.find('.') == std::string_view::npos ? file.substr(0, file.find('.')) : file;
    return EqualNoCase(stem, wanted) || EqualNoCase(file, wanted);
}

// Tests one module path against a list of alternatives. An entry with a first field is a module
// name; one whose first field is empty identifies the module by its file data, which also finds a
// renamed file.
bool matchesFurtherNames(std::string_view path, std::string_view furtherNames)
{
    if (furtherNames.empty())
        return false;
    const std::string line = "x=" + std::string(furtherNames);
    for (int field = 1;; ++field) {
        std::string entry;
        if (GetScriptFieldString(line, field, entry) == 0)
            return false;
        if (!FieldOf(entry, 1).empty()) {
            if (namesModule(path, FieldOf(entry, 1)))
                return true;
            continue;
        }
        // ",size,date,time": a module whose file has that size and DOS date and time.
        win::FindData found;
        const std::string text(path);
        const auto search = win::FindFirstFileA(text.c_str(), &found);
        if (search == win::INVALID_FIND_HANDLE)
            continue;
        win::FindClose(search);
        // Size, date and time must all agree. The date and time are compared in their packed DOS
        // form, so the script has to give them as those numbers.
        if (found.size == win::DWORD(ParseScriptNumber(FieldOf(entry, 2))) &&
            found.lastWrite.date == win::WORD(ParseScriptNumber(FieldOf(entry, 3))) &&
            found.lastWrite.time == win::WORD(ParseScriptNumber(FieldOf(entry, 4))))
            return true;
    }
}

} // namespace

// The text must begin with the word, ignoring case, and the word must end there or be followed by
// white space. A longer word with the same beginning does not match.
bool MatchOptionWord(std::string_view word, std::string_view text)
{
    if (!StartsWithNoCase(text, word))
        return false;
    return text.size() == word.size() || std::strchr(" \t\r\n", text[word.size()]) != nullptr;
}

// Maker settings are kept per machine on NT and per user elsewhere. Readers and writers must both
// take the root from here, or they would look in different places.
win::HKEY VendorRoot()
{
    return IsWindowsNt(GetWindowsVersionFlags()) ? win::HKEY_LOCAL_MACHINE : win::HKEY_CURRENT_USER;
}

std::string VendorKeyPath(const SetupContext& context, std::string_view subkey)
{
    std::string path = "SOFTWARE\\" + (context.productKey.empty() ? std::string(kMakerWord) : context.productKey);
    if (!subkey.empty())
        path += "\\" + std::string(subkey);
    return path;
}

// A text of 260 characters or more is treated as if the value were absent, so callers receive at
// most 259 characters.
std::optional<std::string> QueryRegistryString(win::HKEY root, const std::string& key, const std::string& value)
{
    const auto opened = openKey(root, key);
    if (!opened)
        return std::nullopt;
    auto text = readText(*opened, value);
    if (text && text->size() >= 260)
        return std::nullopt;
    return text;
}

// Opens the key without creating it, so a value is stored only below a key that already exists;
// otherwise the answer is false. PushNumberedRegistryValue, by contrast, creates the key.
bool SetVendorRegistryValue(const SetupContext& context, std::string_view subkey, const std::string& value,
                            const std::string& text)
{
    const auto key = openKey(VendorRoot(), VendorKeyPath(context, subkey));
    return key && writeText(*key, value, text);
}

// Keeps a most-recent-first list in the values name, name1, name2 and so on. With A, B, C stored,
// pushing B gives B, A, C: B becomes the head, A moves to name1, the old B is skipped and C is
// written to name2.
bool PushNumberedRegistryValue(const SetupContext& context, std::string_view subkey, const std::string& name,
                               const std::string& text)
{
    const std::string path = VendorKeyPath(context, subkey);
    // When the text already heads the list, ignoring case, nothing is rewritten and no key is
    // created.
    if (const auto existing = openKey(VendorRoot(), path))
        if (const auto head = readText(*existing, name); head && EqualNoCase(*head, text))
            return true;
    const auto key = createKey(VendorRoot(), path);
    if (!key)
        return false;
    // The list's entries by their numbers (the head counts as 0).
    std::vector<std::pair<int, std::string>> entries;
    for (const auto& value : valuesOf(*key)) {
        if (!StartsWithNoCase(value.name, name))
            continue;
        const std::string digits = value.name.substr(name.size());
        // Values that merely begin with the same name but go on with something other than digits
        // are not part of the list and stay untouched.
        if (!std::all_of(digits.begin(), digits.end(),
                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            continue;
        entries.emplace_back(digits.empty() ? 0 : std::stoi(digits), textOf(value.data));
    }
    // Sorting by number restores the list order whatever order the registry returns. Comparing the
    // names as text would put name10 before name2.
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries)
        win::RegDeleteValue(key->handle(), (entry.first == 0 ? name : name + std::to_string(entry.first)).c_str());
    if (!writeText(*key, name, text))
        return false;
    // Numbers are given out afresh from 1 and only to entries that are kept, so dropping a
    // duplicate leaves no gap in the list.
    int number = 1;
    for (const auto& entry : entries)
        if (!EqualNoCase(entry.second, text))
            writeText(*key, name + std::to_string(number++), entry.second);
    return true;
}

// Merges the file names of the script's "removefileinfo" section into the registry value of that
// name. Lines without a key apply to each name, keyed lines only when the key equals the name
// exactly, case included. When no file applies, the key is not created.
void RecordRemoveFileInfo(const SetupContext& context, win::HKEY root, const std::string& key, std::string_view name)
{
    const auto* section = FindLoadedSection("removefileinfo", context.scriptSections);
    if (!section)
        return;
    std::vector<std::string> added;
    for (const auto& line : section->lines) {
        std::string lineKey;
        const bool keyed = GetScriptFieldString(line, 0, lineKey) != 0;
        if (keyed && lineKey != name)
            continue;
        for (int field = 1;; ++field) {
            const std::string file = FieldOf(line, field);
            if (file.empty())
                break;
            if (std::none_of(added.begin(), added.end(), [&](const std::string& f) { return f == file; }))
                added.push_back(file);
        }
    }
    if (added.empty())
        return;
    const auto target = createKey(root, key);
    if (!target)
        return;
    // Starting from the stored list keeps the files of earlier installations; a file already
    // listed, ignoring case, is not added again.
    std::string list = readText(*target, "removefileinfo").value_or("");
    const std::string current = "x=" + list;
    for (const auto& file : added) {
        bool present = false;
        for (int field = 1; !present; ++field) {
            const std::string existing = FieldOf(current, field);
            if (existing.empty())
                break;
            present = EqualNoCase(existing, file);
        }
        if (!present)
            AppendListItem(list, file);
    }
    writeText(*target, "removefileinfo", list);
}

// Tells whether a module, or one of the further names, is in memory. Outside Windows 3.1 the
// helper library's list is consulted first, and only some misses go on to the ToolHelp walk; on
// Windows 3.1 that walk is the only source.
bool CModuleWatch::IsModuleLoaded(const CSetup32* setup32, std::string_view module, std::string_view furtherNames)
{
    if (!IsWindows31(GetWindowsVersionFlags())) {
        std::vector<char> list(4096, '\0');
        win::DWORD size = 0;
        bool hit = false;
        // Without the helper library, or when its call fails, there is no list to search and the
        // check counts as a miss.
        if (setup32 &&
            setup32->Call(setup32::Setup32Function::LoadedModules, {Pass(list.data()), list.size(), Pass(&size)})) {
            const std::string line = "x=" + std::string(list.data());
            for (int field = 1; !hit; ++field) {
                const std::string path = FieldOf(line, field);
                if (path.empty())
                    break;
                hit = namesModule(path, module) || matchesFurtherNames(path, furtherNames);
            }
        }
        if (hit) {
            missAnswersLoaded_ = true;
            return true;
        }
        // A miss right after a hit (or the first of the run) still answers loaded; the next one looks further.
        if (std::exchange(missAnswersLoaded_, !missAnswersLoaded_))
            return true;
    }
    win::MODULEENTRY entry;
    for (bool more = win::ModuleFirst(&entry); more; more = win::ModuleNext(&entry))
        if (EqualNoCase(GetPathFileName(entry.szExePath), module) || namesModule(entry.szExePath, module) ||
            matchesFurtherNames(entry.szExePath, furtherNames))
            return true;
    return false;
}

} // namespace setup
