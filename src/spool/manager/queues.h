// The spool manager's records: one queue for every device and port that win.ini [devices] names, one port record for
// every port a queue prints to, one job for every journal it knows. `QueueBook` builds them from jobdesk.ini and
// win.ini, keeps them in step, and creates, remembers and deletes jobs.
//
// List order is each queue in queue order followed directly by its jobs in job order. Queues are sorted by device
// (with case) and then port (without case); jobs by descending priority, first come first served among equals.
#pragma once

#include "platform/win/types.h"
#include "src/spool/manager/settings.h"

#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jobdesk {

struct PortRecord;
struct QueueRecord;

enum class QueueStatus : std::uint8_t { Ready = 0, Printing = 1, Paused = 2, RemoteSpooling = 3 };
enum class JobState : std::uint8_t { Spooling = 0, Waiting = 1, Printing = 2 };

inline constexpr std::size_t kMostDeviceCharacters = 31;
inline constexpr std::size_t kMostDriverCharacters = 12;
inline constexpr std::size_t kMostPathCharacters = 255;
inline constexpr std::uint16_t kDefaultJobPriority = 50;

struct JobRecord {
    QueueRecord* queue = nullptr;
    std::uint16_t id = 0; // 1..65535
    std::uint16_t priority = kDefaultJobPriority;
    std::string document;                     // at most 127 characters; empty shows as the nameless document's text
    std::string path;                         // the journal file
    std::uint16_t fileTime = 0, fileDate = 0; // DOS stamp of the journal when the job was created
    std::uint16_t pages = 0;
    std::uint32_t size = 0;
    std::uint16_t pagePrinting = 1;
    void* journal = nullptr; // the journal writer's context while the job is recorded
    win::HWND despooler = 0;
    win::HTASK task = 0; // the printing application's while spooling, the despooler's while printing
    bool remote = false; // the journal was taken from a remote directory
    bool toFile = false;
    bool held = false;
    bool keep = false; // remembered between runs, not deleted after printing
    JobState state = JobState::Spooling;

    bool heldAndWaiting() const { return held && state == JobState::Waiting; }
};

struct QueueRecord {
    PortRecord* port = nullptr;
    std::string device; // as in win.ini [devices], at most 31 characters
    std::string driver; // base name, at most 12 characters
    // The port as this queue was given it: its section and its [Devices] entry use this spelling, which may differ
    // from the shared port record's.
    std::string portName;
    std::string spoolDir;  // empty: the default spool directory
    std::string remoteDir; // scanned for journals of other machines
    std::uint16_t defaultPriority = kDefaultJobPriority;
    bool ofThisFamily = false; // its driver passed the family test
    bool seenInWinIni = false; // during a rescan of win.ini [devices]
    bool despoolRemote = false;
    bool defaultPrinter = false;
    QueueStatus status = QueueStatus::Ready;
    std::list<JobRecord> jobs;
    // The driver's queue pictures, a packed DIB of four 20 x 20 pictures one above the other; empty: the program's.
    std::vector<std::uint8_t> picture;

    bool remoteRole() const { return status == QueueStatus::RemoteSpooling || despoolRemote; }
};

struct PortRecord {
    std::string name; // as the first queue gave it
    int queueCount = 0;
    bool throughSpooler = false;      // [Ports] marks the port for the Windows print spooler
    QueueRecord* nextQueue = nullptr; // where the next scheduling round starts
    JobRecord* activeJob = nullptr;
};

// Port names are equal without case; a trailing colon on either is ignored, nothing else.
bool portNamesMatch(std::string_view a, std::string_view b);

class QueueBook {
public:
    // `familyTest` answers whether a driver belongs to this printing system.
    using PictureSource = std::function<std::vector<std::uint8_t>(std::string_view driver, std::string_view device)>;
    explicit QueueBook(std::function<bool(std::string_view driver)> familyTest, PictureSource pictures = {});

    // The start: the default spool directory (from `environment`, the DOS environment block, when jobdesk.ini names
    // none), the timer periods, the queues of jobdesk.ini, then those of win.ini, and the default printer.
    bool initQueues(std::string_view environment);
    const std::string& defaultSpoolDirectory() const { return defaultDirectory_; }
    void setDefaultSpoolDirectory(std::string directory) { defaultDirectory_ = std::move(directory); }
    // Where the queue's journals are created.
    const std::string& spoolDirectoryOf(const QueueRecord& queue) const;
    // The periods of timers started from now on.
    const TimerPeriods& timerPeriods() const { return timerPeriods_; }
    void setTimerPeriods(const TimerPeriods& periods) { timerPeriods_ = periods; }

    // Builds the queues of jobdesk.ini [Devices] with their remembered jobs; false when a queue cannot be made.
    bool loadQueues();
    // Adds the queues of win.ini [devices] that are missing (recording them in [Devices]), deletes those no longer
    // there; false when a queue cannot be made.
    bool syncQueuesWithWinIni();
    // Marks the queue of win.ini [windows] device= as the default printer; returns it.
    QueueRecord* markDefaultPrinter();

    QueueRecord* findQueue(std::string_view device, std::optional<std::string_view> port = std::nullopt);
    QueueRecord* createQueue(std::string_view device, std::string_view driver, std::string_view port);
    // Deletes its jobs with their journals, its section and its port link; every port record that names it as the
    // next queue to schedule is moved on.
    void deleteQueue(QueueRecord* queue);
    // The printer moved to another port: the queue takes the new port's record, its settings and remembered jobs
    // move to the section of the new name, and it takes its sorted place again. False when no port record can be
    // made.
    bool moveQueue(QueueRecord* queue, std::string_view newPort);

    // A new job: a remembered one by its id (0 = new), or a new one with its journal context, document and path.
    JobRecord* createJob(QueueRecord* queue, void* journal, std::string_view document, std::string_view path,
                         std::uint16_t rememberedId);
    // A deleted job leaves its port: the port's active job and its queue's printing status are cleared, and
    // jobdesk.ini forgets it.
    void deleteJob(JobRecord* job, bool deleteFile);
    void restoreQueueJobs(QueueRecord* queue);
    bool saveQueueJobList(const QueueRecord* queue) const;
    // Writes the job's four keys and its queue's job list, so that the next run restores it.
    bool rememberJob(const JobRecord& job) const;

    const std::list<QueueRecord>& queues() const { return queues_; }
    std::list<QueueRecord>& queues() { return queues_; }
    const std::list<PortRecord>& ports() const { return ports_; }
    std::size_t jobCount() const;
    // Jobs that are not held and waiting: when none are left the spool manager may close by itself.
    std::size_t activeJobCount() const;
    // Jobs that would be lost at exit: not kept, in a queue that is not remote spooling.
    std::size_t unsavedJobCount() const;
    std::size_t remoteRoleCount() const;

private:
    bool attachPort(QueueRecord& queue, std::string_view port);
    void detachPort(QueueRecord& queue);
    QueueRecord* firstQueueOn(const PortRecord* port);
    std::list<QueueRecord>::iterator sortedPlaceOf(std::string_view device, std::string_view port);
    std::optional<std::uint16_t> freeJobId() const;

    std::function<bool(std::string_view)> familyTest_;
    PictureSource pictures_;
    std::list<QueueRecord> queues_;
    std::list<PortRecord> ports_; // newest first
    std::string defaultDirectory_;
    TimerPeriods timerPeriods_;
};

} // namespace jobdesk
