// A small program of the loader's and messages' tests: its window answers with its own tally, its task, its previous
// instance and the shared library's counter, which it reaches through a static import.
#include "tests/platform/kernel/modules/tally.h"

#include "platform/kernel/messages.h"
#include "platform/kernel/module.h"
#include "platform/kernel/tasks.h"
#include "tests/platform/kernel/modules/sharedlib.h"

#include <cstdlib>

namespace {

int tally = 0; // one for each instance of the program
win::HINSTANCE previousInstance = 0;

win::LRESULT tallyProcedure(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM)
{
    switch (message) {
    case tallyapp::COUNT:
        return ++tally;
    case tallyapp::WHICH_TASK:
        return win::GetCurrentTask();
    case tallyapp::PREVIOUS:
        return previousInstance;
    case tallyapp::BUMP_SHARED:
        return sharedlib::bump();
    case tallyapp::START_TIMER:
        return win::SetTimer(window, 1, wParam, nullptr);
    case win::WM_CLOSE:
        win::PostQuitMessage(wParam);
        return 0;
    }
    return 0;
}

int runTally(win::HINSTANCE instance, win::HINSTANCE previous, const char* commandLine, int)
{
    previousInstance = previous;
    tally = std::atoi(commandLine);
    win::kernel::createWindowHandle({0, &tallyProcedure, 0, instance, nullptr});
    win::MSG message;
    while (win::GetMessage(&message, 0, 0, 0))
        win::DispatchMessage(&message);
    return int(message.wParam);
}

} // namespace

CORVEX_PROGRAM_MAIN(runTally)
