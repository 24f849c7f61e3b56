// The uninstall records: what the installer did for one printer driver or one utility application, kept in the
// registry below the installer's Uninstall entry, so that removal can undo exactly that.
//
//     HKEY_LOCAL_MACHINE\<Uninstall key>\PrinterDrivers\<printer>\...   or ...\Applications\<application>\...
//         Files      one value per folder: its file names
//         Profiles   one subkey per profile (INI) file
//         Settings   one subkey per registry target
//
// A Files value is named by the folder's full path and lists file names (patterns allowed) as a string list. A
// Settings subkey's default value is the registry root as the script wrote its number ("0x80000002"); its values
// "0", "1", ... are records of three quoted fields: the key path, the entry that the installation wrote (removed
// again), the entry to put back; a fourth field "1" makes the deletion of a whole key path stop at a key with subkeys.
// A Profiles subkey's default value is the file's full path, and its records name a section instead of a key path.
// Records are only appended, so a second installation adds its records again and removal replays them all.
#pragma once

#include "src/setup/engine/script.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace setup {

// What the records need of the running installation.
struct UninstallContext {
    // The Uninstall entry's key below HKEY_LOCAL_MACHINE; empty when no entry was written, and then nothing is
    // recorded or replayed, since records there could never be found by a removal.
    std::string uninstallKeyPath;
    const SectionList* sections = nullptr; // the loaded setup script
    std::uint16_t scriptVersion = 0x400;
    SystemWords system{false, 0x01};
    // Turns a path spec of the script ("0:system", "@11\sub", "0:win.ini") into a full path.
    std::function<std::string(std::string_view spec)> expandPathSpec;
    // Adds (add true) or removes one whole "key=value" line of a profile section, where a section may hold one key
    // several times; false when the file could not be edited.
    std::function<bool(std::string_view file, std::string_view section, std::string_view key, std::string_view value,
                       bool add)>
        editProfileLine;
};

// The kinds of record, named as their registry keys.
inline constexpr std::string_view kPrinterDriverRecords = "PrinterDrivers";
inline constexpr std::string_view kApplicationRecords = "Applications";

class CUninstallRecords {
public:
    explicit CUninstallRecords(UninstallContext context) : context_(std::move(context)) {}

    bool AddDriverRecord(std::string_view printer);
    bool AddApplicationRecord(std::string_view application, std::string_view scriptKey);
    // Writes the records of the script's `uninstall.files`, `uninstall.profiles` and `uninstall.settings` lines
    // whose key is the script name (ignoring case). An empty name writes nothing. True also when a key could not be
    // created.
    bool AddRecords(std::string_view kind, std::string_view name, std::string_view scriptName);

    bool RemoveDriverRecord(std::string_view printer, std::vector<std::string>& deletedFiles);
    bool RemoveApplicationRecord(std::string_view application, std::vector<std::string>& deletedFiles);
    // Deletes the recorded files (each deleted path is appended to the list), replays the profile and settings
    // records, and deletes the records. A file that cannot be deleted stays and is not listed.
    bool RemoveRecords(std::string_view kind, std::string_view name, std::vector<std::string>& deletedFiles);

private:
    void addFileRecords(const std::string& recordKey, std::string_view scriptName);
    void addEntryRecords(const std::string& recordKey, std::string_view scriptName, bool profiles);
    void removeFiles(const std::string& recordKey, std::vector<std::string>& deletedFiles);
    void replayEntries(const std::string& recordKey, bool profiles);
    void replayProfileRecord(const std::string& file, std::string_view record);

    const UninstallContext context_;
};

} // namespace setup
