/*
 * Turns script text into zero-ended lines, groups them into sections and reads single fields out
 * of a line. LoadScriptText must run first, because the section readers rely on its zeros, its
 * empty line before a header and its 0xFF end mark. LoadScriptSections then builds the list that
 * the variant, version and message lookups search. The other functions are helpers for quotes,
 * option words, lists and paths. Where a LeadBytePredicate is given, the second byte of a two-byte
 * character is not tested as syntax.
 */
#include "src/setup/engine/script.h"

#include <algorithm>
#include <cctype>

namespace setup {

namespace {

// For the line readers this mark and the next end the text only at the start of a line; further
// inside they are ordinary characters.
constexpr char kEndOfText = '\xFF';
constexpr char kDosEndOfFile = '\x1A';
constexpr std::size_t kLongestName = 259;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}
bool lead(LeadBytePredicate isLead, char c)
{
    return isLead && isLead(static_cast<unsigned char>(c));
}

bool equalNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The line that starts at `position`: up to its NUL, and nothing at the end of the text.
std::string_view lineAt(std::string_view text, std::size_t position)
{
    if (position >= text.size() || text[position] == kEndOfText || text[position] == kDosEndOfFile)
        return {};
    const auto end = text.find('\0', position);
    return text.substr(position, (end == std::string_view::npos ? text.size() : end) - position);
}

bool atEnd(std::string_view text, std::size_t position)
{
    return position >= text.size() || text[position] == kEndOfText || text[position] == kDosEndOfFile;
}

// The one added steps over the line's zero, so even an empty line moves the position on and loops
// over nextLine come to an end.
std::size_t nextLine(std::string_view text, std::size_t position)
{
    return position + lineAt(text, position).size() + 1;
}

// Collects the lines from `position` up to the empty line that ends the section.
void collectLines(std::string_view text, std::size_t position, std::vector<std::string>& lines)
{
    while (!atEnd(text, position)) {
        const auto line = lineAt(text, position);
        if (line.empty() || line.front() == '[')
            return;
        lines.emplace_back(line);
        position = nextLine(text, position);
    }
}

// Blanks that stood just before a closing quote go too, so a quoted "a " ends up as a.
std::string trimmedTail(std::string text)
{
    while (!text.empty() && (isSpace(text.back()) || text.back() == '"'))
        text.pop_back();
    return text;
}

struct FieldScan {
    std::size_t separator = std::string_view::npos; // the first = or , outside quotes
    char kind = 0;
};

// The first separator decides the layout of the line. With = the line has a key as field 0; with a
// comma or none it has no key, and its first text is field 1. So k=a,b has the fields 0 to 2,
// while a,b=c has a, b and c as fields 1 to 3.
FieldScan firstSeparator(std::string_view line, LeadBytePredicate isLead)
{
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (lead(isLead, c)) {
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == '=' || c == ',')) {
            return {i, c};
        }
    }
    return {};
}

// Where field `field` starts, or npos when the line ends first.
std::size_t fieldStart(std::string_view line, int field, const FieldScan& scan, LeadBytePredicate isLead)
{
    if (field == 0)
        return scan.kind == '=' ? 0 : std::string_view::npos;
    // Field 1 starts after the key's = or, without a key, at the start of the line; each further
    // field is one NextFieldStart hop away.
    std::size_t position = scan.kind == '=' ? scan.separator + 1 : 0;
    for (int passed = 0; passed < field - 1; ++passed) {
        const auto next = NextFieldStart(line, position, isLead);
        // A start equal to size() is still a field, the empty one after a trailing comma; only
        // size() + 1 means that the line has run out.
        if (next > line.size())
            return std::string_view::npos;
        position = next;
    }
    return position;
}

// Collects a field's text from `position`: leading blanks skipped, quotes toggling and not copied.
std::string collectField(std::string_view line, std::size_t position, bool& quoteSeen, LeadBytePredicate isLead)
{
    while (position < line.size() && isSpace(line[position]))
        ++position;
    std::string out;
    bool quoted = false;
    for (std::size_t i = position; i < line.size(); ++i) {
        const char c = line[i];
        if (lead(isLead, c) && i + 1 < line.size()) {
            out += c;
            out += line[++i];
        } else if (c == '"') {
            quoted = !quoted;
            quoteSeen = true;
        } else if (!quoted && (c == '=' || c == ',')) {
            break;
        } else {
            out += c;
        }
    }
    return trimmedTail(std::move(out));
}

} // namespace

