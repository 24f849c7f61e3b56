// The simulated PC: one host folder holds all its lasting state, and one host process runs it.
//
// The folder holds the settings file (the personality and the drives), the fixed disk C: and the files that live
// outside the drives (the registry). A DOS path is resolved here onto the drives and never leads outside them: ".."
// stops at the root, device names never become files and host symbolic links are refused. Names are looked up
// ignoring case; a PC without long names cuts names to 8.3 as DOS does.
#pragma once

#include "platform/host/files.h"
#include "platform/machine/dospath.h"
#include "platform/machine/drives.h"
#include "platform/machine/faults.h"
#include "platform/machine/personality.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace win::machine {

class PrinterStore;
class Registry;
class Storage;

// Why a PC cannot boot; the message is one clear line for the person at the launcher.
class MachineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a DOS path leads.
struct Location {
    DosError error = DosError::None;
    std::optional<DosDevice> device;
    char drive = 0;                      // 0 for a UNC path
    std::string share;                   // "\\SERVER\SHARE" for a UNC path
    std::vector<std::string> components; // below the root; existing names as spelled on the disk
    std::filesystem::path host;
    std::string writtenName; // the last name as the caller wrote it, for a rename that only changes its case
    bool exists = false;
    bool isDirectory = false;
    bool readOnly = false; // the drive is read-only

    bool ok() const { return error == DosError::None; }
    bool isRoot() const { return components.empty(); }
    std::string dosPath() const;    // "C:\WINDOWS\WIN.INI"
    std::string parentPath() const; // "C:\WINDOWS"
    std::string name() const;       // "WIN.INI"; empty at the root
};

class Machine {
public:
    // Boots the PC kept in the folder. A folder without settings becomes a new PC with the given personality.
    // Throws MachineError when the folder cannot be used, also when another launcher runs this PC.
    static std::unique_ptr<Machine> boot(const std::filesystem::path& folder, const Personality& forNewPc = {});
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    const Personality& personality() const { return personality_; }

    const Drive* drive(char letter) const;
    std::vector<char> driveLetters() const;
    void mapDrive(const Drive& drive); // adds or replaces the drive and saves the settings
    bool insertDisk(char letter, const std::filesystem::path& diskFolder);
    bool ejectDisk(char letter);
    void setDriveReady(char letter, bool ready);

    char currentDrive() const { return currentDrive_; }
    DosError setCurrentDrive(char letter);
    std::string currentDirectory(char letter = 0) const; // "C:\WINDOWS"; the current drive's without a letter
    DosError changeDirectory(std::string_view dosPath);

    Location resolve(std::string_view dosPath) const;
    // Looks a bare name up by the Windows search order: the current folder, the Windows folder, the system folder,
    // the given program folder, then each folder of PATH. A name with a folder in it is only resolved.
    Location search(std::string_view name, std::string_view programFolder = {}) const;
    void setSearchPath(std::vector<std::string> folders) { searchPath_ = std::move(folders); }

    std::string windowsDirectory() const { return personality_.windowsDirectory(); }
    std::string systemDirectory() const { return personality_.systemDirectory(); }
    std::string tempDirectory() const { return personality_.tempDirectory(); }

    Storage& storage() { return *storage_; }
    // The registry, loaded when first used. It lies in the PC folder, outside the drives.
    Registry& registry();
    PrinterStore& printers();
    Faults& faults() { return faults_; }

    // The names of a host folder as the PC sees them: without the host-side bookkeeping files, in name order.
    static std::vector<std::string> namesIn(const std::filesystem::path& hostFolder);

    // A number of its own for every PC that boots in this process, also when a new one takes the address of an old
    // one: what belongs to one run of a PC (open files, a free-memory setting) is told apart by it.
    std::uint64_t bootNumber() const { return bootNumber_; }

private:
    Machine(std::filesystem::path folder, host::FolderLock lock);
    void loadSettings(const Personality& forNewPc);
    void saveSettings() const;
    void prepareDisk();
    const Drive* shareDrive(std::string_view share) const;
    std::filesystem::path resolveHostFolder(const std::string& written) const;

    std::filesystem::path folder_;
    host::FolderLock lock_;
    Personality personality_;
    std::map<char, Drive> drives_;
    std::map<char, std::vector<std::string>> currentDirectories_;
    char currentDrive_ = 'C';
    std::vector<std::string> searchPath_;
    Faults faults_;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<Registry> registry_;
    std::unique_ptr<PrinterStore> printers_;
    std::uint64_t bootNumber_;
};

// The PC that this process runs, for the system's services. Null before one is booted.
Machine* runningMachine();
void setRunningMachine(Machine* machine);

// The name of the host file beside a folder's entries that keeps their DOS attributes; never a name on the PC.
inline constexpr std::string_view kAttributeFileName = ".dos-attributes";

} // namespace win::machine
