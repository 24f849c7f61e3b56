// The despooler's only way into a journal file: a buffered reader that can also seek and skip, and the job header
// read from it. The file is opened denying writes, so the spool manager cannot delete or rewrite a journal while it
// prints.
//
// Every call returns an Error. A read that the file cannot satisfy in full is JournalEnded, so a truncated journal
// is always told apart from a damaged one.
#pragma once

#include "src/spool/despool/errors.h"
#include "src/spool/protocol.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace drainer {

// The job as its first record describes it.
struct JobHeader {
    std::uint16_t pageCount = 0;
    std::uint16_t version = 0; // below 3: the older framing of bitmap rows
    std::string driver;
    std::string device;
    std::string port;
    std::string output;
    std::string document;
    std::vector<std::uint8_t> devmode; // public and driver-private part
    std::optional<spool::JournalColorBlock> colorBlock;
};

// The driver's device mode is 276 bytes; the despooler addresses its private words up to offset 168.
inline constexpr std::size_t kSmallestJobDevMode = 170;

class JournalReader {
public:
    static constexpr std::size_t kBufferSize = 4096;

    JournalReader() = default;
    ~JournalReader();
    JournalReader(const JournalReader&) = delete;
    JournalReader& operator=(const JournalReader&) = delete;

    Error open(std::string_view path);
    // Closes the file, and deletes it when asked to; safe when nothing is open.
    Error close();
    bool isOpen() const { return file_ != kNoFile; }
    void deleteOnClose(bool remove) { deleteOnClose_ = remove; }

    // Reads the job header record at the start of the file and remembers the journal's version.
    Error readJobHeader(JobHeader& header);
    std::uint16_t version() const { return version_; }
    bool usesRowGroups() const { return version_ >= spool::kJournalVersion; }

    // Reads a record's type byte; a type that no writer produces is BadRecord.
    Error readType(spool::RecordType& type);
    Error read(std::span<std::uint8_t> into);
    template <class Record>
    requires std::is_trivially_copyable_v<Record> Error read(Record& record)
    {
        return read(std::span(reinterpret_cast<std::uint8_t*>(&record), sizeof record));
    }
    Error skip(std::uint32_t bytes);
    Error seek(std::uint32_t offset);
    std::uint32_t tell() const { return bufferStart_ + position_; }

private:
    static constexpr std::int16_t kNoFile = -1;

    Error refill();
    void emptyBufferAt(std::uint32_t offset);
    Error readText(std::uint16_t length, std::string& text);

    std::int16_t file_ = kNoFile;
    std::string path_;
    bool deleteOnClose_ = false;
    std::uint16_t version_ = spool::kJournalVersion;
    std::array<std::uint8_t, kBufferSize> buffer_{};
    std::uint32_t bufferStart_ = 0; // file offset of buffer_[0]
    std::size_t valid_ = 0;
    std::size_t position_ = 0;
};

} // namespace drainer
