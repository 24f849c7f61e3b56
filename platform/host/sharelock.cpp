/*
 * Records each opening of a file as locks on up to four marker bytes: one each for reading,
 * writing, denying reads and denying writes. Taking a lock first looks for markers of other
 * openings that clash, then sets its own, both under one exclusive gate. The descriptor carries
 * the locks, so closing it is what releases them.
 */
#include "platform/host/sharelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace host {

namespace {

// The lock bytes lie far beyond any file the PC can make, so they never touch real data.
constexpr off_t kLockBase = off_t(1) << 62;

enum LockByte : off_t { ReadsByte = 0, WritesByte = 1, DeniesReadByte = 2, DeniesWriteByte = 3, LockBytes = 4 };

// Whether an opening other than this descriptor's holds a lock on the range.
bool heldByOthers(int descriptor, off_t first, off_t count)
{
    struct flock probe {};
    // Probing for a write lock finds shared locks too, since it clashes with both kinds. Locks of
    // this same open file description do not count.
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = kLockBase + first;
    probe.l_len = count;
    if (::fcntl(descriptor, F_OFD_GETLK, &probe) != 0)
        return true; // a probe that fails cannot prove the file free
    return probe.l_type != F_UNLCK;
}

bool holdShared(int descriptor, off_t byte)
{
    struct flock lock {};
    // Shared, so that many openings can mark the same byte; a read lock needs no more than the
    // read-only descriptor.
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kLockBase + byte;
    lock.l_len = 1;
    return ::fcntl(descriptor, F_OFD_SETLK, &lock) == 0;
}

// Checks both directions: a newcomer that denies writing is refused while another opening holds
// WritesByte, and a newcomer that writes is refused while another holds DeniesWriteByte.
bool conflicts(int descriptor, ShareRequest request)
{
    return (request.reads && heldByOthers(descriptor, DeniesReadByte, 1)) ||
           (request.writes && heldByOthers(descriptor, DeniesWriteByte, 1)) ||
           (request.deniesRead && heldByOthers(descriptor, ReadsByte, 1)) ||
           (request.deniesWrite && heldByOthers(descriptor, WritesByte, 1));
}

// The check and the taking happen under an exclusive gate, so two processes cannot both pass the check.
class Gate {
public:
    // Waits for its turn. flock is also tied to the open file description, so openings within one
    // process take turns too.
    explicit Gate(int descriptor) : descriptor_(descriptor) { ::flock(descriptor_, LOCK_EX); }
    ~Gate() { ::flock(descriptor_, LOCK_UN); }
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

private:
    int descriptor_;
};

} // namespace

std::optional<ShareLock> ShareLock::take(const std::filesystem::path& file, ShareRequest request, Refusal* why)
{
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        if (why)
            *why = Refusal::NoFile;
        return std::nullopt;
    }
    bool taken = false;
    {
        const Gate gate(descriptor);
        if (!conflicts(descriptor, request)) {
            // Should a later byte fail, the ones already marked go away with the close below.
            taken = (!request.reads || holdShared(descriptor, ReadsByte)) &&
                    (!request.writes || holdShared(descriptor, WritesByte)) &&
                    (!request.deniesRead || holdShared(descriptor, DeniesReadByte)) &&
                    (!request.deniesWrite || holdShared(descriptor, DeniesWriteByte));
        }
    }
    if (!taken) {
        ::close(descriptor);
        if (why)
            *why = Refusal::Conflict;
        return std::nullopt;
    }
    return ShareLock(descriptor, request);
}

bool ShareLock::isOpen(const std::filesystem::path& file)
{
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // One probe spans all four bytes. An opening that neither reads, writes nor denies anything
    // marks none and is not seen.
    const bool open = heldByOthers(descriptor, 0, LockBytes);
    ::close(descriptor);
    return open;
}

ShareLock::ShareLock(ShareLock&& other) noexcept : descriptor_(other.descriptor_), request_(other.request_)
{
    other.descriptor_ = -1;
}

ShareLock& ShareLock::operator=(ShareLock&& other) noexcept
{
    if (this != &other) {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = other.descriptor_;
        request_ = other.request_;
        other.descriptor_ = -1;
    }
    return *this;
}

ShareLock::~ShareLock()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

} // namespace host
