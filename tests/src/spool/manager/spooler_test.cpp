// The spool manager's engine on a PC with the real journal writer: despoolers are stand-in windows registered with
// the journal writer, which record the messages the manager sends them.
#include "platform/kernel/files.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/windowtable.h"
#include "platform/user/dialog.h"
#include "src/spool/journal/spoolrec.h"
#include "src/spool/manager/profile.h"
#include "src/spool/manager/spooler.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace jobdesk;

// One message as a window received it. The window is kept as well, because tests check which
// despooler was addressed and not just which job.
struct Sent {
    win::HWND window;
    win::UINT message;
    win::WPARAM wParam;
    win::LPARAM lParam;
};
// Global because a window procedure is a plain function and cannot reach the fixture. SetUp
// empties it for each test; a test that counts only later messages clears it again itself.
std::vector<Sent> sent;

// Serves as the procedure of both the manager's window and the despoolers' windows. It only
// records, so a job that was started stays unanswered until the test plays the despooler's part.
win::LRESULT recordingProcedure(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    sent.push_back({window, message, wParam, lParam});
    return 0;
}

// Runs the manager without its window or real despoolers. A test calls start with its printers,
// registers despooler windows, spools jobs and calls watchAndSchedule, which posts the start
// messages. It then answers as the despooler would. Nothing happens between these calls, so a test
// can stop a job at any stage.
class SpoolerTest : public corvex::test::PcTest {
protected:
    void SetUp() override
    {
        PcTest::SetUp();
        sent.clear();
        // The libraries have to be in the system directory of the simulated PC before the load
        // below, which names the journal writer without a path.
        for (const char* file : {"spoolrec.dll", "pagekit.dll", "resbank.dll"})
            std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / file,
                                       hostPathOf(pc().systemDirectory()) / file);
        spoolrecModule = win::LoadLibrary("spoolrec.dll");
        // LoadLibrary reports failure as a number below 32, not only as zero.
        ASSERT_GE(spoolrecModule, 32);
        registerDespool = win::GetProcAddress(spoolrecModule, spoolrec::JournalRegisterDespool);
        // Every driver the tests name belongs to this printing system.
        writeFile(windowsFile("JOBDESK.INI"), "[Drivers]\r\nINKDRV=1\r\nOTHER=0\r\n");
    }
    void TearDown() override
    {
        // The manager is bound to the journal writer, so it has to go before the library is
        // released, and both before the PC they run on is taken down.
        manager.reset();
        win::FreeLibrary(spoolrecModule);
        PcTest::TearDown();
    }

    std::string windowsFile(std::string_view name) { return pc().windowsDirectory() + "\\" + std::string(name); }

    // Each line in devices has the form printer=driver,port and may name more ports. It is written
    // before the manager starts because the queues are built from it. A test may call this again
    // after resetting the manager to play a second session; JOBDESK.INI is left as the first
    // session wrote it.
    void start(std::string_view devices)
    {
        writeFile(windowsFile("WIN.INI"), "[devices]\r\n" + std::string(devices));
        managerWindow = win::kernel::createWindowHandle({0, &recordingProcedure});
        ManagerView view;
        // The answer is looked up when the question comes, not when the view is built, so a test
        // can change it between two questions.
        view.ask = [this](win::UINT id, win::UINT) {
            asked.push_back(id);
            return answer;
        };
        // The hook is emptied before it is called. It therefore runs once, and a message box that
        // opens while it runs does not start it again.
        view.tell = [this](win::UINT id, win::UINT, std::string_view) {
            told.push_back(id);
            // What other programs do while the message box is open.
            if (whileTelling)
                std::exchange(whileTelling, nullptr)();
        };
        view.close = [this] { ++closes; };
        manager = std::make_unique<SpoolManager>(managerWindow, view);
        // Binding comes before starting, and both must succeed for the rest of a test to mean
        // anything.
        ASSERT_TRUE(manager->bindJournalWriter());
        ASSERT_TRUE(manager->start());
    }

    // Registers a new window for this pair of printer and port. Tests take a registration back by
    // registering window 0 for the same pair.
    win::HWND despoolerFor(const char* device, const char* port)
    {
        const win::HWND window = win::kernel::createWindowHandle({0, &recordingProcedure});
        registerDespool(device, port, window);
        return window;
    }

    // A job recorded and finished, as the journal writer reports it.
    std::uint16_t spoolJob(const char* device, const char* port, const char* document = "Letter")
    {
        // The block starts as zeros and each copy leaves the last byte alone, so a name that is
        // too long is cut but still ended.
        spool::JobBlock block{};
        block.version = 1;
        std::strncpy(block.device, device, sizeof block.device - 1);
        std::strncpy(block.driver, "INKDRV", sizeof block.driver - 1);
        std::strncpy(block.port, port, sizeof block.port - 1);
        std::strncpy(block.document, document, sizeof block.document - 1);
        // An id of 0 means that the manager did not accept the job. There is then nothing to
        // report as spooled, and the caller gets the 0.
        const std::uint16_t id = manager->onNewJob(block);
        if (id != 0)
            manager->onJobSpooled(id, 0);
        return id;
    }

    // The job ids the despooler windows were told to start, in order.
    std::vector<std::pair<win::HWND, win::WPARAM>> starts() const
    {
        std::vector<std::pair<win::HWND, win::WPARAM>> found;
        // Other messages to the windows are passed over, so the counts in the tests are counts of
        // started jobs.
        for (const Sent& each : sent)
            if (each.message == spool::SPL_STARTDESPOOL)
                found.emplace_back(each.window, each.wParam);
        return found;
    }

    // The despooler takes the job and reports its end.
    void despool(std::uint16_t id, win::HWND despooler, spool::DespoolEnd end)
    {
        // The order matters: the despooler first asks for the job, giving its window, and only
        // then reports the end. Tests that need a despooler the manager has not yet heard from
        // leave this helper out.
        spool::DespoolJobBlock block{};
        block.version = 1;
        block.statusWindow = despooler;
        ASSERT_TRUE(manager->onGetDespoolJob(id, block));
        manager->onDespoolDone(id, end);
    }

    win::HINSTANCE spoolrecModule = 0;
    // The type is taken from the lookup itself, so the pointer has the exact signature of the
    // exported function. The call inside decltype is never carried out.
    decltype(win::GetProcAddress(0, spoolrec::JournalRegisterDespool)) registerDespool = nullptr;
    win::HWND managerWindow = 0;
    std::unique_ptr<SpoolManager> manager;
    // Ids of the questions and messages shown, in order. They grow through the whole test, and a
    // second start does not empty them.
    std::vector<win::UINT> asked, told;
    int answer = win::IDNO;
    int closes = 0;
    std::function<void()> whileTelling;
};

