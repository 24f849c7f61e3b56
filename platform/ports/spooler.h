// The system's print spooler, as the GDI print-job functions reach it.
//
// OpenJob starts a job for a port, StartSpoolPage and EndSpoolPage bracket its pages, WriteSpool adds bytes, CloseJob
// queues it for printing and DeleteJob throws it away. The spooler sends a queued job to the printer on the job's port
// once that printer is ready, in the order the jobs were closed. Tests can turn the spooler off, make writes fail
// (a full disk), and look at the jobs that wait.
#pragma once

#include "platform/printer/printer.h"
#include "platform/win/types.h"

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace win {

using HPJOB = HANDLE;

inline constexpr INT SP_ERROR = -1;
inline constexpr INT SP_APPABORT = -2;
inline constexpr INT SP_USERABORT = -3;
inline constexpr INT SP_OUTOFDISK = -4;
inline constexpr INT SP_OUTOFMEMORY = -5;

// A job handle, or SP_ERROR as a handle when the job cannot be opened.
HPJOB OpenJob(const char* port, const char* title, HDC dc);
INT StartSpoolPage(HPJOB job);
INT EndSpoolPage(HPJOB job);
// The number of bytes written, or an SP_ error.
INT WriteSpool(HPJOB job, const void* data, INT count);
INT CloseJob(HPJOB job);
INT DeleteJob(HPJOB job, INT flags);

} // namespace win

namespace win::ports {

class PortBoard;

class Spooler {
public:
    explicit Spooler(PortBoard& board) : board_(board) {}

    // A PC without a spooler refuses every job.
    bool enabled = true;
    // Writes fail with the code from the nth one on (1 = the next; 0 = none fail).
    void failWritesFrom(int nth, INT code = SP_OUTOFDISK)
    {
        writesBeforeFailure_ = nth;
        writeFailure_ = code;
    }

    int waitingJobs() const { return static_cast<int>(waiting_.size()); }
    void printWaitingJobs();
    int jobsPrinted() const { return jobsPrinted_; }
    int pagesPrinted() const { return pagesPrinted_; }

    INT open(std::string_view port, std::string_view title);
    INT startPage(HPJOB job);
    INT endPage(HPJOB job);
    INT write(HPJOB job, std::span<const BYTE> bytes);
    INT close(HPJOB job);
    INT remove(HPJOB job);

private:
    struct Job {
        std::string port;
        std::string title;
        std::vector<BYTE> bytes;
        int pages = 0;
        bool inPage = false;
    };
    Job* jobOf(HPJOB handle);

    PortBoard& board_;
    std::map<HPJOB, Job> jobs_;
    std::deque<Job> waiting_;
    HPJOB nextHandle_ = 1;
    int writesBeforeFailure_ = 0;
    INT writeFailure_ = SP_OUTOFDISK;
    int jobsPrinted_ = 0;
    int pagesPrinted_ = 0;
};

} // namespace win::ports
