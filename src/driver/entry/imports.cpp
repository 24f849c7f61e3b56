#include "src/driver/entry/imports.h"

#include "platform/kernel/loader.h"

namespace inkdrv {

namespace {

PagekitEntries pagekit_;
SpoolrecEntries spoolrec_;

template <typename Entry, typename Declaration>
bool bind(win::HMODULE module, Entry& entry, Declaration declaration)
{
    entry = win::GetProcAddress(module, declaration);
    return entry != nullptr;
}

bool bindPagekit(win::HMODULE m)
{
    PagekitEntries& e = pagekit_;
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
           bind(m, e.flushChannel, pagekit::FlushChannel) && bind(m, e.setChannelOwner, pagekit::SetChannelOwner);
}

bool bindSpoolrec(win::HMODULE m)
{
    SpoolrecEntries& e = spoolrec_;
    return bind(m, e.open, spoolrec::JournalOpen) && bind(m, e.close, spoolrec::JournalClose) &&
           bind(m, e.startDoc, spoolrec::JournalStartDoc) && bind(m, e.endDoc, spoolrec::JournalEndDoc) &&
           bind(m, e.abortDoc, spoolrec::JournalAbortDoc) && bind(m, e.setDevMode, spoolrec::JournalSetDevMode) &&
           bind(m, e.endPage, spoolrec::JournalEndPage) && bind(m, e.setCopies, spoolrec::JournalSetCopies) &&
           bind(m, e.realizeObject, spoolrec::JournalRealizeObject) && bind(m, e.bitBlt, spoolrec::JournalBitBlt) &&
           bind(m, e.output, spoolrec::JournalOutput) && bind(m, e.pixel, spoolrec::JournalPixel) &&
           bind(m, e.setDIBitsToDevice, spoolrec::JournalSetDIBitsToDevice) &&
           bind(m, e.stretchBlt, spoolrec::JournalStretchBlt) &&
           bind(m, e.stretchDIBits, spoolrec::JournalStretchDIBits) &&
           bind(m, e.extTextOut, spoolrec::JournalExtTextOut) &&
           bind(m, e.setDriverSettings, spoolrec::JournalSetDriverSettings);
}

} // namespace

const PagekitEntries& pagekitEntries()
{
    return pagekit_;
}

const SpoolrecEntries& spoolrecEntries()
{
    return spoolrec_;
}

bool BindImports()
{
    const win::HMODULE pagekit = win::GetModuleHandle("PAGEKIT");
    const win::HMODULE spoolrec = win::GetModuleHandle("SPOOLREC");
    return pagekit && spoolrec && bindPagekit(pagekit) && bindSpoolrec(spoolrec);
}

} // namespace inkdrv
