/*
 * Answers a request for a printer's settings: it loads the model, reads the stored record, merges
 * the caller's device mode, may show the settings sheet, then stores the result or copies it out
 * as the mode bits ask. ExtDeviceMode runs these steps in that order, and DeviceMode is a fixed
 * call of it. SystemSettingsPlaces connects the shared settings code to the printer data, the GDI
 * environment and the profile files. The model block lives for one call, so nothing kept
 * afterwards may point into it.
 */
#include "src/driver/settings/extdevicemode.h"

#include "platform/kernel/loader.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/systeminfo.h"
#include "platform/kernel/tasks.h"
#include "platform/kernel/windowtable.h"
#include "platform/machine/printerstore.h"
#include "src/driver/settings/item_handlers.h"
#include "src/driver/settings/settings_defaults.h"

#include <algorithm>
#include <cstring>

namespace inkdrv {

namespace {

constexpr int kCaptionRoom = 41;                       // a key caption: at most 40 characters
constexpr int kPathRoom = 261;                         // the colour-control bitmap path
constexpr win::DWORD kWantsOldDeviceMode = 0x00800000; // compatibility flag of programs made for Windows 3.1

// Windows names the default device mode by a small integer cast to a pointer, not by text.
// Otherwise the result points into valueName, which must outlive its use.
const char* valueNameOf(const std::string& valueName)
{
    return valueName.empty() ? reinterpret_cast<const char*>(win::machine::INT_PD_DEFAULT_DEVMODE) : valueName.c_str();
}

// The caller's device mode as far as it says it reaches; the record's fields all lie within 276 bytes.
std::span<const std::uint8_t> bytesOf(const win::DEVMODE* input)
{
    if (!input)
        return {};
    // A header of 148 bytes with 128 extra gives the full 276; a caller declaring 148 and 0 passes
    // no private part.
    const std::size_t declared = std::size_t(input->dmSize) + input->dmDriverExtra;
    return {reinterpret_cast<const std::uint8_t*>(input), std::min<std::size_t>(declared, kDeviceModeSize)};
}

// Whether the calling program is one the system flags as wanting the Windows 3.1 device mode.
bool callerWantsOldLayout(const SettingsServices& services)
{
    // 0x035F is version 3.95, as Windows 95 reports itself to 16-bit programs; on earlier versions
    // the flag is not asked for.
    if (services.windowsVersion < 0x035F)
        return false;
    const auto kernel = win::GetModuleHandle("KERNEL");
    const auto flags = kernel ? win::GetProcAddress(kernel, win::KERNEL_GETAPPCOMPATFLAGS) : nullptr;
    return flags && (flags(win::GetCurrentTask()) & kWantsOldDeviceMode);
}

// A loaded model for the length of one entry call.
class ModelForCall {
public:
    ModelForCall(std::string& name, std::string_view port, std::string_view alternative,
                 const SettingsServices& services)
        : block_(model::LoadModelBlock(name, port, alternative, services.model)), view_(model::ViewOfModelBlock(block_))
    {
    }
    ~ModelForCall() { model::FreeModelBlock(block_); }
    ModelForCall(const ModelForCall&) = delete;
    ModelForCall& operator=(const ModelForCall&) = delete;

