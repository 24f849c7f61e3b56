// dossetup.exe: the text-mode installer as a program file of the first installation disk, started under DOS.
#include "platform/kernel/module.h"

#include "src/setup/dosstub/dosstub.h"

CORVEX_DOS_MAIN(dosstub::main)
