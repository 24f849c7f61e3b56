// Faults at the bottom of the PC, one at a time, through one small print job and one installation: the nth
// allocation of the PC's memory fails, or its nth file write, or its nth port write, for n = 1, 2, ... until a run
// no longer reaches n. Every run either gives the right result or reports a failure. None crashes, hangs or leaks
// shared memory, none claims a success it did not have, and a job that was spooled is never lost: what the run did
// not print, the next start of the PC still has, held for the person to print.
//
// A run makes hundreds or thousands of each, so `make test` fails a sample of them: the first few, then evenly spaced
// ones. CORVEX_FAULT_SWEEP=full in the environment fails every one (`make test-faults`).
#include "companions/resbank/managertexts.h"
#include "launcher/run.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/tasks.h"
#include "platform/machine/machine.h"
#include "platform/ports/board.h"
#include "platform/printer/printer.h"
#include "platform/printer/sheet.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "tests/support/pcfixture.h"
#include "tests/system/scenario.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace corvex::test;

enum class Operation { Allocation, FileWrite, PortWrite };

const char* nameOf(Operation operation)
{
    switch (operation) {
    case Operation::Allocation:
        return "allocation";
    case Operation::FileWrite:
        return "file write";
    case Operation::PortWrite:
        return "port write";
    }
    return "";
}

void failNth(win::machine::Faults& faults, Operation operation, int nth)
{
    switch (operation) {
    case Operation::Allocation:
        return faults.failAllocation(nth);
    case Operation::FileWrite:
        return faults.failWrite(nth);
    case Operation::PortWrite:
        return faults.failPortWrite(nth);
    }
}

long countOf(const win::machine::Faults::Counts& counts, Operation operation)
{
    switch (operation) {
    case Operation::Allocation:
        return counts.allocations;
    case Operation::FileWrite:
        return counts.writes;
    case Operation::PortWrite:
        return counts.portWrites;
    }
    return 0;
}

// The n to fail for a run that makes `count` operations.
std::vector<int> sweep(long count)
{
    const char* setting = std::getenv("CORVEX_FAULT_SWEEP");
    const bool full = setting && std::string(setting) == "full";
#ifdef __SANITIZE_ADDRESS__
    constexpr long kFirst = 8, kSpaced = 8; // every run is several times slower under the sanitizers
#else
    constexpr long kFirst = 8, kSpaced = 24;
#endif
    const long stride = full ? 1 : std::max(1L, (count - kFirst) / kSpaced);
    std::vector<int> ns;
    for (long n = 1; n <= count; n += n < kFirst ? 1 : stride)
        ns.push_back(int(n));
    if (ns.empty() || ns.back() != count)
        ns.push_back(int(count));
    return ns;
}

// One host folder is one PC; each run boots its own.
class Pc {
public:
    explicit Pc(const fs::path& folder, const win::machine::Personality& personality = {})
        : machine_(win::machine::Machine::boot(folder, personality))
    {
        win::machine::setRunningMachine(machine_.get());
        win::kernel::announceWinIniChanges(*machine_);
    }
    ~Pc()
    {
        win::kernel::shutdownTasks();
        win::machine::setRunningMachine(nullptr);
    }
    Pc(const Pc&) = delete;
    Pc& operator=(const Pc&) = delete;
    win::machine::Machine& machine() { return *machine_; }

private:
    std::unique_ptr<win::machine::Machine> machine_;
};

