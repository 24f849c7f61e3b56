// The module loader: modules are files on the PC's disk, loaded by name with counted loads, their imports first, and
// really unloaded at the last FreeLibrary.
//
// A library (or driver) has one copy of its data for every task that uses it. Each instance of a program has its own
// data: the loader loads a private copy of the program's file for each. A module handle names the module; for a
// library it is also its instance handle. While a module is loaded its file counts as open, so the file services
// refuse to overwrite, rename or delete it. A failed load answers a handle of 32 or less, the reason:
#pragma once

#include "platform/kernel/exports.h"
#include "platform/kernel/module.h"
#include "platform/kernel/moduleblock.h"
#include "platform/win/types.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace win {

enum class LoadError : HINSTANCE {
    OutOfMemory = 0,
    FileNotFound = 2, // also: an import is not on the disk
    PathNotFound = 3,
    DynamicLinkToTask = 5,
    InvalidModule = 11,  // not a module, or a damaged one
    InvalidLibrary = 20, // the library's entry routine refused to start
    Requires32Bit = 21,  // a module of the 32-bit side, asked for by 16-bit code
};

constexpr bool loadFailed(HINSTANCE result)
{
    return result <= 32;
}

HINSTANCE LoadLibrary(std::string_view fileName);
BOOL FreeLibrary(HINSTANCE module);
// The module of that name ("PAGEKIT", "KERNEL") or file name ("pagekit.dll", "C:\\...\\PAGEKIT.DLL"), or 0.
HMODULE GetModuleHandle(std::string_view name);
// Copies the true DOS path of the module's file; the length copied, 0 for an unknown module.
int GetModuleFileName(HINSTANCE module, char* buffer, int size);
int GetModuleUsage(HINSTANCE module);

AnyFunction GetProcAddress(HINSTANCE module, std::string_view name);
AnyFunction GetProcAddress(HINSTANCE module, WORD ordinal);

// The typed form: by name when the export has one, else by ordinal. Null when the module lacks it.
template <WORD Ordinal, ExportName Name, typename Signature>
Signature* GetProcAddress(HINSTANCE module, Export<Ordinal, Name, Signature> declaration)
{
    const auto address =
        declaration.name.empty() ? GetProcAddress(module, Ordinal) : GetProcAddress(module, declaration.name);
    return typedExport(address, declaration);
}

inline constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
inline constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;
UINT SetErrorMode(UINT mode);

// ---- system modules ----

// An export of a system module, present on the personalities for which `present` answers true (always when null).
struct SystemExport {
    ExportEntry entry;
    bool (*present)() = nullptr;
};

// A module of the system itself, such as KERNEL or GDI: found by its name or by any of its file names, never on the
// disk, and never unloaded. `present` decides whether the personality has it (always when null).
//
// KERNEL, USER, GDI, KEYBOARD, TOOLHELP and VER are always there; each service adds the exports it offers to them
// with addSystemExports. Other system libraries (setupx, COMMCTRL) are registered whole by their owners.
struct SystemModule {
    std::string name;                   // "GDI"
    std::vector<std::string> fileNames; // "gdi.exe"
    std::vector<SystemExport> exports;
    bool (*present)() = nullptr;
    bool thirtyTwoBit = false; // kernel32, advapi32: found only by the 32-bit loads
};
void registerSystemModule(SystemModule module);
// Adds exports to a registered system module; false when there is no such module.
bool addSystemExports(std::string_view moduleName, std::vector<SystemExport> exports);

} // namespace win

namespace win::kernel {

struct LoadedModule;

// What the loader knows of a loaded module, for TOOLHELP and the task list.
struct ModuleInfo {
    HMODULE handle = 0;
    std::string name;
    std::string fileName;
    int usage = 0;
    block::ModuleKind kind = block::ModuleKind::Library;
    bool system = false;
    HTASK owner = 0; // the task that loaded it first (for a program, the one that started it); 0 for the host
    bool thirtyTwoBit = false;
};
// Both lists in load order: the 16-bit modules (ModuleFirst's list) and those of the 32-bit side.
std::vector<ModuleInfo> loadedModules();

// The 32-bit side's LoadLibrary, for the services that reach 32-bit modules: only modules built as 32-bit ones, and
// their imports from that side, are found. Freed with FreeLibrary; GetProcAddress works on either side's handles.
std::variant<HMODULE, LoadError> loadThirtyTwoBitLibrary(std::string_view fileName);

// The resources of a module or instance, or null.
const block::ModuleBlock* moduleBlock(HINSTANCE module);

// Program instances: made by the task service when it starts a program.
struct ProgramInstance {
    HINSTANCE instance = 0;
    HINSTANCE previous = 0; // another running instance of the same program, or 0
    HMODULE module = 0;
    ProgramMain main = nullptr;
};
// Loads the program file's module (and its imports) and a private copy of its code for a new instance.
std::variant<ProgramInstance, LoadError> loadProgramInstance(std::string_view fileName, std::string_view directory);
void freeProgramInstance(HINSTANCE instance);

// A program's DOS entry, in a private copy of its file that stays loaded as long as the object lives.
struct DosProgram {
    std::shared_ptr<void> code;
    DosMain main = nullptr;
    std::string fileName; // the true DOS path
};
std::variant<DosProgram, LoadError> loadDosProgram(std::string_view fileName);
HMODULE moduleOfInstance(HINSTANCE instance);

// Frees the resource blocks loaded from a module; the loader calls it when the module unloads.
void releaseModuleResources(HMODULE module);

} // namespace win::kernel
