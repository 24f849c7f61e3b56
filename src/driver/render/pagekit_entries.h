// The raster engine's exports that the driver calls: raster contexts, band buffers and strips, the drawing entries,
// the conversions to ink planes, the message pump and the output channel. They are bound by ordinal from the loaded
// pagekit the first time they are needed, and again when pagekit is a module other than the one bound before; a
// driver without pagekit gets none, and every caller then fails its job.
#pragma once

#include "src/raster/raster.h"

namespace inkdrv {

template <typename Declaration>
using EntryFunction = typename Declaration::Function;

struct PagekitEntries {
    EntryFunction<decltype(pagekit::CreateRasterContext)> createRasterContext = nullptr;
    EntryFunction<decltype(pagekit::DestroyRasterContext)> destroyRasterContext = nullptr;
    EntryFunction<decltype(pagekit::UnlockBandBuffers)> unlockBandBuffers = nullptr;
    EntryFunction<decltype(pagekit::ColorIndexToRgb)> colorIndexToRgb = nullptr;
    EntryFunction<decltype(pagekit::RasterColorInfo)> rasterColorInfo = nullptr;
    EntryFunction<decltype(pagekit::SetJobState)> setJobState = nullptr;
    EntryFunction<decltype(pagekit::RealizePenBrush)> realizePenBrush = nullptr;
    EntryFunction<decltype(pagekit::RasterEnumObj)> rasterEnumObj = nullptr;
    EntryFunction<decltype(pagekit::RasterBitBlt)> rasterBitBlt = nullptr;
    EntryFunction<decltype(pagekit::RasterOutput)> rasterOutput = nullptr;
    EntryFunction<decltype(pagekit::RasterPixel)> rasterPixel = nullptr;
    EntryFunction<decltype(pagekit::RasterStretchBlt)> rasterStretchBlt = nullptr;
    EntryFunction<decltype(pagekit::SetColorMatching)> setColorMatching = nullptr;
    EntryFunction<decltype(pagekit::RasterExtTextOut)> rasterExtTextOut = nullptr;
    EntryFunction<decltype(pagekit::RasterDeviceBitmapBits)> rasterDeviceBitmapBits = nullptr;
    EntryFunction<decltype(pagekit::RasterSetDIBitsToDevice)> rasterSetDIBitsToDevice = nullptr;
    EntryFunction<decltype(pagekit::RasterStretchDIBits)> rasterStretchDIBits = nullptr;
    EntryFunction<decltype(pagekit::OpenChannel)> openChannel = nullptr;
    EntryFunction<decltype(pagekit::CloseChannel)> closeChannel = nullptr;
    EntryFunction<decltype(pagekit::AbortChannel)> abortChannel = nullptr;
    EntryFunction<decltype(pagekit::ChannelPrintf)> channelPrintf = nullptr;
    EntryFunction<decltype(pagekit::FlushChannel)> flushChannel = nullptr;
    EntryFunction<decltype(pagekit::SetChannelOwner)> setChannelOwner = nullptr;
    EntryFunction<decltype(pagekit::AllocBandBuffers)> allocBandBuffers = nullptr;
    EntryFunction<decltype(pagekit::ClearBand)> clearBand = nullptr;
    EntryFunction<decltype(pagekit::GetNextBandStrip)> getNextBandStrip = nullptr;
    EntryFunction<decltype(pagekit::InvertPlaneBytes)> invertPlaneBytes = nullptr;
    EntryFunction<decltype(pagekit::RgbPlanesToCmyk)> rgbPlanesToCmyk = nullptr;
    EntryFunction<decltype(pagekit::PumpMessages)> pumpMessages = nullptr;
};

// The entries of the loaded pagekit, or null when it is not loaded or lacks one of them.
const PagekitEntries* pageEntries();

} // namespace inkdrv
