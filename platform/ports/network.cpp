/*
 * Takes print jobs from opening to the printer. An open job collects its bytes in jobs_ under its
 * file handle; closing moves it to waiting_, and printWaitingJobs() hands it over once the queue's
 * printer is ready. Both open() and close() try the waiting jobs, so a job held back earlier gets
 * its chance with later calls. The WNet functions at the end check pointers and values and pass
 * the work to the running board's network.
 */
#include "platform/kernel/files.h"
#include "platform/ports/board.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace win::ports {

// This is the key for queues and redirections alike, so storing and finding must both go through
// it. One colon at the end is dropped: "lpt1:" and "LPT1" are the same key.
std::string canonicalName(std::string_view name)
{
    std::string upper(name);
    if (!upper.empty() && upper.back() == ':')
        upper.pop_back();
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

void NetworkPrinting::addQueue(std::string_view name, std::shared_ptr<printer::Printer> printer)
{
    // The key ignores case, while the name keeps the caller's spelling for queueNames(). Adding a
    // queue again replaces its printer and starts its job numbers afresh.
    queues_[canonicalName(name)] = Queue{std::string(name), std::move(printer)};
}

void NetworkPrinting::removeQueue(std::string_view name)
{
    queues_.erase(canonicalName(name));
}

// The queue need not exist yet; an unknown one shows up only when a job is opened, as
// WN_BAD_QUEUE.
void NetworkPrinting::redirect(std::string_view localPort, std::string_view queue)
{
    links_[canonicalName(localPort)] = std::string(queue);
}

void NetworkPrinting::cancelRedirection(std::string_view localPort)
{
    links_.erase(canonicalName(localPort));
}

std::optional<std::string> NetworkPrinting::connection(std::string_view localPort) const
{
    const auto link = links_.find(canonicalName(localPort));
    if (link == links_.end())
        return std::nullopt;
    return link->second;
}

std::vector<std::string> NetworkPrinting::queueNames() const
{
    std::vector<std::string> names;
    for (const auto& [key, queue] : queues_)
        names.push_back(queue.name);
    return names;
}

printer::Printer* NetworkPrinting::printerOf(std::string_view queue)
{
    const Queue* found = queueNamed(queue);
    return found ? found->printer.get() : nullptr;
}

void NetworkPrinting::failOpens(WORD code, int times)
{
    openFault_ = code;
    openFaults_ = times;
}

NetworkPrinting::Queue* NetworkPrinting::queueNamed(std::string_view name)
{
    const auto found = queues_.find(canonicalName(name));
    return found == queues_.end() ? nullptr : &found->second;
}

WORD NetworkPrinting::open(std::string_view queue, INT& job)
{
    // This comes before any check, so waiting jobs are tried even when the open itself fails.
    printWaitingJobs();
    if (openFaults_ > 0) {
        // After failOpens(code, 2) two opens answer the code and the third goes through.
        --openFaults_;
        return openFault_;
    }
    // A local port stands for the queue it is redirected to.
    const auto linked = connection(queue);
    // Only one redirection is followed; the name it gives is taken as a queue.
    const std::string name = linked ? *linked : std::string(queue);
    if (!queueNamed(name))
        return WN_BAD_QUEUE;
    // The job is a file handle of the PC as well, so that a program on a network without WNetWriteJob can send
    // its bytes with _lwrite, as on a network that spools to a file.
    struct JobStream final : machine::DeviceStream {
        // The stream refers to the network without owning it, so the network must outlive the
        // handle.
        NetworkPrinting& network;
        HANDLE handle = 0;
        explicit JobStream(NetworkPrinting& owner) : network(owner) {}
        machine::Outcome<std::size_t> write(std::span<const std::byte> bytes) override
        {
            // Bytes sent through the file handle take the same path as those of WNetWriteJob.
            // Whatever the network's error is, the file side sees a write fault.
            if (network.write(handle, {reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()}) != WN_SUCCESS)
                return {std::nullopt, machine::DosError::WriteFault};
            return {bytes.size()};
        }
        machine::Outcome<std::size_t> read(std::span<std::byte>) override
        {
            return {std::nullopt, machine::DosError::AccessDenied};
        }
    };
    // The handle is known only after the stream has been registered, so it is filled in
    // afterwards, and the job is entered under that same number.
    auto stream = std::make_shared<JobStream>(*this);
    const auto handle = kernel::openStreamHandle(stream);
    if (!handle)
        return WN_OUT_OF_MEMORY;
    stream->handle = HANDLE(*handle);
    jobs_[stream->handle] = Job{name, {}};
    job = static_cast<INT>(*handle);
    return WN_SUCCESS;
}

WORD NetworkPrinting::write(HANDLE job, std::span<const BYTE> bytes)
{
    const auto found = jobs_.find(job);
    if (found == jobs_.end())
        return WN_BAD_FILE_HANDLE;
    // At 0 no fault is set. At 3, two writes pass and the third fails; the counter then goes back
    // to 1, so it reaches 0 again on the next write.
    if (writesBeforeFailure_ > 0 && --writesBeforeFailure_ == 0) {
        writesBeforeFailure_ = 1; // and every write after it
        return WN_NET_ERROR;
    }
    found->second.bytes.insert(found->second.bytes.end(), bytes.begin(), bytes.end());
    return WN_SUCCESS;
}

WORD NetworkPrinting::close(HANDLE job, INT& jobId)
{
    const auto found = jobs_.find(job);
    if (found == jobs_.end())
        return WN_BAD_FILE_HANDLE;
    // The queue may have been removed while the job was open. The job is then dropped, its handle
    // closed and `jobId` left as it was.
    Queue* queue = queueNamed(found->second.queue);
    if (!queue) {
        jobs_.erase(found);
        _lclose(HFILE(job));
        return WN_BAD_QUEUE;
    }
    jobId = queue->nextJobId++;
    // The job has to be moved out before its entry is erased. Success means that the job was
    // accepted: with a printer that is not ready it stays in waiting_.
    waiting_.push_back(std::move(found->second));
    jobs_.erase(found);
    _lclose(HFILE(job));
    printWaitingJobs();
    return WN_SUCCESS;
}

WORD NetworkPrinting::abort(HANDLE job)
{
    // Bytes reach a printer only after close(), so erasing the entry leaves nothing printed.
    if (!jobs_.erase(job))
        return WN_BAD_FILE_HANDLE;
    _lclose(HFILE(job));
    return WN_SUCCESS;
}

void NetworkPrinting::printWaitingJobs()
{
    // Jobs print in order: one that waits holds back those behind it on the same queue.
    std::vector<std::string> blocked;
    // With jobs A1, A2 and B1 waiting, printer A not ready and printer B ready, A1 blocks its
    // queue, A2 is held and B1 prints. Names are compared in canonical form, so two spellings of a
    // queue block each other.
    for (auto job = waiting_.begin(); job != waiting_.end();) {
        Queue* queue = queueNamed(job->queue);
        const std::string name = canonicalName(job->queue);
        const bool held = std::find(blocked.begin(), blocked.end(), name) != blocked.end();
        // A held job does not look at the printer, so one that becomes ready during the pass
        // cannot let a later job overtake. A job whose queue is gone goes on waiting.
        if (queue && !held && queue->printer && queue->printer->look() == printer::Readiness::Ready) {
            queue->printer->receive(job->bytes);
            ++jobsPrinted_;
            job = waiting_.erase(job);
            continue;
        }
        blocked.push_back(name);
        ++job;
    }
}

} // namespace win::ports

