#include "src/spool/despool/journal_reader.h"

#include "platform/gdi/ddi.h"
#include "platform/kernel/files.h"

#include <algorithm>
#include <cstring>

namespace drainer {

using spool::RecordType;

JournalReader::~JournalReader()
{
    close();
}

Error JournalReader::open(std::string_view path)
{
    close();
    path_ = std::string(path);
    win::OFSTRUCT info;
    const auto file = win::OpenFile(path_.c_str(), &info, win::OF_READ | win::OF_SHARE_DENY_WRITE);
    if (file == win::HFILE_ERROR)
        return Error::CannotOpen;
    file_ = file;
    deleteOnClose_ = false;
    version_ = spool::kJournalVersion;
    emptyBufferAt(0);
    return Error::None;
}

Error JournalReader::close()
{
    if (!isOpen())
        return Error::None;
    const bool closed = win::_lclose(file_) != win::HFILE_ERROR;
    file_ = kNoFile;
    if (deleteOnClose_) {
        win::OFSTRUCT info;
        win::OpenFile(path_.c_str(), &info, win::OF_DELETE);
    }
    return closed ? Error::None : Error::CannotClose;
}

void JournalReader::emptyBufferAt(std::uint32_t offset)
{
    bufferStart_ = offset;
    valid_ = 0;
    position_ = 0;
}

Error JournalReader::refill()
{
    emptyBufferAt(bufferStart_ + std::uint32_t(valid_));
    const auto got = win::_hread(file_, buffer_.data(), win::LONG(kBufferSize));
    if (got < 0)
        return Error::ReadFailed;
    if (got == 0)
        return Error::JournalEnded;
    valid_ = std::size_t(got);
    return Error::None;
}

Error JournalReader::read(std::span<std::uint8_t> into)
{
    if (!isOpen())
        return Error::ReadFailed;
    std::size_t done = 0;
    while (done < into.size()) {
        if (position_ == valid_) {
            const std::size_t remaining = into.size() - done;
            if (remaining > kBufferSize) {
                // A large block goes straight to the caller; the buffer then starts after it.
                emptyBufferAt(bufferStart_ + std::uint32_t(valid_));
                const auto got = win::_hread(file_, into.data() + done, win::LONG(remaining));
                if (got < 0)
                    return Error::ReadFailed;
                emptyBufferAt(bufferStart_ + std::uint32_t(got));
                if (std::size_t(got) != remaining)
                    return Error::JournalEnded;
                return Error::None;
            }
            if (const auto error = refill(); failed(error))
                return error;
        }
        const std::size_t n = std::min(valid_ - position_, into.size() - done);
        std::memcpy(into.data() + done, buffer_.data() + position_, n);
        position_ += n;
        done += n;
    }
    return Error::None;
}

Error JournalReader::seek(std::uint32_t offset)
{
    if (!isOpen())
        return Error::SeekFailed;
    if (offset >= bufferStart_ && offset - bufferStart_ < valid_) {
        position_ = offset - bufferStart_;
        return Error::None;
    }
    if (offset > std::uint32_t(INT32_MAX) || win::_llseek(file_, win::LONG(offset), 0) != win::LONG(offset))
        return Error::SeekFailed;
    emptyBufferAt(offset);
    return Error::None;
}

Error JournalReader::skip(std::uint32_t bytes)
{
    const std::uint64_t target = std::uint64_t(tell()) + bytes;
    if (target > UINT32_MAX)
        return Error::SeekFailed;
    return seek(std::uint32_t(target));
}

Error JournalReader::readType(RecordType& type)
{
    std::uint8_t byte = 0;
    if (const auto error = read(byte); failed(error))
        return error;
    // Types 2 and 8 have no layout; nothing can be read after them.
    if (byte > spool::kLastRecordType || byte == 2 || byte == 8)
        return Error::BadRecord;
    type = RecordType(byte);
    return Error::None;
}

Error JournalReader::readText(std::uint16_t length, std::string& text)
{
    text.assign(length, '\0');
    return read(std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
}

Error JournalReader::readJobHeader(JobHeader& header)
{
    if (const auto error = seek(0); failed(error))
        return error;
    RecordType type{};
    if (const auto error = readType(type); failed(error))
        return error;
    if (type != RecordType::JobHeader)
        return Error::BadRecord;
    spool::JournalJobHeader fixed{};
    if (const auto error = read(fixed); failed(error))
        return error;
    // A journal without pages is never complete; one whose device mode is too short for the words the despooler
    // reads cannot be printed.
    if (fixed.pageCount == 0 || fixed.devmodeLength < kSmallestJobDevMode || fixed.colorBlock > 1)
        return Error::BadRecord;
    header.pageCount = fixed.pageCount;
    header.version = fixed.version;
    version_ = fixed.version;
    for (auto [length, text] : {std::pair{fixed.driverLength, &header.driver},
                                {fixed.deviceLength, &header.device},
                                {fixed.portLength, &header.port},
                                {fixed.outputLength, &header.output},
                                {fixed.documentLength, &header.document}})
        if (const auto error = readText(length, *text); failed(error))
            return error;
    header.devmode.assign(fixed.devmodeLength, 0);
    if (const auto error = read(std::span(header.devmode)); failed(error))
        return error;
    win::DEVMODE publicPart;
    std::memcpy(&publicPart, header.devmode.data(), sizeof publicPart);
    if (std::size_t(publicPart.dmSize) + publicPart.dmDriverExtra != fixed.devmodeLength)
        return Error::BadRecord;
    header.colorBlock.reset();
    if (fixed.colorBlock == 1) {
        spool::JournalColorBlock block{};
        if (const auto error = read(block); failed(error))
            return error;
        header.colorBlock = block;
    }
    return Error::None;
}

} // namespace drainer
