// A PC of the kernel's tests, with the test modules on its disk: the library in the system folder, the programs in
// C:\APPS, and tally also in the Windows folder.
#pragma once

#include "tests/support/pcfixture.h"

#include <filesystem>

class PcDisk : public corvex::test::PcTest {
protected:
    void SetUp() override
    {
        PcTest::SetUp();
        const std::filesystem::path modules = CORVEX_MODULE_DIR;
        std::filesystem::create_directories(hostPathOf("C:\\APPS"));
        std::filesystem::copy_file(modules / "sharedlib.dll", system() / "SHAREDLIB.DLL");
        std::filesystem::copy_file(modules / "tally.exe", hostPathOf("C:\\APPS\\TALLY.EXE"));
        std::filesystem::copy_file(modules / "probe.exe", hostPathOf("C:\\APPS\\PROBE.EXE"));
        // A copy in the Windows folder, which every search reaches.
        std::filesystem::copy_file(modules / "tally.exe", hostPathOf(pc().windowsDirectory()) / "TALLY.EXE");
    }

    std::filesystem::path system() { return hostPathOf(pc().systemDirectory()); }
};
