// pagekit.dll: the raster engine's exports, by ordinal only.
#include "platform/kernel/module.h"

#include "src/raster/context.h"
#include "src/raster/engine.h"
#include "src/raster/messagebox.h"
#include "src/settingsui/sheet.h"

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
    win::exported(settingsui::LoadResString, &settingsui::loadResString))
