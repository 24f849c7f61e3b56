// A PC with a stand-in spool manager on a task of its own and a despooler job controller on another, driving the
// fake driver; the test runs the tasks until both wait.
#pragma once

#include "platform/kernel/messages.h"
#include "platform/kernel/tasks.h"
#include "platform/kernel/windowtable.h"
#include "src/spool/despool/job_controller.h"
#include "tests/src/spool/despool/fake_driver.h"
#include "tests/src/spool/despool/stand_in_manager.h"
#include "tests/support/pcfixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace drainer::test {

// The status window as the controller sees it: it notes what it is told, and its window takes the spool messages.
struct View : StatusView {
    win::HWND handle = 0;
    JobController* controller = nullptr;
    std::vector<std::string> shown;
    bool closed = false;

    static View* current;
    static win::LRESULT procedure(win::HWND, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
    {
        auto& c = *current->controller;
        switch (message) {
        case spool::SPL_PAUSEDESPOOL:
            c.pause(lParam != 0);
            return 0;
        case spool::SPL_STOPDESPOOL:
            c.stop(wParam == 1, spool::DespoolEnd(lParam));
            return 0;
        case spool::SPL_JUMPPAGE:
            c.jump(int(lParam));
            return 0;
        default:
            return 0;
        }
    }

    win::HWND window() const override { return handle; }
    void showJob(const std::string& document, const std::string& output) override
    {
        shown.push_back("job " + document + " to " + output);
    }
    void showStatus(int id, const char*, bool) override
    {
        if (id != 0)
            shown.push_back("status " + std::to_string(id));
    }
    void showCounters(std::uint16_t page, std::uint16_t, std::uint16_t copy, std::uint16_t, std::uint16_t band,
                      std::uint16_t bands) override
    {
        shown.push_back("counters page " + std::to_string(page) + " copy " + std::to_string(copy) + " band " +
                        std::to_string(band) + "/" + std::to_string(bands));
    }
    void showPaused(bool paused) override { shown.push_back(paused ? "paused" : "resumed"); }
    void showError(FailedStep step, Error error) override
    {
        shown.push_back("error " + std::to_string(int(step)) + " " + std::to_string(int(error)));
    }
    void disableButtons() override { shown.push_back("buttons off"); }
    void setJobMode(bool) override {}
    void close() override { closed = true; }
};
inline View* View::current = nullptr;

class DespoolerTest : public corvex::test::PcTest {
protected:
    void TearDown() override
    {
        win::kernel::shutdownTasks();
        PcTest::TearDown();
    }

    void writeJournal(const std::vector<std::uint8_t>& bytes)
    {
        writeFile(manager.journal, std::string(bytes.begin(), bytes.end()));
    }

    // Runs one job through a controller on the despooler's own task, to its end. `during` runs after every slice.
    void despool(const std::function<void(JobController&)>& during = {}, JobController** running = nullptr)
    {
        manager.start();
        FakeDriver::current = &fake;
        fake.clearPicture();
        // A test may have bound a real driver instead.
        if (!module.instance())
            module.adopt(fake.table());
        win::kernel::startTask(
            [this, during, running] {
                View::current = &view;
                view.handle = win::kernel::createWindowHandle({0, &View::procedure});
                JobController controller(module, names, ui, view, pumpWaitingMessages);
                view.controller = &controller;
                if (running)
                    *running = &controller;
                controller.start(7, manager.window);
                for (int slices = 0; controller.inJob() && slices < 100000; ++slices) {
                    controller.slice();
                    if (during)
                        during(controller);
                }
                view.controller = nullptr;
                return 0;
            },
            "DRAINER", 0, false);
        win::kernel::runUntilIdle();
    }

    Manager manager;
    View view;
    FakeDriver fake;
    DriverModule module;
    DeviceNames names{"fake", "Corvex", "LPT1:"};
    spool::DespoolerUiInfo ui;
};

} // namespace drainer::test
