#include "src/spool/despool/job_controller.h"

#include "platform/kernel/memory.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/tasks.h"
#include "platform/kernel/toolhelp.h"

#include <cstring>

namespace drainer {

using spool::DespoolEnd;

namespace {

constexpr std::uint32_t kSliceMs = 50;
constexpr std::uint32_t kRetryWaitMs = 1000;
// The channel code that carries the driver's own text.
constexpr win::WORD kDriverTextCode = 20;

// The status text of a channel error code; 0 for none.
int channelStatusText(win::WORD code, const char* text)
{
    if (code == 0)
        return 0;
    if (code <= 7)
        return 15203 + code - 1;
    if (code == 8)
        return 15219;
    if (code <= 15)
        return 15210 + code - 9;
    if (code <= 18)
        return 15217;
    if (code == 19)
        return 15218;
    if (code == kDriverTextCode)
        return text ? status_text::DriverText : 0;
    return 15219;
}

template <std::size_t N>
void copyText(char (&to)[N], const std::string& from)
{
    std::strncpy(to, from.c_str(), N - 1);
    to[N - 1] = '\0';
}

// The controller of this program's job, which the driver's retry callback reaches.
JobController* active = nullptr;

} // namespace

win::WORD despoolAbortProc(win::WORD code, const char* text, win::WORD)
{
    return active ? active->retry(code, text) : 1;
}

JobController::~JobController()
{
    if (active == this)
        active = nullptr;
}

JobController::JobController(DriverModule& driver, const DeviceNames& names, spool::DespoolerUiInfo& ui,
                             StatusView& view, MessagePump pump)
    : driver_(driver), names_(names), ui_(ui), view_(view), pump_(std::move(pump)), context_(driver_, names),
      player_(reader_, context_)
{
    player_.setPump(pump_);
    active = this;
}

void JobController::post(win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    if (manager_)
        win::PostMessage(manager_, message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------------------------
// Requests

void JobController::start(std::uint16_t jobId, win::HWND manager)
{
    // One job at a time: the spool manager starts the next one after this one's end notice.
    if (state_ != JobState::NoJob)
        return;
    jobId_ = jobId;
    manager_ = manager;
    state_ = JobState::StartRequested;
    endStatus_.reset();
    paused_ = false;
    jump_ = kNextPage;
    view_.setJobMode(true);
}

void JobController::pause(bool paused)
{
    if (endStatus_ || paused == paused_)
        return;
    view_.showPaused(paused);
    paused_ = paused;
    view_.showStatus(status_text::Derived, nullptr, false);
    if (context_.isOpen())
        context_.jobState(spool::JobStateAction::TogglePause);
    post(spool::SPL_DESPOOLPAUSED, jobId_, paused ? 1 : 0);
}

void JobController::stop(bool deleteJournal, DespoolEnd status)
{
    if (deleteJournal)
        deleteJournal_ = true;
    if (paused_)
        win::SendMessage(view_.window(), spool::SPL_PAUSEDESPOOL, 0, 0);
    // A job already ending keeps the status it ends with.
    if (!endStatus_)
        endStatus_ = status;
    view_.showStatus(status_text::Derived, nullptr, false);
    if (context_.isOpen())
        context_.jobState(spool::JobStateAction::Cancel);
}

void JobController::jump(int request)
{
    jump_ = request;
    if (paused_)
        win::SendMessage(view_.window(), spool::SPL_PAUSEDESPOOL, 0, 0);
}

void JobController::report(FailedStep step, Error error)
{
    if (endStatus_)
        return;
    if (error == kUserAbort) {
        endStatus_ = DespoolEnd::Cancelled;
    } else {
        endStatus_ = DespoolEnd::Failed;
        view_.showError(step, error);
    }
    view_.disableButtons();
}

// ---------------------------------------------------------------------------------------------------------------
// Slices

void JobController::slice()
{
    const auto began = win::GetTickCount();
    for (;;) {
        if (state_ == JobState::NoJob || paused_)
            return;
        if (endStatus_) {
            endJob();
            return;
        }
        const bool record = state_ == JobState::InBand;
        step();
        if (!record || win::GetTickCount() - began >= kSliceMs)
            return;
    }
}

void JobController::step()
{
    switch (state_) {
    case JobState::StartRequested:
        if (const auto error = openJob(); failed(error))
            report(FailedStep::OpeningJob, error);
        return;
    case JobState::BeforePage:
        if (const auto error = startPage(); failed(error))
            report(FailedStep::Page, error);
        return;
    case JobState::BetweenBands:
        if (const auto error = bandStep(); failed(error))
            report(FailedStep::Band, error);
        return;
    case JobState::InBand: {
        if (jump_ != kNextPage) {
            state_ = JobState::BetweenBands;
            return;
        }
        const auto error = player_.recordStep();
        if (error == Error::EndOfBand)
            state_ = JobState::BetweenBands;
        else if (failed(error))
            report(FailedStep::Record, error);
        return;
    }
    case JobState::DocumentDone:
        endJob();
        return;
    case JobState::JournalOpen:
    case JobState::DriverOpen:
    case JobState::NoJob:
        return;
    }
}

Error JobController::openJob()
{
    const auto handle = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_DDESHARE, sizeof(spool::DespoolJobBlock));
    if (!handle)
        return Error::OutOfMemory;
    auto* block = static_cast<spool::DespoolJobBlock*>(win::GlobalLock(handle));
    if (!block) {
        win::GlobalFree(handle);
        return Error::OutOfMemory;
    }
    std::memset(block, 0, sizeof *block);
    block->version = spool::kBlockVersion;
    block->statusWindow = view_.window();
    block->task = win::GetCurrentTask();
    const bool given =
        manager_ && win::SendMessage(manager_, spool::SPL_GETDESPOOLJOB, jobId_, reinterpret_cast<win::LPARAM>(block));
    block->journalPath[sizeof block->journalPath - 1] = '\0';
    const std::string path = block->journalPath;
    const bool remote = block->remoteJob != 0;
    win::GlobalUnlock(handle);
    win::GlobalFree(handle);
    if (!given)
        return Error::NotDefined;

    deleteJournal_ = false;
    if (const auto error = reader_.open(path); failed(error))
        return error;
    state_ = JobState::JournalOpen;
    JobHeader header;
    if (const auto error = reader_.readJobHeader(header); failed(error))
        return error;
    const std::string output = remote || header.output == header.port ? names_.port : header.output;
    view_.showJob(header.document, output);
    if (const auto error = pages_.build(reader_, context_, header.devmode, header.pageCount, header.colorBlock);
        failed(error))
        return error;
    context_.setOwner(view_.window());
    if (const auto error = context_.open(header.devmode); failed(error))
        return error;
    state_ = JobState::DriverOpen;

    if (const auto error = context_.setAbortProc(despoolAbortProc); failed(error))
        return error;
    const spool::ChannelOwnerRequest owner{1, ui_.driverData, view_.window()};
    spool::DespoolDocInfo info;
    info.document = header.document.c_str();
    info.output = output.c_str();
    info.totalSheets = std::uint16_t(pages_.totalSheets());
    info.pageCount = pages_.pageCount();
    if (const auto error = context_.startDocument(owner, header.document.c_str(), info); failed(error))
        return error;
    state_ = JobState::BeforePage;
    return Error::None;
}

Error JobController::startPage()
{
    if (const auto error = pages_.preparePage(reader_, context_); failed(error))
        return error;
    spool::RecordType type{};
    if (const auto error = reader_.readType(type); failed(error))
        return error;
    if (type != spool::RecordType::PageStart)
        return Error::NotDefined;
    spool::JournalPageHeader header{};
    if (const auto error = reader_.read(header); failed(error))
        return error;
    player_.startPage(header);
    post(spool::SPL_DESPOOLPAGE, jobId_, pages_.currentPage());
    state_ = JobState::BetweenBands;
    return Error::None;
}

Error JobController::bandStep()
{
    BandStep next{};
    if (const auto error = player_.bandStep(pages_, jump_, next); failed(error))
        return error;
    switch (next) {
    case BandStep::Band:
        state_ = JobState::InBand;
        showCounters();
        break;
    case BandStep::Skipped:
    case BandStep::PageAgain:
        break;
    case BandStep::NextPage:
        state_ = JobState::BeforePage;
        break;
    case BandStep::DocumentDone:
        state_ = JobState::DocumentDone;
        break;
    }
    return Error::None;
}

void JobController::showCounters()
{
    view_.showCounters(pages_.currentPage(), pages_.pageCount(), pages_.currentCopy(), pages_.jobCopies(),
                       player_.bandNumber(), player_.bandCount());
}

void JobController::endJob()
{
    if (state_ == JobState::NoJob)
        return;
    if (state_ >= JobState::BeforePage) {
        player_.endJob();
        // A document that fails at its very end has not printed.
        if (endStatus_)
            context_.abortDocument();
        else if (const auto error = context_.endDocument(); failed(error))
            report(FailedStep::Page, error);
    }
    if (state_ >= JobState::DriverOpen)
        context_.close();
    if (state_ >= JobState::JournalOpen) {
        reader_.deleteOnClose(deleteJournal_);
        reader_.close();
    }
    const auto status = endStatus_.value_or(DespoolEnd::Printed);
    if (jobId_ != 0)
        post(spool::SPL_DESPOOLDONE, jobId_, win::LPARAM(status));
    manager_ = 0;
    state_ = JobState::NoJob;
    view_.showStatus(status_text::Derived, nullptr, false);
    if (ui_.stayOpen == 0)
        view_.close();
    else
        view_.setJobMode(false);
}

// ---------------------------------------------------------------------------------------------------------------
// The retry callback

win::WORD JobController::retry(win::WORD code, const char* text)
{
    if (endStatus_)
        return 1;
    const int id = channelStatusText(code, text);
    view_.showStatus(id, text, id != 0);
    if (id == 0 && code != kDriverTextCode)
        return 0;
    auto began = win::GetTickCount();
    while (!endStatus_) {
        if (paused_)
            began = win::GetTickCount(); // a pause holds the wait
        else if (win::GetTickCount() - began >= kRetryWaitMs)
            break;
        if (pump_ && !pump_())
            break;
    }
    return endStatus_ ? 1 : 0;
}

} // namespace drainer
