// The spool manager's engine: it binds the journal writer, answers the spool messages of the journal writer and the
// despoolers, carries out the user's job and queue commands, schedules waiting jobs onto free ports on every tick of
// its update timer, starts the despoolers, watches for programs that died, scans remote spool directories, and knows
// when it may close by itself. The window (window.h) shows what it holds and hands it the user's commands.
//
// Everything runs in the spool manager's task. A message box or a despooler's start lets other messages run, and
// those may delete jobs: no record found before such a wait is used after it without being found again.
#pragma once

#include "platform/win/types.h"
#include "src/spool/journal/spoolrec.h"
#include "src/spool/manager/queues.h"
#include "src/spool/protocol.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace jobdesk {

template <const auto& Declaration>
using EntryOf = typename std::decay_t<decltype(Declaration)>::Function;

// What the engine asks of the window that shows it.
struct ManagerView {
    // The records changed: the list is to be shown again.
    std::function<void()> listChanged;
    // A question (a resource library text id, MessageBox buttons and icon); the answer is IDYES, IDNO, ...
    std::function<int(win::UINT textId, win::UINT type)> ask;
    // A message (resource library text id, MessageBox icon), after a first line such as a document's name.
    std::function<void(win::UINT textId, win::UINT icon, std::string_view firstLine)> tell;
    // The automatic close: the window is to close as on WM_CLOSE.
    std::function<void()> close;
};

class SpoolManager {
public:
    // `window` receives the despoolers' messages and is registered with the journal writer.
    SpoolManager(win::HWND window, ManagerView view);
    ~SpoolManager();
    SpoolManager(const SpoolManager&) = delete;
    SpoolManager& operator=(const SpoolManager&) = delete;

    // Binds the journal writer and registers the window with it; false when the library, an entry or the
    // registration is missing.
    bool bindJournalWriter();
    void unbindJournalWriter();
    // Builds the queues, starts the timers the jobs and queues need and runs a first remote scan.
    bool start();

    // Set when the journal writer started the spool manager for a job; cleared when the user opens its window.
    void setAutomaticClose(bool automatic) { automaticClose_ = automatic; }
    bool automaticClose() const { return automaticClose_; }
    // Whether despoolers start shown.
    void setDespoolersShown(bool shown) { despoolersShown_ = shown; }

    // ---- spool messages
    win::LRESULT handleSpoolMessage(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
    std::uint16_t onNewJob(spool::JobBlock& block);
    bool onJobPage(std::uint16_t id);
    bool onJobSpooled(std::uint16_t id, std::uint32_t length);
    bool onJobAborted(std::uint16_t id);
    bool onDeviceMoved(const spool::InstallBlock& block);
    bool onGetDespoolJob(std::uint16_t id, spool::DespoolJobBlock& block);
    void onDespoolPage(std::uint16_t id, std::uint16_t page);
    void onDespoolPaused(std::uint16_t id, bool paused);
    void onDespoolDone(std::uint16_t id, spool::DespoolEnd end);

    // ---- the user's commands
    void toggleQueuePause(QueueRecord* queue);
    void toggleJobHold(JobRecord* job);
    void toggleJobKeep(JobRecord* job);
    void deleteJobCommand(JobRecord* job);
    void stopJobCommand(JobRecord* job);
    // Before the window closes or the session ends: false when the user cancels.
    bool askKeepJobs();
    // win.ini changed; `section` empty for any section. True when something was read again.
    bool onSettingsChanged(std::string_view section);

    // The queues' settings or the timer periods changed: the timers that the queues now need run, and the list is
    // shown again.
    void settingsApplied() { changed(); }

    // ---- the timers' work
    void watchAndSchedule();
    void schedulePort(PortRecord& port);
    void remoteScan();

    QueueBook& book() { return book_; }
    JobRecord* findJobById(std::uint16_t id);
    // Whether the record is still held (it may have gone while a box was open).
    bool holds(const JobRecord* job) const;
    bool holds(const QueueRecord* queue) const;
    bool closing() const { return closing_; }

private:
    void launchDespooler(JobRecord& job);
    win::HWND findDespooler(const QueueRecord& queue) const;
    void failLaunch(JobRecord* job, win::HINSTANCE result);
    void moveJobToEnd(JobRecord& job);
    void deleteJob(JobRecord* job, bool deleteFile);
    void tryAutoClose();
    void updateTimers();
    void changed();
    static void timerTick(win::HWND, win::UINT, win::UINT timer, win::DWORD);

    win::HWND window_;
    ManagerView view_;
    QueueBook book_;
    win::HINSTANCE journalWriter_ = 0;
    EntryOf<spoolrec::JournalSetManagerWindow> setManagerWindow_ = nullptr;
    EntryOf<spoolrec::JournalGetLength> getLength_ = nullptr;
    EntryOf<spoolrec::JournalCancel> cancel_ = nullptr;
    EntryOf<spoolrec::JournalFindDespool> findDespool_ = nullptr;
    win::UINT updateTimer_ = 0;
    win::UINT remoteTimer_ = 0;
    bool inTick_ = false;
    bool automaticClose_ = false;
    bool despoolersShown_ = true;
    bool closing_ = false;
};

} // namespace jobdesk
