#include "platform/kernel/verinstall.h"

#include "platform/kernel/version.h"
#include "platform/lzexpand/lzexpand.h"
#include "platform/lzexpand/szdd.h"
#include "platform/machine/inifile.h"
#include "platform/machine/storage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace win {

namespace {

using machine::DosError;
using machine::Location;

constexpr std::size_t kCopyPiece = 16384; // what one LZRead may be asked for

std::string joinPath(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    if (!path.empty() && path.back() != '\\' && path.back() != '/' && path.back() != ':')
        path += '\\';
    path += name;
    return path;
}

bool sameFolder(const machine::Machine& pc, std::string_view a, std::string_view b)
{
    if (a.empty() || b.empty())
        return a.empty() && b.empty();
    return machine::equalsIgnoringCase(pc.resolve(a).dosPath(), pc.resolve(b).dosPath());
}

// Stores a text in a caller's buffer: the length needed (with its zero) always, the text only when it fits.
bool putText(std::string_view text, char* buffer, UINT* length)
{
    if (!length)
        return false;
    const UINT room = *length;
    *length = UINT(text.size() + 1);
    if (!buffer || room < text.size() + 1)
        return false;
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return true;
}

// The extra bit that says why a create, delete or rename failed.
DWORD reasonOf(DosError error)
{
    switch (error) {
    case DosError::SharingViolation:
    case DosError::LockViolation:
        return VIF_SHARINGVIOLATION;
    case DosError::AccessDenied:
        return VIF_ACCESSVIOLATION;
    case DosError::WriteProtected:
        return VIF_WRITEPROT;
    case DosError::DiskFull:
        return VIF_OUTOFSPACE;
    default:
        return 0;
    }
}

// What the install compares of a version block.
struct VersionFacts {
    std::uint64_t fileVersion = 0; // most significant half first
    DWORD fileType = 0;
    DWORD fileSubtype = 0;
    std::optional<WORD> language; // from the translation, when the block has one
    std::optional<WORD> codePage;
};

std::optional<VersionFacts> versionFactsOf(const std::string& dosPath)
{
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSize(dosPath, &handle);
    if (size == 0)
        return std::nullopt;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfo(dosPath, handle, size, block.data()))
        return std::nullopt;
    const void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValue(block.data(), "\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, value, sizeof fixed);
    VersionFacts facts;
    facts.fileVersion = std::uint64_t(fixed.dwFileVersionMS) << 32 | fixed.dwFileVersionLS;
    facts.fileType = fixed.dwFileType;
    facts.fileSubtype = fixed.dwFileSubtype;
    if (VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length) && length >= 4) {
        std::array<WORD, 2> translation;
        std::memcpy(translation.data(), value, 4);
        facts.language = translation[0];
        facts.codePage = translation[1];
    }
    return facts;
}

// The reasons not to replace the installed file by the new one; 0 when it may be replaced. Files without a version
// block give no reason; a language or code page of 0 is neutral and matches any.
DWORD mismatchOf(const VersionFacts& source, const VersionFacts& installed)
{
    DWORD bits = 0;
    if (source.fileVersion < installed.fileVersion)
        bits |= VIF_SRCOLD;
    const auto differ = [](std::optional<WORD> a, std::optional<WORD> b) { return a && b && *a && *b && *a != *b; };
    if (differ(source.language, installed.language))
        bits |= VIF_DIFFLANG;
    if (differ(source.codePage, installed.codePage))
        bits |= VIF_DIFFCODEPG;
    if (source.fileType != installed.fileType || source.fileSubtype != installed.fileSubtype)
        bits |= VIF_DIFFTYPE;
    return bits ? bits | VIF_MISMATCH : 0;
}

// Whether a file of the PC is stored compressed.
bool isCompressed(machine::Machine& pc, const Location& file)
{
    auto opened =
        pc.storage().open(file, machine::Access::Read, machine::Sharing::DenyNone, machine::Disposition::OpenExisting);
    if (!opened.ok())
        return false;
    std::array<std::byte, szdd::kHeaderSize> head{};
    const auto got = (*opened.value)->read(head);
    if (!got.ok())
        return false;
    return szdd::readHeader({reinterpret_cast<const std::uint8_t*>(head.data()), *got.value}).has_value();
}