// Ends each line with a zero, puts an empty line before a section header and closes with 0xFF.
// Writing | for a zero, the lines [a], x=1, an empty one, [b] and y=2 become [a]|x=1||[b]|y=2||
// and the end mark. An empty file gives none.
std::optional<std::string> LoadScriptText(std::span<const char> file, bool stripBlanks, LeadBytePredicate isLead)
{
    if (file.empty())
        return std::nullopt;
    std::string text;
    text.reserve(file.size() + 32);
    bool quoted = false;
    bool header = false;
    std::size_t i = 0;
    while (i < file.size()) {
        const char c = file[i];
        if (c == '\r') {
            ++i;
        } else if (isBlank(c)) {
            if (!stripBlanks || quoted || header)
                text += c;
            ++i;
        } else if (c == ';' && !quoted && !header) {
            // Stops at the line end and not past it, so that the newline branch still ends the
            // line.
            while (i < file.size() && file[i] != '\n' && file[i] != '\r' && file[i] != '\0' && file[i] != kEndOfText)
                ++i;
        } else if (c == '\n') {
            ++i;
            // Swallows empty lines and the next line's indentation; an empty line in the file
            // therefore does not end a section.
            while (i < file.size() && isSpace(file[i]))
                ++i;
            // Before a comment line no zero is written, as the newline after the comment writes
            // it. Otherwise the comment would leave an empty line behind, and that ends a section.
            if (i >= file.size() || file[i] != ';') {
                text += '\0';
                if (i < file.size() && file[i] == '[')
                    text += '\0';
            }
            // An unclosed quote or bracket affects its own line only.
            quoted = header = false;
        } else {
            if (c == '"' && !header)
                quoted = !quoted;
            else if (c == '[' && !quoted)
                header = true;
            else if (c == ']' && !quoted)
                header = false;
            text += c;
            if (lead(isLead, c) && i + 1 < file.size())
                text += file[++i];
            ++i;
        }
    }
    text += '\0';
    text += '\0';
    text += kEndOfText;
    return text;
}

// Gives the start of the section's first line. A header matches when ] directly follows the name;
// text after the bracket is ignored. The first match decides: if it has no lines the result is
// none, even when a section of the same name follows.
std::optional<std::size_t> FindSectionInText(std::string_view text, std::string_view name)
{
    for (std::size_t position = 0; !atEnd(text, position); position = nextLine(text, position)) {
        const auto line = lineAt(text, position);
        if (line.size() < name.size() + 2 || line.front() != '[' || line[name.size() + 1] != ']' ||
            !equalNoCase(line.substr(1, name.size()), name))
            continue;
        const auto first = nextLine(text, position);
        const auto next = lineAt(text, first);
        if (next.empty() || next.front() == '[')
            return std::nullopt;
        return first;
    }
    return std::nullopt;
}

// Appends to what lines already holds, and the count returned includes those earlier entries.
std::size_t ReadSectionLines(std::vector<std::string>& lines, std::string_view text, std::string_view name)
{
    if (const auto first = FindSectionInText(text, name))
        collectLines(text, *first, lines);
    return lines.size();
}

// Returns the position after the header, which serves as the start for the next call. A header
// without ] runs to the end of its line, and [] is passed over.
std::optional<std::size_t> ReadNextSectionName(std::string_view text, std::size_t position, std::string& name)
{
    for (; !atEnd(text, position); position = nextLine(text, position)) {
        const auto line = lineAt(text, position);
        if (line.empty() || line.front() != '[')
            continue;
        auto header =
            line.substr(1, line.find(']') == std::string_view::npos ? std::string_view::npos : line.find(']') - 1);
        if (header.empty())
            continue;
        name.assign(header.substr(0, kLongestName));
        return nextLine(text, position);
    }
    return std::nullopt;
}