constexpr const char* kPrinter = "NORIK Corvex COLOR 5290";

TEST_F(SpoolerTest, AFinishedJobIsRenamedAndPrintedByTheRegisteredDespooler)
{
    start("NORIK Corvex COLOR 5290=INKDRV,LPT1:\r\n");
    const win::HWND despooler = despoolerFor(kPrinter, "LPT1:");
    // Built by hand and not with spoolJob, because the test needs the journal path that onNewJob
    // writes into the block.
    spool::JobBlock block{};
    std::strcpy(block.device, kPrinter);
    std::strcpy(block.port, "LPT1:");
    const std::uint16_t id = manager->onNewJob(block);
    ASSERT_NE(id, 0);
    const std::string recording = block.journalPath;
    EXPECT_EQ(recording.substr(recording.size() - 4), ".~nl");
    EXPECT_TRUE(manager->onJobSpooled(id, 0));
    // Reporting the job as spooled renames its file from .~nl to .jnl, so the ending tells a
    // finished recording from one still being written.
    const std::string finished = recording.substr(0, recording.size() - 4) + ".jnl";
    EXPECT_TRUE(readFile(finished).has_value());
    EXPECT_FALSE(readFile(recording).has_value());

    manager->watchAndSchedule();
    ASSERT_EQ(starts().size(), 1u);
    // Scheduling only tells the despooler which id to start. The path and the port reach it when
    // it asks for the job below.
    EXPECT_EQ(starts()[0], std::make_pair(despooler, win::WPARAM(id)));
    spool::DespoolJobBlock asked{};
    asked.statusWindow = despooler;
    ASSERT_TRUE(manager->onGetDespoolJob(id, asked));
    EXPECT_STREQ(asked.journalPath, finished.c_str());
    EXPECT_STREQ(asked.port, "LPT1:");
    manager->onDespoolDone(id, spool::DespoolEnd::Printed);
    // A printed job leaves the book, and its journal file is deleted with it.
    EXPECT_EQ(manager->book().jobCount(), 0u);
    EXPECT_FALSE(readFile(finished).has_value());
    // The second notice of the same end finds nothing.
    manager->onDespoolDone(id, spool::DespoolEnd::Printed);
}

