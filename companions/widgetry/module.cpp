// widgetry.dll: the control library's exports, by ordinal only, and its entry and exit.
#include "platform/kernel/module.h"

#include "companions/widgetry/exports.h"
#include "companions/widgetry/library.h"

using namespace widgetry;

namespace {

int startWidgetry(win::HINSTANCE instance)
{
    startLibrary(instance);
    if (!registerClasses(instance)) {
        // A failure may come after some classes were registered, so they are taken back before the
        // state is freed. Returning 0 then makes the load fail.
        unregisterClasses(instance);
        endLibrary();
        return 0;
    }
    return 1;
}

int endWidgetry(int)
{
    // The instance is read from the shared state, so the classes must go first: after endLibrary,
    // library() would make a fresh state whose instance is 0.
    unregisterClasses(library().instance);
    endLibrary();
    return 1;
}

} // namespace

// These run at load and unload, while startControls and stopControls only move a count, so a
// program's stopControls never frees the brush or the classes.
CORVEX_LIBRARY_ENTRY(startWidgetry)
CORVEX_LIBRARY_EXIT(endWidgetry)

CORVEX_MODULE_EXPORTS(win::exported(StartControls, &startControls), win::exported(StopControls, &stopControls),
                      win::exported(DrawBitmap, &drawBitmap), win::exported(DrawPicture, &drawPicture),
                      win::exported(RunDialog, &runDialog), win::exported(FrameControl, &frameControl),
                      win::exported(EnableControl, &enableControl), win::exported(DefaultIsFlat, &defaultIsFlat),
                      win::exported(SetDialogLook, &setDialogLook),
                      win::exported(HandleLookMessage, &handleLookMessage),
                      win::exported(ColoursChanged, &coloursChanged), win::exported(GetControl, &getControl),
                      win::exported(CheckRadio, &checkRadio), win::exported(IsChecked, &isChecked),
                      win::exported(SetChecked, &setChecked), win::exported(CreateFramedWindow, &createFramedWindow))
