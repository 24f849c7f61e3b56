// dlgtpl.dll: a program's own templates for the common dialogs, each laid out in its own way and carrying one control
// that the standard dialogs do not have.
#pragma once

namespace dlgtpl {

enum Template : int { OpenWithCopy = 100, SaveWithBackup = 101, FontForLists = 102 };
// The extra check box of each template.
inline constexpr int ExtraBox = 0x0500;

} // namespace dlgtpl
