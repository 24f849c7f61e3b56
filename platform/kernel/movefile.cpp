/*
 * Moves a file on the running PC, at once or, with the delay flag on NT, through the restart
 * schedule. An immediate move is tried as a rename first; when that reports another drive and the
 * flags allow a copy, the bytes are copied and the original removed.
 */
#include "platform/kernel/movefile.h"

#include "platform/machine/restart.h"
#include "platform/machine/storage.h"

#include <array>
#include <optional>
#include <string_view>

namespace win {

namespace {

using machine::DosError;

// Copies a file to another drive and removes the original; the copy is left out when anything fails.
bool copyAcross(machine::Machine& pc, const machine::Location& from, const machine::Location& to)
{
    auto& storage = pc.storage();
    auto source =
        storage.open(from, machine::Access::Read, machine::Sharing::DenyWrite, machine::Disposition::OpenExisting);
    if (!source.ok())
        return false;
    auto copy =
        storage.open(to, machine::Access::Write, machine::Sharing::Exclusive, machine::Disposition::CreateAlways);
    if (!copy.ok())
        return false;
    std::array<std::byte, 32768> buffer;
    for (;;) {
        const auto got = (*source.value)->read(buffer);
        if (!got.ok())
            break;
        if (*got.value == 0) {
            // Both files are closed before the removal, so that the source is not still held open
            // by this very call.
            source = {};
            copy = {};
            return storage.remove(pc.resolve(from.dosPath())) == DosError::None;
        }
        const auto put = (*copy.value)->write(std::span(buffer).first(*got.value));
        // A short write counts as a failure too, since going on would leave a gap in the copy.
        if (!put.ok() || *put.value != *got.value)
            break;
    }
    copy = {};
    // Resolved again, because the location passed in may date from before the copy existed.
    storage.remove(pc.resolve(to.dosPath()));
    return false;
}

} // namespace

BOOL MoveFileEx(const char* existingName, const char* newName, DWORD flags)
{
    auto* pc = machine::runningMachine();
    if (!pc || !existingName)
        return FALSE;
    if (flags & MOVEFILE_DELAY_UNTIL_REBOOT) {
        if (!pc->personality().isNt())
            return FALSE;
        const auto target = newName ? std::optional<std::string_view>(newName) : std::nullopt;
        return machine::scheduleAtRestart(*pc, existingName, target) ? TRUE : FALSE;
    }
    if (!newName)
        return FALSE;
    const auto from = pc->resolve(existingName);
    const auto to = pc->resolve(newName);
    const auto error = pc->storage().rename(from, to, flags & MOVEFILE_REPLACE_EXISTING);
    // The copy opens its target with CreateAlways, which would overwrite silently, so an existing
    // target needs the replace flag here as well.
    if (error == DosError::NotSameDevice && (flags & MOVEFILE_COPY_ALLOWED) &&
        (!to.exists || (flags & MOVEFILE_REPLACE_EXISTING)))
        return copyAcross(*pc, from, to) ? TRUE : FALSE;
    return error == DosError::None ? TRUE : FALSE;
}

} // namespace win
