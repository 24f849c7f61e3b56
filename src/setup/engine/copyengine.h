// The copy engine: the files that the installation steps queue are brought from the source disks to their places in
// one pass. Each source is found on the current disk, on another disk directory beside it or after asking for the
// disk; compressed files are expanded; each file is installed through the system's version-aware install service,
// beside an existing file under a temporary name until the copy mode decides which of the two stays. Files in use are
// replaced at the next start. A failed or cancelled copy leaves no temporary file and none of the files it created.
#pragma once

#include "src/setup/engine/setupcontext.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

// How an existing file is treated.
enum class CopyMode : std::uint16_t {
    ReplaceAll = 0,
    KeepAll = 1,
    ReplaceOlderByVersion = 2, // by version, else by date and time
    ReplaceOlderByDate = 3,
    Ask = 4,
};

struct CopyFileRecord {
    std::string fileName;             // as the script writes it: may begin with a disk ("2:") and a "?"
    std::string sourceDirectory;      // empty: the installation source path; relative: below it
    std::string destinationDirectory; // expanded
    std::string owner;                // the application the file belongs to, or empty
    std::string targetName;           // the installed name when it differs from the script's
    std::string temporaryName;        // the new file's full path beside an existing one, until the decision
    std::uint16_t flags = 1;          // 0: listed but not copied
    bool createdByThisRun = false;    // the destination did not exist before this run installed it

    // The name the file is installed under: the target name, else the script's name without disk and "?".
    std::string installedName() const;
    std::string destinationPath() const;
};

using CopyList = std::vector<CopyFileRecord>;

// Inserts by disk order: files without a disk come first in queueing order, then the others by disk character. A
// record equal to one in the list (file, directories ignoring case, owner exactly) is dropped: false.
bool AddCopyFileRecord(CopyList& list, CopyFileRecord record);
// A script line "key=source,destination,file,file...": one record per file. The destination spec is expanded.
std::size_t QueueFileGroup(std::string_view line, CopyList& list, std::string_view defaultSource,
                           std::string_view defaultDestination, std::uint16_t flags, const SetupContext& context);

// What one install asks of the copy: the printer being installed and the copy modes.
struct CInstallRequest {
    std::string printerName;
    CopyMode masterMode = CopyMode::ReplaceAll;
    CopyMode workingMode = CopyMode::ReplaceAll;
    struct Owner {
        std::string name;
        CopyMode workingMode = CopyMode::ReplaceAll;
    };
    std::vector<Owner> owners; // the application pages' own modes

    // The master mode from [setup] copymode (filecopy below script version 4.0).
    explicit CInstallRequest(const SetupContext& context);
};

SetupResultId CopyQueuedFiles(CopyList& list, CInstallRequest& request, SetupContext& context, SetupUi& ui);

// 0 the new file is newer, 1 the existing one, 2 equal. Versions count only when both files have one.
int CompareFileVersions(bool bothHaveVersions, std::uint64_t newVersion, std::uint64_t oldVersion,
                        std::uint32_t newDateTime, std::uint32_t oldDateTime);
// The first free NAME.001 ... NAME.999 beside the destination (NAME is the file name up to its first point).
std::string MakeTempName(std::string_view destinationPath);
// The target name of a record, by the "?" rule: a name that exists already gets two hexadecimal digits 00 to 63.
std::string ResolveTargetName(const CopyFileRecord& record);
bool IsForcedFile(std::string_view destinationPath, const CInstallRequest& request, const SetupContext& context);

} // namespace setup
