/*
 * Turns DOS file stamps and the user's win.ini [intl] settings into display text. loadIntlFormats
 * gathers the settings into a value that formatTime and formatDate take as a parameter; nothing is
 * kept here, so a changed section shows only after the caller loads again. dosTime and dosDate
 * split a stamp into the numbers those two expect.
 */
#include "src/spool/manager/intl.h"

#include "platform/kernel/profiles.h"
#include "src/spool/manager/profile.h"

#include <cctype>
#include <cstdio>

namespace jobdesk {

namespace {

int winIniInt(OwnString key, int defaultValue)
{
    // Narrowing to 16 bits gives the result its sign: 65535 comes back as -1.
    return static_cast<std::int16_t>(win::GetProfileInt(std::string(ownString(OwnString::IntlSection)).c_str(),
                                                        std::string(ownString(key)).c_str(),
                                                        static_cast<std::int16_t>(defaultValue)));
}

std::string winIniText(OwnString key, std::size_t most)
{
    return getWinIniString(OwnString::IntlSection, key).substr(0, most);
}

std::string number(const char* format, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

IntlFormats loadIntlFormats()
{
    IntlFormats formats;
    formats.hourWithZero = winIniInt(OwnString::HourZeroKey, 0) == 1;
    formats.separator = winIniText(OwnString::TimeSeparatorKey, formats.hourWithZero ? 3 : 2);
    formats.twentyFourHours = winIniInt(OwnString::TimeModeKey, 0) != 0;
    formats.morning = winIniText(OwnString::MorningKey, kMostDesignatorCharacters);
    formats.afternoon = winIniText(OwnString::AfternoonKey, kMostDesignatorCharacters);
    formats.shortDate = winIniText(OwnString::ShortDateKey, kMostDatePatternCharacters);
    return formats;
}

std::string formatTime(const IntlFormats& formats, int hour, int minute)
{
    int shownHour = hour;
    const std::string* designator = &formats.afternoon;
    if (!formats.twentyFourHours) {
        if (hour < 12)
            designator = &formats.morning;
        // Midnight shows as 12 with the morning text and 13 as 1 with the afternoon text; noon
        // keeps its 12.
        if (hour == 0)
            shownHour = 12;
        else if (hour > 12)
            shownHour = hour - 12;
    }
    // The separator is text of the user's and goes in as it stands, never as part of a format.
    return number(formats.hourWithZero ? "%02d" : "%2d", shownHour) + formats.separator + number("%02d", minute) +
           *designator;
}

std::string formatDate(const IntlFormats& formats, int year, int month, int day, std::size_t room)
{
    std::string text;
    const std::string_view pattern = formats.shortDate;
    const std::size_t most = room == 0 ? 0 : room - 1;
    for (std::size_t at = 0; at < pattern.size() && text.size() < most;) {
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[at])));
        // A run of one letter, in either case, is one field: "dd.MM.yyyy" turns 5 March 2024 into
        // "05.03.2024", while a single "d" gives "5".
        std::size_t run = 1;
        while (at + run < pattern.size() && std::tolower(static_cast<unsigned char>(pattern[at + run])) == letter)
            ++run;
        switch (letter) {
        case 'y':
            text += run == 2 ? number("%02d", year % 100) : number("%d", year);
            break;
        case 'd':
            text += number(run == 1 ? "%d" : "%02d", day);
            break;
        case 'm':
            text += number(run == 1 ? "%d" : "%02d", month);
            break;
        default:
            text += pattern.substr(at, run);
            break;
        }
        at += run;
    }
    // One step can append several characters and pass the limit the loop tests, so the excess is
    // cut here.
    return text.substr(0, most);
}

DosTime dosTime(std::uint16_t stamp)
{
    // The low five bits, the seconds, are dropped: 0x3CA0 gives 7:37.
    return {stamp >> 11, (stamp >> 5) & 0x3F};
}

DosDate dosDate(std::uint16_t stamp)
{
    // 0x5865 gives 2024 (1980 + 44), month 3, day 5; a zero stamp gives month 0 and day 0.
    return {1980 + (stamp >> 9), (stamp >> 5) & 0x0F, stamp & 0x1F};
}

} // namespace jobdesk
