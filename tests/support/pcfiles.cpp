/*
 * Boots a PC on a host folder and puts files on it from outside. DOS paths go through the PC's own
 * resolver, and a path that gives no place ends in std::runtime_error.
 */
#include "tests/support/pcfiles.h"

#include "platform/kernel/messages.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace corvex::test {

namespace fs = std::filesystem;

std::unique_ptr<win::machine::Machine> bootRunningPc(const fs::path& folder,
                                                     const win::machine::Personality& personality)
{
    auto machine = win::machine::Machine::boot(folder, personality);
    // This hands over a plain pointer while the returned unique_ptr owns the PC, so the caller
    // clears the running machine before destroying it.
    win::machine::setRunningMachine(machine.get());
    win::kernel::announceWinIniChanges(*machine);
    return machine;
}

fs::path hostPathOf(win::machine::Machine& pc, std::string_view dosPath)
{
    const auto where = pc.resolve(dosPath);
    if (!where.ok())
        throw std::runtime_error("no such place on the PC: " + std::string(dosPath));
    return where.host;
}

void writeFile(win::machine::Machine& pc, std::string_view dosPath, std::span<const std::uint8_t> bytes)
{
    const auto parts = win::machine::splitDosPath(dosPath);
    if (!parts)
        throw std::runtime_error("not a DOS path: " + std::string(dosPath));
    // For C:\WINDOWS\WIN.INI this starts as "C:\"; the loop adds "WINDOWS\" and stops before the
    // last component, the file itself.
    std::string folder = parts->drive ? std::string(1, parts->drive) + ":" : parts->share;
    if (parts->absolute)
        folder += "\\";
    for (std::size_t i = 0; i + 1 < parts->components.size(); ++i) {
        folder += parts->components[i] + "\\";
        const auto where = pc.resolve(folder);
        // A folder that does not resolve is passed over; hostPathOf below decides whether the
        // whole path throws.
        if (where.ok() && !where.exists)
            fs::create_directory(where.host);
    }
    std::ofstream(hostPathOf(pc, dosPath), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace corvex::test
