/*
 * Carries print jobs from opening to printing. An open job sits in a map under its handle and
 * gathers bytes and a page count; closing moves it to a queue that is emptied from the front into
 * the printers. Nothing runs in the background: the queue advances when a job is opened or closed,
 * or when printWaitingJobs is called. The free functions at the end pass calls on to the board's
 * spooler.
 */
#include "platform/ports/board.h"

namespace win::ports {

Spooler::Job* Spooler::jobOf(HPJOB handle)
{
    const auto found = jobs_.find(handle);
    return found == jobs_.end() ? nullptr : &found->second;
}

INT Spooler::open(std::string_view port, std::string_view title)
{
    // A printer that has become ready since the last call gets its jobs now, even if this open is
    // then refused.
    printWaitingJobs();
    if (!enabled || !portNamed(port))
        return SP_ERROR;
    const HPJOB handle = nextHandle_++;
    // Handles run from 1 to 0x7FFE and then start again at 1, so a handle returned as an INT is
    // positive and cannot be taken for SP_ERROR.
    if (nextHandle_ >= 0x7FFF)
        nextHandle_ = 1;
    jobs_[handle] = Job{std::string(port), std::string(title), {}, 0, false};
    return handle;
}

INT Spooler::startPage(HPJOB handle)
{
    Job* job = jobOf(handle);
    if (!job || job->inPage)
        return SP_ERROR;
    job->inPage = true;
    return 1;
}

INT Spooler::endPage(HPJOB handle)
{
    Job* job = jobOf(handle);
    if (!job || !job->inPage)
        return SP_ERROR;
    job->inPage = false;
    ++job->pages;
    return 1;
}

INT Spooler::write(HPJOB handle, std::span<const BYTE> bytes)
{
    Job* job = jobOf(handle);
    if (!job)
        return SP_ERROR;
    // With a count of 3, two writes pass (3 to 2, 2 to 1) and the third fails before any of its
    // bytes are added.
    if (writesBeforeFailure_ > 0 && --writesBeforeFailure_ == 0) {
        writesBeforeFailure_ = 1; // and every write after it
        return writeFailure_;
    }
    job->bytes.insert(job->bytes.end(), bytes.begin(), bytes.end());
    return static_cast<INT>(bytes.size());
}

INT Spooler::close(HPJOB handle)
{
    Job* job = jobOf(handle);
    if (!job)
        return SP_ERROR;
    // A page still open when the job closes counts as a page.
    if (job->inPage)
        ++job->pages;
    // The job is moved out before erase destroys its map entry, and queued before the call below
    // so that a ready printer takes it at once.
    waiting_.push_back(std::move(*job));
    jobs_.erase(handle);
    printWaitingJobs();
    return 1;
}

INT Spooler::remove(HPJOB handle)
{
    // Reaches open jobs; closing a job takes it out of the map, and it stays queued.
    return jobs_.erase(handle) ? 1 : SP_ERROR;
}

void Spooler::printWaitingJobs()
{
    // The spooler prints in the order jobs were closed; a job that waits for its printer holds back the rest.
    while (!waiting_.empty()) {
        Job& job = waiting_.front();
        printer::Printer* printer = board_.printerOn(job.port);
        if (!printer || printer->look() != printer::Readiness::Ready)
            return;
        printer->receive(job.bytes);
        ++jobsPrinted_;
        pagesPrinted_ += job.pages;
        waiting_.pop_front();
    }
}

} // namespace win::ports

namespace win {

using ports::board;

HPJOB OpenJob(const char* port, const char* title, HDC dc)
{
    (void)dc;
    if (!port)
        return static_cast<HPJOB>(SP_ERROR);
    return static_cast<HPJOB>(board().spooler().open(port, title ? title : ""));
}

INT StartSpoolPage(HPJOB job)
{
    return board().spooler().startPage(job);
}

INT EndSpoolPage(HPJOB job)
{
    return board().spooler().endPage(job);
}

INT WriteSpool(HPJOB job, const void* data, INT count)
{
    if (!data || count < 0)
        return SP_ERROR;
    return board().spooler().write(job, std::span(static_cast<const BYTE*>(data), static_cast<std::size_t>(count)));
}

INT CloseJob(HPJOB job)
{
    return board().spooler().close(job);
}

INT DeleteJob(HPJOB job, INT flags)
{
    (void)flags;
    return board().spooler().remove(job);
}

} // namespace win
