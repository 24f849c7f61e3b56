// pagekit.dll: the raster engine's exports, by ordinal only.
#include "platform/kernel/module.h"

#include "src/raster/context.h"
#include "src/raster/engine.h"
#include "src/raster/messagebox.h"
#include "src/raster/resstrings.h"
#include "src/settingsui/sheet.h"

using namespace pagekit;

namespace {

// Runs when the system loads the library, before a caller can use an export. It passes the
// module's instance on to startLibrary and turns the answer into the number a Windows library
// entry reports: 0 says that initialization failed, and the load is then refused.
int libraryEntry(win::HINSTANCE instance)
{
    // The answer is tested for truth only, so whatever counts as true becomes exactly 1 and the
    // loader sees no other detail of a failure.
    return startLibrary(instance) ? 1 : 0;
}

// The counterpart of libraryEntry, run when the library is unloaded. The exit code parameter is
// left unnamed because the clean-up does not depend on it: the same steps run whatever the system
// passes.
int libraryExit(int)
{
    // This must come before the return, since it is the one piece of work done on exit and
    // balances startLibrary.
    endLibrary();
    // Reports success by the Windows convention for exit procedures; no outcome of endLibrary is
    // taken into account.
    return 1;
}

} // namespace

// Both functions are local to this file, so these macros are what makes them reachable. In the
// table that follows, each row joins an Export constant, which carries the ordinal and the
// function type, to the address that implements it: ShowMessage is declared with 56, so ordinal 56
// leads to showMessage. The order of rows does not set the numbers, as RasterExtTextOut with 27
// comes after ShowMessage. Callers bind to the number, so an ordinal has to stay with its
// function, and a new export needs both a constant in a header and a row here.
CORVEX_LIBRARY_ENTRY(libraryEntry)
CORVEX_LIBRARY_EXIT(libraryExit)

CORVEX_MODULE_EXPORTS(
    win::exported(CreateRasterContext, &createRasterContext),
    win::exported(DestroyRasterContext, &destroyRasterContext), win::exported(AllocBandBuffers, &allocBandBuffers),
    win::exported(ClearBand, &clearBand), win::exported(UnlockBandBuffers, &unlockBandBuffers),
    win::exported(GetNextBandStrip, &getNextBandStrip), win::exported(InvertPlaneBytes, &invertPlaneBytes),
    win::exported(InvertThreePlanes, &invertThreePlanes), win::exported(RgbPlanesToCmyk, &rgbPlanesToCmyk),
    win::exported(RasterOutput, &rasterOutput), win::exported(RasterColorInfo, &rasterColorInfo),
    win::exported(ColorIndexToRgb, &colorIndexToRgb), win::exported(RealizePenBrush, &realizePenBrush),
    win::exported(RasterEnumObj, &rasterEnumObj), win::exported(RasterBitBlt, &rasterBitBlt),
    win::exported(RasterPixel, &rasterPixel), win::exported(RasterStretchBlt, &rasterStretchBlt),
    win::exported(PumpMessages, &pumpMessages), win::exported(SetJobState, &setJobState),
    win::exported(PumpMessagesFor, &pumpMessagesFor), win::exported(SetColorMatching, &setColorMatching),
    win::exported(ShowMessage, &showMessage), win::exported(FindTaskWindowProc, &findTaskWindowProc),
    win::exported(settingsui::ShowPropertySheet, &settingsui::showPropertySheet),
    win::exported(settingsui::AddPropertySheetPages, &settingsui::addPropertySheetPages),
    win::exported(settingsui::PageDialogProc, &settingsui::pageDialogProc),
    win::exported(settingsui::SystemPageProc, &settingsui::systemPageProc),
    win::exported(settingsui::ImageControlProc, &settingsui::imageControlProc),
    win::exported(settingsui::PlainSubDialogProc, &settingsui::plainSubDialogProc),
    win::exported(settingsui::PageReleaseProc, &settingsui::pageReleaseProc),
    win::exported(settingsui::GetPackageVersionText, &settingsui::getPackageVersionText),
    win::exported(settingsui::AboutDialogProc, &settingsui::aboutDialogProc),
    win::exported(settingsui::CustomSizeDialogProc, &settingsui::customSizeDialogProc),
    win::exported(settingsui::SubclassChildProc, &settingsui::subclassChildProc),
    win::exported(RasterExtTextOut, &rasterExtTextOut), win::exported(RasterDeviceBitmapBits, &rasterDeviceBitmapBits),
    win::exported(RasterSetDIBitsToDevice, &rasterSetDIBitsToDevice),
    win::exported(RasterStretchDIBits, &rasterStretchDIBits), win::exported(MapRgbForFormat, &mapRgbForFormat),
    win::exported(PatternToColor, &patternToColor), win::exported(GetPatternFormat, &getPatternFormat),
    win::exported(MergePatternPlanes, &mergePatternPlanes), win::exported(DecodeDeltaPoints, &decodeDeltaPoints),
    win::exported(CreateDeviceFontList, &createDeviceFontList),
    win::exported(DestroyDeviceFontList, &destroyDeviceFontList), win::exported(RealizeDeviceFont, &realizeDeviceFont),
    win::exported(DeviceFontSize, &deviceFontSize), win::exported(EnumDeviceFonts, &enumDeviceFonts),
    win::exported(GetDeviceFontWidths, &getDeviceFontWidths), win::exported(DeviceFontTextOut, &deviceFontTextOut),
    win::exported(CreateSpanSet, &createSpanSet), win::exported(DestroySpanSet, &destroySpanSet),
    win::exported(AddSpanRows, &addSpanRows), win::exported(RemoveSpanRows, &removeSpanRows),
    win::exported(AddSpan, &addSpan), win::exported(RemoveSpan, &removeSpan),
    win::exported(SpanRowsIntersect, &spanRowsIntersect), win::exported(SpanRowIntersects, &spanRowIntersects),
    win::exported(MergeSpanSetsToNew, &mergeSpanSetsToNew), win::exported(MergeSpanSets, &mergeSpanSets),
    win::exported(OpenChannel, &openChannel), win::exported(OpenChannelEx, &openChannelEx),
    win::exported(CloseChannel, &closeChannel), win::exported(AbortChannel, &abortChannel),
    win::exported(WriteChannel, &writeChannel), win::exported(WriteChannelString, &writeChannelString),
    win::exported(ChannelPrintf, &channelPrintf), win::exported(FlushChannel, &flushChannel),
    win::exported(GetChannelPortAddress, &getChannelPortAddress),
    win::exported(GetChannelUseCount, &getChannelUseCount), win::exported(ReadDeviceIdNibble, &readDeviceIdNibble),
    win::exported(ReadReverseNibble, &readReverseNibble), win::exported(SetChannelOwner, &setChannelOwner),
    win::exported(IsLocalParallelPort, &isLocalParallelPort), win::exported(LoadResString, &loadResString))