// Whether a name is one that createTemporary gives.
bool isTemporaryName(std::string_view name)
{
    if (name.size() != 11 || !machine::equalsIgnoringCase(name.substr(0, 3), "VER") ||
        !machine::equalsIgnoringCase(name.substr(7), ".TMP"))
        return false;
    return std::all_of(name.begin() + 3, name.begin() + 7,
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// A new, empty file in the folder under a name that no file there has: "VER0000.TMP", "VER0001.TMP", ...
struct TemporaryFile {
    std::string name;
    std::unique_ptr<machine::OpenedFile> file;
    DWORD failure = 0; // VIF_ bits when no file was made
};

TemporaryFile createTemporary(machine::Machine& pc, std::string_view folder)
{
    const auto where = pc.resolve(folder);
    if (!where.ok() || !where.exists || !where.isDirectory)
        return {{}, nullptr, VIF_CANNOTCREATE};
    for (unsigned counter = 0; counter <= 0xFFFF; ++counter) {
        char name[16];
        std::snprintf(name, sizeof name, "VER%04X.TMP", counter);
        auto made = pc.storage().open(pc.resolve(joinPath(folder, name)), machine::Access::Write,
                                      machine::Sharing::Exclusive, machine::Disposition::CreateNew);
        if (made.ok())
            return {name, std::move(*made.value), 0};
        if (made.error != DosError::FileExists)
            return {{}, nullptr, VIF_CANNOTCREATE | reasonOf(made.error)};
    }
    return {{}, nullptr, VIF_CANNOTCREATE};
}

// Expands or copies the source into a new temporary file of the destination folder, which then carries the source's
// date and time. On success the temporary file's name is stored; on failure nothing is left behind.
DWORD copyToTemporary(machine::Machine& pc, const std::string& sourcePath, std::string_view destFolder,
                      std::string& temporaryName)
{
    OFSTRUCT found{};
    const HFILE source = LZOpenFile(sourcePath.c_str(), &found, OF_READ | OF_SHARE_DENY_WRITE);
    if (source < 0)
        return VIF_CANNOTREADSRC;
    const auto sourceTime = pc.storage().time(pc.resolve(found.szPathName));

    auto temporary = createTemporary(pc, destFolder);
    if (!temporary.file) {
        LZClose(source);
        return temporary.failure;
    }
    DWORD failure = 0;
    std::vector<std::byte> piece(kCopyPiece);
    while (!failure) {
        const INT got = LZRead(source, piece.data(), INT(piece.size()));
        if (got < 0) {
            failure = VIF_CANNOTREADSRC;
            break;
        }
        if (got == 0)
            break;
        const auto put = temporary.file->write(std::span(piece).first(std::size_t(got)));
        if (!put.ok())
            failure = put.error == DosError::DiskFull ? VIF_OUTOFSPACE : VIF_CANNOTCREATE | reasonOf(put.error);
        else if (*put.value < std::size_t(got))
            failure = VIF_OUTOFSPACE; // a short write is how a full disk answers
    }
    LZClose(source);
    if (!failure && !temporary.file->flush())
        failure = VIF_OUTOFSPACE;
    temporary.file.reset();

    const auto temporaryPath = joinPath(destFolder, temporary.name);
    if (failure) {
        pc.storage().remove(pc.resolve(temporaryPath));
        return failure;
    }
    if (sourceTime.ok())
        pc.storage().setTime(pc.resolve(temporaryPath), *sourceTime.value);
    temporaryName = temporary.name;
    return 0;
}

// Whether the installed file can be read at all; a file that is only locked against writing can.
bool canRead(machine::Machine& pc, const Location& file)
{
    auto opened =
        pc.storage().open(file, machine::Access::Read, machine::Sharing::DenyNone, machine::Disposition::OpenExisting);
    if (!opened.ok())
        return opened.error == DosError::SharingViolation;
    std::array<std::byte, 1> probe{};
    return (*opened.value)->read(probe).ok();
}

} // namespace

UINT VerFindFile(UINT flags, std::string_view fileName, std::string_view winDir, std::string_view appDir, char* curDir,
                 UINT* curDirLen, char* destDir, UINT* destDirLen)
{
    auto* pc = machine::runningMachine();
    if (!pc)
        return 0;
    const std::string windowsFolder = winDir.empty() ? pc->windowsDirectory() : std::string(winDir);
    const std::string destination =
        (flags & VFFF_ISSHAREDFILE) || appDir.empty() ? pc->systemDirectory() : std::string(appDir);
    UINT result = 0;
    std::string current;
    for (const std::string& folder : {destination, windowsFolder, pc->systemDirectory(), std::string(appDir)}) {
        if (folder.empty())
            continue;
        const auto where = pc->resolve(joinPath(folder, fileName));
        if (where.ok() && where.exists && !where.isDirectory) {
            current = where.parentPath();
            if (!sameFolder(*pc, current, destination))
                result |= VFF_CURNEDEST;
            if (pc->storage().isOpen(where))
                result |= VFF_FILEINUSE;
            break;
        }
    }
    if (!putText(current, curDir, curDirLen))
        result |= VFF_BUFFTOOSMALL;
    if (!putText(destination, destDir, destDirLen))
        result |= VFF_BUFFTOOSMALL;
    return result;
}

DWORD VerInstallFile(UINT flags, std::string_view srcFileName, std::string_view destFileName, std::string_view srcDir,
                     std::string_view destDir, std::string_view curDir, char* tmpFile, UINT* tmpFileLen)
{
    auto* pc = machine::runningMachine();
    if (!pc)
        return VIF_CANNOTREADSRC;
    auto& storage = pc->storage();
    const bool forced = flags & VIFF_FORCEINSTALL;
    const std::string sourcePath = joinPath(srcDir, srcFileName);
    const std::string destPath = joinPath(destDir, destFileName);
    const std::string currentFolder(curDir.empty() ? destDir : curDir);
    const std::string currentPath = joinPath(currentFolder, destFileName);

    // A forced call for a temporary file of an earlier call, already in the destination folder, takes that file
    // itself: the caller now wants it in place. Any other file of that folder is copied, never moved away.
    std::string temporaryName;
    const auto sourceHere = pc->resolve(sourcePath);
    const bool takesTemporary = forced && sameFolder(*pc, srcDir, destDir) && sourceHere.exists &&
                                !sourceHere.isDirectory && isTemporaryName(sourceHere.name()) &&
                                !isCompressed(*pc, sourceHere);
    if (takesTemporary) {
        temporaryName = sourceHere.name();
    } else if (const DWORD failure = copyToTemporary(*pc, sourcePath, destDir, temporaryName)) {
        return failure;
    }
    const std::string temporaryPath = joinPath(destDir, temporaryName);
    const auto keepTemporary = [&](DWORD bits) {
        bits |= VIF_TEMPFILE;
        if (!putText(temporaryName, tmpFile, tmpFileLen))
            bits |= VIF_BUFFTOOSMALL;
        return bits;
    };

    const auto current = pc->resolve(currentPath);
    if (!forced && current.exists) {
        if (!canRead(*pc, current))
            return keepTemporary(VIF_CANNOTREADDST);
        const auto newFacts = versionFactsOf(temporaryPath);
        const auto installedFacts = versionFactsOf(current.dosPath());
        if (newFacts && installedFacts)
            if (const DWORD mismatch = mismatchOf(*newFacts, *installedFacts))
                return keepTemporary(mismatch);
    }

    const auto destination = pc->resolve(destPath);
    if (destination.exists) {
        const auto attributes = storage.attributes(destination);
        if (destination.readOnly || (attributes.ok() && (*attributes.value & machine::AttributeReadOnly)))
            return keepTemporary(VIF_WRITEPROT);
    }

    DWORD result = 0;
    if (!(flags & VIFF_DONTDELETEOLD) && current.exists && !sameFolder(*pc, currentFolder, destDir))
        if (storage.remove(current) != DosError::None)
            result |= VIF_CANNOTDELETECUR;

    if (destination.exists) {
        const auto error = storage.remove(destination);
        if (error != DosError::None) {
            const bool inUse = error == DosError::SharingViolation || error == DosError::LockViolation;
            return keepTemporary(result | VIF_CANNOTDELETE | reasonOf(error) | (inUse ? DWORD(VIF_FILEINUSE) : 0));
        }
    }
    const auto error = storage.rename(pc->resolve(temporaryPath), pc->resolve(destPath));
    if (error != DosError::None)
        return keepTemporary(result | VIF_CANNOTRENAME | reasonOf(error));
    return result;
}

DWORD VerInstallFileA(DWORD flags, std::string_view srcFileName, std::string_view destFileName, std::string_view srcDir,
                      std::string_view destDir, std::string_view curDir, char* tmpFile, UINT* tmpFileLen)
{
    return VerInstallFile(UINT(flags), srcFileName, destFileName, srcDir, destDir, curDir, tmpFile, tmpFileLen);
}

} // namespace win
