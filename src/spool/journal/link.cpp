#include "src/spool/journal/link.h"

#include "platform/commdlg/commdlg.h"
#include "platform/kernel/files.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/tasks.h"
#include "src/raster/messagebox.h"
#include "src/spool/journal/library.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace spoolrec {
namespace {

constexpr win::DWORD kManagerStartWait = 3000; // ms
constexpr win::INT kPortListRoom = 1024;
constexpr win::DWORD kSaveDialogFlags = win::OFN_OVERWRITEPROMPT | win::OFN_HIDEREADONLY | win::OFN_NOCHANGEDIR |
                                        win::OFN_PATHMUSTEXIST | win::OFN_NOREADONLYRETURN;

// The resource library's texts for the resbank ids of the file ports, the save dialog's title and its filter.
enum class FileText : win::UINT { FilePort = 5000, FileNamePort = 5001, SaveTitle = 5002, SaveFilter = 5003 };

char upper(char c)
{
    return char(std::toupper(static_cast<unsigned char>(c)));
}

std::string_view withoutTrailingColon(std::string_view name)
{
    if (!name.empty() && name.back() == ':')
        name.remove_suffix(1);
    return name;
}

// A sub-allocator block for the duration of a call.
struct WorkBuffer {
    explicit WorkBuffer(std::size_t size) : bytes(static_cast<char*>(library().allocator.allocate(size, true))) {}
    ~WorkBuffer() { library().allocator.free(bytes); }
    WorkBuffer(const WorkBuffer&) = delete;
    WorkBuffer& operator=(const WorkBuffer&) = delete;
    char* bytes;
};

// A name that asks for a file chosen at print time: FILE: or FILENAME:, as the resource library or spoolrec names them.
bool namesFilePort(std::string_view output)
{
    const auto named = [](FileText text, OwnString fallback) {
        const std::string name = resourceText(win::UINT(text));
        return name.empty() ? ownString(fallback) : name;
    };
    return portsMatch(output, named(FileText::FilePort, OwnString::FilePort)) ||
           portsMatch(output, named(FileText::FileNamePort, OwnString::FileNamePort));
}

// Asks the person at the printing task for the file to print into.
ResolvedOutput askForFile(std::string_view output)
{
    const std::string title = resourceText(win::UINT(FileText::SaveTitle));
    // The resource writes the filter's pairs separated by colons; the dialog wants them ended by zeros.
    std::string filter = resourceText(win::UINT(FileText::SaveFilter));
    std::replace(filter.begin(), filter.end(), ':', '\0');
    filter.append(2, '\0');

    char file[spool::kPathRoom] = {};
    win::OPENFILENAME request;
    request.hwndOwner = pagekit::messageOwner();
    request.lpstrFilter = filter.size() > 2 ? filter.c_str() : nullptr;
    request.nFilterIndex = 1;
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrTitle = title.empty() ? nullptr : title.c_str();
    request.Flags = kSaveDialogFlags;
    if (win::GetSaveFileName(&request))
        return {Good, upperCase(file), true};
    // Cancelled by the person; any other failure leaves the job nowhere to go either.
    return {win::CommDlgExtendedError() == 0 ? Status(Cancelled) : Status(Failed), std::string(output), false};
}

} // namespace

std::string upperCase(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), upper);
    return result;
}

bool namesMatch(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

bool portsMatch(std::string_view a, std::string_view b)
{
    return namesMatch(withoutTrailingColon(a), withoutTrailingColon(b));
}

void copyField(char* field, std::size_t room, std::string_view text)
{
    const std::size_t length = std::min(text.size(), room - 1);
    std::copy_n(text.data(), length, field); // an empty text may have no data pointer at all
    field[length] = '\0';
}

win::HWND managerWindow()
{
    Library& shared = library();
    if (shared.managerWindow)
        return shared.managerWindow;
    const std::string program = ownString(OwnString::ManagerProgram, 20);
    if (win::WinExec(program, win::SW_SHOWMINNOACTIVE) < 32)
        return 0;
    // The manager registers its window as it starts; let it run until it has.
    const win::DWORD start = win::GetTickCount();
    while (!shared.managerWindow && win::GetTickCount() - start < kManagerStartWait)
        win::Yield();
    return shared.managerWindow;
}

ResolvedOutput resolveOutput(std::string_view output)
{
    const WorkBuffer ports(kPortListRoom);
    if (!ports.bytes)
        return {NoMemory, std::string(output), false};
    if (namesFilePort(output))
        return askForFile(output);

    const std::string section = ownString(OwnString::PortsSection);
    const win::INT listed = win::GetProfileString(section.c_str(), nullptr, "", ports.bytes, kPortListRoom);
    for (const char* key = ports.bytes; key < ports.bytes + listed && *key; key += std::strlen(key) + 1)
        if (portsMatch(key, output))
            return {Good, upperCase(key), false};

    // Not a port: a file, by its full path, when the name parses as one.
    win::OFSTRUCT parsed;
    const std::string name(output);
    if (win::OpenFile(name.c_str(), &parsed, win::OF_PARSE) != -1)
        return {Good, upperCase(parsed.szPathName), true};
    return {Good, name, false};
}

} // namespace spoolrec
