// The text of an initialisation file (win.ini, system.ini, a program's own .ini), edited line by line.
//
// Lines that are not touched keep every byte: comments, blank lines, odd spacing, the order of sections and keys,
// and keys that appear twice. Lookups ignore case and take the first section and the first key of a name, as the
// profile services always have.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win::machine {

class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(std::string_view text);

    std::string text() const;

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;    // in order, repeated keys repeated
    std::vector<std::string> entries(std::string_view section) const; // "key=value" lines, in order
    bool hasSection(std::string_view section) const;

    // Changes the first key of the name, or adds it after the section's last key, or adds the section at the end.
    void setValue(std::string_view section, std::string_view key, std::string_view value);
    // Each returns whether anything was removed.
    bool removeKey(std::string_view section, std::string_view key);
    bool removeSection(std::string_view section);
    // Replaces the section's keys by these "key=value" lines, keeping its place (or adding it at the end).
    void replaceSection(std::string_view section, const std::vector<std::string>& lines);

private:
    enum class Kind { Section, Entry, Other };
    struct Line {
        std::string raw;
        Kind kind = Kind::Other;
        std::string name;  // the section name or the key, trimmed
        std::string value; // an entry's value, trimmed
    };

    static Line parse(std::string raw);
    std::optional<std::size_t> findSection(std::string_view section) const;
    std::size_t sectionEnd(std::size_t header) const; // one past its last line
    std::size_t insertionPoint(std::size_t header) const;
    void appendSection(std::string_view section);

    std::vector<Line> lines_;
    std::string lineEnd_ = "\r\n";
};

bool equalsIgnoringCase(std::string_view a, std::string_view b);

} // namespace win::machine
