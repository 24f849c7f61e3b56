// The raster engine's exports that a rendered page needs: band buffers and strips, the conversions to ink planes, the
// message pump, and the output channel's formatted writer. They are bound by ordinal from the loaded pagekit the
// first time a page needs them; a driver without pagekit gets none, and every caller then fails its job.
#pragma once

#include "src/raster/raster.h"

namespace inkdrv {

template <typename Declaration>
using EntryFunction = typename Declaration::Function;

struct PageEntries {
    EntryFunction<decltype(pagekit::AllocBandBuffers)> allocBandBuffers = nullptr;
    EntryFunction<decltype(pagekit::ClearBand)> clearBand = nullptr;
    EntryFunction<decltype(pagekit::UnlockBandBuffers)> unlockBandBuffers = nullptr;
    EntryFunction<decltype(pagekit::GetNextBandStrip)> getNextBandStrip = nullptr;
    EntryFunction<decltype(pagekit::InvertPlaneBytes)> invertPlaneBytes = nullptr;
    EntryFunction<decltype(pagekit::RgbPlanesToCmyk)> rgbPlanesToCmyk = nullptr;
    EntryFunction<decltype(pagekit::PumpMessages)> pumpMessages = nullptr;
    EntryFunction<decltype(pagekit::ChannelPrintf)> channelPrintf = nullptr;
    EntryFunction<decltype(pagekit::FlushChannel)> flushChannel = nullptr;
};

// The entries of the loaded pagekit, or null when it is not loaded or lacks one of them.
const PageEntries* pageEntries();

} // namespace inkdrv
