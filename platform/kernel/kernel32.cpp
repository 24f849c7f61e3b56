/*
 * Provides the Win32 calls for files, folders, directory searches and the system version on top of
 * the running machine's storage. A typical call checks its arguments, resolves the path, lets
 * storage do the work and ends in succeed or fail, which set the last error and give the BOOL
 * result. Directory searches live in a table between calls, under handles that FindFirstFileA
 * gives out and FindClose takes back. That table is emptied when the running machine changes.
 */
#include "platform/kernel/kernel32.h"

#include "platform/machine/storage.h"
#include "platform/win/errors.h"

#include <array>
#include <cstring>
#include <map>
#include <memory>

namespace win {

namespace {

using machine::DosError;

// Each host thread has its own value, so a failure on one does not replace the code another is
// about to read.
thread_local DWORD lastError = 0;

// Returns FALSE so that a caller can record the error and leave in one statement. DosError values
// are stored as they are and serve as Win32 error codes.
BOOL fail(DosError error)
{
    lastError = DWORD(error);
    return FALSE;
}

BOOL succeed()
{
    lastError = 0;
    return TRUE;
}

machine::Machine* pc()
{
    return machine::runningMachine();
}

// The open directory searches, by handle.
struct SearchTable {
    machine::Machine* machine = nullptr;
    std::map<FindHandle, std::unique_ptr<machine::DirectorySearch>> searches;
    // Numbers go on rising even after the table is cleared, so a handle from an earlier machine
    // does not match a new search.
    FindHandle next = 1;
};

SearchTable& searches()
{
    static SearchTable table;
    if (table.machine != pc()) {
        table.searches.clear();
        table.machine = pc();
    }
    return table;
}

void describe(const machine::FoundEntry& entry, FindData* found)
{
    found->attributes = entry.attributes;
    found->creation = {};
    found->lastAccess = {};
    // Creation and access times stay zero unless the PC's system has long names; the time of the
    // last write is given in both cases.
    if (const auto* pc = machine::runningMachine(); pc && pc->personality().hasLongNames()) {
        found->creation = {entry.created.date, entry.created.time};
        found->lastAccess = {entry.lastAccess.date, entry.lastAccess.time};
    }
    found->lastWrite = {entry.time.date, entry.time.time};
    found->size = DWORD(entry.size);
    found->name = entry.name;
    found->shortName = entry.shortName;
}

// Copies every byte; false on the first failed read or short write.
bool copyBytes(machine::OpenedFile& from, machine::OpenedFile& to, DosError& error)
{
    // The file passes through in 16 KB pieces: 40,000 bytes take two full reads, one of 7,232, and
    // a last read of 0 that ends the loop, provided each read fills the buffer.
    std::array<std::byte, 16384> buffer;
    for (;;) {
        const auto got = from.read(buffer);
        if (!got.ok()) {
            error = got.error;
            return false;
        }
        if (*got.value == 0)
            return true;
        const auto put = to.write(std::span(buffer).first(*got.value));
        // A write that takes fewer bytes than offered without an error of its own is reported as a
        // full disk.
        if (!put.ok() || *put.value != *got.value) {
            error = put.ok() ? DosError::DiskFull : put.error;
            return false;
        }
    }
}

} // namespace

DWORD GetLastError()
{
    return lastError;
}

void SetLastError(DWORD error)
{
    lastError = error;
}

BOOL CreateDirectoryA(const char* path)
{
    if (!pc() || !path)
        return fail(DosError::InvalidParameter);
    const auto where = pc()->resolve(path);
    if (!where.ok())
        return fail(where.error);
    if (where.exists) {
        lastError = DWORD(DosError::AlreadyExists);
        return where.isDirectory ? TRUE : FALSE;
    }
    const auto error = pc()->storage().makeDirectory(where);
    return error == DosError::None ? succeed() : fail(error);
}

BOOL RemoveDirectoryA(const char* path)
{
    if (!pc() || !path)
        return fail(DosError::InvalidParameter);
    const auto where = pc()->resolve(path);
    if (!where.ok())
        return fail(where.error);
    // Whether the folder exists and may be removed is left to storage, whose error is passed on.
    const auto error = pc()->storage().removeDirectory(where);
    return error == DosError::None ? succeed() : fail(error);
}

BOOL DeleteFileA(const char* path)
{
    if (!pc() || !path)
        return fail(DosError::InvalidParameter);
    const auto where = pc()->resolve(path);
    if (!where.ok())
        return fail(where.error);
    // A folder is reported as a missing file, since this call deletes files only.
    if (!where.exists || where.isDirectory)
        return fail(DosError::FileNotFound);
    // The read-only mark is tested here, before remove is called. If the attributes cannot be
    // read, the deletion goes ahead and storage decides.
    const auto attributes = pc()->storage().attributes(where);
    if (attributes.ok() && (*attributes.value & machine::AttributeReadOnly))
        return fail(DosError::AccessDenied);
    const auto error = pc()->storage().remove(where);
    return error == DosError::None ? succeed() : fail(error);
}

DWORD GetFileAttributesA(const char* path)
{
    if (!pc() || !path) {
        fail(DosError::InvalidParameter);
        return INVALID_FILE_ATTRIBUTES;
    }
    const auto where = pc()->resolve(path);
    if (!where.ok() || !where.exists) {
        // A path can resolve without error and still name nothing, so the two failures get
        // different codes. The same test is used by the calls for attributes and times below.
        fail(where.ok() ? DosError::FileNotFound : where.error);
        return INVALID_FILE_ATTRIBUTES;
    }
    // A drive's root is answered here and storage is not asked for its attributes.
    if (where.isDirectory && where.isRoot())
        return FILE_ATTRIBUTE_DIRECTORY;
    const auto attributes = pc()->storage().attributes(where);
    if (!attributes.ok()) {
        fail(attributes.error);
        return INVALID_FILE_ATTRIBUTES;
    }
    succeed();
    return *attributes.value | (where.isDirectory ? FILE_ATTRIBUTE_DIRECTORY : 0);
}

BOOL SetFileAttributesA(const char* path, DWORD attributes)
{
    if (!pc() || !path)
        return fail(DosError::InvalidParameter);
    const auto where = pc()->resolve(path);
    if (!where.ok() || !where.exists)
        return fail(where.ok() ? DosError::FileNotFound : where.error);
    // Masking with 0x27 removes the directory bit, 0x10, among others. A value read from a folder
    // can therefore be changed and handed back: 0x30 becomes 0x20.
    const auto error = pc()->storage().setAttributes(where, BYTE(attributes & 0x27));
    return error == DosError::None ? succeed() : fail(error);
}

BOOL CopyFileA(const char* source, const char* target, BOOL failIfExists)
{
    if (!pc() || !source || !target)
        return fail(DosError::InvalidParameter);
    auto& storage = pc()->storage();
    const auto from = pc()->resolve(source);
    const auto to = pc()->resolve(target);
    if (!from.ok() || !to.ok())
        return fail(from.ok() ? to.error : from.error);
    // This must come before the target is opened, because CreateAlways empties an existing file.
    if (failIfExists && to.exists)
        return fail(DosError::FileExists);
    // Other programs may read the source during the copy but not write to it, so its contents stay
    // the same from first to last piece. The target is held exclusively until it is complete.
    auto input =
        storage.open(from, machine::Access::Read, machine::Sharing::DenyWrite, machine::Disposition::OpenExisting);
    if (!input.ok())
        return fail(input.error);
    auto output =
        storage.open(to, machine::Access::Write, machine::Sharing::Exclusive, machine::Disposition::CreateAlways);
    if (!output.ok())
        return fail(output.error);
    DosError error = DosError::None;
    const bool copied = copyBytes(**input.value, **output.value, error);
    // The copy takes over the source's time, set after the last write so that writing does not
    // replace it. If the time cannot be read or set, the copy still counts as done.
    const auto time = (*input.value)->time();
    if (copied && time.ok())
        (*output.value)->setTime(*time.value);
    // Lets go of the target before a possible removal, which its exclusive hold would stand in the
    // way of.
    output = {};
    if (!copied) {
        // The target is resolved anew because `to` may describe the disk from before the file was
        // made. Its removal keeps a half-written file from looking like a finished copy, and the
        // error reported is that of the copy.
        storage.remove(pc()->resolve(target));
        return fail(error);
    }
    return succeed();
}

BOOL GetFileDosTime(const char* path, DosFileTime* time)
{
    if (!pc() || !path || !time)
        return fail(DosError::InvalidParameter);
    const auto where = pc()->resolve(path);
    if (!where.ok() || !where.exists)
        return fail(where.ok() ? DosError::FileNotFound : where.error);
    const auto stamp = pc()->storage().time(where);
    if (!stamp.ok())
        return fail(stamp.error);
    *time = {stamp.value->date, stamp.value->time};
    return succeed();
}

BOOL SetFileDosTime(const char* path, DosFileTime time)
{
    if (!pc() || !path)
        return fail(DosError::InvalidParameter);
    const auto where = pc()->resolve(path);
    if (!where.ok() || !where.exists)
        return fail(where.ok() ? DosError::FileNotFound : where.error);
    const auto error = pc()->storage().setTime(where, {time.date, time.time});
    return error == DosError::None ? succeed() : fail(error);
}

FindHandle FindFirstFileA(const char* pattern, FindData* found)
{
    if (!pc() || !pattern || !found) {
        fail(DosError::InvalidParameter);
        return INVALID_FIND_HANDLE;
    }
    const std::string_view text(pattern);
    const auto cut = text.find_last_of("\\/:");
    // The separator stays with the folder: "C:\*.TXT" splits into "C:\" and "*.TXT". Without it,
    // "C:" would mean the drive's current folder rather than its root. A bare pattern searches the
    // current folder.
    const std::string folder = cut == std::string_view::npos ? "." : std::string(text.substr(0, cut + 1));
    const std::string name(cut == std::string_view::npos ? text : text.substr(cut + 1));
    const auto where = pc()->resolve(folder);
    if (!where.ok() || !where.exists || !where.isDirectory) {
        fail(where.ok() ? DosError::PathNotFound : where.error);
        return INVALID_FIND_HANDLE;
    }
    // Hidden, system and read-only entries and folders are all asked for; the caller can sort them
    // out by the attributes in FindData.
    constexpr BYTE everything =
        machine::AttributeHidden | machine::AttributeSystem | machine::AttributeDirectory | machine::AttributeReadOnly;
    auto search = pc()->storage().search(where, name, everything);
    if (!search.ok()) {
        fail(search.error);
        return INVALID_FIND_HANDLE;
    }
    // The search moves to the heap so that it can outlive this call and FindNextFileA can go on
    // from its position.
    auto owned = std::make_unique<machine::DirectorySearch>(std::move(*search.value));
    const auto first = owned->next();
    // The first match is fetched before a handle is given out, so a search without matches leaves
    // nothing to close.
    if (!first) {
        fail(DosError::FileNotFound);
        return INVALID_FIND_HANDLE;
    }
    describe(*first, found);
    auto& table = searches();
    const FindHandle handle = table.next++;
    table.searches[handle] = std::move(owned);
    succeed();
    return handle;
}

BOOL FindNextFileA(FindHandle search, FindData* found)
{
    auto& table = searches();
    const auto open = table.searches.find(search);
    if (open == table.searches.end() || !found)
        return fail(DosError::InvalidHandle);
    const auto entry = open->second->next();
    // Running out of entries leaves the search in the table and `found` unchanged; the handle
    // still has to be closed with FindClose.
    if (!entry)
        return fail(DosError::NoMoreFiles);
    describe(*entry, found);
    return succeed();
}

BOOL FindClose(FindHandle search)
{
    return searches().searches.erase(search) ? succeed() : fail(DosError::InvalidHandle);
}

BOOL GetVersionEx(OSVERSIONINFO* info)
{
    // The caller must set the size field beforehand. A structure of another size is refused before
    // anything is written to it.
    if (!pc() || !info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO))
        return fail(DosError::InvalidParameter);
    const auto numbers = pc()->personality().version();
    // A 16-bit Windows answers as though the call did not exist, so a program can tell it from the
    // 32-bit systems by this error.
    if (numbers.platform == machine::Platform::Win16) {
        lastError = ERROR_CALL_NOT_IMPLEMENTED;
        return FALSE;
    }
    info->dwMajorVersion = numbers.major;
    info->dwMinorVersion = numbers.minor;
    info->dwBuildNumber = numbers.build;
    info->dwPlatformId = DWORD(numbers.platform);
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return succeed();
}

} // namespace win
