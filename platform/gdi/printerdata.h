// The printer-data services that drivers keep their settings in: per-printer values in the PC's printer store
// (on Windows 95 and later), and GDI's environment, one block a port, kept while the PC runs.
#pragma once

#include "platform/kernel/exports.h"
#include "platform/win/types.h"

namespace win {

// `valueName` may be a number in place of a text: INT_PD_DEFAULT_DEVMODE or INT_PD_PRINTER_MODEL. Results are the
// store's: 0 for success, ERROR_MORE_DATA with the size needed in `needed` when the buffer is too small.
DWORD DrvGetPrinterData(const char* printer, const char* valueName, DWORD* type, BYTE* data, int size, DWORD* needed);
DWORD DrvSetPrinterData(const char* printer, const char* valueName, DWORD type, const BYTE* data, DWORD size);

inline constexpr Export<282, "DRVGETPRINTERDATA", decltype(DrvGetPrinterData)> DRVGETPRINTERDATA;
inline constexpr Export<281, "DRVSETPRINTERDATA", decltype(DrvSetPrinterData)> DRVSETPRINTERDATA;

// The environment of a port: the bytes copied (with no buffer, the size of the block), 0 when there is none.
int GetEnvironment(const char* port, void* buffer, UINT size);
// Sets the port's block; a size of 0 removes it. The bytes kept, or -1.
int SetEnvironment(const char* port, const void* data, UINT size);

inline constexpr Export<133, "GETENVIRONMENT", decltype(GetEnvironment)> GETENVIRONMENT;
inline constexpr Export<132, "SETENVIRONMENT", decltype(SetEnvironment)> SETENVIRONMENT;

} // namespace win

namespace win::gdi {

// Puts the services among GDI's exports, where drivers look for them by name. GDI does so before it loads a printer
// driver; a host that lets programs load drivers otherwise calls it when the PC starts.
void offerPrinterDataServices();

} // namespace win::gdi
