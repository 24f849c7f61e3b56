// Device modes that applications hand to the driver: merged by EXTDEVICEMODE into a device's stored settings (the
// result copied out), and read and changed item by item through the DEVMODE library.
//
// The input's first bytes choose the mode bits, the layout and the library's items' arguments; the rest is the
// device mode. The application's buffer holds as many bytes as its dmSize and dmDriverExtra say.
#include "fuzz/support/fuzz_pc.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/tasks.h"
#include "src/devmodeapi/items.h"
#include "src/driver/settings/extdevicemode.h"
#include "tests/src/devmodeapi/model_driver.h"
#include "tests/src/driver/pc/settings_services.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

using inkdrv::test::kModel;

// The driver's entries bound as the driver binds them, over its language library and a module with its resources.
inkdrv::SettingsServices& services()
{
    static inkdrv::SettingsServices bound = [] {
        corvex::fuzz::pc();
        corvex::fuzz::putFile("C:\\WINDOWS\\WIN.INI", std::string("[Devices]\r\n") + kModel + "=INKDRV,LPT1:\r\n");
        auto made = inkdrv::test::bindSettingsServices(corvex::fuzz::hostPathOf);
        if (win::loadFailed(made.model.language) || win::loadFailed(made.model.driver))
            std::abort();
        return made;
    }();
    return bound;
}

void mergeThroughTheDriver(win::WORD mode, std::span<const std::uint8_t> bytes)
{
    // The caller's buffer: as long as the record says, and never shorter than the public part it starts with.
    std::vector<std::uint8_t> input(sizeof(win::DEVMODE), 0);
    std::copy_n(bytes.begin(), std::min(bytes.size(), input.size()), input.begin());
    const auto& given = *reinterpret_cast<const win::DEVMODE*>(input.data());
    input.resize(std::max<std::size_t>(input.size(), std::size_t(given.dmSize) + given.dmDriverExtra), 0);
    std::copy_n(bytes.begin(), std::min(bytes.size(), input.size()), input.begin());
    inkdrv::DriverSettings output{};
    win::kernel::startTask(
        [&] {
            inkdrv::ExtDeviceMode(services(), 0, &output.dm, kModel,
                                  "LPT1:", reinterpret_cast<const win::DEVMODE*>(input.data()), nullptr, mode);
            return 0;
        },
        "APP", 0, false);
    win::kernel::runUntilIdle();
}

void changeThroughTheLibrary(bool newLayout, std::span<const std::uint8_t> arguments,
                             std::span<const std::uint8_t> mode)
{
    using namespace modeset;
    test::ApplicationBlock block(newLayout);
    std::copy_n(mode.begin(), std::min(mode.size(), block.deviceMode.size()), block.deviceMode.begin());

    test::ModelDriver driver;
    std::array<std::uint8_t, 64> data{};
    std::array<std::uint16_t, 64> ids{};
    static constexpr Item items[] = {Item::Copies,      Item::Orientation,  Item::Paper,
                                     Item::PaperSource, Item::Colour,       Item::Media,
                                     Item::PrintMode,   Item::StandardArea, Item::PresetPrintMode};
    std::size_t used = 0;
    for (const Item item : items) {
        const auto number = win::WORD(item);
        GetCmdLevel(&block.context, number);
        // A range is asked for twice, as applications do: for the count, then with room for the list.
        union {
            PaperRange paper;
            ListRange list;
            PresetRange preset;
        } range{};
        GetRange(&block.context, number, &range, driver);
        if (item == Item::Paper)
            range.paper.paperIds = range.paper.paperCount <= ids.size() ? ids.data() : nullptr;
        else if (item == Item::PresetPrintMode)
            range.preset.mediaIds = range.preset.count <= ids.size() ? ids.data() : nullptr;
        else
            range.list.ids = range.list.count <= ids.size() ? ids.data() : nullptr;
        GetRange(&block.context, number, &range, driver);
        GetData(&block.context, number, data.data(), driver);

        std::array<std::uint8_t, 8> argument{};
        for (auto& b : argument)
            b = used < arguments.size() ? arguments[used++] : 0;
        const bool byPointer = item == Item::Paper || item == Item::PrintMode || item == Item::PresetPrintMode;
        const auto value = std::intptr_t(argument[0] | argument[1] << 8);
        SetData(&block.context, number, byPointer ? reinterpret_cast<std::intptr_t>(argument.data()) : value, driver);
        GetData(&block.context, number, data.data(), driver);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    corvex::fuzz::InputReader input({data, size});
    const auto choice = input.take<std::uint8_t>();
    const auto arguments = input.takeBytes(24);
    const auto mode = input.rest();

    // Merging and copying out, now and then with the sheet's prompt (cancelled, as no sheet is bound). Nothing is
    // stored, so that every input meets the same device.
    win::WORD bits = inkdrv::device_mode::Modify | inkdrv::device_mode::Copy | inkdrv::device_mode::WholeRecord;
    if (choice & 1)
        bits |= inkdrv::device_mode::Prompt;
    mergeThroughTheDriver(bits, mode);
    changeThroughTheLibrary(choice & 2, arguments, mode);
    return 0;
}
