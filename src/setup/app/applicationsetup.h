// One utility application of the setup script, as its page on the setup sheet sees it: whether it is offered and
// chosen, where it goes, which of its files are queued for the printer chosen, and, after the copy, what is recorded
// of it: the registry values below the vendor key, the link from its printers, the list of installed files, its
// uninstall command and its startup items. The removal reads what is recorded here.
//
// The application's [setup] line: key the application word;
//     1 caption   2 "never" | "ever" | "invisible" | "yes" | "no", "ieee1284", "no" (no startup-group offer)
//     3 destination ("!" fixes it)   4 key of its description in [express]   5 registry name   6 subkey of "Path"
//     8 uninstall program, its arguments
#pragma once

#include "src/setup/engine/copyengine.h"
#include "src/setup/engine/setupcontext.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

// The dependent drivers of an application, from the "dependentdrivers" lines keyed by it or by nothing.
std::vector<std::string> CollectDependentDrivers(const SetupContext& context, std::string_view application);
// True when the application needs no driver, or an installed printer uses one of them.
bool HasPrinterForDependentDrivers(const SetupContext& context, std::string_view application);
// True when the application needs no driver, or the script can install one of them.
bool HasDependentDriverInSetupInfo(const SetupContext& context, std::string_view application);

// A script destination code "/@n" or "\@n" (decimal or 0x hexadecimal), taken to 16 bits; none otherwise.
std::optional<std::uint16_t> ParseDirectoryCode(std::string_view text);

// A destination that can be stored in the comma lists of the registry and the setup script: no comma, equals sign
// or double quote, which would cut the list and send a removal to another directory.
bool IsStorableDestination(std::string_view directory);

// The path spec of a destination in "Installed Files": "0:" below the Windows directory, "0:system" below the 16-bit
// system directory, "0:system32" below the system directory, else the full path.
std::string InstalledFileSpec(const SetupContext& context, std::string_view directory, std::string_view fileName);

class CApplicationSetup {
public:
    // forced: the word came from /A.
    CApplicationSetup(SetupContext& context, std::string appKey, bool forced);

    const std::string& appKey() const { return appKey_; }
    const std::string& tabText() const { return tabText_; }
    const std::string& registryName() const { return registryName_; }
    const std::string& description() const { return description_; }
    const std::string& destination() const { return destination_; }
    const std::string& selectedPrinter() const { return selectedPrinter_; }
    bool visible() const { return visible_; }
    bool invisible() const { return invisible_; }
    bool installChosen() const { return installChosen_; }
    bool fixedDestination() const { return fixedDestination_; }
    bool inStartupSection() const { return inStartupSection_; }
    bool startupWanted() const { return startupWanted_; }
    bool makeStartupItems() const { return makeStartupItems_; }
    bool hasKeylessLines() const { return hasKeylessLines_; }
    // Whether some of the application's files are meant for the chosen printer.
    bool applies() const { return applies_; }

    void setInstallChosen(bool chosen);
    void setMakeStartupItems(bool make) { makeStartupItems_ = make; }
    // False, and the destination unchanged, for a directory that cannot be stored.
    bool setDestination(std::string_view directory);

    // Follows the printers chosen on the printer page (none: the sheet has no printer page). True when the choice
    // changed, and the page's controls must follow.
    bool UpdateForPrinter(std::optional<std::string> chosenPrinters);
    bool IsSelected(std::optional<std::string> chosenPrinters);

    // The application's files for the chosen printer, queued under its word; the number added.
    std::size_t QueueAppFiles(CopyList& list);
    // After a complete copy: false when nothing was recorded.
    bool InstallApplication(std::string_view printer, const CopyList& list);

private:
    void copyAppFilesToDriverDirs(const CopyList& list);
    void recordInstalledFiles(const std::string& keyPath, const CopyList& list);
    void writeUninstallString(std::string_view uninstaller, const CopyList& list);
    std::string installerVersionText() const;

    SetupContext& context_;
    std::string appKey_;
    std::string tabText_;
    std::string registryName_;
    std::string description_;
    std::string destination_;
    std::string selectedPrinter_;
    std::vector<const ScriptSection*> appSections_;
    int selected_ = 0; // -1 counts as chosen
    bool visible_ = false;
    bool installChosen_ = false;
    bool invisible_ = false;
    bool hasKeylessLines_ = false;
    bool hasKeyedLines_ = false;
    bool inStartupSection_ = false;
    bool makeStartupItems_ = false;
    bool startupWanted_ = true;
    bool fixedDestination_ = false;
    bool applies_ = false;
};

} // namespace setup
