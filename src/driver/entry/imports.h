// The exports of the two libraries the driver imports: pagekit, which draws bands and owns the output channel, and
// spoolrec, which writes the journal. Both are loaded with the driver; their entry points are bound once, at the
// driver's entry, and every caller inside the driver goes through these tables.
#pragma once

#include "src/raster/raster.h"
#include "src/spool/journal/spoolrec.h"

namespace inkdrv {

template <typename Declaration>
using EntryOf = typename Declaration::Function;

struct PagekitEntries {
    EntryOf<decltype(pagekit::CreateRasterContext)> createRasterContext = nullptr;
    EntryOf<decltype(pagekit::DestroyRasterContext)> destroyRasterContext = nullptr;
    EntryOf<decltype(pagekit::UnlockBandBuffers)> unlockBandBuffers = nullptr;
    EntryOf<decltype(pagekit::ColorIndexToRgb)> colorIndexToRgb = nullptr;
    EntryOf<decltype(pagekit::RasterColorInfo)> rasterColorInfo = nullptr;
    EntryOf<decltype(pagekit::SetJobState)> setJobState = nullptr;
    EntryOf<decltype(pagekit::RealizePenBrush)> realizePenBrush = nullptr;
    EntryOf<decltype(pagekit::RasterEnumObj)> rasterEnumObj = nullptr;
    EntryOf<decltype(pagekit::RasterBitBlt)> rasterBitBlt = nullptr;
    EntryOf<decltype(pagekit::RasterOutput)> rasterOutput = nullptr;
    EntryOf<decltype(pagekit::RasterPixel)> rasterPixel = nullptr;
    EntryOf<decltype(pagekit::RasterStretchBlt)> rasterStretchBlt = nullptr;
    EntryOf<decltype(pagekit::SetColorMatching)> setColorMatching = nullptr;
    EntryOf<decltype(pagekit::RasterExtTextOut)> rasterExtTextOut = nullptr;
    EntryOf<decltype(pagekit::RasterDeviceBitmapBits)> rasterDeviceBitmapBits = nullptr;
    EntryOf<decltype(pagekit::RasterSetDIBitsToDevice)> rasterSetDIBitsToDevice = nullptr;
    EntryOf<decltype(pagekit::RasterStretchDIBits)> rasterStretchDIBits = nullptr;
    EntryOf<decltype(pagekit::OpenChannel)> openChannel = nullptr;
    EntryOf<decltype(pagekit::CloseChannel)> closeChannel = nullptr;
    EntryOf<decltype(pagekit::AbortChannel)> abortChannel = nullptr;
    EntryOf<decltype(pagekit::ChannelPrintf)> channelPrintf = nullptr;
    EntryOf<decltype(pagekit::FlushChannel)> flushChannel = nullptr;
    EntryOf<decltype(pagekit::SetChannelOwner)> setChannelOwner = nullptr;
};

struct SpoolrecEntries {
    EntryOf<decltype(spoolrec::JournalOpen)> open = nullptr;
    EntryOf<decltype(spoolrec::JournalClose)> close = nullptr;
    EntryOf<decltype(spoolrec::JournalStartDoc)> startDoc = nullptr;
    EntryOf<decltype(spoolrec::JournalEndDoc)> endDoc = nullptr;
    EntryOf<decltype(spoolrec::JournalAbortDoc)> abortDoc = nullptr;
    EntryOf<decltype(spoolrec::JournalSetDevMode)> setDevMode = nullptr;
    EntryOf<decltype(spoolrec::JournalEndPage)> endPage = nullptr;
    EntryOf<decltype(spoolrec::JournalSetCopies)> setCopies = nullptr;
    EntryOf<decltype(spoolrec::JournalRealizeObject)> realizeObject = nullptr;
    EntryOf<decltype(spoolrec::JournalBitBlt)> bitBlt = nullptr;
    EntryOf<decltype(spoolrec::JournalOutput)> output = nullptr;
    EntryOf<decltype(spoolrec::JournalPixel)> pixel = nullptr;
    EntryOf<decltype(spoolrec::JournalSetDIBitsToDevice)> setDIBitsToDevice = nullptr;
    EntryOf<decltype(spoolrec::JournalStretchBlt)> stretchBlt = nullptr;
    EntryOf<decltype(spoolrec::JournalStretchDIBits)> stretchDIBits = nullptr;
    EntryOf<decltype(spoolrec::JournalSetDriverSettings)> setDriverSettings = nullptr;
    EntryOf<decltype(spoolrec::JournalExtTextOut)> extTextOut = nullptr;
};

const PagekitEntries& pagekitEntries();
const SpoolrecEntries& spoolrecEntries();

// Binds both tables from the loaded libraries; false when either library or one of its entries is missing.
bool BindImports();

} // namespace inkdrv
