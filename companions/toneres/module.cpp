// The export table of toneres.dll.
#include "companions/toneres/toneres.h"

CORVEX_MODULE_EXPORTS(win::exported(toneres::FINDHALFTONERESOURCE, &toneres::findResource))
