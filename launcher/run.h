// corvex run [--dos] PROGRAM [ARGS...]: runs a program of the PC until it ends.
#pragma once

#include "platform/win/types.h"

#include <string>
#include <string_view>

namespace launcher {

struct ProgramRun {
    bool started = false;
    std::string problem; // why it did not start, or why it could not go on
    int exitCode = 0;
};

// Starts the program by its command line and runs the PC's tasks until the program ends. Without a window on the
// screen nobody can answer a program that waits for input, so such a program is stopped and reported.
// With `underDos`, a program that has both a Windows and a DOS entry is started as from the DOS prompt.
ProgramRun runProgram(std::string_view commandLine, bool underDos = false);

} // namespace launcher
