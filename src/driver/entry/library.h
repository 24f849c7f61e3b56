// The driver's library-wide state: one copy for every caller of the loaded driver, made at the library's entry and
// let go at its exit. It holds the driver's own module, its language library, the Windows version word that decides
// where settings are kept, GDI's printer-data procedures, and the working settings that every ENABLE merges into.
#pragma once

#include "platform/gdi/printerdata.h"
#include "platform/win/types.h"
#include "src/driver/settings/driver_settings.h"

#include <cstdint>

namespace inkdrv {

// The version word of Windows 95 and later, set whenever GDI offers both printer-data services.
inline constexpr std::uint16_t kWindows95Version = 0x035F;

struct DriverLibrary {
    win::HINSTANCE instance = 0;
    win::HINSTANCE language = 0; // inklang, kept when its load succeeded
    std::uint16_t windowsVersion = 0;
    win::HMODULE gdi = 0;
    decltype(win::DRVGETPRINTERDATA)::Function getPrinterData = nullptr;
    decltype(win::DRVSETPRINTERDATA)::Function setPrinterData = nullptr;
    DriverSettings working{};
};

DriverLibrary& driverLibrary();

inline bool Windows95Mode()
{
    return driverLibrary().windowsVersion >= kWindows95Version;
}

// The library entry and exit: 1 loaded, 0 refused; the exit always answers 1.
int StartDriver(win::HINSTANCE instance);
int EndDriver(int exitCode);

} // namespace inkdrv
