// A PC of the kernel's tests: drive C in a fresh temporary folder, with the test modules in C:\WINDOWS\SYSTEM and
// C:\APPS. The folder goes when the test ends, after the PC's tasks are killed.
#pragma once

#include "platform/kernel/disk.h"
#include "platform/kernel/tasks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class PcDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::filesystem::temp_directory_path() /
               ("corvex-kernel-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "c" / "WINDOWS" / "SYSTEM");
        std::filesystem::create_directories(root / "c" / "APPS");
        win::kernel::mountDrive('C', root / "c");
        win::kernel::setSearchFolders({});
        const std::filesystem::path modules = CORVEX_MODULE_DIR;
        std::filesystem::copy_file(modules / "sharedlib.dll", system() / "SHAREDLIB.DLL");
        std::filesystem::copy_file(modules / "tally.exe", root / "c" / "APPS" / "TALLY.EXE");
        std::filesystem::copy_file(modules / "probe.exe", root / "c" / "APPS" / "PROBE.EXE");
    }

    void TearDown() override
    {
        win::kernel::shutdownTasks();
        std::filesystem::remove_all(root);
    }

    std::filesystem::path system() const { return root / "c" / "WINDOWS" / "SYSTEM"; }

    std::filesystem::path root;
};
