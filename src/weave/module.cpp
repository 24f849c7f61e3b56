// weavemod's export table, entry and exit. The module keeps no state of its own, so loading and unloading it ask
// nothing of it.
#include "platform/kernel/module.h"

#include "src/weave/weave.h"

using namespace weave;

namespace {

// Library entry, run when the module is loaded. The instance handle goes unused because nothing
// here needs it later.
int acceptLoad(win::HINSTANCE)
{
    // Nonzero reports success; returning 0 would make Windows refuse the load.
    return 1;
}

// Library exit, run on unloading. It frees nothing, so contexts, heads and spill files must be
// given back through the exported calls beforehand.
int acceptUnload(int)
{
    return 1;
}

} // namespace

// Each pair below ties an export constant to the function that answers it. Callers depend on that
// pairing and on the function's signature, so change both sides together.
CORVEX_LIBRARY_ENTRY(acceptLoad)
CORVEX_LIBRARY_EXIT(acceptUnload)

CORVEX_MODULE_EXPORTS(win::exported(MWINIT2, &createContext), win::exported(MWINIT, &createContextWordSized),
                      win::exported(MWEND, &destroyContext), win::exported(MWHOTCONTINUE, &rearmContext),
                      win::exported(MWHEADMALLOC, &allocateHead), win::exported(MWHEADMFREE, &freeHead),
                      win::exported(MWTGET1MOVE, &feedAfterPass), win::exported(MWTGETMOVE, &feedOverPasses),
                      win::exported(MWSETNEXTHEAD2, &advanceToNextPass),
                      win::exported(MWGETCURRENTHEAD2, &planCurrentPass), win::exported(MW_BUFFINIT, &initSlotPool),
                      win::exported(MW_SPACESEARCH, &findFreeSlot), win::exported(MW_BUFFWRITE, &writeSlotPlane),
                      win::exported(MW_BUFFREAD, &readSlotPlane), win::exported(MWCHECKHEADDATA, &attachHeadLines),
                      win::exported(MWCHECKCOMPMODE, &checkPassExtent), win::exported(MWBITMASK, &maskLine),
                      win::exported(MW_COMPRESS, &compressLine), win::exported(MWGETBUFFOFFSET, &ringGroupOf),
                      win::exported(ISDATAEXIST, &slotHoldsInk))
