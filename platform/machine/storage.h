// The PC's files, below every file service: the Windows kernel's file calls and the DOS services both open, read,
// write, rename and search through here, so that one share-mode table binds them all.
//
// Share modes are kept by the host (see host/sharelock.h), so they also hold between two PCs that map one folder.
// Attributes live beside a folder's entries in a small bookkeeping file; times are DOS times, to two seconds.
// Injected faults (machine/faults.h) act here: failed writes and reads, and a full disk.
#pragma once

#include "platform/host/files.h"
#include "platform/host/sharelock.h"
#include "platform/machine/machine.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace win::machine {

enum class Access { Read, Write, ReadWrite };
enum class Sharing { Compatibility, Exclusive, DenyWrite, DenyRead, DenyNone };
enum class Disposition { OpenExisting, CreateAlways, CreateNew };
enum class SeekOrigin { Start, Current, End };

// DOS attribute bits, as directory entries and the services carry them.
enum FileAttribute : BYTE {
    AttributeReadOnly = 0x01,
    AttributeHidden = 0x02,
    AttributeSystem = 0x04,
    AttributeVolume = 0x08,
    AttributeDirectory = 0x10,
    AttributeArchive = 0x20,
};

// A DOS date and time: date = (year - 1980) << 9 | month << 5 | day, time = hour << 11 | minute << 5 | second / 2.
struct DosTime {
    WORD date = 0;
    WORD time = 0;
    friend bool operator==(const DosTime&, const DosTime&) = default;
};

DosTime dosTimeOf(int year, int month, int day, int hour, int minute, int second);

template <typename T>
struct Outcome {
    std::optional<T> value;
    DosError error = DosError::None;
    bool ok() const { return value.has_value(); }
};

// A character device that a program can open by name (LPT1, COM1, PRN): the port's owner attaches it.
class DeviceStream {
public:
    virtual ~DeviceStream() = default;
    virtual Outcome<std::size_t> write(std::span<const std::byte> bytes) = 0;
    virtual Outcome<std::size_t> read(std::span<std::byte> into) = 0;
};

class Storage;

// One opening of a file or device: its position, its access and its place in the share-mode table.
class OpenedFile {
public:
    Outcome<std::size_t> read(std::span<std::byte> into);
    // Writing no bytes sets the file's end at the position, as DOS does. A full disk writes fewer bytes.
    Outcome<std::size_t> write(std::span<const std::byte> bytes);
    Outcome<std::uint64_t> seek(std::int64_t offset, SeekOrigin origin);
    std::uint64_t position() const { return position_; }
    Outcome<std::uint64_t> size() const;
    Outcome<DosTime> time() const;
    DosError setTime(DosTime time);
    bool flush();

    const Location& location() const { return location_; }
    Access access() const { return access_; }
    bool isDevice() const { return device_ != nullptr; }

private:
    friend class Storage;
    OpenedFile(Storage& storage, Location location, Access access)
        : storage_(storage), location_(std::move(location)), access_(access)
    {
    }

    Storage& storage_;
    Location location_;
    Access access_;
    std::optional<host::File> file_;
    std::optional<host::ShareLock> lock_;
    std::shared_ptr<DeviceStream> device_;
    std::uint64_t position_ = 0;
};

// One entry that a directory search found.
struct FoundEntry {
    std::string name;      // as the disk spells it
    std::string shortName; // the 8.3 name
    BYTE attributes = 0;
    std::uint64_t size = 0;
    DosTime time; // of the last write
    DosTime created;
    DosTime lastAccess;
};

// A wildcard search of one folder. The names are taken when the search starts and come in name order; an entry
// deleted meanwhile is skipped, so deleting what was found never makes the search skip or repeat another.
class DirectorySearch {
public:
    std::optional<FoundEntry> next();

private:
    friend class Storage;
    DirectorySearch(Storage& storage, std::filesystem::path folder, std::vector<std::string> names, std::string pattern,
                    BYTE attributes)
        : storage_(&storage), folder_(std::move(folder)), names_(std::move(names)), pattern_(std::move(pattern)),
          attributes_(attributes)
    {
    }

    Storage* storage_;
    std::filesystem::path folder_;
    std::vector<std::string> names_;
    std::string pattern_;
    BYTE attributes_;
    std::size_t index_ = 0;
};

class Storage {
public:
    explicit Storage(Machine& machine) : machine_(machine) {}

    Outcome<std::unique_ptr<OpenedFile>> open(const Location& where, Access access, Sharing sharing,
                                              Disposition disposition, BYTE attributesOfNew = 0);
    // A loaded module counts as open: it reads and denies writing, so the file cannot be overwritten, renamed or
    // deleted until the hold ends.
    Outcome<host::ShareLock> holdAsLoaded(const Location& where);
    bool isOpen(const Location& where) const;

    DosError remove(const Location& where);
    // DOS rename refuses an existing target; a move that may replace it says so.
    DosError rename(const Location& from, const Location& to, bool replaceExisting = false);
    DosError makeDirectory(const Location& where);
    DosError removeDirectory(const Location& where);

    Outcome<BYTE> attributes(const Location& where) const;
    DosError setAttributes(const Location& where, BYTE attributes);
    Outcome<DosTime> time(const Location& where) const;
    DosError setTime(const Location& where, DosTime time);

    // Searches the folder for names that match the pattern. Hidden, system and directory entries come only when
    // the attributes ask for them, as in DOS.
    Outcome<DirectorySearch> search(const Location& folder, std::string_view pattern, BYTE attributes);

    // The free bytes of a drive as a 16-bit system can count them (below 2 GB); none when the disk is full.
    std::uint64_t freeBytes(char drive) const;

    void attachDevice(DosDevice device, std::shared_ptr<DeviceStream> stream);
    // An opening of a stream that has no name on the disk, such as a network print job, so that programs can
    // reach it through a file handle.
    std::unique_ptr<OpenedFile> openStream(std::shared_ptr<DeviceStream> stream, Access access);

    Machine& machine() { return machine_; }

    // How many times the programs have changed a file or folder or written to a device: the scheduler tells by it
    // whether timers that keep falling due still get anything done.
    std::uint64_t changes() const { return changes_; }

private:
    friend class OpenedFile;
    friend class DirectorySearch;

    BYTE storedAttributes(const std::filesystem::path& hostFile) const;
    bool storeAttributes(const std::filesystem::path& hostFile, std::optional<BYTE> attributes);
    Outcome<std::unique_ptr<OpenedFile>> openDevice(const Location& where, Access access);
    FoundEntry describe(const std::filesystem::path& folder, const std::string& name,
                        const std::vector<std::string>& names) const;

    Machine& machine_;
    std::map<DosDevice, std::shared_ptr<DeviceStream>> devices_;
    std::uint64_t changes_ = 0;
};

} // namespace win::machine
