// The 32-bit print spooler of Windows 95 and NT: printer drivers, printers and their data, over the machine's printer
// store, so that what an installer adds here GDI and the spool manager find.
//
// Queries follow the system's two-call form: asked with too small a buffer (or none), a call fails with
// ERROR_INSUFFICIENT_BUFFER and gives the size it needs; the second call lays the records out at the buffer's start
// and their strings behind them, every pointer pointing into the same buffer. Windows 3.1 has no spooler: every call
// fails there with ERROR_CALL_NOT_IMPLEMENTED.
#pragma once

#include "platform/win/types.h"

#include <cstdint>

namespace win {

struct DEVMODE;

inline constexpr DWORD ERROR_UNKNOWN_PRINT_MONITOR = 3000;
inline constexpr DWORD ERROR_PRINTER_DRIVER_IN_USE = 3001;
inline constexpr DWORD ERROR_PRINTER_DRIVER_ALREADY_INSTALLED = 1795;
inline constexpr DWORD ERROR_CANCELLED = 1223;

inline constexpr DWORD PRINTER_ENUM_LOCAL = 0x02;
inline constexpr DWORD PRINTER_ENUM_CONNECTIONS = 0x04;
inline constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT_FLAG = 0x04;
inline constexpr DWORD PRINTER_ATTRIBUTE_NETWORK = 0x10;
inline constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x40;
inline constexpr DWORD PRINTER_ACCESS_ADMINISTER = 0x04;
inline constexpr DWORD PRINTER_ACCESS_DELETE = 0x00010000;

// A spooler printer handle; 0 is none.
using SpoolHandle = std::uintptr_t;

struct DRIVER_INFO_1 {
    char* pName;
};

struct DRIVER_INFO_3 {
    DWORD cVersion;
    char* pName;
    char* pEnvironment;
    char* pDriverPath;
    char* pDataFile;
    char* pConfigFile;
    char* pHelpFile;
    char* pDependentFiles; // names ended by zeros, an empty name last
    char* pMonitorName;
    char* pDefaultDataType;
};

struct PRINTER_INFO_2 {
    char* pServerName;
    char* pPrinterName;
    char* pShareName;
    char* pPortName;
    char* pDriverName;
    char* pComment;
    char* pLocation;
    void* pDevMode;
    char* pSepFile;
    char* pPrintProcessor;
    char* pDatatype;
    char* pParameters;
    void* pSecurityDescriptor;
    DWORD Attributes;
    DWORD Priority;
    DWORD DefaultPriority;
    DWORD StartTime;
    DWORD UntilTime;
    DWORD Status;
    DWORD cJobs;
    DWORD AveragePPM;
};

// A printer's port and time-outs (milliseconds); the spooler keeps the time-outs for its port monitor.
struct PRINTER_INFO_5 {
    char* pPrinterName;
    char* pPortName;
    DWORD Attributes;
    DWORD DeviceNotSelectedTimeout;
    DWORD TransmissionRetryTimeout;
};

struct PORT_INFO_1 {
    char* pName;
};

struct PORT_INFO_2 {
    char* pPortName;
    char* pMonitorName;
    char* pDescription;
    DWORD fPortType;
    DWORD Reserved;
};

struct PRINTPROCESSOR_INFO_1 {
    char* pName;
};

inline constexpr DWORD ERROR_PRINT_PROCESSOR_ALREADY_INSTALLED = 3005;

struct MONITOR_INFO_1 {
    char* pName;
};

struct MONITOR_INFO_2 {
    char* pName;
    char* pEnvironment;
    char* pDLLName;
};

inline constexpr DWORD ERROR_PRINT_MONITOR_ALREADY_INSTALLED = 3006;
inline constexpr DWORD ERROR_PRINT_MONITOR_IN_USE = 3008;
inline constexpr DWORD ERROR_INVALID_LEVEL = 124;

struct PRINTER_DEFAULTS {
    char* pDatatype;
    void* pDevMode;
    DWORD DesiredAccess;
};

// Levels 2 and 3 take a DRIVER_INFO_3 (level 2 ignores the fields after pConfigFile).
BOOL AddPrinterDriverA(const char* server, DWORD level, const void* info);
BOOL EnumPrinterDriversA(const char* server, const char* environment, DWORD level, BYTE* buffer, DWORD size,
                         DWORD* needed, DWORD* returned);
BOOL GetPrinterDriverDirectoryA(const char* server, const char* environment, DWORD level, BYTE* buffer, DWORD size,
                                DWORD* needed);
// Refused while a printer uses the driver.
BOOL DeletePrinterDriverA(const char* server, const char* environment, const char* driverName);

// Level 2 only; the handle of the new printer, or 0.
SpoolHandle AddPrinterA(const char* server, DWORD level, const void* info);
BOOL OpenPrinterA(const char* printerName, SpoolHandle* printer, const PRINTER_DEFAULTS* defaults);
BOOL ClosePrinter(SpoolHandle printer);
BOOL DeletePrinter(SpoolHandle printer);
// Levels 2 and 5 (PRINTER_INFO_1 is not offered).
BOOL EnumPrintersA(DWORD flags, const char* name, DWORD level, BYTE* buffer, DWORD size, DWORD* needed,
                   DWORD* returned);
BOOL GetPrinterA(SpoolHandle printer, DWORD level, BYTE* buffer, DWORD size, DWORD* needed);
// Level 2: the port, comment, location and the default attribute are taken over; level 5: the port, the default
// attribute and the two time-outs.
BOOL SetPrinterA(SpoolHandle printer, DWORD level, const void* info, DWORD command);
BOOL GetPrinterDriverA(SpoolHandle printer, const char* environment, DWORD level, BYTE* buffer, DWORD size,
                       DWORD* needed);

// The printer's device mode, from its driver. Mode 0 answers the size of the driver's device mode; DM_OUT_BUFFER
// fills the output, from the input with DM_IN_BUFFER, else from the printer's default device mode; DM_IN_PROMPT shows
// the driver's settings first and answers IDOK or IDCANCEL. -1 is failure.
inline constexpr DWORD DM_OUT_BUFFER = 2;
inline constexpr DWORD DM_IN_PROMPT = 4;
inline constexpr DWORD DM_IN_BUFFER = 8;
LONG DocumentPropertiesA(HWND window, SpoolHandle printer, const char* deviceName, DEVMODE* output,
                         const DEVMODE* input, DWORD mode);
// The driver's settings of the printer, shown to the person; what is confirmed becomes the printer's default device
// mode. False when cancelled (ERROR_CANCELLED) or when the driver cannot be asked.
BOOL PrinterProperties(HWND window, SpoolHandle printer);

// The PC's ports: its parallel and serial ports, FILE: and the other ports that win.ini [ports] lists.
BOOL EnumPortsA(const char* server, DWORD level, BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned);

// Print processors: "WinPrint" is the system's own and always there; others are added with their file, which must
// lie in the print-processor directory, and are kept in the registry below the environment's key.
BOOL AddPrintProcessorA(const char* server, const char* environment, const char* pathName,
                        const char* printProcessorName);
BOOL EnumPrintProcessorsA(const char* server, const char* environment, DWORD level, BYTE* buffer, DWORD size,
                          DWORD* needed, DWORD* returned);
BOOL DeletePrintProcessorA(const char* server, const char* environment, const char* printProcessorName);
BOOL GetPrintProcessorDirectoryA(const char* server, const char* environment, DWORD level, BYTE* buffer, DWORD size,
                                 DWORD* needed);

// Port monitors: "Local Port" is the system's own and always there; others are added (level 2) with their file,
// which must lie in the system directory, and kept in the registry. A monitor that a driver names is not deleted.
BOOL AddMonitorA(const char* server, DWORD level, const void* info);
BOOL EnumMonitorsA(const char* server, DWORD level, BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned);
BOOL DeleteMonitorA(const char* server, const char* environment, const char* monitorName);

// The error code itself (0 success).
DWORD SetPrinterDataA(SpoolHandle printer, const char* valueName, DWORD type, const BYTE* data, DWORD size);
DWORD GetPrinterDataA(SpoolHandle printer, const char* valueName, DWORD* type, BYTE* data, DWORD size, DWORD* needed);

} // namespace win
