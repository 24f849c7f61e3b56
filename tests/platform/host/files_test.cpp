/*
 * Checks file replacement and locks from outside, with real child processes, because what counts
 * is what another process sees. A test forks a child that writes or holds a lock, and the parent
 * looks on, then ends the child with SIGKILL so that none of its own cleanup code can run. Waiting
 * for the dead child comes before the last checks. Both tests work in a temporary folder named
 * after their process id and remove it at the end.
 */
#include "platform/host/files.h"
#include "platform/host/sharelock.h"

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
    // A failed read becomes a text equal to neither version, so it counts as a mismatch.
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
    // The file must exist before the fork, or the parent's first reads could find nothing.
    ASSERT_TRUE(host::replaceFileAtomically(file, first));

    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // The child never leaves this loop, so it never returns into the test runner. Round 0
        // writes the b's over the a's, round 1 the a's again.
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

namespace {

// A child process that takes a hold and keeps it until it is killed; the pipe tells when it has it.
template <typename Take>
pid_t holdInChild(Take take)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        const bool held = take();
        const char answer = held ? 'y' : 'n';
        if (::write(ready[1], &answer, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    // Blocks until the child answers. The parent closed its own write end first, so a child that
    // dies silently gives end of file here instead of a hang.
    const bool told = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
    // The test on child matters: after a failed fork it is -1, and kill(-1) would signal every
    // process this user may signal.
    if (!told && child > 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

void killChild(pid_t child)
{
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST(HostLocks, ShareModesAndThePcFolderBindOtherProcessesUntilTheyDie)
{
    const auto folder = fs::temp_directory_path() / ("corvex-locks-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const auto file = folder / "JOB.JNL";
    ASSERT_TRUE(host::replaceFileAtomically(file, std::string_view("journal")));

    const pid_t reader = holdInChild([&] {
        // Static, so the lock outlives the lambda and lasts as long as the child.
        static std::optional<host::ShareLock> lock;
        lock = host::ShareLock::take(file, {.reads = true, .deniesWrite = true});
        return lock.has_value();
    });
    ASSERT_GT(reader, 0);
    EXPECT_TRUE(host::ShareLock::isOpen(file));
    EXPECT_FALSE(host::ShareLock::take(file, {.writes = true}));
    // The lock taken here is a temporary, gone at the end of the statement, so it does not disturb
    // the isOpen check below.
    EXPECT_TRUE(host::ShareLock::take(file, {.reads = true}));
    killChild(reader);
    EXPECT_FALSE(host::ShareLock::isOpen(file));
    EXPECT_TRUE(host::ShareLock::take(file, {.writes = true}));

    const pid_t launcher = holdInChild([&] {
        static std::optional<host::FolderLock> lock;
        lock = host::FolderLock::acquire(folder);
        return lock.has_value();
    });
    ASSERT_GT(launcher, 0);
    EXPECT_FALSE(host::FolderLock::acquire(folder));
    killChild(launcher);
    EXPECT_TRUE(host::FolderLock::acquire(folder));
    fs::remove_all(folder);
}

} // namespace