    // Both are tested because a block can load and still fail the view's check; the destructor
    // runs in either case.
    explicit operator bool() const { return block_ && view_.valid(); }
    const model::ModelView& view() const { return view_; }

private:
    // Must stay declared before view_, which is built from it: members are initialised in
    // declaration order.
    const std::uint8_t* block_;
    model::ModelView view_;
};

} // namespace

std::optional<std::string> SystemSettingsPlaces::caption(std::uint16_t id)
{
    char text[kCaptionRoom] = {};
    if (win::LoadString(services_.model.driver, id, text, kCaptionRoom) <= 0)
        return std::nullopt;
    return std::string(text);
}

bool SystemSettingsPlaces::offersPrinterData()
{
    return services_.model.getPrinterData != nullptr;
}

std::optional<std::vector<std::uint8_t>>
SystemSettingsPlaces::readPrinterData(std::string_view device, std::string_view valueName, std::size_t room)
{
    if (!services_.model.getPrinterData)
        return std::nullopt;
    const std::string printer(device);
    const std::string name(valueName);
    std::vector<std::uint8_t> bytes(room);
    win::DWORD type = 0;
    win::DWORD needed = 0;
    if (services_.model.getPrinterData(printer.c_str(), valueNameOf(name), &type, bytes.data(), int(room), &needed) !=
        0)
        return std::nullopt; // none, or larger than any record of this driver
    // The vector was made room bytes long, so it is cut to what was delivered: 276 stored bytes in
    // room for 536 give a 276-byte result.
    bytes.resize(std::min<std::size_t>(needed, room));
    return bytes;
}

std::optional<std::string> SystemSettingsPlaces::printerModel(std::string_view device)
{
    return model::PrinterModelValue(device, services_.model);
}

bool SystemSettingsPlaces::writePrinterData(std::string_view device, std::string_view valueName,
                                            std::span<const std::uint8_t> bytes)
{
    if (!services_.setPrinterData)
        return false;
    const std::string printer(device);
    const std::string name(valueName);
    return services_.setPrinterData(printer.c_str(), valueNameOf(name), win::REG_BINARY, bytes.data(),
                                    win::DWORD(bytes.size())) == 0;
}

int SystemSettingsPlaces::getEnvironment(std::string_view port, std::span<std::uint8_t> buffer)
{
    const std::string name(port);
    return win::GetEnvironment(name.c_str(), buffer.data(), win::UINT(buffer.size()));
}

void SystemSettingsPlaces::setEnvironment(std::string_view port, std::span<const std::uint8_t> bytes)
{
    const std::string name(port);
    // An empty span goes out as null with a count of 0, the form by which SetEnvironment drops the
    // port's environment without storing a new one.
    win::SetEnvironment(name.c_str(), bytes.empty() ? nullptr : bytes.data(), win::UINT(bytes.size()));
}

std::uint16_t SystemSettingsPlaces::getProfileInt(std::string_view file, std::string_view section, std::string_view key,
                                                  int defaultValue)
{
    const std::string f(file), s(section), k(key);
    const auto value = file.empty() ? win::GetProfileInt(s.c_str(), k.c_str(), defaultValue)
                                    : win::GetPrivateProfileInt(s.c_str(), k.c_str(), defaultValue, f.c_str());
    return std::uint16_t(value);
}

std::string SystemSettingsPlaces::getProfileString(std::string_view section, std::string_view key,
                                                   std::string_view defaultValue)
{
    const std::string s(section), k(key), d(defaultValue);
    char value[kPathRoom] = {};
    const int length = win::GetProfileString(s.c_str(), k.c_str(), d.c_str(), value, kPathRoom);
    return std::string(value, std::size_t(std::max(length, 0)));
}

void SystemSettingsPlaces::writeProfileString(std::string_view file, std::string_view section, std::string_view key,
                                              std::string_view value)
{
    const std::string f(file), s(section), k(key), v(value);
    // An empty file name selects win.ini. An empty value is written as an empty string; a null
    // pointer in its place would delete the key.
    if (file.empty())
        win::WriteProfileString(s.c_str(), k.c_str(), v.c_str());
    else
        win::WritePrivateProfileString(s.c_str(), k.c_str(), v.c_str(), f.c_str());
}

void SystemSettingsPlaces::deleteSection(std::string_view section)
{
    const std::string s(section);
    // A null key removes the whole section from win.ini, not one entry.
    win::WriteProfileString(s.c_str(), nullptr, nullptr);
}

void SystemSettingsPlaces::broadcastDevModeChange(std::string_view device)
{
    const std::string name(device);
    // SendMessage returns only after the windows have handled the message, so name outlives their
    // use of the pointer. A posted message would not give that.
    win::SendMessage(win::HWND_BROADCAST, win::WM_DEVMODECHANGE, 0, win::LPARAM(name.c_str()));
}

DefaultsSource DefaultsOf(std::string_view device, const model::ModelView& block, const SettingsServices& services)
{
    DefaultsSource source;
    source.printerModel = model::PrinterModelValue(device, services.model).value_or(std::string());
    // Id 0 skips the load; the path then stays empty, as it does when the string cannot be loaded.
    if (const auto id = block.header().colourBitmapPathId) {
        char path[kPathRoom] = {};
        if (win::LoadString(services.model.language, id, path, kPathRoom) > 0)
            source.colourBitmapPath = path;
    }
    source.windowsVersion = services.windowsVersion;
    source.countryCode = int(win::GetProfileInt("intl", "iCountry", 1));
    return source;
}

void ReadDeviceSettings(std::string_view device, std::string_view port, std::string_view profile,
                        DriverSettings& record, const model::ModelView& block, const SettingsServices& services)
{
    const auto defaults = DefaultsOf(device, block, services);
    SystemSettingsPlaces places(services);
    ReadSettings(device, port, profile, record, block, defaults.environment(), places,
                 [&](DriverSettings& r) { NormaliseSettings(r, block); });
}

std::int16_t ExtDeviceMode(const SettingsServices& services, win::HWND window, win::DEVMODE* output, const char* device,
                           const char* port, const win::DEVMODE* input, const char* profile, win::WORD mode)
{
    // Mode 0 only asks for a buffer size and is answered before any model is loaded: 276 bytes,
    // without the path tail.
    if (mode == 0)
        return std::int16_t(kDeviceModeSize);
    std::string name = model::DeviceNameCopy(device);
    const std::string portName = port ? port : "";
    const std::string profileFile = profile ? profile : "";
    // name goes in by non-const reference, and the steps below use it as the load leaves it. The
    // name inside the caller's device mode is the alternative.
    const ModelForCall model(name, portName, model::DeviceNameCopy(input ? input->dmDeviceName : nullptr), services);
    if (!model)
        return -1;
    const auto& block = model.view();

    DriverSettings working{};
    ReadDeviceSettings(name, portName, profileFile, working, block, services);
    // Copied before the merge and the sheet, so that WriteSettings gets the record as it was read
    // beside the changed one.
    const DriverSettings stored = working;
    if ((mode & device_mode::Modify) && input)
        MergeInput(working, bytesOf(input), block);
    // Merged values come from the caller and may not fit this model, so they are normalised before
    // the sheet, the store or the copy uses them.
    NormaliseSettings(working, block);

    std::int16_t result = kDialogOk;
    if (mode & device_mode::Prompt) {
        // The record itself carries whether the result will be stored. The bit is cleared
        // otherwise because the record may already have it set.
        if (mode & device_mode::Update)
            working.flags |= settings_flag::SheetStoresResult;
        else
            working.flags &= std::uint16_t(~settings_flag::SheetStoresResult);
        // Without a sheet function the prompt counts as cancelled. When no prompt is asked for,
        // result stays kDialogOk.
        const auto answer = services.sheet ? services.sheet(window, working, block) : 0;
        result = answer == 0 ? kDialogCancel : std::int16_t(answer);
    }
    if (mode & device_mode::Update) {
        SystemSettingsPlaces places(services);
        WriteSettings(name, portName, profileFile, stored, working, places);
    }
    if ((mode & device_mode::Copy) && output) {
        // output must have room for what is copied: 276 bytes, or all 536 with WholeRecord, which
        // is more than mode 0 reports.
        const auto size = (mode & device_mode::WholeRecord) ? sizeof working : std::size_t(kDeviceModeSize);
        std::memcpy(output, &working, size);
        // Applied to the caller's copy alone, so working keeps the driver's own layout.
        AdjustForOldApplications(*output, callerWantsOldLayout(services));
    }
    return result;
}

// With no input to merge and no output to fill, the sheet starts from the stored settings and its
// outcome goes to the store.
std::int16_t DeviceMode(const SettingsServices& services, win::HWND window, const char* device, const char* port)
{
    return ExtDeviceMode(services, window, nullptr, device, port, nullptr, nullptr,
                         device_mode::Prompt | device_mode::Update);
}

} // namespace inkdrv
