// The library core: the shared state, raster contexts, the job state and the message pumps.
#include "platform/kernel/loader.h"
#include "platform/kernel/tasks.h"
#include "platform/machine/machine.h"
#include "src/common/globalmem.h"
#include "src/raster/color.h"
#include "src/raster/context.h"
#include "src/raster/system.h"

#include <new>

namespace pagekit {

// One instance, built on the first call and shared by everything that asks for the heap, the
// version or the resources.
Library& library()
{
    static Library state;
    return state;
}

// The Windows version in major-high order; a GDI that offers the Windows 95 printer-data services counts as 3.95.
WORD windowsVersionOfPc()
{
    WORD version = 0x030A;
    if (const auto* pc = win::machine::runningMachine()) {
        const auto numbers = pc->personality().version();
        version = WORD(numbers.major << 8 | numbers.minor);
    }
    if (version < 0x035F) {
        const win::HMODULE gdi = win::GetModuleHandle("GDI");
        if (gdi && win::GetProcAddress(gdi, std::string_view("DrvGetPrinterData")))
            version = 0x035F;
    }
    return version;
}

bool startLibrary(win::HINSTANCE instance)
{
    Library& state = library();
    state.instance = instance;
    state.windowsVersion = windowsVersionOfPc();
    state.resources = win::LoadLibrary("resbank.dll");
    return !win::loadFailed(state.resources);
}

void endLibrary()
{
    Library& state = library();
    if (!win::loadFailed(state.resources))
        win::FreeLibrary(state.resources);
    state.resources = 0;
    state.instance = 0;
}

bool hasStackRoom()
{
    return win::StackRoom() >= 2000;
}

// Builds the context in a block of the library heap, so teardown runs the destructor by hand and
// gives the block back to that heap. *out is written only on success, and 0 covers both null
// arguments and a failed allocation.
WORD createRasterContext(RasterContext** out, void* owner, const RasterSettings* settings)
{
    if (!out || !settings)
        return 0;
    void* block = library().heap.allocate(sizeof(RasterContext));
    if (!block)
        return 0;
    auto* context = new (block) RasterContext;
    context->owner = owner;
    context->colorDevice = (settings->flags & ColorDevice) ? 1 : 0;
    context->separateTables = (settings->flags & SeparateTables) ? 1 : 0;
    context->halftone = settings->halftone;
    // Two factors packed into one index: Y 1 and X 2 give 3 * 1 + 2 = 5. Distinct pairs stay
    // distinct only while X is below 3.
    context->hatchScale = WORD(3 * settings->hatchScaleY + settings->hatchScaleX);
    context->patternScale = WORD(3 * settings->patternScaleY + settings->patternScaleX);
    context->stripPlanes = BYTE(settings->stripPlanes);
    if (!buildHalftoneTables(*context, *settings)) {
        freeAuxTables(*context);
        context->~RasterContext();
        library().heap.free(block);
        return 0;
    }
    buildColorTables(*context, *settings);
    *out = context;
    return 1;
}

// Null counts as done and returns 1. The buffers go first, because their pointers live in the
// context.
WORD destroyRasterContext(RasterContext* context)
{
    if (!context)
        return 1;
    common::freeGlobal(context->bandBuffer);
    common::freeGlobal(context->stripBuffer);
    freeAuxTables(*context);
    context->~RasterContext();
    library().heap.free(context);
    return 1;
}

DWORD rasterColorInfo(RasterContext*, BandBitmap*, DWORD color, DWORD* physical)
{
    if (physical)
        *physical = color;
    return color;
}

// Fills four bytes of rgb on success, the last one 0; on -1 rgb is untouched. Three one-bit planes
// take the index bits as red, green and blue, so 5 gives 255, 0, 255; a single 8-bit plane takes
// the index as a grey level.
SHORT colorIndexToRgb(RasterContext*, BandBitmap* bitmap, const SHORT* indexIn, BYTE* rgb)
{
    if (!bitmap || !indexIn || !rgb)
        return -1;
    const SHORT index = *indexIn;
    BYTE r = 0, g = 0, b = 0;
    if (bitmap->bmPlanes == 3 && bitmap->bmBitsPixel == 1) {
        if (index < 0 || index >= 8)
            return -1;
        r = (index & 1) ? 255 : 0;
        g = (index & 2) ? 255 : 0;
        b = (index & 4) ? 255 : 0;
    } else if (bitmap->bmPlanes == 3 && bitmap->bmBitsPixel == 8) {
        return -1;
    } else if (bitmap->bmBitsPixel == 8) {
        if (index < 0 || index >= 256)
            return -1;
        r = g = b = BYTE(index);
    } else {
        if (index < 0 || index >= 2)
            return -1;
        r = g = b = index ? 255 : 0;
    }
    rgb[0] = r;
    rgb[1] = g;
    rgb[2] = b;
    rgb[3] = 0;
    return 1;
}

// Toggling ignores value, an unknown code changes nothing, and the result is 0 in every case. No
// code clears an abort.
DWORD setJobState(RasterContext* context, WORD code, DWORD value, DWORD)
{
    if (!context)
        return 0;
    switch (JobState(code)) {
    case JobState::TogglePause:
        context->paused = context->paused ? 0 : 1;
        break;
    case JobState::Abort:
        context->aborted = 1;
        break;
    case JobState::OwnerWindow:
        context->ownerWindow = win::LOWORD(value);
        break;
    }
    return 0;
}

WORD pumpMessagesFor(RasterContext* context, win::HWND dialog)
{
    if (!dialog && context)
        dialog = context->ownerWindow;
    for (;;) {
        // Tested before each message, because a handler run by the previous one may have set the
        // abort through setJobState.
        if (context && context->aborted)
            return 1;
        if (!sys::dispatchOneMessage(dialog))
            return 0;
    }
}

WORD pumpMessages(RasterContext* context)
{
    return pumpMessagesFor(context, 0);
}

// Switching off saves nothing: switching on later brings back savedMatchingOff and
// savedColorAdjust, whatever the live fields held. The return is the previous state, and 0 also
// for a null context.
WORD setColorMatching(RasterContext* context, WORD on)
{
    if (!context)
        return 0;
    const WORD previous = context->matchingState;
    if (on) {
        context->matchingState = 1;
        context->matchingOff = context->savedMatchingOff;
        context->colorAdjust = context->savedColorAdjust;
    } else {
        context->matchingState = 0;
        context->matchingOff = 1;
        // colorTransform tests this pointer before either callback form, so clearing it stops
        // both.
        context->colorAdjust.longForm = nullptr;
    }
    return previous;
}

} // namespace pagekit
