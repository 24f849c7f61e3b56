// Setting the package up on a PC the way a person would: from its installation disks, with the installer. A new PC
// gets it before its first job, and a PC whose disks have been built anew since gets it again.
#pragma once

#include <string>

namespace launcher {

// The printer that the installer sets up, the one every job prints to.
inline constexpr const char* kPrinterName = "NORIK Corvex COLOR 5290";

// Puts the installation disks built beside the corvex command in drive D: of the PC, as the person's CD would be;
// false when they are not built.
bool insertInstallationDisks();

// A new PC gets its country's formats in win.ini [intl], as Windows' own setup leaves them: it is set up for Portugal,
// as its DOS code page is, with A4 paper and millimetres, the 24-hour clock with two-digit hours and day-first dates.
// A PC that has the section keeps it.
void setUpCountry();

// Runs setup.exe unattended from the disks built beside the corvex command (in drive D: of the PC) when the PC lacks
// the printer or the disks are newer than its last installation. Empty when the package is there, else why not.
std::string installPackage();

} // namespace launcher
