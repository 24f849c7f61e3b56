/*
 * Passes each call through served() first, which settles whether the running PC has these calls at
 * all, and only then looks at the arguments. Associations are handled whole: associatedProfiles()
 * reads a printer's list into a vector, the call searches or changes it, and storeAssociation()
 * writes it all back. Nothing is kept here between calls, since installed profiles live with gdi
 * and associations in the printer store.
 */
#include "platform/mscms/mscms.h"

#include "platform/gdi/icm.h"
#include "platform/kernel/kernel32.h"
#include "platform/machine/machine.h"
#include "platform/machine/printerstore.h"
#include "platform/win/errors.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace win {

namespace {

constexpr std::string_view kProfilesValue = "ICMProfile";

bool sameNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// A colon separates too, so "C:A.ICM" gives "A.ICM". A path that ends in a separator gives an
// empty name.
std::string fileNameOf(std::string_view path)
{
    const auto split = path.find_last_of("\\/:");
    return std::string(split == std::string_view::npos ? path : path.substr(split + 1));
}

// The running PC when it has the module and the call names no other machine; else the last error is set.
machine::Machine* served(const char* machineName)
{
    auto* pc = machine::runningMachine();
    // With no running PC the version falls back to Win31, so the check below refuses the call and
    // callers never get past it with a null machine.
    const auto windows = pc ? pc->personality().windows : machine::WindowsVersion::Win31;
    if (windows != machine::WindowsVersion::Win98 && windows != machine::WindowsVersion::Nt5) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return nullptr;
    }
    if (machineName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return pc;
}

BOOL fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// The installed profile that a path or file name stands for.
std::optional<std::string> installedProfile(std::string_view profile)
{
    // The profile must equal either the whole known entry or its file name. With "C:\COLOR\A.ICM"
    // known, "a.icm" finds it and "D:\A.ICM" does not. The first match wins when two entries share
    // a file name.
    for (const auto& known : gdi::knownProfiles())
        if (sameNoCase(known, profile) || sameNoCase(fileNameOf(known), profile))
            return known;
    return std::nullopt;
}

// Nullopt means that there is no such printer; an empty vector means a printer without profiles.
// Callers turn only the first into an error.
std::optional<std::vector<std::string>> associatedProfiles(machine::Machine& pc, std::string_view device)
{
    if (!pc.printers().printer(device))
        return std::nullopt;
    std::vector<std::string> names;
    DWORD type = 0, needed = 0;
    // This call passes no buffer and serves to learn the size. If `needed` stays 0, the second
    // read is skipped and the result is empty.
    pc.printers().getData(device, kProfilesValue, &type, nullptr, 0, &needed);
    std::string list(needed, '\0');
    // The walk goes from string to string: for "A", "BC" and the closing zero, `at` is 0, 2 and
    // then 5, where the empty string ends it. The size check ends the walk when the closing zero
    // is absent.
    if (needed && pc.printers().getData(device, kProfilesValue, &type, reinterpret_cast<BYTE*>(list.data()), needed,
                                        &needed) == ERROR_SUCCESS)
        for (std::size_t at = 0; at < list.size() && list[at]; at += std::strlen(list.c_str() + at) + 1)
            names.emplace_back(list.c_str() + at);
    return names;
}

LONG storeAssociation(machine::Machine& pc, std::string_view device, const std::vector<std::string>& names)
{
    // An empty list removes the value instead of storing a lone zero.
    if (names.empty())
        return pc.printers().deleteData(device, kProfilesValue);
    // The zeros are counted characters of the string: "A" and "BC" become 6 bytes, one zero after
    // each name and one to close the list.
    std::string list;
    for (const auto& name : names)
        list += name + '\0';
    list += '\0';
    return pc.printers().setData(device, kProfilesValue, machine::REG_MULTI_SZ,
                                 reinterpret_cast<const BYTE*>(list.data()), DWORD(list.size()));
}

} // namespace

BOOL InstallColorProfileA(const char* machineName, const char* profile)
{
    if (!served(machineName))
        return FALSE;
    if (!profile)
        return fail(ERROR_INVALID_PARAMETER);
    const LONG status = gdi::addKnownProfile(profile);
    return status == ERROR_SUCCESS ? TRUE : fail(DWORD(status));
}

BOOL AssociateColorProfileWithDeviceA(const char* machineName, const char* profile, const char* deviceName)
{
    auto* pc = served(machineName);
    if (!pc)
        return FALSE;
    if (!profile || !deviceName)
        return fail(ERROR_INVALID_PARAMETER);
    // The profile is checked before the printer, so when both are unknown the error is
    // ERROR_FILE_NOT_FOUND.
    const auto installed = installedProfile(profile);
    if (!installed)
        return fail(ERROR_FILE_NOT_FOUND);
    auto names = associatedProfiles(*pc, deviceName);
    if (!names)
        return fail(ERROR_INVALID_PRINTER_NAME);
    // The name stored is spelled as in the installed entry, not as the caller wrote it.
    const std::string name = fileNameOf(*installed);
    // Associating again succeeds without a write, which keeps the list free of duplicates.
    if (std::any_of(names->begin(), names->end(), [&](const std::string& n) { return sameNoCase(n, name); }))
        return TRUE;
    names->push_back(name);
    const LONG status = storeAssociation(*pc, deviceName, *names);
    return status == ERROR_SUCCESS ? TRUE : fail(DWORD(status));
}

BOOL DisassociateColorProfileFromDeviceA(const char* machineName, const char* profile, const char* deviceName)
{
    auto* pc = served(machineName);
    if (!pc)
        return FALSE;
    if (!profile || !deviceName)
        return fail(ERROR_INVALID_PARAMETER);
    auto names = associatedProfiles(*pc, deviceName);
    if (!names)
        return fail(ERROR_INVALID_PRINTER_NAME);
    // Only the file name counts here, and the installed list is not asked, so an association can
    // be removed whatever directory the caller gives.
    const std::string name = fileNameOf(profile);
    const auto found =
        std::find_if(names->begin(), names->end(), [&](const std::string& n) { return sameNoCase(n, name); });
    if (found == names->end())
        return fail(ERROR_FILE_NOT_FOUND);
    names->erase(found);
    const LONG status = storeAssociation(*pc, deviceName, *names);
    return status == ERROR_SUCCESS ? TRUE : fail(DWORD(status));
}

BOOL EnumColorProfilesA(const char* machineName, const ENUMTYPEA* enumRecord, BYTE* buffer, DWORD* size,
                        DWORD* profiles)
{
    auto* pc = served(machineName);
    if (!pc)
        return FALSE;
    if (!enumRecord || enumRecord->dwSize < sizeof(ENUMTYPEA) || enumRecord->dwFields != ET_DEVICENAME ||
        !enumRecord->pDeviceName || !size)
        return fail(ERROR_INVALID_PARAMETER);
    const auto names = associatedProfiles(*pc, enumRecord->pDeviceName);
    if (!names)
        return fail(ERROR_INVALID_PRINTER_NAME);
    std::string list;
    for (const auto& name : *names)
        list += name + '\0';
    // A printer without profiles still yields this one zero, so the size told is then 1.
    list += '\0';
    if (profiles)
        *profiles = DWORD(names->size());
    // The caller's room must be read before the size needed replaces it. Size and count are set
    // even when the call then fails, so a first call with a null buffer tells what to allocate: 7
    // bytes for "A.ICM" alone.
    const DWORD room = *size;
    *size = DWORD(list.size());
    if (!buffer || room < list.size())
        return fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(buffer, list.data(), list.size());
    return TRUE;
}

} // namespace win
