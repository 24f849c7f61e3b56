// resbank.dll holds resources only; the loader finds them in its data block.
#include "companions/resbank/resbank.h"
