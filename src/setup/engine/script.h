// The setup script: the text file that tells the installer what to install.
//
// A loaded file becomes one normalised text: lines ended by NUL, comments, carriage returns and empty lines gone,
// blanks outside quotes and headers stripped when asked, a header line preceded by an extra NUL so that every section
// ends with an empty line, and the whole ended by two NULs and 0xFF. The text is then cut into sections of lines.
// A line is key=value1,value2,...; separators inside double quotes do not count. Double-byte characters are kept
// whole everywhere: a lead byte and the byte after it are never taken for separators.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

// Tells the lead bytes of double-byte characters of the system's code page; null for single-byte code pages.
using LeadBytePredicate = bool (*)(unsigned char);

struct ScriptSection {
    std::string name; // as written between the brackets
    std::vector<std::string> lines;
};

using SectionList = std::vector<std::unique_ptr<ScriptSection>>;

// Normalises a file's bytes; none when the file is empty.
std::optional<std::string> LoadScriptText(std::span<const char> file, bool stripBlanks,
                                          LeadBytePredicate isLead = nullptr);

// The position of the first line of the section, or none when it is absent or has no lines.
std::optional<std::size_t> FindSectionInText(std::string_view text, std::string_view name);
std::size_t ReadSectionLines(std::vector<std::string>& lines, std::string_view text, std::string_view name);
// The name of the next header at or after `position`, and the position after that header line; none at the end.
std::optional<std::size_t> ReadNextSectionName(std::string_view text, std::size_t position, std::string& name);

// Adds every section of the text to the list; a section whose name (case included) the list holds already gets this
// occurrence's lines appended.
void LoadScriptSections(std::string_view text, SectionList& sections);

// The first section of that name, ignoring case, that holds at least one line.
const ScriptSection* FindLoadedSection(std::string_view name, const SectionList& sections);
bool FindScriptLine(std::string& line, std::string_view key, bool ignoreCase, const ScriptSection& section);

// Field results: 0 absent or empty, 1 present, plus FieldQuoted when a double quote stood in the field.
inline constexpr int FieldQuoted = 2;
int GetScriptFieldString(std::string_view line, int field, std::string& out, LeadBytePredicate isLead = nullptr);
bool GetScriptField(std::string_view line, int field, std::string& out, LeadBytePredicate isLead = nullptr);
bool CopyScriptField(std::string_view line, int field, std::span<char> buffer);
std::size_t NextFieldStart(std::string_view line, std::size_t position, LeadBytePredicate isLead = nullptr);

std::int32_t ParseScriptNumber(std::string_view text);
// "major.minor" as one word, major in the high byte; numbers too large for a byte wrap as the word does.
std::uint16_t ParseScriptVersion(std::string_view text);

int GetYesNoField(std::string_view line, int field);      // 1 "yes", 0 "no", -1 otherwise
int GetVisibilityField(std::string_view line, int field); // 2 "invisible", 1 "ever", 0 "never", -1 otherwise
bool ListContainsItem(std::string_view line, std::string_view item);
void AppendListItem(std::string& list, std::string_view item);

// A value of a command-line switch: only what stands inside double quotes is taken; a blank outside quotes ends it.
// Returns the position of the character that ended the value.
std::size_t ReadOptionWord(std::string_view commandLine, std::size_t position, std::string& value,
                           LeadBytePredicate isLead = nullptr);
void NormalizeQuotes(std::string& text);
void ExpandEscapes(std::string& text); // \r, \n, and two backslashes for a comma

// Paths: a separator is \ or /; a drive prefix is a letter and a colon.
std::string_view GetPathFileName(std::string_view path);
void StripPathFileName(std::string& path);
void StripLastPathComponent(std::string& path);
std::string CombinePath(std::string_view directory, std::string_view relative);
std::string AppendPath(std::string_view directory, std::string_view relative);

// The running system, as far as the choice of section variants goes.
struct SystemWords {
    bool pc98 = false;          // machine word "98", else "dosv"
    std::uint16_t versionFlags; // 0x01 Windows 9x, 0x02 98 or later, NT: 0x10 3.50, 0x20 3.51, 0x40 4, 0xC0 5
};

// The names of a section's variants in the order they are read.
std::vector<std::string> SectionVariantNames(std::string_view name, std::uint16_t scriptVersion,
                                             const SystemWords& system);
// The loaded sections among those names that hold lines, in that order.
std::vector<const ScriptSection*> GatherScriptSections(std::string_view name, std::uint16_t scriptVersion,
                                                       const SystemWords& system, const SectionList& sections);

// The script version: the [setup] key eifversion, else 0x300 for scripts with the old variant suffixes, else 0x400.
std::uint16_t ScriptVersion(const SectionList& sections);

// The text of a message id as the script's [message] sections override it; none when no line applies.
std::optional<std::string> FindMessageText(int id, std::string_view qualifier, std::uint16_t scriptVersion,
                                           const SystemWords& system, const SectionList& sections);

} // namespace setup
