/*
 * Records file moves and deletions that must wait for a restart, and carries them out when
 * applyPendingRestartOperations is called. On NT the list is a registry value of source and target
 * pairs; on other systems with a registry it is the [rename] section of WININIT.INI, written
 * target first. The scheduling and the applying side must agree on these formats. Without a
 * registry nothing is scheduled or applied.
 */
#include "platform/machine/restart.h"

#include "platform/machine/machine.h"
#include "platform/machine/profilefile.h"
#include "platform/machine/registry.h"
#include "platform/machine/storage.h"

#include <string>
#include <vector>

namespace win::machine {

namespace {

const KeyPath kSessionManager = keyPath("HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Session Manager");
constexpr std::string_view kPendingRenames = "PendingFileRenameOperations";
constexpr std::string_view kNtPathPrefix = "\\??\\";

std::string_view withoutNtPrefix(std::string_view path)
{
    return path.starts_with(kNtPathPrefix) ? path.substr(kNtPathPrefix.size()) : path;
}

// An empty target is how the NT list marks a deletion, NUL how WININIT.INI does. Results are not
// looked at, so one failed step does not stop those after it.
void carryOut(Machine& machine, std::string_view source, std::string_view target)
{
    auto& storage = machine.storage();
    const auto from = machine.resolve(source);
    if (target.empty() || equalsIgnoringCase(target, "NUL"))
        storage.remove(from);
    else
        storage.rename(from, machine.resolve(target), true);
}

std::string wininitPath(const Machine& machine)
{
    return machine.windowsDirectory() + "\\WININIT.INI";
}

void applyWininit(Machine& machine)
{
    const auto where = profileLocation(machine, "WININIT.INI");
    if (!where || !where->exists)
        return;
    const auto document = readProfile(machine, *where);
    for (const auto& entry : document.entries("rename")) {
        const auto equals = entry.find('=');
        // The line reads target=source: NUL=C:\TEMP\A.DLL deletes A.DLL.
        carryOut(machine, std::string_view(entry).substr(equals + 1), std::string_view(entry).substr(0, equals));
    }
    // Done with: kept as WININIT.BAK, as the system itself does.
    machine.storage().rename(*where, machine.resolve(machine.windowsDirectory() + "\\WININIT.BAK"), true);
}

std::vector<std::string> pendingList(const Registry& registry)
{
    std::vector<std::string> items;
    const auto value = registry.value(kSessionManager, kPendingRenames);
    if (!value)
        return items;
    std::string current;
    for (const BYTE byte : value->data) {
        if (byte == 0) {
            items.push_back(current);
            current.clear();
        } else {
            current += char(byte);
        }
    }
    // The list ends with an empty string; pairs of source and target come before it.
    while (!items.empty() && items.size() % 2 == 1 && items.back().empty())
        items.pop_back();
    return items;
}

void applyRegistryList(Machine& machine)
{
    auto& registry = machine.registry();
    const auto items = pendingList(registry);
    // A value holding nothing but its end mark gives no items but still has to be deleted, so its
    // presence is tested separately.
    if (items.empty() && !registry.value(kSessionManager, kPendingRenames))
        return;
    for (std::size_t i = 0; i + 1 < items.size(); i += 2)
        carryOut(machine, withoutNtPrefix(items[i]), withoutNtPrefix(items[i + 1]));
    registry.deleteValue(kSessionManager, kPendingRenames);
}

} // namespace

bool scheduleAtRestart(Machine& machine, std::string_view source, std::optional<std::string_view> target)
{
    const auto& personality = machine.personality();
    if (!personality.hasRegistry())
        return false;
    const auto from = machine.resolve(source);
    if (!from.ok())
        return false;
    if (personality.isNt()) {
        auto& registry = machine.registry();
        auto items = pendingList(registry);
        items.push_back(std::string(kNtPathPrefix) + from.dosPath());
        // No target means delete, kept as an empty string so that the items stay in pairs.
        items.push_back(target ? std::string(kNtPathPrefix) + machine.resolve(*target).dosPath() : std::string{});
        std::string joined;
        for (const auto& item : items)
            joined += item + '\0';
        joined += '\0';
        // setValue refuses a missing key, so the key is made first; an existing one is left as it
        // is.
        if (registry.createKey(kSessionManager) != ERROR_SUCCESS)
            return false;
        return registry.setValue(kSessionManager, kPendingRenames,
                                 {REG_MULTI_SZ, std::vector<BYTE>(joined.begin(), joined.end())}) == ERROR_SUCCESS;
    }
    const auto where = profileLocation(machine, wininitPath(machine));
    if (!where)
        return false;
    auto document = readProfile(machine, *where);
    // Repeated "NUL" keys must all stay, so each line is added rather than set.
    auto lines = document.entries("rename");
    lines.push_back((target ? machine.resolve(*target).dosPath() : std::string("NUL")) + "=" + from.dosPath());
    document.replaceSection("rename", lines);
    return writeProfile(machine, *where, document);
}

void applyPendingRestartOperations(Machine& machine)
{
    const auto& personality = machine.personality();
    if (!personality.hasRegistry())
        return;
    if (personality.isNt())
        applyRegistryList(machine);
    else
        applyWininit(machine);
}

} // namespace win::machine
