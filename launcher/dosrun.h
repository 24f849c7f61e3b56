// The DOS programs of the package, run on the PC's DOS side: `corvex run ALIGNER /F ALIGNER2.MSG`.
#pragma once

#include "launcher/run.h"

#include <optional>
#include <string_view>

namespace launcher {

// Runs the command line when it names a DOS program of the package; nothing when it names another program.
std::optional<ProgramRun> runDosProgram(std::string_view commandLine);

} // namespace launcher
