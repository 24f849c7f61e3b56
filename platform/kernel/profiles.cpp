/*
 * Answers the profile calls by loading the whole .ini file into a document, asking or changing
 * that document and, for writes, saving it again. Nothing is kept between calls, so each one sees
 * the file as it is at that moment. The win.ini calls are the private ones with a fixed file name.
 * Results leave through two helpers, one for a single text and one for a list of names, which hold
 * the rules on truncation and final zeros.
 */
#include "platform/kernel/profiles.h"

#include "platform/machine/profilefile.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace win {

namespace {

using machine::IniDocument;

constexpr const char* kWinIni = "WIN.INI";

// Empty when no PC runs or no file is named. Callers must test this before load() or save(), which
// use the running machine without a test of their own.
std::optional<machine::Location> profileLocation(const char* fileName)
{
    auto* pc = machine::runningMachine();
    if (!pc || !fileName)
        return std::nullopt;
    return machine::profileLocation(*pc, fileName);
}

IniDocument load(const machine::Location& where)
{
    return machine::readProfile(*machine::runningMachine(), where);
}

bool save(const machine::Location& where, const IniDocument& document)
{
    return machine::writeProfile(*machine::runningMachine(), where, document);
}

// A value written in quotes is read without them.
std::string unquoted(std::string value)
{
    // Takes off one matching pair only: "'a'" in double quotes keeps its single ones, and a text
    // that is a lone quote mark stays, as it has no partner.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Cuts the text to size - 1 characters so that the zero always fits, and returns the count without
// it: "hello" with size 4 gives "hel" and 3. A cut text can't be told from one that just fits.
INT copyValue(const std::string& value, char* buffer, INT size)
{
    if (!buffer || size <= 0)
        return 0;
    const auto length = std::min<std::size_t>(value.size(), std::size_t(size - 1));
    std::memcpy(buffer, value.data(), length);
    buffer[length] = '\0';
    return INT(length);
}

// Names ended by zeros with a second zero after the last; when they do not fit, as many as fit and size - 2.
INT copyList(const std::vector<std::string>& names, char* buffer, INT size)
{
    if (!buffer || size <= 0)
        return 0;
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    std::size_t at = 0;
    const auto room = std::size_t(size);
    for (const auto& name : names) {
        // The 2 stands for the name's own zero and the one that ends the list. With size 10 and
        // the names "abc" and "defgh", the first leaves at = 4; the second would need 4 + 5 + 2 =
        // 11, so four letters of it are copied, places 8 and 9 become zeros and the result is 8.
        if (at + name.size() + 2 > room) {
            // The names before may already fill the room up to its last two places.
            const auto fits = room - 2 > at ? room - 2 - at : 0;
            std::memcpy(buffer + at, name.data(), fits);
            buffer[room - 2] = '\0';
            buffer[room - 1] = '\0';
            return INT(room - 2);
        }
        std::memcpy(buffer + at, name.data(), name.size());
        at += name.size();
        buffer[at++] = '\0';
    }
    buffer[at] = '\0';
    // An empty list gets two zeros, so that a caller who steps over the first one still finds the
    // end.
    if (at == 0)
        buffer[1 < room ? 1 : 0] = '\0';
    return INT(at);
}

// Reads strings up to the first empty one, so the caller must end the block with a second zero.
// Null gives no lines.
std::vector<std::string> splitList(const char* entries)
{
    std::vector<std::string> lines;
    for (const char* at = entries; at && *at; at += std::strlen(at) + 1)
        lines.emplace_back(at);
    return lines;
}

// Trailing blanks are dropped from the default only; a value from the file does not come through
// here.
std::string defaultText(const char* defaultValue)
{
    std::string text = defaultValue ? defaultValue : "";
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Reads an optional sign and the leading digits and ignores the rest: "12abc" gives 12, "abc"
// gives 0. A missing value or an empty one, also one written as an empty pair of quotes, gives the
// default. Negative numbers come back converted to unsigned.
UINT parseProfileInt(const std::optional<std::string>& value, INT defaultValue)
{
    if (!value)
        return UINT(defaultValue);
    const std::string text = unquoted(*value);
    std::size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (negative || (at < text.size() && text[at] == '+'))
        ++at;
    if (at >= text.size() || text[at] < '0' || text[at] > '9')
        return text.empty() ? UINT(defaultValue) : 0;
    long number = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        number = number * 10 + (text[at] - '0');
    return UINT(negative ? -number : number);
}

} // namespace

INT GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, INT size,
                            const char* fileName)
{
    const auto where = profileLocation(fileName);
    // Without a file even a request for a list answers with the default text, not with an empty
    // list.
    if (!where)
        return copyValue(defaultText(defaultValue), buffer, size);
    const auto document = load(*where);
    if (!section)
        return copyList(document.sections(), buffer, size);
    if (!key)
        return copyList(document.keys(section), buffer, size);
    const auto value = document.value(section, key);
    // A key that is present but empty gives the empty text; the default stands in only for a
    // missing key.
    return copyValue(value ? unquoted(*value) : defaultText(defaultValue), buffer, size);
}

UINT GetPrivateProfileInt(const char* section, const char* key, INT defaultValue, const char* fileName)
{
    const auto where = profileLocation(fileName);
    if (!where || !section || !key)
        return UINT(defaultValue);
    return parseProfileInt(load(*where).value(section, key), defaultValue);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName)
{
    const auto where = profileLocation(fileName);
    // All three null asks for the file to be flushed: it always is.
    if (!section && !key && !value)
        return where ? TRUE : FALSE;
    if (!where || !section)
        return FALSE;
    auto document = load(*where);
    // The key is tested before the value: with a null key the whole section goes, even if a value
    // was passed.
    if (!key)
        document.removeSection(section);
    else if (!value)
        document.removeKey(section, key);
    else
        document.setValue(section, key, value);
    return save(*where, document) ? TRUE : FALSE;
}

INT GetPrivateProfileSection(const char* section, char* buffer, INT size, const char* fileName)
{
    const auto where = profileLocation(fileName);
    if (!where || !section)
        return copyList({}, buffer, size);
    return copyList(load(*where).entries(section), buffer, size);
}

BOOL WritePrivateProfileSection(const char* section, const char* entries, const char* fileName)
{
    const auto where = profileLocation(fileName);
    if (!where || !section)
        return FALSE;
    auto document = load(*where);
    // Null removes the section, while an empty text replaces its lines with none.
    if (!entries)
        document.removeSection(section);
    else
        document.replaceSection(section, splitList(entries));
    return save(*where, document) ? TRUE : FALSE;
}

INT GetPrivateProfileSectionNames(char* buffer, INT size, const char* fileName)
{
    const auto where = profileLocation(fileName);
    return copyList(where ? load(*where).sections() : std::vector<std::string>{}, buffer, size);
}

INT GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, INT size)
{
    return GetPrivateProfileString(section, key, defaultValue, buffer, size, kWinIni);
}

UINT GetProfileInt(const char* section, const char* key, INT defaultValue)
{
    return GetPrivateProfileInt(section, key, defaultValue, kWinIni);
}

BOOL WriteProfileString(const char* section, const char* key, const char* value)
{
    return WritePrivateProfileString(section, key, value, kWinIni);
}

INT GetProfileSection(const char* section, char* buffer, INT size)
{
    return GetPrivateProfileSection(section, buffer, size, kWinIni);
}

BOOL WriteProfileSection(const char* section, const char* entries)
{
    return WritePrivateProfileSection(section, entries, kWinIni);
}

} // namespace win
