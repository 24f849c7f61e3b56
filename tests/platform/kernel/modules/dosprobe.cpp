// A small DOS program of the launcher's tests: ends at once with its argument count times ten, or, when its first
// argument is "wait", waits for a key.
#include "platform/dos/pc.h"
#include "platform/kernel/module.h"

namespace {

int runProbe(std::span<const std::string> arguments)
{
    if (arguments.size() > 1 && arguments[1] == "wait")
        return dos::Pc::current().readKey();
    return int(arguments.size()) * 10;
}

} // namespace

CORVEX_DOS_MAIN(runProbe)
