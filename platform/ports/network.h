// Network printing: print queues on servers, local ports redirected to them, and the network print-job functions.
//
// A job opened with WNetOpenJob on a queue collects the bytes of WNetWriteJob; WNetCloseJob hands it to the queue's
// printer, and WNetAbortJob throws it away. A server holds a finished job while its printer is not ready and prints
// it once it is. A job's handle is also a file handle of the PC: _lwrite on it writes to the job. Tests add queues,
// redirect ports, and make opens or writes fail.
#pragma once

#include "platform/printer/printer.h"
#include "platform/win/types.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

enum WNetResult : WORD {
    WN_SUCCESS = 0x0000,
    WN_NOT_SUPPORTED = 0x0001,
    WN_NET_ERROR = 0x0002,
    WN_MORE_DATA = 0x0003,
    WN_BAD_POINTER = 0x0004,
    WN_BAD_VALUE = 0x0005,
    WN_BAD_PASSWORD = 0x0006,
    WN_ACCESS_DENIED = 0x0007,
    WN_FUNCTION_BUSY = 0x0008,
    WN_WINDOWS_ERROR = 0x0009,
    WN_BAD_USER = 0x000A,
    WN_OUT_OF_MEMORY = 0x000B,
    WN_CANCELLED = 0x000C,
    WN_NOT_CONNECTED = 0x0030,
    WN_BAD_LOCALNAME = 0x0033,
    WN_BAD_JOBID = 0x0040,
    WN_BAD_QUEUE = 0x0043,
    WN_BAD_FILE_HANDLE = 0x0044,
};

// WNetGetCaps indexes and the printing capability bits.
inline constexpr WORD WNNC_PRINTING = 0x0007;
enum PrintingCapability : WORD {
    WNNC_PRT_OpenJob = 0x0002,
    WNNC_PRT_CloseJob = 0x0004,
    WNNC_PRT_AbortJob = 0x2000,
    WNNC_PRT_WriteJob = 0x8000,
};

WORD WNetGetCaps(WORD index);
// The queue a local port is redirected to.
WORD WNetGetConnection(const char* localName, char* remoteName, WORD* size);
WORD WNetOpenJob(const char* queue, const char* title, WORD copies, INT* job);
WORD WNetWriteJob(HANDLE job, const void* data, INT* count);
WORD WNetCloseJob(HANDLE job, INT* jobId, const char* queue);
WORD WNetAbortJob(HANDLE job, const char* queue);

} // namespace win

namespace win::ports {

class NetworkPrinting {
public:
    // A queue "\\SERVER\NAME" that leads to a printer; names are compared ignoring case.
    void addQueue(std::string_view name, std::shared_ptr<printer::Printer> printer);
    void removeQueue(std::string_view name);
    void redirect(std::string_view localPort, std::string_view queue);
    void cancelRedirection(std::string_view localPort);
    std::optional<std::string> connection(std::string_view localPort) const;
    // The queues as they were added ("\\SERVER\NAME"), in the order of their upper-case names.
    std::vector<std::string> queueNames() const;
    // The printer a queue leads to, or null.
    printer::Printer* printerOf(std::string_view queue);

    WORD printingCapabilities = WNNC_PRT_OpenJob | WNNC_PRT_CloseJob | WNNC_PRT_AbortJob | WNNC_PRT_WriteJob;

    // Injected faults: the next opens fail with a code; writes fail from the nth one on (1 = the next; 0 = none).
    void failOpens(WORD code, int times = 1);
    void failWritesFrom(int nth) { writesBeforeFailure_ = nth; }

    // Finished jobs that wait for their printer, and printing them once it is ready.
    int waitingJobs() const { return static_cast<int>(waiting_.size()); }
    void printWaitingJobs();
    int jobsPrinted() const { return jobsPrinted_; }

    WORD open(std::string_view queue, INT& job);
    WORD write(HANDLE job, std::span<const BYTE> bytes);
    WORD close(HANDLE job, INT& jobId);
    WORD abort(HANDLE job);

private:
    struct Queue {
        std::string name;
        std::shared_ptr<printer::Printer> printer;
        int nextJobId = 1;
    };
    struct Job {
        std::string queue;
        std::vector<BYTE> bytes;
    };
    Queue* queueNamed(std::string_view name);

    std::map<std::string, Queue> queues_;      // by upper-case name
    std::map<std::string, std::string> links_; // upper-case port without colon -> queue
    std::map<HANDLE, Job> jobs_;
    std::vector<Job> waiting_;
    WORD openFault_ = 0;
    int openFaults_ = 0;
    int writesBeforeFailure_ = 0;
    int jobsPrinted_ = 0;
};

// Upper case, without a trailing colon: how port and queue names are compared.
std::string canonicalName(std::string_view name);

} // namespace win::ports