TEST_F(SpoolerTest, PortsServeTheirQueuesInTurnAndHigherPriorityFirst)
{
    start("NORIK Corvex COLOR 5290=INKDRV,LPT1:,LPT2:\r\nSecond=INKDRV,LPT1:\r\n");
    const win::HWND first = despoolerFor(kPrinter, "LPT1:");
    const win::HWND second = despoolerFor("Second", "LPT1:");
    const win::HWND other = despoolerFor(kPrinter, "LPT2:");
    const std::uint16_t a1 = spoolJob(kPrinter, "LPT1:");
    const std::uint16_t a2 = spoolJob(kPrinter, "LPT1:");
    const std::uint16_t b1 = spoolJob("Second", "LPT1:");
    const std::uint16_t b2 = spoolJob("Second", "LPT1:");
    const std::uint16_t c1 = spoolJob(kPrinter, "LPT2:");

    // Two ports print at once.
    manager->watchAndSchedule();
    ASSERT_EQ(starts().size(), 2u);
    // One call starts a job on each free port. The one for LPT2 comes first, which is why the loop
    // below takes up the newest start, b1 on LPT1.
    EXPECT_EQ(starts()[0], std::make_pair(other, win::WPARAM(c1)));
    despool(c1, other, spool::DespoolEnd::Printed);
    // On LPT1 the two queues alternate, starting with the one attached last.
    std::vector<win::WPARAM> printedOnFirstPort;
    // Each round ends the job started last and schedules the next one: b1, then a1, b2 and a2. The
    // call in the last round finds nothing left to start.
    for (int round = 0; round < 4; ++round) {
        const auto [window, id] = starts().back();
        printedOnFirstPort.push_back(id);
        despool(static_cast<std::uint16_t>(id), window, spool::DespoolEnd::Printed);
        manager->watchAndSchedule();
    }
    EXPECT_EQ(printedOnFirstPort, (std::vector<win::WPARAM>{b1, a1, b2, a2}));
    EXPECT_EQ(starts()[1].first, second);
    EXPECT_EQ(starts()[2].first, first);

    // A job of priority 60 in the queue met later beats one of 50 met first.
    sent.clear();
    const std::uint16_t low = spoolJob(kPrinter, "LPT1:");
    const std::uint16_t high = spoolJob("Second", "LPT1:");
    // Raised before scheduling, while both jobs are still waiting. They share LPT1, so just one of
    // them can start and the choice is plain to see.
    manager->findJobById(high)->priority = 60;
    manager->watchAndSchedule();
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_EQ(starts()[0].second, high);
    EXPECT_NE(low, high);
}

TEST_F(SpoolerTest, ADeadDespoolerHoldsItsJobPausesItsQueueAndFreesThePort)
{
    start("NORIK Corvex COLOR 5290=INKDRV,LPT1:\r\n");
    const win::HWND despooler = despoolerFor(kPrinter, "LPT1:");
    const std::uint16_t id = spoolJob(kPrinter, "LPT1:");
    manager->watchAndSchedule();
    ASSERT_EQ(starts().size(), 1u);
    // It ends before it asked for its job: no task was recorded, only its registration goes.
    win::DestroyWindow(despooler);
    // Window 0 takes the registration back. The next watch can then tell that the printing job has
    // lost its despooler.
    registerDespool(kPrinter, "LPT1:", 0);
    manager->watchAndSchedule();
    EXPECT_EQ(told, std::vector<win::UINT>{12101});
    const JobRecord* job = manager->findJobById(id);
    ASSERT_NE(job, nullptr);
    // The job is kept but held, and its queue is paused, so it is not simply started again. The
    // port is given free, because other queues may share it.
    EXPECT_TRUE(job->held);
    EXPECT_EQ(job->state, JobState::Waiting);
    EXPECT_EQ(job->queue->status, QueueStatus::Paused);
    EXPECT_EQ(job->queue->port->activeJob, nullptr);
}

