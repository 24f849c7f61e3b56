// What kind of PC this is: which Windows it runs, on what hardware, and the settings that come with that.
//
// The Windows version is one setting from which everything else that differs follows: version numbers, the Windows
// and system folders, long names, whether there is a registry and a spooler, and (for the loader) which system
// modules and exports exist. Code asks these questions here rather than comparing versions itself.
#pragma once

#include "platform/win/types.h"

#include <optional>
#include <string>
#include <string_view>

namespace win::machine {

enum class WindowsVersion { Win31, Win95, Win98, Nt351, Nt4, Nt5 };
enum class Hardware { PcAt, Pc98 };

enum class Platform : DWORD { Win16 = 0, Windows = 1, Nt = 2 };

struct VersionNumbers {
    BYTE major = 0;
    BYTE minor = 0;
    WORD build = 0;
    Platform platform = Platform::Win16;
};

struct Personality {
    WindowsVersion windows = WindowsVersion::Win95;
    Hardware hardware = Hardware::PcAt;
    bool administrator = true;
    std::string userName = "Utilizador"; // who logged on, on Windows 95 and NT
    char bootDrive = 'C';
    WORD codePage = 860; // the DOS code page: a Portuguese PC, as the package speaks Portuguese

    bool isNt() const;
    bool hasLongNames() const;
    bool hasRegistry() const; // also the spooler and renames at restart
    VersionNumbers version() const;
    std::string windowsDirectory() const; // "C:\WINDOWS"
    std::string systemDirectory() const;  // "C:\WINDOWS\SYSTEM"
    std::string tempDirectory() const;
};

// The names used on the command line and in the PC's settings file: 3.1, 95, 98, nt351, nt4, nt5.
std::string_view nameOf(WindowsVersion version);
std::optional<WindowsVersion> windowsVersionNamed(std::string_view name);
std::string_view nameOf(Hardware hardware); // pc-at, pc-98
std::optional<Hardware> hardwareNamed(std::string_view name);

} // namespace win::machine
