// ENABLE and DISABLE: the capability block GDI asks for first, and the device block of both modes.
#include "platform/gdi/gdi.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/tasks.h"
#include "platform/kernel/toolhelp.h"
#include "platform/user/user.h"
#include "src/driver/device/geometry.h"
#include "src/driver/entry/device.h"
#include "src/driver/entry/entries.h"
#include "src/driver/entry/imports.h"
#include "src/driver/entry/library.h"
#include "src/driver/entry/model_services.h"
#include "src/driver/render/page_lifecycle.h"

#include <strings.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

namespace inkdrv {

namespace {

// ENABLE's style bits beyond GDI's own: the despooler's render mode.
constexpr win::WORD kRenderMode = 0x4000;
// EXTDEVICEMODE's copy and merge, widened to the whole settings record.
constexpr win::WORD kMergeWholeRecord = 0x8000 | win::DM_COPY | win::DM_MODIFY;
// Takes the place of the render row's own code as the halftone whenever automatic colour is
// active, so in that case the chosen render row no longer decides the halftone.
constexpr std::uint16_t kBlankCodeHalftoning = 0x1800;
// Compared with the top four bits of a render row's code, not with the whole code.
constexpr std::uint16_t kToneModuleMethod = 0x9;
constexpr std::uint16_t kGlossyMediumCode = 3;

// Applications that draw correctly only when GDI bands for them.
constexpr win::DWORD Windows95 = 1 << 0;
// These bits describe the running system. quirkActions gathers them into one condition word, and
// each quirk row tests the bits it cares about.
constexpr win::DWORD EightBitScreen = 1 << 1;
// UseBanding acts in both halves of ENABLE: it sets RC_BANDING in the capability block and
// kQuirkGdiBanding in the device block. NoReinit touches the capability block only.
enum QuirkAction : win::WORD { UseBanding = 1 << 0, NoReinit = 1 << 1 };
// A row holds when the condition word, cut down to mask, equals expected. A bit in expected that
// mask lacks would therefore make the row never match. AIRMOSAI masks both bits and expects
// EightBitScreen alone, so it matches on an eight-bit screen outside Windows 95 mode; WordPad has
// an empty mask and matches under every condition.
struct Quirk {
    const char* module;
    win::DWORD mask;
    win::DWORD expected;
    win::WORD actions;
};
// Sorted by module name, ignoring case.
constexpr Quirk kQuirks[] = {
    {"AIRMOSAI", Windows95 | EightBitScreen, EightBitScreen, UseBanding},
    {"WordPad", 0, 0, UseBanding},
};

// Finds the module by walking the task list until an entry carries the current task's handle. If
// no entry does, the name is empty, which sorts before every quirk row and so yields no actions.
std::string currentModuleName()
{
    const win::HTASK task = win::GetCurrentTask();
    win::TASKENTRY entry;
    for (bool more = win::TaskFirst(&entry); more; more = win::TaskNext(&entry))
        if (entry.hTask == task)
            return entry.szModule;
    return {};
}

// Colour depth is bits per pixel times planes, so 8 bits on 1 plane counts as eight, while 1 bit
// on 4 planes gives 4 and does not. Without a screen context the answer is false.
bool screenHasEightBits()
{
    const win::HDC screen = win::GetDC(0);
    if (!screen)
        return false;
    const int bits = win::GetDeviceCaps(screen, win::BITSPIXEL) * win::GetDeviceCaps(screen, win::PLANES);
    // The screen context is borrowed from the system and has to go back before the function
    // returns.
    win::ReleaseDC(0, screen);
    return bits == 8;
}

// The actions of every row that names the current task's module and whose condition holds.
win::WORD quirkActions()
{
    const std::string module = currentModuleName();
    const win::DWORD condition = (Windows95Mode() ? Windows95 : 0) | (screenHasEightBits() ? EightBitScreen : 0);
    win::WORD actions = 0;
    for (const Quirk& quirk : kQuirks) {
        // The comparison ignores case, as the table's order does. For a module "wordpad", the
        // AIRMOSAI row compares lower and is passed over, then the WordPad row compares equal.
        const int order = strcasecmp(quirk.module, module.c_str());
        if (order < 0)
            continue;
        // The table is sorted, so once a row lies beyond the module's name no later row can match.
        // A new row put in the wrong place could be skipped by this break.
        if (order > 0)
            break;
        if ((condition & quirk.mask) == quirk.expected)
            actions |= quirk.actions;
    }
    return actions;
}

// Copies at most room - 1 characters and reads no further than that, so the text may lack a
// terminator: a room of 32 yields up to 31 characters. Null becomes an empty string. Room must be
// at least 1, since 0 would wrap round to a huge length.
std::string bounded(const char* text, std::size_t room)
{
    return text ? std::string(text, strnlen(text, room - 1)) : std::string();
}

// A caller's device mode is read only as far as its own size says it reaches.
bool reaches(const win::DEVMODE* mode, std::size_t fieldOffset, std::size_t fieldSize)
{
    // The whole field must lie inside dmSize: a two-byte field at offset 20 needs a size of at
    // least 22. A null mode reaches nothing.
    return mode && mode->dmSize >= fieldOffset + fieldSize;
}

// Everything ENABLE works out before it fills either block.
struct EnableContext {
    bool render = false;
    char deviceName[model::kDeviceNameRoom] = {};
    // Owned by whoever holds the context until buildDevice stores it in pdModel; from then on
    // releaseDevice frees it. The capability path and a failed prepare free it in Enable.
    const std::uint8_t* block = nullptr;
    bool autoColour = false;
    PageGeometry page;
};

// The indexes that the device block reads rows with; a record that names a row the model lacks is refused.
bool indexesFit(const DriverSettings& settings, const model::ModelView& view)
{
    // Both tests are strict because the indexes count from zero: with four media rows, 3 is the
    // last index accepted.
    return settings.mediaIndex < view.media().size() && settings.qualityIndex < view.qualities().size();
}

// Fills the context in dependent steps: the model block, the merged settings, the automatic colour
// decision, then the page geometry. A false return may leave a loaded block in the context, which
// the caller must free.
bool prepare(EnableContext& context, win::WORD style, const char* deviceName, const char* output,
             const win::DEVMODE* mode)
{
    context.render = style & kRenderMode;
    std::snprintf(context.deviceName, sizeof context.deviceName, "%s", bounded(deviceName, 32).c_str());
    // The name inside the device mode is a second name for finding the model. It is bounded by its
    // array because it may fill it without a terminator, and null rather than an empty name is
    // passed on when there is no mode.
    const std::string alternative = mode ? bounded(mode->dmDeviceName, sizeof mode->dmDeviceName) : std::string();
    context.block = LoadModelBlock(context.deviceName, output, mode ? alternative.c_str() : nullptr);
    if (!context.block)
        return false;
    const model::ModelView view = ViewOf(context.block);
    // The despooler's colour choice is taken as it stands, not merged.
    const bool takeColour = context.render && reaches(mode, offsetof(win::DEVMODE, dmColor), sizeof mode->dmColor);
    // Clearing DM_COLOR must come before the merge, or ExtDeviceMode would treat the colour as a
    // requested change. This writes into the caller's own record through the const, and the bit
    // stays cleared there after ENABLE returns.
    if (context.render && reaches(mode, offsetof(win::DEVMODE, dmFields), sizeof mode->dmFields))
        const_cast<win::DEVMODE*>(mode)->dmFields &= ~win::DM_COLOR;

    // One record shared by the whole library: each ENABLE overwrites it, and fillCapabilities and
    // buildDevice read it afterwards. No other merge may come between this call and theirs.
    DriverSettings& working = driverLibrary().working;
    if (ExtDeviceMode(0, 0, &working.dm, context.deviceName, output, mode, nullptr, kMergeWholeRecord) != 1)
        return false;
    // Applied after the merge so that it has the last word. A value that is neither monochrome nor
    // colour leaves the merged choice standing.
    if (takeColour && (mode->dmColor == win::DMCOLOR_MONOCHROME || mode->dmColor == win::DMCOLOR_COLOR))
        working.dm.dmColor = mode->dmColor;
    // Has to precede the later steps, since rasterSettings and adjustForMode index the media and
    // quality rows without testing again.
    if (!indexesFit(working, view))
        return false;
    // Runs once dmColor is final, and its result feeds the page geometry on the next line.
    context.autoColour = AutoColourAnalysis(working, view, context.render);
    const auto page = ComputePageGeometry(working, view, context.render, context.autoColour);
    if (!page)
        return false;
    context.page = *page;
    return true;
}

// The quirks are applied last because they alter single bits in fields of the block that
// FillGdiInfo has filled. The size returned becomes ENABLE's result for the capability call.
win::WORD fillCapabilities(win::GDIINFO& info, const EnableContext& context)
{
    FillGdiInfo(info, context.page, driverLibrary().working, ViewOf(context.block), Windows95Mode(),
                std::uint16_t(kDeviceSize));
    const win::WORD actions = quirkActions();
    if (actions & UseBanding)
        info.dpRaster |= win::RC_BANDING;
    // The complement keeps all the other capability bits and drops only this one.
    if (actions & NoReinit)
        info.dpCaps1 &= win::SHORT(~win::C1_REINIT_ABLE);
    return sizeof(win::GDIINFO);
}

// Needs pdSettings to be in place already, because the colour format is looked up through its
// index.
void fillPage(PDEVICE& device, const EnableContext& context, const char* output)
{
    const PageGeometry& page = context.page;
    device.pdLandscape = page.landscape ? 1 : 0;
    device.pdPageSize = page.pageSize;
    device.pdPrintable = page.printable;
    device.pdPrintOffset = page.printOffset;
    device.pdRotation = page.rotation;
    device.pdResolution[0] = device.pdResolution[1] = {page.xDpi, page.yDpi};
    device.pdScaling = {page.resolution.scaling[0], page.resolution.scaling[1]};
    device.pdColourFormat = ViewOf(context.block).colourFormats()[device.pdSettings.colourFormatIndex];
    std::snprintf(device.pdOutput, sizeof device.pdOutput, "%s", bounded(output, sizeof device.pdOutput).c_str());

    device.pdBand.bmType = 0;
    device.pdBand.bmPlanes = win::BYTE(page.planes);
    device.pdBand.bmBitsPixel = win::BYTE(page.bitsPerPixel);
    // The band has its format from here on but no memory yet.
    device.pdBand.bmBits = nullptr;
    // The band bitmap points back to the block that contains it, so a byte copy of the device
    // block at another address would still refer to the first one.
    device.pdBand.bmlpPDevice = &device;
}

// Serves recording only: buildDevice calls it for neither the despooler's render mode nor an
// information context. False means the journal did not open, and the caller then releases the
// device.
bool openJournal(PDEVICE& device, const EnableContext& context, const char* output)
{
    char path[256] = {};
    win::GetModuleFileName(driverLibrary().instance, path, sizeof path);
    const SpoolrecEntries& journal = spoolrecEntries();
    if (journal.open(&device.pdJournal, path, context.deviceName, output ? output : "") != spoolrec::Good)
        return false;
    // Without automatic colour the journal needs no further settings.
    if (!context.autoColour)
        return true;
    const model::ModelHeader& header = ViewOf(context.block).header();
    spoolrec::AutoColorBlock block{};
    block.reserved = 1;
    // The job bit follows the merged colour choice, while the per-page bit comes from the lowest
    // bit of the model header's flags: a header value of 3 sets it, 2 does not.
    block.flags =
        std::uint16_t((device.pdSettings.dm.dmColor == win::DMCOLOR_COLOR ? spoolrec::auto_color::ColourJob : 0) |
                      ((header.autoColourFlags & 1) ? spoolrec::auto_color::PerPage : 0));
    std::memcpy(block.overrides, header.autoColourOverrides, sizeof block.overrides);
    journal.setDriverSettings(device.pdJournal, &block);
    return true;
}

// The settings the raster engine builds its colour and tone tables from.
pagekit::RasterSettings rasterSettings(const PDEVICE& device, const EnableContext& context)
{
    const model::ModelView view = ViewOf(context.block);
    const DriverSettings& settings = device.pdSettings;
    const model::MediaRow& medium = view.media()[settings.mediaIndex];
    const model::ResolutionRow& resolution = context.page.resolution;
    const model::RenderRow& render = view.renderTypes()[settings.renderIndex];

    pagekit::RasterSettings rs;
    rs.inkChannels = 3;
    rs.halftone = context.autoColour ? kBlankCodeHalftoning : render.code;
    // Under automatic colour the user's dmColor is not consulted; the model's colour management
    // capability decides instead.
    const bool colour = context.autoColour ? (view.header().capabilities & model::capability::ColourManagement)
                                           : settings.dm.dmColor == win::DMCOLOR_COLOR;
    // Taken before adjustForMode can clear the flag, so the tables and raster flags built here
    // follow the setting as the user's record gave it.
    const bool toneCompensation = device.pdFlags & device_flag::DotSizeAdjustment;
    rs.flags = win::WORD((colour ? pagekit::ColorDevice : 0) | (toneCompensation ? pagekit::ToneCompensation : 0) |
                         ((device.pdFlags & device_flag::DriverColourManaged) ? pagekit::UseInkMatrix : 0) |
                         pagekit::DriverSkipsWhite | pagekit::MatchingOff | pagekit::CallbackLongForm |
                         (settings.documentTypeIndex == kNoDocumentType ? pagekit::SeparateTables : 0));
    rs.stripPlanes = device.pdColourFormat.channels;
    rs.hatchScaleX = win::WORD(resolution.scaleIndex[0]);
    rs.hatchScaleY = win::WORD(resolution.scaleIndex[1]);
    rs.patternScaleX = win::WORD(resolution.reserved16[0]);
    rs.patternScaleY = win::WORD(resolution.reserved16[1]);
    rs.brightness = settings.brightness;
    rs.contrast = settings.contrast;
    // The medium's corrections are added to the user's brightness and contrast only for monochrome
    // output with tone compensation; colour keeps the user's values unchanged.
    if (!colour && toneCompensation) {
        rs.brightness = win::SHORT(rs.brightness + medium.brightnessAddition);
        rs.contrast = win::SHORT(rs.contrast + medium.contrastAddition);
    }
    rs.saturation = settings.saturation;
    rs.levelOffset[0] = settings.redBalance;
    rs.levelOffset[1] = settings.greenBalance;
    rs.levelOffset[2] = settings.blueBalance;
    rs.dotSizeFactor = device.pdColourFormat.word3;
    // Adding 50 before dividing by 100 rounds to the nearest percent. A density of 85 with a
    // factor of 90 gives 7650, then 7700, then 77. A quality ink of 110 percent next gives 8470,
    // then 8520, so the weight is 85.
    const unsigned inkAtResolution =
        (unsigned(medium.inkDensityPercent) * unsigned(resolution.inkFactorPercent) + 50) / 100;
    rs.dotSizeWeight = win::WORD((inkAtResolution * view.qualities()[settings.qualityIndex].inkPercent + 50) / 100);
    rs.gamma = 1000;
    for (int set = 0; set < 3; ++set) {
        const model::MediaColourRecord& from = medium.colour[set];
        pagekit::InkTableRecord& to = rs.tables[set];
        // The leading offsets count only with the tone compensation; the black curve and the matrix always.
        if (toneCompensation)
            std::memcpy(&to.brightnessOffset, &from.leadValue, sizeof from.leadValue);
        // Each copy starts at the named member and runs for the length of the source array, so it
        // can fill several members in a row. The layout of InkTableRecord from that member on must
        // match the model's record.
        std::memcpy(&to.blackStart, from.row, sizeof from.row);
        std::memcpy(&to.matrix, from.rest, sizeof from.rest);
    }
    // Only the low word of the intent selects the set: 0x00010002 selects 2.
    rs.defaultSet = win::WORD(settings.dm.dmICMIntent & 0xFFFF);
    // With automatic colour the engine gets no colour callback.
    rs.colorAdjust.longForm = context.autoColour ? nullptr : &AdjustColour;
    rs.halftoneData = nullptr;
    return rs;
}

// What the chosen mode changes once the raster settings are known.
void adjustForMode(PDEVICE& device, pagekit::RasterSettings& rs, const EnableContext& context)
{
    const model::ModelView view = ViewOf(context.block);
    DriverSettings& settings = device.pdSettings;
    rs.flags |= pagekit::MatchingOff;
    if (settings.NMIRROR == 1)
        device.pdFlags |= device_flag::Mirror;
    // Changes the device's own copy, not the shared working record. It runs after rasterSettings,
    // so SeparateTables has already been decided from the earlier index.
    if (settings.NCOLORMANAGEMENT == 1)
        settings.documentTypeIndex = 0;
    // The shift isolates the top four bits: 0x9123 gives 9. This must stay ahead of the glossy
    // branch, which tests the same flag before raising the dot size weight.
    if ((view.renderTypes()[settings.renderIndex].code >> 12) == kToneModuleMethod)
        device.pdFlags &= ~device_flag::DotSizeAdjustment;
    if (view.media()[settings.mediaIndex].code == kGlossyMediumCode) {
        // In record mode the limit is still zero here, so doubling has an effect only when
        // rendering.
        device.pdBandLimit = std::int16_t(device.pdBandLimit * 2);
        if (settings.dm.dmColor == win::DMCOLOR_MONOCHROME) {
            rs.minimumLevel = 400;
            // Raises the weight by a quarter, rounding down: 85 becomes 106.
            if (device.pdFlags & device_flag::DotSizeAdjustment)
                rs.dotSizeWeight = win::WORD(unsigned(rs.dotSizeWeight) * 125 / 100);
        }
    }
    if (rs.flags & pagekit::DriverSkipsWhite)
        device.pdFlags |= device_flag::SkipWhiteLines;
}

// Serves both Disable and the failures inside buildDevice, so each handle is tested before it is
// given back. Page resources go first, while the raster context and the journal or channel still
// exist, and the model block goes last.
void releaseDevice(PDEVICE& device)
{
    ReleasePageResources(device);
    if (device.pdRaster)
        pagekitEntries().destroyRasterContext(device.pdRaster);
    device.pdRaster = nullptr;
    // An information context closes neither handle. Otherwise the mode tells which one the device
    // has: a journal when recording, a channel when rendering.
    if (!IsInformationContext(device)) {
        if (IsRecordMode(device) && device.pdJournal)
            spoolrecEntries().close(device.pdJournal);
        else if (!IsRecordMode(device) && device.pdChannel)
            pagekitEntries().closeChannel(device.pdChannel);
    }
    // Emptying the handles makes a second release pass over what the first one closed.
    device.pdJournal = nullptr;
    device.pdChannel = 0;
    FreeModelBlock(device.pdModel);
    device.pdModel = nullptr;
}

// Takes over the context's model block, on failure as well as success, so the caller must not free
// it afterwards. Returns 1 when the device is ready and 0 after undoing whatever was made.
win::WORD buildDevice(void* memory, win::WORD style, const EnableContext& context, const char* output)
{
    // The block comes uncleared from the despooler: every field starts at its empty value, so that a release on the
    // way out touches only what was made.
    std::memset(memory, 0, sizeof(PDEVICE));
    PDEVICE& device = *new (memory) PDEVICE{};
    const model::ModelView view = ViewOf(context.block);
    const DriverSettings& working = driverLibrary().working;

    device.pdMagic = kDeviceMagic;
    device.pdFlags =
        std::uint16_t((context.render ? 0 : device_flag::RecordMode) |
                      ((style & win::ENABLE_INFO_CONTEXT) ? device_flag::InformationContext : 0) |
                      ((working.flags & settings_flag::DotSizeAdjustment) ? device_flag::DotSizeAdjustment : 0) |
                      ((working.flags & settings_flag::DriverColourManaged) ? device_flag::DriverColourManaged : 0) |
                      ((view.header().capabilities & model::capability::DeviceSetup) ? device_flag::DeviceCopies : 0) |
                      (context.autoColour ? device_flag::AutoColour : 0));
    // A full copy: later ENABLE calls may overwrite the shared record without changing this
    // device.
    device.pdSettings = working;
    // Set before the first step that can fail, so that releaseDevice frees the block on those
    // paths.
    device.pdModel = context.block;
    device.pdStatus = StatusFailed;
    if (context.render) {
        device.pdStrip.bmHeight = win::WORD(context.page.resolution.linesPerStrip);
        device.pdBandLimit = view.header().bandLimit;
    }
    fillPage(device, context, output);
    if (quirkActions() & UseBanding)
        device.pdQuirks |= kQuirkGdiBanding;

    if (!context.render && !IsInformationContext(device) && !openJournal(device, context, output)) {
        releaseDevice(device);
        return 0;
    }
    // Relies on fillPage, which set the colour format whose channel count and dot size factor are
    // read here.
    pagekit::RasterSettings rs = rasterSettings(device, context);
    adjustForMode(device, rs, context);
    // The engine reads the settings as adjustForMode left them, so mode changes must be finished
    // before this call. Zero means failure.
    if (pagekitEntries().createRasterContext(&device.pdRaster, &device, &rs) == 0) {
        releaseDevice(device);
        return 0;
    }
    return 1;
}

} // namespace

// Answers two kinds of call. With ENABLE_GDIINFO the memory is a capability block and the result
// is its size; otherwise it is a device block and the result is 1. Zero means failure in both.
win::WORD Enable(void* device, win::WORD style, const char* deviceName, const char* output, const win::DEVMODE* mode)
{
    if (!device)
        return 0;
    EnableContext context;
    if (!prepare(context, style, deviceName, output, mode)) {
        // The block may be null here, when no model was found, or loaded, when a later step
        // failed.
        FreeModelBlock(context.block);
        return 0;
    }
    if (style & win::ENABLE_GDIINFO) {
        const win::WORD size = fillCapabilities(*static_cast<win::GDIINFO*>(device), context);
        // The capability call keeps nothing; the device call loads the model block again for
        // itself.
        FreeModelBlock(context.block);
        return size;
    }
    return buildDevice(device, style, context, output);
}

// Closes what the block holds but does not free the block's own memory, which the caller provided.
// Memory that DeviceOf does not resolve to a device is left alone.
void Disable(void* memory)
{
    PDEVICE* device = DeviceOf(memory);
    if (device)
        releaseDevice(*device);
}

} // namespace inkdrv
