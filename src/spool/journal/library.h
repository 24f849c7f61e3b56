// spoolrec's shared state: one copy for every task that calls the library, made when the library is loaded and freed
// when it is unloaded. It holds the sub-allocator that all contexts and registry entries come from (shareable memory,
// so that the spool manager, another task, can reach a job's context), the spool manager's window, the despooler
// registry, and the resource library with the message texts.
#pragma once

#include "platform/win/types.h"
#include "src/common/suballoc.h"

#include <string>
#include <vector>

namespace spoolrec {

struct JournalContext;
struct DespoolEntry;

struct Library {
    common::SubAllocator allocator;
    win::HINSTANCE instance = 0; // spoolrec's own module, 0 when linked into a program
    win::HINSTANCE resbank = 0;  // the message texts
    win::HWND managerWindow = 0;
    DespoolEntry* despoolers = nullptr;
    // Contexts that are open, so that the spool manager's calls can tell a stale pointer from a live one.
    std::vector<JournalContext*> contexts;
};

Library& library();
// Made at the library's entry (with the resource library already loaded), freed at its exit.
void startLibrary(win::HINSTANCE instance, win::HINSTANCE resbank);
void endLibrary();

bool isLiveContext(const JournalContext* context);

// spoolrec's own strings.
enum class OwnString : win::UINT {
    ResourceLibrary = 1000,
    ManagerProgram = 1001,
    PortsSection = 1002,
    FilePort = 1003,
    FileNamePort = 1004,
    ManagerIni = 1005,
    DevicesSection = 1006,
    DriversSection = 1007,
};
struct OwnStringText {
    OwnString id;
    const char* text;
};
inline constexpr OwnStringText kOwnStrings[] = {
    {OwnString::ResourceLibrary, "resbank.dll"}, {OwnString::ManagerProgram, "jobdesk.exe"},
    {OwnString::PortsSection, "ports"},          {OwnString::FilePort, "FILE"},
    {OwnString::FileNamePort, "FILENAME"},       {OwnString::ManagerIni, "jobdesk.ini"},
    {OwnString::DevicesSection, "Devices"},      {OwnString::DriversSection, "Drivers"},
};

// One of spoolrec's strings, as its module holds it (cut to `room` - 1 characters).
std::string ownString(OwnString id, std::size_t room = 256);
// A text of the resource library; empty when it has none.
std::string resourceText(win::UINT id, std::size_t room = 256);

} // namespace spoolrec