// Sections with exactly the same name are merged in file order. Names that differ in case stay
// separate entries, of which FindLoadedSection takes the first that has lines. The unique_ptr
// keeps a section's address stable while the list grows.
void LoadScriptSections(std::string_view text, SectionList& sections)
{
    std::string name;
    std::size_t position = 0;
    while (const auto after = ReadNextSectionName(text, position, name)) {
        auto existing = std::ranges::find_if(sections, [&](const auto& s) { return s->name == name; });
        if (existing == sections.end()) {
            sections.push_back(std::make_unique<ScriptSection>(ScriptSection{name, {}}));
            existing = sections.end() - 1;
        }
        collectLines(text, *after, (*existing)->lines);
        position = *after;
    }
}

const ScriptSection* FindLoadedSection(std::string_view name, const SectionList& sections)
{
    const auto found =
        std::ranges::find_if(sections, [&](const auto& s) { return !s->lines.empty() && equalNoCase(s->name, name); });
    return found == sections.end() ? nullptr : found->get();
}

// The first line with a matching key wins. Lines without a key are passed over, and the output
// stays unchanged when nothing matches.
bool FindScriptLine(std::string& line, std::string_view key, bool ignoreCase, const ScriptSection& section)
{
    std::string field;
    for (const auto& candidate : section.lines) {
        if (!GetScriptFieldString(candidate, 0, field))
            continue;
        if (ignoreCase ? equalNoCase(field, key) : field == key) {
            line = candidate;
            return true;
        }
    }
    return false;
}

// An empty field counts as absent, so loops over field numbers stop at the first gap. A present
// field gives 1, with FieldQuoted added when it contained a quote.
int GetScriptFieldString(std::string_view line, int field, std::string& out, LeadBytePredicate isLead)
{
    out.clear();
    const auto scan = firstSeparator(line, isLead);
    const auto start = fieldStart(line, field, scan, isLead);
    if (start == std::string_view::npos)
        return 0;
    bool quoteSeen = false;
    out = collectField(line, start, quoteSeen, isLead);
    if (out.empty())
        return 0;
    return 1 | (quoteSeen ? FieldQuoted : 0);
}

// Unlike GetScriptFieldString it leaves the output unchanged on failure, and it accepts a line
// without any separator as field 0.
bool GetScriptField(std::string_view line, int field, std::string& out, LeadBytePredicate isLead)
{
    if (line.empty() || line.front() == kEndOfText || line.front() == kDosEndOfFile)
        return false;
    const auto scan = firstSeparator(line, isLead);
    std::size_t start = 0;
    if (!(field == 0 && scan.kind == 0)) {
        start = fieldStart(line, field, scan, isLead);
        if (start == std::string_view::npos)
            return false;
    }
    bool quoteSeen = false;
    auto text = collectField(line, start, quoteSeen, isLead);
    std::erase(text, '"');
    if (text.empty())
        return false;
    out = std::move(text);
    return true;
}

// The buffer must also hold the final zero: eight characters need nine bytes. A longer text is
// refused whole and the buffer stays untouched.
bool CopyScriptField(std::string_view line, int field, std::span<char> buffer)
{
    std::string text;
    if (!GetScriptField(line, field, text) || text.size() >= buffer.size())
        return false;
    std::ranges::copy(text, buffer.begin());
    buffer[text.size()] = '\0';
    return true;
}

// Gives the index after the next separator, or size() + 1 when there is none. In k=a,b position 2
// leads to 4, and position 4 to 6.
std::size_t NextFieldStart(std::string_view line, std::size_t position, LeadBytePredicate isLead)
{
    bool quoted = false;
    for (std::size_t i = position; i < line.size(); ++i) {
        const char c = line[i];
        if (lead(isLead, c))
            ++i;
        else if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '=' || c == ','))
            return i + 1;
    }
    return line.size() + 1;
}

// Stops at the first character that does not fit: 0x1F gives 31, -12abc gives -12, and an empty
// text 0. The sum is unsigned so that a large number wraps instead of overflowing a signed type;
// 4294967295 gives -1.
std::int32_t ParseScriptNumber(std::string_view text)
{
    std::uint32_t value = 0;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        for (std::size_t i = 2; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
            const auto c = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(text[i])));
            value = value * 16 + std::uint32_t(std::isdigit(c) ? c - '0' : c - 'a' + 10);
        }
        return std::int32_t(value);
    }
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10 + std::uint32_t(text[i] - '0');
    return std::int32_t(negative ? 0u - value : value);
}

