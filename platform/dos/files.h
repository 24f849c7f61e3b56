// The DOS file services a DOS program calls, over the PC's storage: names in the current directory of the current
// drive (matched ignoring case), the directory search with DOS wildcards, text mode (CR LF on the disk, LF in the
// program) against binary mode, delete and rename, directories, file times and sizes, and the current drive and
// directory. A failed call leaves its DOS error code (as AX carries it) in `lastError`.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace win::machine {
class Machine;
class OpenedFile;
} // namespace win::machine

namespace dos {

enum class OpenMode { Read, Write };
enum class Translation { Binary, Text };

// A file's DOS date and time (interrupt 21h function 57h): date = (year - 1980) << 9 | month << 5 | day,
// time = hour << 11 | minute << 5 | second / 2.
struct FileTime {
    std::uint16_t date = 0;
    std::uint16_t time = 0;
    friend auto operator<=>(const FileTime&,
                            const FileTime&) = default; // NOLINT(modernize-use-nullptr): no pointer here
};

// DOS error codes a program tells apart.
namespace DosErrorCode {
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int AccessDenied = 5;
constexpr int NotReady = 21;
} // namespace DosErrorCode

// One entry of a directory search.
struct DirectoryEntry {
    std::string name; // the 8.3 name
    bool directory = false;
};

class File {
public:
    File(std::unique_ptr<win::machine::OpenedFile> opened, Translation translation);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // One byte, or nothing at the end of the file; text mode drops the CR of a CR LF pair.
    std::optional<std::uint8_t> get();
    // Reads up to the size of the buffer; the number of bytes read.
    std::size_t read(std::span<std::uint8_t> buffer);
    // Writes every byte (text mode turns LF into CR LF); false when the disk took fewer.
    bool write(std::string_view bytes);
    bool rewind();
    bool good() const { return !failed_; }
    // The size, by seeking to the end and back (interrupt 21h function 42h).
    std::optional<std::uint64_t> size() const;
    std::optional<FileTime> time() const;

private:
    std::optional<std::uint8_t> rawByte();

    std::unique_ptr<win::machine::OpenedFile> opened_;
    Translation translation_;
    std::vector<std::uint8_t> buffer_;
    std::size_t next_ = 0;
    std::optional<std::uint8_t> pushedBack_;
    bool failed_ = false;
};

class Disk {
public:
    explicit Disk(win::machine::Machine& machine) : machine_(machine) {}

    std::unique_ptr<File> open(std::string_view name, OpenMode mode, Translation translation) const;
    bool exists(std::string_view name) const;
    bool remove(std::string_view name) const;
    // Interrupt 21h function 56h: a file gets another name in the same drive; an existing target is refused.
    bool rename(std::string_view from, std::string_view to) const;
    // The directory search (interrupt 21h functions 4Eh and 4Fh) of the current directory: the 8.3 names.
    std::vector<std::string> find(std::string_view pattern) const;
    // The same in the directory the pattern names ("A:\*.*"); subdirectories come too when asked for.
    std::vector<DirectoryEntry> search(std::string_view pattern, bool withDirectories) const;

    // Interrupt 21h function 5701h, on a file no longer being written.
    bool setTime(std::string_view name, FileTime time) const;

    bool isDirectory(std::string_view name) const;
    // Interrupt 21h function 39h: one new directory whose parent exists.
    bool makeDirectory(std::string_view name) const;

    // Interrupt 21h functions 19h and 47h: the current drive's letter, and a drive's current directory ("C:\WORK").
    char currentDrive() const;
    std::string currentDirectory(char drive) const;

    int lastError() const { return lastError_; }

private:
    bool failWith(int error) const
    {
        lastError_ = error;
        return false;
    }

    win::machine::Machine& machine_;
    mutable int lastError_ = 0;
};

} // namespace dos