// Runs the PC until its tasks have all ended, or until they have done nothing for a long while of the PC's clock
// (they then wait for someone to answer them). False in that case.
bool runUntilTasksEnd(const std::function<std::uint64_t()>& progress)
{
    constexpr win::DWORD kStoppedAfter = 10 * 60 * 1000;
    auto last = std::pair(progress(), win::kernel::liveTasks().size());
    win::DWORD lastTime = win::GetTickCount();
    for (;;) {
        const auto run = win::kernel::runUntilIdle();
        if (win::kernel::liveTasks().empty())
            return true;
        if (const auto now = std::pair(progress(), win::kernel::liveTasks().size()); now != last) {
            last = now;
            lastTime = win::GetTickCount();
        } else if (win::GetTickCount() - lastTime > kStoppedAfter)
            return false;
        if (run == win::kernel::RunResult::StillPolling)
            continue;
        if (!win::kernel::waitForOutside())
            return false;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The print job: one page of black text and a square, printed by a small application through GDI

struct JobRun {
    bool spooled = false;                 // the application's EndDoc succeeded
    bool tasksEnded = false;              // no task was left waiting
    std::vector<std::string> tasksLeft;   // the programs still running then
    std::string printed;                  // every byte the printer took
    std::string reported;                 // what the PC's programs said on standard error
    long sharedBlocksLeft = 0;            // shareable memory blocks more than before, once every task ended
    win::machine::Faults::Counts counted; // the operations the run made
};

// The application: `pages` pages, each a line of text and a square; `afterPage` is told each page that went out.
// True when the whole document was spooled.
bool printDocument(const char* name, int pages, const std::function<void(int)>& afterPage = {})
{
    const win::HDC dc = win::CreateDC("INKDRV", std::string(kModel).c_str(), "LPT1:", nullptr);
    if (!dc)
        return false;
    win::DOCINFO document;
    document.lpszDocName = name;
    const int dpi = win::GetDeviceCaps(dc, win::LOGPIXELSX);
    bool done = win::StartDoc(dc, &document) > 0;
    for (int page = 1; done && page <= pages; ++page) {
        done = win::StartPage(dc) > 0;
        if (!done)
            break;
        const std::string line = std::string(name) + ", page " + std::to_string(page);
        win::TextOut(dc, dpi, dpi, line.c_str(), int(line.size()));
        const win::RECT square{win::INT(dpi), win::INT(2 * dpi), win::INT(2 * dpi), win::INT(3 * dpi)};
        win::FillRect(dc, &square, static_cast<win::HBRUSH>(win::GetStockObject(win::BLACK_BRUSH)));
        done = win::EndPage(dc) > 0;
        if (done && afterPage)
            afterPage(page);
    }
    done = done && win::EndDoc(dc) > 0;
    if (!done)
        win::AbortDoc(dc);
    win::DeleteDC(dc);
    return done;
}

// A printer on LPT1: that keeps every byte it takes.
class PrinterOnLpt1 {
public:
    PrinterOnLpt1()
        : file_(fs::temp_directory_path() /
                ("corvex-faults-" + std::to_string(::getpid()) + "-" + std::to_string(serial_++) + ".prn"))
    {
        printer_->setDecoding(false);
        if (!printer_->keepBytesIn(file_))
            throw std::runtime_error("cannot keep the printer's bytes in " + file_.string());
        win::ports::board().parallel(1)->connect(printer_);
    }
    ~PrinterOnLpt1()
    {
        win::ports::board().parallel(1)->disconnect();
        std::error_code error;
        fs::remove(file_, error);
    }
    PrinterOnLpt1(const PrinterOnLpt1&) = delete;
    PrinterOnLpt1& operator=(const PrinterOnLpt1&) = delete;

    printer::Printer& printer() { return *printer_; }
    std::string bytes()
    {
        printer_->stopKeepingBytes();
        return hostBytes(file_);
    }

private:
    static inline int serial_ = 0;
    std::shared_ptr<printer::Printer> printer_ = std::make_shared<printer::Printer>();
    fs::path file_;
};

// Prints the small job; with `faults` the nth operation fails (none with `nth` 0).
JobRun printJob(win::machine::Faults* faults, Operation operation, int nth)
{
    JobRun result;
    PrinterOnLpt1 lpt1;
    const auto sharedBlocksBefore = long(win::kernel::blockCount(0));
    ::testing::internal::CaptureStderr();
    if (faults && nth > 0)
        failNth(*faults, operation, nth);
    win::kernel::startTask(
        [&result] {
            result.spooled = printDocument("Unbreakable", 1);
            return result.spooled ? 0 : 1;
        },
        "FAULTAPP", 0, false);
    result.tasksEnded = runUntilTasksEnd([&] { return lpt1.printer().bytesReceived(); });
    for (const auto& task : win::kernel::liveTasks())
        result.tasksLeft.push_back(task.moduleName);
    if (faults) {
        result.counted = faults->counts();
        faults->clear();
    }
    win::kernel::shutdownTasks();
    result.reported = ::testing::internal::GetCapturedStderr();
    result.sharedBlocksLeft = long(win::kernel::blockCount(0)) - sharedBlocksBefore;
    result.printed = lpt1.bytes();
    return result;
}

// ---------------------------------------------------------------------------------------------------------------
// The installation: setup.exe from the disks, unattended, on a fresh PC

void insertDisks(win::machine::Machine& pc)
{
    pc.mapDrive({'D', win::machine::DriveKind::CdRom, CORVEX_DISK_DIR, {}, true});
    win::WriteProfileString("ports", "LPT1:", "");
}

struct InstallRun {
    bool started = false;
    int exitCode = 0;
    std::string reported;
    std::map<std::string, std::string> installed; // the system directory's files, by name
    std::string devicesEntry;                     // win.ini [devices] for the printer
    win::machine::Faults::Counts counted;
};

// With `nth` 0, nothing fails.
InstallRun install(win::machine::Machine& pc, Operation operation, int nth)
{
    InstallRun result;
    ::testing::internal::CaptureStderr();
    if (nth > 0)
        failNth(pc.faults(), operation, nth);
    const auto run = launcher::runProgram(kSetup + " /nodisp /noduplicate /P\"" + std::string(kModel) + "\"");
    result.counted = pc.faults().counts();
    pc.faults().clear();
    result.reported = ::testing::internal::GetCapturedStderr() + run.problem;
    result.started = run.started;
    result.exitCode = run.exitCode;
    char entry[256] = {};
    win::GetProfileString("devices", std::string(kModel).c_str(), "", entry, sizeof entry);
    result.devicesEntry = lower(entry);
    const auto system = pc.resolve(pc.systemDirectory());
    for (const auto& file : fs::directory_iterator(system.host))
        if (file.is_regular_file())
            result.installed[lower(file.path().filename().string())] = hostBytes(file.path());
    return result;
}

// ---------------------------------------------------------------------------------------------------------------

// jobdesk.ini's lines for the printer's queue that remember its jobs, one key for each of a job's facts: "J", its id
// in four hex digits, and a letter.
std::vector<std::string> rememberedJobLines(win::machine::Machine& pc)
{
    const std::string ini = hostBytes(pc.resolve(pc.windowsDirectory() + "\\jobdesk.ini").host);
    const std::string section = "[" + std::string(kModel) + ", LPT1:]";
    std::vector<std::string> lines;
    std::istringstream in(ini);
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with("["))
            inSection = lower(line) == lower(section);
        else if (inSection && line.size() > 6 && line[0] == 'J' && line[6] == '=' &&
                 std::all_of(line.begin() + 1, line.begin() + 5, [](char c) { return std::isxdigit(c & 0xFF); }))
            lines.push_back(line);
    }
    return lines;
}

