// inklang.dll holds resources only; the loader finds them in its data block.
#include "companions/inklang/inklang.h"
