/*
 * Finds the applications recorded below the vendor key, decides which are to go, and deletes their
 * files and registry records. CApplicationRemoval walks the entries one by one, and its index and
 * list of handed-out commands carry the state from one call to the next. For each chosen entry,
 * RemoveAppFiles takes the recorded file lists, strikes what other applications and printer
 * drivers use, and deletes the rest. The registry key goes last, because the file lists are read
 * from it and a failed removal must leave it in place.
 */
#include "src/setup/app/appremoval.h"

#include "src/setup/app/applinks.h"
#include "src/setup/engine/installlog.h"
#include "src/setup/engine/registrykey.h"
#include "src/setup/engine/script.h"
#include "src/setup/engine/setupfiles.h"
#include "src/setup/engine/setuplibrary.h"
#include "src/setup/engine/spooler.h"
#include "src/setup/engine/uninstallrecords.h"
#include "src/setup/engine/utilities.h"

#include <algorithm>

namespace setup {

namespace {

constexpr std::string_view kInstalledFiles = "Installed Files";
constexpr std::string_view kRemoveFileInfo = "removefileinfo";
constexpr std::string_view kUninstallString = "UninstallString";
// Counts a terminating zero, so shortValue keeps at most 259 characters.
constexpr std::size_t kMostValueBytes = 260;
constexpr auto kDeleteQuestion = SetupResultId(525);
constexpr auto kFilesInUse = SetupResultId(592);
constexpr auto kRemovalTitle = SetupResultId(530);

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool isAbsolute(std::string_view path)
{
    // A drive colon or two leading separators make a path absolute. A single leading separator
    // does not: "C:\x" and "\\srv\x" are absolute, "\x" is relative.
    return (path.size() >= 2 && path[1] == ':') || (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]));
}

// A value of the key as text, or empty.
std::string valueText(const std::string& keyPath, std::string_view name)
{
    const auto key = openKey(VendorRoot(), keyPath);
    if (!key)
        return {};
    return readText(*key, std::string(name)).value_or(std::string{});
}

// A short value (caption, description, version): what fits 260 bytes.
std::string shortValue(const Key& key, const std::string& name)
{
    std::string text = readText(key, name).value_or(std::string{});
    if (text.size() >= kMostValueBytes)
        text.resize(kMostValueBytes - 1);
    return text;
}

// The items of a list: each ends at a comma or a zero byte. With `stopAtEmpty` the list ends at its first empty item.
std::vector<std::string_view> itemsOf(std::string_view list, bool stopAtEmpty)
{
    // The items are views into the list, so the caller must keep that text alive and unchanged
    // while it uses them.
    std::vector<std::string_view> items;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = start;
        while (end < list.size() && list[end] != ',' && list[end] != '\0')
            ++end;
        const std::string_view item = list.substr(start, end - start);
        // For "a,,b" this gives only "a" with stopAtEmpty, and "a", "" and "b" without it. An
        // empty item at the very end is dropped either way, so "a," gives just "a".
        if (item.empty() && (stopAtEmpty || end >= list.size()))
            break;
        items.push_back(item);
        start = end + 1;
    }
    return items;
}

std::string placed(const CSetupLibrary& library, std::string_view item, std::optional<std::string_view> directory)
{
    // The spec is expanded before the test, because a spec may turn into a full path only by
    // expansion; such a path ignores the directory.
    std::string path = library.ExpandLddPathSpec(item);
    if (directory && !isAbsolute(path))
        path = CombinePath(*directory, path);
    return path;
}

std::string parentOf(std::string path)
{
    StripPathFileName(path);
    return path;
}

bool isWindowsNt()
{
    return IsWindowsNt(GetWindowsVersionFlags());
}

} // namespace

std::string_view InstalledApp::registryName() const
{
    // The result is a view into keyPath and must not outlive the entry. A path without a separator
    // is returned whole.
    const auto at = keyPath.find_last_of("\\/");
    return at == std::string::npos ? std::string_view(keyPath) : std::string_view(keyPath).substr(at + 1);
}

std::vector<InstalledApp> EnumInstalledApps(const SetupContext& context)
{
    std::vector<InstalledApp> apps;
    const std::string vendor = VendorKeyPath(context);
    const auto key = openKey(VendorRoot(), vendor);
    if (!key)
        return apps;
    for (const auto& name : subkeysOf(*key)) {
        const std::string path = vendor + "\\" + name;
        const auto app = openKey(VendorRoot(), path);
        if (!app)
            continue;
        // A version of three characters or fewer, or none at all, marks a key that is not an
        // installed application: "1.0" is passed over, "1.00" counts.
        if (shortValue(*app, "Installer Version").size() <= 3)
            continue;
        // The mark is stored as text and counts only when it parses to a number other than 0; a
        // missing value means visible.
        const auto invisible = readText(*app, "Invisible");
        apps.push_back({shortValue(*app, "caption"), path, shortValue(*app, "Description"),
                        invisible && ParseScriptNumber(*invisible) != 0});
    }
    return apps;
}

