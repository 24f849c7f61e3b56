#include "src/spool/manager/queues.h"

#include "platform/kernel/files.h"
#include "src/spool/manager/journalfiles.h"
#include "src/spool/manager/profile.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace jobdesk {

namespace {

int compareWithoutCase(std::string_view a, std::string_view b)
{
    for (std::size_t index = 0; index < std::min(a.size(), b.size()); ++index) {
        const int left = std::toupper(static_cast<unsigned char>(a[index]));
        const int right = std::toupper(static_cast<unsigned char>(b[index]));
        if (left != right)
            return left < right ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string_view withoutColon(std::string_view port)
{
    if (!port.empty() && port.back() == ':')
        port.remove_suffix(1);
    return port;
}

std::string upperCase(std::string text)
{
    for (char& character : text)
        character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    return text;
}

template <typename Record>
typename std::list<Record>::iterator positionOf(std::list<Record>& list, const Record* record)
{
    return std::ranges::find_if(list, [record](const Record& each) { return &each == record; });
}

} // namespace

bool portNamesMatch(std::string_view a, std::string_view b)
{
    return compareWithoutCase(withoutColon(a), withoutColon(b)) == 0;
}

QueueBook::QueueBook(std::function<bool(std::string_view driver)> familyTest, PictureSource pictures)
    : familyTest_(std::move(familyTest)), pictures_(std::move(pictures))
{
}

bool QueueBook::initQueues(std::string_view environment)
{
    defaultDirectory_ = jobdesk::defaultSpoolDirectory(environment);
    timerPeriods_ = readTimerPeriods();
    if (!loadQueues() || !syncQueuesWithWinIni())
        return false;
    markDefaultPrinter();
    return true;
}

const std::string& QueueBook::spoolDirectoryOf(const QueueRecord& queue) const
{
    return queue.spoolDir.empty() ? defaultDirectory_ : queue.spoolDir;
}

bool QueueBook::loadQueues()
{
    for (const SectionEntry& entry : sectionEntries(OwnString::DevicesSection, false)) {
        const auto parts = splitList(entry.value);
        if (parts.empty())
            continue;
        for (std::size_t index = 1; index < parts.size(); ++index) {
            QueueRecord* queue = createQueue(entry.key, parts[0], parts[index]);
            if (!queue)
                return false;
            restoreQueueJobs(queue);
        }
    }
    return true;
}

bool QueueBook::syncQueuesWithWinIni()
{
    for (QueueRecord& queue : queues_)
        queue.seenInWinIni = false;
    for (const SectionEntry& entry : sectionEntries(OwnString::WinIniDevices, true)) {
        const std::string value = upperCase(entry.value);
        const auto parts = splitList(value);
        if (parts.empty())
            continue;
        for (std::size_t index = 1; index < parts.size(); ++index) {
            QueueRecord* queue = findQueue(entry.key, parts[index]);
            if (!queue) {
                queue = createQueue(entry.key, parts[0], parts[index]);
                if (!queue)
                    return false;
                addDevicePort(queue->device, queue->driver, parts[index]);
            }
            queue->seenInWinIni = true;
        }
    }
    std::vector<QueueRecord*> gone;
    for (QueueRecord& queue : queues_)
        if (!queue.seenInWinIni)
            gone.push_back(&queue);
    for (QueueRecord* queue : gone) {
        removeDevicePort(queue->device, queue->portName);
        deleteQueue(queue);
    }
    return true;
}

QueueRecord* QueueBook::markDefaultPrinter()
{
    const std::string device = getWinIniString(OwnString::WinIniWindows, OwnString::WinIniDevice).substr(0, 79);
    const auto firstComma = device.find(',');
    const auto secondComma = firstComma == std::string::npos ? firstComma : device.find(',', firstComma + 1);
    QueueRecord* marked = nullptr;
    for (QueueRecord& queue : queues_) {
        queue.defaultPrinter =
            secondComma != std::string::npos &&
            compareWithoutCase(queue.device, std::string_view(device).substr(0, firstComma)) == 0 &&
            compareWithoutCase(queue.driver,
                               std::string_view(device).substr(firstComma + 1, secondComma - firstComma - 1)) == 0 &&
            portNamesMatch(queue.portName, std::string_view(device).substr(secondComma + 1));
        if (queue.defaultPrinter && !marked)
            marked = &queue;
    }
    return marked;
}

QueueRecord* QueueBook::findQueue(std::string_view device, std::optional<std::string_view> port)
{
    for (QueueRecord& queue : queues_)
        if (compareWithoutCase(queue.device, device) == 0 && (!port || portNamesMatch(queue.portName, *port)))
            return &queue;
    return nullptr;
}

QueueRecord* QueueBook::createQueue(std::string_view device, std::string_view driver, std::string_view port)
{
    QueueRecord queue;
    queue.device = device.substr(0, kMostDeviceCharacters);
    queue.driver = driver.substr(0, kMostDriverCharacters);
    queue.portName = port.substr(0, kMostPathCharacters);
    queue.spoolDir = getQueueString(device, port, OwnString::SpoolDirKey).substr(0, kMostPathCharacters);
    queue.remoteDir = getQueueString(device, port, OwnString::RemoteDirKey).substr(0, kMostPathCharacters);
    queue.ofThisFamily = familyTest_ && familyTest_(queue.driver);
    if (queue.ofThisFamily && pictures_)
        queue.picture = pictures_(queue.driver, queue.device);
    queue.despoolRemote = getQueueInt(device, port, OwnString::DespoolRemoteKey, 0) != 0;
    // Only remote spooling outlasts a run; a queue left printing or paused starts ready.
    if (getQueueInt(device, port, OwnString::StatusKey, 0) == static_cast<int>(QueueStatus::RemoteSpooling))
        queue.status = QueueStatus::RemoteSpooling;

    QueueRecord& placed = *queues_.insert(sortedPlaceOf(queue.device, port), std::move(queue));
    if (!attachPort(placed, port)) {
        queues_.erase(positionOf(queues_, &placed));
        return nullptr;
    }
    return &placed;
}

std::list<QueueRecord>::iterator QueueBook::sortedPlaceOf(std::string_view device, std::string_view port)
{
    return std::ranges::find_if(queues_, [&](const QueueRecord& other) {
        const int order = std::string_view(other.device).compare(device);
        return order > 0 || (order == 0 && compareWithoutCase(other.portName, port) >= 0);
    });
}

bool QueueBook::moveQueue(QueueRecord* queue, std::string_view newPort)
{
    const auto position = positionOf(queues_, queue);
    if (position == queues_.end())
        return false;
    detachPort(*queue);
    if (!attachPort(*queue, newPort))
        return false;
    deleteQueueSection(queue->device, queue->portName);
    queue->portName = newPort.substr(0, kMostPathCharacters);
    const std::string& device = queue->device;
    const std::string& port = queue->portName;
    putQueueString(device, port, OwnString::SpoolDirKey, queue->spoolDir);
    putQueueString(device, port, OwnString::RemoteDirKey, queue->remoteDir);
    putQueueInt(device, port, OwnString::StatusKey, static_cast<int>(queue->status));
    putQueueInt(device, port, OwnString::DespoolRemoteKey, queue->despoolRemote ? 1 : 0);
    saveQueueJobList(queue);
    for (const JobRecord& job : queue->jobs)
        if (job.keep)
            rememberJob(job);
    // Taken out for a moment, the queue's place among the others is found without it.
    std::list<QueueRecord> moving;
    moving.splice(moving.begin(), queues_, position);
    queues_.splice(sortedPlaceOf(device, port), moving, moving.begin());
    return true;
}

void QueueBook::deleteQueue(QueueRecord* queue)
{
    const auto position = positionOf(queues_, queue);
    if (position == queues_.end())
        return;
    while (!queue->jobs.empty())
        deleteJob(&queue->jobs.front(), true);
    deleteQueueSection(queue->device, queue->portName);
    detachPort(*queue);
    queues_.erase(position);
}

bool QueueBook::attachPort(QueueRecord& queue, std::string_view port)
{
    auto record = std::ranges::find_if(ports_, [&](const PortRecord& each) { return portNamesMatch(each.name, port); });
    if (record == ports_.end()) {
        PortRecord created;
        created.name = port.substr(0, kMostPathCharacters);
        created.throughSpooler = getPortSpoolerFlag(created.name);
        ports_.push_front(std::move(created));
        record = ports_.begin();
    }
    queue.port = &*record;
    record->nextQueue = &queue;
    ++record->queueCount;
    return true;
}

void QueueBook::detachPort(QueueRecord& queue)
{
    PortRecord* port = queue.port;
    --port->queueCount;
    queue.port = nullptr;
    // A job of the queue printing on the port leaves the port with it: the port is free for its other queues, and
    // the queue no longer prints there.
    if (port->activeJob && port->activeJob->queue == &queue) {
        port->activeJob = nullptr;
        if (queue.status == QueueStatus::Printing)
            queue.status = QueueStatus::Ready;
    }
    // The scheduler may leave any port pointing at any queue, not only at its own, also at the last queue of
    // a port that goes now.
    for (PortRecord& each : ports_)
        if (each.nextQueue == &queue)
            each.nextQueue = firstQueueOn(&each);
    if (port->queueCount == 0)
        ports_.erase(positionOf(ports_, port));
}

QueueRecord* QueueBook::firstQueueOn(const PortRecord* port)
{
    for (QueueRecord& queue : queues_)
        if (queue.port == port)
            return &queue;
    return nullptr;
}

std::optional<std::uint16_t> QueueBook::freeJobId() const
{
    std::vector<bool> taken(65536, false);
    for (const QueueRecord& queue : queues_)
        for (const JobRecord& job : queue.jobs)
            taken[job.id] = true;
    for (std::uint32_t id = 1; id <= 65535; ++id)
        if (!taken[id])
            return static_cast<std::uint16_t>(id);
    return std::nullopt;
}

JobRecord* QueueBook::createJob(QueueRecord* queue, void* journal, std::string_view document, std::string_view path,
                                std::uint16_t rememberedId)
{
    const bool remoteSpooling = queue->status == QueueStatus::RemoteSpooling;
    const std::string& portName = queue->portName;
    JobRecord job;
    job.queue = queue;
    if (rememberedId != 0) {
        auto kept = readKeptJob(queue->device, portName, rememberedId);
        const bool idTaken = std::ranges::any_of(queues_, [&](const QueueRecord& each) {
            return std::ranges::any_of(each.jobs, [&](const JobRecord& other) { return other.id == rememberedId; });
        });
        if (!kept || idTaken) {
            if (!idTaken)
                deleteKeptJob(queue->device, portName, rememberedId);
            return nullptr;
        }
        job.id = rememberedId;
        job.priority = kept->priority;
        job.document = std::move(kept->document);
        job.path = kept->journalPath.substr(0, kMostPathCharacters);
        job.remote = kept->remote;
        job.toFile = kept->toFile;
        job.held = !remoteSpooling;
        job.keep = kept->keep && !remoteSpooling;
        job.state = JobState::Waiting;
        if (!job.keep)
            deleteKeptJob(queue->device, portName, rememberedId);
    } else {
        const auto id = freeJobId();
        if (!id)
            return nullptr;
        job.id = *id;
        job.document = document.substr(0, kMostDocumentCharacters);
        job.path = path.substr(0, kMostPathCharacters);
        job.priority = queue->defaultPriority;
        job.journal = journal;
    }

    const auto facts = journalFileFacts(job.path);
    if (!facts) {
        if (rememberedId != 0)
            deleteKeptJob(queue->device, portName, rememberedId);
        return nullptr;
    }
    job.fileTime = facts->time;
    job.fileDate = facts->date;
    job.size = facts->size;
    if (job.size != 0)
        if (const auto summary = readJournalHeader(job.path)) {
            job.document = summary->document;
            job.pages = summary->pages;
        }

    const auto before =
        std::ranges::find_if(queue->jobs, [&](const JobRecord& other) { return other.priority < job.priority; });
    return &*queue->jobs.insert(before, std::move(job));
}

void QueueBook::deleteJob(JobRecord* job, bool deleteFile)
{
    QueueRecord* queue = job->queue;
    if (queue->port && queue->port->activeJob == job) {
        queue->port->activeJob = nullptr;
        if (queue->status == QueueStatus::Printing)
            queue->status = QueueStatus::Ready;
    }
    if (deleteFile) {
        win::OFSTRUCT info;
        win::OpenFile(job->path.c_str(), &info, win::OF_DELETE);
    }
    // Not only a kept job is remembered: one that failed to print is too.
    deleteKeptJob(queue->device, queue->portName, job->id);
    queue->jobs.erase(positionOf(queue->jobs, job));
}

void QueueBook::restoreQueueJobs(QueueRecord* queue)
{
    for (const std::uint16_t id : readQueueJobList(queue->device, queue->portName))
        createJob(queue, nullptr, {}, {}, id);
}

bool QueueBook::saveQueueJobList(const QueueRecord* queue) const
{
    std::vector<std::uint16_t> ids;
    for (const JobRecord& job : queue->jobs)
        if (job.state != JobState::Spooling)
            ids.push_back(job.id);
    ids.resize(std::min(ids.size(), kMostRememberedJobs));
    return jobdesk::saveQueueJobList(queue->device, queue->portName, ids);
}

bool QueueBook::rememberJob(const JobRecord& job) const
{
    const QueueRecord& queue = *job.queue;
    const KeptJob kept{job.priority, job.document, job.path, job.remote, job.toFile, job.keep};
    return writeKeptJob(queue.device, queue.portName, job.id, kept) && saveQueueJobList(&queue);
}

std::size_t QueueBook::jobCount() const
{
    std::size_t count = 0;
    for (const QueueRecord& queue : queues_)
        count += queue.jobs.size();
    return count;
}

std::size_t QueueBook::activeJobCount() const
{
    std::size_t count = 0;
    for (const QueueRecord& queue : queues_)
        count += static_cast<std::size_t>(
            std::ranges::count_if(queue.jobs, [](const JobRecord& job) { return !job.heldAndWaiting(); }));
    return count;
}

std::size_t QueueBook::unsavedJobCount() const
{
    std::size_t count = 0;
    for (const QueueRecord& queue : queues_)
        if (queue.status != QueueStatus::RemoteSpooling)
            count += static_cast<std::size_t>(
                std::ranges::count_if(queue.jobs, [](const JobRecord& job) { return !job.keep; }));
    return count;
}

std::size_t QueueBook::remoteRoleCount() const
{
    return static_cast<std::size_t>(std::ranges::count_if(queues_, &QueueRecord::remoteRole));
}

} // namespace jobdesk
