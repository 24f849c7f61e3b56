/*
 * Turns the one Windows version of a PC into the facts that depend on it: version numbers, folder
 * names and whether long names and a registry exist. The folder paths build on each other, from
 * the boot drive to the Windows folder to the folders inside it. The rest converts versions and
 * hardware to and from their short names by exact comparison, so "nt4" is found and "NT4" is not.
 */
#include "platform/machine/personality.h"

#include <array>
#include <utility>

namespace win::machine {

namespace {

// Searched in both directions, by version and by name, so neither may appear twice: the first
// match wins.
constexpr std::array<std::pair<WindowsVersion, std::string_view>, 6> kVersionNames{{
    {WindowsVersion::Win31, "3.1"},
    {WindowsVersion::Win95, "95"},
    {WindowsVersion::Win98, "98"},
    {WindowsVersion::Nt351, "nt351"},
    {WindowsVersion::Nt4, "nt4"},
    {WindowsVersion::Nt5, "nt5"},
}};

} // namespace

bool Personality::isNt() const
{
    return windows == WindowsVersion::Nt351 || windows == WindowsVersion::Nt4 || windows == WindowsVersion::Nt5;
}

bool Personality::hasLongNames() const
{
    return windows != WindowsVersion::Win31;
}

bool Personality::hasRegistry() const
{
    return windows != WindowsVersion::Win31;
}

VersionNumbers Personality::version() const
{
    switch (windows) {
    case WindowsVersion::Win31:
        return {3, 10, 0, Platform::Win16};
    case WindowsVersion::Win95:
        return {4, 0, 950, Platform::Windows};
    case WindowsVersion::Win98:
        return {4, 10, 1998, Platform::Windows};
    case WindowsVersion::Nt351:
        return {3, 51, 1057, Platform::Nt};
    case WindowsVersion::Nt4:
        return {4, 0, 1381, Platform::Nt};
    case WindowsVersion::Nt5:
        return {5, 0, 2195, Platform::Nt};
    }
    // Reached only when the field holds a value outside the enumeration; the answer is then
    // version 0.0 on Win16.
    return {};
}

std::string Personality::windowsDirectory() const
{
    return std::string(1, bootDrive) + (isNt() ? ":\\WINNT" : ":\\WINDOWS");
}

// With boot drive C, Nt4 gives "C:\WINNT\SYSTEM32" and Win95 gives "C:\WINDOWS\SYSTEM".
std::string Personality::systemDirectory() const
{
    return windowsDirectory() + (isNt() ? "\\SYSTEM32" : "\\SYSTEM");
}

std::string Personality::tempDirectory() const
{
    return windowsDirectory() + "\\TEMP";
}

std::string_view nameOf(WindowsVersion version)
{
    for (const auto& [value, name] : kVersionNames)
        if (value == version)
            return name;
    return {};
}

std::optional<WindowsVersion> windowsVersionNamed(std::string_view name)
{
    for (const auto& [value, text] : kVersionNames)
        if (text == name)
            return value;
    return std::nullopt;
}

std::string_view nameOf(Hardware hardware)
{
    return hardware == Hardware::Pc98 ? "pc-98" : "pc-at";
}

std::optional<Hardware> hardwareNamed(std::string_view name)
{
    if (name == "pc-at")
        return Hardware::PcAt;
    if (name == "pc-98")
        return Hardware::Pc98;
    return std::nullopt;
}

} // namespace win::machine
