// The Windows 95 family's own printer deletion (msprint2's PrinterSetup32), as the Printers folder deletes a printer:
// the printer goes, and when no other printer uses its driver, the driver, the files of the driver that no other
// driver names, and the printer's device in the device installer.
#pragma once

#include "platform/win/types.h"

namespace win {

inline constexpr UINT PRINTER_SETUP_DELETE = 8;

// With the command PRINTER_SETUP_DELETE (the flags are not looked at): true when the printer was deleted. Elsewhere
// than on the Windows 95 family, or for another command, false.
BOOL PrinterSetup32(DWORD window, UINT command, UINT flags, const char* printerName, void* reserved);

} // namespace win
