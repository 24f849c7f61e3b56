/*
 * Loads widgetry.dll and fills the struct's function pointers by ordinal, dropping an earlier
 * binding first.
 */
#include "src/spool/despool/control_library.h"

#include "platform/kernel/loader.h"

namespace drainer {

namespace {

template <class Function>
void bindEntry(win::HINSTANCE module, win::WORD ordinal, Function& entry)
{
    entry = reinterpret_cast<Function>(win::GetProcAddress(module, ordinal));
}

} // namespace

bool ControlLibrary::bind()
{
    release();
    const auto loaded = win::LoadLibrary("widgetry.dll");
    // A result below 32 is an error code, not a handle; module then stays 0.
    if (loaded < 32)
        return false;
    module = loaded;
    bindEntry(module, 10, start);
    bindEntry(module, 11, stop);
    bindEntry(module, 19, drawBitmap);
    bindEntry(module, 20, drawPicture);
    bindEntry(module, 41, defaultIsFlat);
    bindEntry(module, 64, lookMessage);
    bindEntry(module, 75, coloursChanged);
    bindEntry(module, 101, item);
    bindEntry(module, 110, createFramedWindow);
    return true;
}

void ControlLibrary::release()
{
    // The reset below also clears the pointers into the unloaded library, and a second release
    // frees nothing.
    if (module >= 32)
        win::FreeLibrary(module);
    *this = ControlLibrary{};
}

} // namespace drainer