// The minor part is a whole decimal number, not a fraction: 5.0 gives 0x500, and 4.10 gives 4 *
// 256 + 10, which is 0x40A.
std::uint16_t ParseScriptVersion(std::string_view text)
{
    const auto point = text.find('.');
    const auto major = std::uint32_t(ParseScriptNumber(text.substr(0, point)));
    const auto minor = point == std::string_view::npos ? 0u : std::uint32_t(ParseScriptNumber(text.substr(point + 1)));
    return std::uint16_t(major * 256 + minor);
}

// The result -1 covers a missing field as well as any other word.
int GetYesNoField(std::string_view line, int field)
{
    std::string text;
    GetScriptFieldString(line, field, text);
    if (equalNoCase(text, "yes"))
        return 1;
    if (equalNoCase(text, "no"))
        return 0;
    return -1;
}

// The field may itself be a quoted list, of which the first item counts: field 1 of k="never,x"
// gives 0.
int GetVisibilityField(std::string_view line, int field)
{
    std::string text;
    std::string word;
    GetScriptFieldString(line, field, text);
    GetScriptFieldString(text, 1, word);
    if (equalNoCase(word, "invisible"))
        return 2;
    if (equalNoCase(word, "ever"))
        return 1;
    if (equalNoCase(word, "never"))
        return 0;
    return -1;
}

// Starts at field 1, so a key is not compared. An empty item ends the search.
bool ListContainsItem(std::string_view line, std::string_view item)
{
    std::string field;
    for (int n = 1; GetScriptFieldString(line, n, field); ++n)
        if (equalNoCase(field, item))
            return true;
    return false;
}

void AppendListItem(std::string& list, std::string_view item)
{
    if (!list.empty())
        list += ',';
    list += item;
}

// Only quoted characters go into the value; the unquoted rest of the word is passed over. For
// /D"C:\My Dir" read from position 0 the value is C:\My Dir and the result is 13, the index just
// after the word.
std::size_t ReadOptionWord(std::string_view commandLine, std::size_t position, std::string& value,
                           LeadBytePredicate isLead)
{
    value.clear();
    bool quoted = false;
    std::size_t i = position;
    for (; i < commandLine.size(); ++i) {
        const char c = commandLine[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && isSpace(c)) {
            break;
        } else if (quoted) {
            const bool pair = lead(isLead, c) && i + 1 < commandLine.size();
            // The limit is tested for the whole character, so a two-byte one is not cut in half.
            // Scanning goes on beyond the limit, because the caller needs the true end of the
            // word.
            if (value.size() + (pair ? 2 : 1) <= kLongestName) {
                value += c;
                if (pair)
                    value += commandLine[i + 1];
            }
            if (pair)
                ++i;
        }
    }
    return i;
}

// Turns 'a' into "a", while an apostrophe inside double quotes stays. A converted quote does not
// toggle the state, or its closing partner would count as quoted and be left alone.
void NormalizeQuotes(std::string& text)
{
    bool quoted = false;
    for (auto& c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (c == '\'' && !quoted)
            c = '"';
    }
}

// A backslash that starts no known escape, or that ends the text, is copied as it stands.
void ExpandEscapes(std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 'r' || next == 'n' || next == '\\') {
                out += next == 'r' ? '\r' : next == 'n' ? '\n' : ',';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    text = std::move(out);
}

