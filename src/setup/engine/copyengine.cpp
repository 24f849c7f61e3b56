/*
 * Brings the queued files to their destinations in two passes over one list of records. The first
 * pass, copyOne, finds a source and installs it directly, or under a temporary name when the
 * destination already exists. The second, settle, chooses between the waiting file and the
 * existing one, and after a failure deletes what the first pass created. The records carry the
 * state between the passes: temporaryName marks a waiting file, createdByThisRun a file to take
 * back. The copy modes in the request change as the user answers, so one answer can serve later
 * records.
 */
#include "src/setup/engine/copyengine.h"

#include "platform/kernel/verinstall.h"
#include "platform/lzexpand/lzexpand.h"
#include "src/setup/engine/installlog.h"
#include "src/setup/engine/setupfiles.h"
#include "src/setup/engine/utilities.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <variant>

namespace setup {

namespace {

// A letter counts as well as a digit, so "A:x.drv" has a disk prefix just as "2:x.drv" has. The
// cast matters for characters above 127, which could otherwise reach isalnum as negative values,
// and that is undefined.
bool hasDiskPrefix(std::string_view name)
{
    return name.size() >= 2 && name[1] == ':' && std::isalnum(static_cast<unsigned char>(name[0]));
}

bool startsWithTwoSeparators(std::string_view name)
{
    return name.size() >= 2 && (name[0] == '\\' || name[0] == '/') && (name[1] == '\\' || name[1] == '/');
}

// Files without a disk come first; the others by their first character, upper-cased.
bool isOnDisk(const CopyFileRecord& record)
{
    return hasDiskPrefix(record.fileName) || startsWithTwoSeparators(record.fileName);
}

// For a name that starts with two separators the key is the separator itself: "/" sorts before
// "0", "\" after "Z". Callers test isOnDisk first, because front() needs a name that is not empty.
char diskKeyOf(const CopyFileRecord& record)
{
    return char(std::toupper(static_cast<unsigned char>(record.fileName.front())));
}

// The script's name without its disk prefix; the "?" stays.
std::string_view withoutDisk(std::string_view name)
{
    return hasDiskPrefix(name) ? name.substr(2) : name;
}

// The name the source is looked for under: without disk and without "?".
std::string sourceNameOf(std::string_view fileName)
{
    std::string name(GetPathFileName(withoutDisk(fileName)));
    if (!name.empty() && name.front() == '?')
        name.erase(0, 1);
    return name;
}

// Keeps the directories that sourceNameOf drops: "2:sub\?abc.drv" gives "sub\abc.drv" here and
// "abc.drv" there. findSource tries this longer form first.
std::string sourceRelativeOf(std::string_view fileName)
{
    std::string name(withoutDisk(fileName));
    // The offset at which the file name begins. It equals the length when there is no file name,
    // hence the bounds test before indexing.
    const auto file = name.size() - GetPathFileName(name).size();
    if (file < name.size() && name[file] == '?')
        name.erase(file, 1);
    return name;
}

// An empty path does not count as relative, so findSource makes no second try for a record without
// a source directory of its own. "C:drv" does not count either, although it has no separator after
// the colon.
bool isRelative(std::string_view path)
{
    return !path.empty() && !(path.size() >= 2 && path[1] == ':') && path[0] != '\\' && path[0] != '/';
}

std::string sourceDirectoryOf(const CopyFileRecord& record, const SetupContext& context)
{
    if (record.sourceDirectory.empty())
        return context.source();
    if (isRelative(record.sourceDirectory))
        return CombinePath(context.source(), record.sourceDirectory);
    return record.sourceDirectory;
}

bool sourceExists(const std::string& path)
{
    win::OFSTRUCT info{};
    // OF_EXIST only tests for the file and closes it again, so there is no handle to release; a
    // negative result means it could not be opened.
    return win::LZOpenFile(path.c_str(), &info, win::OF_EXIST) >= 0;
}

std::uint64_t fileVersionOf(const win::VS_FIXEDFILEINFO& info)
{
    // Packs the four 16-bit version parts into one number, the most significant first, so that a
    // plain integer comparison orders versions: 4.10 is above 4.9. The cast must come before the
    // shift, since shifting a 32-bit value by 32 is undefined.
    return std::uint64_t(info.dwFileVersionMS) << 32 | info.dwFileVersionLS;
}

// A DOS date has the year in its top bits and a DOS time the hour, so with the date in the upper
// half the numbers sort by age. A file without a readable time gives 0 and counts as the oldest.
std::uint32_t dateTimeOf(const std::optional<win::DosFileTime>& time)
{
    return time ? std::uint32_t(time->date) << 16 | time->time : 0;
}

// Returns a reference on purpose: shouldReplaceFile writes the user's answer through it. Records
// without an owner, or with one that has no entry, share the request's own mode. The owner's name
// must match exactly.
CopyMode& modeOfOwner(CInstallRequest& request, std::string_view owner)
{
    for (auto& page : request.owners)
        if (page.name == owner)
            return page.workingMode;
    return request.workingMode;
}

// 0 the new file is newer, 1 the existing, 2 equal.
int compareFiles(const CopyFileRecord& record)
{
    const auto newVersion = QueryFixedFileVersion(record.temporaryName);
    const auto oldVersion = QueryFixedFileVersion(record.destinationPath());
    // One version alone cannot be compared, so unless both files have one, both are passed as 0
    // and the date and time decide.
    const bool both = newVersion && oldVersion;
    return CompareFileVersions(both, both ? fileVersionOf(*newVersion) : 0, both ? fileVersionOf(*oldVersion) : 0,
                               dateTimeOf(GetFileDosTime(record.temporaryName)),
                               dateTimeOf(GetFileDosTime(record.destinationPath())));
}

// Of one owner's records that wait under a temporary name: 1 when one existing file is newer, else 0 when one new
// file is newer, else 2.
int compareGroupFiles(const CopyList& list, std::string_view owner, const CInstallRequest& request,
                      const SetupContext& context)
{
    // Starts as "all equal", which is also the answer when no record qualifies. Forced files are
    // left out because they are decided one by one. Results 2, 0, 2 give 0; the first 1 ends the
    // search because nothing outranks it, while a 0 must wait for a possible 1 further on.
    int answer = 2;
    for (const auto& other : list) {
        if (other.owner != owner || other.temporaryName.empty() ||
            IsForcedFile(other.destinationPath(), request, context))
            continue;
        const int compared = compareFiles(other);
        if (compared == 1)
            return 1;
        if (compared == 0)
            answer = 0;
    }
    return answer;
}

// Names the group in the replace question: a built-in text for files without an owner, else the
// quoted first field of the owner's line in [setup], else the file's installed name when no such
// line is found.
std::string ownerCaption(const CopyFileRecord& record, const SetupContext& context)
{
    if (record.owner.empty())
        return BuiltInMessageText(514);
    std::string line;
    if (const auto* setup = FindLoadedSection("setup", context.scriptSections))
        if (FindScriptLine(line, record.owner, true, *setup))
            return "\"" + FieldOf(line, 1) + "\"";
    return record.installedName();
}

// Keep throws the waiting file away, Replace puts it over the existing one. Cancel also throws it
// away, and in settle turns the result of the whole run into Cancelled.
enum class Decision { Keep, Replace, Cancel };

// Needs a record that waits under a temporary name, since both files are compared on disk. May
// change the modes in the request, so the order of the records determines which one raises the
// question.
Decision shouldReplaceFile(const CopyFileRecord& record, const CopyList& list, CInstallRequest& request,
                           const SetupContext& context, SetupUi& ui)
{
    CopyMode& mode = modeOfOwner(request, record.owner);
    // A silent run works as ReplaceOlderByVersion whatever the modes say, so it never reaches the
    // question below.
    const CopyMode working = context.silent() ? CopyMode::ReplaceOlderByVersion : mode;
    const bool masterAsks = request.masterMode == CopyMode::Ask;
    // When the master mode is not Ask, these two modes settle the matter without opening either
    // file, for forced files too.
    if (!masterAsks && working == CopyMode::ReplaceAll)
        return Decision::Replace;
    if (!masterAsks && working == CopyMode::KeepAll)
        return Decision::Keep;
    const int compared = compareFiles(record);
    const bool forced = IsForcedFile(record.destinationPath(), request, context);
    // A forced file goes by its own comparison and not by the user's answer: it is replaced when
    // the new file is strictly newer and kept when equal or older.
    const auto forcedDecision = [&] { return compared == 0 ? Decision::Replace : Decision::Keep; };
    // Under a master mode of Ask, a working mode of ReplaceAll or KeepAll can stem from an earlier
    // answer or group decision. It is applied without asking again, except to forced files.
    if (masterAsks && (working == CopyMode::ReplaceAll || working == CopyMode::KeepAll)) {
        if (forced)
            return forcedDecision();
        return working == CopyMode::ReplaceAll ? Decision::Replace : Decision::Keep;
    }
    switch (working) {
    case CopyMode::ReplaceOlderByVersion:
        return compared == 0 ? Decision::Replace : Decision::Keep;
    // Versions are not consulted in this mode, and equal dates and times keep the existing file.
    case CopyMode::ReplaceOlderByDate: {
        const auto newer = dateTimeOf(GetFileDosTime(record.temporaryName));
        const auto older = dateTimeOf(GetFileDosTime(record.destinationPath()));
        return newer > older ? Decision::Replace : Decision::Keep;
    }
    default:
        break;
    }
    // Ask: the whole group decides at once when it is all newer or all equal.
    switch (compareGroupFiles(list, record.owner, request, context)) {
    case 0:
        // Written through the reference into the request, so the owner's later records follow
        // without a new comparison of the group. A mix of newer and equal files ends here too, and
        // the equal ones are then replaced along with the rest.
        mode = CopyMode::ReplaceAll;
        return forced ? forcedDecision() : Decision::Replace;
    case 2:
        mode = CopyMode::KeepAll;
        return forced ? forcedDecision() : Decision::Keep;
    default:
        break;
    }
    const std::string question =
        FormatMessageText(LoadMessageText(context, {}, SetupResultId::ReplaceQuestion), ownerCaption(record, context)) +
        "\n" + LoadMessageText(context, {}, SetupResultId::ReplaceQuestionSecondLine);
    switch (ui.askReplace(question)) {
    case ReplaceAnswer::Cancel:
        return Decision::Cancel;
    case ReplaceAnswer::ReplaceAll:
        // This answer reaches beyond the owner at hand: the request's mode and those of all pages
        // change. The plain Replace answer below changes only the mode this record uses.
        request.workingMode = CopyMode::ReplaceAll;
        for (auto& page : request.owners)
            page.workingMode = CopyMode::ReplaceAll;
        return forced ? forcedDecision() : Decision::Replace;
    case ReplaceAnswer::Replace:
        mode = CopyMode::ReplaceAll;
        return forced ? forcedDecision() : Decision::Replace;
    case ReplaceAnswer::KeepCurrent:
        mode = CopyMode::KeepAll;
        return forced ? forcedDecision() : Decision::Keep;
    }
    return Decision::Keep;
}

// The prompt names the disk by its label when the [disks] line for the prefix character has one in
// its second field: "2:x.drv" looks up "2". A missing section, line or label falls back to the
// prompt with the file name alone.
std::string diskPromptOf(const CopyFileRecord& record, const SetupContext& context)
{
    const std::string file = UpperCase(sourceNameOf(record.fileName));
    if (hasDiskPrefix(record.fileName)) {
        std::string line;
        if (const auto* disks = FindLoadedSection("disks", context.scriptSections))
            if (FindScriptLine(line, std::string(1, record.fileName.front()), true, *disks))
                if (const std::string label = FieldOf(line, 2); !label.empty())
                    return FormatMessageText(LoadMessageText(context, {}, SetupResultId::InsertLabelledDisk),
                                             "\"" + label + "\"", file);
    }
    return FormatMessageText(LoadMessageText(context, {}, SetupResultId::InsertDisk), file);
}

bool succeeded(SetupResultId result)
{
    return result == SetupResultId::Complete || result == SetupResultId::CompleteRestart;
}

// Finds the record's source, asking for its disk when needed; the source path, or the result that stops the copy.
std::variant<std::string, SetupResultId> findSource(const CopyFileRecord& record, SetupContext& context, SetupUi& ui,
                                                    CInstallLog& log)
{
    // Each round tries again with the source path the previous round stored. The loop ends with a
    // path, with SourceUnreadable when nothing may be displayed, or with Cancelled when the user
    // declines to give a disk.
    for (;;) {
        const std::string first = CombinePath(sourceDirectoryOf(record, context), sourceRelativeOf(record.fileName));
        log.LogEntry(LogText::FirstTry);
        log.LogEntry("Src File Path", first);
        log.LogEntry("Dst File Path", record.destinationPath());
        if (sourceExists(first))
            return first;
        if (isRelative(record.sourceDirectory)) {
            // The second try ignores both the record's directory and the directories in its name.
            // With source "A:\", directory "drv" and file "sub\x.dll", the first try is
            // "A:\drv\sub\x.dll" and this one "A:\x.dll".
            const std::string second = CombinePath(context.source(), sourceNameOf(record.fileName));
            log.LogEntry(LogText::SecondTry);
            log.LogEntry("Src File Path", second);
            log.LogEntry("Dst File Path", record.destinationPath());
            if (sourceExists(second))
                return second;
        }
        // Other disk directories are searched before the user is troubled; the prompt appears only
        // when this finds none.
        auto other = LocateSourceDisk(context.source(), record.fileName);
        if (!other) {
            if (context.has(OptionNoDisplay))
                return SetupResultId::SourceUnreadable;
            for (;;) {
                other = ui.askForSourceDisk(diskPromptOf(record, context), context.source());
                if (!other)
                    return SetupResultId::Cancelled;
                // A disk of the other machine is asked for again.
                if (GetDiskMachineType(*other, context.machineType) == context.machineType)
                    break;
            }
            *other = UpperCase(*other);
        }
        log.LogEntry(LogText::NewSourcePath, *other);
        // Stored in the context rather than the record, so the change outlasts this file.
        context.sourcePath = *other;
    }
}

SetupResultId copyOne(CopyFileRecord& record, SetupContext& context, SetupUi& ui, CInstallLog& log)
{
    // Must come before anything uses destinationPath(), which depends on targetName, and before
    // the file is installed: once the plain name exists, the "?" rule would yield a different one.
    record.targetName = ResolveTargetName(record);
    // An unchanged name is stored as empty, since installedName() then derives the same name from
    // fileName.
    if (EqualNoCase(record.targetName, sourceNameOf(record.fileName)))
        record.targetName.clear();
    const auto found = findSource(record, context, ui, log);
    if (const auto* stop = std::get_if<SetupResultId>(&found))
        return *stop;
    const std::string& source = std::get<std::string>(found);
    if (!win::CreateDirectoryA(record.destinationDirectory.c_str()))
        return SetupResultId::DirectoryNotCreated;
    std::string installAs = record.destinationPath();
    // An existing file is not touched in this pass. The new one is installed next to it, and
    // temporaryName tells settle that a decision is due.
    if (FileExists(installAs)) {
        record.temporaryName = MakeTempName(installAs);
        installAs = record.temporaryName;
        log.LogEntry(LogText::TempFileName, record.temporaryName);
    }
    std::string sourceFolder = source;
    StripPathFileName(sourceFolder);
    char leftOver[260] = {};
    win::UINT leftOverLength = sizeof leftOver;
    const win::DWORD outcome =
        win::VerInstallFileA(win::VIFF_FORCEINSTALL, GetPathFileName(source), GetPathFileName(installAs), sourceFolder,
                             record.destinationDirectory, {}, leftOver, &leftOverLength);
    if (outcome != 0) {
        log.LogNumber(LogText::FileCopyError, outcome);
        // VIF_TEMPFILE reports that the service left its own temporary copy in the destination
        // directory, under the name it wrote to leftOver.
        if (outcome & win::VIF_TEMPFILE)
            DeleteFileForced(CombinePath(record.destinationDirectory, leftOver));
        if (!record.temporaryName.empty()) {
            DeleteFileForced(record.temporaryName);
            // Cleared so that settle does not take this record for a waiting one.
            record.temporaryName.clear();
        }
        return (outcome & win::VIF_OUTOFSPACE) ? SetupResultId::DiskFull : SetupResultId::CopyFailed;
    }
    // True only when no file stood at the destination. settle relies on this to delete new files
    // after a failure without removing one that was there before.
    record.createdByThisRun = record.temporaryName.empty();
    return SetupResultId::Complete;
}

// Puts each waiting file in place or throws it away, and after a failure removes what the run created.
SetupResultId settle(CopyList& list, SetupResultId result, CInstallRequest& request, const SetupContext& context,
                     SetupUi& ui, CInstallLog& log)
{
    for (auto& record : list) {
        if (record.temporaryName.empty())
            continue;
        // After a failure or a cancel the decision is Keep without a comparison or question, so
        // the remaining waiting files are simply deleted.
        Decision decision = succeeded(result) ? shouldReplaceFile(record, list, request, context, ui) : Decision::Keep;
        if (decision == Decision::Cancel)
            result = SetupResultId::Cancelled;
        if (decision == Decision::Replace) {
            if (MoveFileReplacing(record.temporaryName, record.destinationPath())) {
                log.LogEntry(LogText::FileToBeRemoved, record.temporaryName);
                record.temporaryName.clear();
                continue;
            }
            // Reached when the move fails, for instance because the existing file is in use. The
            // temporary file must stay on disk until the restart, so this branch skips the
            // deletion below.
            if (ScheduleRenameOnReboot(record.temporaryName, record.destinationPath())) {
                // CompleteRestart still counts as success, so the records that follow are decided
                // as usual.
                result = SetupResultId::CompleteRestart;
                log.LogEntry(LogText::FileToBeRenamed, record.temporaryName + " to " + record.destinationPath());
                continue;
            }
            // Neither now nor at the next start: the new file cannot be put in place.
            result = SetupResultId::CopyFailed;
        }
        DeleteFileForced(record.temporaryName);
        log.LogEntry(LogText::FileToBeRemoved, record.temporaryName);
        record.temporaryName.clear();
    }
    // Runs after the loop because a cancel or a failed replacement can still occur in it. The flag
    // is cleared only when the deletion worked.
    if (!succeeded(result))
        for (auto& record : list)
            if (record.createdByThisRun && DeleteFileForced(record.destinationPath()))
                record.createdByThisRun = false;
    return result;
}

} // namespace

std::string CopyFileRecord::installedName() const
{
    return targetName.empty() ? sourceNameOf(fileName) : targetName;
}

// The result can change when copyOne sets targetName; before that, a "?" name gives the plain
// name.
std::string CopyFileRecord::destinationPath() const
{
    return CombinePath(destinationDirectory, installedName());
}

// The flags are not part of the comparison: when the same file is queued again with other flags,
// the first record and its flags stay.
bool AddCopyFileRecord(CopyList& list, CopyFileRecord record)
{
    const bool duplicate = std::any_of(list.begin(), list.end(), [&](const CopyFileRecord& other) {
        return EqualNoCase(other.fileName, record.fileName) &&
               EqualNoCase(other.sourceDirectory, record.sourceDirectory) &&
               EqualNoCase(other.destinationDirectory, record.destinationDirectory) && other.owner == record.owner;
    });
    if (duplicate)
        return false;
    auto place = list.end();
    if (!isOnDisk(record)) {
        // Inserting before the first record with a disk places the new one after those without.
        place = std::find_if(list.begin(), list.end(), isOnDisk);
    } else {
        place = std::find_if(list.begin(), list.end(), [&](const CopyFileRecord& other) {
            // The strict comparison keeps queueing order within a disk. With "1:x" and "3:y" in
            // the list, "2:z" goes between them, and "1:w" goes after "1:x".
            return isOnDisk(other) && diskKeyOf(other) > diskKeyOf(record);
        });
    }
    list.insert(place, std::move(record));
    return true;
}

// Returns how many records were really added; duplicates do not count.
std::size_t QueueFileGroup(std::string_view line, CopyList& list, std::string_view defaultSource,
                           std::string_view defaultDestination, std::uint16_t flags, const SetupContext& context)
{
    std::string source = FieldOf(line, 1);
    if (source.empty())
        source = defaultSource;
    std::string destination = FieldOf(line, 2);
    // Only a destination from the line is expanded; the default is stored as passed, so the caller
    // must give it already expanded.
    destination = destination.empty() ? std::string(defaultDestination) : ExpandDestination(destination, context);
    std::size_t added = 0;
    // The first empty field ends the list, so files after a gap in the line are not queued.
    for (int field = 3;; ++field) {
        const std::string file = FieldOf(line, field);
        if (file.empty())
            break;
        CopyFileRecord record;
        record.fileName = file;
        record.sourceDirectory = source;
        record.destinationDirectory = destination;
        record.flags = flags;
        added += AddCopyFileRecord(list, std::move(record)) ? 1 : 0;
    }
    return added;
}

// Without a [setup] section or the key, the mode stays 0, which is ReplaceAll. A number outside 0
// to 4, such as 7, gives ReplaceAll as well.
CInstallRequest::CInstallRequest(const SetupContext& context)
{
    std::string line;
    const auto* setup = FindLoadedSection("setup", context.scriptSections);
    const char* key = context.scriptVersion >= 0x400 ? "copymode" : "filecopy";
    int mode = 0;
    if (setup && FindScriptLine(line, key, true, *setup))
        mode = ParseScriptNumber(FieldOf(line, 1));
    masterMode = mode >= 0 && mode <= 4 ? CopyMode(mode) : CopyMode::ReplaceAll;
    workingMode = masterMode;
    CInstallLog().LogNumber(LogText::MasterCopyMode, std::uint32_t(masterMode));
}

// All files are fetched before any existing one is replaced, so a source that fails halfway leaves
// the existing files as they were.
SetupResultId CopyQueuedFiles(CopyList& list, CInstallRequest& request, SetupContext& context, SetupUi& ui)
{
    const auto toCopy = std::size_t(std::count_if(list.begin(), list.end(), [](const auto& r) { return r.flags; }));
    const std::size_t count =
        context.has(OptionUnattended) || context.has(OptionFromInstalledDriver) ? toCopy : list.size();
    // With nothing to copy, the run succeeds without opening the gauge.
    if (count == 0 || toCopy == 0)
        return SetupResultId::Complete;
    CInstallLog log;
    log.LogEntry(LogText::InstallSourcePath, context.source());
    // Any one of these three options is enough to make the copy impossible to cancel from the
    // gauge.
    const bool cancellable = !(context.options & (OptionNoDisplay | OptionCalledByInstaller | OptionNoCopyGauge));
    ui.beginProgress(count, cancellable);
    SetupResultId result = SetupResultId::Complete;
    for (auto& record : list) {
        if (!record.flags)
            continue;
        result = copyOne(record, context, ui, log);
        if (result != SetupResultId::Complete)
            break;
        // step() stands first so that the gauge advances even when its cancel answer is ignored.
        if (ui.step(record.destinationPath()) && cancellable) {
            result = SetupResultId::Cancelled;
            break;
        }
    }
    // Called after failures too, since it does the cleaning up. Records the loop did not reach
    // have no temporary name and are passed over.
    result = settle(list, result, request, context, ui, log);
    ui.endProgress();
    return result;
}

// Different versions outrank the dates: a new file with the higher version gives 0 even when its
// date is older. Equal versions fall through to the date and time.
int CompareFileVersions(bool bothHaveVersions, std::uint64_t newVersion, std::uint64_t oldVersion,
                        std::uint32_t newDateTime, std::uint32_t oldDateTime)
{
    if (bothHaveVersions && newVersion != oldVersion)
        return oldVersion < newVersion ? 0 : 1;
    if (newDateTime == oldDateTime)
        return 2;
    return oldDateTime < newDateTime ? 0 : 1;
}

// The name lies in the destination's own folder because copyOne passes the service only its file
// part together with that folder. For "FOO.DLL" it is "FOO.001"; a waiting "FOO.DRV" then finds
// that taken and gets "FOO.002".
std::string MakeTempName(std::string_view destinationPath)
{
    std::string folder(destinationPath);
    StripPathFileName(folder);
    const std::string_view name = GetPathFileName(destinationPath);
    const std::string stem(name.substr(0, name.find('.')));
    std::string candidate;
    for (int number = 1; number <= 999; ++number) {
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, ".%03d", number);
        candidate = CombinePath(folder, stem + suffix);
        if (!FileExists(candidate) && !IsDirectory(candidate))
            break;
    }
    return candidate;
}