namespace win {

using ports::board;

WORD WNetGetCaps(WORD index)
{
    return index == WNNC_PRINTING ? board().network().printingCapabilities : 0;
}

WORD WNetGetConnection(const char* localName, char* remoteName, WORD* size)
{
    if (!localName || !remoteName || !size)
        return WN_BAD_POINTER;
    const auto remote = board().network().connection(localName);
    // Redirections are looked up first, so the name is judged as a port name only when it has
    // none.
    if (!remote)
        return ports::portNamed(localName) ? WN_NOT_CONNECTED : WN_BAD_LOCALNAME;
    // The size includes the closing zero: "\\SRV\LASER" has 11 characters and needs 12. When the
    // buffer is too small it stays untouched and only the size is told.
    if (remote->size() + 1 > *size) {
        *size = static_cast<WORD>(remote->size() + 1);
        return WN_MORE_DATA;
    }
    std::memcpy(remoteName, remote->c_str(), remote->size() + 1);
    *size = static_cast<WORD>(remote->size() + 1);
    return WN_SUCCESS;
}

WORD WNetOpenJob(const char* queue, const char* title, WORD copies, INT* job)
{
    if (!queue || !job)
        return WN_BAD_POINTER;
    if (copies == 0)
        return WN_BAD_VALUE;
    (void)title;
    return board().network().open(queue, *job);
}

WORD WNetWriteJob(HANDLE job, const void* data, INT* count)
{
    // A negative count would become a huge size in the cast below; a count of 0 is allowed.
    if (!data || !count || *count < 0)
        return WN_BAD_POINTER;
    const WORD result =
        board().network().write(job, std::span(static_cast<const BYTE*>(data), static_cast<std::size_t>(*count)));
    // The network takes all the bytes or none, so the count stays as given on success and becomes
    // 0 on failure.
    if (result != WN_SUCCESS)
        *count = 0;
    return result;
}

WORD WNetCloseJob(HANDLE job, INT* jobId, const char* queue)
{
    (void)queue;
    // The id stays 0 when closing fails, and the caller's variable is written in that case too.
    INT id = 0;
    const WORD result = board().network().close(job, id);
    if (jobId)
        *jobId = id;
    return result;
}

WORD WNetAbortJob(HANDLE job, const char* queue)
{
    (void)queue;
    return board().network().abort(job);
}

} // namespace win