std::optional<std::string> ReadAppFileLists(const std::string& keyPath)
{
    const auto key = openKey(VendorRoot(), keyPath);
    if (!key)
        return std::nullopt;
    auto installed = readText(*key, std::string(kInstalledFiles));
    auto further = readText(*key, std::string(kRemoveFileInfo));
    if (installed && further)
        return *installed + "," + *further;
    if (installed)
        return installed;
    // Holds the second list, or nothing when that is missing too, so the caller can tell "no
    // lists" from an empty one.
    return further;
}

void StrikeListedFiles(const SetupContext& context, std::string_view otherList, std::string& fileList,
                       std::optional<std::string_view> directory, bool parent)
{
    // The other list is expanded once up front, since every item of the file list is compared with
    // all of it.
    const CSetupLibrary library(context);
    std::vector<std::string> others;
    for (const auto item : itemsOf(otherList, true))
        others.push_back(placed(library, item, directory));

    // The remaining items are gathered apart because the loop's items are views into fileList;
    // changing it during the loop would invalidate them.
    std::string kept;
    for (const auto item : itemsOf(fileList, false)) {
        std::string path = placed(library, item, directory);
        // Drops the last directory but keeps the file name, so C:\drv\3\a.dll is compared as
        // C:\drv\a.dll.
        if (parent)
            path = CombinePath(parentOf(parentOf(path)), GetPathFileName(path));
        const bool listed = std::any_of(others.begin(), others.end(),
                                        [&](const std::string& other) { return EqualNoCase(other, path); });
        if (listed)
            continue;
        // The item is kept as it was written, not as the expanded or moved path, so the list can
        // be expanded again later.
        AppendListItem(kept, item);
    }
    fileList = kept;
}

void ExcludeAppFiles(const SetupContext& context, std::optional<std::string_view> leftOutKeyPath, std::string& fileList,
                     std::optional<std::string_view> directory, bool parent)
{
    for (const auto& app : EnumInstalledApps(context)) {
        // The application being removed must be left out, or its own lists would strike every one
        // of its files and nothing would be deleted.
        if (leftOutKeyPath && EqualNoCase(app.keyPath, *leftOutKeyPath))
            continue;
        // Both lists of the other application count, whichever value fileList came from. The list
        // shrinks with each pass.
        if (const auto other = ReadAppFileLists(app.keyPath))
            StrikeListedFiles(context, *other, fileList, directory, parent);
    }
}

