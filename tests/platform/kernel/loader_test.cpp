/*
 * Loads real library and program files from the PC's disk and follows them from load to unload.
 * Loads are counted, and a module goes when the last one is given back, by FreeLibrary or by the
 * end of the task that made it. The shared library keeps a counter that shows whether its data is
 * shared or fresh, and TALLY is a program with one window, questioned through SendMessage. Posted
 * messages need runUntilIdle before their effect can be checked.
 */
#include "platform/kernel/loader.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/tasks.h"
#include "platform/kernel/toolhelp.h"
#include "platform/machine/storage.h"
#include "tests/platform/kernel/modules/sharedlib.h"
#include "tests/platform/kernel/modules/tally.h"
#include "tests/platform/kernel/pcdisk.h"

#include <fstream>

namespace {

using win::HINSTANCE;
using win::WORD;

using Loader = PcDisk;

// Built from the returned length rather than up to the closing zero, so a wrong length shows up in
// the comparison too.
std::string fileNameOf(HINSTANCE module)
{
    char buffer[260];
    const int length = win::GetModuleFileName(module, buffer, int(sizeof buffer));
    return std::string(buffer, std::size_t(length));
}

// GetModuleHandle does not add to the use count, so this check needs no FreeLibrary after it.
bool isLoaded(std::string_view name)
{
    return win::GetModuleHandle(name) != 0;
}

// A program started on the PC, with its one window.
struct Running {
    win::PROCESS_INFORMATION process;
    win::HWND window = 0;
};

// The window is looked for right after CreateProcess, so the program must already have run far
// enough to make it. The checks are EXPECTs because gtest's fatal ones cannot be used in a
// function that returns a value; on failure the window stays 0.
Running start(std::string_view commandLine)
{
    Running running;
    EXPECT_TRUE(win::CreateProcess(commandLine, 0, &running.process)) << commandLine;
    const auto windows = win::kernel::windowsOfTask(running.process.process);
    EXPECT_EQ(windows.size(), 1u) << commandLine;
    running.window = windows.empty() ? 0 : windows.front();
    return running;
}

TEST_F(Loader, FindsALibraryByNameIgnoringCaseAndCountsItsLoads)
{
    const HINSTANCE first = win::LoadLibrary("sharedlib");
    ASSERT_FALSE(win::loadFailed(first));
    EXPECT_EQ(win::LoadLibrary("SharedLib.DLL"), first);
    EXPECT_EQ(win::LoadLibrary("c:/windows/system/SHAREDLIB.DLL"), first);
    // Three spellings of the same file gave one module and three loads.
    EXPECT_EQ(win::GetModuleUsage(first), 3);
    EXPECT_EQ(win::GetModuleHandle("SHAREDLIB"), first);
    EXPECT_EQ(win::GetModuleHandle("sharedlib.dll"), first);
    EXPECT_EQ(fileNameOf(first), "C:\\WINDOWS\\SYSTEM\\SHAREDLIB.DLL");

    const auto byName = win::GetProcAddress(first, sharedlib::BUMP);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(win::GetProcAddress(first, "bump"), win::GetProcAddress(first, WORD{1}));
    // By name or by ordinal, the same function comes back.
    EXPECT_EQ(win::GetProcAddress(first, sharedlib::BUMP_BY_ORDINAL), byName);
    EXPECT_EQ(win::GetProcAddress(first, "BUMPS"), nullptr);
    EXPECT_EQ(win::GetProcAddress(first, WORD{9}), nullptr);
    EXPECT_EQ(byName(), sharedlib::startValue + 1);

    // A copy of the library elsewhere, under another name, is the module already loaded.
    std::filesystem::copy_file(system() / "SHAREDLIB.DLL", hostPathOf("C:\\APPS\\OTHER.DLL"));
    // This counts as the fourth load of the module.
    EXPECT_EQ(win::LoadLibrary("C:\\APPS\\OTHER.DLL"), first);

    // One call for each load: three by the library's own name and one through the copy.
    for (int i = 0; i < 4; ++i)
        win::FreeLibrary(first);
    EXPECT_FALSE(isLoaded("SHAREDLIB"));
}

TEST_F(Loader, TheLastFreeLibraryRunsTheExitRoutineAndAReloadStartsFresh)
{
    // The library gets the address of this variable and counts its exits there, so it must still
    // exist when the last FreeLibrary runs.
    int exits = 0;
    const HINSTANCE library = win::LoadLibrary("sharedlib.dll");
    win::GetProcAddress(library, sharedlib::WATCHEXIT)(&exits);
    const auto bump = win::GetProcAddress(library, sharedlib::BUMP);
    EXPECT_EQ(bump(), sharedlib::startValue + 1);
    EXPECT_EQ(win::LoadLibrary("sharedlib.dll"), library);
    EXPECT_EQ(bump(), sharedlib::startValue + 2);
    // Two loads were made, so this call only lowers the count: the exit routine has not run and
    // the counter goes on to its third step.
    win::FreeLibrary(library);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(bump(), sharedlib::startValue + 3);
    // The module goes here, so bump must not be called after this line.
    win::FreeLibrary(library);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(isLoaded("SHAREDLIB"));

    const HINSTANCE again = win::LoadLibrary("sharedlib.dll");
    ASSERT_FALSE(win::loadFailed(again));
    // A fresh copy of the data counts from the start value again; kept data would have given the
    // fourth step.
    EXPECT_EQ(win::GetProcAddress(again, sharedlib::BUMP)(), sharedlib::startValue + 1);
    win::FreeLibrary(again);
}

TEST_F(Loader, FailuresAreHandlesOf32OrLessWithTheirReason)
{
    const auto library = system() / "SHAREDLIB.DLL";
    const auto apps = hostPathOf("C:\\APPS");
    const auto size = std::filesystem::file_size(library);
    std::filesystem::copy_file(library, apps / "CUT.DLL");
    std::filesystem::resize_file(apps / "CUT.DLL", size / 2);
    // Copies the good library under a new name and changes one byte of it. The XOR with a value
    // other than zero guarantees a different byte. get moves the position on, so seekp has to go
    // back, and a file stream also needs a seek between reading and writing.
    const auto flipByte = [&](const char* name, std::uintmax_t at) {
        std::filesystem::copy_file(library, apps / name);
        std::fstream file(apps / name, std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(std::streamoff(at));
        const char byte = char(file.get() ^ 0x5A);
        file.seekp(std::streamoff(at));
        file.put(byte);
    };
    // One damaged byte near the end and one at the very start: either must be enough to have the
    // file refused.
    flipByte("BADBLOCK.DLL", size - 40);
    flipByte("BADCODE.DLL", 0);
    std::ofstream(apps / "TEXT.DLL") << "not a module\n";

    struct Case {
        const char* name;
        win::LoadError error;
    } const cases[] = {
        {"nothere.dll", win::LoadError::FileNotFound},
        {"C:\\NOWHERE\\X.DLL", win::LoadError::PathNotFound},
        {"C:\\APPS\\CUT.DLL", win::LoadError::InvalidModule},
        {"C:\\APPS\\BADBLOCK.DLL", win::LoadError::InvalidModule},
        {"C:\\APPS\\BADCODE.DLL", win::LoadError::InvalidModule},
        {"C:\\APPS\\TEXT.DLL", win::LoadError::InvalidModule},
        {"C:\\APPS\\TALLY.EXE", win::LoadError::DynamicLinkToTask},
    };
    // The error comes back in place of the handle, so the two are compared directly.
    for (const auto& c : cases)
        EXPECT_EQ(win::LoadLibrary(c.name), HINSTANCE(c.error)) << c.name;
    // None of the failed loads may leave a module behind; only the system's own are still listed.
    for (const auto& module : win::kernel::loadedModules())
        EXPECT_TRUE(module.system) << module.name;

    // A disk that cannot be read gives no module; once it reads again, the same file loads.
    pc().faults().failRead(1);
    EXPECT_EQ(win::LoadLibrary("SHAREDLIB.DLL"), HINSTANCE(win::LoadError::InvalidModule));
    EXPECT_FALSE(isLoaded("SHAREDLIB"));
    const HINSTANCE loaded = win::LoadLibrary("SHAREDLIB.DLL");
    EXPECT_FALSE(win::loadFailed(loaded));
    win::FreeLibrary(loaded);
}

TEST_F(Loader, AProgramWhoseImportIsGoneFromTheDiskDoesNotStart)
{
    std::filesystem::remove(system() / "SHAREDLIB.DLL");
    // TALLY.EXE itself is there; the error is that of the library it imports.
    EXPECT_EQ(win::WinExec("C:\\APPS\\TALLY.EXE", win::SW_SHOWNORMAL), HINSTANCE(win::LoadError::FileNotFound));
    EXPECT_FALSE(isLoaded("TALLY"));
    // The failure comes before a task is left running.
    EXPECT_EQ(win::GetNumTasks(), 0);
}

TEST_F(Loader, EachProgramInstanceHasItsOwnDataAndTheLibraryIsShared)
{
    const auto first = start("C:\\APPS\\TALLY.EXE 5");
    // Another case and no extension still lead to the same program file.
    const auto second = start("c:\\apps\\tally 5");
    ASSERT_NE(first.window, second.window);
    EXPECT_NE(first.process.instance, second.process.instance);
    // The program starts from the 5 on its command line and adds one for each question. The first
    // instance gets to 7 while the second still answers 6, so their data is separate.
    EXPECT_EQ(win::SendMessage(first.window, tallyapp::COUNT, 0, 0), 6);
    EXPECT_EQ(win::SendMessage(first.window, tallyapp::COUNT, 0, 0), 7);
    EXPECT_EQ(win::SendMessage(second.window, tallyapp::COUNT, 0, 0), 6);
    EXPECT_EQ(win::SendMessage(first.window, tallyapp::PREVIOUS, 0, 0), 0);
    // The second instance is told the handle of the first, while the first was told 0.
    EXPECT_EQ(win::SendMessage(second.window, tallyapp::PREVIOUS, 0, 0), first.process.instance);
    EXPECT_EQ(fileNameOf(second.process.instance), "C:\\APPS\\TALLY.EXE");

    // One counter serves both programs and the test: it goes up by one in each of the three
    // places, whoever calls.
    EXPECT_EQ(win::SendMessage(first.window, tallyapp::BUMP_SHARED, 0, 0), sharedlib::startValue + 1);
    EXPECT_EQ(win::SendMessage(second.window, tallyapp::BUMP_SHARED, 0, 0), sharedlib::startValue + 2);
    const HINSTANCE library = win::LoadLibrary("sharedlib.dll");
    EXPECT_EQ(win::GetProcAddress(library, sharedlib::BUMP)(), sharedlib::startValue + 3);
    win::FreeLibrary(library);
}

TEST_F(Loader, AnEndedProgramLeavesItsExitCodeAndUnloadsItsModules)
{
    const auto first = start("C:\\APPS\\TALLY.EXE");
    const auto second = start("C:\\APPS\\TALLY.EXE");

    // Two instances run, yet TALLY is expected once. SHAREDLIB stands before it, cut to eight
    // letters, because an import is loaded before the program that needs it.
    std::vector<std::string> modules;
    win::MODULEENTRY module;
    for (bool more = win::ModuleFirst(&module); more; more = win::ModuleNext(&module))
        modules.emplace_back(module.szModule);
    // The system's modules come first (the common controls of Windows 95 and DDE among them); names have at most
    // eight letters.
    EXPECT_EQ(modules, (std::vector<std::string>{"KERNEL", "USER", "GDI", "KEYBOARD", "TOOLHELP", "VER", "COMMCTRL",
                                                 "DDEML", "SHAREDLI", "TALLY"}));
    std::vector<win::HTASK> tasks;
    win::TASKENTRY task;
    for (bool more = win::TaskFirst(&task); more; more = win::TaskNext(&task)) {
        tasks.push_back(task.hTask);
        EXPECT_STREQ(task.szModule, "TALLY");
    }
    // Tasks are listed in the order they were started.
    EXPECT_EQ(tasks, (std::vector<win::HTASK>{first.process.process, second.process.process}));
    for (const auto& loaded : win::kernel::loadedModules())
        EXPECT_EQ(loaded.owner, 0) << loaded.name; // all loaded by the host

    // The 7 sent along with the close message comes back as the exit code below. Posting only
    // queues the message, so the program ends during runUntilIdle.
    win::PostMessage(first.window, win::WM_CLOSE, 7, 0);
    win::kernel::runUntilIdle();
    win::DWORD code = 0;
    ASSERT_TRUE(win::GetExitCodeProcess(first.process.process, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_FALSE(win::IsTask(first.process.process));
    // The second instance still needs the library, so the end of the first only gives back its own
    // use of it.
    EXPECT_TRUE(isLoaded("SHAREDLIB"));
    ASSERT_TRUE(win::GetExitCodeProcess(second.process.process, &code));
    // For a running program the call succeeds too, with STILL_ACTIVE as the code.
    EXPECT_EQ(code, win::STILL_ACTIVE);

    win::PostMessage(second.window, win::WM_CLOSE, 0, 0);
    win::kernel::runUntilIdle();
    EXPECT_FALSE(isLoaded("TALLY"));
    EXPECT_FALSE(isLoaded("SHAREDLIB"));
}

TEST_F(Loader, WhatATaskLoadedAndDidNotFreeIsFreedWhenItEnds)
{
    // The test's own load keeps the module in memory, so its count can be read after the task has
    // ended.
    const HINSTANCE held = win::LoadLibrary("sharedlib.dll");
    win::kernel::startTask(
        [] {
            win::LoadLibrary("sharedlib.dll");
            win::LoadLibrary("sharedlib.dll");
            // A balanced pair: three loads and one free leave two for the end of the task to give
            // back, and the count returns to the test's 1.
            win::FreeLibrary(win::LoadLibrary("sharedlib.dll"));
            return 0;
        },
        "LOADER", 0, false);
    win::kernel::runUntilIdle();
    EXPECT_EQ(win::GetModuleUsage(held), 1);
    win::FreeLibrary(held);
    EXPECT_FALSE(isLoaded("SHAREDLIB"));
}

TEST_F(Loader, ModulesOfThe32BitSideFormTheirOwnList)
{
    std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / "side32.dll", system() / "SIDE32.DLL");
    // Each side refuses the other's libraries, with different errors: Requires32Bit here,
    // InvalidModule for a 16-bit library loaded from the 32-bit side.
    EXPECT_EQ(win::LoadLibrary("side32.dll"), HINSTANCE(win::LoadError::Requires32Bit));
    EXPECT_EQ(win::kernel::loadThirtyTwoBitLibrary("sharedlib.dll"),
              (std::variant<win::HMODULE, win::LoadError>(win::LoadError::InvalidModule)));

    const auto loaded = win::kernel::loadThirtyTwoBitLibrary("side32.dll");
    ASSERT_TRUE(std::holds_alternative<win::HMODULE>(loaded));
    const auto side32 = std::get<win::HMODULE>(loaded);
    // Lookup by name ignores case here too, and the handle works with the ordinary GetProcAddress.
    EXPECT_EQ(win::typedExport(win::GetProcAddress(side32, "answer"), win::Export<1, "ANSWER", int()>{})(), 32);
    win::MODULEENTRY module;
    // The ModuleFirst walk must pass over the 32-bit module, whereas loadedModules lists it with
    // its flag set.
    for (bool more = win::ModuleFirst(&module); more; more = win::ModuleNext(&module))
        EXPECT_NE(module.hModule, side32) << module.szModule;
    const auto all = win::kernel::loadedModules();
    const auto found = std::ranges::find(all, side32, &win::kernel::ModuleInfo::handle);
    ASSERT_NE(found, all.end());
    EXPECT_TRUE(found->thirtyTwoBit);
    EXPECT_EQ(found->fileName, "C:\\WINDOWS\\SYSTEM\\SIDE32.DLL");
    win::FreeLibrary(side32);
    EXPECT_FALSE(isLoaded("SIDE32"));
}

TEST_F(Loader, ASuspendedProgramStartsWhenResumed)
{
    win::PROCESS_INFORMATION process;
    ASSERT_TRUE(win::CreateProcess("C:\\APPS\\TALLY.EXE", win::CREATE_SUSPENDED, &process));
    // Giving the program a chance to run shows that it is really held back, not just waiting for
    // its turn.
    win::kernel::runUntilIdle();
    EXPECT_TRUE(win::kernel::windowsOfTask(process.process).empty());
    // The result is the suspend count before the call, so 1 means this call set it going. Its
    // window is there on return, with no further run of the tasks.
    EXPECT_EQ(win::ResumeThread(process.process), 1u);
    EXPECT_EQ(win::kernel::windowsOfTask(process.process).size(), 1u);
}

TEST_F(Loader, ALoadedModulesFileCannotBeDeletedUntilItUnloads)
{
    auto& storage = pc().storage();
    const auto library = pc().resolve("C:\\WINDOWS\\SYSTEM\\SHAREDLIB.DLL");
    const HINSTANCE loaded = win::LoadLibrary("sharedlib.dll");
    // The loader keeps the module's file open while it is loaded, and that is what makes the
    // deletion fail.
    EXPECT_TRUE(storage.isOpen(library));
    EXPECT_EQ(storage.remove(library), win::machine::DosError::SharingViolation);
    win::FreeLibrary(loaded);
    EXPECT_FALSE(storage.isOpen(library));
    EXPECT_EQ(storage.remove(library), win::machine::DosError::None);
}

inline constexpr win::Export<1, "DEVICECAPS", int()> DEVICECAPS;
inline constexpr win::Export<2, "DRVGETPRINTERDATA", int()> DRVGETPRINTERDATA;
// The condition given with the second export reads this variable when a function is looked up, so
// changing it later takes effect without registering the exports again.
bool onNewSystems = false;
int deviceCapabilities()
{
    return 1;
}
int printerData()
{
    return 2;
}

TEST_F(Loader, SystemModulesAreFoundByNameWithThePersonalitysExports)
{
    // The module is named in any case, and the exports are added to one the system already has.
    ASSERT_TRUE(
        win::addSystemExports("gdi", {{win::exported(DEVICECAPS, &deviceCapabilities)},
                                      {win::exported(DRVGETPRINTERDATA, &printerData), [] { return onNewSystems; }}}));
    const auto gdi = win::GetModuleHandle("GDI");
    ASSERT_NE(gdi, 0);
    EXPECT_EQ(win::GetModuleHandle("gdi.exe"), gdi);
    EXPECT_EQ(win::LoadLibrary("GDI.EXE"), gdi);
    // Another file name by which the kernel module must be found.
    EXPECT_EQ(win::GetModuleHandle("KRNL386.EXE"), win::GetModuleHandle("KERNEL"));
    EXPECT_EQ(fileNameOf(win::GetModuleHandle("user.exe")), "C:\\WINDOWS\\SYSTEM\\USER.EXE");
    EXPECT_EQ(win::GetProcAddress(gdi, DEVICECAPS)(), 1);
    // While its condition is false, an export is as good as absent.
    EXPECT_EQ(win::GetProcAddress(gdi, DRVGETPRINTERDATA), nullptr);
    onNewSystems = true;
    EXPECT_EQ(win::typedExport(win::GetProcAddress(gdi, "DrvGetPrinterData"), DRVGETPRINTERDATA)(), 2);
    EXPECT_NE(win::GetProcAddress(win::GetModuleHandle("TOOLHELP"), win::TOOLHELP_TASKFIRST), nullptr);
    // Exports can only be added to a system module that exists.
    EXPECT_FALSE(win::addSystemExports("NOSUCH", {}));
}

} // namespace
