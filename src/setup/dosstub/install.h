// The installer's work without its screens: the command line, the setup script's DOS sections, the model list, the
// destination, the list of files to copy, the source disks and their tag files, and the batch files.
#pragma once

#include "src/setup/engine/script.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dos {
class Disk;
}

namespace dosstub {

enum class MachineType;

enum class InstallMode { Normal, NetworkUser, NetworkSupervisor };

struct Options {
    InstallMode mode = InstallMode::Normal;
    std::string applications; // the application names given, joined with commas
    bool usage = false;
};

// Words after the program's name: /NETWARE, /SUPER, /? or -? and application names; words without a slash or a
// dash are ignored.
Options ParseOptions(std::span<const std::string> arguments);

// The usage text, in code page 860.
std::string UsageText();

// The source directory: the directory of the program's own path, with a trailing separator only after a colon.
std::string SourceDirectoryOf(std::string_view programPath);

// A path in a directory: the directory, a separator unless it ends in one or in a drive colon, and the name.
std::string JoinPath(std::string_view directory, std::string_view name);

// Whether the disk in a directory is for this machine: its tags "disk98" and "diskv" say which family it serves.
bool DiskFitsMachine(const dos::Disk& disk, std::string_view directory, MachineType machine);

// The setup script as the DOS installer reads it.
class DosScript {
public:
    enum class Load { Loaded, Missing, NoMemory, NoSetupSection };
    // nksetup.eif when it opens, else nksetup.inf, from the source directory.
    Load load(const dos::Disk& disk, std::string_view sourceDirectory);

    // Field of the [setup] line with that key; empty when absent.
    std::string setupField(std::string_view key, int field) const;
    bool hasSetupKey(std::string_view key) const;
    // The lines of a section with ".dos" appended to its name, then those of the section itself.
    std::vector<std::string> linesWithDosVariant(std::string_view name) const;
    // The disk's name [disks] gives for a disk character; empty when none.
    std::string diskName(char disk) const;

private:
    setup::SectionList sections_;
};

// The section names of the application list in the installation mode: ".net" or ".super" appended.
std::vector<std::string> ApplicationSections(std::string_view applications, InstallMode mode);

// Every model the application sections name, in order, each once (compared without case).
std::vector<std::string> ModelList(const DosScript& script, std::span<const std::string> sections);

// The destination offered: the boot drive's \PUBLIC for supervisor files, else what `doscaption` says.
std::string DefaultDestination(const DosScript& script, InstallMode mode, std::string_view bootDrive);

// A typed destination made absolute against the current drive and directory, each component cut to 8.3, in
// capitals as DOS spells a full path; none when it is longer than 260 characters.
std::optional<std::string> AbsoluteDestination(const dos::Disk& disk, std::string_view typed);

// One file to copy.
struct FileRecord {
    std::string entry;        // as the script writes it: "2:?readme.txt"
    std::string subdirectory; // of the source, may be empty
    std::string destination;  // directory
    std::string section;
    char disk = 0; // the disk character of a "c:" prefix, else 0
    bool unique = false;
    std::string name; // the file name, without prefixes
};

// The files of a model: unprefixed entries first, in the order met, then prefixed ones by their disk character.
std::vector<FileRecord> CollectFiles(const DosScript& script, std::span<const std::string> sections,
                                     std::string_view model, std::string_view destination);

// The name a "?" file gets in the destination: itself when free, else its base cut to six characters and the first
// free two-digit hexadecimal number; none when all are taken.
std::optional<std::string> UniqueName(const dos::Disk& disk, std::string_view directory, std::string_view name);

// The name under which the disks keep a file compressed: the last character of the extension replaced by "_".
std::string CompressedName(std::string_view name);

// The number of the disk whose tag ("NKDISKn") lies in the directory; none without a tag.
std::optional<int> DiskNumberIn(const dos::Disk& disk, std::string_view directory);
int DiskNumberOf(char character); // '0'-'9', then letters from 10
char DiskCharacterOf(int number);

// Where the wanted disk lies beside the current one: the sibling whose trailing number is shifted by the difference
// of the disk numbers, else any sibling holding the wanted disk's tag; none when neither exists.
std::optional<std::string> FindDiskDirectory(const dos::Disk& disk, std::string_view current, int currentNumber,
                                             int wantedNumber);

// The copying box's percentage after `done` of `count` files, in whole numbers.
int ProgressPercent(std::size_t done, std::size_t count);

// A batch file's path on the boot drive when it names no drive, and its lines with %drive% and %path% filled in.
std::string BatchFilePath(std::string_view path, std::string_view bootDrive);
std::string FillBatchLine(std::string_view line, std::string_view destination, std::string_view bootDrive);

} // namespace dosstub
