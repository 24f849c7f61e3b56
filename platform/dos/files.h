// The DOS file services a DOS program calls, over the PC's storage: names in the current directory of the current
// drive (matched ignoring case), the directory search with DOS wildcards, text mode (CR LF on the disk, LF in the
// program) against binary mode, and delete.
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
    // The directory search (interrupt 21h functions 4Eh and 4Fh) of the current directory: the 8.3 names.
    std::vector<std::string> find(std::string_view pattern) const;

private:
    win::machine::Machine& machine_;
};

} // namespace dos
