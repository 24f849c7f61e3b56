/*
 * Keeps a table of loaded modules and a table of program instances, and adds and removes entries
 * by usage count. A library load passes through task bookkeeping to a name search, where a system
 * module or an already loaded one answers at once. Otherwise the file's block is read, its imports
 * are loaded the same way, the module is registered, its code is opened and its entry routine
 * runs. Release runs the exit routine, then drops the code, the resources, the table entry and the
 * imports. Entry and exit routines may call back into the loader, so the shared tables must be
 * consistent before one runs.
 */
#include "platform/kernel/loader.h"

#include "platform/host/sharedobject.h"
#include "platform/kernel/disk.h"
#include "platform/kernel/module.h"
#include "platform/kernel/systeminfo.h"
#include "platform/kernel/taskhooks.h"
#include "platform/kernel/tasks.h"
#include "platform/kernel/toolhelp.h"
#include "platform/kernel/verinstall.h"
#include "platform/kernel/version.h"
#include "platform/machine/machine.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

namespace win {

namespace kernel {

// Describes two kinds of module. One from a file has a block, imports and a file hold; one of the
// system has `system` set and no code of its own here, and its usage count stays at 1.
struct LoadedModule {
    HMODULE handle = 0;
    std::string name;     // upper case
    std::string fileName; // the true DOS path; for a system module its file name in the system directory
    block::ModuleBlock block;
    // Each entry stands for one counted load, given back when this module goes.
    std::vector<HMODULE> imports;
    std::optional<host::SharedObject> code; // a library's; a program's code belongs to its instances
    // Points into the loaded code's own table, so it is valid only while `code` is held.
    std::span<const ExportEntry> exports;
    int usage = 0;
    // Points at a description owned by Loader::systemModules.
    const SystemModule* system = nullptr;
    std::optional<host::ShareLock> fileHold; // the file counts as open while the module is loaded
    HTASK owner = 0;                         // the task that loaded it first; 0 for the system's own
};

} // namespace kernel

namespace {

using kernel::LoadedModule;

// One running copy of a program. Several instances can share one module entry, each adding one to
// its usage, but each has its own code and therefore its own export addresses.
struct Instance {
    HINSTANCE handle = 0;
    HMODULE module = 0;
    host::SharedObject code;
    std::span<const ExportEntry> exports;
};

struct Loader {
    // A map keeps pointers to its entries valid while others are added or removed, so a
    // LoadedModule pointer survives a nested load. It dies only with its own entry.
    std::map<HANDLE, LoadedModule> modules;
    // Kept apart from the map, which sorts by handle: once handles wrap round, a newer module can
    // have a lower number than an older one.
    std::vector<HMODULE> loadOrder;
    std::map<HINSTANCE, Instance> instances;
    // Held by pointer so that a description stays at its address when the vector grows; the module
    // entries refer to it.
    std::vector<std::unique_ptr<SystemModule>> systemModules;
    std::map<HTASK, std::map<HMODULE, int>> taskLoads; // LoadLibrary counts a task still holds
    HANDLE nextHandle = 0x0100;
    UINT errorMode = 0;
    bool exitHookRegistered = false;
    // While a module's entry or exit routine runs, the libraries it loads and frees are its own, not its caller's.
    int routinesRunning = 0;
};

void registerStandardSystemModules(Loader& state);

Loader& loader()
{
    static Loader instance;
    // The comma expression registers the standard modules once, on first use. The state is handed
    // over as an argument because calling loader() from the registration would re-enter the
    // initialisation of this static.
    static const bool standardModules = (registerStandardSystemModules(instance), true);
    (void)standardModules;
    return instance;
}

std::string upper(std::string_view text)
{
    std::string result(text);
    // The cast matters for characters above 127: a negative value passed to toupper is undefined
    // behaviour.
    for (char& c : result)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

std::string_view baseName(std::string_view path)
{
    // The colon counts as a separator too, so "C:PAGEKIT.DLL" gives "PAGEKIT.DLL".
    const auto slash = path.find_last_of("\\/:");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string stem(std::string_view path)
{
    const auto name = baseName(path);
    // Cuts at the first dot, not the last: "C:\APP\page.kit.dll" gives "PAGE". A name without a
    // dot is kept whole.
    return upper(name.substr(0, name.find('.')));
}

// Module and instance handles come from one range; each is a multiple of 8 above 32 and not in use.
HANDLE newHandle(Loader& state)
{
    for (;;) {
        const HANDLE candidate = state.nextHandle;
        // Runs 0x0100, 0x0108 and so on up to 0xFFF0, then starts again at 0x0100. Staying above
        // 32 keeps a handle from being read as a load error.
        state.nextHandle = HANDLE(state.nextHandle >= 0xFFF0 ? 0x0100 : state.nextHandle + 8);
        if (!state.modules.contains(candidate) && !state.instances.contains(candidate))
            return candidate;
    }
}

std::span<const ExportEntry> exportsOf(const host::SharedObject& code)
{
    using Table = const ExportTable* (*)();
    const auto table = reinterpret_cast<Table>(code.symbol("corvex_module_exports"));
    // Code without the table function gets an empty list, so it loads normally and merely exports
    // nothing.
    return table ? table()->entries : std::span<const ExportEntry>{};
}

bool systemModulePresent(const SystemModule& module)
{
    return !module.present || module.present();
}

// Accepts a module handle or an instance handle. Both come from one range and are unique across
// the two tables, so translating an instance first cannot hit the wrong module. A system module
// that the personality lacks is treated as an unknown handle.
LoadedModule* findModule(HANDLE handle)
{
    auto& state = loader();
    if (const auto instance = state.instances.find(handle); instance != state.instances.end())
        handle = instance->second.module;
    const auto found = state.modules.find(handle);
    if (found == state.modules.end())
        return nullptr;
    if (found->second.system && !systemModulePresent(*found->second.system))
        return nullptr;
    return &found->second;
}

// A system module by its name or one of its file names: "KERNEL", "krnl386.exe", "USER".
LoadedModule* findSystemModule(std::string_view name)
{
    // The folder is dropped before comparing, so a full path ending in "GDI.EXE" also means the
    // system's module.
    const auto wanted = upper(baseName(name));
    for (auto& [handle, module] : loader().modules) {
        if (!module.system || !systemModulePresent(*module.system))
            continue;
        if (module.name == wanted)
            return &module;
        for (const auto& file : module.system->fileNames)
            if (upper(file) == wanted)
                return &module;
    }
    return nullptr;
}

// How a name is compared depends on its form: "C:\APP\PAGEKIT.DLL" against the full path,
// "pagekit.dll" against the file name, and "PAGEKIT" against the module name. System modules are
// tried first.
LoadedModule* findLoaded(std::string_view name)
{
    if (auto* system = findSystemModule(name))
        return system;
    const bool hasPath = name.find_first_of("\\/:") != std::string_view::npos;
    const bool hasExtension = baseName(name).find('.') != std::string_view::npos;
    for (const auto handle : loader().loadOrder) {
        auto& module = loader().modules.at(handle);
        if (module.system)
            continue;
        if (hasPath        ? upper(module.fileName) == upper(name)
            : hasExtension ? upper(baseName(module.fileName)) == upper(name)
                           : module.name == upper(name))
            return &module;
    }
    return nullptr;
}

LoadedModule* findByPath(const std::string& dosPath)
{
    for (const auto handle : loader().loadOrder) {
        auto& module = loader().modules.at(handle);
        // System modules are skipped because their fileName is a bare file name, not a path.
        if (!module.system && upper(module.fileName) == upper(dosPath))
            return &module;
    }
    return nullptr;
}

std::string directoryOf(std::string_view dosPath)
{
    // The result has no trailing backslash: "C:\APP\X.EXE" gives "C:\APP", and "C:\X.EXE" gives
    // "C:".
    const auto slash = dosPath.find_last_of('\\');
    return slash == std::string_view::npos ? std::string() : std::string(dosPath.substr(0, slash));
}

// Goes from the current task to its instance and on to the module's path. The result is empty when
// that instance has no module here.
std::string currentProgramDirectory()
{
    const auto* module = findModule(kernel::instanceOfTask(kernel::currentTask()));
    return module ? directoryOf(module->fileName) : std::string();
}

// Declared ahead because releasing a module releases its imports, which are modules themselves.
void releaseModule(HMODULE handle);

void releaseImports(const std::vector<HMODULE>& imports)
{
    // Goes backwards, so the import loaded last is let go first.
    for (auto import = imports.rbegin(); import != imports.rend(); ++import)
        releaseModule(*import);
}

// Lets go of one load of a module; the last one runs the exit routine and unloads the code, then the imports.
void releaseModule(HMODULE handle)
{
    auto* module = findModule(handle);
    // The order of the tests matters: the count is lowered only for a known module from a file.
    // With a usage of 2 it drops to 1 and the module stays; with 1 it drops to 0 and the unloading
    // below begins.
    if (!module || module->system || --module->usage > 0)
        return;
    if (module->code) {
        // The exit routine runs while the module is still in the table and its imports are still
        // loaded, so it can use both.
        if (const auto exit = reinterpret_cast<LibraryExit>(module->code->symbol("corvex_library_exit"))) {
            ++loader().routinesRunning;
            exit(WEP_FREE_DLL);
            --loader().routinesRunning;
        }
    }
    // Copied because erasing the entry destroys the list, and the imports must outlast the code
    // that uses them. `module` must not be touched after the erase.
    const auto imports = module->imports;
    module->code.reset();
    kernel::releaseModuleResources(handle);
    loader().modules.erase(handle);
    std::erase(loader().loadOrder, handle);
    releaseImports(imports);
}

std::variant<HMODULE, LoadError> loadModule(std::string_view fileName, std::string_view defaultExtension,
                                            bool thirtyTwoBit);

// Loads the imports a block names, from the block's own side; on failure what was loaded is let go again.
std::variant<std::vector<HMODULE>, LoadError> loadImports(const block::ModuleBlock& block)
{
    std::vector<HMODULE> imports;
    for (const auto& import : block.imports) {
        // Passes on the side of the importing block, so a 32-bit module's imports are looked for
        // among 32-bit modules and a 16-bit module's among 16-bit ones.
        const auto loaded = loadModule(import, ".DLL", block.thirtyTwoBit);
        if (const auto* error = std::get_if<LoadError>(&loaded)) {
            releaseImports(imports);
            // Errors other than InvalidModule are reported as FileNotFound. An import whose entry
            // routine refuses (InvalidLibrary, 20) thus fails the importing module with 2.
            return *error == LoadError::InvalidModule ? LoadError::InvalidModule : LoadError::FileNotFound;
        }
        imports.push_back(std::get<HMODULE>(loaded));
    }
    return imports;
}

// Finds the file, reads its block and registers the module with its imports, without its code.
std::variant<LoadedModule*, LoadError> registerFile(const kernel::DiskFile& file, bool program, bool thirtyTwoBit)
{
    // The loader reads the file as every program does: from a disk that cannot be read, no module comes.
    if (auto* pc = machine::runningMachine(); pc && pc->faults().nextReadFails())
        return LoadError::InvalidModule;
    const auto read = block::readFileBlock(file.hostPath.string());
    // A readable block that holds only data is refused too, as there is nothing in it to run.
    if (!read.block || read.block->kind == block::ModuleKind::Data)
        return LoadError::InvalidModule;
    // The answer depends on who asks: 16-bit code asking for a 32-bit module gets 21, while the
    // 32-bit side asking for a 16-bit one gets 11.
    if (read.block->thirtyTwoBit != thirtyTwoBit)
        return thirtyTwoBit ? LoadError::InvalidModule : LoadError::Requires32Bit;
    if ((read.block->kind == block::ModuleKind::Program) != program)
        return program ? LoadError::InvalidModule : LoadError::DynamicLinkToTask;
    // Imports come before the handle and the table entry. A failure here leaves nothing of this
    // module to undo, and newly loaded imports stand ahead of it in the load order.
    auto imports = loadImports(*read.block);
    if (const auto* error = std::get_if<LoadError>(&imports))
        return *error;

    const HMODULE handle = newHandle(loader());
    auto& module = loader().modules[handle];
    module.handle = handle;
    // A block without a module name takes it from the file: "C:\APP\pagekit.dll" becomes
    // "PAGEKIT".
    module.name = upper(read.block->moduleName.empty() ? stem(file.dosPath) : read.block->moduleName);
    module.fileName = file.dosPath;
    module.block = *read.block;
    module.imports = std::get<std::vector<HMODULE>>(imports);
    // This first count belongs to the caller of the load, which must not add another.
    module.usage = 1;
    module.owner = kernel::currentTask();
    module.fileHold = kernel::holdLoadedFile(file);
    loader().loadOrder.push_back(handle);
    return &module;
}

// Takes back a registration when the code could not be opened or refused to start. Unlike
// releaseModule it ignores the usage count and runs no exit routine, since the library never
// started.
void forgetModule(HMODULE handle)
{
    const auto imports = loader().modules.at(handle).imports;
    loader().modules.erase(handle);
    std::erase(loader().loadOrder, handle);
    releaseImports(imports);
}

std::variant<HMODULE, LoadError> loadModule(std::string_view fileName, std::string_view defaultExtension,
                                            bool thirtyTwoBit)
{
    // A system module of the requested side answers without counting. One of the other side does
    // not, and the search goes on to the disk.
    if (auto* system = findSystemModule(fileName); system && system->system->thirtyTwoBit == thirtyTwoBit)
        return system->handle;
    const auto file = kernel::findModuleFile(fileName, defaultExtension, currentProgramDirectory());
    // With a file found, its true path decides whether it is loaded already. Without one, the name
    // can still match a loaded module, for example a bare module name that differs from its file
    // name.
    LoadedModule* loaded = file ? findByPath(file->dosPath) : findLoaded(fileName);
    if (!loaded && file) {
        // A library of the same module name loaded from another folder is the one the system already has: its
        // code answers to that name, so a second copy would only compete with it.
        const auto read = block::readFileBlock(file->hostPath.string());
        // Programs are left out here, so a program file that shares its name with a loaded library
        // is still refused later as a program.
        if (read.block && read.block->kind != block::ModuleKind::Program)
            if (auto* same = findLoaded(read.block->moduleName); same && !same->system)
                loaded = same;
    }
    if (loaded && loaded->block.thirtyTwoBit != thirtyTwoBit)
        return thirtyTwoBit ? LoadError::InvalidModule : LoadError::Requires32Bit;
    if (loaded) {
        if (loaded->block.kind == block::ModuleKind::Program)
            return LoadError::DynamicLinkToTask;
        // A repeated load only raises the count: the entry routine does not run again, and the
        // imports are not counted again.
        ++loaded->usage;
        return loaded->handle;
    }
    if (!file)
        return kernel::folderIsMissing(fileName) ? LoadError::PathNotFound : LoadError::FileNotFound;
    const auto registered = registerFile(*file, false, thirtyTwoBit);
    if (const auto* error = std::get_if<LoadError>(&registered))
        return *error;
    auto* module = std::get<LoadedModule*>(registered);
    const HMODULE handle = module->handle;

    // The imports are already loaded when the code is opened, so they are ready for the entry
    // routine.
    auto code = host::SharedObject::open(file->hostPath);
    if (!code) {
        forgetModule(handle);
        return LoadError::InvalidModule;
    }
    // The shared object moves into the table entry first, and its exports are then read from
    // there.
    module->code = std::move(*code);
    module->exports = exportsOf(*module->code);
    // The entry routine may load further libraries, which adds to the module table; look the module up again.
    if (const auto entry = reinterpret_cast<LibraryEntry>(module->code->symbol("corvex_library_entry"))) {
        ++loader().routinesRunning;
        const int started = entry(handle);
        --loader().routinesRunning;
        if (started == 0) {
            // An entry routine that returns 0 has refused. The code goes before the imports it may
            // use, and no exit routine is run.
            auto& refused = loader().modules.at(handle);
            refused.code.reset();
            forgetModule(handle);
            return LoadError::InvalidLibrary;
        }
    }
    return handle;
}

// Called when a task ends, with the counts it did not free itself. A library loaded three times
// and freed once has a count of 2 and is released twice here.
void releaseTaskLoads(HTASK task)
{
    const auto loads = loader().taskLoads.find(task);
    if (loads == loader().taskLoads.end())
        return;
    // The record is copied and removed before the first release, because exit routines run during
    // the loop and may call the loader.
    const auto held = loads->second;
    loader().taskLoads.erase(loads);
    for (const auto& [module, count] : held)
        for (int i = 0; i < count; ++i)
            releaseModule(module);
}

} // namespace

namespace {

std::variant<HMODULE, LoadError> loadForTask(std::string_view fileName, bool thirtyTwoBit)
{
    auto& state = loader();
    // The hook is registered with the first load and only once; a second registration would add
    // nothing, as the record is gone after the first call.
    if (!state.exitHookRegistered) {
        state.exitHookRegistered = true;
        kernel::onTaskExit(&releaseTaskLoads);
    }
    const auto loaded = loadModule(fileName, ".DLL", thirtyTwoBit);
    if (std::holds_alternative<LoadError>(loaded))
        return loaded;
    const HMODULE handle = std::get<HMODULE>(loaded);
    // Counts the load for the current task unless no task is running, an entry or exit routine is
    // at work, or the module is the system's. A load made inside a routine belongs to that
    // library, so the end of the task must not undo it.
    if (const HTASK task = kernel::currentTask();
        task != 0 && state.routinesRunning == 0 && !findModule(handle)->system)
        ++state.taskLoads[task][handle];
    return handle;
}

} // namespace

HINSTANCE LoadLibrary(std::string_view fileName)
{
    const auto loaded = loadForTask(fileName, false);
    // The error's number becomes the handle, so FileNotFound is returned as 2. Real handles start
    // at 0x0100 and cannot be mistaken for it.
    if (const auto* error = std::get_if<LoadError>(&loaded))
        return HINSTANCE(*error);
    return std::get<HMODULE>(loaded);
}

BOOL FreeLibrary(HINSTANCE handle)
{
    const auto* module = findModule(handle);
    // A program's count belongs to its instances and is given back by freeProgramInstance, so
    // FreeLibrary refuses it, as it does system modules and unknown handles.
    if (!module || module->system || module->block.kind == block::ModuleKind::Program)
        return FALSE;
    // The task's own count is lowered along with the module's. Otherwise the task's end would
    // release the same load a second time. The condition mirrors the one in loadForTask.
    if (const HTASK task = kernel::currentTask(); task != 0 && loader().routinesRunning == 0) {
        auto& loads = loader().taskLoads[task];
        if (const auto held = loads.find(handle); held != loads.end() && --held->second == 0)
            loads.erase(held);
    }
    releaseModule(handle);
    return TRUE;
}

// Looks among loaded modules only and leaves the usage count alone, so the handle is good only as
// long as someone else holds the module.
HMODULE GetModuleHandle(std::string_view name)
{
    const auto* module = findLoaded(name);
    return module ? module->handle : 0;
}

int GetModuleFileName(HINSTANCE handle, char* buffer, int size)
{
    const auto* module = findModule(handle);
    if (!module || !buffer || size <= 0)
        return 0;
    // A system module stores just its file name; the system folder is put in front at the time of
    // asking.
    const auto path = module->system ? kernel::systemFolder() + "\\" + module->fileName : module->fileName;
    // One byte is kept for the closing zero. With a size of 8, "C:\APP\X.DLL" is cut to "C:\APP\"
    // and the result is 7.
    const auto length = std::min<std::size_t>(path.size(), std::size_t(size - 1));
    std::copy_n(path.begin(), length, buffer);
    buffer[length] = 0;
    return int(length);
}

// For a program, by module or instance handle, this counts its instances.
int GetModuleUsage(HINSTANCE handle)
{
    const auto* module = findModule(handle);
    return module ? module->usage : 0;
}

namespace {

template <typename Key>
AnyFunction lookUp(HINSTANCE handle, Key key)
{
    // An instance handle must be tried before findModule, which would turn it into the shared
    // module. The addresses wanted are those in the instance's private copy.
    if (const auto instance = loader().instances.find(handle); instance != loader().instances.end())
        return findExport(instance->second.exports, key);
    const auto* module = findModule(handle);
    if (!module)
        return nullptr;
    if (module->system) {
        for (const auto& entry : module->system->exports) {
            if (entry.present && !entry.present())
                continue;
            // Each system export has its own presence test, so the entries are searched one at a
            // time as lists of one. An absent entry is passed over, and a later one with the same
            // key can still answer.
            const std::span<const ExportEntry> one(&entry.entry, 1);
            if (const auto address = findExport(one, key))
                return address;
        }
        return nullptr;
    }
    return findExport(module->exports, key);
}

} // namespace

AnyFunction GetProcAddress(HINSTANCE module, std::string_view name)
{
    return lookUp(module, name);
}

AnyFunction GetProcAddress(HINSTANCE module, WORD ordinal)
{
    return lookUp(module, ordinal);
}

UINT SetErrorMode(UINT mode)
{
    // Hands back the mode that was set before, so the caller can restore it.
    return std::exchange(loader().errorMode, mode);
}

namespace {

// Works on the state it is given, because it also runs while loader() is still setting that state
// up.
void addSystemModule(Loader& state, SystemModule description)
{
    state.systemModules.push_back(std::make_unique<SystemModule>(std::move(description)));
    const auto& system = *state.systemModules.back();
    const HMODULE handle = newHandle(state);
    auto& module = state.modules[handle];
    module.handle = handle;
    module.name = upper(system.name);
    // Without file names, one is made from the module name: "SETUPX" becomes "SETUPX.EXE". With
    // several, the first is the one reported.
    const auto file = system.fileNames.empty() ? system.name + ".EXE" : system.fileNames.front();
    module.fileName = upper(file); // completed with the PC's system folder when asked
    module.usage = 1;
    module.system = &system;
    module.block.kind = block::ModuleKind::Library;
    state.loadOrder.push_back(handle);
}

// Exports listed here carry no presence test, so they exist on every personality.
void registerStandardSystemModules(Loader& state)
{
    const std::vector<SystemExport> toolhelp = {
        {exported(TOOLHELP_MODULEFIRST, &ModuleFirst)}, {exported(TOOLHELP_MODULENEXT, &ModuleNext)},
        {exported(TOOLHELP_TASKFIRST, &TaskFirst)},     {exported(TOOLHELP_TASKNEXT, &TaskNext)},
        {exported(TOOLHELP_TIMERCOUNT, &TimerCount)},
    };
    const std::vector<SystemExport> ver = {
        {exported(VER_GETFILEVERSIONINFOSIZE, &GetFileVersionInfoSize)},
        {exported(VER_GETFILEVERSIONINFO, &GetFileVersionInfo)},
        {exported(VER_VERQUERYVALUE, &VerQueryValue)},
        {exported(VER_VERFINDFILE, &VerFindFile)},
        {exported(VER_VERINSTALLFILE, &VerInstallFile)},
    };
    const std::vector<SystemExport> kernelExports = {
        {exported(KERNEL_GETVERSION, &GetVersion)},
        {exported(KERNEL_GETAPPCOMPATFLAGS, &GetAppCompatFlags)},
    };
    // The order of these calls fixes the start of the load order and the handles: KERNEL gets
    // 0x0100, USER 0x0108, and so on to VER with 0x0128.
    addSystemModule(state, {"KERNEL", {"krnl386.exe", "krnl286.exe", "kernel.exe"}, kernelExports});
    addSystemModule(state, {"USER", {"user.exe"}, {}});
    addSystemModule(state, {"GDI", {"gdi.exe"}, {}});
    addSystemModule(state, {"KEYBOARD", {"keyboard.drv"}, {}});
    addSystemModule(state, {"TOOLHELP", {"toolhelp.dll"}, toolhelp});
    addSystemModule(state, {"VER", {"ver.dll"}, ver});
}

} // namespace

void registerSystemModule(SystemModule description)
{
    addSystemModule(loader(), std::move(description));
}

// Matches the module name only, not its file names, and ignores the module's presence test, so
// exports can be added whichever personality is running.
bool addSystemExports(std::string_view moduleName, std::vector<SystemExport> exports)
{
    for (auto& module : loader().systemModules) {
        if (upper(module->name) == upper(moduleName)) {
            module->exports.insert(module->exports.end(), exports.begin(), exports.end());
            return true;
        }
    }
    return false;
}

namespace kernel {

// Shares the task bookkeeping of LoadLibrary, so these loads are also let go when the task ends.
std::variant<HMODULE, LoadError> loadThirtyTwoBitLibrary(std::string_view fileName)
{
    return loadForTask(fileName, true);
}

std::vector<ModuleInfo> loadedModules()
{
    std::vector<ModuleInfo> list;
    for (const auto handle : loader().loadOrder) {
        // The lookup leaves out system modules that the personality lacks. For those listed, the
        // side comes from the description, since their block does not record it.
        const auto* module = findModule(handle);
        if (module)
            list.push_back({handle, module->name, module->fileName, module->usage, module->block.kind,
                            module->system != nullptr, module->owner,
                            module->system ? module->system->thirtyTwoBit : module->block.thirtyTwoBit});
    }
    return list;
}

// The pointer leads into the module's table entry and is valid until that module is unloaded.
const block::ModuleBlock* moduleBlock(HINSTANCE handle)
{
    const auto* module = findModule(handle);
    return module ? &module->block : nullptr;
}

HMODULE moduleOfInstance(HINSTANCE instance)
{
    const auto* module = findModule(instance);
    return module ? module->handle : 0;
}

std::variant<ProgramInstance, LoadError> loadProgramInstance(std::string_view fileName, std::string_view directory)
{
    const auto file = findModuleFile(fileName, ".EXE", directory);
    if (!file)
        return kernel::folderIsMissing(fileName) ? LoadError::PathNotFound : LoadError::FileNotFound;
    // A second start of the same file shares the module and its imports and only adds to the
    // usage; a first start registers it.
    LoadedModule* module = findByPath(file->dosPath);
    if (module) {
        if (module->block.kind != block::ModuleKind::Program)
            return LoadError::InvalidModule;
        ++module->usage;
    } else {
        const auto registered = registerFile(*file, true, false);
        if (const auto* error = std::get_if<LoadError>(&registered))
            return *error;
        module = std::get<LoadedModule*>(registered);
    }
    const HMODULE moduleHandle = module->handle;

    // A private copy is what gives each instance its own data; opening the shared file again would
    // not ensure that.
    auto code = host::SharedObject::openPrivateCopy(file->hostPath);
    const auto main = code ? reinterpret_cast<ProgramMain>(code->symbol("corvex_program_main")) : nullptr;
    if (!main) {
        // Undoes either case above: a first start drops from 1 to 0 and unloads the imports, while
        // a second drops from 2 to 1 and leaves the running instance alone.
        releaseModule(moduleHandle);
        return LoadError::InvalidModule;
    }
    HINSTANCE previous = 0;
    // The last match in handle order wins: with instances 0x0200 and 0x0210 running, previous is
    // 0x0210. The new instance is not in the table yet, so it cannot find itself.
    for (const auto& [handle, instance] : loader().instances)
        if (instance.module == moduleHandle)
            previous = handle;
    const HINSTANCE handle = newHandle(loader());
    // Must be read before the next statement, which moves the code into the instance table.
    auto exports = exportsOf(*code);
    loader().instances.emplace(handle, Instance{handle, moduleHandle, std::move(*code), exports});
    return ProgramInstance{handle, previous, moduleHandle, main};
}

// Makes no module entry, handle or usage count, and loads no imports. The returned object alone
// keeps the code loaded, and `main` may be called only while it lives.
std::variant<DosProgram, LoadError> loadDosProgram(std::string_view fileName)
{
    const auto file = findModuleFile(fileName, ".EXE", currentProgramDirectory());
    if (!file)
        return folderIsMissing(fileName) ? LoadError::PathNotFound : LoadError::FileNotFound;
    const auto read = block::readFileBlock(file->hostPath.string());
    if (!read.block || read.block->kind != block::ModuleKind::Program)
        return LoadError::InvalidModule;
    auto code = host::SharedObject::openPrivateCopy(file->hostPath);
    const auto main = code ? reinterpret_cast<DosMain>(code->symbol("corvex_dos_main")) : nullptr;
    if (!main)
        return LoadError::InvalidModule;
    return DosProgram{std::make_shared<host::SharedObject>(std::move(*code)), main, file->dosPath};
}

void freeProgramInstance(HINSTANCE handle)
{
    const auto instance = loader().instances.find(handle);
    if (instance == loader().instances.end())
        return;
    // The module handle is saved before the instance is erased. The private code goes first and
    // the module's count after it, so the imports are still loaded while the code is dropped.
    const HMODULE module = instance->second.module;
    loader().instances.erase(instance);
    releaseModule(module);
}

} // namespace kernel

} // namespace win
