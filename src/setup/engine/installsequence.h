// The order in which one printer is installed or removed: its files and the script's fonts collected and checked
// against the modules in use, copied, the driver and printer added, the Uninstall entry and the removal records
// written, the fonts registered; or the printer removed with its driver and the files that nothing else needs.
#pragma once

#include "src/setup/engine/copyengine.h"
#include "src/setup/engine/printercomponent.h"
#include "src/setup/engine/setupcontext.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

// An application installed along with the printer: its files join the printer's copy, and after a complete copy it
// records itself. The installer's application pages are such applications.
class CApplicationInstall {
public:
    virtual ~CApplicationInstall() = default;
    // The word of the application, the owner of its copy records.
    virtual std::string_view ApplicationKey() const = 0;
    // The name its uninstall record is kept under, once installed.
    virtual std::string_view RegistryName() const = 0;
    // The number of files added to the list.
    virtual std::size_t QueueAppFiles(CopyList& list) = 0;
    // `printer` is the name the printer was added under. False when nothing was recorded.
    virtual bool InstallApplication(std::string_view printer, const CopyList& list) = 0;
};

struct InstallOutcome {
    SetupResultId result = SetupResultId::Complete;
    std::string addedName; // the name the printer was added under; empty when none was added
};

// 511 complete, 509 complete once the PC restarts, 500 nothing to copy, 564 files in use, or the first failure.
InstallOutcome InstallPrinterDriver(std::string_view printer, const PrinterChoices& choices, CInstallRequest& request,
                                    SetupContext& context, SetupUi& ui,
                                    std::span<CApplicationInstall* const> applications = {});
// 536 when the printer was removed; the deleted files' paths are appended to the list.
SetupResultId RemoveInstalledPrinter(std::string_view printer, std::string_view port,
                                     std::vector<std::string>& removedFiles, SetupContext& context, SetupUi& ui);

// The number of files of the copy list that are loaded as modules now.
std::size_t CheckFilesInUse(std::string_view printer, const CopyList& list, const SetupContext& context);
// Writes the profile entries of the script's filesettings sections for the installed printer.
void WriteFileSettings(std::string_view printer, const CopyList& list, const SetupContext& context);

// The find record of a file as the system's list of version-checked libraries stores it.
#pragma pack(push, 1)
struct FindDataRecord {
    std::uint32_t attributes;
    std::uint64_t creationTime; // 100-nanosecond units since 1601
    std::uint64_t lastAccessTime;
    std::uint64_t lastWriteTime;
    std::uint32_t sizeHigh;
    std::uint32_t sizeLow;
    std::uint32_t reserved0;
    std::uint32_t reserved1;
    char fileName[260];
    char shortName[14];
};
#pragma pack(pop)
static_assert(sizeof(FindDataRecord) == 318);

// The libraries that Windows checks by version (CheckVerDLLs): a copied one that is not older than its backup in
// SYSBCKUP becomes the backup, and its find record the list's value.
void UpdateCheckVerDlls(const CopyList& list, const SetupContext& context);

} // namespace setup
