/*
 * Parses initialisation text into a list of lines, each holding its raw text beside the section
 * name, or the key and value, read from it, and edits that list in place. Lookups and edits find
 * the section's header line first and then walk from the line after it to the next header. New
 * text goes through the same parser as loaded text, so the raw text and the parsed fields agree.
 * Writing out joins the raw texts with one line ending for the whole document. Line indexes hold
 * only until the list changes, so loops that erase ask for the section's end again on each pass.
 */
#include "platform/machine/inifile.h"

#include <algorithm>

namespace win::machine {

namespace {

// Folds the ASCII letters only; bytes from 0x80 up compare as they stand, whatever the code page
// or locale.
char foldCase(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// The result is a view into the argument, which has to outlive it. Only spaces and tabs are cut.
std::string_view trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because this form of std::equal would read past the end of a
    // shorter b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return foldCase(x) == foldCase(y); });
}

IniDocument::IniDocument(std::string_view text)
{
    // A DOS end-of-file mark ends the text.
    if (const auto mark = text.find('\x1A'); mark != std::string_view::npos)
        text = text.substr(0, mark);
    // The first newline decides the ending for all lines: "a\nb\r\n" is written back with "\n"
    // throughout. Text without a newline keeps the default.
    if (const auto newline = text.find('\n'); newline != std::string_view::npos)
        lineEnd_ = (newline > 0 && text[newline - 1] == '\r') ? "\r\n" : "\n";
    // A final newline adds no empty line: "a\nb" and "a\nb\n" both give two lines.
    while (!text.empty()) {
        auto end = text.find('\n');
        auto line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines_.push_back(parse(std::string(line)));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
}

IniDocument::Line IniDocument::parse(std::string raw)
{
    Line line;
    const auto content = trim(raw);
    if (!content.empty() && content.front() == '[') {
        // Without a closing bracket the rest of the line is the name; text after the bracket is
        // ignored, so "[ Fonts ] x" names "Fonts".
        const auto close = content.find(']');
        line.kind = Kind::Section;
        line.name = std::string(trim(content.substr(1, close == std::string_view::npos ? close : close - 1)));
    } else if (!content.empty() && content.front() != ';') {
        // The first "=" splits the line, so "a=b=c" has the key "a" and the value "b=c". A line
        // without one stays Other: lookups pass over it, but its text is kept.
        if (const auto equals = content.find('='); equals != std::string_view::npos) {
            line.kind = Kind::Entry;
            line.name = std::string(trim(content.substr(0, equals)));
            line.value = std::string(trim(content.substr(equals + 1)));
        }
    }
    // The trimmed content is a view into raw, so raw may be moved only after the names have been
    // copied out.
    line.raw = std::move(raw);
    return line;
}

// Each line gets an ending, so text that lacked a final newline gains one.
std::string IniDocument::text() const
{
    std::string out;
    for (const auto& line : lines_) {
        out += line.raw;
        out += lineEnd_;
    }
    return out;
}

std::optional<std::size_t> IniDocument::findSection(std::string_view section) const
{
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section && equalsIgnoringCase(lines_[i].name, section))
            return i;
    return std::nullopt;
}

// The header must be the index of a section line. For the last section the result is the size of
// the list.
std::size_t IniDocument::sectionEnd(std::size_t header) const
{
    std::size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section)
        ++i;
    return i;
}

std::size_t IniDocument::insertionPoint(std::size_t header) const
{
    // After the last key, so that blank lines and comments that lead into the next section stay with it.
    std::size_t point = header + 1;
    // With the header at 3, keys at 4 and 5 and a blank line at 6, the point is 6. A section
    // without keys gives the line right after its header.
    for (std::size_t i = header + 1; i < sectionEnd(header); ++i)
        if (lines_[i].kind == Kind::Entry)
            point = i + 1;
    return point;
}

bool IniDocument::hasSection(std::string_view section) const
{
    return findSection(section).has_value();
}

// A key written as "key=" gives an empty string, while a missing key or section gives nullopt.
std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const
{
    const auto header = findSection(section);
    if (!header)
        return std::nullopt;
    for (std::size_t i = *header + 1; i < sectionEnd(*header); ++i)
        if (lines_[i].kind == Kind::Entry && equalsIgnoringCase(lines_[i].name, key))
            return lines_[i].value;
    return std::nullopt;
}

std::vector<std::string> IniDocument::sections() const
{
    std::vector<std::string> names;
    for (const auto& line : lines_)
        if (line.kind == Kind::Section)
            names.push_back(line.name);
    return names;
}

// An unknown section and one without keys both give an empty list; hasSection() tells them apart.
std::vector<std::string> IniDocument::keys(std::string_view section) const
{
    std::vector<std::string> names;
    if (const auto header = findSection(section))
        for (std::size_t i = *header + 1; i < sectionEnd(*header); ++i)
            if (lines_[i].kind == Kind::Entry)
                names.push_back(lines_[i].name);
    return names;
}

// The lines are rebuilt from the trimmed parts, so "a = b" comes out as "a=b".
std::vector<std::string> IniDocument::entries(std::string_view section) const
{
    std::vector<std::string> found;
    if (const auto header = findSection(section))
        for (std::size_t i = *header + 1; i < sectionEnd(*header); ++i)
            if (lines_[i].kind == Kind::Entry)
                found.push_back(lines_[i].name + "=" + lines_[i].value);
    return found;
}

// The new header is the last line afterwards, and callers rely on that to find its index.
void IniDocument::appendSection(std::string_view section)
{
    if (!lines_.empty() && !trim(lines_.back().raw).empty())
        lines_.push_back(parse(""));
    lines_.push_back(parse("[" + std::string(section) + "]"));
}

void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    auto header = findSection(section);
    if (!header) {
        appendSection(section);
        header = lines_.size() - 1;
    }
    const std::string line = std::string(key) + "=" + std::string(value);
    for (std::size_t i = *header + 1; i < sectionEnd(*header); ++i) {
        if (lines_[i].kind == Kind::Entry && equalsIgnoringCase(lines_[i].name, key)) {
            // Keep the key as it was written.
            lines_[i] = parse(lines_[i].name + "=" + std::string(value));
            return;
        }
    }
    lines_.insert(lines_.begin() + std::ptrdiff_t(insertionPoint(*header)), parse(line));
}

