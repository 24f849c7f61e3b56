/*
 * Wraps POSIX files for the host side: positioned reads and writes on an owned descriptor,
 * whole-file reading, replacement of a file in one step, time stamps and a folder lock. File and
 * FolderLock each own one descriptor, hand it over when moved and close it when destroyed, with -1
 * marking an object that owns nothing. Failures come back as empty optionals or false. Replacement
 * writes and syncs a temporary file first and renames it over the target last, so readers see
 * either the old contents or the new.
 */
#include "platform/host/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>

namespace host {

namespace {

int openFlags(OpenMode mode, Creation creation)
{
    // Close-on-exec keeps the descriptor from leaking into programs this process starts.
    int flags = O_CLOEXEC;
    switch (mode) {
    case OpenMode::Read:
        flags |= O_RDONLY;
        break;
    case OpenMode::Write:
        flags |= O_WRONLY;
        break;
    case OpenMode::ReadWrite:
        flags |= O_RDWR;
        break;
    }
    switch (creation) {
    case Creation::OpenExisting:
        break;
    case Creation::CreateOrTruncate:
        flags |= O_CREAT | O_TRUNC;
        break;
    case Creation::CreateNew:
        // O_EXCL makes the existence test and the creation one step, so the call fails if the file
        // is already there.
        flags |= O_CREAT | O_EXCL;
        break;
    }
    return flags;
}

bool writeAll(int descriptor, std::span<const std::byte> bytes)
{
    while (!bytes.empty()) {
        // A write may take just part of the bytes, so the loop goes on with the rest; an
        // interrupted call is repeated. A result of zero counts as failure, which prevents an
        // endless loop.
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// A rename is recorded in the folder, so the folder needs its own sync to make it last through a
// power loss. Failure is ignored: the new file is already in place by then.
void syncFolder(const std::filesystem::path& folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

} // namespace

std::optional<File> File::open(const std::filesystem::path& path, OpenMode mode, Creation creation)
{
    const int descriptor = ::open(path.c_str(), openFlags(mode, creation), 0644);
    if (descriptor < 0)
        return std::nullopt;
    return File(descriptor);
}

File::File(File&& other) noexcept : descriptor_(other.descriptor_)
{
    // Without this both objects would close the same number, which may by then belong to another
    // file.
    other.descriptor_ = -1;
}

File& File::operator=(File&& other) noexcept
{
    // The guard matters because the old descriptor is closed first; moving an object onto itself
    // would leave it with a closed one.
    if (this != &other) {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = other.descriptor_;
        other.descriptor_ = -1;
    }
    return *this;
}

File::~File()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

std::optional<std::size_t> File::readAt(std::uint64_t position, std::span<std::byte> into) const
{
    std::size_t done = 0;
    while (done < into.size()) {
        // pread takes its position as an argument and leaves the file's own offset alone, so reads
        // do not depend on earlier calls.
        const ssize_t got = ::pread(descriptor_, into.data() + done, into.size() - done, off_t(position + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        // The end of the file is no error: asking for 100 bytes where 30 remain returns 30, and
        // starting beyond the end returns 0.
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::optional<std::size_t> File::writeAt(std::uint64_t position, std::span<const std::byte> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::pwrite(descriptor_, bytes.data() + done, bytes.size() - done, off_t(position + done));
        if (put < 0 && errno == EINTR)
            continue;
        // An error after some progress reports the bytes already written, so the caller has to
        // compare the count with what it asked for. `readAt` differs: there an error discards the
        // partial count.
        if (put < 0)
            return done > 0 ? std::optional<std::size_t>(done) : std::nullopt;
        done += static_cast<std::size_t>(put);
    }
    return done;
}

std::optional<std::uint64_t> File::size() const
{
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

bool File::truncate(std::uint64_t length)
{
    // A length beyond the present end extends the file with zero bytes.
    return ::ftruncate(descriptor_, off_t(length)) == 0;
}

bool File::flush()
{
    return ::fsync(descriptor_) == 0;
}

std::optional<std::vector<std::byte>> readWholeFile(const std::filesystem::path& path)
{
    auto file = File::open(path, OpenMode::Read, Creation::OpenExisting);
    if (!file)
        return std::nullopt;
    const auto length = file->size();
    if (!length)
        return std::nullopt;
    std::vector<std::byte> bytes(*length);
    const auto got = file->readAt(0, bytes);
    if (!got)
        return std::nullopt;
    // The file may have shrunk since its size was taken, so the buffer is cut to what was read.
    // Bytes added in the meantime are not picked up.
    bytes.resize(*got);
    return bytes;
}

bool replaceFileAtomically(const std::filesystem::path& path, std::span<const std::byte> bytes)
{
    // A name of this process and call alone, so that two writers never share a temporary file. The bar keeps it
    // apart from every name the PC can make.
    static std::atomic<unsigned> serial{0};
    // The temporary name extends the target's own path and so stays in the same folder, because a
    // rename cannot cross file systems.
    auto temporary = path;
    temporary += "|new-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);

    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return false;
    // The contents must reach the disk before the rename; in the other order a crash could leave
    // the target's name on an empty or partial file.
    const bool written = writeAll(descriptor, bytes) && ::fsync(descriptor) == 0;
    ::close(descriptor);
    // If writing or renaming fails, the old file is untouched and the temporary one is removed.
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // A bare file name has an empty parent path, which cannot be opened; it stands for the current
    // folder.
    syncFolder(path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path());
    return true;
}

bool replaceFileAtomically(const std::filesystem::path& path, std::string_view text)
{
    return replaceFileAtomically(path, std::as_bytes(std::span(text.data(), text.size())));
}

bool isSymbolicLink(const std::filesystem::path& path)
{
    struct stat status {};
    // lstat looks at the link itself, where stat would follow it to its target. A path that cannot
    // be examined counts as no link.
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::optional<FileStamps> stampsOf(const std::filesystem::path& path)
{
    struct statx status {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_ATIME | STATX_MTIME | STATX_CTIME | STATX_BTIME,
                &status) != 0)
        return std::nullopt;
    const auto stampOf = [](const struct statx_timestamp& stamp) {
        using namespace std::chrono;
        return file_clock::from_sys(sys_seconds(seconds(stamp.tv_sec)) + nanoseconds(stamp.tv_nsec));
    };
    // Some file systems record no creation time, and the returned mask tells whether this one did.
    // The time of the last status change stands in for it otherwise.
    const bool born = (status.stx_mask & STATX_BTIME) != 0;
    return FileStamps{stampOf(born ? status.stx_btime : status.stx_ctime), stampOf(status.stx_atime),
                      stampOf(status.stx_mtime)};
}

std::optional<FolderLock> FolderLock::acquire(const std::filesystem::path& folder)
{
    const auto lockFile = folder / ".lock";
    // The file is just something to lock: its contents are not used, and it stays in the folder
    // after the lock is gone.
    const int descriptor = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return std::nullopt;
    // flock belongs to the open file description: a second acquire in this process is refused as well.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        // The lock is tried without waiting, so a folder in use is refused at once.
        return std::nullopt;
    }
    return FolderLock(descriptor);
}

FolderLock::FolderLock(FolderLock&& other) noexcept : descriptor_(other.descriptor_)
{
    other.descriptor_ = -1;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept
{
    if (this != &other) {
        // Closing the descriptor gives up the lock held so far, before the other object's lock is
        // taken over.
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = other.descriptor_;
        other.descriptor_ = -1;
    }
    return *this;
}

FolderLock::~FolderLock()
{
    // Closing also releases the lock. The system does the same when the process ends, so a crash
    // leaves no folder locked.
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

} // namespace host
