// The job controller runs one print job at a time: it waits for the spool manager's start request, asks the manager
// for the job, opens the journal and builds its page table, enables the driver in render mode, walks the pages,
// copies and bands through the band player, and ends the document, reporting the end status to the manager.
//
// It never blocks. The work is cut into slices of at most 50 ms, between which the program's message loop runs, so
// that the status window, the manager's requests and the driver's retry callback stay responsive. Pause, stop and
// jump requests arrive as messages and only set variables; the next slice acts on them.
#pragma once

#include "src/spool/despool/band_player.h"
#include "src/spool/despool/driver_link.h"
#include "src/spool/despool/errors.h"
#include "src/spool/despool/journal_reader.h"
#include "src/spool/despool/page_table.h"
#include "src/spool/protocol.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace drainer {

enum class JobState {
    StartRequested = 0,
    JournalOpen = 1, // only reached as a failure point
    DriverOpen = 2,  // only reached as a failure point
    BeforePage = 4,
    BetweenBands = 5,
    InBand = 6,
    DocumentDone = 7,
    NoJob = 8,
};

// The step that failed, which the error box names.
enum class FailedStep : win::UINT {
    OpeningJob = 16001,
    Page = 16002, // starting or ending a page
    Band = 16003,
    Record = 16004,
};

// What the controller shows in the status window and asks of it.
class StatusView {
public:
    virtual ~StatusView() = default;
    virtual win::HWND window() const = 0;
    virtual void showJob(const std::string& document, const std::string& output) = 0;
    // A status text id (0: derived from the job's state), or the driver's own text with id -1.
    virtual void showStatus(int id, const char* text, bool beep) = 0;
    virtual void showCounters(std::uint16_t page, std::uint16_t pages, std::uint16_t copy, std::uint16_t copies,
                              std::uint16_t band, std::uint16_t bands) = 0;
    virtual void showPaused(bool paused) = 0;
    virtual void showError(FailedStep step, Error error) = 0;
    virtual void disableButtons() = 0;
    virtual void setJobMode(bool job) = 0;
    // Closes the window, which ends the program.
    virtual void close() = 0;
};

// Status text ids of the window.
namespace status_text {
inline constexpr int Derived = 0;
inline constexpr int DriverText = -1;
inline constexpr int Stopping = 15201;
inline constexpr int Paused = 15202;
} // namespace status_text

// The procedure that the driver calls back after a failed write to its output, for the program's controller.
win::WORD despoolAbortProc(win::WORD code, const char* text, win::WORD unused);

class JobController {
public:
    // `pump` runs the program's message pump once and returns false when the program is to quit.
    JobController(DriverModule& driver, const DeviceNames& names, spool::DespoolerUiInfo& ui, StatusView& view,
                  MessagePump pump);
    ~JobController();
    JobController(const JobController&) = delete;
    JobController& operator=(const JobController&) = delete;

    // The spool messages of the status window. A start while a job runs is refused.
    void start(std::uint16_t jobId, win::HWND manager);
    void pause(bool paused);
    void stop(bool deleteJournal, spool::DespoolEnd status);
    void jump(int request);

    // Runs one slice of the job; does nothing without one.
    void slice();
    // Ends the job wherever it stands, as a stop does, and reports it.
    void endJob();

    // The driver's retry callback of its output channel: 1 gives up, 0 retries.
    win::WORD retry(win::WORD code, const char* text);

    JobState state() const { return state_; }
    std::optional<spool::DespoolEnd> endStatus() const { return endStatus_; }
    bool paused() const { return paused_; }
    bool inJob() const { return state_ != JobState::NoJob; }
    DriverContext& driverContext() { return context_; }

private:
    void step();
    Error openJob();
    Error startPage();
    Error bandStep();
    void report(FailedStep step, Error error);
    void showCounters();
    void post(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

    DriverModule& driver_;
    DeviceNames names_;
    spool::DespoolerUiInfo& ui_;
    StatusView& view_;
    MessagePump pump_;

    JournalReader reader_;
    PageTable pages_;
    DriverContext context_;
    BandPlayer player_;

    JobState state_ = JobState::NoJob;
    std::optional<spool::DespoolEnd> endStatus_;
    bool paused_ = false;
    int jump_ = kNextPage;
    bool deleteJournal_ = false;
    std::uint16_t jobId_ = 0;
    win::HWND manager_ = 0;
};

} // namespace drainer