namespace {

std::size_t lastSeparatorOrColon(std::string_view path)
{
    for (std::size_t i = path.size(); i-- > 0;)
        if (isSeparator(path[i]) || path[i] == ':')
            return i;
    return std::string_view::npos;
}

void stripToDirectory(std::string& path, bool keepDoubledSeparators)
{
    if (path.size() > 1 && isSeparator(path.back()) && path[path.size() - 2] != ':')
        path.pop_back();
    if (keepDoubledSeparators && path.size() > 2 && isSeparator(path[0]) && isSeparator(path[1]) &&
        path.find_first_of("\\/", 2) == std::string::npos)
        return; // \\server
    const auto k = lastSeparatorOrColon(path);
    if (k == std::string::npos)
        return;
    const bool keep =
        path[k] == ':' || k == 0 || path[k - 1] == ':' || (keepDoubledSeparators && isSeparator(path[k - 1]));
    path.resize(keep ? k + 1 : k);
}

std::string joinPath(std::string_view directory, std::string_view relative, bool combine)
{
    std::string dir(directory);
    if (relative.size() >= 2 && std::isalpha(static_cast<unsigned char>(relative[0])) && relative[1] == ':')
        relative.remove_prefix(2);
    for (;;) {
        if (relative.size() >= 2 && relative[0] == '.' && isSeparator(relative[1])) {
            relative.remove_prefix(2);
        } else if (relative.size() >= 3 && relative[0] == '.' && relative[1] == '.' && isSeparator(relative[2])) {
            relative.remove_prefix(3);
            stripToDirectory(dir, combine);
        } else {
            break;
        }
    }
    if (relative.empty() || relative == ".")
        return dir;
    // With an empty directory, combine makes a plain name start at the root, so X becomes \X;
    // without it X stays X.
    if (dir.empty())
        return combine && !(isSeparator(relative[0]) && !(relative.size() > 1 && isSeparator(relative[1])))
                   ? "\\" + std::string(relative)
                   : std::string(relative);
    // A directory ending in a colon gets no backslash, so C: with X gives C:X.
    const bool dirEnds = isSeparator(dir.back()) || dir.back() == ':';
    const bool singleSeparator = isSeparator(relative[0]) && !(relative.size() > 1 && isSeparator(relative[1]));
    if (!dirEnds && !singleSeparator)
        dir += '\\';
    dir += relative;
    return dir;
}

} // namespace

// The result is a view into the path, and it is empty when the path ends in a separator or colon.
std::string_view GetPathFileName(std::string_view path)
{
    const auto k = lastSeparatorOrColon(path);
    return k == std::string_view::npos ? path : path.substr(k + 1);
}

void StripPathFileName(std::string& path)
{
    stripToDirectory(path, true);
}
void StripLastPathComponent(std::string& path)
{
    stripToDirectory(path, false);
}
std::string CombinePath(std::string_view directory, std::string_view relative)
{
    return joinPath(directory, relative, true);
}
std::string AppendPath(std::string_view directory, std::string_view relative)
{
    return joinPath(directory, relative, false);
}

namespace {

namespace flag {
constexpr std::uint16_t Windows9x = 0x01;
constexpr std::uint16_t Windows98 = 0x02;
constexpr std::uint16_t NT350 = 0x10;
constexpr std::uint16_t NT351 = 0x20;
constexpr std::uint16_t NT4 = 0x40;
constexpr std::uint16_t NT5 = 0x80;
constexpr std::uint16_t AnyNT = NT350 | NT351 | NT4 | NT5;
} // namespace flag

} // namespace

// The names run from the most to the least specific. For copyfiles at version 0x400 with the NT4
// bit and without pc98 they are copyfiles.winnt40_strictly.dosv, copyfiles.winnt40_strictly, the
// same pair for winnt40 and for winnt, and last copyfiles.
std::vector<std::string> SectionVariantNames(std::string_view name, std::uint16_t scriptVersion,
                                             const SystemWords& system)
{
    const std::string base(name);
    const std::string machine = system.pc98 ? "98" : "dosv";
    const auto flags = system.versionFlags;
    const bool nt = flags & flag::AnyNT;
    const bool win9x = flags & flag::Windows9x;
    std::vector<std::string> names;
    const auto both = [&](const std::string& suffix) {
        names.push_back(base + "." + suffix + "." + machine);
        names.push_back(base + "." + suffix);
    };
    // Older scripts get a single name with no fallback to the plain section: on NT
    // copyfiles.winntv, or copyfiles.winnt when pc98 is set.
    if (scriptVersion < 0x400) {
        const char* suffix = nt ? "winnt" : win9x ? "win95" : "win31";
        names.push_back(base + "." + suffix + (system.pc98 ? "" : "v"));
        return names;
    }
    if (scriptVersion >= 0x500 && win9x) {
        both(flags & flag::Windows98 ? "win41" : "win40");
        both("win4x");
        names.push_back(base);
        return names;
    }
    // Left out when the NT5 bit is set as well; such a system still gets the winnt40 pair below.
    if ((flags & flag::NT4) && !(flags & flag::NT5))
        both("winnt40_strictly");
    const char* suffix = win9x                 ? "win40"
                         : flags & flag::NT4   ? "winnt40"
                         : flags & flag::NT351 ? "winnt351"
                         : flags & flag::NT350 ? "winnt350"
                                               : "win31";
    both(suffix);
    if (nt)
        both("winnt");
    names.push_back(base);
    return names;
}

