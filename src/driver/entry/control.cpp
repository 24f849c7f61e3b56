// CONTROL: the escape entry, in record mode for GDI and in render mode for the despooler.
#include "platform/kernel/resources.h"
#include "src/driver/entry/device.h"
#include "src/driver/entry/entries.h"
#include "src/driver/entry/escapes.h"
#include "src/driver/entry/imports.h"
#include "src/driver/entry/library.h"
#include "src/driver/entry/model_services.h"
#include "src/driver/render/channel_writes.h"
#include "src/driver/render/page_lifecycle.h"
#include "src/driver/settings/item_handlers.h"
#include "src/spool/protocol.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace inkdrv {

namespace {

// The states of the band machine that BANDINFO answers by: the page's rectangle is out, the text band is out, and
// graphics bands are out from the third state on.
constexpr std::uint16_t kPageRectangleOut = 1;
constexpr std::uint16_t kTextBandOut = 2;
constexpr std::uint16_t kGraphicsBandsOut = 3;

model::ModelView modelOf(const PDEVICE& device)
{
    return ViewOf(device.pdModel);
}

// A model with no text at the offset counts as success: nothing is written and StatusGood goes
// back, so the caller's chain of steps carries on.
win::SHORT writeTemplate(const PDEVICE& device, std::uint16_t offset)
{
    const char* text = TemplateText(modelOf(device), offset);
    return text ? pagekitEntries().channelPrintf(device.pdChannel, text) : win::SHORT(StatusGood);
}

// Whether the settings item of a slot offers the row to this device's settings: every row, unless a handler says no.
bool offered(PDEVICE& device, SettingsItemSlot slot, std::size_t row)
{
    // The handler table is built afresh on each call, so a caller that loops over rows pays for it
    // once a row. An empty slot lets the row through.
    ItemHandlerTable table;
    BuildItemHandlerTable(table);
    ItemHandler* const handler = table[slot];
    // Only the lowest bit of the handler's answer decides: 2 would hide the row and 3 would offer
    // it.
    return !handler || (handler(&device.pdSettings, device.pdModel, std::int16_t(row)) & 1);
}

// Answers QUERYESCSUPPORT. The despooler's own escapes (DESPOOLUIINFO, DESPOOLJOBSTATE,
// GETRENDERPOSITION, DESPOOLSETOWNER) are handled by Control but answered with "no" here; of the
// private ones only RESETDEVICE is announced.
bool supported(const PDEVICE& device, win::WORD escape)
{
    switch (escape) {
    case win::NEWFRAME:
    case win::ABORTDOC:
    case win::NEXTBAND:
    case win::GETCOLORTABLE:
    case win::QUERYESCSUPPORT:
    case win::SETABORTPROC:
    case win::STARTDOC:
    case win::ENDDOC:
    case win::GETPHYSPAGESIZE:
    case win::GETPRINTINGOFFSET:
    case win::GETSCALINGFACTOR:
    case win::GETSETPAPERBINS:
    case win::GETSETPRINTORIENT:
    case win::ENUMPAPERBINS:
    case win::ENUMPAPERMETRICS:
    case RESETDEVICE:
        return true;
    // In record mode the journal can take the count, whatever the device does; in render mode the
    // answer depends on the DeviceCopies flag.
    case win::SETCOPYCOUNT:
        return IsRecordMode(device) || (device.pdFlags & device_flag::DeviceCopies);
    // Matches bandInfo, which returns 0 for a device in record mode.
    case win::BANDINFO:
        return !IsRecordMode(device);
    default:
        return false;
    }
}

// Ends the page in the journal for an application that sends NEWFRAME itself. With the GDI banding
// quirk the page is ended by nextRecordBand instead, and ending it here too would close two pages
// for one. In render mode nothing happens and the current status goes back.
win::SHORT newFrame(PDEVICE& device)
{
    if (IsJobOpen(device) && IsRecordMode(device) && !(device.pdQuirks & kQuirkGdiBanding) && device.pdJournal)
        device.pdStatus = spoolrecEntries().endPage(device.pdJournal);
    return device.pdStatus;
}

// Returns 1 when no job is open or there is no journal to abort. StatusFailed is left behind in
// each case, so a NEXTBAND in record mode gives out no further band; STARTDOC sets the status
// anew.
win::SHORT abortDoc(PDEVICE& device)
{
    win::SHORT result = 1;
    if (IsJobOpen(device)) {
        if (IsRecordMode(device)) {
            if (device.pdJournal)
                result = spoolrecEntries().abortDoc(device.pdJournal);
        } else {
            // The device still holds its channel while SendJobAbort runs. The handle is cleared
            // only after abortChannel has had it, so that no later call uses a channel that is
            // gone.
            SendJobAbort(device);
            pagekitEntries().abortChannel(device.pdChannel);
            device.pdChannel = 0;
            // A non-null bmBits stands for locked band buffers. Clearing it after the unlock keeps
            // a second abort from unlocking them again.
            if (device.pdBand.bmBits) {
                pagekitEntries().unlockBandBuffers(device.pdRaster);
                device.pdBand.bmBits = nullptr;
            }
        }
        device.pdFlags &= ~device_flag::JobOpen;
    }
    device.pdStatus = StatusFailed;
    return result;
}

// The caller gets the result of the closing step, while the device itself is left at StatusFailed
// even after success: the job is over, and only STARTDOC or RESETDEVICE makes the status good
// again.
win::SHORT endDoc(PDEVICE& device)
{
    win::SHORT result = 1;
    if (IsJobOpen(device)) {
        if (IsRecordMode(device)) {
            if (device.pdJournal)
                result = spoolrecEntries().endDoc(device.pdJournal);
        } else {
            result = SendJobEnd(device);
            // A channel whose last write failed stays open for DISABLE.
            if (result == StatusGood) {
                // The result of closing replaces that of the last write, so a failure to close is
                // reported as the failure of ENDDOC. The handle is cleared whichever way the close
                // went.
                result = pagekitEntries().closeChannel(device.pdChannel);
                device.pdChannel = 0;
            }
        }
        // Cleared even when the last write failed, so a second ENDDOC or ABORTDOC finds no open
        // job and returns 1 without touching the channel.
        device.pdFlags &= ~device_flag::JobOpen;
    }
    device.pdStatus = StatusFailed;
    return result;
}

// Only stores values: startDoc hands the DC to the journal or the channel, and startRenderJob
// hands on the retry procedure. Both are read at that moment, so this escape has to come before
// STARTDOC to have an effect on the job.
win::SHORT setAbortProc(PDEVICE& device, const void* in, void* out)
{
    if (in)
        device.pdAbortDC = *static_cast<const win::HDC*>(in);
    // In render mode the out argument is itself the address of the retry procedure, and is kept as
    // it is; nothing is written through it.
    if (!IsRecordMode(device))
        device.pdRetryProc = out;
    return 1;
}

// Each step runs only while pdStatus is still good, so the first failure ends the chain and is
// what the caller gets. The order matters: the template and the job start need the open channel,
// and the flush comes last to send what they wrote.
win::SHORT startRenderJob(PDEVICE& device, const char* document, const char* output)
{
    pagekit::ChannelOpenParams params;
    params.mode = 1;
    params.flags = 0;
    params.device = device.pdSettings.dm.dmDeviceName;
    params.port = output;
    params.title = document;
    // The channel refers back to this device. That is why resetDevice has to name a new owner when
    // the channel moves to another PDEVICE.
    params.owner = &device;
    // Comes from DESPOOLSETOWNER, which therefore has to arrive before STARTDOC for the channel to
    // know the window.
    params.waitWindow = device.pdStatusWindow;
    params.retry = reinterpret_cast<pagekit::ChannelRetryProc*>(device.pdRetryProc);
    params.status.longForm = &ChannelStatus;
    params.dc = device.pdAbortDC;
    const PagekitEntries& pagekit = pagekitEntries();
    device.pdStatus = pagekit.openChannel(&device.pdChannel, &params);
    if (device.pdStatus == StatusGood)
        device.pdStatus = writeTemplate(device, modelOf(device).header().jobStartTemplate);
    if (device.pdStatus == StatusGood)
        SendJobStart(device);
    if (device.pdStatus == StatusGood)
        device.pdStatus = pagekit.flushChannel(device.pdChannel);
    return device.pdStatus;
}

// Opens a job in the journal or on a channel. JobOpen is set only after success, and most drawing
// entries refuse to work on the device without it.
win::SHORT startDoc(PDEVICE& device, const void* in, void* out)
{
    if (IsJobOpen(device) || IsInformationContext(device)) {
        device.pdStatus = StatusFailed;
        return device.pdStatus;
    }
    const auto* document = static_cast<const char*>(in);
    const char* output = device.pdOutput;
    // Here out is a second input: a DespoolDocInfo whose output name, when it has one, takes the
    // place of the name the device was enabled with.
    if (out && static_cast<const spool::DespoolDocInfo*>(out)->output)
        output = static_cast<const spool::DespoolDocInfo*>(out)->output;
    if (IsRecordMode(device)) {
        device.pdStatus = device.pdJournal ? spoolrecEntries().startDoc(device.pdJournal, &device.pdSettings.dm, output,
                                                                        document, device.pdAbortDC)
                                           : win::SHORT(StatusFailed);
        // RecordBandGiven is cleared along with opening the job, so the first NEXTBAND gives out
        // the page. A bit left over from an earlier job would make that call end a page that was
        // not begun.
        if (device.pdStatus == StatusGood)
            device.pdFlags = std::uint16_t((device.pdFlags | device_flag::JobOpen) & ~device_flag::RecordBandGiven);
    } else if (startRenderJob(device, document, output) == StatusGood) {
        device.pdFlags |= device_flag::JobOpen;
    }
    device.pdBandState = 0;
    return device.pdStatus;
}

// In record mode the whole printable page is one band; the call after it ends the page in the journal.
win::SHORT nextRecordBand(PDEVICE& device, void* in, void* out)
{
    // With a printable area of 2400 by 3000 dots the first call answers {0, 0, 2400, 3000}, the
    // second an empty rectangle and an ended page, and the third the full rectangle again for the
    // next page.
    auto* band = static_cast<win::RECT*>(out);
    // Emptied before the status is looked at, so a caller that loops until it sees an empty
    // rectangle also stops after a failure.
    if (band)
        *band = {};
    if (device.pdStatus != StatusGood)
        return device.pdStatus;
    if (!(device.pdFlags & device_flag::RecordBandGiven)) {
        if (band)
            *band = {0, 0, win::INT(device.pdPrintable.cx), win::INT(device.pdPrintable.cy)};
        device.pdFlags |= device_flag::RecordBandGiven;
    } else {
        // An information context that RESETDEVICE made good has no journal to end a page in.
        if (device.pdJournal)
            device.pdStatus = spoolrecEntries().endPage(device.pdJournal);
        device.pdFlags &= ~device_flag::RecordBandGiven;
    }
    if (in)
        static_cast<std::uint16_t*>(in)[0] = static_cast<std::uint16_t*>(in)[1] = 0;
    return device.pdStatus;
}

win::SHORT copyPoint(void* out, win::INT x, win::INT y)
{
    // A missing buffer is no error: nothing is stored and the escape still answers 1.
    if (out)
        *static_cast<win::POINT*>(out) = {x, y};
    return 1;
}

// The copies granted: at least one, at most what the model allows.
win::SHORT setCopyCount(PDEVICE& device, const void* in, void* out)
{
    const win::SHORT wanted = in ? *static_cast<const win::SHORT*>(in) : win::SHORT(1);
    // A model maximum of 0 or less is raised to 1, which keeps the upper bound of the clamp from
    // falling below the lower one. With a maximum of 20, a wish for 50 grants 20 and a wish for 0
    // grants 1.
    const win::SHORT most = std::max<win::SHORT>(1, modelOf(device).header().maximumCopies);
    const win::SHORT granted = std::clamp<win::SHORT>(wanted, 1, most);
    if (out)
        *static_cast<win::SHORT*>(out) = granted;
    // Without a good status the count is kept in the settings record, which startDoc passes to the
    // journal as a whole. With a good status in record mode it goes to the journal directly.
    if (device.pdStatus != StatusGood) {
        device.pdSettings.dm.dmCopies = granted;
        return 1;
    }
    if (IsRecordMode(device) && device.pdJournal)
        device.pdStatus = spoolrecEntries().setCopies(device.pdJournal, win::WORD(granted));
    return device.pdStatus == StatusGood ? 1 : 0;
}

// In render mode the answer follows the band state: state 1 gives neither kind, state 2 text only,
// and state 3 and above graphics only.
win::SHORT bandInfo(PDEVICE& device, const void* in, void* out)
{
    if (IsRecordMode(device))
        return 0;
    // The caller's wishes count only while the page rectangle is the band that is out; at any
    // other state they are ignored. They are copied before the answer is written, so in and out
    // may be the same block.
    if (device.pdBandState == kPageRectangleOut && in) {
        const auto& wanted = *static_cast<const BandInfoBlock*>(in);
        device.pdBandInfo = {wanted.graphicsWanted, wanted.textWanted, wanted.graphics};
    }
    if (out) {
        auto& answer = *static_cast<BandInfoBlock*>(out);
        answer.graphicsWanted = device.pdBandState >= kGraphicsBandsOut ? 1 : 0;
        answer.textWanted = device.pdBandState == kTextBandOut ? 1 : 0;
    }
    return 1;
}

// With a null in this is a plain query. The answer in out is written before any change, so it
// names the bin that was in use up to now, and the count covers only the rows offered for the
// current settings.
win::SHORT getSetPaperBins(PDEVICE& device, const void* in, void* out)
{
    const model::ModelView view = modelOf(device);
    const auto sources = view.paperSources();
    const auto* wanted = static_cast<const PaperBinRecord*>(in);
    const std::uint16_t current = device.pdSettings.paperSourceIndex;
    int chosen = -1;
    int counted = 0;
    for (std::size_t row = 0; row < sources.size(); ++row) {
        if (!offered(device, SettingsItemSlot::PaperSource, row))
            continue;
        ++counted;
        // The top bit of the wanted number is masked off before comparing, so 0x8003 asks for bin
        // 3. If several offered rows share a number, the last one is taken.
        if (wanted && sources[row].defaultSource == (wanted->binNumber & 0x7FFF))
            chosen = int(row);
    }
    if (out) {
        auto& answer = *static_cast<PaperBinRecord*>(out);
        answer.binNumber = current < sources.size() ? sources[current].defaultSource : win::SHORT(0);
        answer.binCount = win::SHORT(counted);
    }
    // A wanted bin that is not offered answers 0 and leaves the settings untouched; a plain query
    // ends here with 1.
    if (chosen < 0)
        return wanted ? 0 : 1;
    // The row index and dmDefaultSource describe the same choice and have to change together.
    // NormaliseSettings then runs over the whole record, before the journal gets to see it.
    device.pdSettings.paperSourceIndex = std::uint16_t(chosen);
    device.pdSettings.dm.dmDefaultSource = sources[std::size_t(chosen)].defaultSource;
    NormaliseSettings(device.pdSettings, view);
    // The journal is told only of a real change within an open job; before the job starts,
    // startDoc hands over the settings anyway.
    if (chosen != current && IsRecordMode(device) && IsJobOpen(device) && device.pdJournal)
        device.pdStatus = spoolrecEntries().setDevMode(device.pdJournal, &device.pdSettings.dm);
    return 1;
}

// Works on the stored settings, read and written back through ExtDeviceMode, and not on this
// device: pdSettings keeps its orientation. Answers the orientation stored before the call, or -1
// if reading or writing failed.
win::SHORT getSetPrintOrient(PDEVICE& device, const void* in)
{
    DriverSettings stored{};
    const char* name = device.pdSettings.dm.dmDeviceName;
    char deviceName[model::kDeviceNameRoom] = {};
    // The precision bounds how much of the name is read, and the copy always ends in a zero.
    std::snprintf(deviceName, sizeof deviceName, "%.*s", int(sizeof deviceName - 1), name);
    if (ExtDeviceMode(0, 0, &stored.dm, deviceName, device.pdOutput, nullptr, nullptr, win::DM_COPY) != 1)
        return -1;
    const win::SHORT previous = stored.dm.dmOrientation;
    const auto* wanted = static_cast<const win::SHORT*>(in);
    // No input, or a value other than the two orientations, makes the call a query that writes
    // nothing.
    if (!wanted || (*wanted != win::DMORIENT_PORTRAIT && *wanted != win::DMORIENT_LANDSCAPE))
        return previous;
    // Only the orientation is marked as valid, so the merge asked for by DM_MODIFY takes that one
    // field from the record and leaves the other stored settings alone.
    stored.dm.dmFields = win::DM_ORIENTATION;
    stored.dm.dmOrientation = *wanted;
    if (ExtDeviceMode(0, 0, nullptr, deviceName, device.pdOutput, &stored.dm, nullptr,
                      win::DM_UPDATE | win::DM_MODIFY) != 1)
        return -1;
    return previous;
}

// The output is one block: count bin numbers, then count names of kBinNameRoom characters each.
// For a count of 4 the names begin after the fourth number, and the name of entry 2 lies two rooms
// further on.
win::SHORT enumPaperBins(PDEVICE& device, const void* in, void* out)
{
    if (!in || !out)
        return 1;
    // A negative count is taken as 0, so nothing is written. The count has to match the caller's
    // block, since it also fixes where the names start.
    const int count = std::max<int>(0, *static_cast<const win::SHORT*>(in));
    auto* numbers = static_cast<win::SHORT*>(out);
    auto* names = reinterpret_cast<char*>(numbers + count);
    const auto sources = modelOf(device).paperSources();
    int entry = 0;
    for (std::size_t row = 0; row < sources.size() && entry < count; ++row) {
        if (!offered(device, SettingsItemSlot::PaperSource, row))
            continue;
        numbers[entry] = sources[row].defaultSource;
        // Emptied first, so that the entry has no stale text in it if LoadString stores nothing.
        names[entry * kBinNameRoom] = 0;
        win::LoadString(driverLibrary().language, sources[row].nameId, names + entry * kBinNameRoom, kBinNameRoom);
        ++entry;
    }
    // Entries beyond the offered rows get number 0 and an empty name, so the caller can read the
    // whole block it asked for.
    for (; entry < count; ++entry) {
        numbers[entry] = 0;
        names[entry * kBinNameRoom] = 0;
    }
    return 1;
}

// Meant to be called twice: a first word of 0 only counts the offered sizes, and any other value
// also writes one rectangle for each. The caller's array has to have room for that count, as no
// limit is passed in.
win::SHORT enumPaperMetrics(PDEVICE& device, const void* in, void* out)
{
    const model::ModelView view = modelOf(device);
    const auto sizes = view.paperSizes();
    const bool write = in && *static_cast<const win::SHORT*>(in) != 0 && out;
    const std::int32_t units = view.header().paperUnitsPerInch;
    const std::int32_t xDpi = device.pdSettings.dm.dmPrintQuality;
    const std::int32_t yDpi = device.pdSettings.dm.dmYResolution;
    auto* rect = static_cast<win::RECT*>(out);
    win::SHORT counted = 0;
    for (std::size_t row = 0; row < sizes.size(); ++row) {
        if (!offered(device, SettingsItemSlot::PaperSize, row))
            continue;
        ++counted;
        // The test on units guards the divisions below. A model with 0 units still gets its sizes
        // counted, but no rectangle is written.
        if (write && units > 0) {
            const model::PaperSizeRow& size = sizes[row];
            std::int32_t width = size.portrait.width;
            std::int32_t length = size.portrait.length;
            const std::int32_t left = size.portrait.left;
            const std::int32_t top = size.portrait.top;
            // For this id the row's portrait width and length are margins taken off the custom
            // sheet, not extents. A custom width of 2550 with a left of 75 and a width of 75
            // leaves 2400; a non-zero size.width of 2000 would then cap it at 2000.
            if (size.paperId == 256) {
                width = device.pdSettings.customWidth - left - width;
                length = device.pdSettings.customLength - top - length;
                if (size.width != 0 && size.width < width)
                    width = size.width;
                if (size.length != 0 && size.length < length)
                    length = size.length;
            }
            win::RECT& r = *rect++;
            // The origin is rounded up and the extents are rounded down. At 1000 units and 360
            // dots an inch, a left of 26 is 9.36 dots and becomes 10, and a width of 8001 is
            // 2880.36 dots and becomes 2880, so right is 2890.
            r.left = win::INT((left * xDpi + units - 1) / units);
            r.top = win::INT((top * yDpi + units - 1) / units);
            r.right = win::INT(r.left + width * xDpi / units);
            r.bottom = win::INT(r.top + length * yDpi / units);
        }
    }
    return counted;
}

// Moves a running job from the old device, passed as in, to a fresh one with new settings. Both
// have to be in the same mode, and a cancelled job is not carried on.
win::SHORT resetDevice(PDEVICE& fresh, const void* in)
{
    auto* old = DeviceOf(const_cast<void*>(in));
    if (!old || IsRecordMode(*old) != IsRecordMode(fresh) || (old->pdFlags & device_flag::JobCancelled)) {
        fresh.pdStatus = StatusFailed;
        return fresh.pdStatus;
    }
    if (IsInformationContext(*old)) {
        fresh.pdStatus = StatusGood;
        return fresh.pdStatus;
    }
    // The new settings go into the old device's journal before anything is moved, so a failure
    // here returns with the old device still holding its journal and its job.
    if (IsJobOpen(*old) && IsRecordMode(*old) && old->pdJournal) {
        fresh.pdStatus = spoolrecEntries().setDevMode(old->pdJournal, &fresh.pdSettings.dm);
        if (fresh.pdStatus != StatusGood)
            return fresh.pdStatus;
    }
    constexpr std::uint16_t carried = device_flag::RecordMode | device_flag::JobOpen | device_flag::JobPaused;
    // The fresh device's own values of these three bits are dropped and the old device's are
    // taken; its other flags stay as they are.
    fresh.pdFlags = std::uint16_t((fresh.pdFlags & ~carried) | (old->pdFlags & carried));
    std::memcpy(fresh.pdOutput, old->pdOutput, sizeof fresh.pdOutput);
    fresh.pdStatus = old->pdStatus;
    fresh.pdBandState = 0;
    if (IsRecordMode(fresh)) {
        // Swapped and not copied, so the two devices do not share one handle and the old one can
        // be disabled without ending the job that goes on.
        std::swap(fresh.pdJournal, old->pdJournal);
    } else {
        std::swap(fresh.pdChannel, old->pdChannel);
        // The channel still names the old device as its owner from startRenderJob; it has to point
        // to the fresh one before the old one goes away. The result replaces the status carried
        // over above.
        fresh.pdStatus = pagekitEntries().setChannelOwner(fresh.pdChannel, &fresh);
    }
    fresh.pdFeed = old->pdFeed;
    if (!IsRecordMode(fresh))
        SendSettingsCommands(fresh, old);
    return fresh.pdStatus;
}

// Cancelling sets a flag that also makes a later resetDevice refuse this device. Pausing flips its
// flag, so two calls in a row bring the job back to where it was.
win::SHORT despoolJobState(PDEVICE& device, const void* in)
{
    const auto action = in ? JobStateAction(*static_cast<const std::uint16_t*>(in)) : JobStateAction{};
    if (action == JobStateAction::Cancel) {
        device.pdFlags |= device_flag::JobCancelled;
        pagekitEntries().setJobState(device.pdRaster, win::WORD(pagekit::JobState::Abort), 0, 0);
    } else if (action == JobStateAction::TogglePause) {
        device.pdFlags ^= device_flag::JobPaused;
        pagekitEntries().setJobState(device.pdRaster, win::WORD(pagekit::JobState::TogglePause), 0, 0);
    }
    return device.pdStatus;
}

// The status window's libraries and profile section, for a device of one of the driver's models.
win::SHORT despoolUiInfo(const void* in, void* out)
{
    const auto* request = static_cast<const spool::DespoolerUiRequest*>(in);
    if (!request || !out)
        return 0;
    char name[model::kDeviceNameRoom] = {};
    std::snprintf(name, sizeof name, "%.*s", int(sizeof name - 1), request->device ? request->device : "");
    const std::uint8_t* block = LoadModelBlock(name, nullptr, nullptr);
    if (!block)
        return 0;
    // The header is a reference into the loaded block, so the block may be freed only after the
    // last string id has been read from it.
    const model::ModelHeader& header = ViewOf(block).header();
    auto& info = *static_cast<spool::DespoolerUiInfo*>(out);
    const win::HINSTANCE driver = driverLibrary().instance;
    win::LoadString(driver, header.libraryFileNameId, info.resourceLibrary, sizeof info.resourceLibrary);
    win::LoadString(driver, header.helpFileId, info.helpFile, sizeof info.helpFile);
    win::LoadString(driver, header.applicationNameId, info.iniSection, sizeof info.iniSection);
    FreeModelBlock(block);
    return 1;
}

// Writes its answer through the input pointer: words 1 and 2 are filled and word 0 is left alone,
// so the caller's block needs room for three words.
win::SHORT getRenderPosition(const PDEVICE& device, const void* in)
{
    if (in) {
        auto* words = static_cast<win::SHORT*>(const_cast<void*>(in));
        words[1] = device.pdRotation;
        words[2] = device.pdRenderLine;
    }
    return 1;
}

win::SHORT despoolSetOwner(PDEVICE& device, const void* in)
{
    if (in) {
        const auto& request = *static_cast<const spool::ChannelOwnerRequest*>(in);
        device.pdDespoolContext = reinterpret_cast<void*>(std::uintptr_t(request.driverData));
        // Kept for startRenderJob, which gives it to the channel as its wait window; the raster
        // context is told at once by the call below.
        device.pdStatusWindow = request.statusWindow;
        pagekitEntries().setJobState(device.pdRaster, win::WORD(pagekit::JobState::OwnerWindow), request.statusWindow,
                                     0);
    }
    return device.pdStatus;
}

} // namespace

