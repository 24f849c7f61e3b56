// Host files under the simulated PC: plain reads and writes through descriptors, whole-file replacement that a killed
// process never leaves half done, and the locks that keep two PCs (two host processes) from trampling each other.
//
// Nothing here knows DOS names or the PC's drives; the machine layer resolves those first and hands over host paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace host {

enum class OpenMode { Read, Write, ReadWrite };
enum class Creation { OpenExisting, CreateOrTruncate, CreateNew };

// An open host file. Moves, never copies; closes when destroyed.
class File {
public:
    static std::optional<File> open(const std::filesystem::path& path, OpenMode mode, Creation creation);

    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    // Each returns the bytes moved, or nullopt on a host error. Positions are byte offsets from the start.
    std::optional<std::size_t> readAt(std::uint64_t position, std::span<std::byte> into) const;
    std::optional<std::size_t> writeAt(std::uint64_t position, std::span<const std::byte> bytes);
    std::optional<std::uint64_t> size() const;
    bool truncate(std::uint64_t length);
    bool flush();

private:
    explicit File(int descriptor) : descriptor_(descriptor) {}
    int descriptor_ = -1;
};

std::optional<std::vector<std::byte>> readWholeFile(const std::filesystem::path& path);

// Replaces the file's content as one step: the new bytes go to a temporary file beside it, which is flushed to the
// disk and renamed over the old one. Whoever looks, even after a crash, finds either the old file or the new one.
// The temporary file's name holds a "|"; one left by a crash is never a name of the PC.
bool replaceFileAtomically(const std::filesystem::path& path, std::span<const std::byte> bytes);
bool replaceFileAtomically(const std::filesystem::path& path, std::string_view text);

// Whether the entry itself (not what it points to) is a symbolic link.
bool isSymbolicLink(const std::filesystem::path& path);

// The three times the host keeps of a file or folder. A host file system that records no birth time gives the time
// of the last change of the entry's status instead, which is its birth until it is renamed or its times are set.
struct FileStamps {
    std::filesystem::file_time_type creation;
    std::filesystem::file_time_type lastAccess;
    std::filesystem::file_time_type lastWrite;
};
std::optional<FileStamps> stampsOf(const std::filesystem::path& path);

// Holds a folder for this process alone, through a lock file inside it. The lock ends with the process, however it
// ends.
class FolderLock {
public:
    // Nullopt when another holder (this process or another) has the folder.
    static std::optional<FolderLock> acquire(const std::filesystem::path& folder);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

private:
    explicit FolderLock(int descriptor) : descriptor_(descriptor) {}
    int descriptor_ = -1;
};

} // namespace host
