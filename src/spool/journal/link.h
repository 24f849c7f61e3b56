// The spooler link: how spoolrec reaches the spool manager for a job, and how it names the job's output.
#pragma once

#include "src/spool/journal/context.h"

#include <optional>
#include <string>
#include <string_view>

namespace spoolrec {

// The spool manager's window, starting the manager when none is registered and waiting up to 3 s for it to
// register; 0 when it did not come.
win::HWND managerWindow();

// Where a job's output goes: a port as WIN.INI names it, or a file by its full path.
struct ResolvedOutput {
    Status status = Good; // Cancelled when the user cancelled the file dialog, NoMemory
    std::string name;
    bool toFile = false;
};
ResolvedOutput resolveOutput(std::string_view upperCaseOutput);

// Port names match without case, ignoring one trailing colon: "LPT1:" is "lpt1", but "C:\A.PRN" is not "C:\B.PRN".
bool portsMatch(std::string_view a, std::string_view b);
bool namesMatch(std::string_view a, std::string_view b); // without case

std::string upperCase(std::string_view text);
// Copies text into a fixed field of `room` bytes, cut to room - 1 characters, always terminated.
void copyField(char* field, std::size_t room, std::string_view text);
template <std::size_t Room>
void copyField(char (&field)[Room], std::string_view text)
{
    copyField(field, Room, text);
}

} // namespace spoolrec
