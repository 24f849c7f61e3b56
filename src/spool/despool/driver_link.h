// The despooler's hold on the printer driver: the loaded module with its table of entries, and the driver context
// of the running job, a PDEVICE that the despooler allocates and the driver builds in render mode.
//
// Every call into the driver goes through one wrapper here, which hands the driver the current PDEVICE and turns its
// result into the despooler's Error: an escape's negative status rc becomes 35 - rc, a drawing entry's failure 41.
#pragma once

#include "src/driver/driver.h"
#include "src/spool/despool/errors.h"
#include "src/spool/despool/page_table.h"
#include "src/spool/protocol.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace drainer {

// The driver's pictures: 0 and 1 packed DIBs (1 is the status window's printer), 2 to 10 icons.
using DriverImageEntry = win::HANDLE(const char* device, win::WORD index);
inline constexpr win::WORD kDriverImageOrdinal = 101;

// The escape that a negative status rc of the driver becomes.
constexpr Error escapeError(int rc)
{
    return Error(int(Error::EscapeFailed) - rc);
}

// The driver's status when the user cancelled the job: it ends the job as cancelled, without an error box.
inline constexpr Error kUserAbort = escapeError(-3);

// The driver module, loaded by its base name, and its entry table.
class DriverModule {
public:
    enum class BindResult { Bound, CannotLoad, NoEntryTable };

    DriverModule() = default;
    ~DriverModule();
    DriverModule(const DriverModule&) = delete;
    DriverModule& operator=(const DriverModule&) = delete;

    // Loads the driver file, its base name with the extension, and fills the entry table.
    BindResult bind(std::string_view baseName, std::string_view extension = ".drv");
    // A table that the caller filled itself, for a driver that is linked in rather than loaded.
    void adopt(const inkdrv::DriverDdiTable& table) { table_ = table; }
    void release();

    const inkdrv::DriverDdiTable& table() const { return table_; }
    win::HINSTANCE instance() const { return module_; }
    const std::string& baseName() const { return baseName_; }
    // One of the driver's pictures, or 0; also 0 when the driver has no picture entry.
    win::HANDLE image(const char* device, win::WORD index);

private:
    win::HINSTANCE module_ = 0;
    std::string baseName_;
    inkdrv::DriverDdiTable table_{};
    DriverImageEntry* imageEntry_ = nullptr;
    bool imageEntryLooked_ = false;
};

// The names a driver context is made for.
struct DeviceNames {
    std::string driver; // base name, as CreateIC takes it
    std::string device;
    std::string port;
};

class DriverContext : public SettingsDriver {
public:
    DriverContext(const DriverModule& driver, DeviceNames names) : driver_(driver), names_(std::move(names)) {}
    ~DriverContext() override;
    DriverContext(const DriverContext&) = delete;
    DriverContext& operator=(const DriverContext&) = delete;

    // Enables the driver in render mode with these settings, and makes the information context.
    Error open(std::span<const std::uint8_t> devmode);
    void close();
    bool isOpen() const { return device_ != nullptr; }
    void* device() const { return device_; }
    win::HDC informationContext() const { return informationContext_; }
    // The window that owns the driver's boxes and the settings merge.
    void setOwner(win::HWND window) { owner_ = window; }

    // Job escapes.
    Error setAbortProc(spool::DespoolAbortProc* procedure);
    Error startDocument(const spool::ChannelOwnerRequest& owner, const char* document, spool::DespoolDocInfo& info);
    Error endDocument();
    Error abortDocument();
    Error jobState(spool::JobStateAction action);
    Error nextBand(spool::NextBandBlock& block);
    Error bandInfo(const spool::BandInfo& page, spool::BandInfo& band);
    // The bytes go to the driver behind their u16 length.
    Error passThrough(std::span<const std::uint8_t> bytes);
    bool supportsEscape(win::WORD escape);
    // The driver's status poll, when it supports one; asked once.
    void pollStatus(std::uint32_t driverData);

    // Settings, for the page table.
    int mergeSettings(std::span<std::uint8_t> devmode) override;
    Error resetDevice(std::span<const std::uint8_t> devmode) override;
    bool supportsCopyCount() override;
    Error setCopyCount(std::uint16_t copies) override;

    // Drawing entries, with the current PDEVICE as the destination.
    Error realize(win::SHORT style, const void* logical, void* physical, win::LPARAM transform,
                  win::DWORD* result = nullptr);
    Error textOut(win::SHORT x, win::SHORT y, const win::RECT* clip, const char* text, win::SHORT count,
                  const win::FONTINFO* font, const win::DRAWMODE* mode, const win::TEXTXFORM* transform,
                  const win::SHORT* widths, const win::RECT* opaque, win::WORD options);
    Error bitBlt(win::SHORT x, win::SHORT y, win::BITMAP* source, win::SHORT sourceX, win::SHORT sourceY,
                 win::SHORT width, win::SHORT height, win::DWORD rop, const void* brush, const win::DRAWMODE* mode);
    Error output(win::SHORT style, win::SHORT count, const void* points, const void* pen, const void* brush,
                 const win::DRAWMODE* mode, const win::RECT* clip);
    Error pixel(win::SHORT x, win::SHORT y, win::DWORD colour, const win::DRAWMODE* mode);
    Error setDIBits(win::SHORT x, win::SHORT y, win::WORD firstScan, win::WORD scans, const win::RECT* clip,
                    const win::DRAWMODE* mode, const void* bits, const win::BITMAPINFO* info);
    Error stretchBlt(win::SHORT x, win::SHORT y, win::SHORT width, win::SHORT height, win::BITMAP* source,
                     win::SHORT sourceX, win::SHORT sourceY, win::SHORT sourceWidth, win::SHORT sourceHeight,
                     win::DWORD rop, const void* brush, const win::DRAWMODE* mode, const win::RECT* clip);
    Error stretchDIBits(win::SHORT x, win::SHORT y, win::SHORT width, win::SHORT height, win::SHORT sourceX,
                        win::SHORT sourceY, win::SHORT sourceWidth, win::SHORT sourceHeight, const void* bits,
                        const win::BITMAPINFO* info, win::DWORD rop, const void* brush, const win::DRAWMODE* mode,
                        const win::RECT* clip);

private:
    // A PDEVICE block of the driver's size, enabled with these settings; null when the driver refused.
    struct Block {
        win::HGLOBAL handle = 0;
        void* device = nullptr;
    };
    Error enable(std::span<const std::uint8_t> devmode, Block& block, Error refused);
    static void free(Block& block);
    Error escape(win::WORD number, const void* in, void* out);
    const win::DEVMODE* asDevmode(std::span<const std::uint8_t> devmode) const;

    const DriverModule& driver_;
    DeviceNames names_;
    win::HWND owner_ = 0;
    Block block_;
    void* device_ = nullptr;
    win::HDC informationContext_ = 0;
    enum class Known { Unasked, Yes, No };
    Known statusEscape_ = Known::Unasked;
};

} // namespace drainer
