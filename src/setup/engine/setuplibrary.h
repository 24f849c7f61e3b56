// The setup library: INF-style files read line by line (sections, keys, fields, with the [Strings] substitution of
// %NAME% fields), and the logical directory numbers of the Windows setup libraries, which an installer may point
// elsewhere for the time of a run (logical directory 1 is the source path).
//
// The reader takes the file's text as the setup script's loader normalises it; its position is a line of that text,
// and positions can be saved and restored around a nested lookup.
#pragma once

#include "src/setup/engine/setupcontext.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

class CSetupLibrary {
public:
    explicit CSetupLibrary(const SetupContext& context) : context_(context) {}

    bool OpenInfFile(std::string_view path);
    void CloseInfFile();
    bool isOpen() const { return text_.has_value(); }

    // The first line of the section, or of its first line with that key (the following sections of the same name
    // are searched too); false when there is none.
    bool FindFirstInfLine(std::string_view section, std::optional<std::string_view> key = std::nullopt);
    bool FindNextInfLine();
    int GetInfFieldCount() const;
    // A field of the current line; a field written %NAME% is looked up in [Strings].
    std::optional<std::string> GetInfStringField(int field);
    void SaveRestoreInfPosition(bool save);

    std::string GetLogicalDirectory(std::int32_t ldid) const;
    bool SetLogicalDirectory(std::int32_t ldid, std::string path);
    // "0:system\x", "0:system32\x", "0:x" and "@n\x".
    std::string ExpandLddPathSpec(std::string_view spec) const;

private:
    std::string_view currentLine() const;
    std::optional<std::size_t> lineAfter(std::size_t position) const;

    const SetupContext& context_;
    std::optional<std::string> text_;
    std::optional<std::size_t> line_; // the current line's position in the text
    std::vector<std::optional<std::size_t>> saved_;
    std::map<std::int32_t, std::string> overrides_; // logical directories set for this run
};

} // namespace setup
