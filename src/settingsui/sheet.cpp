// The sheet host: the kit's entries for showing a driver's settings as a modal sheet or as pages of a host's sheet.
#include "src/settingsui/sheet.h"

#include "companions/resbank/settingskit.h"
#include "platform/kernel/files.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/version.h"
#include "src/driver/model/build_model_block.h"
#include "src/raster/context.h"
#include "src/settingsui/kit.h"
#include "src/settingsui/widgetrylink.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace settingsui {

using namespace resbank::kit;

namespace {

constexpr WORD kMinimumWidgetryVersion = 0x2100;
constexpr WORD kPathTailSize = inkdrv::kSettingsTailSize;
constexpr WORD kLegacySettingsVersion = 0x1040;
constexpr WORD kDefaultAboutTemplate = 20110;
constexpr WORD kDefaultPageBase = 20200;
constexpr WORD kLargestResbankTemplate = 30000;

enum class SheetResult : int { Failed = -1, Cancelled = 0, Done = 1, DoneWithoutOk = 2 };

// The cells of pages left at a host by sheets that failed.
std::vector<std::unique_ptr<PageLink>>& strandedLinks()
{
    static std::vector<std::unique_ptr<PageLink>> links;
    return links;
}

BYTE* bytesOf(DriverSettings& settings)
{
    return reinterpret_cast<BYTE*>(&settings);
}

// The record's copies: the caller's bytes into the applied copy, with its path tail.
void takeCallersSettings(SheetRecord& r, const DriverSettings& settings)
{
    const auto* from = reinterpret_cast<const BYTE*>(&settings);
    if (r.settingsVersion > kLegacySettingsVersion) {
        std::memcpy(bytesOf(r.applied), from, r.fullSize);
    } else {
        std::memcpy(bytesOf(r.applied), from, r.devmodeSize);
        char* tail = reinterpret_cast<char*>(bytesOf(r.applied) + r.devmodeSize);
        tail[0] = 0;
        if (const char* path = r.descriptor->pathBuffer)
            std::snprintf(tail, kPathTailSize, "%s", path);
    }
    r.applied.flags &= WORD(~kMarkBoth);
    char* tail = reinterpret_cast<char*>(bytesOf(r.applied) + r.devmodeSize);
    if (tail[0] == 0)
        std::snprintf(tail, kPathTailSize, "%s", loadString(resourceLibrary(), IDS_DEFAULT_PICTURE_PATH).c_str());
    r.working = r.applied;
    r.shown = r.applied;
}

void giveBackSettings(const SheetRecord& r, DriverSettings& settings)
{
    auto* to = reinterpret_cast<BYTE*>(&settings);
    const auto* from = reinterpret_cast<const BYTE*>(&r.working);
    if (r.settingsVersion > kLegacySettingsVersion) {
        std::memcpy(to, from, r.fullSize);
        return;
    }
    std::memcpy(to, from, r.devmodeSize);
    if (char* path = r.descriptor->pathBuffer)
        std::snprintf(path, kPathTailSize, "%s", reinterpret_cast<const char*>(from + r.devmodeSize));
}

void showError(HWND parent, const std::string& text)
{
    win::MessageBox(parent, text.c_str(), loadString(resourceLibrary(), IDS_SHEET_ERROR_CAPTION).c_str(),
                    win::MB_ICONHAND);
}

// The silent and the reported refusals; true when the sheet may open.
bool acceptable(HWND parent, const BYTE* model, const PageSetDescriptor& descriptor)
{
    const auto& header = *reinterpret_cast<const model::ModelHeader*>(model);
    if (header.layoutVersion > 4)
        return false;
    const WORD version = packedFileVersion("widgetry.dll");
    if (version == 0xFFFF)
        return false;
    if (version < kMinimumWidgetryVersion) {
        char text[512];
        std::snprintf(text, sizeof text, loadString(resourceLibrary(), IDS_OLD_CONTROL_LIBRARY).c_str(),
                      unsigned(version >> 4), "widgetry.dll", unsigned(kMinimumWidgetryVersion >> 4));
        showError(parent, text);
        return false;
    }
    if (descriptor.version <= 2) {
        showError(parent, loadString(resourceLibrary(), IDS_OLD_DESCRIPTOR));
        return false;
    }
    return true;
}

bool defaultPageSet(const BYTE* model, const PageSetDescriptor& descriptor)
{
    return reinterpret_cast<const model::ModelHeader*>(model)->layoutVersion == 1 ||
           descriptor.aboutTemplate == kDefaultPageSet;
}

void prepareDescriptor(const BYTE* model, PageSetDescriptor& descriptor)
{
    if (defaultPageSet(model, descriptor))
        for (WORD i = 0; i < std::min<WORD>(descriptor.entryCount, 6); ++i)
            if (descriptor.pages[i].present && descriptor.pages[i].templateId == 0)
                descriptor.pages[i].templateId = WORD(kDefaultPageBase + i);
    if (descriptor.aboutTemplate == 0)
        descriptor.aboutTemplate = SHORT(kDefaultAboutTemplate);
}

void read3DSetting(SheetRecord& r)
{
    const std::string section = loadString(resourceLibrary(), IDS_3D_SECTION);
    const std::string key = loadString(resourceLibrary(), IDS_3D_KEY);
    if (section.empty() || key.empty())
        return;
    const int fallback = wg::defaultIsFlat() == 0 ? 1 : 0;
    r.look3D = win::GetProfileInt(section.c_str(), key.c_str(), fallback) != 0;
}

// The record, its copies and its pointers; null when memory runs out.
std::unique_ptr<SheetRecord> makeRecord(HINSTANCE driver, HINSTANCE templates, const DriverSettings& settings,
                                        const BYTE* model, PageSetDescriptor* descriptor, PageHookProc* hook,
                                        ItemHandlerTable* handlers)
{
    auto r = std::make_unique<SheetRecord>();
    r->driver = driver;
    r->templates = templates;
    r->modelBytes = model;
    r->model = model::ModelView({model, model::kModelBlockSize});
    r->descriptor = descriptor;
    r->hook = hook;
    r->handlers = handlers;
    r->settingsVersion = WORD(settings.dm.dmDriverVersion & 0xFFF0);
    r->devmodeSize = WORD(settings.dm.dmSize + settings.dm.dmDriverExtra);
    // The copies hold a whole record; a caller's record that claims more is not read beyond it.
    r->devmodeSize = std::min<WORD>(r->devmodeSize, inkdrv::kDeviceModeSize);
    const WORD tail = r->settingsVersion > kLegacySettingsVersion ? settings.tailSize : kPathTailSize;
    r->fullSize =
        WORD(std::min<unsigned>(r->devmodeSize + std::min<WORD>(tail, kPathTailSize), sizeof(DriverSettings)));
    r->systemPath = descriptor->flags & descriptor_flag::SystemSheet;
    return r;
}

int runShowing(HWND parent, SheetRecord& r, win::LPFNADDPROPSHEETPAGE addPage, LPARAM addPageData);

int buildSettingsSheet(HWND parent, HINSTANCE driver, HINSTANCE templates, DriverSettings* settings, const BYTE* model,
                       PageSetDescriptor* descriptor, PageHookProc* hook, ItemHandlerTable* handlers,
                       win::LPFNADDPROPSHEETPAGE addPage, LPARAM addPageData, const char* port,
                       SheetReleaseProc* release, std::unique_ptr<SheetRecord>& kept)
{
    // A sheet takes 2,000 bytes of stack; the room is asked before anything else goes on it.
    if (!pagekit::hasStackRoom() || !settings || !model || !descriptor || !acceptable(parent, model, *descriptor))
        return int(SheetResult::Cancelled);
    const bool defaultPages = defaultPageSet(model, *descriptor);
    prepareDescriptor(model, *descriptor);
    auto r = makeRecord(driver, templates, *settings, model, descriptor, hook, handlers);
    r->defaultPages = defaultPages;
    if (descriptor->flags & descriptor_flag::SystemSheet)
        r->look3D = true;
    else
        read3DSetting(*r), wg::setLook3D(r->look3D ? 1 : 0);
    if (addPage) {
        r->pageSetMode = true;
        r->port = port ? port : "";
        r->release = release;
    }
    takeCallersSettings(*r, *settings);
    r->controlLibrary = win::LoadLibrary("widgetry.dll");
    if (win::loadFailed(r->controlLibrary))
        return int(SheetResult::Failed);
    wg::startForSheet(resourceLibrary());
    r->controlLibraryStarted = true;
    if (!registerPrinterImageClass())
        return int(SheetResult::Failed);
    const int result = runShowing(parent, *r, addPage, addPageData);
    if (!addPage && (result == int(SheetResult::Done) || result == int(SheetResult::DoneWithoutOk)))
        giveBackSettings(*r, *settings);
    if (addPage && result != int(SheetResult::Failed))
        kept = std::move(r);
    return result;
}

// ---- the system property sheet ----

struct CommonControls {
    HINSTANCE library = 0;
    decltype(&win::CreatePropertySheetPage) create = nullptr;
    decltype(&win::DestroyPropertySheetPage) destroy = nullptr;
    decltype(&win::PropertySheet) run = nullptr;
};

CommonControls loadCommonControls()
{
    CommonControls c;
    c.library = win::LoadLibrary(windows95() ? "COMMCTRL.DLL" : "tabsheet.dll");
    if (win::loadFailed(c.library))
        return {};
    c.create = win::GetProcAddress(c.library, win::COMMCTRL_CREATEPROPERTYSHEETPAGE);
    c.destroy = win::GetProcAddress(c.library, win::COMMCTRL_DESTROYPROPERTYSHEETPAGE);
    c.run = win::GetProcAddress(c.library, win::COMMCTRL_PROPERTYSHEET);
    if (windows95())
        if (const auto initialise = win::GetProcAddress(c.library, WORD(17)))
            initialise();
    return c;
}

int runSystemPropertySheet(HWND parent, SheetRecord& r, win::LPFNADDPROPSHEETPAGE addPage, LPARAM addPageData)
{
    const CommonControls controls = loadCommonControls();
    if (!controls.create || !controls.run) {
        if (controls.library)
            win::FreeLibrary(controls.library);
        return int(SheetResult::Failed);
    }
    const PageSetDescriptor& d = *r.descriptor;
    const int pages = std::min(int(d.gridA) * int(d.gridB), 6);
    std::vector<win::HPROPSHEETPAGE> handles;
    r.pageTitles.assign(std::size_t(pages), std::string());
    int result = int(SheetResult::Done);
    for (int i = 0; i < pages && result != int(SheetResult::Failed); ++i) {
        const WORD templateId = d.pages[std::size_t(i)].templateId;
        win::PROPSHEETPAGE page;
        page.dwFlags = win::PSP_HASHELP;
        if (i == 0 && r.pageSetMode) {
            page.dwFlags |= win::PSP_USECALLBACK;
            page.pfnCallback = pageReleaseProc;
        }
        page.hInstance = templateId > kLargestResbankTemplate ? r.templates : resourceLibrary();
        page.pszTemplate = templateId;
        page.pfnDlgProc = systemPageProc;
        page.lParam = reinterpret_cast<LPARAM>(newPageLink(r, templateId));
        // The model's titles name the driver's own pages; the default pages keep those of their templates.
        if (const WORD title = r.defaultPages ? 0 : r.model.header().pageTextIds[12 + i]) {
            r.pageTitles[std::size_t(i)] = loadString(r.templates, title, 80);
            if (!r.pageTitles[std::size_t(i)].empty()) {
                page.dwFlags |= win::PSP_USETITLE;
                page.pszTitle = r.pageTitles[std::size_t(i)].c_str();
            }
        }
        const win::HPROPSHEETPAGE handle = controls.create(&page);
        if (!handle || (r.pageSetMode && !addPage(handle, addPageData))) {
            // A page the host refused is no one's: it goes at once.
            if (handle && controls.destroy)
                controls.destroy(handle);
            result = int(SheetResult::Failed);
        } else
            handles.push_back(handle);
        r.pagesAtHost = r.pagesAtHost || (handle && r.pageSetMode);
    }
    if (result != int(SheetResult::Failed) && !r.pageSetMode) {
        win::PROPSHEETHEADER header;
        header.dwFlags = win::PSH_HASHELP;
        header.hwndParent = parent;
        header.hInstance = resourceLibrary();
        header.pszCaption = "";
        header.nPages = UINT(handles.size());
        header.nStartPage = d.firstPage;
        header.phpage = handles.data();
        result = controls.run(&header);
    }
    win::FreeLibrary(controls.library);
    return result;
}

// The control library's tabbed dialog, run modally; what the page procedure ended it with.
int runTabbedDialog(HWND parent, SheetRecord& r)
{
    const PageSetDescriptor& d = *r.descriptor;
    std::vector<WORD> templates;
    std::vector<BYTE> flags;
    for (WORD i = 0; i < std::min<WORD>(d.entryCount, 6); ++i) {
        templates.push_back(d.pages[i].templateId);
        flags.push_back(BYTE(d.pages[i].present));
    }
    templates.push_back(0);
    widgetry::DialogBlock block;
    block.style = DWORD(d.style) | DWORD(d.colouringMask) << 16; // the descriptor's double word at 42
    if (r.defaultPages)
        block.style &= ~DWORD(0x7 | 1u << 21);
    block.firstPage = d.firstPage;
    block.resources = resourceLibrary();
    block.templates = r.templates;
    block.owner = parent;
    block.procedure = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam, LPARAM user) {
        return win::LRESULT(pageDialogProc(window, message, wParam, lParam, user));
    };
    block.frameTemplate = r.defaultPages ? IDD_DEFAULT_FRAME : IDD_TABBED_FRAME;
    block.titleString = IDS_SHEET_TITLE;
    block.pageTemplates = templates.data();
    block.pageFlags = flags.data();
    block.columns = d.gridA;
    block.rows = d.gridB;
    block.user = reinterpret_cast<LPARAM>(newPageLink(r, 0));
    return wg::runDialog(&block);
}

