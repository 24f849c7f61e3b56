// The default printer's settings as the person at the PC opens them: on Windows 95 the printer's properties with
// the driver's pages, on Windows 3.1 the driver's own settings dialog.
#pragma once

namespace launcher {

// Runs in a task of the PC until the settings close: -1 when they cannot be shown, else the sheet's result.
int showDefaultPrinterSettings();

} // namespace launcher
