/*
 * Takes DOS paths apart and judges, shortens and matches the names in them, by text alone and
 * without touching a disk. splitDosPath yields a drive or share and a list of components; whether
 * a component is a legal name is a separate question, answered by isValidName under short or long
 * naming rules. Short names for long ones come from a stem and a number that depends on the other
 * names in the folder. Comparison ignores the case of ASCII letters only.
 */
#include "platform/machine/dospath.h"

#include "platform/machine/inifile.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

namespace win::machine {

namespace {

constexpr std::array<std::pair<DosDevice, std::string_view>, 13> kDevices{{
    {DosDevice::Con, "CON"},
    {DosDevice::Nul, "NUL"},
    {DosDevice::Aux, "AUX"},
    {DosDevice::Prn, "PRN"},
    {DosDevice::Clock, "CLOCK$"},
    {DosDevice::Lpt1, "LPT1"},
    {DosDevice::Lpt2, "LPT2"},
    {DosDevice::Lpt3, "LPT3"},
    {DosDevice::Lpt4, "LPT4"},
    {DosDevice::Com1, "COM1"},
    {DosDevice::Com2, "COM2"},
    {DosDevice::Com3, "COM3"},
    {DosDevice::Com4, "COM4"},
}};

// Characters no name may hold; 8.3 names forbid a few more.
constexpr std::string_view kForbiddenAlways = "\"*/:<>?\\|";
// The list includes the point, so it can be applied only to a base or extension already split off,
// never to a whole name.
constexpr std::string_view kForbiddenShort = "\"*/:<>?\\|+,;=[] .";

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool hasControlCharacter(std::string_view name)
{
    return std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

std::vector<std::string> splitComponents(std::string_view rest)
{
    std::vector<std::string> components;
    std::size_t start = 0;
    // The loop runs one step past the end so that the last component is stored as well. Empty
    // components vanish: "\a\\b\" gives "a" and "b".
    for (std::size_t i = 0; i <= rest.size(); ++i) {
        if (i == rest.size() || isSeparator(rest[i])) {
            if (i > start)
                components.emplace_back(rest.substr(start, i - start));
            start = i + 1;
        }
    }
    return components;
}

// The eleven characters of a name as a DOS directory entry holds it: eight of base and three of extension, padded.
std::string fcbForm(std::string_view name)
{
    std::string form(11, ' ');
    const auto dot = name.find('.');
    const auto base = name.substr(0, dot);
    const auto extension = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    for (std::size_t i = 0; i < base.size() && i < 8; ++i)
        form[i] = base[i];
    for (std::size_t i = 0; i < extension.size() && i < 3; ++i)
        form[8 + i] = extension[i];
    return upperCase(form);
}

std::string fcbPattern(std::string_view pattern)
{
    std::string form(11, ' ');
    const auto dot = pattern.find('.');
    const auto fill = [&](std::string_view part, std::size_t at, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) {
            if (i < part.size() && part[i] == '*') {
                std::fill(form.begin() + std::ptrdiff_t(at + i), form.begin() + std::ptrdiff_t(at + width), '?');
                return;
            }
            form[at + i] = i < part.size() ? part[i] : ' ';
        }
    };
    fill(pattern.substr(0, dot), 0, 8);
    fill(dot == std::string_view::npos ? std::string_view{} : pattern.substr(dot + 1), 8, 3);
    return upperCase(form);
}

bool globMatches(std::string_view name, std::string_view pattern)
{
    // Iterative matching with one backtrack point for the last star: linear in practice, never exponential.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    const auto same = [](char a, char b) { return upperCase(std::string(1, a)) == upperCase(std::string(1, b)); };
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The star first stands for nothing; its place and the current place in the name are
            // kept for a later retry.
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the last star takes one more character and matching resumes behind it.
            // For "abcb" against "*b", the 'b' at index 1 matches too early, so the star grows
            // until the final 'b' is reached.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which can stand for nothing, may remain in the pattern.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// Gives the part that long names must share to compete for the same numbers: up to six characters
// of base and three of extension. "My Long File.text" gives "MYLONG" and "TEX".
std::pair<std::string, std::string> shortStem(std::string_view longName)
{
    const auto clean = [](std::string_view part) {
        std::string out;
        for (char c : upperCase(part)) {
            // Blanks and points must be dropped before the lookup below, as the forbidden list
            // holds them too and would turn them into '_'.
            if (c == ' ' || c == '.')
                continue;
            out += kForbiddenShort.find(c) != std::string_view::npos ? '_' : c;
        }
        return out;
    };
    const auto dot = longName.rfind('.');
    // A point at the very start does not begin an extension: ".profile" gives the base "PROFIL"
    // and no extension.
    const bool hasExtension = dot != std::string_view::npos && dot > 0;
    auto base = clean(hasExtension ? longName.substr(0, dot) : longName);
    auto extension = hasExtension ? clean(longName.substr(dot + 1)) : std::string{};
    // A base of points or blanks alone leaves nothing, as in "..a", and a short name must have a
    // base.
    if (base.empty())
        base = "_";
    return {base.substr(0, 6), extension.substr(0, 3)};
}

std::string numberedShortName(const std::pair<std::string, std::string>& stem, int number)
{
    const std::string tail = "~" + std::to_string(number);
    // The base gives way to a longer number so that both fit in eight characters: "MYLONG" gives
    // "MYLONG~1", then "MYLON~10". The min keeps the unsigned subtraction from wrapping round.
    std::string name = stem.first.substr(0, 8 - std::min<std::size_t>(tail.size(), 8)) + tail;
    if (!stem.second.empty())
        name += "." + stem.second;
    return name;
}

} // namespace

// Works on ASCII whatever the locale; bytes from 0x80 up pass through unchanged.
std::string upperCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

std::optional<DosDevice> deviceNamed(std::string_view component)
{
    if (!component.empty() && component.back() == ':')
        component.remove_suffix(1);
    // Only the part before the first point counts, less its trailing blanks, so "nul.txt" and "CON
    // .x" name devices as well.
    auto base = component.substr(0, component.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.remove_suffix(1);
    for (const auto& [device, name] : kDevices)
        if (equalsIgnoringCase(base, name))
            return device;
    return std::nullopt;
}

std::string_view nameOf(DosDevice device)
{
    for (const auto& [value, name] : kDevices)
        if (value == device)
            return name;
    return {};
}

// Splits without resolving: "." and ".." stay in the list as components, and an empty path gives
// empty parts. "C:foo" has a drive but is not absolute, while "\foo" is absolute and has no drive.
std::optional<DosPathParts> splitDosPath(std::string_view path)
{
    DosPathParts parts;
    // This form must be tested before the share form, which also begins with two separators and
    // would take the "." for a server. Exactly one component has to follow, and it skips the colon
    // check at the end.
    if (path.size() >= 4 && isSeparator(path[0]) && isSeparator(path[1]) && path[2] == '.' && isSeparator(path[3])) {
        parts.deviceSpace = true;
        parts.absolute = true;
        parts.components = splitComponents(path.substr(4));
        return parts.components.size() == 1 ? std::optional(parts) : std::nullopt;
    }
    std::string_view rest = path;
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        // A share needs both server and share name: "\\srv\pub\dir" gives the share "\\SRV\PUB"
        // and the component "dir", while "\\srv" alone is refused.
        auto names = splitComponents(path.substr(2));
        if (names.size() < 2)
            return std::nullopt;
        parts.share = "\\\\" + upperCase(names[0]) + "\\" + upperCase(names[1]);
        parts.absolute = true;
        parts.components.assign(names.begin() + 2, names.end());
        rest = {};
    } else {
        if (path.size() >= 2 && path[1] == ':') {
            const char letter = upperCase(path.substr(0, 1))[0];
            if (letter < 'A' || letter > 'Z')
                return std::nullopt;
            parts.drive = letter;
            rest = path.substr(2);
        }
        parts.absolute = !rest.empty() && isSeparator(rest[0]);
        parts.components = splitComponents(rest);
    }
    // A colon may only end a device name ("LPT1:"), as the last component.
    for (std::size_t i = 0; i < parts.components.size(); ++i) {
        const auto colon = parts.components[i].find(':');
        if (colon == std::string::npos)
            continue;
        const bool last = i + 1 == parts.components.size();
        // The first colon must be the component's last character, so "LPT1::" is refused, as is
        // "LPT1:\x", where the device is not the last component.
        if (!last || colon + 1 != parts.components[i].size() || !deviceNamed(parts.components[i]))
            return std::nullopt;
    }
    return parts;
}

bool isShortName(std::string_view name)
{
    if (name.empty() || name == "." || name == ".." || hasControlCharacter(name))
        return false;
    // The split is at the first point; a second one lands in the extension, where the forbidden
    // list rejects it. Lower case is accepted.
    const auto dot = name.find('.');
    const auto base = name.substr(0, dot);
    const auto extension = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    const auto clean = [](std::string_view part) {
        return part.find_first_of(kForbiddenShort) == std::string_view::npos;
    };
    return !base.empty() && base.size() <= 8 && extension.size() <= 3 && clean(base) && clean(extension);
}

bool isValidName(std::string_view name, bool longNames)
{
    if (!longNames)
        return isShortName(name);
    if (name.empty() || name.size() > 255 || hasControlCharacter(name))
        return false;
    if (name.find_first_of(kForbiddenAlways) != std::string_view::npos)
        return false;
    // A name made of points and blanks alone is refused, which also covers "." and "..".
    return name.find_first_not_of(". ") != std::string_view::npos;
}

std::string truncatedShortName(std::string_view name)
{
    const auto dot = name.find('.');
    // Cuts without numbering, so different names can give the same result. "longfilename.text"
    // becomes "LONGFILE.TEX", and "a.b.c" becomes "A.B" because the extension ends at the next
    // point. Without a point, npos loses to 8 in the min.
    std::string out = upperCase(name.substr(0, std::min<std::size_t>(dot, 8)));
    if (dot != std::string_view::npos) {
        auto extension = name.substr(dot + 1);
        extension = extension.substr(0, std::min<std::size_t>(extension.find('.'), 3));
        if (!extension.empty())
            out += "." + upperCase(extension);
    }
    return out;
}

// The result depends on the folder's names but not on their order in the list, and it makes no
// difference whether the name itself is among them.
std::string shortNameFor(std::string_view longName, const std::vector<std::string>& namesInFolder)
{
    if (isShortName(longName))
        return upperCase(longName);
    const auto stem = shortStem(longName);
    std::set<std::string> taken;
    // The name goes in first, so the loop below is bound to reach it; the set sorts the names and
    // drops duplicates that differ only in ASCII case.
    std::set<std::string> siblings{upperCase(longName)};
    for (const auto& name : namesInFolder) {
        if (isShortName(name))
            taken.insert(upperCase(name));
        else if (shortStem(name) == stem)
            siblings.insert(upperCase(name));
    }
    // Long names of one stem are numbered in name order, skipping numbers that a real short name already holds.
    int number = 0;
    // All siblings share one counter, so each takes a number of its own. If "LONGNA~1.TXT" is a
    // real file, "Long Name A.txt" gets ~2 and "Long Name B.txt" gets ~3.
    for (const auto& sibling : siblings) {
        std::string candidate;
        do
            candidate = numberedShortName(stem, ++number);
        while (taken.contains(candidate));
        if (sibling == upperCase(longName))
            return candidate;
    }
    return numberedShortName(stem, number + 1);
}

bool matchesPattern(std::string_view name, std::string_view pattern, bool longNames)
{
    if (!longNames) {
        const auto form = fcbForm(name);
        const auto mask = fcbPattern(pattern);
        // A '?' also accepts the padding blank, so "A?.TXT" matches "A.TXT", and "*.*" matches
        // names without an extension.
        for (std::size_t i = 0; i < 11; ++i)
            if (mask[i] != '?' && mask[i] != form[i])
                return false;
        return true;
    }
    // Taken literally the pattern would demand a point; this test lets it match every name, as it
    // does under short naming.
    if (pattern == "*.*")
        return true;
    // A name without an extension also matches a pattern that asks for any extension ("readme" and "readme.*").
    return globMatches(name, pattern) || (name.find('.') == std::string_view::npos && pattern.ends_with(".*") &&
                                          globMatches(std::string(name) + ".", pattern.substr(0, pattern.size() - 1)));
}

} // namespace win::machine
