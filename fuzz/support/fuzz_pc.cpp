#include "fuzz/support/fuzz_pc.h"

#include "tests/support/pcfiles.h"

#include <unistd.h>

#include <cstdlib>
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
        machine = test::bootRunningPc(folder);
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
    return test::hostPathOf(pc(), dosPath);
}

void putFile(std::string_view dosPath, std::span<const std::uint8_t> bytes)
{
    test::writeFile(pc(), dosPath, bytes);
}

void putFile(std::string_view dosPath, std::string_view text)
{
    putFile(dosPath, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace corvex::fuzz
