#include "src/spool/manager/spooler.h"

#include "companions/resbank/managertexts.h"
#include "platform/kernel/files.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/systeminfo.h"
#include "platform/kernel/tasks.h"
#include "platform/machine/machine.h"
#include "platform/machine/storage.h"
#include "platform/user/dialog.h"
#include "src/spool/manager/family.h"
#include "src/spool/manager/journalfiles.h"
#include "src/spool/manager/profile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace jobdesk {

namespace {

namespace text = resbank::manager;

// The one engine of the program, for the timers' callback.
SpoolManager* runningManager = nullptr;

// The DOS environment block, up to the empty entry that ends it.
std::string_view dosEnvironment()
{
    const char* block = win::GetDOSEnvironment();
    std::size_t length = 0;
    while (block[length] != '\0')
        length += std::strlen(block + length) + 1;
    return {block, length};
}

// A text field of a shareable block: up to its room, terminated or not.
std::string_view fieldText(const char* field, std::size_t room)
{
    return {field, strnlen(field, room)};
}

template <std::size_t Room>
void copyField(char (&field)[Room], std::string_view text)
{
    const std::size_t length = std::min(text.size(), Room - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

bool equalWithoutCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::ranges::equal(a, b, [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

std::string upperCase(std::string text)
{
    for (char& character : text)
        character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    return text;
}

bool renameFile(const std::string& from, const std::string& to)
{
    win::machine::Machine* machine = win::machine::runningMachine();
    return machine &&
           machine->storage().rename(machine->resolve(from), machine->resolve(to)) == win::machine::DosError::None;
}

// Whether the file can be opened for reading while others may not write it: a journal that another machine's
// despooler has taken away no longer can.
bool journalStillThere(const std::string& path)
{
    const win::HFILE file = win::_lopen(path.c_str(), win::READ | win::OF_SHARE_DENY_WRITE);
    if (file == win::HFILE_ERROR)
        return false;
    win::_lclose(file);
    return true;
}

// The queues as they are now: a walk that shows a message box goes on from this list, since the box lets spool
// messages run that may delete queues.
std::vector<QueueRecord*> queuesOf(QueueBook& book)
{
    std::vector<QueueRecord*> queues;
    for (QueueRecord& queue : book.queues())
        queues.push_back(&queue);
    return queues;
}

std::vector<JobRecord*> jobsOf(QueueRecord& queue)
{
    std::vector<JobRecord*> jobs;
    for (JobRecord& job : queue.jobs)
        jobs.push_back(&job);
    return jobs;
}

} // namespace

SpoolManager::SpoolManager(win::HWND window, ManagerView view)
    : window_(window), view_(std::move(view)),
      book_([](std::string_view driver) { return driverFamilyTest(driver); },
            [](std::string_view driver, std::string_view device) { return fetchPrinterPicture(driver, device); })
{
    runningManager = this;
}

SpoolManager::~SpoolManager()
{
    if (updateTimer_)
        win::KillTimer(0, updateTimer_);
    if (remoteTimer_)
        win::KillTimer(0, remoteTimer_);
    unbindJournalWriter();
    if (runningManager == this)
        runningManager = nullptr;
}

bool SpoolManager::bindJournalWriter()
{
    journalWriter_ = win::LoadLibrary(ownString(OwnString::JournalWriter));
    if (journalWriter_ < 32) {
        journalWriter_ = 0;
        return false;
    }
    setManagerWindow_ = win::GetProcAddress(journalWriter_, spoolrec::JournalSetManagerWindow);
    if (!setManagerWindow_ || setManagerWindow_(1, window_) == 0) {
        setManagerWindow_ = nullptr;
        return false;
    }
    getLength_ = win::GetProcAddress(journalWriter_, spoolrec::JournalGetLength);
    cancel_ = win::GetProcAddress(journalWriter_, spoolrec::JournalCancel);
    findDespool_ = win::GetProcAddress(journalWriter_, spoolrec::JournalFindDespool);
    return getLength_ && cancel_ && findDespool_;
}

void SpoolManager::unbindJournalWriter()
{
    if (setManagerWindow_)
        setManagerWindow_(0, 0);
    setManagerWindow_ = nullptr;
    getLength_ = nullptr;
    cancel_ = nullptr;
    findDespool_ = nullptr;
    if (journalWriter_)
        win::FreeLibrary(journalWriter_);
    journalWriter_ = 0;
}

bool SpoolManager::start()
{
    if (!book_.initQueues(dosEnvironment()))
        return false;
    if (book_.remoteRoleCount() > 0)
        remoteScan();
    changed();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Finding records again

JobRecord* SpoolManager::findJobById(std::uint16_t id)
{
    for (QueueRecord& queue : book_.queues())
        for (JobRecord& job : queue.jobs)
            if (job.id == id)
                return &job;
    return nullptr;
}

bool SpoolManager::holds(const JobRecord* job) const
{
    for (const QueueRecord& queue : book_.queues())
        for (const JobRecord& each : queue.jobs)
            if (&each == job)
                return true;
    return false;
}

bool SpoolManager::holds(const QueueRecord* queue) const
{
    return std::ranges::any_of(book_.queues(), [queue](const QueueRecord& each) { return &each == queue; });
}

// ---------------------------------------------------------------------------------------------------------------
// Spool messages

win::LRESULT SpoolManager::handleSpoolMessage(win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    const auto id = static_cast<std::uint16_t>(wParam);
    switch (message) {
    case spool::SPL_NEWJOB:
        return lParam ? onNewJob(*reinterpret_cast<spool::JobBlock*>(lParam)) : 0;
    case spool::SPL_JOBPAGE:
        return onJobPage(id);
    case spool::SPL_JOBSPOOLED:
        return onJobSpooled(id, static_cast<std::uint32_t>(lParam));
    case spool::SPL_JOBABORTED:
        return onJobAborted(id);
    case spool::SPL_DEVICEMOVED:
        return lParam ? onDeviceMoved(*reinterpret_cast<const spool::InstallBlock*>(lParam)) : 0;
    case spool::SPL_GETDESPOOLJOB:
        return lParam ? onGetDespoolJob(id, *reinterpret_cast<spool::DespoolJobBlock*>(lParam)) : 0;
    case spool::SPL_DESPOOLPAGE:
        onDespoolPage(id, static_cast<std::uint16_t>(lParam));
        return 0;
    case spool::SPL_DESPOOLPAUSED:
        onDespoolPaused(id, lParam != 0);
        return 0;
    case spool::SPL_DESPOOLDONE:
        onDespoolDone(id, static_cast<spool::DespoolEnd>(lParam));
        return 0;
    default:
        return 0;
    }
}

std::uint16_t SpoolManager::onNewJob(spool::JobBlock& block)
{
    const std::string_view device = fieldText(block.device, sizeof block.device);
    const std::string_view port = fieldText(block.port, sizeof block.port);
    QueueRecord* queue = book_.findQueue(device, port);
    if (!queue)
        queue = book_.findQueue(device);
    if (!queue)
        return 0;
    const bool toFile = block.toFile != 0;
    const std::string& directory = queue->status == QueueStatus::RemoteSpooling && toFile
                                       ? book_.defaultSpoolDirectory()
                                       : book_.spoolDirectoryOf(*queue);
    const auto path = makeJournalName(directory, queue->driver, spool::kPathRoom);
    if (!path)
        return 0;
    JobRecord* job = book_.createJob(queue, block.context, fieldText(block.document, sizeof block.document), *path, 0);
    if (!job) {
        // Nothing is left behind for a job that was refused.
        win::OFSTRUCT info;
        win::OpenFile(path->c_str(), &info, win::OF_DELETE);
        return 0;
    }
    job->task = block.task;
    job->toFile = toFile;
    copyField(block.journalPath, *path);
    changed();
    return job->id;
}

bool SpoolManager::onJobPage(std::uint16_t id)
{
    JobRecord* job = findJobById(id);
    if (!job)
        return false;
    ++job->pages;
    changed();
    return true;
}

bool SpoolManager::onJobSpooled(std::uint16_t id, std::uint32_t length)
{
    JobRecord* job = findJobById(id);
    if (!job)
        return false;
    job->journal = nullptr;
    job->task = 0;
    job->size = length;
    job->state = JobState::Waiting;
    const std::string finished =
        job->path.substr(0, job->path.rfind('.')) + std::string(ownString(OwnString::JournalExtension));
    // A journal that keeps its recording name can still be printed from it; the record names the file that exists.
    const bool renamed = renameFile(job->path, finished);
    if (renamed)
        job->path = finished;
    if (job->keep)
        book_.rememberJob(*job);
    changed();
    return renamed;
}

bool SpoolManager::onJobAborted(std::uint16_t id)
{
    JobRecord* job = findJobById(id);
    if (!job)
        return false;
    deleteJob(job, true);
    return true;
}

bool SpoolManager::onDeviceMoved(const spool::InstallBlock& block)
{
    const std::string device(fieldText(block.device, sizeof block.device));
    const std::string driver(fieldText(block.driver, sizeof block.driver));
    const std::string oldPort(fieldText(block.oldPort, sizeof block.oldPort));
    const std::string newPort(fieldText(block.newPort, sizeof block.newPort));
    QueueRecord* queue = oldPort.empty() ? nullptr : book_.findQueue(device, oldPort);
    // A printer installed again, or moved where it already has a queue, gets no second queue for the pair.
    QueueRecord* existing = newPort.empty() ? nullptr : book_.findQueue(device, newPort);

    if (!newPort.empty() && existing) {
        if (queue && queue != existing) {
            removeDevicePort(device, queue->portName);
            book_.deleteQueue(queue);
        }
    } else if (!newPort.empty() && queue) {
        if (!book_.moveQueue(queue, newPort))
            return false;
        removeDevicePort(device, oldPort);
        addDevicePort(device, queue->driver, newPort);
    } else if (!newPort.empty()) {
        if (!book_.createQueue(device, driver, newPort))
            return false;
        addDevicePort(device, driver, newPort);
    } else if (queue) {
        const std::string port = queue->portName;
        book_.deleteQueue(queue);
        removeDevicePort(device, port);
    }
    changed();
    return true;
}

bool SpoolManager::onGetDespoolJob(std::uint16_t id, spool::DespoolJobBlock& block)
{
    JobRecord* job = findJobById(id);
    if (!job || job->state != JobState::Printing)
        return false;
    job->despooler = block.statusWindow;
    job->task = block.task;
    const QueueRecord& queue = *job->queue;
    block.remoteJob = job->remote ? 1 : 0;
    block.portSpooler = queue.port && queue.port->throughSpooler ? 1 : 0;
    copyField(block.device, queue.device);
    copyField(block.driver, queue.driver);
    copyField(block.port, queue.portName);
    copyField(block.journalPath, job->path);
    changed();
    return true;
}

void SpoolManager::onDespoolPage(std::uint16_t id, std::uint16_t page)
{
    JobRecord* job = findJobById(id);
    if (!job || job->state != JobState::Printing)
        return;
    job->pagePrinting = page;
    changed();
}

void SpoolManager::onDespoolPaused(std::uint16_t id, bool paused)
{
    JobRecord* job = findJobById(id);
    if (!job || job->state != JobState::Printing)
        return;
    job->held = paused;
    changed();
}

void SpoolManager::onDespoolDone(std::uint16_t id, spool::DespoolEnd end)
{
    JobRecord* job = findJobById(id);
    if (!job || job->despooler == 0)
        return;
    QueueRecord& queue = *job->queue;
    if (queue.port && queue.port->activeJob == job)
        queue.port->activeJob = nullptr;
    if (queue.status == QueueStatus::Printing)
        queue.status = end == spool::DespoolEnd::Failed ? QueueStatus::Paused : QueueStatus::Ready;
    job->despooler = 0;
    job->task = 0;
    job->state = JobState::Waiting;
    if (end == spool::DespoolEnd::Stopped) {
        job->held = true;
        moveJobToEnd(*job);
    } else if (end == spool::DespoolEnd::Failed || job->keep) {
        job->held = true;
        // A job that could not be printed outlives the spool manager, however that ends.
        if (end == spool::DespoolEnd::Failed)
            book_.rememberJob(*job);
    } else {
        deleteJob(job, true);
        book_.saveQueueJobList(&queue);
    }
    changed();
}

void SpoolManager::moveJobToEnd(JobRecord& job)
{
    QueueRecord& queue = *job.queue;
    const auto position = std::ranges::find_if(queue.jobs, [&](const JobRecord& each) { return &each == &job; });
    if (std::next(position) != queue.jobs.end()) {
        const std::uint16_t lastPriority = queue.jobs.back().priority;
        queue.jobs.splice(queue.jobs.end(), queue.jobs, position);
        const bool priorityChanged = job.priority != lastPriority;
        job.priority = lastPriority;
        if (job.keep && priorityChanged)
            book_.rememberJob(job);
    }
    book_.saveQueueJobList(&queue);
}

// ---------------------------------------------------------------------------------------------------------------
// The user's commands

void SpoolManager::toggleQueuePause(QueueRecord* queue)
{
    if (!queue->ofThisFamily)
        return;
    switch (queue->status) {
    case QueueStatus::Ready:
    case QueueStatus::Printing:
        queue->status = QueueStatus::Paused;
        break;
    case QueueStatus::Paused:
        queue->status = QueueStatus::Ready;
        break;
    case QueueStatus::RemoteSpooling:
        break;
    }
    changed();
}

void SpoolManager::toggleJobHold(JobRecord* job)
{
    if (job->queue->status == QueueStatus::RemoteSpooling)
        return;
    job->held = !job->held;
    if (job->state == JobState::Printing && job->despooler)
        win::SendMessage(job->despooler, spool::SPL_PAUSEDESPOOL, 0, job->held ? 1 : 0);
    const bool nowHeldAndWaiting = holds(job) && job->heldAndWaiting();
    changed();
    if (nowHeldAndWaiting)
        tryAutoClose();
}

void SpoolManager::toggleJobKeep(JobRecord* job)
{
    job->keep = !job->keep;
    const QueueRecord& queue = *job->queue;
    if (job->keep)
        book_.rememberJob(*job);
    else {
        deleteKeptJob(queue.device, queue.portName, job->id);
        book_.saveQueueJobList(&queue);
    }
    changed();
}

void SpoolManager::deleteJobCommand(JobRecord* job)
{
    if (job->state == JobState::Spooling) {
        // The job goes when the journal writer reports the abort.
        if (job->journal && cancel_)
            cancel_(static_cast<spoolrec::JournalContext*>(job->journal));
        return;
    }
    if (job->state == JobState::Printing && job->despooler) {
        win::SendMessage(job->despooler, spool::SPL_STOPDESPOOL, 0,
                         static_cast<win::LPARAM>(spool::DespoolEnd::Cancelled));
        return;
    }
    QueueRecord* queue = job->queue;
    deleteJob(job, true);
    book_.saveQueueJobList(queue);
}

void SpoolManager::stopJobCommand(JobRecord* job)
{
    if (job->despooler)
        win::SendMessage(job->despooler, spool::SPL_STOPDESPOOL, 0,
                         static_cast<win::LPARAM>(spool::DespoolEnd::Stopped));
}

bool SpoolManager::askKeepJobs()
{
    closing_ = true;
    // Without a question nothing is lost: every job is kept.
    bool keepAll = true;
    if (book_.unsavedJobCount() > 0) {
        const int answer = view_.ask ? view_.ask(text::IDS_ASK_KEEP_JOBS,
                                                 win::MB_YESNOCANCEL | win::MB_ICONQUESTION | win::MB_DEFBUTTON2)
                                     : win::IDNO;
        if (answer == win::IDCANCEL) {
            closing_ = false;
            return false;
        }
        keepAll = answer == win::IDYES;
    }
    for (QueueRecord& queue : book_.queues()) {
        for (JobRecord* job : jobsOf(queue)) {
            if (!holds(job))
                continue;
            if (job->state == JobState::Spooling) {
                // A half-written journal is never worth keeping.
                if (job->journal && cancel_)
                    cancel_(static_cast<spoolrec::JournalContext*>(job->journal));
                if (holds(job))
                    deleteJob(job, true);
                continue;
            }
            if (job->state == JobState::Printing && job->despooler) {
                const bool leaveJournal = keepAll || job->keep;
                win::SendMessage(job->despooler, spool::SPL_STOPDESPOOL, leaveJournal ? 0 : 1,
                                 static_cast<win::LPARAM>(spool::DespoolEnd::Cancelled));
                if (!holds(job))
                    continue;
            }
            if (keepAll)
                writeKeptJob(queue.device, queue.portName, job->id,
                             KeptJob{job->priority, job->document, job->path, job->remote, job->toFile, job->keep});
            else if (!job->keep)
                deleteJob(job, true);
        }
        book_.saveQueueJobList(&queue);
    }
    return true;
}

bool SpoolManager::onSettingsChanged(std::string_view section)
{
    bool reloaded = false;
    if (section.empty() || equalWithoutCase(section, ownString(OwnString::WinIniDevices))) {
        book_.syncQueuesWithWinIni();
        reloaded = true;
    }
    if (section.empty() || equalWithoutCase(section, ownString(OwnString::WinIniWindows))) {
        book_.markDefaultPrinter();
        reloaded = true;
    }
    if (reloaded)
        changed();
    return reloaded;
}

// ---------------------------------------------------------------------------------------------------------------
// Removing jobs, closing by itself, timers

void SpoolManager::deleteJob(JobRecord* job, bool deleteFile)
{
    const bool wasActive = !job->heldAndWaiting();
    book_.deleteJob(job, deleteFile);
    changed();
    if (wasActive)
        tryAutoClose();
}

void SpoolManager::tryAutoClose()
{
    // While the window closes, the deletions of the close must not start another.
    if (closing_ || !automaticClose_ || book_.activeJobCount() != 0)
        return;
    if (view_.close)
        view_.close();
}

void SpoolManager::changed()
{
    updateTimers();
    if (view_.listChanged)
        view_.listChanged();
}

void SpoolManager::updateTimers()
{
    const TimerPeriods& periods = book_.timerPeriods();
    const auto keep = [&](win::UINT& timer, bool wanted, int period) {
        if (wanted && !timer) {
            timer = win::SetTimer(0, 0, static_cast<win::UINT>(period), &SpoolManager::timerTick);
            if (!timer && view_.tell)
                view_.tell(text::IDS_NO_TIMER, win::MB_ICONEXCLAMATION, {});
        } else if (!wanted && timer) {
            win::KillTimer(0, timer);
            timer = 0;
        }
    };
    keep(updateTimer_, book_.jobCount() > 0, periods.update);
    keep(remoteTimer_, book_.remoteRoleCount() > 0, periods.remote);
}

void SpoolManager::timerTick(win::HWND, win::UINT, win::UINT timer, win::DWORD)
{
    SpoolManager* manager = runningManager;
    // A tick that comes while a box of the last one is open waits for the next.
    if (!manager || manager->inTick_)
        return;
    manager->inTick_ = true;
    if (timer == manager->remoteTimer_)
        manager->remoteScan();
    else if (timer == manager->updateTimer_)
        manager->watchAndSchedule();
    manager->inTick_ = false;
}

// ---------------------------------------------------------------------------------------------------------------
// Watching and scheduling

void SpoolManager::watchAndSchedule()
{
    for (QueueRecord* each : queuesOf(book_)) {
        if (!holds(each))
            continue;
        QueueRecord& queue = *each;
        for (JobRecord* job : jobsOf(queue)) {
            if (!holds(each) || !holds(job))
                continue;
            if (job->state == JobState::Spooling) {
                win::DWORD length = 0;
                const bool applicationGone = job->task != 0 && !win::IsTask(job->task);
                const bool journalGone = job->journal && getLength_ &&
                                         getLength_(static_cast<spoolrec::JournalContext*>(job->journal), &length) == 0;
                if (!applicationGone && !journalGone) {
                    if (job->size != length) {
                        job->size = length;
                        changed();
                    }
                    continue;
                }
                const std::string document = job->document;
                deleteJob(job, true);
                if (view_.tell)
                    view_.tell(text::IDS_APPLICATION_GONE, win::MB_ICONHAND, document);
            } else if (job->state == JobState::Printing) {
                // A despooler that ended before it asked for its job left no task to look at, only its
                // registration.
                const bool despoolerGone = job->task != 0 ? !win::IsTask(job->task) : findDespooler(queue) == 0;
                if (!despoolerGone)
                    continue;
                const std::string document = job->document;
                job->despooler = 0;
                job->task = 0;
                job->state = JobState::Waiting;
                if (queue.port && queue.port->activeJob == job)
                    queue.port->activeJob = nullptr;
                toggleJobHold(job);
                toggleQueuePause(&queue);
                book_.rememberJob(*job); // as one that failed to print
                if (view_.tell)
                    view_.tell(text::IDS_DESPOOLER_GONE, win::MB_ICONHAND, document);
            }
        }
    }
    std::vector<PortRecord*> ports;
    for (const PortRecord& port : book_.ports())
        ports.push_back(const_cast<PortRecord*>(&port));
    for (PortRecord* port : ports)
        if (std::ranges::any_of(book_.ports(), [port](const PortRecord& each) { return &each == port; }))
            schedulePort(*port);
}

void SpoolManager::schedulePort(PortRecord& port)
{
    auto& queues = book_.queues();
    if (port.activeJob || port.queueCount == 0 || queues.empty())
        return;
    auto start = std::ranges::find_if(queues, [&](const QueueRecord& queue) { return &queue == port.nextQueue; });
    if (start == queues.end())
        start = queues.begin();
    JobRecord* best = nullptr;
    auto walk = start;
    do {
        QueueRecord& queue = *walk;
        const bool takesPart = queue.ofThisFamily && queue.port == &port &&
                               (queue.status == QueueStatus::Ready || queue.status == QueueStatus::RemoteSpooling);
        if (takesPart) {
            // The jobs of a remote-spooling queue that print on paper are the other machine's to print.
            const auto candidate = std::ranges::find_if(queue.jobs, [&](const JobRecord& job) {
                return job.state == JobState::Waiting && !job.held &&
                       (queue.status != QueueStatus::RemoteSpooling || job.toFile);
            });
            if (candidate != queue.jobs.end() && (!best || candidate->priority > best->priority))
                best = &*candidate;
        }
        if (++walk == queues.end())
            walk = queues.begin();
    } while (walk != start);
    if (!best)
        return;
    auto after = std::ranges::find_if(queues, [&](const QueueRecord& queue) { return &queue == best->queue; });
    if (++after == queues.end())
        after = queues.begin();
    port.nextQueue = &*after;
    launchDespooler(*best);
}

win::HWND SpoolManager::findDespooler(const QueueRecord& queue) const
{
    return findDespool_ ? findDespool_(queue.device.c_str(), queue.portName.c_str()) : 0;
}

void SpoolManager::launchDespooler(JobRecord& job)
{
    QueueRecord& queue = *job.queue;
    job.despooler = 0;
    job.state = JobState::Printing;
    job.pagePrinting = 1;
    if (queue.status == QueueStatus::Ready)
        queue.status = QueueStatus::Printing;
    queue.port->activeJob = &job;
    changed();

    const std::uint16_t id = job.id;
    win::HWND despooler = findDespooler(queue);
    win::HINSTANCE started = 32;
    if (!despooler) {
        const std::string commandLine =
            std::string(ownString(OwnString::Despooler)) + " " + queue.portName + " " + queue.device;
        const std::string device = queue.device, port = queue.portName;
        started = win::WinExec(commandLine, despoolersShown_ ? win::SW_SHOW : win::SW_SHOWMINNOACTIVE);
        if (started >= 32) {
            const win::DWORD since = win::GetTickCount();
            // Spool messages may run meanwhile; the job is printing and its port busy, so nothing starts twice.
            while (!(despooler = findDespool_ ? findDespool_(device.c_str(), port.c_str()) : 0)) {
                if (win::GetTickCount() - since > 2999) {
                    started = 31;
                    break;
                }
                win::Yield();
            }
        }
    }
    JobRecord* again = findJobById(id);
    if (!again || again != &job || job.state != JobState::Printing)
        return;
    if (despooler)
        win::SendMessage(despooler, spool::SPL_STARTDESPOOL, id, static_cast<win::LPARAM>(window_));
    else
        failLaunch(&job, started);
}

void SpoolManager::failLaunch(JobRecord* job, win::HINSTANCE result)
{
    QueueRecord& queue = *job->queue;
    job->state = JobState::Waiting;
    job->despooler = 0;
    if (queue.status == QueueStatus::Printing)
        queue.status = QueueStatus::Ready;
    if (queue.port && queue.port->activeJob == job)
        queue.port->activeJob = nullptr;
    book_.rememberJob(*job); // as one that failed to print
    changed();
    const win::UINT message = result == 8                  ? text::IDS_DESPOOLER_NO_MEMORY
                              : result == 2 || result == 3 ? text::IDS_DESPOOLER_NOT_FOUND
                              : result == 5                ? text::IDS_DESPOOLER_REFUSED
                                                           : text::IDS_DESPOOLER_FAILED;
    if (view_.tell)
        view_.tell(message, win::MB_ICONHAND, {});
    for (QueueRecord& each : book_.queues())
        if (each.ofThisFamily && each.status == QueueStatus::Ready)
            toggleQueuePause(&each);
}

// ---------------------------------------------------------------------------------------------------------------
// Remote spool directories

void SpoolManager::remoteScan()
{
    win::machine::Machine* machine = win::machine::runningMachine();
    for (QueueRecord* each : queuesOf(book_)) {
        if (!holds(each) || !each->remoteRole())
            continue;
        QueueRecord& queue = *each;
        for (JobRecord* job : jobsOf(queue))
            if (holds(each) && holds(job) && job->state == JobState::Waiting &&
                (queue.status == QueueStatus::RemoteSpooling || job->remote) && !journalStillThere(job->path))
                deleteJob(job, false);
        if (!holds(each) || queue.status == QueueStatus::RemoteSpooling || !queue.despoolRemote ||
            queue.remoteDir.empty() || !machine)
            continue;
        const std::string prefix = queue.driver.substr(queue.driver.size() < 2 ? 0 : queue.driver.size() - 2);
        const std::string pattern = prefix + "*" + std::string(ownString(OwnString::JournalExtension));
        auto search = machine->storage().search(machine->resolve(queue.remoteDir), pattern, 0);
        if (!search.ok())
            continue;
        std::string folder = queue.remoteDir;
        if (folder.back() != '\\')
            folder += '\\';
        while (const auto found = search.value->next()) {
            const std::string path = folder + upperCase(found->shortName.empty() ? found->name : found->shortName);
            if (std::ranges::any_of(queue.jobs, [&](const JobRecord& job) { return equalWithoutCase(job.path, path); }))
                continue;
            JobRecord* job = book_.createJob(&queue, nullptr, {}, path, 0);
            if (!job) {
                changed();
                return;
            }
            job->remote = true;
            job->state = JobState::Waiting;
        }
    }
    changed();
}

} // namespace jobdesk
