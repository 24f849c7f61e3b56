// The services the driver's settings entries take, bound as the driver binds them over its language library and a
// module holding the driver's resources: printer data only where GDI offers it.
#pragma once

#include "platform/gdi/printerdata.h"
#include "platform/kernel/loader.h"
#include "src/driver/settings/extdevicemode.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace inkdrv::test {

inline constexpr const char* kModel = "NORIK Corvex COLOR 5290";

// Puts the two modules into the running PC's system folder unless they are there, and loads them; one that cannot
// be loaded is left as its failed handle, for the caller to see. hostPathOf maps a DOS path of the PC to the host.
inline SettingsServices bindSettingsServices(const std::function<std::filesystem::path(std::string_view)>& hostPathOf)
{
    for (const char* file : {"inklang.dll", "testdrv.drv"}) {
        const auto target = hostPathOf(std::string("C:\\WINDOWS\\SYSTEM\\") + file);
        if (!std::filesystem::exists(target))
            std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / file, target);
    }
    SettingsServices services;
    services.model.language = win::LoadLibrary("inklang.dll");
    services.model.driver = win::LoadLibrary("testdrv.drv");
    win::gdi::offerPrinterDataServices();
    const auto gdi = win::GetModuleHandle("GDI");
    services.model.getPrinterData = win::GetProcAddress(gdi, win::DRVGETPRINTERDATA);
    services.setPrinterData = win::GetProcAddress(gdi, win::DRVSETPRINTERDATA);
    services.windowsVersion = services.model.getPrinterData && services.setPrinterData ? 0x035F : 0x030A;
    return services;
}

} // namespace inkdrv::test
