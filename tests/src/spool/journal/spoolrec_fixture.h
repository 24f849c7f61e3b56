// A PC with spoolrec's shared state, and a stand-in for the spool manager: a window on a task of its own that
// answers the spool messages as the manager would and notes every one it gets.
#pragma once

#include "platform/kernel/files.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/tasks.h"
#include "src/spool/journal/library.h"
#include "src/spool/journal/registry.h"
#include "src/spool/protocol.h"
#include "tests/support/pcfixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace spoolrec::test {

struct Heard {
    win::UINT message;
    win::WPARAM wParam;
    win::LPARAM lParam;
    bool operator==(const Heard&) const = default;
};

// What the manager stand-in does and what it heard; one at a time.
struct FakeManager {
    std::uint16_t nextJobId = 7;
    bool refuse = false;
    bool makeJournal = true; // creates the journal file, as the manager does
    std::string journalPath = "C:\\SPOOL\\RV123456.~NL";
    std::vector<Heard> heard;
    spool::JobBlock lastJob{};
    spool::InstallBlock lastInstall{};
    win::HWND window = 0;

    static FakeManager* current;

    static win::LRESULT procedure(win::HWND, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
    {
        FakeManager& self = *current;
        if (message < spool::SPL_JOBABORTED || message > spool::SPL_DEVICEMOVED)
            return 0;
        self.heard.push_back(
            {message, wParam, message == spool::SPL_NEWJOB || message == spool::SPL_DEVICEMOVED ? 0 : lParam});
        if (message == spool::SPL_DEVICEMOVED) {
            self.lastInstall = *reinterpret_cast<const spool::InstallBlock*>(lParam);
            return 1;
        }
        if (message != spool::SPL_NEWJOB)
            return 1;
        auto& block = *reinterpret_cast<spool::JobBlock*>(lParam);
        self.lastJob = block;
        if (self.refuse)
            return 0;
        if (self.makeJournal)
            win::_lclose(win::_lcreat(self.journalPath.c_str(), 0));
        std::snprintf(block.journalPath, sizeof block.journalPath, "%s", self.journalPath.c_str());
        return self.nextJobId;
    }

    // Starts the manager's task and registers its window, as the manager does at its start.
    void start()
    {
        current = this;
        win::kernel::startTask(
            [this] {
                window = win::kernel::createWindowHandle({0, &FakeManager::procedure});
                journalSetManagerWindow(1, window);
                win::MSG message;
                while (win::GetMessage(&message, 0, 0, 0))
                    win::DispatchMessage(&message);
                return 0;
            },
            "JOBDESK", 0, false);
        win::kernel::runUntilIdle();
    }
};
inline FakeManager* FakeManager::current = nullptr;

class SpoolrecTest : public corvex::test::PcTest {
protected:
    void SetUp() override
    {
        PcTest::SetUp();
        startLibrary(0, 0);
        writeFile("C:\\WINDOWS\\WIN.INI", "[ports]\r\nLPT1:=\r\nLPT2:=\r\nFILE:=\r\n");
        writeFile("C:\\SPOOL\\KEEP.TXT", "");
    }
    void TearDown() override
    {
        win::kernel::shutdownTasks();
        endLibrary();
        PcTest::TearDown();
    }

    FakeManager manager;
};

} // namespace spoolrec::test
