/*
 * Runs a PC over host folders: boots it from its settings file, keeps its drives and current
 * directories, and maps DOS paths onto host paths. Booting locks the folder, loads or creates the
 * settings, makes the system folders, builds the storage and then carries out pending restart
 * work. Paths go through resolve(), which splits the path, picks the drive or share and walks the
 * host folders name by name; changing directory, searching and preparing the disk build on it.
 * Changes to the drives are written to the settings file at once, while the current drive and
 * directories live in memory only.
 */
#include "platform/machine/machine.h"

#include "platform/machine/inifile.h"
#include "platform/machine/printerstore.h"
#include "platform/machine/registry.h"
#include "platform/machine/restart.h"
#include "platform/machine/storage.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace win::machine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSettingsFile = "machine.ini";
constexpr std::string_view kFixedDiskFolder = "c";

// Not owned: the machine's destructor clears it, so it does not outlive the machine it points to.
Machine* running = nullptr;

// These words are written to the settings file and read back by driveKindNamed(), so changing one
// makes existing settings unreadable.
std::string_view nameOf(DriveKind kind)
{
    switch (kind) {
    case DriveKind::Floppy:
        return "floppy";
    case DriveKind::Fixed:
        return "fixed";
    case DriveKind::Network:
        return "network";
    case DriveKind::CdRom:
        return "cdrom";
    }
    return {};
}

// Searches through nameOf(), so both directions share one list of words. Case counts: "Fixed"
// gives nullopt.
std::optional<DriveKind> driveKindNamed(std::string_view name)
{
    for (auto kind : {DriveKind::Floppy, DriveKind::Fixed, DriveKind::Network, DriveKind::CdRom})
        if (nameOf(kind) == name)
            return kind;
    return std::nullopt;
}

// There is at least one field, even for empty text, which lets loadSettings() read the first one
// unchecked. The loop runs while start equals the size too, so "floppy," gives "floppy" and an
// empty field.
std::vector<std::string> splitFields(std::string_view text)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto comma = text.find(',', start);
        fields.emplace_back(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return fields;
}

std::string joinedPath(std::string root, const std::vector<std::string>& components)
{
    for (const auto& component : components)
        root += "\\" + component;
    // A root needs its backslash, since "C:" alone means the current directory of that drive. "C:"
    // with WINDOWS and SYSTEM gives "C:\WINDOWS\SYSTEM".
    if (components.empty())
        root += "\\";
    return root;
}

} // namespace

std::string Location::dosPath() const
{
    // A device has no folder, so its name alone is the path.
    if (device)
        return std::string(win::machine::nameOf(*device));
    return joinedPath(drive ? std::string(1, drive) + ":" : share, components);
}

std::string Location::parentPath() const
{
    // The parent of a root is the root itself.
    auto parent = components;
    if (!parent.empty())
        parent.pop_back();
    return joinedPath(drive ? std::string(1, drive) + ":" : share, parent);
}

std::string Location::name() const
{
    return components.empty() ? std::string{} : components.back();
}

Machine* runningMachine()
{
    return running;
}

void setRunningMachine(Machine* machine)
{
    running = machine;
}

Machine::Machine(fs::path folder, host::FolderLock lock) : folder_(std::move(folder)), lock_(std::move(lock))
{
    // Counts the machines made in this process, so each one gets a number of its own, starting at
    // 1.
    static std::uint64_t boots = 0;
    bootNumber_ = ++boots;
}

Machine::~Machine()
{
    if (running == this)
        running = nullptr;
}

std::unique_ptr<Machine> Machine::boot(const fs::path& folder, const Personality& forNewPc)
{
    std::error_code error;
    // The error is ignored because the next check decides: it accepts a folder that was already
    // there as well as one just made.
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder))
        throw MachineError("cannot use " + folder.string() + " as a PC folder");
    // The lock comes before the settings are read, so that two launchers cannot both create or
    // rewrite them.
    auto lock = host::FolderLock::acquire(folder);
    if (!lock)
        throw MachineError("the PC in " + folder.string() + " is already running in another launcher");
    // The absolute path keeps the PC in place if the process later changes its working directory.
    std::unique_ptr<Machine> machine(new Machine(fs::absolute(folder), std::move(*lock)));
    machine->loadSettings(forNewPc);
    machine->prepareDisk();
    machine->storage_ = std::make_unique<Storage>(*machine);
    // What was left to do at the last shutdown happens now, before any module can be loaded.
    applyPendingRestartOperations(*machine);
    return machine;
}

