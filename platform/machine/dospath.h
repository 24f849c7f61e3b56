// DOS path names: splitting them, the device names that every folder answers to, 8.3 names, the short names of long
// ones, and wildcard patterns. Pure text; the machine maps the result onto its drives.
#pragma once

#include "platform/machine/doserror.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win::machine {

enum class DosDevice { Con, Nul, Aux, Prn, Clock, Lpt1, Lpt2, Lpt3, Lpt4, Com1, Com2, Com3, Com4 };

// The device that a name stands for, in any folder and with any extension: "LPT1", "lpt1.txt", "LPT1:", "NUL".
std::optional<DosDevice> deviceNamed(std::string_view component);
std::string_view nameOf(DosDevice device);

struct DosPathParts {
    char drive = 0;           // the drive letter, upper case; 0 when none is given
    std::string share;        // "\\SERVER\SHARE" for a UNC path
    bool absolute = false;    // starts at the root of the drive or share
    bool deviceSpace = false; // "\\.\LPT1"
    std::vector<std::string> components;
};

// Splits a path written with either separator. Empty components ("a\\b") are dropped; "." and ".." are kept for the
// resolver, which clamps ".." at the root. Nullopt for a malformed path (a colon in the wrong place, "\\server" alone).
std::optional<DosPathParts> splitDosPath(std::string_view path);

// Whether a name is a valid 8.3 name: at most eight characters, a dot and three, none of the forbidden ones.
bool isShortName(std::string_view name);
// Whether a name may be used for a file or folder at all, with long names allowed or not.
bool isValidName(std::string_view name, bool longNames);
// The 8.3 form DOS makes of a name by cutting its parts and raising their case ("longfilename.text" -> LONGFILE.TEX).
std::string truncatedShortName(std::string_view name);
// The short name of a long name, given the other names in its folder: LONGFI~1.TXT, LONGFI~2.TXT, ...
std::string shortNameFor(std::string_view longName, const std::vector<std::string>& namesInFolder);

// Wildcard matching. With 8.3 rules, the name and the pattern are compared field by field (so "*" matches only names
// without an extension and "*.*" matches all); with long-name rules "*" matches any run of characters.
bool matchesPattern(std::string_view name, std::string_view pattern, bool longNames);

std::string upperCase(std::string_view text);

} // namespace win::machine
