// The DOS file services over one host folder, the PC's drive: names matched ignoring case, the directory search
// with DOS wildcards, text mode (CR LF on the disk, LF in the program) against binary mode, and delete.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

enum class OpenMode { Read, Write, Append };
enum class Translation { Binary, Text };

class File {
public:
    File(std::FILE* stream, Translation translation) : stream_(stream), translation_(translation) {}
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // One byte, or nothing at the end of the file; text mode drops the CR of a CR LF pair.
    std::optional<std::uint8_t> get();
    // Reads up to the size of the buffer; the number of bytes read.
    std::size_t read(std::span<std::uint8_t> buffer);
    // Writes every byte (text mode turns LF into CR LF); false when the disk refused some.
    bool write(std::string_view bytes);
    bool rewind();
    bool good() const { return !failed_; }

private:
    std::FILE* stream_;
    Translation translation_;
    bool failed_ = false;
};

class Disk {
public:
    explicit Disk(std::filesystem::path folder);

    // The file of that name in the current directory, compared ignoring case.
    std::unique_ptr<File> open(std::string_view name, OpenMode mode, Translation translation) const;
    bool exists(std::string_view name) const;
    bool remove(std::string_view name) const;
    // The directory search (interrupt 21h functions 4Eh and 4Fh): the 8.3 names that match, upper-case.
    std::vector<std::string> find(std::string_view pattern) const;

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::optional<std::filesystem::path> lookUp(std::string_view name) const;
    std::filesystem::path folder_;
};

// Whether an 8.3 name matches a DOS pattern: `?` any character, `*` the rest of the name or extension part.
bool matchesDosPattern(std::string_view name, std::string_view pattern);

} // namespace dos