bool RemoveAppFiles(const SetupContext& context, const std::string& keyPath, const std::string& valueName,
                    std::vector<std::string>& removedFiles, std::string* failedFile)
{
    const auto key = openKey(VendorRoot(), keyPath);
    // A missing key or value means there is nothing to delete, which counts as success. That lets
    // removeEntry call this for both values without checking which of them exist.
    if (!key)
        return true;
    auto listed = readText(*key, valueName);
    if (!listed)
        return true;

    CInstallLog log;
    // Writes to the log only when the log option is set, so the branches below can call it freely.
    const auto note = [&](LogWord entry, const std::string& path) {
        if (context.has(OptionLog))
            log.LogEntry(entry, path);
    };
    const std::string& own = context.installerPath;
    const std::string ownDirectory = parentOf(own);
    CSpoolerComponent spooler(context);
    const std::string driverDirectory = spooler.QueryDriverDirectory();

    std::string files = *listed;
    // Shared files must be struck before the first deletion, since the loop below deletes whatever
    // is still listed.
    ExcludeAppFiles(context, keyPath, files, std::nullopt, false);
    std::vector<std::string> driverFiles;
    // Driver files are considered only from spooler version 4 on. Below that, driverFiles stays
    // empty and the later search for another driver's file finds nothing.
    if (spooler.majorVersion() >= 4) {
        driverFiles = spooler.GetOtherDriversDependentFiles({});
        std::string packed;
        // Each name ends with a zero byte, the packed form that itemsOf also splits; the last zero
        // leaves an empty item, which ends the list.
        for (const auto& file : driverFiles)
            packed += file + '\0';
        StrikeListedFiles(context, packed, files, driverDirectory, false);
    }

    bool result = true;
    const CSetupLibrary library(context);
    // Reading stops at the first empty item, so anything listed after one is not deleted.
    for (const auto item : itemsOf(files, true)) {
        const std::string path = library.ExpandLddPathSpec(item);
        // The installer's own files are passed over: the running one at once, its 32-bit companion only when it
        // could not be deleted.
        if (!own.empty() && EqualNoCase(path, own)) { // NOLINT(bugprone-branch-clone)
            note(LogText::IgnoredModule, path);
        } else if (DeleteFileForced(path)) {
            DeleteDirectoryTree(parentOf(path), false);
            removedFiles.push_back(path);
            note(LogText::DeletedFile, path);
        } else if (!FileExists(path)) {
            // A file that is already gone is no failure, so a removal can be repeated after one
            // that stopped halfway.
            note("File not found:", path);
        } else if (EqualNoCase(path, CombinePath(ownDirectory, "setup32.dll"))) {
            note(LogText::IgnoredModule, path);
        } else {
            // One file that stays makes the whole call fail, but the loop goes on and deletes what
            // it can. Only the first such path is kept for the message, and the copy in the driver
            // directory is left alone.
            result = false;
            if (failedFile && failedFile->empty())
                *failedFile = path;
            note(LogText::DeletedFileError, path);
            continue;
        }
        // On NT a driver's files lie in a version directory below the driver directory, and the spooler may have
        // left a copy of them in the driver directory itself. Elsewhere a namesake there is another program's file.
        if (!isWindowsNt() || !EqualNoCase(parentOf(parentOf(path)), driverDirectory))
            continue;
        // Example: for C:\drv\3\a.dll with the driver directory C:\drv, the copy looked for is
        // C:\drv\a.dll.
        const std::string_view name = GetPathFileName(path);
        const std::string copy = CombinePath(driverDirectory, name);
        // The copy may be the running installer itself, which must not be deleted.
        if (EqualNoCase(copy, own) || !FileExists(copy)) {
            note(LogText::IgnoredModule, copy);
            continue;
        }
        // Compared by file name alone, because the other drivers' files may lie in a different
        // directory from this copy.
        const bool otherDriverNeedsIt = std::any_of(driverFiles.begin(), driverFiles.end(), [&](const std::string& f) {
            return EqualNoCase(GetPathFileName(f), name);
        });
        // The copy was not itself listed, so failing to delete it leaves the result unchanged. A
        // deleted copy is reported like a listed file.
        if (!otherDriverNeedsIt && DeleteFileForced(copy)) {
            removedFiles.push_back(copy);
            note(LogText::DeletedFile, copy);
        }
    }
    return result;
}

bool IsLinkedToOtherPrinter(const SetupContext& context, std::string_view chosenPrinters, std::string_view registryName)
{
    CSpoolerComponent spooler(context);
    const auto printers = spooler.EnumSpoolerPrinters();
    if (!printers)
        return false;
    // The chosen printers come in the same quoted comma list as the application names, so the same
    // function splits them.
    const auto chosen = LinkedAppNamesOf(chosenPrinters);
    for (const auto& printer : *printers) {
        // A chosen printer does not count as another one. Names must match exactly, including
        // case.
        if (std::find(chosen.begin(), chosen.end(), printer.name) != chosen.end())
            continue;
        const auto linked = ReadLinkedAppNames(printer.name);
        // A printer that cannot be opened is passed over and does not count as a link.
        if (!linked)
            continue;
        for (const auto& name : LinkedAppNamesOf(*linked))
            if (name == registryName)
                return true;
    }
    return false;
}

bool IsLinkedToChosenPrinters(const SetupContext& context, std::string_view chosenPrinters,
                              std::string_view registryName)
{
    for (const auto& printer : LinkedAppNamesOf(chosenPrinters)) {
        const auto linked = ReadLinkedAppNames(printer);
        if (!linked)
            continue;
        // The first chosen printer that links the application settles the answer, for the other
        // printers are the same whichever chosen one was found. Example: with P1 chosen and both
        // P1 and P2 linking the application, the result is false and it stays.
        for (const auto& name : LinkedAppNamesOf(*linked))
            if (name == registryName)
                return !IsLinkedToOtherPrinter(context, chosenPrinters, registryName);
    }
    return false;
}

CApplicationRemoval::CApplicationRemoval(SetupContext& context, SetupUi& ui, ListChoice listChoice,
                                         ChosenPrinters chosenPrinters)
    : context_(context), ui_(ui), listChoice_(std::move(listChoice)), chosenPrinters_(std::move(chosenPrinters))
{
}

bool CApplicationRemoval::isChosen(const InstalledApp& entry) const
{
    // Without a callback the choice is -1, which leaves the decision to the printer links.
    const int choice = listChoice_ ? listChoice_(entry) : -1;
    if (choice >= 0)
        return choice > 0;
    return IsLinkedToChosenPrinters(context_, chosenPrinters_ ? chosenPrinters_() : std::string{},
                                    entry.registryName());
}

bool CApplicationRemoval::asksQuestions() const
{
    // Questions belong to an uninstall that shows windows and was not started by another
    // installer.
    return context_.has(OptionUninstall) && !context_.has(OptionNoDisplay) && !context_.has(OptionCalledByInstaller);
}

