// weavemod's export table.
#include "src/weave/weave.h"

using namespace weave;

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
