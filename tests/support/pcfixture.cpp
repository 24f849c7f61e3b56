/*
 * Gives each test its own PC on a temporary host folder and takes both down afterwards. SetUp
 * boots a default PC, which a test may replace with boot() or restart with reboot(). All three end
 * in bootRunningPc, and the file helpers then work on whichever PC machine_ holds.
 */
#include "tests/support/pcfixture.h"

#include "platform/host/files.h"
#include "platform/kernel/tasks.h"
#include "tests/support/pcfiles.h"

#include <unistd.h>

#include <atomic>
#include <random>

namespace corvex::test {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder()
{
    static std::atomic<unsigned> serial{0};
    std::random_device seed;
    // create_directory returns false without an error when the folder already exists, so the loop
    // tries another name; a real error throws.
    for (;;) {
        path_ = fs::temp_directory_path() / ("corvex-pc-" + std::to_string(::getpid()) + "-" +
                                             std::to_string(serial++) + "-" + std::to_string(seed() % 100000));
        std::error_code error;
        if (fs::create_directory(path_, error))
            return;
        if (error)
            throw std::runtime_error("cannot make a temporary folder: " + error.message());
    }
}

TemporaryFolder::~TemporaryFolder()
{
    // The error_code overload reports failure without throwing a filesystem_error, which must not
    // leave a destructor.
    std::error_code error;
    fs::remove_all(path_, error);
}

void PcTest::SetUp()
{
    boot(win::machine::Personality{});
}

void PcTest::TearDown()
{
    win::kernel::shutdownTasks(); // the tasks a test started end before their PC does
    // The running pointer is cleared before its PC is destroyed, and the folders go last because
    // the PC was booted in one.
    win::machine::setRunningMachine(nullptr);
    machine_.reset();
    extraFolders_.clear();
    folder_.reset();
}

void PcTest::boot(const win::machine::Personality& personality)
{
    // The old PC goes first, since assigning folder_ deletes the folder it was booted in.
    win::machine::setRunningMachine(nullptr);
    machine_.reset();
    folder_ = std::make_unique<TemporaryFolder>();
    machine_ = bootRunningPc(folder_->path(), personality);
}

void PcTest::boot(win::machine::WindowsVersion windows)
{
    win::machine::Personality personality;
    personality.windows = windows;
    boot(personality);
}

void PcTest::reboot()
{
    // folder_ is left alone, so files written before the restart are still there.
    win::machine::setRunningMachine(nullptr);
    machine_.reset();
    machine_ = bootRunningPc(folder_->path());
}

fs::path PcTest::newHostFolder()
{
    // A TemporaryFolder can be neither copied nor moved, so the vector holds pointers.
    extraFolders_.push_back(std::make_unique<TemporaryFolder>());
    return extraFolders_.back()->path();
}

fs::path PcTest::hostPathOf(std::string_view dosPath)
{
    // Without test:: the name would find this member and not the free function.
    return test::hostPathOf(*machine_, dosPath);
}

void PcTest::writeFile(std::string_view dosPath, std::string_view content)
{
    test::writeFile(*machine_, dosPath,
                    std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
}

std::optional<std::string> PcTest::readFile(std::string_view dosPath)
{
    // A path the PC cannot resolve throws here; nullopt means that reading the host file gave
    // nothing.
    const auto bytes = host::readWholeFile(hostPathOf(dosPath));
    if (!bytes)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

} // namespace corvex::test