bool CApplicationRemoval::showsFailure() const
{
    // Stricter than asksQuestions: an unattended run and one from an installed driver show no
    // failure message either.
    return context_.has(OptionUninstall) && !context_.has(OptionNoDisplay) && !context_.has(OptionUnattended) &&
           !context_.has(OptionFromInstalledDriver) && !context_.has(OptionCalledByInstaller);
}

bool CApplicationRemoval::removeEntry(const InstalledApp& entry, std::vector<std::string>& removedFiles,
                                      std::string& failedFile)
{
    // Both lists must be cleared before the records go. If the first fails, the second is not
    // tried and the key stays, so the application is still listed for another attempt.
    if (!RemoveAppFiles(context_, entry.keyPath, std::string(kInstalledFiles), removedFiles, &failedFile) ||
        !RemoveAppFiles(context_, entry.keyPath, std::string(kRemoveFileInfo), removedFiles, &failedFile))
        return false;
    CUninstallRecords(UninstallContextOf(context_)).RemoveApplicationRecord(entry.registryName(), removedFiles);
    if (deleteKeyTree(VendorRoot(), entry.keyPath)) {
        // The vendor key goes too once its last application is gone. A key that cannot be opened
        // does not count as empty and is left.
        std::string vendor = entry.keyPath;
        StripLastPathComponent(vendor);
        const auto key = openKey(VendorRoot(), vendor);
        const bool empty = key && subkeysOf(*key).empty();
        if (empty)
            deleteKeyTree(VendorRoot(), vendor);
    }
    return true;
}

SetupResultId CApplicationRemoval::NextApplicationRemoval(std::vector<std::string>* removedFiles, std::size_t& index,
                                                          bool& more, std::string& uninstallCommand)
{
    // The entries are read once and then kept, so index still means the same application in later
    // calls, although removed keys have vanished from the registry.
    if (entries_.empty())
        entries_ = EnumInstalledApps(context_);
    if (entries_.empty()) {
        more = false;
        return SetupResultId::RemovalComplete;
    }
    // The pointer is kept, so the caller's list must live as long as calls that pass none may
    // follow. Until a list is given, the object's own one collects the paths.
    if (removedFiles)
        removedFiles_ = removedFiles;
    // A call that begins without the permission to ask keeps it off to its end.
    const bool mayAsk = more;
    SetupResultId result = SetupResultId::RemovalComplete;
    CInstallLog log;
    for (; index < entries_.size(); ++index) {
        // A copy, so the entry holds still while the callbacks and the user interface run;
        // entries() lets a caller change the list.
        const InstalledApp entry = entries_[index];
        if (!isChosen(entry))
            continue;
        if (context_.has(OptionLog))
            log.LogEntry(LogText::RemovedSoftware, entry.caption + "," + entry.keyPath);
        // Set before the question and before a command is handed out, so the caller can name the
        // application when this returns.
        currentCaption_ = entry.caption;
        // An uninstaller runs once for its application; whatever it leaves is cleaned up without asking again.
        const bool commandRan =
            std::find_if(commandsHandedOut_.begin(), commandsHandedOut_.end(), [&](const std::string& path) {
                return EqualNoCase(path, entry.keyPath);
            }) != commandsHandedOut_.end();
        // An invisible application is removed without a question. Refusing leaves the application
        // in place and moves on to the next.
        if (mayAsk && !commandRan && asksQuestions() && !entry.invisible) {
            const std::string question =
                FormatMessageText(LoadMessageText(context_, {}, kDeleteQuestion), entry.caption);
            if (!ui_.askYesNo(question))
                continue;
        }
        if (mayAsk && !commandRan) {
            // Returns without advancing index. The caller's next call comes back to this entry,
            // finds its key path in commandsHandedOut_, skips question and command, and goes on to
            // removeEntry.
            if (const std::string command = valueText(entry.keyPath, kUninstallString); !command.empty()) {
                commandsHandedOut_.push_back(entry.keyPath);
                uninstallCommand = command;
                return result;
            }
        }
        std::string failedFile;
        // A failure stays in the result for the rest of the call, but the applications after it
        // are still removed.
        if (!removeEntry(entry, *removedFiles_, failedFile)) {
            result = kFilesInUse;
            if (showsFailure()) {
                // An application without a caption is named by its key path, so the message does
                // not have a gap.
                const std::string application = entry.caption.empty() ? entry.keyPath : entry.caption;
                ui_.showCaptionedMessage(
                    LoadMessageText(context_, {}, kRemovalTitle),
                    FormatMessageText(LoadMessageText(context_, {}, kFilesInUse), parentOf(failedFile), application));
            }
        }
        more = true;
    }
    more = false;
    return result;
}

} // namespace setup
