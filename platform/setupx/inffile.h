// The system's INF reader, which the Windows 95 setup library and the NT setup API share: a file of [sections] whose
// lines are "key = field, field, ..." or a plain field list, with ';' comments, double quotes, a trailing '\' that
// joins the next line, and %name% replaced from the [Strings] section.
//
// A section may appear more than once; its parts read as one. Blanks around a field go, those inside it stay.
#pragma once

#include "platform/win/types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win::inf {

struct Line {
    std::optional<std::string> key; // none for a plain field list
    std::vector<std::string> fields;
};

struct Section {
    std::string name;
    std::vector<Line> lines;
};

class InfFile {
public:
    // The text of a file; %name% is resolved once the whole text is read.
    static InfFile parse(std::string_view text);

    // The index of the named section (ignoring case), with the lines of all its parts.
    std::optional<std::size_t> findSection(std::string_view name) const;
    std::size_t sectionCount() const { return sections_.size(); }
    const Section& section(std::size_t index) const { return sections_[index]; }
    // Field 1 of the [Version] key, or none.
    std::optional<std::string> versionValue(std::string_view key) const;

private:
    std::vector<Section> sections_;
};

// The position of a reader on a line: what the setup library's callers keep between calls.
struct InfContext {
    DWORD inf = 0;
    DWORD section = 0;
    DWORD line = 0;
    DWORD reserved = 0;
};

// The open files of the running PC, shared by both readers; handles start at 1.
DWORD openFile(InfFile file);
const InfFile* fileOf(DWORD handle);
bool closeFile(DWORD handle);

// The reader's steps over the open files; false where the file, section, key or line is not there.
bool findFirstLine(DWORD handle, std::string_view section, const char* key, InfContext& context);
bool findNextLine(const InfContext& in, InfContext& out);
const Line* lineOf(const InfContext& context);

} // namespace win::inf
