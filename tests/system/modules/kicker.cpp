// A program that the setup script starts after an installation: it tells the setup sheet named by its /W16 switch
// that it failed, with error number 42, as a companion program of another maker may.
#include "platform/kernel/messages.h"
#include "platform/kernel/module.h"

#include <cstdlib>
#include <string_view>

namespace {

int runKicker(win::HINSTANCE, win::HINSTANCE, const char* commandLine, int)
{
    const std::string_view line(commandLine ? commandLine : "");
    const auto at = line.find("/W16:");
    if (at == std::string_view::npos)
        return 1;
    const auto sheet = win::HWND(std::strtoul(line.substr(at + 5).data(), nullptr, 10));
    win::PostMessage(sheet, 0x7FF1, 3, 42);
    return 0;
}

} // namespace

CORVEX_PROGRAM_MAIN(runKicker)
