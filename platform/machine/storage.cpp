/*
 * Carries out the PC's file operations on host files and answers them with DOS error codes.
 * Storage::open turns a resolved Location into an OpenedFile, which holds either a host file with
 * its share lock or a device stream, and keeps its own position. DOS attributes pass through
 * storedAttributes and storeAttributes into a bookkeeping file in the entry's folder, so creating,
 * renaming and deleting a file touch that book as well. Storage and its openings share the counter
 * changes_, which rises after a change has succeeded. An OpenedFile keeps a reference to its
 * Storage, which must therefore outlive it.
 */
#include "platform/machine/storage.h"

#include "platform/machine/inifile.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <system_error>

namespace win::machine {

namespace fs = std::filesystem;

namespace {

// The largest count a 16-bit system reports: just below 2 GB, in whole clusters of 32 KB.
constexpr std::uint64_t kLargestFreeCount = 0x7FFF8000;

// The access tests exclude rather than match, so ReadWrite sets both reads and writes. Read with
// DenyWrite, for example, gives reads and deniesWrite and leaves the other two false.
host::ShareRequest shareRequest(Access access, Sharing sharing)
{
    host::ShareRequest request;
    request.reads = access != Access::Write;
    request.writes = access != Access::Read;
    // Compatibility mode is taken as denying nothing; what it guards against (two writers of one file) the modes
    // that deny do as well.
    request.deniesRead = sharing == Sharing::Exclusive || sharing == Sharing::DenyRead;
    request.deniesWrite = sharing == Sharing::Exclusive || sharing == Sharing::DenyWrite;
    return request;
}

host::OpenMode hostMode(Access access)
{
    switch (access) {
    case Access::Read:
        return host::OpenMode::Read;
    case Access::Write:
        return host::OpenMode::Write;
    case Access::ReadWrite:
        return host::OpenMode::ReadWrite;
    }
    // Reached only by a value outside the enumeration, since the switch covers every named one.
    return host::OpenMode::Read;
}

// A folder's own attributes thus stand in its parent's book, while the book inside the folder
// describes its children.
fs::path attributeFileOf(const fs::path& hostFile)
{
    return hostFile.parent_path() / std::string(kAttributeFileName);
}

// No time zone is applied here or in fileTimeOf, so a stamp that is set reads back unchanged,
// apart from the two-second steps. The day is taken with floor, which keeps the time of day from
// going negative for stamps before 1970.
DosTime dosTimeOfStamp(fs::file_time_type stamp)
{
    using namespace std::chrono;
    const auto system = time_point_cast<seconds>(file_clock::to_sys(stamp));
    const auto day = floor<days>(system);
    const year_month_day date(day);
    const hh_mm_ss clock(system - day);
    return win::machine::dosTimeOf(int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())),
                                   int(clock.hours().count()), int(clock.minutes().count()),
                                   int(clock.seconds().count()));
}

// Undoes the packing of dosTimeOf: the year lies above bit 9, the month in the four bits below it
// and the day in the lowest five. Seconds were halved to fit five bits, hence the doubling.
fs::file_time_type fileTimeOf(DosTime time)
{
    using namespace std::chrono;
    const year_month_day date{year(1980 + (time.date >> 9)), month((time.date >> 5) & 0x0F), day(time.date & 0x1F)};
    const auto moment =
        sys_days(date) + hours(time.time >> 11) + minutes((time.time >> 5) & 0x3F) + seconds((time.time & 0x1F) * 2);
    return file_clock::from_sys(moment);
}

DosError errorOfMissing(const Location& where)
{
    return where.exists ? DosError::None : DosError::FileNotFound;
}

} // namespace

// The year has seven bits, so it is clamped to 1980 through 2107, and a year of 1975 becomes 1980
// with month and day kept. The other fields are packed as given and must be in range, or they
// would spill into their neighbours. 13:45:31 packs to 0x6DAF and reads back as 13:45:30.
DosTime dosTimeOf(int year, int month, int day, int hour, int minute, int second)
{
    year = std::clamp(year, 1980, 2107);
    return {WORD(((year - 1980) << 9) | (month << 5) | day), WORD((hour << 11) | (minute << 5) | (second / 2))};
}

// ---- OpenedFile ----

