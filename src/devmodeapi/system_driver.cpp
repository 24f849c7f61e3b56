#include "src/devmodeapi/system_driver.h"

#include "platform/gdi/ddi.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/files.h"
#include "platform/kernel/loader.h"

#include <cstring>
#include <string>

namespace modeset {

namespace {

using DeviceCapabilitiesEntry = std::int32_t(const char* device, const char* port, win::WORD index, void* output,
                                             const void* deviceMode);

constexpr std::int32_t kFailed = -1;

std::string fieldText(const char* field, std::size_t room)
{
    return std::string(field, strnlen(field, room));
}

std::string driverPath(const ModesetContext& context)
{
    char directory[260] = {};
    win::GetSystemDirectory(directory, sizeof directory);
    return std::string(directory) + "\\" + fieldText(context.driverFile, sizeof context.driverFile);
}

// The driver's name for CreateIC: its file name up to the first point.
std::string driverName(const ModesetContext& context)
{
    const auto file = fieldText(context.driverFile, sizeof context.driverFile);
    return file.substr(0, file.find('.'));
}

const void* deviceModeOf(ModesetContext& context)
{
    return reinterpret_cast<const std::uint8_t*>(&context) + context.deviceModeOffset;
}

// An information context on the driver for the context's device mode, deleted when the object goes.
class InformationContext {
public:
    explicit InformationContext(ModesetContext& context)
    {
        const auto driver = driverName(context);
        const auto device = fieldText(context.device, sizeof context.device);
        const auto port = fieldText(context.port, sizeof context.port);
        dc_ = win::CreateIC(driver.c_str(), device.c_str(), port.c_str(), deviceModeOf(context));
    }
    ~InformationContext()
    {
        if (dc_)
            win::DeleteDC(dc_);
    }
    InformationContext(const InformationContext&) = delete;
    InformationContext& operator=(const InformationContext&) = delete;

    explicit operator bool() const { return dc_ != 0; }
    int caps(int index) const { return win::GetDeviceCaps(dc_, index); }
    // An escape that answers a point; none when it fails.
    std::optional<win::POINT> point(int escape) const
    {
        win::POINT answer{};
        if (win::Escape(dc_, escape, 0, nullptr, &answer) <= 0)
            return std::nullopt;
        return answer;
    }

private:
    win::HDC dc_ = 0;
};

} // namespace

std::int32_t SystemDriver::capabilities(ModesetContext& context, win::WORD index, void* output)
{
    const auto module = win::LoadLibrary(driverPath(context));
    if (win::loadFailed(module))
        return kFailed;
    context.driverModule = module;
    std::int32_t answer = kFailed;
    if (const auto entry =
            reinterpret_cast<DeviceCapabilitiesEntry*>(win::GetProcAddress(module, "DeviceCapabilities"))) {
        const auto device = fieldText(context.device, sizeof context.device);
        const auto port = fieldText(context.port, sizeof context.port);
        answer = entry(device.c_str(), port.c_str(), index, output, deviceModeOf(context));
    }
    win::FreeLibrary(module);
    context.driverModule = 0;
    return answer;
}

std::optional<PhysicalPage> SystemDriver::physicalPage(ModesetContext& context)
{
    // Each value from a context of its own, as the library has always asked them.
    PhysicalPage page;
    const auto capsOf = [&](int index) -> std::optional<int> {
        const InformationContext ic(context);
        if (!ic)
            return std::nullopt;
        return ic.caps(index);
    };
    const auto pointOf = [&](int escape) -> std::optional<win::POINT> {
        const InformationContext ic(context);
        if (!ic)
            return std::nullopt;
        return ic.point(escape);
    };
    const auto dpiX = capsOf(win::LOGPIXELSX);
    const auto dpiY = capsOf(win::LOGPIXELSY);
    const auto size = pointOf(win::GETPHYSPAGESIZE);
    const auto offset = pointOf(win::GETPRINTINGOFFSET);
    const auto width = capsOf(win::HORZRES);
    const auto height = capsOf(win::VERTRES);
    if (!dpiX || !dpiY || !size || !offset || !width || !height)
        return std::nullopt;
    page.dpiX = *dpiX;
    page.dpiY = *dpiY;
    page.pageWidth = size->x;
    page.pageHeight = size->y;
    page.offsetX = offset->x;
    page.offsetY = offset->y;
    page.printableWidth = *width;
    page.printableHeight = *height;
    return page;
}

} // namespace modeset
