#include "src/spool/manager/settings.h"

#include "platform/kernel/files.h"
#include "src/spool/manager/profile.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace jobdesk {

namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr std::size_t kPlacementDigits = 2 * sizeof(win::WINDOWPLACEMENT);

template <typename Record>
std::optional<Record> decodeRecord(std::string_view text)
{
    if (text.size() != 2 * sizeof(Record))
        return std::nullopt;
    std::uint8_t bytes[sizeof(Record)];
    hexToBytes(text, bytes);
    Record record;
    std::memcpy(&record, bytes, sizeof record);
    return record;
}

template <typename Record>
std::string encodeRecord(const Record& record)
{
    std::uint8_t bytes[sizeof(Record)];
    std::memcpy(bytes, &record, sizeof record);
    return bytesToHex(bytes);
}

// A stored period: its leading decimal number with an optional sign, as the user may have typed it; 0 when none.
long storedPeriod(OwnString key, int defaultValue)
{
    const std::string value = getManagerString(OwnString::SetupSection, key, std::to_string(defaultValue));
    std::string_view digits = value;
    while (!digits.empty() && digits.front() == ' ')
        digits.remove_prefix(1);
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    long period = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), period);
    if (error == std::errc::result_out_of_range)
        return digits.front() == '-' ? kShortestTimerPeriod : kLongestTimerPeriod;
    return error == std::errc() ? period : 0;
}

} // namespace

std::string bytesToHex(std::span<const std::uint8_t> bytes)
{
    std::string text;
    text.reserve(2 * bytes.size());
    for (const std::uint8_t byte : bytes) {
        text += kHexDigits[byte >> 4];
        text += kHexDigits[byte & 0x0F];
    }
    return text;
}

void hexToBytes(std::string_view text, std::span<std::uint8_t> bytes)
{
    const auto digit = [](char character) {
        const int code = static_cast<unsigned char>(character);
        return code > 64 ? code - 55 : code - 48;
    };
    for (std::size_t index = 0; index < bytes.size() && 2 * index + 1 < text.size(); ++index)
        bytes[index] = static_cast<std::uint8_t>(digit(text[2 * index]) * 16 + digit(text[2 * index + 1]));
}

ShowOptions readShowOptions()
{
    return {static_cast<std::uint16_t>(getManagerInt(OwnString::SetupSection, OwnString::ShowKey, -1))};
}

bool writeShowOptions(ShowOptions options)
{
    return putManagerInt(OwnString::SetupSection, OwnString::ShowKey, static_cast<std::int16_t>(options.bits));
}

std::string findEnvironmentValue(std::string_view environment, std::string_view name)
{
    while (!environment.empty() && environment.front() != '\0') {
        const auto end = environment.find('\0');
        const std::string_view entry = environment.substr(0, end);
        if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=')
            return std::string(entry.substr(name.size() + 1));
        if (end == std::string_view::npos)
            break;
        environment.remove_prefix(end + 1);
    }
    return {};
}

std::string defaultSpoolDirectory(std::string_view environment)
{
    std::string directory = getManagerString(OwnString::SetupSection, OwnString::DefaultDirKey);
    if (directory.empty())
        directory = findEnvironmentValue(environment, ownString(OwnString::TempVariable));
    if (directory.empty()) {
        char windows[256] = {};
        win::GetWindowsDirectory(windows, sizeof windows);
        directory = windows;
    }
    return directory;
}

bool writeDefaultSpoolDirectory(std::string_view directory)
{
    return putManagerString(OwnString::SetupSection, OwnString::DefaultDirKey, directory);
}

std::optional<win::WINDOWPLACEMENT> readWindowPlacement()
{
    const std::string text = getManagerString(OwnString::SetupSection, OwnString::WindowStateKey);
    if (text.size() != kPlacementDigits)
        return std::nullopt;
    return decodeRecord<win::WINDOWPLACEMENT>(text);
}

bool writeWindowPlacement(const win::WINDOWPLACEMENT& placement)
{
    return putManagerString(OwnString::SetupSection, OwnString::WindowStateKey, encodeRecord(placement));
}

std::optional<win::LOGFONT> readListFont(std::string_view defaultHex)
{
    const std::string text = getManagerString(OwnString::SetupSection, OwnString::WindowFontKey, defaultHex);
    auto font = decodeRecord<win::LOGFONT>(text);
    if (!font)
        font = decodeRecord<win::LOGFONT>(defaultHex);
    if (font)
        font->lfFaceName[sizeof font->lfFaceName - 1] = '\0'; // a face name from the file may lack its end
    return font;
}

bool writeListFont(const win::LOGFONT& font)
{
    return putManagerString(OwnString::SetupSection, OwnString::WindowFontKey, encodeRecord(font));
}

int usedTimerPeriod(long stored)
{
    return static_cast<int>(std::clamp<long>(stored, kShortestTimerPeriod, kLongestTimerPeriod));
}

TimerPeriods readTimerPeriods()
{
    return {usedTimerPeriod(storedPeriod(OwnString::UpdateTimerKey, kDefaultUpdatePeriod)),
            usedTimerPeriod(storedPeriod(OwnString::RemoteTimerKey, kDefaultRemotePeriod))};
}

std::optional<TimerPeriods> writeTimerPeriods(long update, long remote)
{
    const bool written = putManagerString(OwnString::SetupSection, OwnString::UpdateTimerKey, std::to_string(update)) &&
                         putManagerString(OwnString::SetupSection, OwnString::RemoteTimerKey, std::to_string(remote));
    if (!written)
        return std::nullopt;
    return TimerPeriods{usedTimerPeriod(update), usedTimerPeriod(remote)};
}

} // namespace jobdesk
