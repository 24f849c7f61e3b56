/*
 * Looks up the raster engine's exports in the loaded pagekit and keeps them in one static table
 * that pageEntries hands out. Each call compares the current module handle with the one remembered
 * in bound_; when they match, the table is returned without further lookups. Otherwise the table
 * is emptied and filled from the new module, and the handle is recorded last, so a table with gaps
 * never reaches a caller.
 */
#include "src/driver/render/pagekit_entries.h"

#include "platform/kernel/loader.h"

namespace inkdrv {
namespace {

struct BoundEntries {
    // Zero until a bind has succeeded; a handle here means that entries is complete.
    win::HMODULE module = 0;
    PagekitEntries entries;
};

BoundEntries bound_;

template <typename Entry, typename Declaration>
bool bind(win::HMODULE module, Entry& entry, Declaration declaration)
{
    entry = win::GetProcAddress(module, declaration);
    return entry != nullptr;
}

bool bindAll(win::HMODULE m, PagekitEntries& e)
{
    // The chain stops at the first export not found and leaves the later entries null. A field
    // added to PagekitEntries needs its bind here, or callers meet a null pointer in a table
    // handed out as complete.
    return bind(m, e.createRasterContext, pagekit::CreateRasterContext) &&
           bind(m, e.destroyRasterContext, pagekit::DestroyRasterContext) &&
           bind(m, e.unlockBandBuffers, pagekit::UnlockBandBuffers) &&
           bind(m, e.colorIndexToRgb, pagekit::ColorIndexToRgb) &&
           bind(m, e.rasterColorInfo, pagekit::RasterColorInfo) && bind(m, e.setJobState, pagekit::SetJobState) &&
           bind(m, e.realizePenBrush, pagekit::RealizePenBrush) && bind(m, e.rasterEnumObj, pagekit::RasterEnumObj) &&
           bind(m, e.rasterBitBlt, pagekit::RasterBitBlt) && bind(m, e.rasterOutput, pagekit::RasterOutput) &&
           bind(m, e.rasterPixel, pagekit::RasterPixel) && bind(m, e.rasterStretchBlt, pagekit::RasterStretchBlt) &&
           bind(m, e.setColorMatching, pagekit::SetColorMatching) &&
           bind(m, e.rasterExtTextOut, pagekit::RasterExtTextOut) &&
           bind(m, e.rasterDeviceBitmapBits, pagekit::RasterDeviceBitmapBits) &&
           bind(m, e.rasterSetDIBitsToDevice, pagekit::RasterSetDIBitsToDevice) &&
           bind(m, e.rasterStretchDIBits, pagekit::RasterStretchDIBits) &&
           bind(m, e.openChannel, pagekit::OpenChannel) && bind(m, e.closeChannel, pagekit::CloseChannel) &&
           bind(m, e.abortChannel, pagekit::AbortChannel) && bind(m, e.channelPrintf, pagekit::ChannelPrintf) &&
           bind(m, e.flushChannel, pagekit::FlushChannel) && bind(m, e.setChannelOwner, pagekit::SetChannelOwner) &&
           bind(m, e.allocBandBuffers, pagekit::AllocBandBuffers) && bind(m, e.clearBand, pagekit::ClearBand) &&
           bind(m, e.getNextBandStrip, pagekit::GetNextBandStrip) &&
           bind(m, e.invertPlaneBytes, pagekit::InvertPlaneBytes) &&
           bind(m, e.rgbPlanesToCmyk, pagekit::RgbPlanesToCmyk) && bind(m, e.pumpMessages, pagekit::PumpMessages);
}

} // namespace

const PagekitEntries* pageEntries()
{
    // Bound again whenever pagekit is not the module bound before: a library that was freed and loaded again lies
    // elsewhere.
    const win::HMODULE module = win::GetModuleHandle("PAGEKIT");
    if (!module)
        return nullptr;
    if (module != bound_.module) {
        // This clears the handle too, so after a failed bind the next call starts again from an
        // empty table.
        bound_ = {};
        if (!bindAll(module, bound_.entries))
            return nullptr;
        bound_.module = module;
    }
    return &bound_.entries;
}

} // namespace inkdrv
