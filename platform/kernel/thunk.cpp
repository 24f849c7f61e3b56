/*
 * Lets a program load a 32-bit library, look up its exports and free it by passing the calls on to
 * the loader; a module of 0, which a failed load gives, is turned away here first.
 */
#include "platform/kernel/thunk.h"

#include "platform/kernel/loader.h"
#include "platform/machine/machine.h"

namespace win {

DWORD LoadLibraryEx32W(std::string_view fileName, DWORD, DWORD)
{
    auto* pc = machine::runningMachine();
    if (!pc || pc->personality().windows == machine::WindowsVersion::Win31)
        return 0;
    const auto loaded = kernel::loadThirtyTwoBitLibrary(fileName);
    if (const auto* module = std::get_if<HMODULE>(&loaded))
        return *module;
    return 0;
}

BOOL FreeLibrary32W(DWORD module)
{
    return module != 0 && FreeLibrary(HINSTANCE(module));
}

AnyFunction GetProcAddress32W(DWORD module, std::string_view name)
{
    return module == 0 ? nullptr : GetProcAddress(HINSTANCE(module), name);
}

} // namespace win
