// Times and dates as the queue window shows them, in the formats of win.ini [intl]. They come from DOS file stamps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace jobdesk {

struct IntlFormats {
    bool hourWithZero = false; // iTLZero 1: "07:05", else " 7:05"
    std::string separator;     // sTime, at most 3 characters after a two-digit hour, 2 after a padded one
    bool twentyFourHours = false;
    std::string morning;   // s1159, hours 0-11 on the 12-hour clock
    std::string afternoon; // s2359, hours 12-23 on the 12-hour clock and every hour on the 24-hour clock
    std::string shortDate; // sShortDate, e.g. "dd.MM.yyyy"
};

inline constexpr std::size_t kMostDesignatorCharacters = 9;
inline constexpr std::size_t kMostDatePatternCharacters = 19;

// Reads win.ini [intl]; loaded at start and again whenever that section changes.
IntlFormats loadIntlFormats();

std::string formatTime(const IntlFormats& formats, int hour, int minute);
// `room` counts the terminator as the list window's fields do: the text has at most room - 1 characters.
std::string formatDate(const IntlFormats& formats, int year, int month, int day, std::size_t room = 64);

// The fields of DOS file stamps.
struct DosTime {
    int hour;
    int minute;
};
struct DosDate {
    int year;
    int month;
    int day;
};
DosTime dosTime(std::uint16_t stamp);
DosDate dosDate(std::uint16_t stamp);

} // namespace jobdesk