Outcome<std::size_t> OpenedFile::read(std::span<std::byte> into)
{
    // Tested before the device branch, so a device opened for writing refuses reads too.
    if (access_ == Access::Write)
        return {std::nullopt, DosError::AccessDenied};
    // Devices have no position and skip the injected read fault; write, by contrast, tests its
    // injected fault ahead of the device.
    if (device_)
        return device_->read(into);
    if (storage_.machine().faults().nextReadFails())
        return {std::nullopt, DosError::ReadFault};
    const auto got = file_->readAt(position_, into);
    if (!got)
        return {std::nullopt, DosError::ReadFault};
    // Moves by what was really read, which may be less than asked for; a failed read leaves the
    // position where it was.
    position_ += *got;
    return {*got};
}

Outcome<std::size_t> OpenedFile::write(std::span<const std::byte> bytes)
{
    if (access_ == Access::Read)
        return {std::nullopt, DosError::AccessDenied};
    auto& faults = storage_.machine().faults();
    if (faults.nextWriteFails())
        return {std::nullopt, DosError::WriteFault};
    if (device_) {
        const auto written = device_->write(bytes);
        // A failed write has no value and counts as zero bytes, so only output that the stream
        // took raises the counter.
        if (written.value.value_or(0) > 0)
            ++storage_.changes_;
        return written;
    }
    // Stands ahead of the full-disk test, so a file can still be cut on a full disk. The position
    // does not move.
    if (bytes.empty()) {
        if (!file_->truncate(position_))
            return {std::nullopt, DosError::WriteFault};
        ++storage_.changes_;
        return {std::size_t{0}};
    }
    if (faults.diskFull()) {
        // A full disk takes what fits in the clusters the file already has: here, up to its present end.
        const auto length = file_->size().value_or(0);
        // With 100 bytes in the file and the position at 90, a write of 30 bytes is cut to 10. At
        // or past the end nothing is written, and the call succeeds with a count of zero. The
        // comparison comes first because length - position_ is unsigned and would wrap.
        bytes = bytes.first(position_ >= length ? 0 : std::min<std::uint64_t>(bytes.size(), length - position_));
        if (bytes.empty())
            return {std::size_t{0}};
    }
    const auto put = file_->writeAt(position_, bytes);
    if (!put)
        return {std::nullopt, DosError::WriteFault};
    position_ += *put;
    if (*put > 0)
        ++storage_.changes_;
    return {*put};
}

// A position past the end is accepted, but one before the start is refused and the old position
// kept: from 10, an offset of -20 relative to Current gives InvalidParameter. Devices answer 0 to
// any seek.
Outcome<std::uint64_t> OpenedFile::seek(std::int64_t offset, SeekOrigin origin)
{
    if (device_)
        return {std::uint64_t{0}};
    std::int64_t base = 0;
    if (origin == SeekOrigin::Current)
        base = std::int64_t(position_);
    else if (origin == SeekOrigin::End)
        base = std::int64_t(file_->size().value_or(0));
    if (base + offset < 0)
        return {std::nullopt, DosError::InvalidParameter};
    position_ = std::uint64_t(base + offset);
    return {position_};
}

Outcome<std::uint64_t> OpenedFile::size() const
{
    if (device_)
        return {std::uint64_t{0}};
    const auto length = file_->size();
    return length ? Outcome<std::uint64_t>{*length} : Outcome<std::uint64_t>{std::nullopt, DosError::ReadFault};
}

// Asks by the location's path, not through the open host file, which is why open must mark the
// location of a new file as existing.
Outcome<DosTime> OpenedFile::time() const
{
    if (device_)
        return {std::nullopt, DosError::InvalidHandle};
    return storage_.time(location_);
}

DosError OpenedFile::setTime(DosTime time)
{
    if (device_)
        return DosError::InvalidHandle;
    // Going through Storage applies its write-protection test and counts the change.
    return storage_.setTime(location_, time);
}

bool OpenedFile::flush()
{
    // The device test must come first: a device opening has no file_ to dereference.
    return device_ || file_->flush();
}

// ---- Storage ----

