/*
 * Holds the one shared state object and owns its face-colour brush, which is made with the state,
 * replaced when the colours change and deleted before the state goes.
 */
#include "companions/widgetry/library.h"

#include "platform/user/user.h"

#include <memory>

namespace widgetry {
namespace {

std::unique_ptr<Library> shared;

} // namespace

Library& library()
{
    if (!shared)
        shared = std::make_unique<Library>();
    return *shared;
}

void makeBrushes()
{
    Library& state = library();
    if (state.faceBrush)
        win::DeleteObject(state.faceBrush);
    state.face = win::GetSysColor(win::COLOR_BTNFACE);
    state.text = win::GetSysColor(win::COLOR_BTNTEXT);
    state.faceBrush = win::CreateSolidBrush(state.face);
}

void startLibrary(win::HINSTANCE instance)
{
    shared = std::make_unique<Library>();
    shared->instance = instance;
    makeBrushes();
}

void endLibrary()
{
    // Library has no destructor to free the brush, so it must go before the state does.
    if (shared && shared->faceBrush)
        win::DeleteObject(shared->faceBrush);
    shared.reset();
}

} // namespace widgetry
