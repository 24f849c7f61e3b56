// Fonts that programs add from the PC's disk: TrueType files, and the font resource files (.FOT) that name one.
//
// An added font stands beside the installed families: a logical font whose face name is the font's family name is
// realised from that file. Its files count as loaded while it is added, so they cannot be replaced or deleted. The
// fonts that win.ini [fonts] lists are added when the PC starts, as Windows does.
#pragma once

#include "platform/win/types.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace win {

// The number of fonts added from the file: 1, or 0 when it is neither a TrueType file nor a font resource file that
// names one. A name without a folder is looked for as programs are, then in the Windows FONTS folder. A font stays
// added until Windows ends; adding its file again changes nothing.
int AddFontResource(const char* file);
// Writes a font resource file for a TrueType file. With a current path the font file's name is taken in that folder.
// The hidden mark is kept in the file, but every added font serves all programs here.
BOOL CreateScalableFontResource(UINT hidden, const char* resourceFile, const char* fontFile, const char* currentPath);

namespace gdi {

// The host file of the added font of that family (ignoring case); none when no added font has that name.
std::optional<std::filesystem::path> addedFontFile(std::string_view family);

} // namespace gdi

} // namespace win