Outcome<std::unique_ptr<OpenedFile>> Storage::openDevice(const Location& where, Access access)
{
    // The constructor is private and open to Storage as a friend, so std::make_unique could not
    // call it.
    std::unique_ptr<OpenedFile> opened(new OpenedFile(*this, where, access));
    if (*where.device == DosDevice::Nul) {
        // Takes every byte and reads as an empty file. Since it reports the bytes as written,
        // output to NUL raises changes_ like output to any other device.
        struct Nothing final : DeviceStream {
            Outcome<std::size_t> write(std::span<const std::byte> bytes) override { return {bytes.size()}; }
            Outcome<std::size_t> read(std::span<std::byte>) override { return {std::size_t{0}}; }
        };
        opened->device_ = std::make_shared<Nothing>();
        return {std::move(opened)};
    }
    // A device that was never attached and one attached with a null stream are both reported as
    // not ready.
    const auto attached = devices_.find(*where.device);
    if (attached == devices_.end() || !attached->second)
        return {std::nullopt, DosError::NotReady};
    // The opening shares ownership of the stream, so it keeps this one even if attachDevice puts
    // another in its place.
    opened->device_ = attached->second;
    return {std::move(opened)};
}

// The stream must not be null, because device_ is what marks the opening as a device. The empty
// Location is never consulted for time or setTime, which turn devices away first.
std::unique_ptr<OpenedFile> Storage::openStream(std::shared_ptr<DeviceStream> stream, Access access)
{
    std::unique_ptr<OpenedFile> opened(new OpenedFile(*this, Location{}, access));
    opened->device_ = std::move(stream);
    return opened;
}

// The order of the checks decides which error a program sees when several apply: a bad path first,
// then devices, folders, write protection, existence and the read-only attribute. Sharing comes
// last, just before the host file is touched.
Outcome<std::unique_ptr<OpenedFile>> Storage::open(const Location& where, Access access, Sharing sharing,
                                                   Disposition disposition, BYTE attributesOfNew)
{
    if (!where.ok())
        return {std::nullopt, where.error};
    if (where.device)
        return openDevice(where, access);
    if (where.isRoot() || where.isDirectory)
        return {std::nullopt, DosError::AccessDenied};
    // A disposition that can create or empty the file counts as writing, even when the access
    // asked for is Read.
    const bool writes = access != Access::Read || disposition != Disposition::OpenExisting;
    if (writes && where.readOnly)
        return {std::nullopt, DosError::WriteProtected};
    if (where.exists && disposition == Disposition::CreateNew)
        return {std::nullopt, DosError::FileExists};
    if (!where.exists && disposition == Disposition::OpenExisting)
        return {std::nullopt, DosError::FileNotFound};
    // Only an existing file is tested, so a new file can be created with the read-only attribute
    // and still be written through this first opening.
    if (where.exists && writes && (storedAttributes(where.host) & AttributeReadOnly))
        return {std::nullopt, DosError::AccessDenied};

    std::unique_ptr<OpenedFile> opened(new OpenedFile(*this, where, access));
    const auto request = shareRequest(access, sharing);
    if (where.exists) {
        // The share check comes before anything changes: a refused create must not have emptied the file.
        host::ShareLock::Refusal why{};
        opened->lock_ = host::ShareLock::take(where.host, request, &why);
        if (!opened->lock_)
            return {std::nullopt,
                    why == host::ShareLock::Refusal::Conflict ? DosError::SharingViolation : DosError::FileNotFound};
        // CreateNew on an existing file was refused above, so only CreateAlways and OpenExisting
        // get here.
        const auto creation =
            disposition == Disposition::CreateAlways ? host::Creation::CreateOrTruncate : host::Creation::OpenExisting;
        opened->file_ = host::File::open(where.host, hostMode(access), creation);
        // An emptied file loses its old attributes. A request of 0x02 is stored as 0x22, while 0
        // removes the entry and the file then reads as the default, 0x20.
        if (opened->file_ && disposition == Disposition::CreateAlways)
            storeAttributes(where.host,
                            attributesOfNew ? std::optional<BYTE>(attributesOfNew | AttributeArchive) : std::nullopt);
    } else {
        // There are no contents to lose here, so the file is created before its lock is taken, the
        // reverse of the order above.
        opened->file_ = host::File::open(where.host, hostMode(access), host::Creation::CreateNew);
        if (opened->file_) {
            storeAttributes(where.host,
                            attributesOfNew ? std::optional<BYTE>(attributesOfNew | AttributeArchive) : std::nullopt);
            opened->lock_ = host::ShareLock::take(where.host, request);
        }
    }
    // A missing half fails the whole opening, and opened is destroyed along with whichever half it
    // did get.
    if (!opened->file_ || !opened->lock_)
        return {std::nullopt, DosError::AccessDenied};
    // The location was resolved before the file was created; without this, time and setTime on the
    // opening would report FileNotFound.
    opened->location_.exists = true;
    // Creating or emptying counts as a change at once; opening an existing file does not, even for
    // writing.
    if (disposition != Disposition::OpenExisting)
        ++changes_;
    return {std::move(opened)};
}

