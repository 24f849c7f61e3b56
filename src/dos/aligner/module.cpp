// aligner.exe: the head alignment utility as a program file of the PC, started on the PC's DOS side.
#include "platform/kernel/module.h"

#include "src/dos/aligner/aligner.h"

CORVEX_DOS_MAIN(aligner::main)