// An empty text stays empty instead of becoming the PC folder, because an empty root means a drive
// without a disk.
fs::path Machine::resolveHostFolder(const std::string& written) const
{
    if (written.empty())
        return {};
    const fs::path path(written);
    return path.is_absolute() ? path : folder_ / path;
}

// The given personality counts only when there are no settings to read; otherwise the file
// decides.
void Machine::loadSettings(const Personality& forNewPc)
{
    const auto file = folder_ / kSettingsFile;
    const auto bytes = host::readWholeFile(file);
    if (!bytes) {
        personality_ = forNewPc;
        // Two floppy drives without disks, and the fixed disk.
        drives_['A'] = Drive{'A', DriveKind::Floppy, {}, {}, false, true};
        drives_['B'] = Drive{'B', DriveKind::Floppy, {}, {}, false, true};
        // Assigned after the floppy drives, so a boot drive of A or B takes the place of that
        // floppy drive.
        drives_[personality_.bootDrive] =
            Drive{personality_.bootDrive, DriveKind::Fixed, folder_ / kFixedDiskFolder, {}, false, true};
        saveSettings();
        currentDrive_ = personality_.bootDrive;
        return;
    }
    const IniDocument settings(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    // A missing setting reads as empty text, and each use below chooses its own default for that.
    const auto setting = [&](std::string_view key) { return settings.value("machine", key).value_or(""); };
    const auto windows = windowsVersionNamed(setting("windows"));
    const auto hardware = hardwareNamed(setting("hardware"));
    // The Windows version and the hardware have no default; an absent or unknown name stops the
    // boot.
    if (!windows || !hardware)
        throw MachineError("the settings of the PC in " + folder_.string() + " are damaged");
    personality_.windows = *windows;
    personality_.hardware = *hardware;
    // Anything but exactly "no", a missing setting included, means an administrator.
    personality_.administrator = setting("administrator") != "no";
    if (const auto user = setting("user"); !user.empty())
        personality_.userName = user;
    // The added "C" serves as the default: "d" becomes "DC" and gives D, while an empty setting
    // gives C.
    personality_.bootDrive = upperCase(setting("boot") + "C")[0];
    const auto codePage = setting("codepage");
    unsigned number = 0;
    // Text that does not begin with a number, or one too large for the type, leaves number at 0.
    // That and values above 65535 fall back to 437.
    std::from_chars(codePage.data(), codePage.data() + codePage.size(), number);
    personality_.codePage = number > 0 && number <= 0xFFFF ? WORD(number) : WORD(437);

    // A letter listed twice is read twice with the same text, since value() returns the first
    // entry both times.
    for (const auto& letterText : settings.keys("drives")) {
        const auto fields = splitFields(settings.value("drives", letterText).value_or(""));
        const auto kind = driveKindNamed(fields[0]);
        if (letterText.size() != 1 || !kind)
            throw MachineError("the settings of the PC in " + folder_.string() + " name a drive wrongly");
        Drive drive;
        drive.letter = upperCase(letterText)[0];
        drive.kind = *kind;
        drive.root = resolveHostFolder(fields.size() > 1 ? fields[1] : "");
        // After the kind and the folder, the fields may come in any order, and unknown ones are
        // skipped. "network,pub,\\SRV\PUB,readonly" gives the folder "pub" in the PC folder, the
        // share and a read-only drive.
        for (std::size_t i = 2; i < fields.size(); ++i) {
            if (fields[i] == "readonly")
                drive.readOnly = true;
            else if (fields[i] == "notready")
                drive.ready = false;
            else if (fields[i].starts_with("\\\\"))
                drive.share = upperCase(fields[i]);
        }
        drives_[drive.letter] = drive;
    }
    currentDrive_ = personality_.bootDrive;
}

// The file is built anew from the machine's state, so comments or extra keys added to it by hand
// are lost at the next save. Throws when it cannot be written.
void Machine::saveSettings() const
{
    IniDocument settings;
    settings.setValue("machine", "windows", nameOf(personality_.windows));
    settings.setValue("machine", "hardware", nameOf(personality_.hardware));
    settings.setValue("machine", "administrator", personality_.administrator ? "yes" : "no");
    settings.setValue("machine", "user", personality_.userName);
    settings.setValue("machine", "boot", std::string(1, personality_.bootDrive));
    settings.setValue("machine", "codepage", std::to_string(personality_.codePage));
    for (const auto& [letter, drive] : drives_) {
        // Folders inside the PC folder are written relative to it, so that the PC can be moved or copied whole.
        const auto inside = drive.root.lexically_relative(folder_);
        // For a PC in /pc, the root /pc/c gives "c" and is written so; /disks/1 gives
        // "../disks/1", which leads outside, and is written in full.
        const bool relative = !drive.root.empty() && !inside.empty() && *inside.begin() != "..";
        std::string text(nameOf(drive.kind));
        // A drive without a disk still gets its comma, as in "floppy,", so that the folder stays
        // the second field for loadSettings().
        text += "," + (relative ? inside : drive.root).string();
        if (!drive.share.empty())
            text += "," + drive.share;
        if (drive.readOnly)
            text += ",readonly";
        if (!drive.ready)
            text += ",notready";
        settings.setValue("drives", std::string(1, letter), text);
    }
    if (!host::replaceFileAtomically(folder_ / kSettingsFile, settings.text()))
        throw MachineError("cannot write the settings of the PC in " + folder_.string());
}

void Machine::prepareDisk()
{
    std::error_code error;
    const auto boot = drives_.find(personality_.bootDrive);
    if (boot == drives_.end() || boot->second.root.empty())
        throw MachineError("the PC in " + folder_.string() + " has no boot drive");
    // The boot drive's folder must exist before resolve() is used below, which answers NotReady
    // for a root that is not there.
    fs::create_directories(boot->second.root, error);
    std::vector<std::string> folders{windowsDirectory(), systemDirectory(), tempDirectory()};
    // The Windows 95 family and NT 4 keep the INF files of their devices in a folder of their own, and the colour
    // profiles of their image colour matching in one of the spooler's.
    if (personality_.windows != WindowsVersion::Win31 && personality_.windows != WindowsVersion::Nt351) {
        folders.push_back(windowsDirectory() + "\\INF");
        // Parents come before their children: resolve() fails when a folder in the middle of a
        // path is missing, and the loop below would then skip the child.
        for (const char* level : {"\\SPOOL", "\\SPOOL\\DRIVERS", "\\SPOOL\\DRIVERS\\COLOR"})
            folders.push_back(systemDirectory() + level);
    }
    for (const auto& folder : folders) {
        // Resolving first finds a folder that exists under another case, so no second one is made
        // beside it on a host that tells cases apart.
        const auto where = resolve(folder);
        if (where.ok() && !where.exists)
            fs::create_directories(where.host, error);
    }
}

// Made at first use. The right to write is worked out then and stays with the object.
Registry& Machine::registry()
{
    if (!registry_) {
        // On NT only an administrator may change the machine's branch.
        const bool writesBelowLocalMachine = !personality_.isNt() || personality_.administrator;
        registry_ = std::make_unique<Registry>(folder_ / "registry", writesBelowLocalMachine, faults_);
    }
    return *registry_;
}

PrinterStore& Machine::printers()
{
    if (!printers_)
        printers_ = std::make_unique<PrinterStore>(*this);
    return *printers_;
}

// Accepts either case. The pointer leads to the machine's own entry, so later changes to the drive
// show through it; null means there is no such drive.
const Drive* Machine::drive(char letter) const
{
    const auto found = drives_.find(upperCase(std::string(1, letter))[0]);
    return found == drives_.end() ? nullptr : &found->second;
}

std::vector<char> Machine::driveLetters() const
{
    std::vector<char> letters;
    for (const auto& [letter, drive] : drives_)
        letters.push_back(letter);
    return letters;
}

// The entry is filed under the letter as given, and drive() looks letters up in upper case, so an
// upper-case letter is expected here.
void Machine::mapDrive(const Drive& drive)
{
    drives_[drive.letter] = drive;
    saveSettings();
}

bool Machine::insertDisk(char letter, const fs::path& diskFolder)
{
    const auto found = drives_.find(letter);
    if (found == drives_.end() || !found->second.isRemovable())
        return false;
    // Made absolute because a relative folder read back from the settings would be taken from the
    // PC folder, not from the process's working directory.
    found->second.root = fs::absolute(diskFolder);
    // The remembered directory belonged to the previous disk; without an entry the drive stands at
    // its root.
    currentDirectories_.erase(letter);
    saveSettings();
    return true;
}

bool Machine::ejectDisk(char letter)
{
    const auto found = drives_.find(letter);
    if (found == drives_.end() || !found->second.isRemovable())
        return false;
    // An empty root alone makes the drive not ready; the ready flag keeps its value for the next
    // disk.
    found->second.root.clear();
    currentDirectories_.erase(letter);
    saveSettings();
    return true;
}

// The flag is separate from the root, so a drive can be made not ready and ready again without
// losing its folder. An unknown letter is ignored.
void Machine::setDriveReady(char letter, bool ready)
{
    if (const auto found = drives_.find(letter); found != drives_.end()) {
        found->second.ready = ready;
        saveSettings();
    }
}

// Only the drive's existence is checked. A drive without a disk can become current, and resolve()
// then reports NotReady for paths on it.
DosError Machine::setCurrentDrive(char letter)
{
    const auto* target = drive(letter);
    if (!target)
        return DosError::InvalidDrive;
    currentDrive_ = target->letter;
    return DosError::None;
}

std::string Machine::currentDirectory(char letter) const
{
    // A letter of 0 asks for the current drive. The letter is not checked against the drives, and
    // one without a remembered directory gives its root.
    const char on = letter ? upperCase(std::string(1, letter))[0] : currentDrive_;
    const auto found = currentDirectories_.find(on);
    return joinedPath(std::string(1, on) + ":",
                      found == currentDirectories_.end() ? std::vector<std::string>{} : found->second);
}

DosError Machine::changeDirectory(std::string_view dosPath)
{
    const auto where = resolve(dosPath);
    if (!where.ok())
        return where.error;
    // Current directories are kept by drive letter, so a UNC path, which has none, cannot become
    // one.
    if (where.device || !where.drive)
        return DosError::PathNotFound;
    if (!where.exists || !where.isDirectory)
        return DosError::PathNotFound;
    // Changes the directory of the path's drive only: going to "D:\X" while on C leaves C current.
    currentDirectories_[where.drive] = where.components;
    return DosError::None;
}

// A share is reachable only through a network drive mapped to it. A mapping that is not ready is
// passed over, so another letter with the same share can still serve.
const Drive* Machine::shareDrive(std::string_view share) const
{
    for (const auto& [letter, drive] : drives_)
        if (drive.kind == DriveKind::Network && equalsIgnoringCase(drive.share, share) && drive.isReady())
            return &drive;
    return nullptr;
}

std::vector<std::string> Machine::namesIn(const fs::path& hostFolder)
{
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be listed ends the loop at once and gives an empty list rather than an
    // exception.
    for (fs::directory_iterator it(hostFolder, error), end; !error && it != end; it.increment(error)) {
        auto name = it->path().filename().string();
        // Host names that no DOS path can spell (a crashed write's temporary file) are not the PC's.
        if (name != kAttributeFileName && isValidName(name, true))
            names.push_back(std::move(name));
    }
    // The host lists names in no fixed order, and lookups take the first match. Names that differ
    // only in case fall back to byte order, so "README" comes before "readme" every time.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return upperCase(a) < upperCase(b) || (upperCase(a) == upperCase(b) && a < b);
    });
    return names;
}

