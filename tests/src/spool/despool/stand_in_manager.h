// The despooler's partners in its tests and fuzz target: a stand-in spool manager on a task of its own, which hands
// out the journal and notes what the despooler posts, and the message pump a job controller is given.
#pragma once

#include "platform/kernel/messages.h"
#include "platform/kernel/tasks.h"
#include "platform/kernel/windowtable.h"
#include "src/spool/protocol.h"

#include <cstdio>
#include <string>
#include <vector>

namespace drainer::test {

struct Notice {
    win::UINT message;
    win::WPARAM wParam;
    win::LPARAM lParam;
    bool operator==(const Notice&) const = default;
};

// Answers SPL_GETDESPOOLJOB with the journal, and notes what the despooler posts.
struct Manager {
    std::string journal = "C:\\SPOOL\\JOB.JNL";
    bool refuse = false;
    bool remote = false;
    std::vector<Notice> notices;
    win::HWND window = 0;

    static Manager* current;
    static win::LRESULT procedure(win::HWND, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
    {
        Manager& self = *current;
        if (message == spool::SPL_GETDESPOOLJOB) {
            if (self.refuse)
                return 0;
            auto& block = *reinterpret_cast<spool::DespoolJobBlock*>(lParam);
            std::snprintf(block.journalPath, sizeof block.journalPath, "%s", self.journal.c_str());
            block.remoteJob = self.remote;
            return 1;
        }
        if (message >= spool::SPL_DESPOOLPAGE && message <= spool::SPL_DESPOOLDONE)
            self.notices.push_back({message, wParam, lParam});
        return 0;
    }

    void start()
    {
        current = this;
        win::kernel::startTask(
            [this] {
                window = win::kernel::createWindowHandle({0, &Manager::procedure});
                win::MSG message;
                while (win::GetMessage(&message, 0, 0, 0))
                    win::DispatchMessage(&message);
                return 0;
            },
            "JOBDESK", 0, false);
        win::kernel::runUntilIdle();
    }
};
inline Manager* Manager::current = nullptr;

// Dispatches the messages waiting for the calling task; the controller goes on.
inline bool pumpWaitingMessages()
{
    win::MSG message;
    while (win::PeekMessage(&message, 0, 0, 0, win::PM_REMOVE))
        win::DispatchMessage(&message);
    return true;
}

} // namespace drainer::test
