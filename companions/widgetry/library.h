// widgetry's shared state: one copy for every task, made when the library is loaded and freed when it is unloaded.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/win/types.h"

namespace widgetry {

struct Library {
    win::HINSTANCE instance = 0;
    int starts = 0; // programs that started the library and have not stopped it yet
    // The 3-D look's colours, made again when the system colours change.
    win::HBRUSH faceBrush = 0;
    win::COLORREF face = 0;
    win::COLORREF text = 0;
    win::UINT numericLimitsMessage = 0;
};

Library& library();
void startLibrary(win::HINSTANCE instance);
void endLibrary();
void makeBrushes();

// The control classes: registered at the library's start, each from the table in classes.cpp.
bool registerClasses(win::HINSTANCE instance);
void unregisterClasses(win::HINSTANCE instance);

} // namespace widgetry
