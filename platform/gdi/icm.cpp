/*
 * Keeps the list of known colour profiles in the running PC's registry: each profile is a value
 * under one key, its path the value's name and its data left empty. UpdateICMRegKeyA checks the
 * system and the command, then passes the work to addKnownProfile or deleteKnownProfile, whose
 * status becomes the last error. Every call reads the list from the registry afresh, so no copy
 * here can go out of step with it.
 */
#include "platform/gdi/icm.h"

#include "platform/kernel/kernel32.h"
#include "platform/machine/machine.h"
#include "platform/machine/registry.h"
#include "platform/win/errors.h"

#include <algorithm>
#include <cctype>

namespace win {

namespace {

const machine::KeyPath& profilesKey()
{
    static const auto key =
        machine::keyPath("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\ICM\\prtr");
    return key;
}

// The sizes are compared first, so std::equal cannot read past the end of b. The casts matter
// because toupper is undefined for negative char values, which accented letters can have.
bool sameNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// Null while no PC is running; the callers turn that into an empty list or
// ERROR_CALL_NOT_IMPLEMENTED.
machine::Registry* registry()
{
    auto* pc = machine::runningMachine();
    return pc ? &pc->registry() : nullptr;
}

std::vector<std::string> valueNames(const machine::Registry& registry, const machine::KeyPath& key)
{
    std::vector<std::string> names;
    // When the registry has no values to give for the key, the result is an empty list and not an
    // error.
    for (const auto& value :
         registry.values(key).value_or(std::vector<std::pair<std::string, machine::RegistryValue>>{}))
        names.push_back(value.first);
    return names;
}

} // namespace

BOOL UpdateICMRegKeyA(DWORD, const char*, const char* profile, UINT command)
{
    auto* pc = machine::runningMachine();
    if (!pc || pc->personality().windows == machine::WindowsVersion::Win31) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return FALSE;
    }
    if (!profile || (command != ICM_ADDPROFILE && command != ICM_DELETEPROFILE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const LONG status = command == ICM_ADDPROFILE ? gdi::addKnownProfile(profile) : gdi::deleteKnownProfile(profile);
    // Set on success too, so the last error then reads ERROR_SUCCESS.
    SetLastError(DWORD(status));
    return status == ERROR_SUCCESS;
}

namespace gdi {

std::vector<std::string> knownProfiles()
{
    const auto* known = registry();
    return known ? valueNames(*known, profilesKey()) : std::vector<std::string>{};
}

bool isProfileKnown(std::string_view profile)
{
    const auto profiles = knownProfiles();
    return std::any_of(profiles.begin(), profiles.end(), [&](const std::string& p) { return sameNoCase(p, profile); });
}

LONG addKnownProfile(std::string_view profile)
{
    auto* known = registry();
    if (!known)
        return ERROR_CALL_NOT_IMPLEMENTED;
    const std::string path(profile);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ERROR_FILE_NOT_FOUND;
    // A path that differs only in case counts as the same profile: nothing is written and the
    // first spelling stays.
    if (isProfileKnown(profile))
        return ERROR_SUCCESS;
    return known->transaction([&] {
        // The key may be absent, since deleting the last profile removes it.
        if (const LONG made = known->createKey(profilesKey()); made != ERROR_SUCCESS)
            return made;
        return known->setValue(profilesKey(), path, machine::stringValue(""));
    });
}

LONG deleteKnownProfile(std::string_view profile)
{
    auto* known = registry();
    if (!known)
        return ERROR_CALL_NOT_IMPLEMENTED;
    const auto profiles = knownProfiles();
    const auto found =
        std::find_if(profiles.begin(), profiles.end(), [&](const std::string& p) { return sameNoCase(p, profile); });
    if (found == profiles.end())
        return ERROR_FILE_NOT_FOUND;
    return known->transaction([&] {
        // Deletes by the spelling stored in the list, which may differ in case from the caller's.
        if (const LONG deleted = known->deleteValue(profilesKey(), *found); deleted != ERROR_SUCCESS)
            return deleted;
        // The names were read before the deletion, so a size of 1 means that the list is now
        // empty.
        if (profiles.size() > 1)
            return LONG(ERROR_SUCCESS);
        // The list's key, and the colour branch above it when nothing else is there, go with the last profile.
        auto key = profilesKey();
        // The climb stops at the first key that still has a subkey or a value, and a path of five
        // parts or fewer is never deleted, however empty it is.
        while (key.size() > 5 && known->subkeys(key).value_or(std::vector<std::string>{}).empty() &&
               valueNames(*known, key).empty()) {
            if (const LONG deleted = known->deleteKey(key); deleted != ERROR_SUCCESS)
                return deleted;
            key.pop_back();
        }
        return LONG(ERROR_SUCCESS);
    });
}

} // namespace gdi

} // namespace win
