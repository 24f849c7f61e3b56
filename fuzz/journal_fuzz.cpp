// Journal files as the despooler meets them: the job controller reads the job header, builds the page table and plays
// every page band by band into a driver, as drainer.exe does with a job the spool manager hands it.
//
// The driver is the despooler tests' stand-in, which cuts pages into bands as the real driver does and paints what
// it is asked to draw, so that every record of a page is decoded and drawn.
#include "fuzz/support/fuzz_pc.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/tasks.h"
#include "platform/kernel/windowtable.h"
#include "src/spool/despool/job_controller.h"
#include "tests/src/spool/despool/fake_driver.h"
#include "tests/src/spool/despool/stand_in_manager.h"

#include <cstdint>
#include <string>

namespace {

// The status window, which shows nothing.
struct QuietView : drainer::StatusView {
    win::HWND handle = 0;
    win::HWND window() const override { return handle; }
    void showJob(const std::string&, const std::string&) override {}
    void showStatus(int, const char*, bool) override {}
    void showCounters(std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t) override
    {
    }
    void showPaused(bool) override {}
    void showError(drainer::FailedStep, drainer::Error) override {}
    void disableButtons() override {}
    void setJobMode(bool) override {}
    void close() override {}
};

win::LRESULT quietProcedure(win::HWND, win::UINT, win::WPARAM, win::LPARAM)
{
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    corvex::fuzz::pc();
    static drainer::test::Manager manager;
    if (!manager.window)
        manager.start();
    manager.notices.clear(); // what the despooler posts is not looked at
    corvex::fuzz::putFile(manager.journal, std::span(data, size));

    drainer::test::FakeDriver fake;
    fake.clearPicture();
    drainer::DriverModule module;
    module.adopt(fake.table());
    drainer::DeviceNames names{"fake", "Corvex", "LPT1:"};
    spool::DespoolerUiInfo ui{};
    QuietView view;
    win::kernel::startTask(
        [&] {
            view.handle = win::kernel::createWindowHandle({0, &quietProcedure});
            drainer::JobController controller(module, names, ui, view, drainer::test::pumpWaitingMessages);
            controller.start(7, manager.window);
            // A journal of many pages and copies is cut short; every slice has done some work.
            for (int slices = 0; controller.inJob() && slices < 20000; ++slices)
                controller.slice();
            if (controller.inJob())
                controller.endJob();
            win::kernel::destroyWindowHandle(view.handle);
            return 0;
        },
        "DRAINER", 0, false);
    win::kernel::runUntilIdle();
    return 0;
}
