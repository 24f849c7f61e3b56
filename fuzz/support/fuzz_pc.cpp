#include "fuzz/support/fuzz_pc.h"

#include "platform/kernel/messages.h"
#include "platform/kernel/tasks.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace corvex::fuzz {

namespace fs = std::filesystem;

namespace {

// The PC lives until the process ends; only its folder is removed then. Shutting it down from a static destructor
// would run after the platform's own statics are gone.
struct RunningPc {
    fs::path folder;
    std::unique_ptr<win::machine::Machine> machine;

    RunningPc()
    {
        std::string pattern = (fs::temp_directory_path() / "corvex-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder for the PC");
        folder = pattern;
        machine = win::machine::Machine::boot(folder);
        win::machine::setRunningMachine(machine.get());
        win::kernel::announceWinIniChanges(*machine);
    }
};

RunningPc* instance = nullptr;

void removeFolder()
{
    std::error_code error;
    fs::remove_all(instance->folder, error);
}

RunningPc& running()
{
    if (!instance) {
        instance = new RunningPc;
        std::atexit(removeFolder);
    }
    return *instance;
}

} // namespace

win::machine::Machine& pc()
{
    return *running().machine;
}

fs::path hostPathOf(std::string_view dosPath)
{
    const auto where = pc().resolve(dosPath);
    if (!where.ok())
        throw std::runtime_error("no such place on the PC: " + std::string(dosPath));
    return where.host;
}

void putFile(std::string_view dosPath, std::span<const std::uint8_t> bytes)
{
    const auto parts = win::machine::splitDosPath(dosPath);
    if (!parts)
        throw std::runtime_error("not a DOS path: " + std::string(dosPath));
    std::string folder = std::string(1, parts->drive) + ":\\";
    for (std::size_t i = 0; i + 1 < parts->components.size(); ++i) {
        folder += parts->components[i] + "\\";
        const auto where = pc().resolve(folder);
        if (where.ok() && !where.exists)
            fs::create_directory(where.host);
    }
    std::ofstream(hostPathOf(dosPath), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void putFile(std::string_view dosPath, std::string_view text)
{
    putFile(dosPath, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace corvex::fuzz
