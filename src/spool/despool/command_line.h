// The despooler's command line: an optional driver switch, the port and the device it serves.
//
//     drainer [/Dinkdrv] LPT1: NORIK Corvex COLOR 5290
//
// The switch names the driver file without its ".drv"; without it the driver is the one win.ini [devices] gives for
// the device. The device is the rest of the line, blanks included.
#pragma once

#include <string>
#include <string_view>

namespace drainer {

struct DespoolCommandLine {
    std::string driver; // empty: from win.ini [devices]
    std::string port;
    std::string device;
};

inline constexpr std::size_t kDriverNameLength = 12;
inline constexpr std::size_t kPortLength = 255;
inline constexpr std::size_t kDeviceLength = 31;

DespoolCommandLine parseDespoolCommandLine(std::string_view line);

// The driver's base name from a win.ini [devices] value ("inkdrv,LPT1:"): the text before the first comma.
std::string driverOfDevicesEntry(std::string_view value);

} // namespace drainer