// The hold lasts as long as the caller keeps the returned lock. It lets others read, and fails
// with SharingViolation when the file is already open in a way that conflicts.
Outcome<host::ShareLock> Storage::holdAsLoaded(const Location& where)
{
    if (!where.ok())
        return {std::nullopt, where.error};
    if (where.device || !where.exists || where.isDirectory)
        return {std::nullopt, DosError::FileNotFound};
    host::ShareLock::Refusal why{};
    auto lock = host::ShareLock::take(where.host, {.reads = true, .deniesWrite = true}, &why);
    if (!lock)
        return {std::nullopt,
                why == host::ShareLock::Refusal::Conflict ? DosError::SharingViolation : DosError::FileNotFound};
    return {std::move(*lock)};
}

// A bad location, a missing file and a device all count as not open, so callers must test for
// those errors themselves.
bool Storage::isOpen(const Location& where) const
{
    return where.ok() && where.exists && !where.device && host::ShareLock::isOpen(where.host);
}

DosError Storage::remove(const Location& where)
{
    if (!where.ok())
        return where.error;
    if (where.device || where.isDirectory)
        return DosError::AccessDenied;
    if (!where.exists)
        return DosError::FileNotFound;
    if (where.readOnly)
        return DosError::WriteProtected;
    if (storedAttributes(where.host) & AttributeReadOnly)
        return DosError::AccessDenied;
    if (isOpen(where))
        return DosError::SharingViolation;
    std::error_code error;
    // fs::remove returns false both on an error and when the file has vanished since it was
    // resolved; either way the attributes are left alone.
    if (!fs::remove(where.host, error))
        return DosError::AccessDenied;
    // Otherwise a later file of the same name would inherit the attributes of the deleted one.
    storeAttributes(where.host, std::nullopt);
    ++changes_;
    return DosError::None;
}

DosError Storage::rename(const Location& from, const Location& to, bool replaceExisting)
{
    if (!from.ok())
        return from.error;
    // FileNotFound would point to the source, so for a target it becomes PathNotFound.
    if (!to.ok())
        return to.error == DosError::FileNotFound ? DosError::PathNotFound : to.error;
    if (from.device || to.device || from.isRoot() || to.isRoot())
        return DosError::AccessDenied;
    if (!from.exists)
        return DosError::FileNotFound;
    // Both must agree: two network shares without a drive letter still count as different devices.
    if (from.drive != to.drive || from.share != to.share)
        return DosError::NotSameDevice;
    if (from.readOnly)
        return DosError::WriteProtected;
    std::error_code same;
    // Catches a change of case only, where the host finds the source under the new name. Without
    // it, renaming "readme" to "README" on such a host would fail with AlreadyExists.
    const bool sameEntry = from.host == to.host || (to.exists && fs::equivalent(from.host, to.host, same));
    if (to.exists && !sameEntry) {
        // A folder is never replaced, even when the caller allows replacing.
        if (!replaceExisting || to.isDirectory)
            return DosError::AlreadyExists;
        if ((storedAttributes(to.host) & AttributeReadOnly) || isOpen(to))
            return DosError::AccessDenied;
    }
    if (!from.isDirectory && isOpen(from))
        return DosError::SharingViolation;
    // Must be read before the move, while the entry still stands under the old name and the host
    // can still tell whether it is a folder.
    const BYTE attributes = storedAttributes(from.host);
    const bool hadAttributes = attributes != (from.isDirectory ? 0 : AttributeArchive);
    // Where the target is the source itself, only the spelling of its name changes.
    const auto target = sameEntry && !to.writtenName.empty() ? to.host.parent_path() / to.writtenName : to.host;
    std::error_code error;
    fs::rename(from.host, target, error);
    if (error)
        return DosError::AccessDenied;
    // The old entry goes before the new one is written. When source and target are the same path,
    // the reverse order would delete what had just been stored.
    storeAttributes(from.host, std::nullopt);
    if (hadAttributes)
        storeAttributes(target, attributes);
    ++changes_;
    return DosError::None;
}

// Makes a single level, so the parent must already exist. A name already taken gives AccessDenied,
// not AlreadyExists.
DosError Storage::makeDirectory(const Location& where)
{
    if (!where.ok())
        return where.error;
    if (where.device || where.exists)
        return DosError::AccessDenied;
    if (where.readOnly)
        return DosError::WriteProtected;
    std::error_code error;
    if (!fs::create_directory(where.host, error))
        return DosError::AccessDenied;
    ++changes_;
    return DosError::None;
}

