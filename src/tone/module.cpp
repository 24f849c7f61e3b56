// The export table of tonemod.dll.
#include "src/tone/entries.h"

using namespace tone;

// Pairs each export constant from tone.h, which carries the number, name and signature, with the
// function that implements it. All 22 constants appear here in numerical order. A new entry point
// needs a constant there and a pair here, and a changed signature has to be changed in both the
// constant and the function.
CORVEX_MODULE_EXPORTS(
    win::exported(CMNEW, &cmNew), win::exported(CMSETRESOURCE, &cmSetResource), win::exported(CMGETLUT, &cmGetLut),
    win::exported(CMDELETE, &cmDelete), win::exported(CMUNLOCK, &cmUnlock), win::exported(CMLOCK, &cmLock),
    win::exported(CMWORKSIZE, &cmWorkSize), win::exported(CMTRANSLATECOLORS, &cmTranslateColors),
    win::exported(CMTRANSLATECOLOR, &cmTranslateColor), win::exported(CMTRANSLATECOLOR4D, &cmTranslateColor4D),
    win::exported(PREVIEWNEW, &previewNew), win::exported(PREVIEWTRANSLATECOLOR, &previewTranslateColor),
    win::exported(PREVIEWTRANSLATECOLORS, &previewTranslateColors), win::exported(PREVIEWDELETE, &previewDelete),
    win::exported(PREENHANCE, &preEnhance), win::exported(HALFTONENEW, &halftoneNew),
    win::exported(HALFTONESETRESOURCE, &halftoneSetResource), win::exported(HALFTONEDELETE, &halftoneDelete),
    win::exported(HALFTONELOCK, &halftoneLock), win::exported(HALFTONEUNLOCK, &halftoneUnlock),
    win::exported(HALFTONEWORKSIZE, &halftoneWorkSize), win::exported(HALFTONE, &halftone))
