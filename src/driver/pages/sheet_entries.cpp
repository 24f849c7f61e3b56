#include "src/driver/pages/sheet_entries.h"

#include "companions/inklang/pages.h"
#include "platform/kernel/loader.h"
#include "src/driver/info/driver_entries.h"
#include "src/driver/model/model_loader.h"
#include "src/driver/pages/page_hook.h"
#include "src/driver/settings/item_handlers.h"
#include "src/driver/settings/settings_defaults.h"

#include <cstring>
#include <memory>

namespace inkdrv {

namespace {

constexpr std::uint16_t kAdvancedSetupVersion = 0x1050;
constexpr std::size_t kPortOffset = offsetof(DriverSettings, portName);

settingsui::ShowPropertySheetEntry* showSheet()
{
    const win::HMODULE kit = win::GetModuleHandle("pagekit.dll");
    return kit ? win::GetProcAddress(kit, settingsui::ShowPropertySheet) : nullptr;
}

settingsui::AddPropertySheetPagesEntry* addPages()
{
    const win::HMODULE kit = win::GetModuleHandle("pagekit.dll");
    return kit ? win::GetProcAddress(kit, settingsui::AddPropertySheetPages) : nullptr;
}

std::string cut(const char* text, std::size_t room)
{
    return text ? std::string(text, strnlen(text, room)) : std::string();
}

// An index that names no row of its table keeps the value the stored settings had.
void keepIndexesInTables(DriverSettings& record, const DriverSettings& stored, const model::ModelView& block)
{
    auto keep = [](std::uint16_t& index, std::uint16_t kept, std::size_t count) {
        if (index >= count)
            index = kept;
    };
    keep(record.paperSourceIndex, stored.paperSourceIndex, block.paperSources().size());
    keep(record.mediaIndex, stored.mediaIndex, block.media().size());
    keep(record.resolutionIndex, stored.resolutionIndex, block.resolutions().size());
    keep(record.qualityIndex, stored.qualityIndex, block.qualities().size());
    keep(record.colourFormatIndex, stored.colourFormatIndex, block.colourFormats().size());
    keep(record.renderIndex, stored.renderIndex, block.renderTypes().size());
    if (record.documentTypeIndex != kNoDocumentType)
        keep(record.documentTypeIndex, stored.documentTypeIndex, block.documentTypes().size());
    keep(record.CURMANIDX, stored.CURMANIDX, block.printModes(record.colourFormatIndex).size());
}

} // namespace

settingsui::PageHookProc* BuildPageSetDescriptor(const model::ModelView& block, bool advancedSetup,
                                                 settingsui::PageSetDescriptor& d)
{
    const auto& header = block.header();
    d = {};
    d.version = 4;
    d.entryCount = 6;
    d.gridA = header.pageSetWords[0];
    d.gridB = header.pageSetWords[1];
    d.firstPage = header.pageSetWord4[advancedSetup ? 1 : 0];
    d.aboutTemplate = 0;
    d.flags = settingsui::descriptor_flag::SystemSheet;
    d.style = 5;
    d.colouringMask = 0x5C;
    d.pageStyle = 0;
    for (auto& page : d.pages)
        page.present = 1;
    d.pages[0].templateId = inklang::pages::IDD_MAIN_PAGE;
    d.pages[1].templateId = inklang::pages::IDD_PAPER_PAGE;
    d.pages[2].templateId = inklang::pages::IDD_UTILITY_PAGE;
    if (d.aboutTemplate != -1)
        for (std::size_t i = 0; i < d.pages.size(); ++i)
            if (d.pages[i].present && d.pages[i].templateId == 0)
                d.pages[i].templateId = header.pageTemplates[i];
    return MsgHookProc;
}

win::WORD RunSettingsSheet(win::HWND window, DriverSettings& record, const model::ModelView& block,
                           const SettingsServices& services, bool advancedSetup)
{
    const auto show = showSheet();
    if (!show)
        return 0;
    settingsui::PageSetDescriptor descriptor;
    ItemHandlerTable handlers;
    BuildItemHandlerTable(handlers);
    const auto hook = BuildPageSetDescriptor(block, advancedSetup, descriptor);
    const win::WORD result = show(window, services.model.driver, services.model.language, &record, block.bytes().data(),
                                  &descriptor, hook, &handlers);
    SyncPublicFields(record, block);
    return result;
}

std::int16_t ExtDeviceModePropSheet(const SettingsServices& services, win::HWND window, const char* device,
                                    const char* port, win::LPFNADDPROPSHEETPAGE addPage, win::LPARAM data)
{
    const auto add = addPages();
    std::string name = cut(device, 31);
    const std::string portName = port ? port : "";
    const std::uint8_t* bytes = model::LoadModelBlock(name, portName, "", services.model);
    if (!add || !bytes) {
        model::FreeModelBlock(bytes);
        return -1;
    }
    const model::ModelView block = model::ViewOfModelBlock(bytes);
    auto record = std::make_unique<DriverSettings>();
    auto descriptor = std::make_unique<settingsui::PageSetDescriptor>();
    auto handlers = std::make_unique<ItemHandlerTable>();
    ReadDeviceSettings(name, portName, "", *record, block, services);
    NormaliseSettings(*record, block);
    record->flags |= settings_flag::SheetStoresResult;
    BuildItemHandlerTable(*handlers);
    const auto hook = BuildPageSetDescriptor(block, false, *descriptor);
    if (!add(window, services.model.driver, services.model.language, record.get(), bytes, descriptor.get(), hook,
             handlers.get(), addPage, data, portName.c_str(), ReleasePropSheetProc)) {
        model::FreeModelBlock(bytes);
        return -1;
    }
    // The pages own the descriptor, the table and the block now; the kit works on its own copies of the record.
    (void)descriptor.release();
    (void)handlers.release();
    return 1;
}

win::WORD ReleasePropSheetProc(const std::uint8_t* block, ItemHandlerTable* handlers,
                               settingsui::PageSetDescriptor* descriptor, DriverSettings* edited, const char* port,
                               win::WORD)
{
    if (edited && block) {
        const model::ModelView view = model::ViewOfModelBlock(block);
        const SettingsServices services = DriverSettingsServices();
        auto stored = std::make_unique<DriverSettings>();
        SyncPublicFields(*edited, view);
        const std::string device = cut(edited->dm.dmDeviceName, 32);
        ReadDeviceSettings(device, port ? port : "", "", *stored, view, services);
        SystemSettingsPlaces places(services);
        WriteSettings(device, port ? port : "", "", *stored, *edited, places);
    }
    model::FreeModelBlock(block);
    delete handlers;
    delete descriptor;
    return 1;
}

std::int16_t AdvancedSetupDialog(const SettingsServices& services, win::HWND window, const win::DEVMODE* input,
                                 win::DEVMODE* output)
{
    // Only a whole device mode of this driver is taken: its sizes decide how much the sheet copies.
    if (!input || !output || input->dmSpecVersion < 0x300 || input->dmDriverVersion != kAdvancedSetupVersion ||
        input->dmSize + input->dmDriverExtra != kDeviceModeSize)
        return -1;
    std::string name = cut(input->dmDeviceName, 32);
    const auto* in = reinterpret_cast<const std::uint8_t*>(input);
    const std::string port = cut(reinterpret_cast<const char*>(in + kPortOffset), 32);
    const std::uint8_t* bytes = model::LoadModelBlock(name, port, "", services.model);
    if (!bytes)
        return -1;
    const model::ModelView block = model::ViewOfModelBlock(bytes);
    auto record = std::make_unique<DriverSettings>();
    ReadDeviceSettings(name, port, "", *record, block, services);
    // The input's device mode over the record, keeping the record's own tail size; names always end.
    const DriverSettings before = *record;
    const std::uint16_t tail = record->tailSize;
    std::memcpy(record.get(), input, kDeviceModeSize);
    record->tailSize = tail;
    record->dm.dmDeviceName[sizeof record->dm.dmDeviceName - 1] = 0;
    record->dm.dmFormName[sizeof record->dm.dmFormName - 1] = 0;
    record->modelName[sizeof record->modelName - 1] = 0;
    record->portName[sizeof record->portName - 1] = 0;
    keepIndexesInTables(*record, before, block);
    NormaliseSettings(*record, block);
    record->flags &= std::uint16_t(~settings_flag::SheetStoresResult);
    const win::WORD result = RunSettingsSheet(window, *record, block, services, true);
    std::memcpy(output, record.get(), kDeviceModeSize);
    model::FreeModelBlock(bytes);
    return std::int16_t(result);
}

} // namespace inkdrv
