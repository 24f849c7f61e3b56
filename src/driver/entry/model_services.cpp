#include "src/driver/entry/model_services.h"

#include "companions/inklang/inklang.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/resources.h"
#include "src/driver/entry/library.h"
#include "src/driver/model/build_model_block.h"
#include "src/driver/settings/settings_defaults.h"
#include "src/driver/settings/settings_store.h"

#include <cstring>
#include <span>
#include <string>

namespace inkdrv {

namespace {

constexpr win::WORD kModelBlockType = 256;
constexpr win::WORD kFirstModelBlock = 1000;
constexpr win::WORD kCopyAll = 0x8000;

class ProfilePlaces : public model::ModelLookupPlaces {
public:
    std::optional<std::string> printerModel(std::string_view) override { return std::nullopt; }
    std::vector<std::string> deviceNames() override
    {
        std::vector<char> keys(2048);
        const int length = win::GetProfileString("Devices", nullptr, "", keys.data(), int(keys.size()));
        std::vector<std::string> names;
        for (int at = 0; at < length && keys[std::size_t(at)] != 0;) {
            names.emplace_back(keys.data() + at);
            at += int(names.back().size()) + 1;
        }
        return names;
    }
    std::string deviceValue(std::string_view device) override
    {
        char value[261] = {};
        win::GetProfileString("Devices", std::string(device).c_str(), "", value, sizeof value);
        return value;
    }
};

std::vector<std::string> modelNames()
{
    const win::HINSTANCE language = driverLibrary().language;
    const win::HRSRC found = win::FindResource(language, inklang::kModelNameListId, inklang::kModelNameListType);
    if (!found)
        return {};
    const win::HGLOBAL loaded = win::LoadResource(language, found);
    const auto* bytes = static_cast<const std::uint8_t*>(win::LockResource(loaded));
    std::vector<std::string> names;
    if (bytes)
        names = model::ModelNames({bytes, win::SizeofResource(language, found)});
    win::FreeResource(loaded);
    return names;
}

std::string bounded(const char* text, std::size_t room)
{
    return text ? std::string(text, strnlen(text, room - 1)) : std::string();
}

} // namespace

const std::uint8_t* LoadModelBlock(char (&name)[model::kDeviceNameRoom], const char* port, const char* alternative)
{
    const auto names = modelNames();
    if (names.empty())
        return nullptr;
    ProfilePlaces places;
    const auto resolved = model::ResolveModel(bounded(name, sizeof name), bounded(port, 261),
                                              bounded(alternative, sizeof name), names, places);
    if (!resolved)
        return nullptr;
    std::snprintf(name, sizeof name, "%s", resolved->deviceName.c_str());
    const win::HINSTANCE driver = driverLibrary().instance;
    const win::HRSRC found = win::FindResource(driver, win::WORD(kFirstModelBlock + resolved->index), kModelBlockType);
    if (!found || win::SizeofResource(driver, found) < model::kModelBlockSize)
        return nullptr;
    const win::HGLOBAL loaded = win::LoadResource(driver, found);
    const auto* block = static_cast<const std::uint8_t*>(win::LockResource(loaded));
    if (!block)
        win::FreeResource(loaded);
    return block;
}

void FreeModelBlock(const std::uint8_t* block)
{
    if (block)
        win::FreeResource(win::HGLOBAL(win::GlobalHandle(block) & 0xFFFF));
}

model::ModelView ViewOf(const std::uint8_t* block)
{
    return model::ModelView({block, block ? model::kModelBlockSize : 0});
}

std::int16_t ExtDeviceMode(win::HWND, win::HINSTANCE, win::DEVMODE* output, const char* device, const char* port,
                           const win::DEVMODE* input, const char*, win::WORD mode)
{
    char name[model::kDeviceNameRoom] = {};
    std::snprintf(name, sizeof name, "%s", device ? device : "");
    const std::uint8_t* block = LoadModelBlock(name, port, nullptr);
    if (!block)
        return -1;
    const model::ModelView view = ViewOf(block);
    DriverSettings record{};
    SettingsEnvironment environment;
    environment.windowsVersion = driverLibrary().windowsVersion;
    environment.countryCode = win::GetProfileInt("intl", "iCountry", 1);
    BuildDefaultSettings(record, name, port ? port : "", view, environment);
    if (input && (mode & win::DM_MODIFY)) {
        const std::size_t length = std::size_t(input->dmSize) + input->dmDriverExtra;
        MergeInput(record, {reinterpret_cast<const std::uint8_t*>(input), length}, view);
    }
    if (output && (mode & win::DM_COPY))
        std::memcpy(output, &record, (mode & kCopyAll) ? sizeof record : kDeviceModeSize);
    FreeModelBlock(block);
    return 1;
}

} // namespace inkdrv
