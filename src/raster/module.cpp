// pagekit.dll: the raster engine's exports, by ordinal only.
#include "platform/kernel/module.h"

#include "src/raster/context.h"
#include "src/raster/engine.h"
#include "src/raster/messagebox.h"

using namespace pagekit;

namespace {

int libraryEntry(win::HINSTANCE instance)
{
    return startLibrary(instance) ? 1 : 0;
}

int libraryExit(int)
{
    endLibrary();
    return 1;
}

} // namespace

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
    win::exported(ShowMessage, &showMessage), win::exported(FindTaskWindowProc, &findTaskWindowProc))
