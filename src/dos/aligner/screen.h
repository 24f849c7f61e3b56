// The utility's screens: model, port, paper, patterns, and the three message screens, each a titled window with
// texts from the message table.
#pragma once

#include "src/dos/toolkit/winapi.h"

#include <string>

namespace aligner {

short StartVireoMWin(short root, bw::BwEventProc procedure, short models, const char* const* names, short selected);
short SelPortMWIN(short root, bw::BwEventProc procedure, short ports, short remembered);
short ConfirmSheetPrnMWIN(short root, bw::BwEventProc procedure);
short PrinterCheckMWIN(short root, bw::BwEventProc procedure, short port);
short SelCategoryMWIN(short root, bw::BwEventProc procedure, short* chosen);
short ErrorPrintMWin(short root, bw::BwEventProc procedure);
short ErrorInfoFileMWin(short kind, short root, bw::BwEventProc procedure);
void SelPortDestroy(short window);
void AdjustPatternDestroy(short window);

// The seven information lines of the model screen for the current model, as coloured cells (key 17).
void refillModelInformation();
// Replaces the item count in a pattern-screen line: the first %d or %2d; %% stands for %.
std::string substituteCount(const char* text, int count);

} // namespace aligner
