// What a module file defines for the loader besides its exports: the entry routine of a library or driver, its exit
// routine (WEP), and the main function of a program.
//
//     CORVEX_LIBRARY_ENTRY(startLibrary)   // int startLibrary(win::HINSTANCE): 0 refuses the load
//     CORVEX_LIBRARY_EXIT(endLibrary)      // int endLibrary(int exitType), run at the last FreeLibrary
//     CORVEX_PROGRAM_MAIN(runProgram)      // int runProgram(HINSTANCE, HINSTANCE previous, const char* commandLine,
//                                          //                int showCommand): the program's exit code
//     CORVEX_DOS_MAIN(runUnderDos)         // int runUnderDos(std::span<const std::string> arguments): the entry of
//                                          // a program started under DOS; a program may have both entries
#pragma once

#include "platform/win/types.h"

#include <span>
#include <string>

namespace win {

inline constexpr int WEP_SYSTEM_EXIT = 1;
inline constexpr int WEP_FREE_DLL = 0;

using LibraryEntry = int (*)(HINSTANCE);
using LibraryExit = int (*)(int);
using ProgramMain = int (*)(HINSTANCE, HINSTANCE, const char*, int);
using DosMain = int (*)(std::span<const std::string>);

} // namespace win

#define CORVEX_LIBRARY_ENTRY(function)                                                                                 \
    extern "C" __attribute__((visibility("default"))) int corvex_library_entry(win::HINSTANCE instance)                \
    {                                                                                                                  \
        return function(instance);                                                                                     \
    }
#define CORVEX_LIBRARY_EXIT(function)                                                                                  \
    extern "C" __attribute__((visibility("default"))) int corvex_library_exit(int exitType)                            \
    {                                                                                                                  \
        return function(exitType);                                                                                     \
    }
#define CORVEX_PROGRAM_MAIN(function)                                                                                  \
    extern "C" __attribute__((visibility("default"))) int corvex_program_main(                                         \
        win::HINSTANCE instance, win::HINSTANCE previous, const char* commandLine, int showCommand)                    \
    {                                                                                                                  \
        return function(instance, previous, commandLine, showCommand);                                                 \
    }
#define CORVEX_DOS_MAIN(function)                                                                                      \
    extern "C" __attribute__((visibility("default"))) int corvex_dos_main(std::span<const std::string> arguments)      \
    {                                                                                                                  \
        return function(arguments);                                                                                    \
    }