// The box that says a despooler died lets spool messages run: here the printer is removed meanwhile, and the watch
// goes on over the queues that are left.
TEST_F(SpoolerTest, APrinterRemovedWhileTheWatchdogsBoxIsOpenEndsTheWatchSafely)
{
    start("NORIK Corvex COLOR 5290=INKDRV,LPT1:\r\nSecond=INKDRV,LPT2:\r\n");
    const win::HWND despooler = despoolerFor(kPrinter, "LPT1:");
    const win::HWND second = despoolerFor("Second", "LPT2:");
    // The first job is started and the second waits behind it, so the removal has to clear away a
    // printing job and a waiting one together.
    spoolJob(kPrinter, "LPT1:");
    spoolJob(kPrinter, "LPT1:");
    manager->watchAndSchedule();
    ASSERT_EQ(starts().size(), 1u);
    win::DestroyWindow(despooler);
    registerDespool(kPrinter, "LPT1:", 0);
    // This runs inside the watch, in the middle of its walk over the queues, and deletes the very
    // queue the message is about. The walk may not go on with a reference to that queue or its
    // jobs.
    whileTelling = [&] {
        // An old port without a new one is a removal. A new port alone is an installation, and
        // both together are a move.
        spool::InstallBlock removal{};
        std::strcpy(removal.device, kPrinter);
        std::strcpy(removal.driver, "INKDRV");
        std::strcpy(removal.oldPort, "LPT1:");
        EXPECT_TRUE(manager->onDeviceMoved(removal));
    };
    const std::uint16_t other = spoolJob("Second", "LPT2:");
    // Drops the start of the first job, so that the count below covers only what the interrupted
    // watch still does.
    sent.clear();
    manager->watchAndSchedule();
    EXPECT_EQ(told, std::vector<win::UINT>{12101});
    ASSERT_EQ(manager->book().queues().size(), 1u);
    EXPECT_EQ(manager->book().queues().front().device, "Second");
    ASSERT_EQ(starts().size(), 1u);
    // The same call that showed the message goes on to start the job of the other printer.
    EXPECT_EQ(starts()[0], std::make_pair(second, win::WPARAM(other)));
}

// A printer moved to another port while one of its jobs prints leaves the old port to the queues still on it.
TEST_F(SpoolerTest, AQueueMovedWhileItPrintsFreesItsOldPort)
{
    start("NORIK Corvex COLOR 5290=INKDRV,LPT1:\r\nSecond=INKDRV,LPT1:\r\n");
    despoolerFor(kPrinter, "LPT1:");
    const win::HWND second = despoolerFor("Second", "LPT1:");
    const std::uint16_t printing = spoolJob(kPrinter, "LPT1:");
    // Starting is enough to put the job into the printing state. Its despooler has not asked for
    // it yet, so the move meets a job whose status window is unknown.
    manager->watchAndSchedule();
    ASSERT_EQ(manager->findJobById(printing)->state, JobState::Printing);
    const std::uint16_t waiting = spoolJob("Second", "LPT1:");
    spool::InstallBlock move{};
    std::strcpy(move.device, kPrinter);
    std::strcpy(move.driver, "INKDRV");
    std::strcpy(move.oldPort, "LPT1:");
    std::strcpy(move.newPort, "LPT2:");
    ASSERT_TRUE(manager->onDeviceMoved(move));
    const JobRecord* moved = manager->findJobById(printing);
    // The queue comes out of the move ready.
    EXPECT_EQ(moved->queue->status, QueueStatus::Ready);
    // The port is reached through the job that stayed on LPT1, since the moved queue no longer
    // leads there.
    const QueueRecord* left = manager->findJobById(waiting)->queue;
    // If the moved job were still entered as the active one here, the queue left on LPT1 would
    // never get its turn.
    EXPECT_EQ(left->port->activeJob, nullptr);
    sent.clear();
    manager->watchAndSchedule();
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_EQ(starts()[0], std::make_pair(second, win::WPARAM(waiting)));
}

