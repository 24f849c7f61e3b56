// A PC with the installer's resources on its disk, on whose screen a test opens the installer's windows in a task
// of their own and works them as the person at the PC would.
#pragma once

#include "platform/gdi/device.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/tasks.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "src/setup/app/setupresources.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace setup::test {

class SetupUiTest : public corvex::test::PcTest {
protected:
    void SetUp() override
    {
        PcTest::SetUp();
        installResources();
        win::user::setScreenWatched(true);
    }
    void TearDown() override
    {
        win::user::setScreenWatched(false);
        win::kernel::shutdownTasks();
        SetInstallerInstance(0);
        PcTest::TearDown();
    }
    void boot(win::machine::WindowsVersion windows)
    {
        win::kernel::shutdownTasks();
        PcTest::boot(windows);
        installResources();
    }

    // Runs the body in a task that has the installer's resources; with keepRunning the task then serves its
    // windows until quit() or the end of the test.
    void runTask(const std::function<void()>& body, bool keepRunning = false)
    {
        win::kernel::startTask(
            [body, keepRunning] {
                const win::HINSTANCE resources = win::LoadLibrary("setupres.dll");
                SetInstallerInstance(resources);
                body();
                if (keepRunning) {
                    win::MSG message;
                    while (win::GetMessage(&message, 0, 0, 0)) {
                        win::TranslateMessage(&message);
                        win::DispatchMessage(&message);
                    }
                }
                return 0;
            },
            "SETUP", 0, false);
        settle();
    }
    static void settle()
    {
        while (win::kernel::runUntilIdle() == win::kernel::RunResult::StillPolling) {
        }
    }

    // Saves the screen where the tests are asked to keep their pictures.
    static void keepPicture(const char* name)
    {
        if (const char* folder = std::getenv("CORVEX_SHOT_DIR"))
            win::gdi::savePng(win::gdi::screen(), std::filesystem::path(folder) / name);
    }

    static std::string textOf(win::HWND window)
    {
        char text[512] = {};
        win::GetWindowText(window, text, sizeof text);
        return text;
    }

private:
    void installResources()
    {
        std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / "setupres.dll",
                                   hostPathOf(pc().systemDirectory()) / "setupres.dll",
                                   std::filesystem::copy_options::overwrite_existing);
    }
};

} // namespace setup::test