// Failures come back in the location's error. A missing last name is not a failure: the location
// is ok with exists false and a host path where the file can be created.
Location Machine::resolve(std::string_view dosPath) const
{
    Location where;
    const auto fail = [&](DosError error) {
        where.error = error;
        return where;
    };
    const auto parts = splitDosPath(dosPath);
    if (!parts || dosPath.empty())
        return fail(parts ? DosError::PathNotFound : DosError::InvalidName);
    if (parts->deviceSpace) {
        where.device = deviceNamed(parts->components.front());
        return where.device ? where : fail(DosError::FileNotFound);
    }
    // Checked before the drive and the folders, so "C:\NOWHERE\NUL" is the device even if there is
    // no such folder.
    if (!parts->components.empty())
        if ((where.device = deviceNamed(parts->components.back())))
            return where;

    fs::path root;
    if (!parts->share.empty()) {
        const auto* found = shareDrive(parts->share);
        if (!found)
            return fail(DosError::PathNotFound);
        where.share = parts->share;
        where.readOnly = found->readOnly;
        root = found->root;
    } else {
        where.drive = parts->drive ? parts->drive : currentDrive_;
        const auto* on = drive(where.drive);
        if (!on)
            return fail(DosError::InvalidDrive);
        if (!on->isReady())
            return fail(DosError::NotReady);
        root = on->root;
        where.readOnly = on->readOnly;
        // Each drive has its own directory: with D at \A\B, "D:X" becomes \A\B\X, while "D:\X"
        // starts at the root.
        if (!parts->absolute)
            if (const auto current = currentDirectories_.find(where.drive); current != currentDirectories_.end())
                where.components = current->second;
    }

    const bool longNames = personality_.hasLongNames();
    for (const auto& written : parts->components) {
        if (written == ".")
            continue;
        // Works on the text alone, before the disk is looked at, so "MISSING\..\X" leads to X even
        // if MISSING does not exist.
        if (written == "..") {
            // Above the root there is only the root.
            if (!where.components.empty())
                where.components.pop_back();
            continue;
        }
        std::string name = written;
        if (longNames) {
            // Trailing dots and spaces do not count in a long name: "report. " means "report".
            while (!name.empty() && (name.back() == '.' || name.back() == ' '))
                name.pop_back();
        } else {
            name = truncatedShortName(name);
        }
        // namesIn() leaves the attribute file out of listings, and refusing its name here keeps a
        // path from reaching or creating it.
        if (!isValidName(name, longNames) || equalsIgnoringCase(name, kAttributeFileName))
            return fail(DosError::InvalidName);
        where.components.push_back(std::move(name));
    }

    // A drive whose folder has gone (a network folder no longer there) is a drive that is not ready.
    std::error_code missing;
    if (!fs::is_directory(root, missing))
        return fail(DosError::NotReady);

    // Walk down the host folders, taking each existing name as the disk spells it. Without long names, a name is
    // known by its 8.3 form, as a FAT disk would hold it.
    where.host = root;
    where.exists = true;
    where.isDirectory = true;
    for (std::size_t i = 0; i < where.components.size(); ++i) {
        const bool last = i + 1 == where.components.size();
        auto& component = where.components[i];
        const auto names = namesIn(where.host);
        // Without long names an exact comparison is enough, as the component has already been cut
        // and raised to its 8.3 form.
        auto match = std::find_if(names.begin(), names.end(), [&](const std::string& name) {
            return longNames ? equalsIgnoringCase(name, component) : shortNameFor(name, names) == component;
        });
        // A long name also answers to its generated short name. That is tried only after the full
        // names, so a file really called "LONGFI~1.TXT" wins; names already in 8.3 form are
        // skipped here.
        if (match == names.end() && longNames && component.find('~') != std::string::npos)
            match = std::find_if(names.begin(), names.end(), [&](const std::string& name) {
                return !isShortName(name) && equalsIgnoringCase(shortNameFor(name, names), component);
            });
        if (match == names.end()) {
            // Only the last name may be missing; a gap further up leaves no folder to create it
            // in.
            if (!last)
                return fail(DosError::PathNotFound);
            where.host /= component;
            where.exists = false;
            where.isDirectory = false;
            break;
        }
        // Kept before the component takes the disk's spelling: asking for "readme.txt" where the
        // disk has "ReadMe.txt" leaves the first here and the second in the components.
        if (last)
            where.writtenName = component;
        component = longNames ? *match : shortNameFor(*match, names);
        where.host /= *match;
        // A link could lead out of the drive's folder, so one met at any step of the walk is
        // refused.
        if (host::isSymbolicLink(where.host))
            return fail(DosError::AccessDenied);
        std::error_code error;
        where.isDirectory = fs::is_directory(where.host, error);
        // A file in the middle of a path, as in "C:\A.TXT\B", is a path that does not exist.
        if (!last && !where.isDirectory)
            return fail(DosError::PathNotFound);
    }
    return where;
}