DosError Storage::removeDirectory(const Location& where)
{
    if (!where.ok())
        return where.error;
    if (!where.exists || !where.isDirectory)
        return DosError::PathNotFound;
    if (where.isRoot())
        return DosError::AccessDenied;
    if (where.readOnly)
        return DosError::WriteProtected;
    // Only a location with a drive letter can be a drive's current directory, and the comparison
    // ignores case.
    if (where.drive && equalsIgnoringCase(machine_.currentDirectory(where.drive), where.dosPath()))
        return DosError::CurrentDirectory;
    if (!Machine::namesIn(where.host).empty())
        return DosError::DirectoryNotEmpty;
    std::error_code error;
    // The host removes only an empty directory, so the bookkeeping file has to go first. Its
    // result is ignored, since a folder may have none.
    fs::remove(where.host / std::string(kAttributeFileName), error);
    if (!fs::remove(where.host, error))
        return DosError::AccessDenied;
    ++changes_;
    return DosError::None;
}

// The directory bit comes from the host, never from the book. An entry "02" gives 0x02 for a file
// and 0x12 for a folder; without an entry a file reads as 0x20 and a folder as 0x10.
BYTE Storage::storedAttributes(const fs::path& hostFile) const
{
    std::error_code error;
    const BYTE kind = fs::is_directory(hostFile, error) ? AttributeDirectory : 0;
    const auto bytes = host::readWholeFile(attributeFileOf(hostFile));
    if (bytes) {
        const IniDocument book(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        if (const auto value = book.value("attributes", hostFile.filename().string())) {
            // Kept as the result when the text is not hexadecimal, since from_chars then leaves
            // its output untouched.
            unsigned bits = AttributeArchive;
            std::from_chars(value->data(), value->data() + value->size(), bits, 16);
            return BYTE((bits & ~AttributeDirectory) | kind);
        }
    }
    return kind ? kind : BYTE(AttributeArchive);
}

// Without attributes the entry is removed, which brings back the default. The book is read whole,
// changed in memory and replaced in one step, and it is not written when there was nothing to
// remove. False means that it could not be replaced.
bool Storage::storeAttributes(const fs::path& hostFile, std::optional<BYTE> attributes)
{
    const auto bookFile = attributeFileOf(hostFile);
    const auto bytes = host::readWholeFile(bookFile);
    if (!bytes && !attributes)
        return true;
    IniDocument book(bytes ? std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())
                           : std::string_view{});
    const auto name = hostFile.filename().string();
    if (attributes) {
        // Two hexadecimal digits and the terminator, enough for any BYTE.
        char text[3];
        std::snprintf(text, sizeof text, "%02X", unsigned(*attributes & ~AttributeDirectory));
        book.setValue("attributes", name, text);
    } else if (!book.removeKey("attributes", name)) {
        return true;
    }
    return host::replaceFileAtomically(bookFile, book.text());
}

Outcome<BYTE> Storage::attributes(const Location& where) const
{
    if (!where.ok())
        return {std::nullopt, where.error};
    if (where.device || !where.exists)
        return {std::nullopt, DosError::FileNotFound};
    return {storedAttributes(where.host)};
}

DosError Storage::setAttributes(const Location& where, BYTE attributes)
{
    if (!where.ok())
        return where.error;
    if (where.device || !where.exists || where.isRoot())
        return DosError::FileNotFound;
    if (where.readOnly)
        return DosError::WriteProtected;
    // The volume bit is always refused; the directory bit is tolerated where the entry is a
    // folder, so attributes that were read can be written back.
    if ((attributes & AttributeVolume) || ((attributes & AttributeDirectory) && !where.isDirectory))
        return DosError::AccessDenied;
    // The default needs no entry: setting 0x20 on a file or 0x10 on a folder removes it. Setting 0
    // on a file does store "00", because a missing entry would read as 0x20.
    const BYTE plain = where.isDirectory ? 0 : AttributeArchive;
    const BYTE kept = BYTE(attributes & ~AttributeDirectory);
    if (!storeAttributes(where.host, kept == plain ? std::nullopt : std::optional<BYTE>(kept)))
        return DosError::AccessDenied;
    ++changes_;
    return DosError::None;
}

