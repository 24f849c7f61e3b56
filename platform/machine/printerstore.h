// The printer store: the installed printer drivers and printers of the PC, with each printer's data values. The
// spooler services and GDI's printer-data calls both stand on it, so that what one writes the other reads.
//
// Everything is kept in the registry, under the machine's print branch. A printer's model value is the name of its
// driver, so a renamed printer still leads its driver to the model. On the Windows that keep win.ini in step with
// the spooler (95, 98, NT 4 and later), adding or deleting a printer and changing the default rewrite [devices],
// [PrinterPorts] and [windows] "device", and the change is announced through a hook that the window services point
// at their WM_WININICHANGE broadcast.
#pragma once

#include "platform/machine/registry.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win::machine {

class Machine;

struct PrinterDriver {
    std::string name; // "NORIK Corvex COLOR 5290"
    std::string environment;
    std::string driverPath; // "C:\WINDOWS\SYSTEM\INKDRV.DRV"
    std::string dataFile;
    std::string configFile;
    std::string helpFile;
    std::vector<std::string> dependentFiles;
    std::string monitorName;
    std::string defaultDataType;
    DWORD version = 0;
    friend bool operator==(const PrinterDriver&, const PrinterDriver&) = default;
};

struct Printer {
    std::string name;
    std::string driverName;
    std::string port; // "LPT1:"
    std::string comment;
    std::string location;
    std::string shareName;
    std::string separatorFile; // printed ahead of each job
    std::string printProcessor;
    std::string dataType;
    std::string parameters;
    DWORD attributes = 0;
    DWORD priority = 1;
    DWORD defaultPriority = 0;
    DWORD startTime = 0;
    DWORD untilTime = 0;
    // How long the port may report the printer off line, and how long a transmission is retried (milliseconds).
    DWORD notSelectedTimeout = 15000;
    DWORD retryTimeout = 45000;
    // The printer's default device mode, as its driver gave it; empty until one is set.
    std::vector<BYTE> devMode;
    friend bool operator==(const Printer&, const Printer&) = default;
};

inline constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x04;

// GDI's printer-data calls name two values by number instead of by text.
enum PredefinedPrinterData : std::uintptr_t { INT_PD_DEFAULT_DEVMODE = 1, INT_PD_PRINTER_MODEL = 2 };
inline constexpr std::string_view kDefaultDevModeValue = "Default DevMode";
inline constexpr std::string_view kPrinterModelValue = "Printer Model";
// The value name for a number given in place of a name, or the name itself.
std::string printerDataName(const char* nameOrNumber);

inline constexpr LONG ERROR_PRINTER_DRIVER_ALREADY_INSTALLED = 1795;
inline constexpr LONG ERROR_PRINTER_DRIVER_IN_USE = 3001;

class PrinterStore {
public:
    explicit PrinterStore(Machine& machine) : machine_(machine) {}

    LONG addDriver(const PrinterDriver& driver);
    std::optional<PrinterDriver> driver(std::string_view name) const;
    std::vector<PrinterDriver> drivers() const;
    LONG deleteDriver(std::string_view name); // refused while a printer uses it

    // Refuses a name with a comma, an existing name and a driver that is not installed.
    LONG addPrinter(const Printer& printer);
    std::optional<Printer> printer(std::string_view name) const;
    std::vector<Printer> printers() const; // in name order
    // Changes a printer; a new name renames it, keeping its data values.
    LONG setPrinter(std::string_view name, const Printer& changed);
    LONG deletePrinter(std::string_view name);

    std::optional<std::string> defaultPrinter() const;
    LONG setDefaultPrinter(std::string_view name);

    // A printer's data values. The model value is the driver's name, read-only. The answer follows GDI's
    // DrvGetPrinterData: ERROR_MORE_DATA with the size needed when the buffer is too small.
    LONG getData(std::string_view printer, std::string_view valueName, DWORD* type, BYTE* data, DWORD size,
                 DWORD* needed) const;
    LONG setData(std::string_view printer, std::string_view valueName, DWORD type, const BYTE* data, DWORD size);
    LONG deleteData(std::string_view printer, std::string_view valueName);

    // Called with the section's name after the store rewrote it in win.ini.
    void setWinIniChangeHook(std::function<void(std::string_view section)> hook) { winIniChanged_ = std::move(hook); }

private:
    Registry* registry() const;
    bool keepsWinIni() const;
    void writeWinIni(const Printer* added, std::string_view removed);
    void writeDefaultDevice();
    std::string driverBaseName(std::string_view driverName) const;

    Machine& machine_;
    std::function<void(std::string_view)> winIniChanged_;
};

} // namespace win::machine
