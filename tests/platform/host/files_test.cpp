#include "platform/host/files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& path)
{
    const auto bytes = host::readWholeFile(path);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()) : std::string("<none>");
}

TEST(AtomicReplace, AReaderAndAKilledWriterOnlyEverSeeTheOldOrTheNewFile)
{
    const auto folder = fs::temp_directory_path() / ("corvex-atomic-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const auto file = folder / "REGISTRY";
    // Two versions large enough that a torn write would show.
    const std::string first(200000, 'a');
    const std::string second(300000, 'b');
    ASSERT_TRUE(host::replaceFileAtomically(file, first));

    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        for (unsigned round = 0;; ++round)
            host::replaceFileAtomically(file, round % 2 ? first : second);
    }
    int mismatches = 0;
    for (int i = 0; i < 300; ++i) {
        const auto seen = contentOf(file);
        mismatches += seen != first && seen != second;
    }
    // Killed in the middle of whatever it was doing.
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    const auto left = contentOf(file);
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(left == first || left == second);
    fs::remove_all(folder);
}

} // namespace
