// A small program of the messages' tests: sends the window named on its command line the question which task runs
// its procedure, and ends with the answer as its exit code.
#include "platform/kernel/messages.h"
#include "platform/kernel/module.h"
#include "tests/platform/kernel/modules/tally.h"

#include <cstdlib>

namespace {

int runProbe(win::HINSTANCE, win::HINSTANCE, const char* commandLine, int)
{
    const auto window = win::HWND(std::atoi(commandLine));
    return int(win::SendMessage(window, tallyapp::WHICH_TASK, 0, 0));
}

} // namespace

CORVEX_PROGRAM_MAIN(runProbe)
