// Batch files run as tasks of their own, as Windows runs them in a DOS session: the commands that installers' clean-up
// files use (echo, rem, labels, goto, del, rmdir and "if exist ... goto"). The text is read when the task starts, so
// a batch file may delete itself. Every command gives the other tasks a turn, so a loop that waits for a file to be
// let go of lets its holder run on.
#pragma once

#include <string>
#include <string_view>

namespace win::kernel {

bool isBatchFile(std::string_view program);
// Runs the commands; the exit code 0.
int runBatch(const std::string& text);

} // namespace win::kernel