// The journal that a remembered job's lines name.
std::string journalOf(win::machine::Machine& pc, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        if (line.size() > 6 && line[5] == 'B' && line[6] == '=')
            return hostBytes(pc.resolve(line.substr(7)).host);
    return {};
}

// A PC with the package installed, made once for the test program and copied for each run.
fs::path copyOfInstalledPc(const TemporaryFolder& into)
{
    static const auto installed = [] {
        auto folder = std::make_unique<TemporaryFolder>();
        Pc pc(folder->path());
        insertDisks(pc.machine());
        const auto run = install(pc.machine(), Operation::Allocation, 0);
        if (run.exitCode != 0)
            throw std::runtime_error("the package cannot be installed: " + run.reported);
        return folder;
    }();
    fs::copy(installed->path(), into.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return into.path();
}

class FaultSweep : public ::testing::TestWithParam<Operation> {};

TEST_P(FaultSweep, APrintJobPrintsRightOrSaysItFailedAndTheNextStartStillHasWhatWasSpooled)
{
    const Operation operation = GetParam();
    std::string reference;
    long count = 0;
    {
        TemporaryFolder folder;
        Pc pc(copyOfInstalledPc(folder));
        pc.machine().faults().clear();
        const auto clean = printJob(&pc.machine().faults(), operation, 0);
        count = countOf(clean.counted, operation);
        ASSERT_TRUE(clean.spooled && clean.tasksEnded) << clean.reported;
        ASSERT_FALSE(clean.printed.empty());
        EXPECT_EQ(clean.sharedBlocksLeft, 0);
        reference = clean.printed;
    }
    ASSERT_GT(count, 0);

    for (const int nth : sweep(count)) {
        SCOPED_TRACE(std::string("failing ") + nameOf(operation) + " " + std::to_string(nth) + " of " +
                     std::to_string(count));
        TemporaryFolder folder;
        JobRun faulty;
        {
            Pc pc(copyOfInstalledPc(folder));
            faulty = printJob(&pc.machine().faults(), operation, nth);
        }
        const bool right = faulty.spooled && faulty.printed == reference;
        if (!right) {
            EXPECT_TRUE(!faulty.spooled || !faulty.reported.empty()) << "a spooled job went wrong without a word";
        }
        // Only the spool manager may wait on: with a job that failed to print, or started for one that the
        // application then could not record.
        for (const std::string& task : faulty.tasksLeft)
            EXPECT_EQ(task, "JOBDESK") << faulty.reported;
        if (faulty.tasksEnded) {
            EXPECT_EQ(faulty.sharedBlocksLeft, 0) << "shared memory left behind";
        }

        // The next start knows a spooled job that did not come out, to be printed when the person says so, and
        // prints the next job as it should.
        Pc pc(folder.path());
        const auto remembered = rememberedJobLines(pc.machine());
        if (faulty.spooled && !right) {
            EXPECT_FALSE(remembered.empty()) << "a spooled job that did not come out is lost: " << faulty.reported;
            EXPECT_FALSE(journalOf(pc.machine(), remembered).empty()) << "its journal is lost";
        } else {
            EXPECT_TRUE(remembered.empty()) << "a job is remembered that is done with";
        }
        const auto next = printJob(nullptr, operation, 0);
        EXPECT_TRUE(next.spooled) << next.reported;
        EXPECT_TRUE(next.printed == reference) << "the next start printed something else";
        if (HasFailure())
            break;
    }
}

TEST_P(FaultSweep, AnInstallationSetsThePackageUpOrSaysItFailedAndASecondRunSetsItUp)
{
    const Operation operation = GetParam();
    InstallRun reference;
    long count = 0;
    {
        TemporaryFolder folder;
        Pc pc(folder.path());
        insertDisks(pc.machine());
        pc.machine().faults().clear();
        reference = install(pc.machine(), operation, 0);
        count = countOf(reference.counted, operation);
        ASSERT_EQ(reference.exitCode, 0) << reference.reported;
    }
    if (count == 0)
        GTEST_SKIP() << "the installation makes no " << nameOf(operation);

    for (const int nth : sweep(count)) {
        SCOPED_TRACE(std::string("failing ") + nameOf(operation) + " " + std::to_string(nth) + " of " +
                     std::to_string(count));
        TemporaryFolder folder;
        {
            Pc pc(folder.path());
            insertDisks(pc.machine());
            const auto faulty = install(pc.machine(), operation, nth);
            EXPECT_TRUE(faulty.started);
            const bool right = faulty.installed == reference.installed && faulty.devicesEntry == reference.devicesEntry;
            // Unattended, its exit code is its report.
            if (faulty.exitCode == 0) {
                EXPECT_TRUE(right) << "the installer claimed a success it did not have";
            }
        }
        // Whatever the first run left, a second one sets the package up.
        Pc pc(folder.path());
        insertDisks(pc.machine());
        const auto again = install(pc.machine(), operation, 0);
        EXPECT_EQ(again.exitCode, 0) << again.reported;
        EXPECT_EQ(again.devicesEntry, reference.devicesEntry);
        EXPECT_TRUE(again.installed == reference.installed) << "the second installation differs";
        if (HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(EachOperation, FaultSweep,
                         ::testing::Values(Operation::Allocation, Operation::FileWrite, Operation::PortWrite),
                         [](const auto& info) {
                             std::string name = nameOf(info.param);
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

// ---------------------------------------------------------------------------------------------------------------
// The host process killed in mid-job

// Prints a document that cannot come out, as the printer is off line, and marks it to be kept in the spool
// manager's window, as a person would: the job's line, then Keep.
void keepAJob()
{
    PrinterOnLpt1 lpt1;
    lpt1.printer().setReadiness(printer::Readiness::OffLine);
    ::testing::internal::CaptureStderr();
    bool spooled = false;
    win::kernel::startTask(
        [&spooled] {
            spooled = printDocument("Kept", 1);
            return 0;
        },
        "KEEPAPP", 0, false);
    runUntilTasksEnd([&] { return lpt1.printer().bytesReceived(); });
    ASSERT_TRUE(spooled);
    // The spool manager's window and its list of queues and jobs.
    const win::HWND manager = win::FindWindow("SPLMGRCLASS", nullptr);
    ASSERT_NE(manager, 0);
    const win::HWND list = win::GetDlgItem(manager, 10000);
    ASSERT_EQ(win::SendMessage(list, win::LB_GETCOUNT, 0, 0), 2); // the queue, then its job
    win::SendMessage(list, win::LB_SETCURSEL, 1, 0);
    win::SendMessage(manager, win::WM_COMMAND, resbank::manager::IDM_KEEP_JOB, 0);
    win::kernel::shutdownTasks();
    ::testing::internal::GetCapturedStderr();
}

enum class Moment { WhileSpooling, WhilePrinting };

// In a child process: starts the PC, prints a document of several pages and tells the pipe when the moment has
// come (the application has spooled two pages, or the printer has printed one), then waits to be killed.
[[noreturn]] void printUntilKilled(const fs::path& folder, Moment moment, int tell)
{
    Pc pc(folder);
    PrinterOnLpt1 lpt1;
    lpt1.printer().setDecoding(true);
    const auto told = [tell] {
        const char byte = 1;
        if (::write(tell, &byte, 1) == 1)
            for (;;)
                ::pause();
        ::_exit(3);
    };
    win::kernel::startTask(
        [&] {
            printDocument("Killed", 3, [&](int page) {
                if (moment == Moment::WhileSpooling && page == 2)
                    told();
            });
            return 0;
        },
        "KILLAPP", 0, false);
    lpt1.printer().decoder().setPageSink([&](printer::Sheet&&) {
        if (moment == Moment::WhilePrinting)
            told();
    });
    runUntilTasksEnd([&] { return lpt1.printer().bytesReceived(); });
    ::_exit(2); // the moment never came
}

class KilledMidJob : public ::testing::TestWithParam<Moment> {};

TEST_P(KilledMidJob, TheNextStartPrintsAndTheKeptJobIsStillThere)
{
    TemporaryFolder folder;
    copyOfInstalledPc(folder);
    std::vector<std::string> kept;
    std::string keptJournal;
    {
        Pc pc(folder.path());
        keepAJob();
        if (HasFatalFailure())
            return;
        kept = rememberedJobLines(pc.machine());
        keptJournal = journalOf(pc.machine(), kept);
    }
    ASSERT_FALSE(kept.empty());
    ASSERT_FALSE(keptJournal.empty());

    // No task of a PC runs in this process now, so the child starts with one thread.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe[0]);
        printUntilKilled(folder.path(), GetParam(), pipe[1]);
    }
    ::close(pipe[1]);
    char byte = 0;
    const bool momentCame = ::read(pipe[0], &byte, 1) == 1;
    ::close(pipe[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(momentCame) << "the child ended with " << status;
    ASSERT_TRUE(WIFSIGNALED(status));

    Pc pc(folder.path());
    EXPECT_EQ(rememberedJobLines(pc.machine()), kept);
    EXPECT_EQ(journalOf(pc.machine(), kept), keptJournal);
    const auto next = printJob(nullptr, Operation::Allocation, 0);
    EXPECT_TRUE(next.spooled) << next.reported;
    EXPECT_TRUE(next.tasksEnded) << next.reported;
    EXPECT_FALSE(next.printed.empty());
    EXPECT_EQ(rememberedJobLines(pc.machine()), kept);
    EXPECT_EQ(journalOf(pc.machine(), kept), keptJournal);
}

INSTANTIATE_TEST_SUITE_P(AtEachMoment, KilledMidJob, ::testing::Values(Moment::WhileSpooling, Moment::WhilePrinting),
                         [](const auto& info) {
                             return info.param == Moment::WhileSpooling ? "WhileSpooling" : "WhilePrinting";
                         });

} // namespace
