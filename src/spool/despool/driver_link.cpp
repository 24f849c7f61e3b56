#include "src/spool/despool/driver_link.h"

#include "platform/gdi/gdi.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/memory.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace drainer {

namespace {

// ENABLE's style bit that asks for render mode: the driver draws into its own bands and writes no journal.
constexpr win::WORD kRenderMode = 0x4000;
// The drawing entries that answer with a 32-bit value fail with 0x8000 in the high word and 0 in the low one.
constexpr win::DWORD kEntryFailed = 0x80000000;
// The driver's device mode may be longer than the journal's; merging writes the driver's whole form.
constexpr std::size_t kMergeRoom = 2048;

Error statusOf(win::SHORT result)
{
    return result < 0 ? escapeError(result) : Error::None;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The module

DriverModule::~DriverModule()
{
    release();
}

DriverModule::BindResult DriverModule::bind(std::string_view baseName, std::string_view extension)
{
    release();
    const auto module = win::LoadLibrary(std::string(baseName) + std::string(extension));
    if (module < 32)
        return BindResult::CannotLoad;
    module_ = module;
    baseName_ = std::string(baseName);
    const auto fill = win::GetProcAddress(module_, inkdrv::GetDriverDdiTable);
    if (!fill)
        return BindResult::NoEntryTable;
    table_ = {};
    table_.callerWord = 1;
    fill(&table_);
    return BindResult::Bound;
}

void DriverModule::release()
{
    if (module_ >= 32)
        win::FreeLibrary(module_);
    module_ = 0;
    table_ = {};
    imageEntry_ = nullptr;
    imageEntryLooked_ = false;
}

win::HANDLE DriverModule::image(const char* device, win::WORD index)
{
    if (!imageEntryLooked_ && module_ >= 32) {
        imageEntry_ = reinterpret_cast<DriverImageEntry*>(win::GetProcAddress(module_, kDriverImageOrdinal));
        imageEntryLooked_ = true;
    }
    return imageEntry_ ? imageEntry_(device, index) : 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The driver context

DriverContext::~DriverContext()
{
    close();
}

const win::DEVMODE* DriverContext::asDevmode(std::span<const std::uint8_t> devmode) const
{
    return reinterpret_cast<const win::DEVMODE*>(devmode.data());
}

Error DriverContext::enable(std::span<const std::uint8_t> devmode, Block& block, Error refused)
{
    const auto& table = driver_.table();
    win::GDIINFO info{};
    if (table.enable(&info, kRenderMode | win::ENABLE_GDIINFO, names_.device.c_str(), names_.port.c_str(),
                     asDevmode(devmode)) == 0)
        return Error::DeviceRefused;
    block.handle = win::GlobalAlloc(win::GMEM_MOVEABLE, std::max<win::DWORD>(info.dpDEVICEsize, 1));
    if (!block.handle)
        return Error::OutOfMemory;
    block.device = win::GlobalLock(block.handle);
    if (!block.device) {
        free(block);
        return Error::OutOfMemory;
    }
    if (table.enable(block.device, kRenderMode, names_.device.c_str(), names_.port.c_str(), asDevmode(devmode)) == 0) {
        free(block);
        return refused;
    }
    return Error::None;
}

void DriverContext::free(Block& block)
{
    if (block.handle) {
        win::GlobalUnlock(block.handle);
        win::GlobalFree(block.handle);
    }
    block = {};
}

Error DriverContext::open(std::span<const std::uint8_t> devmode)
{
    close();
    if (const auto error = enable(devmode, block_, Error::DeviceRefused); failed(error))
        return error;
    device_ = block_.device;
    informationContext_ = win::CreateIC(names_.driver.c_str(), names_.device.c_str(), names_.port.c_str(), nullptr);
    statusEscape_ = Known::Unasked;
    return Error::None;
}

void DriverContext::close()
{
    if (informationContext_)
        win::DeleteDC(informationContext_);
    informationContext_ = 0;
    if (device_)
        driver_.table().disable(device_);
    device_ = nullptr;
    free(block_);
}

Error DriverContext::resetDevice(std::span<const std::uint8_t> devmode)
{
    Block fresh;
    if (const auto error = enable(devmode, fresh, Error::ResetRefused); failed(error))
        return error;
    if (driver_.table().control(fresh.device, spool::RESETDEVICE, device_, nullptr) < 1) {
        driver_.table().disable(fresh.device);
        free(fresh);
        return Error::ResetRefused;
    }
    driver_.table().disable(device_);
    free(block_);
    block_ = fresh;
    device_ = block_.device;
    return Error::None;
}

int DriverContext::mergeSettings(std::span<std::uint8_t> devmode)
{
    std::vector<std::uint8_t> merged(std::max(kMergeRoom, devmode.size()), 0);
    const auto result = driver_.table().extDeviceMode(
        owner_, driver_.instance(), reinterpret_cast<win::DEVMODE*>(merged.data()), names_.device.c_str(),
        names_.port.c_str(), asDevmode(devmode), nullptr, win::DM_COPY | win::DM_MODIFY);
    if (result >= 0)
        std::copy_n(merged.begin(), devmode.size(), devmode.begin());
    return result;
}

Error DriverContext::escape(win::WORD number, const void* in, void* out)
{
    return statusOf(driver_.table().control(device_, number, in, out));
}

Error DriverContext::setAbortProc(spool::DespoolAbortProc* procedure)
{
    // The output argument is the procedure itself.
    return escape(win::SETABORTPROC, &informationContext_, reinterpret_cast<void*>(procedure));
}

Error DriverContext::startDocument(const spool::ChannelOwnerRequest& owner, const char* document,
                                   spool::DespoolDocInfo& info)
{
    driver_.table().control(device_, spool::DESPOOLSETOWNER, &owner, nullptr);
    return escape(win::STARTDOC, document, &info);
}

Error DriverContext::endDocument()
{
    return escape(win::ENDDOC, nullptr, nullptr);
}

Error DriverContext::abortDocument()
{
    return escape(win::ABORTDOC, nullptr, nullptr);
}

Error DriverContext::jobState(spool::JobStateAction action)
{
    const auto value = std::uint16_t(action);
    return escape(spool::DESPOOLJOBSTATE, &value, nullptr);
}

Error DriverContext::nextBand(spool::NextBandBlock& block)
{
    win::POINT scratch{};
    return escape(win::NEXTBAND, &scratch, &block);
}

Error DriverContext::bandInfo(const spool::BandInfo& page, spool::BandInfo& band)
{
    spool::BandInfo input = page;
    return escape(win::BANDINFO, &input, &band);
}

Error DriverContext::passThrough(std::span<const std::uint8_t> bytes)
{
    const auto length = std::uint16_t(bytes.size());
    const auto handle = win::GlobalAlloc(win::GMEM_MOVEABLE, win::DWORD(bytes.size() + sizeof length));
    if (!handle)
        return Error::OutOfMemory;
    auto* block = static_cast<std::uint8_t*>(win::GlobalLock(handle));
    if (!block) {
        win::GlobalFree(handle);
        return Error::OutOfMemory;
    }
    std::memcpy(block, &length, sizeof length);
    std::copy(bytes.begin(), bytes.end(), block + sizeof length);
    const auto result = driver_.table().control(device_, win::PASSTHROUGH, block, nullptr);
    win::GlobalUnlock(handle);
    win::GlobalFree(handle);
    return result == 0 ? Error::EscapeFailed : statusOf(result);
}

bool DriverContext::supportsEscape(win::WORD number)
{
    return driver_.table().control(device_, win::QUERYESCSUPPORT, &number, nullptr) != 0;
}

void DriverContext::pollStatus(std::uint32_t driverData)
{
    if (!device_)
        return;
    if (statusEscape_ == Known::Unasked)
        statusEscape_ = supportsEscape(spool::DESPOOLSTATUS) ? Known::Yes : Known::No;
    if (statusEscape_ == Known::Yes)
        driver_.table().control(device_, spool::DESPOOLSTATUS, &driverData, nullptr);
}

bool DriverContext::supportsCopyCount()
{
    return supportsEscape(win::SETCOPYCOUNT);
}

Error DriverContext::setCopyCount(std::uint16_t copies)
{
    std::uint16_t granted = 0;
    const auto result = driver_.table().control(device_, win::SETCOPYCOUNT, &copies, &granted);
    return result == 0 ? Error::EscapeFailed : statusOf(result);
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing

Error DriverContext::realize(win::SHORT style, const void* logical, void* physical, win::LPARAM transform,
                             win::DWORD* result)
{
    const auto value = driver_.table().realizeObject(device_, style, logical, physical, transform);
    if (result)
        *result = value;
    return value == kEntryFailed ? Error::DrawingFailed : Error::None;
}

Error DriverContext::textOut(win::SHORT x, win::SHORT y, const win::RECT* clip, const char* text, win::SHORT count,
                             const win::FONTINFO* font, const win::DRAWMODE* mode, const win::TEXTXFORM* transform,
                             const win::SHORT* widths, const win::RECT* opaque, win::WORD options)
{
    const auto result =
        driver_.table().extTextOut(device_, x, y, clip, text, count, font, mode, transform, widths, opaque, options);
    return result == kEntryFailed ? Error::DrawingFailed : Error::None;
}

Error DriverContext::bitBlt(win::SHORT x, win::SHORT y, win::BITMAP* source, win::SHORT sourceX, win::SHORT sourceY,
                            win::SHORT width, win::SHORT height, win::DWORD rop, const void* brush,
                            const win::DRAWMODE* mode)
{
    if (source)
        source->bmlpPDevice = device_;
    const auto result =
        driver_.table().bitBlt(device_, x, y, source, sourceX, sourceY, width, height, rop, brush, mode);
    return result == 1 ? Error::None : Error::DrawingFailed;
}

Error DriverContext::output(win::SHORT style, win::SHORT count, const void* points, const void* pen, const void* brush,
                            const win::DRAWMODE* mode, const win::RECT* clip)
{
    const auto result =
        driver_.table().output(device_, style, count, static_cast<const win::POINT*>(points), pen, brush, mode, clip);
    return result == 0 ? Error::DrawingFailed : Error::None;
}

Error DriverContext::pixel(win::SHORT x, win::SHORT y, win::DWORD colour, const win::DRAWMODE* mode)
{
    return driver_.table().pixel(device_, x, y, colour, mode) == kEntryFailed ? Error::DrawingFailed : Error::None;
}

Error DriverContext::setDIBits(win::SHORT x, win::SHORT y, win::WORD firstScan, win::WORD scans, const win::RECT* clip,
                               const win::DRAWMODE* mode, const void* bits, const win::BITMAPINFO* info)
{
    const auto result =
        driver_.table().setDIBitsToDevice(device_, x, y, firstScan, scans, clip, mode, bits, info, nullptr);
    return result == 0 ? Error::DrawingFailed : Error::None;
}

Error DriverContext::stretchBlt(win::SHORT x, win::SHORT y, win::SHORT width, win::SHORT height, win::BITMAP* source,
                                win::SHORT sourceX, win::SHORT sourceY, win::SHORT sourceWidth, win::SHORT sourceHeight,
                                win::DWORD rop, const void* brush, const win::DRAWMODE* mode, const win::RECT* clip)
{
    if (source)
        source->bmlpPDevice = device_;
    const auto result = driver_.table().stretchBlt(device_, x, y, width, height, source, sourceX, sourceY, sourceWidth,
                                                   sourceHeight, rop, brush, mode, clip);
    return result == 1 ? Error::None : Error::DrawingFailed;
}

Error DriverContext::stretchDIBits(win::SHORT x, win::SHORT y, win::SHORT width, win::SHORT height, win::SHORT sourceX,
                                   win::SHORT sourceY, win::SHORT sourceWidth, win::SHORT sourceHeight,
                                   const void* bits, const win::BITMAPINFO* info, win::DWORD rop, const void* brush,
                                   const win::DRAWMODE* mode, const win::RECT* clip)
{
    const auto result = driver_.table().stretchDIBits(device_, 0, x, y, width, height, sourceX, sourceY, sourceWidth,
                                                      sourceHeight, bits, info, nullptr, rop, brush, mode, clip);
    return result == -1 ? Error::DrawingFailed : Error::None;
}

} // namespace drainer
