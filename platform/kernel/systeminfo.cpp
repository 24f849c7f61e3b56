/*
 * Answers a program's questions about its system from the running machine's personality, with
 * Windows 3.1 numbers and an empty environment when no machine runs. Compatibility flags sit in
 * one shared table keyed by upper-case module name, which setAppCompatFlags fills and
 * GetAppCompatFlags consults after finding the task's module.
 */
#include "platform/kernel/systeminfo.h"

#include "platform/kernel/messages.h"
#include "platform/kernel/taskhooks.h"
#include "platform/kernel/toolhelp.h"
#include "platform/machine/machine.h"

#include <cctype>
#include <map>
#include <string>
#include <utility>

namespace win {

namespace {

std::map<std::string, DWORD>& compatFlags()
{
    static std::map<std::string, DWORD> flags;
    return flags;
}

std::string upper(std::string_view text)
{
    // The cast matters because toupper is undefined for negative char values.
    std::string out(text);
    for (auto& c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// 16-bit programs see Windows 3.10 on Windows 3.1 and NT, 3.95 on the 95 family; DOS 6.22, 7.10 or 5.00.
struct Numbers {
    BYTE windowsMajor;
    BYTE windowsMinor;
    BYTE dosMajor;
    BYTE dosMinor;
};

Numbers numbersOf(machine::WindowsVersion windows)
{
    switch (windows) {
    case machine::WindowsVersion::Win31:
        return {3, 10, 6, 22};
    case machine::WindowsVersion::Win95:
        return {3, 95, 7, 0};
    case machine::WindowsVersion::Win98:
        return {3, 95, 7, 10};
    case machine::WindowsVersion::Nt351:
    case machine::WindowsVersion::Nt4:
    case machine::WindowsVersion::Nt5:
        return {3, 10, 5, 0};
    }
    return {3, 10, 6, 22};
}

} // namespace

DWORD GetVersion()
{
    const auto* pc = machine::runningMachine();
    const auto numbers = numbersOf(pc ? pc->personality().windows : machine::WindowsVersion::Win31);
    // Windows 95 gives 0x5F03 here and 0x0700 for DOS, so the result is 0x07005F03. The two words
    // hold major and minor in opposite order.
    const WORD windows = WORD(numbers.windowsMajor | numbers.windowsMinor << 8);
    const WORD dos = WORD(numbers.dosMajor << 8 | numbers.dosMinor);
    return MAKELONG(windows, dos);
}

const char* GetDOSEnvironment()
{
    // The block stays where it is while the PC runs, as a program may keep the pointer.
    static std::string block;
    const auto* pc = machine::runningMachine();
    std::string entries = pc ? "TEMP=" + pc->tempDirectory() : std::string();
    // One zero ends the entry and the other ends the block.
    entries.append(2, '\0');
    // Assigning only on a change keeps earlier pointers valid.
    if (entries != block)
        block = std::move(entries);
    return block.c_str();
}

DWORD ReadBiosDataDword(WORD offset)
{
    const auto* pc = machine::runningMachine();
    if (!pc || pc->personality().hardware != machine::Hardware::PcAt || offset != 0x6C)
        return 0;
    // The timer ticks 1193182 / 65536 times a second.
    return DWORD(std::uint64_t(GetTickCount()) * 1193182 / 65536 / 1000);
}

DWORD GetAppCompatFlags(HTASK task)
{
    const HTASK wanted = task ? task : kernel::currentTask();
    TASKENTRY entry{};
    for (BOOL more = TaskFirst(&entry); more; more = TaskNext(&entry)) {
        if (entry.hTask != wanted)
            continue;
        // find() is used so that asking about an unknown module adds no entry.
        const auto found = compatFlags().find(upper(entry.szModule));
        return found == compatFlags().end() ? 0 : found->second;
    }
    return 0;
}

namespace kernel {

void setAppCompatFlags(std::string_view moduleName, DWORD flags)
{
    // Flags belong to the module name, so they can be set before a task exists; a second call
    // replaces the first.
    compatFlags()[upper(moduleName)] = flags;
}

} // namespace kernel

} // namespace win
