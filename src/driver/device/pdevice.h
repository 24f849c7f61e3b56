// The PDEVICE: the driver's record of one device context. GDI (or the despooler) allocates it with the size the
// capability block names, and ENABLE fills it, cleared first so that every release on the way out is guarded by its
// handle or pointer. Dots are device pixels at the job's resolution. It lives only in memory, so its layout is the
// compiler's; the field names are the driver's, and the rest of the driver uses them.
#pragma once

#include "companions/photokit/photokit.h"
#include "platform/gdi/ddi.h"
#include "src/driver/model/model_view.h"
#include "src/driver/settings/driver_settings.h"
#include "src/tone/tone.h"

#include <cstdint>

namespace pagekit {
struct RasterContext;
}
namespace spoolrec {
struct JournalContext;
}
namespace weave {
struct WeaveContext;
}

namespace inkdrv {

inline constexpr std::uint16_t kDeviceMagic = 0xFEDC;

// Bits of PDEVICE::pdFlags.
namespace device_flag {
inline constexpr std::uint16_t RecordMode = 1 << 0;
inline constexpr std::uint16_t InformationContext = 1 << 1;
inline constexpr std::uint16_t JobOpen = 1 << 2;
inline constexpr std::uint16_t RecordBandGiven = 1 << 3;
inline constexpr std::uint16_t BandHasDrawing = 1 << 4;
inline constexpr std::uint16_t JobCancelled = 1 << 5;
inline constexpr std::uint16_t JobPaused = 1 << 6;
inline constexpr std::uint16_t Mirror = 1 << 7;
inline constexpr std::uint16_t DotSizeAdjustment = 1 << 8;
inline constexpr std::uint16_t DriverColourManaged = 1 << 9;
inline constexpr std::uint16_t DeviceCopies = 1 << 11;
inline constexpr std::uint16_t AutoColour = 1 << 13;
inline constexpr std::uint16_t SkipWhiteLines = 1 << 14;
} // namespace device_flag

// Bits of PDEVICE::pdPipe, the page's pipeline.
namespace pipe_flag {
inline constexpr std::uint8_t ToneModuleHalftoning = 1 << 0;
inline constexpr std::uint8_t LineDoubling = 1 << 1;
inline constexpr std::uint8_t HorizontalHalving = 1 << 2;
inline constexpr std::uint8_t HorizontalDoubling = 1 << 3;
} // namespace pipe_flag

// The driver's job status.
enum JobStatus : std::int16_t { StatusGood = 1, StatusFailed = -1, StatusOutOfMemory = -5 };

// The photo-enhancement pass of a page.
enum PhotoPass : std::int16_t { PhotoOff = -1, PhotoNotStarted = 0, PhotoSampling = 1, PhotoPrinting = 2 };

struct BandInfo {
    std::int16_t graphicsWanted = 0;
    std::int16_t textWanted = 0;
    win::RECT graphics{};
};

// A photo-enhanced page's state: the image photokit is handed, and photokit's own two blocks, which the driver keeps
// for it from the page's colour set-up to its end.
struct PhotoState {
    photokit::PhotoRecord image{};
    std::uint8_t stateA[photokit::kStateABytes] = {};
    std::uint8_t stateB[photokit::kStateBBytes] = {};
};

struct PDEVICE {
    // Never 0 in a device, where a memory bitmap's first word is: the drawing entries tell the two apart by it.
    std::uint16_t pdMagic = 0;
    std::uint16_t pdFlags = 0;
    std::uint8_t pdQuirks = 0; // bit 0: the application asked for GDI banding
    win::BITMAP pdBand{};
    DriverSettings pdSettings{};
    const std::uint8_t* pdModel = nullptr; // the locked ModelBlock
    pagekit::RasterContext* pdRaster = nullptr;
    void* pdDespoolContext = nullptr;
    win::HWND pdStatusWindow = 0;
    char pdOutput[256] = {};
    std::int16_t pdStatus = StatusFailed;
    win::HDC pdAbortDC = 0;
    spoolrec::JournalContext* pdJournal = nullptr; // record mode
    win::HANDLE pdChannel = 0;                     // render mode
    void* pdRetryProc = nullptr;
    BandInfo pdBandInfo{};
    std::int16_t pdBandLimit = 0; // units of 10,000 pixels
    std::uint16_t pdBandCount = 0;
    win::RECT pdBandRect{};
    win::POINT pdBandOrigin{};
    win::BITMAP pdStrip{};
    std::int16_t pdRenderLine = 0;
    std::uint16_t pdBandState = 0;
    std::uint16_t pdLandscape = 0;
    win::SIZE pdPageSize{};
    win::SIZE pdPrintable{};
    win::POINT pdPrintOffset{};
    std::int16_t pdRotation = 0;
    win::POINT pdResolution[2]{};
    win::POINT pdScaling{};
    model::ColourFormatRow pdColourFormat{};
    win::POINT pdFeed{}; // the head's position in command units
    std::uint8_t pdWeaveFlags = 0;
    std::uint8_t pdPitchY = 0; // 1/3600 inch; 2 stands for 1/1440
    std::uint8_t pdPitchX = 0;
    std::uint8_t pdPipe = 0;
    std::uint16_t pdInkLineBytes = 0;
    std::uint8_t* pdLineSave = nullptr;
    std::uint8_t* pdInkBuffer = nullptr;
    std::int16_t pdSkipX = 0;
    tone::ColorMatcher* pdMatcher[4] = {};
    tone::Halftoner* pdHalftoners[4] = {};
    win::HINSTANCE pdToneres = 0;
    win::HINSTANCE pdToneModule = 0;
    decltype(tone::HALFTONE)::Function pdHalftoneProc = nullptr;
    weave::WeaveContext* pdWeave = nullptr;
    std::uint8_t pdWeaveReady = 0;
    std::int16_t pdPhotoPass = PhotoOff;
    PhotoState pdPhoto{};
};

// The size GDI allocates for a device context, as the capability block reports it.
inline constexpr std::size_t kDeviceSize = sizeof(PDEVICE);
static_assert(kDeviceSize <= 0xFFFF, "the capability block reports the size in 16 bits");

} // namespace inkdrv
