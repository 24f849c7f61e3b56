// The end of a removal: when nothing of the maker's printing software is left, the installer takes its own Uninstall
// entry away and leaves a batch file that deletes the installer, its 32-bit companion and the batch file itself once
// the installer has ended.
#pragma once

#include "src/setup/engine/setupcontext.h"

#include <optional>
#include <string>
#include <vector>

namespace setup {

// True while something of the maker stays installed: a removed driver's file that is still there (another printer
// kept it), a printer of the maker's drivers, or a product of the maker that uses the installer's records.
bool IsVendorPrinterLeft(const SetupContext& context, const std::vector<std::string>& removedDriverFiles);
// True when no other Uninstall entry and no installed driver needs this installer's file.
bool IsInstallerFree(const SetupContext& context);
// Writes NKUNINST.BAT in the system directory and starts it, unless the option skipm says not to; its path.
std::optional<std::string> WriteUninstallBatch(const SetupContext& context);
// After the last removal of a run: the batch file when the installer is free, then the Uninstall entry goes.
void FinishRemoval(SetupContext& context, const std::vector<std::string>& removedDriverFiles);

} // namespace setup