Location Machine::search(std::string_view name, std::string_view programFolder) const
{
    const auto parts = splitDosPath(name);
    // Only a bare name is searched for. With a drive, a share, a leading separator or a folder,
    // the path means one place and is resolved as it stands.
    if (!parts || parts->drive || !parts->share.empty() || parts->absolute || parts->components.size() != 1)
        return resolve(name);
    // The order decides which of several files of one name is found: the current directory, the
    // Windows and system folders, the program's folder if given, then the search path.
    std::vector<std::string> folders{currentDirectory(), windowsDirectory(), systemDirectory()};
    if (!programFolder.empty())
        folders.emplace_back(programFolder);
    folders.insert(folders.end(), searchPath_.begin(), searchPath_.end());
    std::optional<Location> firstMiss;
    for (const auto& folder : folders) {
        // A root already ends in a backslash, which doubles the separator; splitDosPath() drops
        // the empty component.
        auto where = resolve(folder + "\\" + std::string(name));
        if (where.device || (where.ok() && where.exists && !where.isDirectory))
            return where;
        if (!firstMiss && where.ok())
            firstMiss = where;
    }
    // When nothing is found, the answer is the place in the first folder that could be resolved,
    // marked FileNotFound.
    if (firstMiss) {
        firstMiss->error = DosError::FileNotFound;
        return *firstMiss;
    }
    // Reached when the name could not be resolved in any of the folders; resolving it alone
    // supplies the error to report.
    return resolve(name);
}

} // namespace win::machine