int runShowing(HWND parent, SheetRecord& r, win::LPFNADDPROPSHEETPAGE addPage, LPARAM addPageData)
{
    if (r.systemPath || r.pageSetMode)
        return runSystemPropertySheet(parent, r, addPage, addPageData);
    return runTabbedDialog(parent, r);
}

} // namespace

SheetRecord::SheetRecord() = default;

SheetRecord::~SheetRecord()
{
    for (const auto& link : links)
        link->record = nullptr;
    if (pagesAtHost)
        std::ranges::move(links, std::back_inserter(strandedLinks()));
    unregisterPrinterImageClass();
    if (controlLibraryStarted)
        wg::stopForSheet();
    if (!win::loadFailed(controlLibrary))
        win::FreeLibrary(controlLibrary);
}

PageLink* newPageLink(SheetRecord& record, WORD templateId)
{
    record.links.push_back(std::make_unique<PageLink>(PageLink{&record, templateId}));
    return record.links.back().get();
}

HINSTANCE kitInstance()
{
    return pagekit::library().instance;
}

HINSTANCE resourceLibrary()
{
    return pagekit::library().resources;
}

bool windows95()
{
    return pagekit::windows95();
}

WORD packedFileVersion(const char* fileName)
{
    win::OFSTRUCT found{};
    if (win::OpenFile(fileName, &found, win::OF_EXIST | win::OF_SEARCH) == win::HFILE_ERROR)
        return 0xFFFF;
    DWORD handle = 0;
    const DWORD size = win::GetFileVersionInfoSize(found.szPathName, &handle);
    if (size == 0 || size > 2000)
        return 0xFFFF;
    std::vector<BYTE> block(size);
    if (!win::GetFileVersionInfo(found.szPathName, handle, size, block.data()))
        return 0xFFFF;
    const void* value = nullptr;
    UINT length = 0;
    if (!win::VerQueryValue(block.data(), "\\", &value, &length) || length < sizeof(win::VS_FIXEDFILEINFO))
        return 0xFFFF;
    const auto* fixed = static_cast<const win::VS_FIXEDFILEINFO*>(value);
    const DWORD ms = fixed->dwProductVersionMS, ls = fixed->dwProductVersionLS;
    return WORD(((ms >> 16) << 12) | ((ms & 0xFFFF) << 8) | ((ls >> 16) << 4) | (ls & 0xFFFF));
}