win::SHORT Control(void* memory, win::WORD escape, const void* in, void* out)
{
    // Answered before the device is looked up, because the request carries the device's name and
    // needs no PDEVICE behind memory.
    if (escape == DESPOOLUIINFO)
        return despoolUiInfo(in, out);
    PDEVICE* device = DeviceOf(memory);
    if (!device)
        return 0;
    PDEVICE& d = *device;
    switch (escape) {
    case win::NEWFRAME:
        return newFrame(d);
    case win::ABORTDOC:
        return abortDoc(d);
    case win::NEXTBAND:
        // The despooler's output block has room for the band count after the rectangle.
        return IsRecordMode(d)
                   ? nextRecordBand(d, const_cast<void*>(in), out)
                   : NextRenderBand(d, static_cast<std::uint16_t*>(const_cast<void*>(in)), out, sizeof(NextBandOutput));
    case win::GETCOLORTABLE:
        // Both buffers are needed, the index to read and the colour to write, so the escape
        // declines if either is missing.
        if (!in || !out)
            return 0;
        return pagekitEntries().colorIndexToRgb(d.pdRaster, &d.pdBand, static_cast<const win::SHORT*>(in),
                                                static_cast<win::BYTE*>(out));
    case win::QUERYESCSUPPORT:
        return in && supported(d, *static_cast<const win::WORD*>(in)) ? 1 : 0;
    case win::SETABORTPROC:
        return setAbortProc(d, in, out);
    case win::STARTDOC:
        return startDoc(d, in, out);
    case win::ENDDOC:
        return endDoc(d);
    case win::GETPHYSPAGESIZE:
        return copyPoint(out, d.pdPageSize.cx, d.pdPageSize.cy);
    case win::GETPRINTINGOFFSET:
        return copyPoint(out, d.pdPrintOffset.x, d.pdPrintOffset.y);
    case win::GETSCALINGFACTOR:
        return copyPoint(out, d.pdScaling.x, d.pdScaling.y);
    case win::SETCOPYCOUNT:
        return setCopyCount(d, in, out);
    case win::BANDINFO:
        return bandInfo(d, in, out);
    case win::GETSETPAPERBINS:
        return getSetPaperBins(d, in, out);
    case win::GETSETPRINTORIENT:
        return getSetPrintOrient(d, in);
    case win::ENUMPAPERBINS:
        return enumPaperBins(d, in, out);
    case win::ENUMPAPERMETRICS:
        return enumPaperMetrics(d, in, out);
    case RESETDEVICE:
        return resetDevice(d, in);
    case DESPOOLJOBSTATE:
        return despoolJobState(d, in);
    case GETRENDERPOSITION:
        return getRenderPosition(d, in);
    case DESPOOLSETOWNER:
        return despoolSetOwner(d, in);
    default:
        return 0;
    }
}

} // namespace inkdrv