std::string ResolveTargetName(const CopyFileRecord& record)
{
    const std::string_view name = GetPathFileName(withoutDisk(record.fileName));
    if (name.empty() || name.front() != '?')
        return std::string(name);
    std::string plain(name.substr(1));
    if (!FileExists(CombinePath(record.destinationDirectory, plain)))
        return plain;
    const auto point = plain.find('.');
    std::string stem = point == std::string::npos ? std::string() : plain.substr(0, point);
    // Leaves room for the two digits within eight characters: "?PRINTER.DRV" becomes
    // "PRINTE00.DRV" when "PRINTER.DRV" exists. A stem of six or fewer stays whole.
    if (stem.size() >= 7)
        stem.resize(6);
    // A name without a point has an empty stem, so the digits go in front: "README" becomes
    // "00README".
    const std::string rest = point == std::string::npos ? plain : plain.substr(point);
    std::string candidate;
    for (int counter = 0; counter <= 99; ++counter) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02x", counter);
        candidate = stem + digits + rest;
        if (!FileExists(CombinePath(record.destinationDirectory, candidate)))
            break;
    }
    return candidate;
}

// Looks at the file name alone, whatever its directory. Two names are forced regardless of the
// script; the others come from the section's lines.
bool IsForcedFile(std::string_view destinationPath, const CInstallRequest& request, const SetupContext& context)
{
    const std::string_view name = GetPathFileName(destinationPath);
    if (EqualNoCase(name, "nkupdate.exe") || EqualNoCase(name, "setup32.dll"))
        return true;
    const auto* forced = FindLoadedSection("forcecopymode2", context.scriptSections);
    if (!forced)
        return false;
    for (const auto& line : forced->lines) {
        const std::string key = FieldOf(line, 0);
        // A line with an empty key holds for any printer. Otherwise the key must equal the
        // printer's name exactly, while file names are compared ignoring case.
        if (!key.empty() && key != request.printerName)
            continue;
        for (int field = 1;; ++field) {
            const std::string file = FieldOf(line, field);
            if (file.empty())
                break;
            if (EqualNoCase(file, name))
                return true;
        }
    }
    return false;
}

} // namespace setup
