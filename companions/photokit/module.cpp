// The export table of photokit.dll.
#include "companions/photokit/photokit.h"

using namespace photokit;

// Each entry pairs an export object declared in photokit.h, which carries the ordinal, name and
// signature, with the function that implements it.
CORVEX_MODULE_EXPORTS(win::exported(photo_create_init, &createInit), win::exported(photo_create_samp, &createSamp),
                      win::exported(photo_create_LUT, &createLut), win::exported(photo_create_enhance, &createEnhance),
                      win::exported(photo_create_delete, &createDelete),
                      win::exported(photo_create_deleteLUT, &createDeleteLut))
