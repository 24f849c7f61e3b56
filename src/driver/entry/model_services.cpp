/*
 * Thin adapters that let the entries reach the model lookup and the device-mode code without
 * gathering the settings services themselves.
 */
#include "src/driver/entry/model_services.h"

#include "src/driver/info/driver_entries.h"
#include "src/driver/model/model_loader.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace inkdrv {

const std::uint8_t* LoadModelBlock(char (&name)[model::kDeviceNameRoom], const char* port, const char* alternative)
{
    // Reads at most the room less one, so a full buffer without a terminator is not overrun.
    std::string resolved(name, strnlen(name, sizeof name - 1));
    const auto* block = model::LoadModelBlock(resolved, port ? port : "", alternative ? alternative : "",
                                              DriverSettingsServices().model);
    // The lookup may change the resolved name. It is copied back only on success, so after a null
    // answer the caller's buffer is unchanged.
    if (block)
        std::snprintf(name, sizeof name, "%s", resolved.c_str());
    return block;
}

void FreeModelBlock(const std::uint8_t* block)
{
    model::FreeModelBlock(block);
}

model::ModelView ViewOf(const std::uint8_t* block)
{
    return model::ViewOfModelBlock(block);
}

std::int16_t ExtDeviceMode(win::HWND window, win::HINSTANCE driver, win::DEVMODE* output, const char* device,
                           const char* port, const win::DEVMODE* input, const char* profile, win::WORD mode)
{
    return ExtDeviceModeEntryPoint(window, driver, output, device, port, input, profile, mode);
}

} // namespace inkdrv
