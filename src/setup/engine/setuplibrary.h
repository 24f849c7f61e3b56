// The setup library: INF-style files read line by line (sections, keys, fields, with the [Strings] substitution of
// %NAME% fields), and the logical directory numbers of the Windows setup libraries, which an installer may point
// elsewhere for the time of a run (logical directory 1 is the source path).
//
// Which reader takes a file depends on the system: the Windows 95 family's setup library, the NT setup API (NT 4
// and later), or, on the others and for a file that the system's reader refuses (the NT reader takes only files with
// a Windows 95 style [Version] signature), the engine's own reader. The own reader takes the file's text as the setup
// script's loader normalises it, so blanks outside quotes vanish; the system readers keep those inside a field. A
// position is a line, and positions can be saved and restored around a nested lookup.
#pragma once

#include "platform/setupx/inffile.h"
#include "src/setup/engine/setupcontext.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

class CSetupLibrary {
public:
    enum class Reader { Own, WindowsNinety, Nt };

    explicit CSetupLibrary(const SetupContext& context);
    virtual ~CSetupLibrary();
    CSetupLibrary(const CSetupLibrary&) = delete;
    CSetupLibrary& operator=(const CSetupLibrary&) = delete;

    // The system's reader first, unless `ownReader`; the own reader takes what it refuses.
    bool OpenInfFile(std::string_view path, bool ownReader = false);
    void CloseInfFile();
    bool isOpen() const { return text_.has_value() || systemInf_ != 0; }
    // The reader of the open file.
    Reader reader() const { return text_ || systemInf_ == 0 ? Reader::Own : system_; }

    // A handle of the system's reader opened elsewhere (0 and -1 are refused), and giving it up again.
    bool AttachInfHandle(std::uint32_t handle);
    std::uint32_t DetachInfHandle();

    // The first line of the section, or of its first line with that key (the following sections of the same name
    // are searched too); false when there is none.
    bool FindFirstInfLine(std::string_view section, std::optional<std::string_view> key = std::nullopt);
    bool FindNextInfLine();
    int GetInfFieldCount() const;
    // A field of the current line into `buffer`; false when it does not fit, with `required` (its size with the
    // terminating zero) told. The own reader looks a field written %NAME% up in [Strings]; the system readers
    // replace %NAME% wherever it stands.
    bool GetInfStringFieldRaw(int field, std::span<char> buffer, std::uint32_t* required = nullptr);
    std::optional<std::string> GetInfStringField(int field);
    void SaveRestoreInfPosition(bool save);

    std::string GetLogicalDirectory(std::int32_t ldid) const;
    bool SetLogicalDirectory(std::int32_t ldid, std::string path);
    // "0:system\x", "0:system32\x", "0:x" and "@n\x".
    std::string ExpandLddPathSpec(std::string_view spec) const;

private:
    std::string_view currentLine() const;
    std::optional<std::size_t> lineAfter(std::size_t position) const;

    bool ownFieldRaw(int field, std::span<char> buffer, std::uint32_t* required);
    static Reader systemReader();

    const SetupContext& context_;
    Reader system_ = Reader::Own; // the system's reader, chosen when a file is opened
    std::uint32_t systemInf_ = 0; // the system reader's open file, or 0
    std::optional<win::inf::InfContext> systemLine_;
    std::vector<win::inf::InfContext> systemSaved_; // the NT reader's saved positions
    std::optional<std::string> text_;
    std::optional<std::size_t> line_; // the current line's position in the text
    std::vector<std::optional<std::size_t>> saved_;
    std::map<std::int32_t, std::string> overrides_; // logical directories set for this run
};

} // namespace setup
