// toneres.dll holds resources only; loading it asks nothing of it.
#include "platform/kernel/module.h"

namespace {

int acceptLoad(win::HINSTANCE)
{
    return 1;
}

} // namespace

CORVEX_LIBRARY_ENTRY(acceptLoad)
