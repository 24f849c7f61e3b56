#include "platform/setupx/setupx.h"

#include "platform/machine/machine.h"
#include "platform/machine/restart.h"
#include "platform/setupx/infread.h"

#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace win {

namespace {

constexpr WORD kDone = 0;
constexpr WORD kFailed = 1;

bool ninetyFamily()
{
    const auto* pc = machine::runningMachine();
    if (!pc)
        return false;
    const auto windows = pc->personality().windows;
    return windows == machine::WindowsVersion::Win95 || windows == machine::WindowsVersion::Win98;
}

// The positions kept for each open file.
struct Positions {
    machine::Machine* machine = nullptr;
    std::map<HINF16, std::vector<inf::InfContext>> saved;
};

Positions& positions()
{
    static Positions state;
    if (state.machine != machine::runningMachine()) {
        state = Positions{};
        state.machine = machine::runningMachine();
    }
    return state;
}

bool knows(HINF16 inf, const inf::InfContext* context)
{
    return ninetyFamily() && inf::fileOf(inf) && (!context || context->inf == inf);
}

} // namespace

WORD GenWininitRename(const char* target, const char* source)
{
    auto* pc = machine::runningMachine();
    if (!pc || !source || !target)
        return kFailed;
    if (!ninetyFamily())
        return kFailed;
    const std::string_view to(target);
    const auto scheduled = to == "NUL" ? std::nullopt : std::optional<std::string_view>(to);
    return machine::scheduleAtRestart(*pc, source, scheduled) ? kDone : kFailed;
}

WORD IpOpen(const char* path, HINF16* inf)
{
    if (!inf || !ninetyFamily())
        return IP_ERROR;
    auto file = inf::readFile(path);
    if (!file)
        return IP_FILE_NOT_FOUND;
    *inf = inf::openFile(std::move(*file));
    return IP_OK;
}

WORD IpClose(HINF16 inf)
{
    if (!knows(inf, nullptr))
        return IP_ERROR;
    positions().saved.erase(inf);
    inf::closeFile(inf);
    return IP_OK;
}

WORD IpFindFirstLine(HINF16 inf, const char* section, const char* key, inf::InfContext* context)
{
    if (!knows(inf, nullptr) || !section || !context)
        return IP_ERROR;
    return inf::findFirstLine(inf, section, key, *context) ? IP_OK : IP_NOT_FOUND;
}

WORD IpFindNextLine(HINF16 inf, inf::InfContext* context)
{
    if (!context || !knows(inf, context))
        return IP_ERROR;
    return inf::findNextLine(*context, *context) ? IP_OK : IP_NOT_FOUND;
}

WORD IpGetFieldCount(HINF16 inf, const inf::InfContext* context, int* count)
{
    if (!context || !count || !knows(inf, context))
        return IP_ERROR;
    const auto* line = inf::lineOf(*context);
    if (!line)
        return IP_NOT_FOUND;
    *count = static_cast<int>(line->fields.size());
    return IP_OK;
}

WORD IpGetStringField(HINF16 inf, const inf::InfContext* context, int field, char* buffer, int size, int* required)
{
    if (!context || !knows(inf, context))
        return IP_ERROR;
    const auto* line = inf::lineOf(*context);
    const auto value = line ? inf::fieldOf(*line, field) : std::nullopt;
    if (!value)
        return IP_NOT_FOUND;
    const int needed = static_cast<int>(value->size()) + 1;
    if (required)
        *required = needed;
    if (!buffer || size < needed)
        return IP_BUFFER_SMALL;
    std::memcpy(buffer, value->c_str(), static_cast<std::size_t>(needed));
    return IP_OK;
}

WORD IpSaveRestorePosition(HINF16 inf, inf::InfContext* context, BOOL save)
{
    if (!context || !knows(inf, nullptr))
        return IP_ERROR;
    auto& saved = positions().saved[inf];
    if (save) {
        saved.push_back(*context);
        return IP_OK;
    }
    if (saved.empty())
        return IP_NOT_FOUND;
    *context = saved.back();
    saved.pop_back();
    return IP_OK;
}

} // namespace win
