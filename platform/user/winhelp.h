// Help: the topics of a help file shown in a help window. A help file of the PC is text: each topic begins with a
// line "#<context id> <title>", and the lines up to the next such line are its text.
#pragma once

#include "platform/user/user.h"

#include <optional>
#include <string>

namespace win {

inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_QUIT = 0x0002;
inline constexpr UINT HELP_INDEX = 0x0003;
inline constexpr UINT HELP_CONTENTS = 0x0003;
inline constexpr UINT HELP_HELPONHELP = 0x0004;
inline constexpr UINT HELP_CONTEXTPOPUP = 0x0008;
inline constexpr UINT HELP_CONTEXTMENU = 0x000A; // data: pairs of (control id, context) ended by id 0
inline constexpr UINT HELP_WM_HELP = 0x000C;     // the same, for the control given as the owner
inline constexpr UINT HELP_KEY = 0x0101;

// data: the context id (HELP_CONTEXT, HELP_CONTEXTPOPUP) or a keyword text (HELP_KEY). FALSE when the file or the
// topic is not there.
BOOL WinHelp(HWND owner, const char* helpFile, UINT command, LPARAM data);

} // namespace win

namespace win::user {

struct HelpTopic {
    std::string file;
    DWORD context = 0;
    std::string title;
    std::string text;
};
// The topic the help window shows, if it is open.
std::optional<HelpTopic> shownHelp();

} // namespace win::user
