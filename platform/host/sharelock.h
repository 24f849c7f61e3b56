// Share modes held by the host, so that they bind every opening of a file: between the tasks of one PC and between two
// PCs (two processes) that map one host folder as a network drive.
//
// Each opening records what it does and what it denies as shared byte-range locks far beyond any real data, on a
// descriptor of its own. Such locks belong to the open file description, so two openings in one process see each other
// just as two processes do. The host itself enforces none of this on reads and writes; the PC's file layer asks first.
#pragma once

#include <filesystem>
#include <optional>

namespace host {

struct ShareRequest {
    bool reads = false;
    bool writes = false;
    bool deniesRead = false;
    bool deniesWrite = false;
};

class ShareLock {
public:
    enum class Refusal { Conflict, NoFile };

    // Takes the lock for one opening, or refuses when it conflicts with an opening anywhere on this host.
    static std::optional<ShareLock> take(const std::filesystem::path& file, ShareRequest request,
                                         Refusal* why = nullptr);

    // Whether any opening of the file holds a lock, here or in another process.
    static bool isOpen(const std::filesystem::path& file);

    ShareLock(ShareLock&& other) noexcept;
    ShareLock& operator=(ShareLock&& other) noexcept;
    ShareLock(const ShareLock&) = delete;
    ShareLock& operator=(const ShareLock&) = delete;
    ~ShareLock();

    ShareRequest request() const { return request_; }

private:
    ShareLock(int descriptor, ShareRequest request) : descriptor_(descriptor), request_(request) {}
    int descriptor_ = -1;
    ShareRequest request_;
};

} // namespace host
