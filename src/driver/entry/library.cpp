/*
 * Sets up and tears down the one state object that the rest of the driver reads through
 * driverLibrary. StartDriver resets it, binds the imports, loads the language library and works
 * out the version word; a failure in either of the first two loads makes it answer 0. EndDriver
 * lets the language library go.
 */
#include "src/driver/entry/library.h"

#include "platform/kernel/loader.h"
#include "platform/kernel/systeminfo.h"
#include "platform/user/dialog.h"
#include "src/driver/entry/imports.h"

#include <string>

namespace inkdrv {

namespace {

DriverLibrary library_;

constexpr const char* kLanguageLibrary = "inklang.dll";
constexpr const char* kDriverCaption = "NORIK Corvex COLOR 5290 Printer Driver";

// The message names the load error, one digit added to the '0' of the text ("(2)" for a missing file).
void reportLanguageLibraryMissing(win::HINSTANCE error)
{
    std::string text = "Unable to load language DLL (0)";
    text[text.size() - 2] = char(text[text.size() - 2] + error);
    win::MessageBox(0, text.c_str(), kDriverCaption, win::MB_OK);
}

// GetVersion has the major number in the low byte; the driver's word has it in the high byte (3.10 is 0x030A).
std::uint16_t versionWord()
{
    const std::uint16_t low = std::uint16_t(win::GetVersion() & 0xFFFF);
    return std::uint16_t((low & 0xFF) << 8 | low >> 8);
}

} // namespace

DriverLibrary& driverLibrary()
{
    return library_;
}

int StartDriver(win::HINSTANCE instance)
{
    library_ = DriverLibrary{};
    library_.instance = instance;
    // A failed bind does not return at once: the language library is still tried, so its message
    // can appear as well.
    bool loaded = BindImports();

    const win::UINT previousMode = win::SetErrorMode(win::SEM_NOOPENFILEERRORBOX);
    const win::HINSTANCE language = win::LoadLibrary(kLanguageLibrary);
    if (win::loadFailed(language)) {
        reportLanguageLibraryMissing(language);
        loaded = false;
    } else {
        library_.language = language;
    }
    win::SetErrorMode(previousMode);

    library_.windowsVersion = versionWord();
    library_.gdi = win::GetModuleHandle("GDI");
    library_.getPrinterData = win::GetProcAddress(library_.gdi, win::DRVGETPRINTERDATA);
    library_.setPrinterData = win::GetProcAddress(library_.gdi, win::DRVSETPRINTERDATA);
    // Both procedures present outweighs the number that GetVersion gave, and Windows95Mode then
    // answers true.
    if (library_.getPrinterData && library_.setPrinterData)
        library_.windowsVersion = kWindows95Version;
    // A refused load must not keep the language library. Clearing the handle also keeps a later
    // EndDriver from freeing it twice.
    if (!loaded && library_.language != 0) {
        win::FreeLibrary(library_.language);
        library_.language = 0;
    }
    return loaded ? 1 : 0;
}

int EndDriver(int)
{
    // Handles up to 32 are load errors, not modules, and must not be freed.
    if (library_.instance != 0 && library_.language > 32)
        win::FreeLibrary(library_.language);
    library_.language = 0;
    return 1;
}

} // namespace inkdrv
