// The spool manager's [Setup] settings: which columns and despooler windows show, the default spool directory, the
// main window's placement, the list font and the two timer periods. Binary records are kept as hexadecimal text.
#pragma once

#include "platform/gdi/ddi.h"
#include "platform/user/user.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace jobdesk {

// ---------------------------------------------------------------------------------------------------------------
// Hexadecimal records

// Two upper-case digits for each byte, high nibble first.
std::string bytesToHex(std::span<const std::uint8_t> bytes);
// Two characters for each byte of `bytes`: a code above 64 counts as its code minus 55 ("A".."F"), any other as its
// code minus 48. The text must hold two characters for every byte.
void hexToBytes(std::string_view text, std::span<std::uint8_t> bytes);

// ---------------------------------------------------------------------------------------------------------------
// [Setup]

enum class ShowOption : std::uint16_t {
    DespoolersShown = 1 << 0, // despoolers start shown, else minimised without activation
    PagesColumn = 1 << 1,     // the pages-and-size column
    StatusColumn = 1 << 2,
    TimeColumn = 1 << 3,
};

struct ShowOptions {
    std::uint16_t bits = 0xFFFF; // absent: everything shown
    bool has(ShowOption option) const { return (bits & static_cast<std::uint16_t>(option)) != 0; }
};
ShowOptions readShowOptions();
bool writeShowOptions(ShowOptions options);

// The spool directory of every queue without its own: [Setup] Default Dir, else the environment's TEMP, else the
// Windows directory. `environment` is the DOS environment block: "NAME=value" entries each ended by a zero, a second
// zero after the last.
std::string defaultSpoolDirectory(std::string_view environment);
bool writeDefaultSpoolDirectory(std::string_view directory);
// The value of a variable of an environment block; the name is compared with case. Empty when it is not there.
std::string findEnvironmentValue(std::string_view environment, std::string_view name);

// The main window's placement, kept as the 22 bytes of the record. None unless the text has exactly 44 digits.
static_assert(sizeof(win::WINDOWPLACEMENT) == 22);
std::optional<win::WINDOWPLACEMENT> readWindowPlacement();
bool writeWindowPlacement(const win::WINDOWPLACEMENT& placement);

// The list font, kept as the 50 bytes of its LOGFONT. `defaultHex` is the encoding used when the file holds none (the
// resource library's default font); a text of other than 100 digits is not a font.
inline constexpr std::size_t kLogFontDigits = 2 * sizeof(win::LOGFONT);
std::optional<win::LOGFONT> readListFont(std::string_view defaultHex);
bool writeListFont(const win::LOGFONT& font);

// ---------------------------------------------------------------------------------------------------------------
// Timers

inline constexpr int kShortestTimerPeriod = 1000; // ms
inline constexpr int kLongestTimerPeriod = 60000; // ms
inline constexpr int kDefaultUpdatePeriod = 1000;
inline constexpr int kDefaultRemotePeriod = 30000;

// Periods in milliseconds as the timers use them, always within the limits above.
struct TimerPeriods {
    int update = kDefaultUpdatePeriod;
    int remote = kDefaultRemotePeriod;
    friend bool operator==(const TimerPeriods&, const TimerPeriods&) = default;
};
// A stored period as used: below 1000 (0 and negative included) counts as 1000, above 60000 as 60000.
int usedTimerPeriod(long stored);
TimerPeriods readTimerPeriods();
// Stores the periods as given and returns them as the timers started from now on use them.
std::optional<TimerPeriods> writeTimerPeriods(long update, long remote);

} // namespace jobdesk