TEST_F(SpoolerTest, AMissingDespoolerProgramPutsTheJobBackAndPausesTheReadyQueues)
{
    start("NORIK Corvex COLOR 5290=INKDRV,LPT1:\r\nSecond=INKDRV,LPT2:\r\n");
    // No despooler is registered in this test, so the manager has to run the program, and that
    // program is not there.
    const std::uint16_t id = spoolJob(kPrinter, "LPT1:");
    manager->watchAndSchedule();
    EXPECT_EQ(told, std::vector<win::UINT>{12005});
    const JobRecord* job = manager->findJobById(id);
    EXPECT_EQ(job->state, JobState::Waiting);
    // Not held, unlike after the death of a despooler.
    EXPECT_FALSE(job->held);
    // The queue on LPT2 is paused too, although it has no job.
    for (const QueueRecord& queue : manager->book().queues())
        EXPECT_EQ(queue.status, QueueStatus::Paused) << queue.device;
}

TEST_F(SpoolerTest, EndStatusesDecideWhatBecomesOfTheJob)
{
    // One row for each end: whether the job is marked to be kept, whether it is still in the book
    // afterwards, and the status its queue ends with. Keep matters for a printed job, which would
    // otherwise be deleted.
    struct Case {
        spool::DespoolEnd end;
        bool keep;
        bool remains;
        QueueStatus queue;
    } const cases[] = {
        {spool::DespoolEnd::Printed, false, false, QueueStatus::Ready},
        {spool::DespoolEnd::Cancelled, false, false, QueueStatus::Ready},
        {spool::DespoolEnd::Printed, true, true, QueueStatus::Ready},
        {spool::DespoolEnd::Failed, false, true, QueueStatus::Paused},
        {spool::DespoolEnd::Stopped, false, true, QueueStatus::Ready},
    };
    start("NORIK Corvex COLOR 5290=INKDRV,LPT1:\r\n");
    const win::HWND despooler = despoolerFor(kPrinter, "LPT1:");
    for (const Case& c : cases) {
        QueueRecord& queue = manager->book().queues().front();
        // The failed case leaves the queue paused, and the stopped case after it would never start
        // its job without this.
        queue.status = QueueStatus::Ready;
        const std::uint16_t id = spoolJob(kPrinter, "LPT1:");
        if (c.keep)
            manager->toggleJobKeep(manager->findJobById(id));
        manager->watchAndSchedule();
        despool(id, despooler, c.end);
        const JobRecord* job = manager->findJobById(id);
        EXPECT_EQ(job != nullptr, c.remains) << int(c.end);
        if (job) {
            // Whatever the reason a job stays, it stays held, so the next schedule does not print
            // it again unasked.
            EXPECT_TRUE(job->held) << int(c.end);
        }
        EXPECT_EQ(queue.status, c.queue) << int(c.end);
        EXPECT_EQ(queue.port->activeJob, nullptr);
        // Empties the queue for the next case. The loop ends because each call takes the front job
        // out of the list.
        while (!queue.jobs.empty())
            manager->deleteJobCommand(&queue.jobs.front());
    }
}

TEST_F(SpoolerTest, DeletingAJobBeforeItsDespoolerIsKnownFreesThePortAndTheQueue)
{
    start("NORIK Corvex COLOR 5290=INKDRV,LPT1:\r\n");
    despoolerFor(kPrinter, "LPT1:");
    const std::uint16_t id = spoolJob(kPrinter, "LPT1:");
    // The job counts as printing although no despooler has asked for it, so the manager has no
    // status window to send a cancel to and must free the port itself.
    manager->watchAndSchedule();
    JobRecord* job = manager->findJobById(id);
    ASSERT_EQ(job->state, JobState::Printing);
    // Taken before the deletion, since the job record may not be used after it.
    QueueRecord* queue = job->queue;
    manager->deleteJobCommand(job);
    EXPECT_EQ(queue->port->activeJob, nullptr);
    EXPECT_EQ(queue->status, QueueStatus::Ready);
    const std::uint16_t next = spoolJob(kPrinter, "LPT1:");
    manager->watchAndSchedule();
    // Shows that the freed port really serves again, beyond the two fields checked above.
    EXPECT_EQ(starts().back().second, next);
}