void store3DSetting(const SheetRecord& r)
{
    const std::string section = loadString(resourceLibrary(), IDS_3D_SECTION);
    const std::string key = loadString(resourceLibrary(), IDS_3D_KEY);
    if (!section.empty() && !key.empty())
        win::WriteProfileString(section.c_str(), key.c_str(), r.look3D ? "1" : "0");
}

WORD showPropertySheet(HWND parent, HINSTANCE driver, HINSTANCE templates, DriverSettings* settings, const BYTE* model,
                       PageSetDescriptor* descriptor, PageHookProc* hook, ItemHandlerTable* handlers)
{
    std::unique_ptr<SheetRecord> kept;
    const int result = buildSettingsSheet(parent, driver, templates, settings, model, descriptor, hook, handlers,
                                          nullptr, 0, nullptr, nullptr, kept);
    return result == int(SheetResult::Done) ? 1 : 0;
}

WORD addPropertySheetPages(HWND parent, HINSTANCE driver, HINSTANCE templates, DriverSettings* settings,
                           const BYTE* model, PageSetDescriptor* descriptor, PageHookProc* hook,
                           ItemHandlerTable* handlers, win::LPFNADDPROPSHEETPAGE addPage, LPARAM addPageData,
                           const char* port, SheetReleaseProc* release)
{
    if (!addPage)
        return 0;
    std::unique_ptr<SheetRecord> kept;
    const int result = buildSettingsSheet(parent, driver, templates, settings, model, descriptor, hook, handlers,
                                          addPage, addPageData, port, release, kept);
    // After a failure the pages already handed over find their record gone (their cell is cleared), and nothing
    // is released: the driver frees its own blocks when it sees the failure.
    if (result != int(SheetResult::Done))
        return 0;
    (void)kept.release(); // the pages own it now; the first page's release frees it
    return 1;
}

win::UINT pageReleaseProc(HWND, UINT message, win::PROPSHEETPAGE* page)
{
    if (message != win::PSPCB_RELEASE || !page)
        return 1;
    auto* link = reinterpret_cast<PageLink*>(page->lParam);
    SheetRecord* r = link ? link->record : nullptr;
    if (!r)
        return 1;
    if (r->release)
        r->release(r->modelBytes, r->handlers, r->descriptor, &r->working, r->port.c_str(), 1);
    r->pagesAtHost = false; // the host has let every page go
    delete r;
    return 1;
}

} // namespace settingsui
