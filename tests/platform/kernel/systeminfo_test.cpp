/*
 * Boots the PC as several Windows versions and compares the version number each reports, then
 * looks up services in the KERNEL module by name and by number.
 */
#include "platform/kernel/loader.h"
#include "platform/kernel/systeminfo.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

namespace {

class SystemInfo : public corvex::test::PcTest {};

TEST_F(SystemInfo, TheVersionFollowsThePersonality)
{
    using win::machine::WindowsVersion;
    // The lowest byte is the Windows major version, the next the minor one, and the high word is
    // DOS: 0x06160A03 reads as Windows 3.10 on DOS 6.22. Windows 95 and 98 both say 3.95 and
    // differ only in DOS, 7.0 against 7.10.
    const struct {
        WindowsVersion windows;
        win::DWORD version;
    } cases[] = {
        {WindowsVersion::Win31, 0x06160A03},
        {WindowsVersion::Win95, 0x07005F03},
        {WindowsVersion::Win98, 0x070A5F03},
        {WindowsVersion::Nt4, 0x05000A03},
    };
    for (const auto& c : cases) {
        boot(c.windows);
        EXPECT_EQ(win::GetVersion(), c.version);
    }
}

TEST_F(SystemInfo, KernelOffersItsServicesByName)
{
    const auto kernel = win::GetModuleHandle("KERNEL");
    ASSERT_NE(kernel, 0);
    const auto version = win::GetProcAddress(kernel, win::KERNEL_GETVERSION);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version(), win::GetVersion());
    EXPECT_NE(win::GetProcAddress(kernel, win::WORD(354)), nullptr);
    // The host is no task of the PC: it has no program, so no flags.
    EXPECT_EQ(win::GetAppCompatFlags(0), 0u);
}

} // namespace