TEST_F(SpoolerTest, AReinstalledPrinterGetsNoSecondQueue)
{
    start("NORIK Corvex COLOR 5290=INKDRV,LPT1:\r\n");
    spool::InstallBlock block{};
    std::strcpy(block.device, kPrinter);
    std::strcpy(block.driver, "INKDRV");
    std::strcpy(block.newPort, "LPT1:");
    // The old port is empty, so this is an installation on a port the printer already has. It
    // succeeds, but adds neither a queue nor a second LPT1: to the entry.
    EXPECT_TRUE(manager->onDeviceMoved(block));
    EXPECT_EQ(manager->book().queues().size(), 1u);
    char devices[128] = {};
    win::GetPrivateProfileString("Devices", kPrinter, "", devices, sizeof devices, "jobdesk.ini");
    EXPECT_STREQ(devices, "INKDRV,LPT1:");

    // Moved to LPT2: the queue follows, and a job still prints from it.
    std::strcpy(block.oldPort, "LPT1:");
    // With both ports filled in, the same block now means a move. The existing queue changes its
    // port, and in the entry LPT2: takes the place of LPT1:.
    std::strcpy(block.newPort, "LPT2:");
    EXPECT_TRUE(manager->onDeviceMoved(block));
    ASSERT_EQ(manager->book().queues().size(), 1u);
    EXPECT_EQ(manager->book().queues().front().portName, "LPT2:");
    win::GetPrivateProfileString("Devices", kPrinter, "", devices, sizeof devices, "jobdesk.ini");
    EXPECT_STREQ(devices, "INKDRV,LPT2:");
}

TEST_F(SpoolerTest, ClosingKeepsEveryJobWhenAskedOrWhenNothingNeedsAskingAndDeletesSpoolingOnes)
{
    start("NORIK Corvex COLOR 5290=INKDRV,LPT1:\r\n");
    // The empty name matters for the second half: a job without one must still survive the
    // restart.
    const std::uint16_t waiting = spoolJob(kPrinter, "LPT1:", "");
    // Never reported as spooled, so this job is still being recorded when the manager is asked to
    // close.
    spool::JobBlock spooling{};
    std::strcpy(spooling.device, kPrinter);
    std::strcpy(spooling.port, "LPT1:");
    ASSERT_NE(manager->onNewJob(spooling), 0);

    answer = win::IDCANCEL;
    // Cancel calls the closing off, and nothing may have been deleted by then, not even the
    // unfinished job.
    EXPECT_FALSE(manager->askKeepJobs());
    EXPECT_EQ(manager->book().jobCount(), 2u);

    answer = win::IDYES;
    EXPECT_TRUE(manager->askKeepJobs());
    EXPECT_EQ(asked, (std::vector<win::UINT>{10070, 10070}));
    // Yes keeps finished jobs only. A recording without its end cannot be printed later, so its
    // file is deleted.
    EXPECT_FALSE(readFile(spooling.journalPath).has_value());
    const JobRecord* kept = manager->findJobById(waiting);
    ASSERT_NE(kept, nullptr);
    // Copied as a string because the record goes away with the manager.
    const std::string path = kept->path;

    // The next start brings the nameless job back, held.
    manager.reset();
    sent.clear();
    start("NORIK Corvex COLOR 5290=INKDRV,LPT1:\r\n");
    ASSERT_EQ(manager->book().jobCount(), 1u);
    const JobRecord& restored = manager->book().queues().front().jobs.front();
    EXPECT_EQ(restored.path, path);
    // Restored jobs wait for the user and do not print as soon as the program starts.
    EXPECT_TRUE(restored.held);
    EXPECT_EQ(restored.document, "");
}

TEST_F(SpoolerTest, StartedForAJobItClosesAfterTheLastActiveJobGoesButNotDuringItsOwnClose)
{
    start("NORIK Corvex COLOR 5290=INKDRV,LPT1:\r\n");
    manager->setAutomaticClose(true);
    const win::HWND despooler = despoolerFor(kPrinter, "LPT1:");
    const std::uint16_t first = spoolJob(kPrinter, "LPT1:");
    const std::uint16_t second = spoolJob(kPrinter, "LPT1:");
    manager->watchAndSchedule();
    despool(first, despooler, spool::DespoolEnd::Printed);
    // The second job is still waiting, so the first one's end may not close the program.
    EXPECT_EQ(closes, 0);
    manager->watchAndSchedule();
    despool(second, despooler, spool::DespoolEnd::Printed);
    EXPECT_EQ(closes, 1);

    spoolJob(kPrinter, "LPT1:");
    answer = win::IDNO;
    // Answering No deletes the last job, which would normally ask for a close. One is already
    // under way here, so the count has to stay at 1.
    EXPECT_TRUE(manager->askKeepJobs());
    EXPECT_EQ(manager->book().jobCount(), 0u);
    EXPECT_EQ(closes, 1);
}

} // namespace
