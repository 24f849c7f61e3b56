// Faults injected at the bottom of the PC, for tests: the nth write or read fails, all reads fail, the disk is full,
// the nth allocation fails, the nth write to a port fails. Writes and reads count those of files, profiles and the
// registry alike; port writes count the bytes a printer port is handed and the writes to a serial port. The package's
// own code has no test hooks; it meets these faults as it would meet real ones.
//
// The operations are counted from the last clear(), so that a test can learn how many a run makes and then fail each
// of them in turn.
#pragma once

#include <algorithm>
#include <optional>
#include <set>
#include <string>

namespace win::machine {

class Faults {
public:
    // Counting from now: the nth write (1 = the next) fails, once.
    void failWrite(int nth) { writeCountdown_ = nth; }
    void failRead(int nth) { readCountdown_ = nth; }
    void failReads(bool fail) { readsFail_ = fail; }
    void setDiskFull(bool full) { diskFull_ = full; }
    void failAllocation(int nth) { allocationCountdown_ = nth; }
    void failPortWrite(int nth) { portWriteCountdown_ = nth; }
    // The next n enumerations of the spooler answer with a record that lacks its name, as a spooler whose lists
    // change between two calls can.
    void answerSpoolerInconsistently(int times) { inconsistentSpoolerAnswers_ = times; }
    // A system library that is not installed on this PC ("DDEML"), as on a system set up without it.
    void takeAwaySystemLibrary(std::string name) { missingLibraries_.insert(std::move(name)); }
    bool systemLibraryMissing(const std::string& name) const { return missingLibraries_.contains(name); }
    void clear() { *this = Faults{}; }

    // The storage and memory services call these once for each operation.
    bool nextWriteFails() { return countDown(counts_.writes, writeCountdown_); }
    bool nextReadFails() { return countDown(counts_.reads, readCountdown_) || readsFail_; }
    bool diskFull() const { return diskFull_; }
    bool nextAllocationFails() { return countDown(counts_.allocations, allocationCountdown_); }
    bool nextPortWriteFails() { return countDown(counts_.portWrites, portWriteCountdown_); }
    // For a port that takes a run of bytes at once: counts up to `wanted` port writes, stopping before one that is to
    // fail, and answers how many that was.
    long passPortWrites(long wanted)
    {
        const long passing = portWriteCountdown_ ? std::min<long>(wanted, *portWriteCountdown_ - 1) : wanted;
        counts_.portWrites += passing;
        if (portWriteCountdown_)
            *portWriteCountdown_ -= int(passing);
        return passing;
    }
    bool nextSpoolerAnswerInconsistent()
    {
        if (inconsistentSpoolerAnswers_ <= 0)
            return false;
        --inconsistentSpoolerAnswers_;
        return true;
    }

    // How many of each operation there have been since the last clear().
    struct Counts {
        long writes = 0;
        long reads = 0;
        long allocations = 0;
        long portWrites = 0;
    };
    const Counts& counts() const { return counts_; }

private:
    static bool countDown(long& counted, std::optional<int>& countdown)
    {
        ++counted;
        if (!countdown)
            return false;
        if (--*countdown > 0)
            return false;
        countdown.reset();
        return true;
    }

    std::optional<int> writeCountdown_;
    std::optional<int> readCountdown_;
    bool readsFail_ = false;
    bool diskFull_ = false;
    std::optional<int> allocationCountdown_;
    std::optional<int> portWriteCountdown_;
    Counts counts_;
    int inconsistentSpoolerAnswers_ = 0;
    std::set<std::string> missingLibraries_;
};

} // namespace win::machine
