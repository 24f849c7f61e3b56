// Removing the utility applications that the installer recorded below the vendor key: which are installed, which of
// their files nothing else still uses, and the removal of one application after the other, handing back the uninstall
// command of an application that brought its own uninstaller.
//
//     <vendor key>\<registry name>     caption, Description, Installer Version, Invisible, Installed Files,
//                                      removefileinfo, UninstallString
//
// An application's four values are kept apart here, never joined into one text: a comma in a caption or a
// description must not shift the key that is deleted or the invisible mark.
#pragma once

#include "src/setup/engine/setupcontext.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

struct InstalledApp {
    std::string caption;
    std::string keyPath; // the vendor key, a backslash and the registry name
    std::string description;
    bool invisible = false;

    std::string_view registryName() const;
};

// The applications under the vendor key that have an "Installer Version"; none when the key cannot be opened.
std::vector<InstalledApp> EnumInstalledApps(const SetupContext& context);

// "Installed Files" and "removefileinfo" of the key joined by a comma; none when neither is there.
std::optional<std::string> ReadAppFileLists(const std::string& keyPath);

// Strikes from the file list (a comma list of path specs, changed in place) every item that the other list names.
// The other list's items end at a comma or a zero byte, and the list at an empty item, so that a comma list and a
// packed list of names both read. With a directory, relative items are taken inside it; with the parent flag, the
// file list's items are moved one directory up before they are compared.
void StrikeListedFiles(const SetupContext& context, std::string_view otherList, std::string& fileList,
                       std::optional<std::string_view> directory, bool parent);
// Strikes the files that another installed application lists (every application when none is left out).
void ExcludeAppFiles(const SetupContext& context, std::optional<std::string_view> leftOutKeyPath, std::string& fileList,
                     std::optional<std::string_view> directory, bool parent);

// Deletes the files that the key's value lists, except the installer, those that other applications or installed
// printer drivers still use, and a setup32.dll beside the installer that cannot go. Each deleted path is appended to
// the list. False when a listed file stayed; its path is then in `failedFile`.
bool RemoveAppFiles(const SetupContext& context, const std::string& keyPath, const std::string& valueName,
                    std::vector<std::string>& removedFiles, std::string* failedFile = nullptr);

// True when an installed printer other than the chosen ones (a comma list) links the application.
bool IsLinkedToOtherPrinter(const SetupContext& context, std::string_view chosenPrinters,
                            std::string_view registryName);
// True when a chosen printer links the application and no other printer does.
bool IsLinkedToChosenPrinters(const SetupContext& context, std::string_view chosenPrinters,
                              std::string_view registryName);

// The removal of the chosen applications, one call at a time.
class CApplicationRemoval {
public:
    // Whether an entry is chosen: positive chosen, 0 not, -1 when the caller's list does not decide, and then the
    // links to the chosen printers decide.
    using ListChoice = std::function<int(const InstalledApp&)>;
    using ChosenPrinters = std::function<std::string()>;

    CApplicationRemoval(SetupContext& context, SetupUi& ui, ListChoice listChoice, ChosenPrinters chosenPrinters);

    std::vector<InstalledApp>& entries() { return entries_; }
    const std::string& currentCaption() const { return currentCaption_; }

    // Removes the chosen applications from `index` on. With `more` set on entry, it may ask before each removal
    // and hand out an uninstall command: then it returns with `more` still set, `index` at that application and the
    // command in `uninstallCommand`. Otherwise `more` comes back clear. 536, or 592 when an application's files
    // could not all be deleted. A given list of removed files is remembered for later calls without one.
    SetupResultId NextApplicationRemoval(std::vector<std::string>* removedFiles, std::size_t& index, bool& more,
                                         std::string& uninstallCommand);

    bool isChosen(const InstalledApp& entry) const;

private:
    bool asksQuestions() const;
    bool showsFailure() const;
    bool removeEntry(const InstalledApp& entry, std::vector<std::string>& removedFiles, std::string& failedFile);

    SetupContext& context_;
    SetupUi& ui_;
    ListChoice listChoice_;
    ChosenPrinters chosenPrinters_;
    std::vector<InstalledApp> entries_;
    std::vector<std::string> commandsHandedOut_; // key paths whose uninstall command has run once
    std::vector<std::string> ownRemovedFiles_;
    std::vector<std::string>* removedFiles_ = &ownRemovedFiles_;
    std::string currentCaption_;
};

} // namespace setup
