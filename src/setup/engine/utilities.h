// The small services that the engine's steps share: the Windows version flags and the words that choose section
// variants, logical directories and the path specs of the setup script, relative paths, version blocks, the disk tag
// files that tell the machine type and the disk number of a source directory, and the texts of the result ids.
#pragma once

#include "platform/kernel/registry.h"
#include "platform/kernel/version.h"
#include "src/setup/engine/setupcontext.h"
#include "src/setup/engine/uninstallrecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace setup {

// The Windows version flags.
enum WindowsFlag : std::uint16_t {
    WindowsNinetyFamily = 0x01,
    WindowsNinetyEight = 0x02,
    WindowsNt350 = 0x10,
    WindowsNt351 = 0x20,
    WindowsNt4 = 0x40,
    WindowsNt5 = 0xC0,
};

// 0 on Windows 3.1.
std::uint16_t GetWindowsVersionFlags();
inline bool IsWindows31(std::uint16_t flags)
{
    return flags == 0;
}
inline bool IsWindowsNt(std::uint16_t flags)
{
    return (flags & 0xF0) != 0;
}
std::string_view GetOsSectionSuffix(std::uint16_t flags);
std::string_view GetMachineSuffix(MachineType machine);

// Logical directory numbers.
enum LogicalDirectory : std::int32_t {
    LddInstaller = 1,
    LddWindows = 10,
    LddSystem = 11,
    LddDrivers = 12,
    LddInf = 17,
    LddHelp = 18,
    LddFonts = 20,
    LddColor = 23,
    LddSystem16 = 50,
    LddSpool = 51,
    LddPrinterDrivers = 52,
    // Where the system setup library of Windows 95 keeps the source of Windows itself.
    LddWindowsSource = 0x8000,
};

// The whole content of a file of the PC, read with others kept from writing it; none when it cannot be opened.
std::optional<std::string> readFileText(std::string_view path);

std::string GetLogicalDirectory(std::int32_t ldid, const SetupContext& context);
// "0:system\x", "0:system32\x", "0:\x", "0:win.ini", "@sub" (below the base directory); other specs unchanged.
std::string ExpandPathSpec(std::string_view spec, std::string_view baseDirectory);
// "@n" and "@n\rest": the logical directory n; 1 is the source path under /I and /S.
std::string ExpandLogicalDirectory(std::string_view spec, const SetupContext& context);
// Both, as the script's destination specs are taken.
std::string ExpandDestination(std::string_view spec, const SetupContext& context);

// The path as seen from the base: "sub\x" inside it, "" for the base itself, "..\" climbs otherwise. A match must end
// at a separator, so that C:\WINDOWS\SYSTEM32 is not taken for a place inside C:\WINDOWS\SYSTEM.
std::string MakeRelativePath(std::string_view base, std::string_view path);

std::optional<win::VS_FIXEDFILEINFO> QueryFixedFileVersion(std::string_view path);

// The registry key of an installed printer driver below HKEY_LOCAL_MACHINE.
std::string BuildDriverKeyPath(std::string_view driverName, std::uint16_t flags);

// The tag files "disk98" and "diskv" of a source directory; neither or both give the running machine's type.
MachineType GetDiskMachineType(std::string_view directory, MachineType running);
// For a file name with a disk prefix ("2:x.dll"): another directory that holds that disk's tag file ("nkdisk2"),
// looked for beside the current source directory; none when the current one is right or none is found.
std::optional<std::string> LocateSourceDisk(std::string_view directory, std::string_view fileName);

// The built-in text of a result or message id (UTF-8), as the script's [message] sections may override it.
std::string LoadMessageText(const SetupContext& context, std::string_view qualifier, SetupResultId id);
std::string BuiltInMessageText(std::uint16_t id);
// Replaces %1, %2 by the arguments.
std::string FormatMessageText(std::string text, std::string_view first, std::string_view second = {});

bool EqualNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
std::string UpperCase(std::string_view text);
std::string FieldOf(std::string_view line, int field);
bool FileExists(std::string_view path);

} // namespace setup

namespace setup {

// Reads a setup script file and merges its sections into the list: 511, 555 when the file does not open, 552 when
// its text cannot be held.
SetupResultId LoadScriptFile(std::string_view path, SectionList& sections);
// What the uninstall records need of the running installation.
UninstallContext UninstallContextOf(const SetupContext& context);
// The win.ini sections that the engine reads as they were at the start: [ports], [PrinterPorts] and [devices].
SetupResultId LoadWinIniSections(SectionList& sections);

} // namespace setup

namespace setup {

class CSetup32;

// True when the command line at the position begins with the word, ignoring case, and the word ends there.
bool MatchOptionWord(std::string_view word, std::string_view text);

// The vendor key: "SOFTWARE\" and the /K key (or the maker word), below HKEY_LOCAL_MACHINE on NT and
// HKEY_CURRENT_USER elsewhere.
win::HKEY VendorRoot();
std::string VendorKeyPath(const SetupContext& context, std::string_view subkey = {});
std::optional<std::string> QueryRegistryString(win::HKEY root, const std::string& key, const std::string& value);
bool SetVendorRegistryValue(const SetupContext& context, std::string_view subkey, const std::string& value,
                            const std::string& text);
// Makes the text the newest entry of the numbered list NAME, NAME1, NAME2, ...; an older copy of it is dropped.
bool PushNumberedRegistryValue(const SetupContext& context, std::string_view subkey, const std::string& name,
                               const std::string& text);
// Merges the [removefileinfo] entries for the name into the key's value "removefileinfo".
void RecordRemoveFileInfo(const SetupContext& context, win::HKEY root, const std::string& key, std::string_view name);

// Whether a module is loaded: the 32-bit list through setup32 first, then the 16-bit list. A miss in the 32-bit
// list answers "loaded" every other time, so that a module that is just unloading is waited for once more. The
// further names are a script line's fields: module names, or ",size,date,time" of a module's file.
class CModuleWatch {
public:
    bool IsModuleLoaded(const CSetup32* setup32, std::string_view module, std::string_view furtherNames = {});

private:
    bool missAnswersLoaded_ = true;
};

} // namespace setup
