/*
 * Gives a DOS program byte-wise files and directory calls on top of the machine's storage. `Disk`
 * resolves a name through the machine and passes the result to the storage; a successful open
 * hands the opened file to a `File`, which then owns it. Reading goes from `read` through `get`,
 * which folds line ends in text mode, to `rawByte`, the one place that refills the buffer, while
 * writing bypasses that buffer. The only state `Disk` keeps of its own is the last error code,
 * which a later success leaves unchanged.
 */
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
    // The pushed-back byte was read before whatever is left in the buffer, so it has to come out
    // first.
    if (pushedBack_) {
        const auto byte = *pushedBack_;
        pushedBack_.reset();
        return byte;
    }
    if (next_ == buffer_.size()) {
        buffer_.resize(chunk);
        const auto got = opened_->read(std::as_writable_bytes(std::span(buffer_)));
        // Shrinking to the count received makes a short read end in the right place. A failed read
        // counts as zero bytes, which the caller sees as the end of the file; the next call then
        // asks the storage again.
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
        // A CR needs one byte of lookahead. With CR CR LF the first CR is returned and the second
        // pushed back, and the next call pairs that one with the LF. At the end of the file there
        // is nothing to push back and the lone CR is returned.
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
    // The count is compared with the expanded text: "a\nb" in text mode goes out as four bytes,
    // and all four must be taken. Nothing clears `failed_`, so after one failure later calls
    // return false as well.
    if (!written.ok() || *written.value != out.size())
        failed_ = true;
    return !failed_;
}

bool File::rewind()
{
    // The buffer and the pushed-back byte belong to the old position and would otherwise be read
    // before the start of the file.
    buffer_.clear();
    next_ = 0;
    pushedBack_.reset();
    return opened_->seek(0, SeekOrigin::Start).ok();
}

std::optional<std::uint64_t> File::size() const
{
    const auto size = opened_->size();
    return size.ok() ? std::optional(*size.value) : std::nullopt;
}

std::optional<FileTime> File::time() const
{
    const auto time = opened_->time();
    if (!time.ok())
        return std::nullopt;
    return FileTime{time.value->date, time.value->time};
}

bool Disk::setTime(std::string_view name, FileTime time) const
{
    const auto error = machine_.storage().setTime(machine_.resolve(name), DosTime{time.date, time.time});
    // `failWith` returns false, so the expression is true on success and otherwise stores the code
    // and gives false.
    return error == DosError::None || failWith(int(error));
}

std::unique_ptr<File> Disk::open(std::string_view name, OpenMode mode, Translation translation) const
{
    const auto where = machine_.resolve(name);
    // A name that does not resolve reports its own error; one that resolves to a device is refused
    // with code 5.
    if (!where.ok() || where.device) {
        failWith(where.ok() ? DosErrorCode::AccessDenied : int(where.error));
        return nullptr;
    }
    auto opened =
        machine_.storage().open(where, mode == OpenMode::Read ? Access::Read : Access::Write, Sharing::Compatibility,
                                mode == OpenMode::Read ? Disposition::OpenExisting : Disposition::CreateAlways);
    if (!opened.ok()) {
        failWith(int(opened.error));
        return nullptr;
    }
    return std::make_unique<File>(std::move(*opened.value), translation);
}

bool Disk::rename(std::string_view from, std::string_view to) const
{
    const auto error = machine_.storage().rename(machine_.resolve(from), machine_.resolve(to));
    return error == DosError::None || failWith(int(error));
}

std::vector<DirectoryEntry> Disk::search(std::string_view pattern, bool withDirectories) const
{
    std::vector<DirectoryEntry> entries;
    const auto cut = pattern.find_last_of("\\/:");
    // The root keeps its backslash and a bare drive gets a dot, meaning its current directory:
    // "A:\*.*" gives "A:\", "A:*.*" gives "A:.", "\*.*" gives "\" and "C:\WORK\*.*" gives
    // "C:\WORK". The test for `cut == 0` must come before `pattern[cut - 1]` is read.
    const std::string folder = cut == std::string_view::npos         ? std::string(".")
                               : pattern[cut] == ':'                 ? std::string(pattern.substr(0, cut + 1)) + "."
                               : cut == 0 || pattern[cut - 1] == ':' ? std::string(pattern.substr(0, cut + 1))
                                                                     : std::string(pattern.substr(0, cut));
    const auto names = cut == std::string_view::npos ? pattern : pattern.substr(cut + 1);
    const auto wanted = win::BYTE(AttributeArchive | AttributeReadOnly | (withDirectories ? AttributeDirectory : 0));
    auto found = machine_.storage().search(machine_.resolve(folder), names, wanted);
    if (!found.ok()) {
        failWith(int(found.error));
        return entries;
    }
    while (auto entry = found.value->next()) {
        const bool directory = (entry->attributes & AttributeDirectory) != 0;
        const auto& name = entry->shortName.empty() ? entry->name : entry->shortName;
        if (name == "." || name == "..")
            continue;
        entries.push_back(DirectoryEntry{name, directory});
    }
    return entries;
}

bool Disk::isDirectory(std::string_view name) const
{
    const auto where = machine_.resolve(name);
    return where.ok() && where.exists && where.isDirectory;
}

bool Disk::makeDirectory(std::string_view name) const
{
    const auto error = machine_.storage().makeDirectory(machine_.resolve(name));
    return error == DosError::None || failWith(int(error));
}

char Disk::currentDrive() const
{
    return machine_.currentDrive();
}

std::string Disk::currentDirectory(char drive) const
{
    return machine_.currentDirectory(drive);
}

bool Disk::exists(std::string_view name) const
{
    const auto where = machine_.resolve(name);
    // Directories do not count here, so a caller looking for one needs `isDirectory`.
    return where.ok() && where.exists && !where.isDirectory;
}

bool Disk::remove(std::string_view name) const
{
    return machine_.storage().remove(machine_.resolve(name)) == DosError::None;
}

std::vector<std::string> Disk::find(std::string_view pattern) const
{
    std::vector<std::string> names;
    // The pattern is passed on whole, without splitting off a directory as `search` does. A failed
    // search gives the same empty list as one without a match.
    auto search = machine_.storage().search(machine_.resolve("."), pattern, AttributeArchive | AttributeReadOnly);
    if (!search.ok())
        return names;
    while (auto entry = search.value->next())
        names.push_back(entry->shortName.empty() ? entry->name : entry->shortName);
    return names;
}

} // namespace dos
