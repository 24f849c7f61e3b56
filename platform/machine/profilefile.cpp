/*
 * Turns a profile name into a location, reads the file there into an IniDocument and puts a
 * changed document back whole. Callers hand the Location from profileLocation to the other two
 * functions, which go by its flags as they stood when it was resolved.
 */
#include "platform/machine/profilefile.h"

#include "platform/host/files.h"
#include "platform/machine/storage.h"

namespace win::machine {

std::optional<Location> profileLocation(const Machine& machine, std::string_view fileName)
{
    if (fileName.empty())
        return std::nullopt;
    // WIN.INI goes to the Windows folder, while C:\WIN.INI or SUB\WIN.INI is resolved as given. A
    // file that does not exist yet still yields a location, which lets writeProfile create it.
    const bool bare = fileName.find_first_of(":\\/") == std::string_view::npos;
    auto where = machine.resolve(bare ? machine.windowsDirectory() + "\\" + std::string(fileName) : fileName);
    if (!where.ok() || where.device || where.isDirectory)
        return std::nullopt;
    return where;
}

IniDocument readProfile(Machine& machine, const Location& where)
{
    // While reads fail, every lookup gets its default.
    if (!where.exists || machine.faults().nextReadFails())
        return IniDocument{};
    const auto bytes = host::readWholeFile(where.host);
    if (!bytes)
        return IniDocument{};
    return IniDocument(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

bool writeProfile(Machine& machine, const Location& where, const IniDocument& document)
{
    if (where.readOnly || machine.faults().nextWriteFails() || machine.faults().diskFull())
        return false;
    if (where.exists && machine.storage().isOpen(where)) {
        // Someone holds the file open; only an opening that lets others write allows the rewrite.
        auto probe = machine.storage().open(where, Access::Write, Sharing::DenyNone, Disposition::OpenExisting);
        if (!probe.ok())
            return false;
    }
    return host::replaceFileAtomically(where.host, document.text());
}

} // namespace win::machine
