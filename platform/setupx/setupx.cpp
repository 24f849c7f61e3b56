#include "platform/setupx/setupx.h"

#include "platform/machine/machine.h"
#include "platform/machine/restart.h"

#include <optional>
#include <string_view>

namespace win {

namespace {

constexpr WORD kDone = 0;
constexpr WORD kFailed = 1;

} // namespace

WORD GenWininitRename(const char* target, const char* source)
{
    auto* pc = machine::runningMachine();
    if (!pc || !source || !target)
        return kFailed;
    const auto windows = pc->personality().windows;
    if (windows != machine::WindowsVersion::Win95 && windows != machine::WindowsVersion::Win98)
        return kFailed;
    const std::string_view to(target);
    const auto scheduled = to == "NUL" ? std::nullopt : std::optional<std::string_view>(to);
    return machine::scheduleAtRestart(*pc, source, scheduled) ? kDone : kFailed;
}

} // namespace win