Outcome<DosTime> Storage::time(const Location& where) const
{
    if (!where.ok())
        return {std::nullopt, where.error};
    if (where.device || !where.exists)
        return {std::nullopt, DosError::FileNotFound};
    std::error_code error;
    const auto stamp = fs::last_write_time(where.host, error);
    if (error)
        return {std::nullopt, DosError::AccessDenied};
    return {dosTimeOfStamp(stamp)};
}

DosError Storage::setTime(const Location& where, DosTime time)
{
    // A bad location gives its own error; a good one is then tested for existence.
    if (const auto missing = where.ok() ? errorOfMissing(where) : where.error; missing != DosError::None)
        return missing;
    if (where.readOnly)
        return DosError::WriteProtected;
    std::error_code error;
    fs::last_write_time(where.host, fileTimeOf(time), error);
    if (error)
        return DosError::AccessDenied;
    ++changes_;
    return DosError::None;
}

// The names must be the folder's full listing, because the short name is worked out against its
// neighbours.
FoundEntry Storage::describe(const fs::path& folder, const std::string& name,
                             const std::vector<std::string>& names) const
{
    FoundEntry entry;
    const auto path = folder / name;
    entry.name = name;
    entry.shortName = shortNameFor(name, names);
    entry.attributes = storedAttributes(path);
    std::error_code error;
    // Folders keep size 0, and so does a file whose size cannot be read.
    if (!(entry.attributes & AttributeDirectory)) {
        const auto size = fs::file_size(path, error);
        entry.size = error ? 0 : size;
    }
    // Where the host gives no stamps, all three times stay zero.
    if (const auto stamps = host::stampsOf(path)) {
        entry.time = dosTimeOfStamp(stamps->lastWrite);
        entry.created = dosTimeOfStamp(stamps->creation);
        entry.lastAccess = dosTimeOfStamp(stamps->lastAccess);
    }
    return entry;
}

Outcome<DirectorySearch> Storage::search(const Location& folder, std::string_view pattern, BYTE attributes)
{
    if (!folder.ok())
        return {std::nullopt, folder.error};
    if (folder.device || !folder.exists || !folder.isDirectory)
        return {std::nullopt, DosError::PathNotFound};
    // Only the names are fixed here; next reads attributes, sizes and times when it reaches each
    // entry.
    return {DirectorySearch(*this, folder.host, Machine::namesIn(folder.host), std::string(pattern), attributes)};
}

std::optional<FoundEntry> DirectorySearch::next()
{
    const bool longNames = storage_->machine().personality().hasLongNames();
    while (index_ < names_.size()) {
        // The index moves on before any test, so a skipped entry is not looked at again.
        const auto& name = names_[index_++];
        std::error_code error;
        const auto path = folder_ / name;
        // The status is taken without following links, and links themselves are never reported.
        if (!fs::exists(fs::symlink_status(path, error)) || host::isSymbolicLink(path))
            continue;
        auto entry = storage_->describe(folder_, name, names_);
        // Systems without long names see the short name in both fields, and the pattern below is
        // matched against it alone.
        if (!longNames)
            entry.name = entry.shortName;
        // Hidden, system and directory entries need their bit in the search attributes; others always come.
        const BYTE special = AttributeHidden | AttributeSystem | AttributeDirectory;
        // Every special bit of the entry must be asked for: a hidden folder, 0x12, stays out of a
        // search for 0x02, because 0x10 is left over.
        if ((entry.attributes & special & ~attributes_) != 0)
            continue;
        const bool matches =
            longNames ? (matchesPattern(name, pattern_, true) || matchesPattern(entry.shortName, pattern_, true))
                      : matchesPattern(entry.name, pattern_, false);
        if (matches)
            return entry;
    }
    return std::nullopt;
}

// An unknown drive, one that is not ready, an injected full disk and a host error all give 0. A
// host volume with 10 GB free reports 2,147,450,880 bytes, which still fits a signed 32-bit count.
std::uint64_t Storage::freeBytes(char drive) const
{
    const auto* on = machine_.drive(drive);
    if (!on || !on->isReady() || machine_.faults().diskFull())
        return 0;
    std::error_code error;
    const auto space = fs::space(on->root, error);
    return error ? 0 : std::min<std::uint64_t>(space.available, kLargestFreeCount);
}

// Replaces any earlier stream for new openings; a null stream makes the device not ready.
void Storage::attachDevice(DosDevice device, std::shared_ptr<DeviceStream> stream)
{
    devices_[device] = std::move(stream);
}

} // namespace win::machine
