/*
 * Maps small handle numbers to files opened by the machine's storage layer and builds the Windows
 * file calls on top. Opening goes through openThrough, which opens the file and has adopt give it
 * a number owned by the current task; reading and writing go through transfer, which looks the
 * number up again. The shared table drops its handles when the PC restarts or changes, and a
 * task's handles when that task ends. Storage errors are reduced to HFILE_ERROR, except in
 * OpenFile, which also records the code.
 */
#include "platform/kernel/files.h"

#include "platform/kernel/taskhooks.h"
#include "platform/machine/storage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace win {

namespace {

using machine::Access;
using machine::DosError;
using machine::Sharing;

// The range leaves 250 handles for the whole PC, shared by its tasks.
constexpr HFILE kFirstHandle = 5; // 0 to 4 are the standard DOS devices
constexpr HFILE kLastHandle = 254;

// Erasing the entry destroys the file object, so closing a handle needs no more than that. The
// owner is used for clean-up at a task's end and for counting; reads and writes do not compare it.
struct OpenHandle {
    std::unique_ptr<machine::OpenedFile> file;
    HTASK owner = 0;
};

// The open handles of the running PC. A new PC starts with none.
struct FileTable {
    std::uint64_t pcBoot = 0; // the run of the PC the handles belong to
    std::map<HFILE, OpenHandle> handles;
    std::function<std::string(HTASK)> programFolderOf;
    int exitHook = 0;
};

FileTable& table()
{
    static FileTable instance;
    // The hook is registered on first use and its number kept, so later calls do not add another.
    // It calls table() again when a task ends, which also discards handles of an earlier PC run.
    if (instance.exitHook == 0)
        instance.exitHook = kernel::onTaskExit([](HTASK task) {
            std::erase_if(table().handles, [task](const auto& entry) { return entry.second.owner == task; });
        });
    const machine::Machine* pc = machine::runningMachine();
    // Boot number 0 stands for no running PC. Comparing the boot number rather than the machine's
    // address also notices a restart of the same machine. The program folder lookup and the hook
    // stay in place.
    if (const std::uint64_t boot = pc ? pc->bootNumber() : 0; boot != instance.pcBoot) {
        instance.handles.clear();
        instance.pcBoot = boot;
    }
    return instance;
}

// The pointer belongs to the table and is valid until the handle is erased; null means the handle
// is not open.
machine::OpenedFile* fileOf(HFILE handle)
{
    auto& handles = table().handles;
    const auto found = handles.find(handle);
    return found == handles.end() ? nullptr : found->second.file.get();
}

// Takes the lowest free number, so a closed handle's number is soon used again. When none is free,
// the file object is destroyed on return and the open is undone.
std::optional<HFILE> adopt(std::unique_ptr<machine::OpenedFile> file)
{
    auto& handles = table().handles;
    for (HFILE handle = kFirstHandle; handle <= kLastHandle; ++handle) {
        if (!handles.contains(handle)) {
            handles[handle] = {std::move(file), kernel::currentTask()};
            return handle;
        }
    }
    return std::nullopt;
}

Access accessOf(UINT style)
{
    // The low two bits hold the access mode; the value 3 has no case of its own and reads.
    switch (style & 0x3) {
    case OF_WRITE:
        return Access::Write;
    case OF_READWRITE:
        return Access::ReadWrite;
    default:
        return Access::Read;
    }
}

Sharing sharingOf(UINT style)
{
    // Bits 4 to 6 hold the share mode. Zero and the values without a name fall to compatibility
    // mode.
    switch (style & 0x70) {
    case OF_SHARE_EXCLUSIVE:
        return Sharing::Exclusive;
    case OF_SHARE_DENY_WRITE:
        return Sharing::DenyWrite;
    case OF_SHARE_DENY_READ:
        return Sharing::DenyRead;
    case OF_SHARE_DENY_NONE:
        return Sharing::DenyNone;
    default:
        return Sharing::Compatibility;
    }
}

void copyText(const std::string& text, char* buffer, std::size_t size)
{
    if (size == 0)
        return;
    const auto length = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

// Copies a folder name when it fits; the result is its length, or the size it needs when it does not.
UINT folderName(const std::string& folder, char* buffer, UINT size)
{
    // The terminator counts towards the needed size but not the length. "C:\WINDOWS" has 10
    // characters: a size of 10 returns 11 and leaves the buffer as it was, a size of 11 copies the
    // name and returns 10.
    if (folder.size() + 1 > size)
        return UINT(folder.size() + 1);
    copyText(folder, buffer, size);
    return UINT(folder.size());
}

// Needs a running machine, which the callers check first. `error` is written on failure and left
// unchanged on success, so callers set it to None beforehand.
HFILE openThrough(const machine::Location& where, Access access, Sharing sharing, machine::Disposition disposition,
                  BYTE attributes, DosError* error)
{
    auto* pc = machine::runningMachine();
    auto opened = pc->storage().open(where, access, sharing, disposition, attributes);
    if (!opened.ok()) {
        *error = opened.error;
        return HFILE_ERROR;
    }
    const auto handle = adopt(std::move(*opened.value));
    if (!handle) {
        *error = DosError::TooManyOpenFiles;
        return HFILE_ERROR;
    }
    return *handle;
}

LONG transfer(HFILE handle, std::byte* into, const std::byte* from, LONG count)
{
    auto* file = fileOf(handle);
    if (!file || count < 0)
        return HFILE_ERROR;
    const auto length = static_cast<std::size_t>(count);
    // The direction follows from `into`: when it is set the call reads, otherwise it writes from
    // `from`. The result may be less than `count`, for instance at the end of a file.
    const auto moved = into ? file->read({into, length}) : file->write({from, length});
    return moved.ok() ? LONG(*moved.value) : LONG(HFILE_ERROR);
}

} // namespace

HFILE OpenFile(const char* fileName, OFSTRUCT* info, UINT style)
{
    OFSTRUCT scratch;
    OFSTRUCT& record = info ? *info : scratch;
    auto* pc = machine::runningMachine();
    // The name is copied out of the record before anything is written there, since OF_REOPEN takes
    // it from szPathName and the resolved path later overwrites that field. With OF_REOPEN but no
    // record, the scratch path is empty and the call fails as file not found.
    const std::string name =
        (style & OF_REOPEN) ? std::string(record.szPathName) : std::string(fileName ? fileName : "");
    record.cBytes = sizeof(OFSTRUCT);
    if (!pc || name.empty()) {
        record.nErrCode = WORD(DosError::FileNotFound);
        return HFILE_ERROR;
    }

    // A bare name is looked for along the search order, unless it is to be made here.
    const bool searches = !(style & (OF_CREATE | OF_PARSE));
    std::string programFolder;
    if (searches && table().programFolderOf)
        programFolder = table().programFolderOf(kernel::currentTask());
    const auto where = searches ? pc->search(name, programFolder) : pc->resolve(name);
    // The path and drive kind are filled in before the outcome is known, so a caller can show the
    // full name after a failed open as well.
    copyText(where.dosPath(), record.szPathName, sizeof record.szPathName);
    const auto* drive = where.drive ? pc->drive(where.drive) : nullptr;
    record.fFixedDisk = drive && drive->kind == machine::DriveKind::Fixed;
    const auto fail = [&](DosError error) {
        record.nErrCode = WORD(error);
        return HFILE_ERROR;
    };
    // Parsing only builds the full name; the folders in it need not exist yet.
    if ((style & OF_PARSE) && (where.ok() || where.error == DosError::PathNotFound)) {
        record.nErrCode = 0;
        return 0;
    }
    // This check has to follow the parse case, which accepts a path whose folders are missing.
    if (!where.ok())
        return fail(where.error);
    record.nErrCode = 0;
    // Deleting opens nothing: the result 1 only signals success and is not a handle to close.
    if (style & OF_DELETE) {
        const auto error = pc->storage().remove(where);
        return error == DosError::None ? HFILE(1) : fail(error);
    }

    DosError error = DosError::None;
    const auto disposition =
        (style & OF_CREATE) ? machine::Disposition::CreateAlways : machine::Disposition::OpenExisting;
    const HFILE handle = openThrough(where, accessOf(style), sharingOf(style), disposition, 0, &error);
    if (handle == HFILE_ERROR)
        return fail(error);
    // The existence test opens the file for real, so share conflicts count as failures. The number
    // returned is already closed and may be given to the next file opened.
    if (style & OF_EXIST)
        _lclose(handle);
    return handle;
}

HFILE _lopen(const char* path, int access)
{
    auto* pc = machine::runningMachine();
    if (!pc || !path)
        return HFILE_ERROR;
    DosError error = DosError::None;
    // One argument carries both access and share bits, as in OpenFile: 0x42 means read and write,
    // deny none. The path is resolved directly, without the search order.
    return openThrough(pc->resolve(path), accessOf(UINT(access)), sharingOf(UINT(access)),
                       machine::Disposition::OpenExisting, 0, &error);
}

HFILE _lcreat(const char* path, int attributes)
{
    auto* pc = machine::runningMachine();
    if (!pc || !path)
        return HFILE_ERROR;
    DosError error = DosError::None;
    // Other attribute bits, such as the directory bit, are dropped so that they cannot reach the
    // new file.
    const BYTE kept =
        BYTE(attributes & (machine::AttributeReadOnly | machine::AttributeHidden | machine::AttributeSystem));
    return openThrough(pc->resolve(path), Access::ReadWrite, Sharing::Compatibility, machine::Disposition::CreateAlways,
                       kept, &error);
}

HFILE _lclose(HFILE file)
{
    // A handle that is not open, or was closed before, gives HFILE_ERROR.
    return table().handles.erase(file) ? 0 : HFILE_ERROR;
}

UINT _lread(HFILE file, void* buffer, UINT count)
{
    return UINT(transfer(file, static_cast<std::byte*>(buffer), nullptr, count));
}

UINT _lwrite(HFILE file, const void* buffer, UINT count)
{
    return UINT(transfer(file, nullptr, static_cast<const std::byte*>(buffer), count));
}

LONG _hread(HFILE file, void* buffer, LONG count)
{
    return transfer(file, static_cast<std::byte*>(buffer), nullptr, count);
}

LONG _hwrite(HFILE file, const void* buffer, LONG count)
{
    return transfer(file, nullptr, static_cast<const std::byte*>(buffer), count);
}

LONG _llseek(HFILE file, LONG offset, int origin)
{
    auto* opened = fileOf(file);
    if (!opened || origin < 0 || origin > 2)
        return HFILE_ERROR;
    // The origin was checked to be 0 to 2 above, which makes the cast valid. A position over
    // 0x7FFFFFFF has no positive LONG form and is reported as an error.
    const auto position = opened->seek(offset, static_cast<machine::SeekOrigin>(origin));
    if (!position.ok() || *position.value > 0x7FFFFFFF)
        return HFILE_ERROR;
    return LONG(*position.value);
}

UINT GetTempFileName(BYTE driveLetter, const char* prefix, UINT unique, char* tempFileName)
{
    auto* pc = machine::runningMachine();
    if (!pc || !tempFileName)
        return 0;
    // The top bit is the flag and the rest the letter: 'D' with the flag is 0xC4, which gives
    // "D:".
    const std::string folder =
        (driveLetter & TF_FORCEDRIVE) ? std::string(1, char(driveLetter & 0x7F)) + ":" : pc->tempDirectory();
    // Tilde, up to three prefix letters and four hex digits fit the eight characters of a DOS
    // name: prefix "setup" and number 26 give "~set001A.TMP".
    const std::string stem = "~" + std::string(prefix ? prefix : "").substr(0, 3);
    const auto nameOf = [&](UINT number) {
        char digits[5];
        std::snprintf(digits, sizeof digits, "%04X", unsigned(number));
        return pc->resolve(folder + "\\" + stem + digits + ".TMP");
    };
    // A number chosen by the caller only builds the name: no file is made, and an existing one is
    // not looked for. The caller's buffer must have room for 144 bytes, the most that copyText
    // writes here.
    if (unique != 0) {
        copyText(nameOf(unique).dosPath(), tempFileName, 144);
        return unique;
    }
    // Without a number of its own, the first free one is taken and the file is made, so that nobody else takes it.
    for (UINT number = 1; number != 0; ++number) {
        const auto where = nameOf(number);
        if (!where.ok())
            return 0;
        if (where.exists)
            continue;
        // `made` goes out of scope on return, so the empty file stays on disk but is not held
        // open. An error ends the search, since a folder that refuses one name would likely refuse
        // the next.
        auto made = pc->storage().open(where, Access::Write, Sharing::Compatibility, machine::Disposition::CreateNew);
        if (!made.ok())
            return 0;
        copyText(where.dosPath(), tempFileName, 144);
        return number;
    }
    return 0;
}

BYTE GetTempDrive(char)
{
    auto* pc = machine::runningMachine();
    // The letter passed in plays no part; the answer is the drive of the temporary folder.
    return pc ? BYTE(pc->tempDirectory()[0]) : BYTE('C');
}

UINT GetWindowsDirectory(char* buffer, UINT size)
{
    auto* pc = machine::runningMachine();
    return pc && buffer ? folderName(pc->windowsDirectory(), buffer, size) : 0;
}

UINT GetSystemDirectory(char* buffer, UINT size)
{
    auto* pc = machine::runningMachine();
    return pc && buffer ? folderName(pc->systemDirectory(), buffer, size) : 0;
}

} // namespace win

namespace win::kernel {

void setProgramFolderLookup(std::function<std::string(HTASK task)> lookup)
{
    // The lookup outlives a change of PC, because table() clears only the handles then.
    table().programFolderOf = std::move(lookup);
}

std::optional<HFILE> openStreamHandle(std::shared_ptr<machine::DeviceStream> stream)
{
    auto* pc = machine::runningMachine();
    if (!pc || !stream)
        return std::nullopt;
    // The current task becomes the owner, so a stream left open goes away with the task like any
    // file.
    return adopt(pc->storage().openStream(std::move(stream), Access::ReadWrite));
}

std::size_t openFileCount(HTASK task)
{
    const auto& handles = table().handles;
    return std::size_t(std::count_if(handles.begin(), handles.end(),
                                     [task](const auto& entry) { return entry.second.owner == task; }));
}

} // namespace win::kernel