// Only the first key of the name goes; a repeated one further down is then the one that value()
// finds.
bool IniDocument::removeKey(std::string_view section, std::string_view key)
{
    const auto header = findSection(section);
    if (!header)
        return false;
    for (std::size_t i = *header + 1; i < sectionEnd(*header); ++i) {
        if (lines_[i].kind == Kind::Entry && equalsIgnoringCase(lines_[i].name, key)) {
            lines_.erase(lines_.begin() + std::ptrdiff_t(i));
            return true;
        }
    }
    return false;
}

// Comments and blank lines up to the next header go too. A later section of the same name stays
// and answers lookups from then on.
bool IniDocument::removeSection(std::string_view section)
{
    const auto header = findSection(section);
    if (!header)
        return false;
    lines_.erase(lines_.begin() + std::ptrdiff_t(*header), lines_.begin() + std::ptrdiff_t(sectionEnd(*header)));
    return true;
}

void IniDocument::replaceSection(std::string_view section, const std::vector<std::string>& entryLines)
{
    auto header = findSection(section);
    if (!header) {
        appendSection(section);
        header = lines_.size() - 1;
    }
    // Drop the old keys, keep comments and blank lines where they stand, and put the new keys first.
    std::size_t i = *header + 1;
    // After an erase the next line has moved into position i, so i advances only past lines that
    // are kept.
    while (i < sectionEnd(*header)) {
        if (lines_[i].kind == Kind::Entry)
            lines_.erase(lines_.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
    // insert() may move the whole list, so the position is taken from its result; adding one keeps
    // the entries in the given order.
    auto at = lines_.begin() + std::ptrdiff_t(*header + 1);
    for (const auto& entry : entryLines)
        at = lines_.insert(at, parse(entry)) + 1;
}

} // namespace win::machine
