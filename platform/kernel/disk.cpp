/*
 * Answers the loader's questions about files by asking the running machine to resolve or search
 * DOS paths. Results pass through fileAt, which turns a location into a DOS path and a host path.
 * With no machine running, lookups find nothing and systemFolder falls back to a fixed path.
 */
#include "platform/kernel/disk.h"

#include "platform/machine/machine.h"
#include "platform/machine/storage.h"

namespace win::kernel {

namespace {

std::optional<DiskFile> fileAt(const machine::Location& where)
{
    // Folders and device names can resolve without error too, but neither can be loaded as a file.
    if (!where.ok() || !where.exists || where.isDirectory || where.device)
        return std::nullopt;
    return DiskFile{where.dosPath(), where.host};
}

} // namespace

std::optional<DiskFile> resolveExistingFile(std::string_view dosPath)
{
    const auto* pc = machine::runningMachine();
    return pc ? fileAt(pc->resolve(dosPath)) : std::nullopt;
}

bool folderIsMissing(std::string_view name)
{
    const auto* pc = machine::runningMachine();
    // A bare name is looked up along a search order, so no single folder can be called missing.
    if (!pc || name.find_first_of("\\/:") == std::string_view::npos)
        return false;
    return pc->resolve(name).error == machine::DosError::PathNotFound;
}

std::optional<DiskFile> findModuleFile(std::string_view name, std::string_view defaultExtension,
                                       std::string_view programFolder)
{
    const auto* pc = machine::runningMachine();
    if (!pc)
        return std::nullopt;
    std::string fileName(name);
    // Only the last part is tested for a dot, so "C:\MY.APP\TOOL" still gets the extension.
    // Without a separator, npos + 1 is 0 and the whole name is tested.
    const auto lastPart = fileName.substr(fileName.find_last_of("\\/:") + 1);
    if (lastPart.find('.') == std::string::npos)
        fileName += defaultExtension;
    return fileAt(pc->search(fileName, programFolder));
}

std::optional<host::ShareLock> holdLoadedFile(const DiskFile& file)
{
    auto* pc = machine::runningMachine();
    if (!pc)
        return std::nullopt;
    auto hold = pc->storage().holdAsLoaded(pc->resolve(file.dosPath));
    return std::move(hold.value);
}

std::string systemFolder()
{
    const auto* pc = machine::runningMachine();
    return pc ? pc->systemDirectory() : std::string("C:\\WINDOWS\\SYSTEM");
}

} // namespace win::kernel
