// A PC for tests: booted in a fresh temporary folder, made the running PC, and removed with its folder afterwards.
//
//     class PrintingTest : public corvex::test::PcTest {};
//     TEST_F(PrintingTest, ...) { writeFile("C:\\WINDOWS\\WIN.INI", "[windows]\r\n"); ... }
//
// A test that needs another Windows calls boot() with that personality first; reboot() starts the same PC again, as
// after switching it off.
#pragma once

#include "platform/machine/machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace corvex::test {

// A host folder that exists for the object's lifetime.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class PcTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Boots a new PC of this personality in place of the one running.
    void boot(const win::machine::Personality& personality);
    void boot(win::machine::WindowsVersion windows);
    // Shuts the PC down and boots it again from its folder.
    void reboot();

    win::machine::Machine& pc() { return *machine_; }
    const std::filesystem::path& pcFolder() const { return folder_->path(); }
    // A fresh host folder that lives as long as the test, for disks and network shares.
    std::filesystem::path newHostFolder();

    // Writes and reads files by their DOS path, straight on the host, for arranging and checking.
    void writeFile(std::string_view dosPath, std::string_view content);
    std::optional<std::string> readFile(std::string_view dosPath);
    std::filesystem::path hostPathOf(std::string_view dosPath);

private:
    std::unique_ptr<TemporaryFolder> folder_;
    std::vector<std::unique_ptr<TemporaryFolder>> extraFolders_;
    std::unique_ptr<win::machine::Machine> machine_;
};

} // namespace corvex::test
