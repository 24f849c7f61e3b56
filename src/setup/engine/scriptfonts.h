// The fonts that the setup script lists: queued for the copy with the printer's files and, once copied, joined from
// their parts where they came in several and registered with Windows.
//
// A line of a fonts section: key the printer (none: every printer), field 1 the source directory, field 2 the
// destination spec (default: the fonts directory), field 3 in double quotes "face=file" or "face=target,part,part...".
#pragma once

#include "src/setup/engine/copyengine.h"
#include "src/setup/engine/setupcontext.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

class CFontInstallList {
public:
    explicit CFontInstallList(const SetupContext& context) : context_(context) {}

    // Queues the font files of the lines that apply to the printer and keeps the fonts; the number of records added.
    std::size_t QueueFontFiles(std::string_view printer, CopyList& list);

    struct Font {
        std::string directory; // where the files were copied to
        std::string field;     // the font field without its quotes
    };
    const std::vector<Font>& fonts() const { return fonts_; }

private:
    const SetupContext& context_;
    std::vector<Font> fonts_;
};

// Registers every kept font whose files are complete. True.
bool InstallScriptFonts(const CFontInstallList& fonts);
// Joins parts 2, 3, ... of the font field, in the directory, into the target file and deletes the parts. When a part
// is missing or a transfer fails, the target is deleted: false.
bool CombineFontFiles(std::string_view font, std::string_view directory, std::string_view target);
// Registers one font file of the directory: on Windows 3.1 through a font resource file beside it, which win.ini
// [fonts] then names under the face; a failure there deletes both files. True on success.
bool AddFontResourceA(std::string_view face, std::string_view directory, std::string_view file);

} // namespace setup
