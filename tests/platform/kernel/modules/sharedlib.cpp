/*
 * Keeps one counter that the entry routine resets and bump raises, and reports the library's exit
 * through a pointer the caller hands in.
 */
#include "tests/platform/kernel/modules/sharedlib.h"

#include "platform/kernel/module.h"

namespace sharedlib {

namespace {

int counter = 0;
int* exitWatch = nullptr;

int start(win::HINSTANCE)
{
    counter = startValue;
    return 1;
}

int end(int)
{
    if (exitWatch)
        ++*exitWatch;
    return 1;
}

} // namespace

int bump()
{
    return ++counter;
}

// The pointer is kept and written through at exit, so its int must live until then.
void watchExit(int* exits)
{
    exitWatch = exits;
}

} // namespace sharedlib

CORVEX_LIBRARY_ENTRY(sharedlib::start)
CORVEX_LIBRARY_EXIT(sharedlib::end)
CORVEX_MODULE_EXPORTS(win::exported(sharedlib::BUMP, &sharedlib::bump),
                      win::exported(sharedlib::WATCHEXIT, &sharedlib::watchExit),
                      win::exported(sharedlib::BUMP_BY_ORDINAL, &sharedlib::bump))
