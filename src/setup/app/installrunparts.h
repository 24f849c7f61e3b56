// What the install run's steps share across their files: the run's log, the wait between looks at a started
// program, the boxes and questions shown over the sheet, and the printers that the printer page hands out.
#pragma once

#include "src/setup/app/setupsheet.h"
#include "src/setup/engine/installlog.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace setupapp {

// How often a run that waits for a program to unload looks again.
inline constexpr win::UINT kWaitMilliseconds = 1000;

setup::CInstallLog& runLog();
// An information box over the sheet while a step runs; none under nodisp.
std::unique_ptr<appframe::CDialog> showInfoBox(CSetupSheet& sheet, std::string_view text);
bool askYesNo(CSetupSheet& sheet, std::string_view question);
// The chosen printers and their ports, two comma lists in the same order.
std::pair<std::string, std::string> chosenPrinters(CSetupSheet& sheet);

// The start of a removal run: the chosen printers' drivers are noted, then the applications go first; non-zero when
// the sheet may end now.
int StartRemovalRun(CSetupSheet& sheet, const std::string& printers, const std::string& ports);

} // namespace setupapp
