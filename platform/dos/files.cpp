#include "platform/dos/files.h"

#include "platform/machine/storage.h"

#include <algorithm>

namespace dos {

namespace {

using namespace win::machine;

constexpr std::size_t chunk = 512;

} // namespace

File::File(std::unique_ptr<OpenedFile> opened, Translation translation)
    : opened_(std::move(opened)), translation_(translation)
{
}

File::~File() = default;

std::optional<std::uint8_t> File::rawByte()
{
    if (pushedBack_) {
        const auto byte = *pushedBack_;
        pushedBack_.reset();
        return byte;
    }
    if (next_ == buffer_.size()) {
        buffer_.resize(chunk);
        const auto got = opened_->read(std::as_writable_bytes(std::span(buffer_)));
        buffer_.resize(got.ok() ? *got.value : 0);
        next_ = 0;
        if (buffer_.empty())
            return std::nullopt;
    }
    return buffer_[next_++];
}

std::optional<std::uint8_t> File::get()
{
    const auto c = rawByte();
    if (c && translation_ == Translation::Text && *c == '\r') {
        const auto following = rawByte();
        if (following == '\n')
            return std::uint8_t('\n');
        pushedBack_ = following;
    }
    return c;
}

std::size_t File::read(std::span<std::uint8_t> into)
{
    std::size_t count = 0;
    while (count < into.size()) {
        const auto c = get();
        if (!c)
            break;
        into[count++] = *c;
    }
    return count;
}

bool File::write(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        if (translation_ == Translation::Text && c == '\n')
            out += '\r';
        out += c;
    }
    const auto written = opened_->write(std::as_bytes(std::span(out.data(), out.size())));
    if (!written.ok() || *written.value != out.size())
        failed_ = true;
    return !failed_;
}

bool File::rewind()
{
    buffer_.clear();
    next_ = 0;
    pushedBack_.reset();
    return opened_->seek(0, SeekOrigin::Start).ok();
}

std::unique_ptr<File> Disk::open(std::string_view name, OpenMode mode, Translation translation) const
{
    const auto where = machine_.resolve(name);
    if (!where.ok() || where.device)
        return nullptr;
    auto opened =
        machine_.storage().open(where, mode == OpenMode::Read ? Access::Read : Access::Write, Sharing::Compatibility,
                                mode == OpenMode::Read ? Disposition::OpenExisting : Disposition::CreateAlways);
    if (!opened.ok())
        return nullptr;
    return std::make_unique<File>(std::move(*opened.value), translation);
}

bool Disk::exists(std::string_view name) const
{
    const auto where = machine_.resolve(name);
    return where.ok() && where.exists && !where.isDirectory;
}

bool Disk::remove(std::string_view name) const
{
    return machine_.storage().remove(machine_.resolve(name)) == DosError::None;
}

std::vector<std::string> Disk::find(std::string_view pattern) const
{
    std::vector<std::string> names;
    auto search = machine_.storage().search(machine_.resolve("."), pattern, AttributeArchive | AttributeReadOnly);
    if (!search.ok())
        return names;
    while (auto entry = search.value->next())
        names.push_back(entry->shortName.empty() ? entry->name : entry->shortName);
    return names;
}

} // namespace dos