// Keeps the order of SectionVariantNames and leaves out variants that have no lines. The pointers
// belong to the section list and must not outlive it.
std::vector<const ScriptSection*> GatherScriptSections(std::string_view name, std::uint16_t scriptVersion,
                                                       const SystemWords& system, const SectionList& sections)
{
    std::vector<const ScriptSection*> found;
    for (const auto& variant : SectionVariantNames(name, scriptVersion, system))
        if (const auto* section = FindLoadedSection(variant, sections))
            found.push_back(section);
    return found;
}

// An eifversion line in the setup section decides. Without one, section names with the older
// suffixes mean 0x300, and anything else 0x400.
std::uint16_t ScriptVersion(const SectionList& sections)
{
    if (const auto* setupSection = FindLoadedSection("setup", sections)) {
        std::string line;
        std::string value;
        if (FindScriptLine(line, "eifversion", true, *setupSection) && GetScriptFieldString(line, 1, value)) {
            return ParseScriptVersion(value);
        }
    }
    const auto hasOldVariant = [&](std::string_view base, std::initializer_list<std::string_view> suffixes) {
        return std::ranges::any_of(sections, [&](const auto& section) {
            return std::ranges::any_of(suffixes, [&](std::string_view suffix) {
                return equalNoCase(section->name, std::string(base) + "." + std::string(suffix));
            });
        });
    };
    if (hasOldVariant("dependentinfo", {"win95", "win31v", "win95v", "winntv", "win31", "winnt"}))
        return 0x300;
    // For these names win31 and winnt prove nothing, because SectionVariantNames produces both
    // suffixes for 0x400 scripts too.
    for (const auto* base : {"setupinfo", "kickmodule", "copyfiles"})
        if (hasOldVariant(base, {"win95", "win31v", "win95v", "winntv"}))
            return 0x300;
    return 0x400;
}

// A line matches as 511=text, as 511,text or, with a qualifier, as qualifier=511,text. The
// qualified form returns at once. A plain match is only remembered, since a qualified line may
// still follow, and a later plain match replaces it.
std::optional<std::string> FindMessageText(int id, std::string_view qualifier, std::uint16_t scriptVersion,
                                           const SystemWords& system, const SectionList& sections)
{
    std::optional<std::string> text;
    std::string key;
    std::string field;
    for (const auto* section : GatherScriptSections("message", scriptVersion, system, sections)) {
        for (const auto& line : section->lines) {
            const bool hasKey = GetScriptFieldString(line, 0, key) != 0;
            const bool numericKey = hasKey && std::ranges::all_of(key, [](unsigned char c) { return std::isdigit(c); });
            int textField = 0;
            bool qualified = false;
            if (numericKey) {
                if (ParseScriptNumber(key) == id)
                    textField = 1;
            } else {
                GetScriptFieldString(line, 1, field);
                const bool idMatches = ParseScriptNumber(field) == id;
                if (hasKey && !qualifier.empty() && equalNoCase(key, qualifier) && idMatches) {
                    textField = 2;
                    qualified = true;
                } else if (!hasKey && idMatches) {
                    textField = 2;
                }
            }
            if (textField == 0)
                continue;
            std::string message;
            GetScriptFieldString(line, textField, message);
            ExpandEscapes(message);
            // Each further field becomes a new line of the message: 511=Not added,Try again gives
            // two lines. An empty field ends the message.
            for (int n = textField + 1; GetScriptFieldString(line, n, field); ++n) {
                ExpandEscapes(field);
                message += '\n';
                message += field;
            }
            text = std::move(message);
            if (qualified)
                return text;
        }
    }
    return text;
}

} // namespace setup
