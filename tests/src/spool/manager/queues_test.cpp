/*
 * Checks the queue and job records of the spool manager against the ini files and journals they
 * are built from. A test writes JOBDESK.INI, WIN.INI or journal files first, then lets a QueueBook
 * load them or creates queues and jobs by hand, and finally looks at both the records and what is
 * left on disk. Loading has to come before syncing, since the sync compares the loaded queues with
 * win.ini. Pointers and references to records are held across calls, so the tests also rely on
 * surviving records staying where they are.
 */
#include "platform/kernel/files.h"
#include "platform/kernel/profiles.h"
#include "src/spool/manager/journalfiles.h"
#include "src/spool/manager/profile.h"
#include "src/spool/manager/queues.h"
#include "src/spool/protocol.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace jobdesk;
using namespace std::string_literals;

class ManagerQueuesTest : public corvex::test::PcTest {
protected:
    std::string windowsFile(std::string_view name)
    {
        char folder[256] = {};
        win::GetWindowsDirectory(folder, sizeof folder);
        return std::string(folder) + "\\" + std::string(name);
    }
    void writeIni(std::string_view text) { writeFile(windowsFile("JOBDESK.INI"), text); }
    void writeWinIni(std::string_view text) { writeFile(windowsFile("WIN.INI"), text); }
    // Reads through the profile calls, not the file's text. The default "<absent>" tells a deleted
    // key from one with an empty value, and a value longer than 511 characters would come back
    // cut.
    std::string raw(const char* section, const char* key)
    {
        char value[512] = {};
        win::GetPrivateProfileString(section, key, "<absent>", value, sizeof value, "jobdesk.ini");
        return value;
    }
    // An empty file counts as existing, which matters because several journals here have no
    // content.
    bool exists(std::string_view path) { return readFile(path).has_value(); }

    // A journal's first record, as the journal writer lays it out: type 0, the header, then the five texts.
    static std::string journal(std::uint16_t pages, std::string_view document)
    {
        // The texts follow the header with no separators, so these lengths alone say where each
        // ends: 6 for INKDRV, 11 for "Corvex 5290", 5 for LPT1:. Change a text below and its
        // length must change too.
        spool::JournalJobHeader header = {};
        header.pageCount = pages;
        header.version = 3;
        header.driverLength = 6;
        header.deviceLength = 11;
        header.portLength = 5;
        header.documentLength = static_cast<std::uint16_t>(document.size());
        std::string bytes(1, '\0');
        bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
        return bytes + "INKDRV" + "Corvex 5290" + "LPT1:" + std::string(document);
    }

    // Flattens the book so that one comparison covers both content and order: a line for a queue,
    // then its jobs indented by two spaces. The port is shown by the shared record's name, not by
    // the queue's own spelling.
    static std::vector<std::string> lines(const QueueBook& book)
    {
        std::vector<std::string> shown;
        for (const QueueRecord& queue : book.queues()) {
            shown.push_back(queue.device + " on " + queue.port->name);
            for (const JobRecord& job : queue.jobs)
                shown.push_back("  " + std::to_string(job.id) + " " + job.document);
        }
        return shown;
    }
};

TEST_F(ManagerQueuesTest, QueuesComeFromJobdeskIniAndFollowWinIni)
{
    // The devices and the ports of Corvex 5290 are deliberately out of order here, while the
    // loaded queues come out by device and then by port.
    writeIni("[Devices]\r\nZeta=ZDRV,LPT1:\r\nCorvex 5290=INKDRV,LPT2:,LPT1:\r\nOld=OLDDRV,COM2:\r\n"
             "[Corvex 5290, LPT1:]\r\nSpool Dir=D:\\JOBS\r\nStatus=3\r\n[Corvex 5290, LPT2:]\r\nStatus=2\r\n"
             "Despool Remote=1\r\n[Old, COM2:]\r\nSpool Dir=C:\\OLD\r\n");
    writeWinIni("[windows]\r\ndevice=corvex 5290,inkdrv,LPT2\r\n"
                "[devices]\r\nCorvex 5290=inkdrv,LPT1:,LPT2:\r\nZeta=ZDRV,LPT1:,FILE:\r\n");
    // The function decides which drivers set ofThisFamily; it compares exactly, so it must be
    // given INKDRV as jobdesk.ini spells it.
    QueueBook book([](std::string_view driver) { return driver == "INKDRV"; });
    ASSERT_TRUE(book.loadQueues());
    EXPECT_EQ(lines(book), (std::vector<std::string>{
                               "Corvex 5290 on LPT1:", "Corvex 5290 on LPT2:", "Old on COM2:", "Zeta on LPT1:"}));
    const QueueRecord& first = book.queues().front();
    EXPECT_EQ(first.spoolDir, "D:\\JOBS");
    EXPECT_EQ(first.status, QueueStatus::RemoteSpooling);
    EXPECT_TRUE(first.ofThisFamily);
    const QueueRecord& second = *std::next(book.queues().begin());
    EXPECT_EQ(second.status, QueueStatus::Ready); // paused does not outlast a run
    EXPECT_TRUE(second.despoolRemote);
    // One role is the first queue's remote spooling (Status=3), the other the second queue's
    // Despool Remote=1.
    EXPECT_EQ(book.remoteRoleCount(), 2u);
    EXPECT_EQ(first.port, book.queues().back().port); // one record for LPT1:, shared
    EXPECT_EQ(first.port->queueCount, 2);
    EXPECT_EQ(book.ports().size(), 3u);

    // Win.ini no longer has Old, so its queue, its key and its section all go. It gives Zeta a new
    // port, FILE:, which is added at the end of Zeta's value.
    ASSERT_TRUE(book.syncQueuesWithWinIni());
    EXPECT_EQ(lines(book), (std::vector<std::string>{
                               "Corvex 5290 on LPT1:", "Corvex 5290 on LPT2:", "Zeta on FILE:", "Zeta on LPT1:"}));
    EXPECT_EQ(raw("Devices", "Old"), "<absent>");
    EXPECT_EQ(raw("Old, COM2:", "Spool Dir"), "<absent>");
    EXPECT_EQ(raw("Devices", "Zeta"), "ZDRV,LPT1:,FILE:");
    // Win.ini has the driver in small letters and the ports the other way round, but neither
    // counts as a change, so the value stays as it was written.
    EXPECT_EQ(raw("Devices", "Corvex 5290"), "INKDRV,LPT2:,LPT1:");

    // A second sync finds everything and changes nothing.
    ASSERT_TRUE(book.syncQueuesWithWinIni());
    EXPECT_EQ(book.queues().size(), 4u);
    EXPECT_EQ(raw("Devices", "Zeta"), "ZDRV,LPT1:,FILE:");

    // The device line says "corvex 5290" and "LPT2" without a colon, and still finds the queue on
    // LPT2:. The address comparison also shows that two syncs left that record in place.
    const QueueRecord* defaultQueue = book.markDefaultPrinter();
    ASSERT_TRUE(defaultQueue);
    EXPECT_EQ(defaultQueue, &second);
    EXPECT_EQ(std::ranges::count_if(book.queues(), &QueueRecord::defaultPrinter), 1);
}

TEST_F(ManagerQueuesTest, AQueueKeepsItsOwnSpellingOfASharedPort)
{
    // A and B name one port in two spellings, and A's settings stand in a section with A's own
    // spelling. As win.ini lists B alone, A must lose both its key and that section, while the
    // shared port lives on for B.
    writeIni("[Devices]\r\nB=DRV,LPT1:\r\nA=DRV,lpt1:\r\n[A, lpt1:]\r\nSpool Dir=C:\\A\r\n");
    writeWinIni("[devices]\r\nB=DRV,LPT1:\r\n");
    QueueBook book(nullptr);
    ASSERT_TRUE(book.loadQueues());
    EXPECT_EQ(book.queues().front().spoolDir, "C:\\A");
    ASSERT_TRUE(book.syncQueuesWithWinIni());
    EXPECT_EQ(lines(book), (std::vector<std::string>{"B on LPT1:"}));
    EXPECT_EQ(raw("Devices", "A"), "<absent>");
    EXPECT_EQ(raw("A, lpt1:", "Spool Dir"), "<absent>");
}

TEST_F(ManagerQueuesTest, PortNamesIgnoreCaseAndOnlyATrailingColon)
{
    // At most one colon is dropped from the end of a name, and then the whole names are compared.
    // So "LPT1::" becomes "LPT1:" and differs from "LPT1", ":" becomes empty and equals "", and
    // COM1 is not taken for COM10.
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {{"LPT1:", "lpt1", true},
                 {"LPT1:", "LPT1:", true},
                 {"LPT1", "LPT2", false},
                 {"C:\\A.PRN", "C:\\B.PRN", false},
                 {"C:\\A.PRN", "c:\\a.prn", true},
                 {"LPT1::", "LPT1", false},
                 {"", ":", true},
                 {"COM1:", "COM10:", false}};
    for (const auto& [a, b, same] : cases)
        EXPECT_EQ(portNamesMatch(a, b), same) << a << " " << b;
}

TEST_F(ManagerQueuesTest, PortRecordsLiveWhileAQueueUsesThem)
{
    QueueBook book(nullptr);
    QueueRecord* first = book.createQueue("A", "INKDRV", "LPT1:");
    QueueRecord* second = book.createQueue("B", "INKDRV", "lpt1");
    QueueRecord* other = book.createQueue("C", "INKDRV", "LPT2:");
    ASSERT_TRUE(first && second && other);
    ASSERT_EQ(book.ports().size(), 2u);
    // The first queue on a port gives the shared record its name; the second keeps "lpt1" in its
    // own portName.
    PortRecord* lpt1 = first->port;
    EXPECT_EQ(second->port, lpt1);
    EXPECT_EQ(lpt1->name, "LPT1:");
    EXPECT_EQ(second->portName, "lpt1");

    // A round on LPT2: may be left to start at a queue of another port; deleting that queue moves it on.
    PortRecord* lpt2 = other->port;
    // Set by hand to a queue of LPT1:. Deleting that queue must look at the nextQueue of other
    // ports as well, or this one would point at a deleted record.
    lpt2->nextQueue = first;
    book.deleteQueue(first);
    EXPECT_EQ(lpt2->nextQueue, other);
    EXPECT_EQ(lpt1->nextQueue, second);
    EXPECT_EQ(lpt1->queueCount, 1);
    // This was the last queue on LPT1:, so the port record goes too and lpt1 must not be used
    // after this line.
    book.deleteQueue(second);
    ASSERT_EQ(book.ports().size(), 1u);
    EXPECT_EQ(book.ports().front().name, "LPT2:");

    // Nor when the queue was the last of its port, which goes with it.
    QueueRecord* lone = book.createQueue("D", "INKDRV", "LPT3:");
    ASSERT_TRUE(lone);
    lpt2->nextQueue = lone;
    book.deleteQueue(lone);
    ASSERT_EQ(book.ports().size(), 1u);
    EXPECT_EQ(lpt2->nextQueue, other);
}

TEST_F(ManagerQueuesTest, JobsTakeTheSmallestFreeIdAndQueueByPriority)
{
    QueueBook book(nullptr);
    QueueRecord* queue = book.createQueue("Corvex 5290", "INKDRV", "LPT1:");
    ASSERT_TRUE(queue);
    // The journal has to exist before createJob is called, and the job takes its priority from the
    // queue's default at that moment, so both are set first.
    const auto newJob = [&](const std::string& name, std::uint16_t priority) {
        const std::string path = "C:\\SPOOL\\" + name + ".jnl";
        writeFile(path, "");
        queue->defaultPriority = priority;
        return book.createJob(queue, nullptr, name, path, 0);
    };
    JobRecord* one = newJob("one", 50);
    JobRecord* two = newJob("two", 50);
    ASSERT_TRUE(one && two && newJob("three", 50));
    // Without a journal file no job is made, and no id is used up: the job "later" still gets 4.
    EXPECT_EQ(book.createJob(queue, nullptr, "lost", "C:\\SPOOL\\none.jnl", 0), nullptr);

    // True deletes the journal along with the job. Id 2 becomes free and goes to "urgent", whose
    // priority 60 puts it ahead of the jobs with 50; "later" queues behind those of equal
    // priority.
    book.deleteJob(two, true);
    EXPECT_FALSE(exists("C:\\SPOOL\\two.jnl"));
    ASSERT_TRUE(newJob("urgent", 60));
    ASSERT_TRUE(newJob("later", 50));
    EXPECT_EQ(lines(book),
              (std::vector<std::string>{"Corvex 5290 on LPT1:", "  2 urgent", "  1 one", "  3 three", "  4 later"}));
    EXPECT_EQ(book.jobCount(), 4u);
    EXPECT_EQ(book.activeJobCount(), 4u);
    EXPECT_EQ(book.unsavedJobCount(), 4u);

    // A job that leaves a port while printing frees the port and its queue.
    queue->port->activeJob = one;
    // Printing is imitated by setting the port and the queue by hand. The deletion must clear
    // activeJob, which would otherwise point at the deleted job; false leaves the journal on disk.
    queue->status = QueueStatus::Printing;
    book.deleteJob(one, false);
    EXPECT_EQ(queue->port->activeJob, nullptr);
    EXPECT_EQ(queue->status, QueueStatus::Ready);
    EXPECT_TRUE(exists("C:\\SPOOL\\one.jnl"));
}

TEST_F(ManagerQueuesTest, RememberedJobsReturnHeldUnlessTheQueueSpoolsRemotely)
{
    writeFile("C:\\SPOOL\\RV000001.jnl", journal(3, "Letter"));
    writeFile("C:\\SPOOL\\RV000002.jnl", "");
    // In the C key the numbers are priority, remote and to-file, so "55 0 1" is priority 55,
    // local, to a file. The second number of the D key is the keep mark. Job 3 has keys but no
    // journal.
    const std::string keys = "Jobs1=1 2 3 \r\n"
                             "J0001A=Old name\r\nJ0001B=C:\\SPOOL\\RV000001.jnl\r\nJ0001C=55 0 1\r\nJ0001D=0 1\r\n"
                             "J0002A=\r\nJ0002B=C:\\SPOOL\\RV000002.jnl\r\nJ0002C=50 1 0\r\nJ0002D=0 0\r\n"
                             "J0003A=Gone\r\nJ0003B=C:\\SPOOL\\RV000003.jnl\r\nJ0003C=50 0 0\r\nJ0003D=0 1\r\n";
    for (const bool remoteSpooling : {false, true}) {
        // The ini is written anew in each round because loading deletes job keys from it.
        writeIni("[Devices]\r\nCorvex 5290=INKDRV,LPT1:\r\n[Corvex 5290, LPT1:]\r\n" + keys +
                 (remoteSpooling ? "Status=3\r\n" : ""));
        QueueBook book(nullptr);
        ASSERT_TRUE(book.loadQueues());
        const QueueRecord& queue = book.queues().front();
        ASSERT_EQ(queue.jobs.size(), 2u) << remoteSpooling;
        const JobRecord& letter = queue.jobs.front();
        const JobRecord& nameless = queue.jobs.back();
        EXPECT_EQ(letter.id, 1);
        EXPECT_EQ(letter.document, "Letter"); // the journal's own name
        EXPECT_EQ(letter.pages, 3);
        EXPECT_EQ(letter.priority, 55);
        EXPECT_TRUE(letter.toFile);
        EXPECT_EQ(letter.size, journal(3, "Letter").size());
        EXPECT_EQ(nameless.id, 2);
        EXPECT_EQ(nameless.document, "");
        EXPECT_TRUE(nameless.remote);
        for (const JobRecord* job : {&letter, &nameless}) {
            EXPECT_EQ(job->state, JobState::Waiting);
            EXPECT_EQ(job->held, !remoteSpooling);
        }
        EXPECT_EQ(letter.keep, !remoteSpooling);
        EXPECT_FALSE(nameless.keep);
        // Held jobs do not count as active: both are held in the first round, neither in the
        // second.
        EXPECT_EQ(book.activeJobCount(), remoteSpooling ? 2u : 0u);
        // Keys of a job that is not kept, or whose journal is gone, are deleted; a kept job keeps its own.
        EXPECT_EQ(raw("Corvex 5290, LPT1:", "J0003B"), "<absent>");
        EXPECT_EQ(raw("Corvex 5290, LPT1:", "J0002B"), "<absent>");
        EXPECT_EQ(raw("Corvex 5290, LPT1:", "J0001B"), remoteSpooling ? "<absent>" : "C:\\SPOOL\\RV000001.jnl");
    }
}

TEST_F(ManagerQueuesTest, AJobRememberedInOneRunReturnsInTheNext)
{
    writeWinIni("[windows]\r\ndevice=Corvex 5290,INKDRV,LPT1:\r\n[devices]\r\nCorvex 5290=INKDRV,LPT1:\r\n");
    // There is no [Devices] section here, so the queue itself comes from win.ini, while its spool
    // directory is taken from this section.
    writeIni("[Corvex 5290, LPT1:]\r\nSpool Dir=C:\\JOBS\r\n");
    // Puts the folder on the disk, since makeJournalName gives no name for a folder that does not
    // exist.
    writeFile("C:\\JOBS\\OTHER.TXT", "");
    std::string path;
    {
        QueueBook book(nullptr);
        // The environment block holds NULs, so it needs the s suffix; a plain literal would end at
        // the first one. TEMP gives the default directory, which the queue's own Spool Dir
        // overrides.
        ASSERT_TRUE(book.initQueues("TEMP=C:\\TMP\0\0"s));
        EXPECT_EQ(book.defaultSpoolDirectory(), "C:\\TMP");
        QueueRecord& queue = book.queues().front();
        EXPECT_TRUE(queue.defaultPrinter);
        EXPECT_EQ(book.spoolDirectoryOf(queue), "C:\\JOBS");
        path = makeJournalName(book.spoolDirectoryOf(queue), queue.driver, 256).value_or("");
        ASSERT_FALSE(path.empty());
        JobRecord* job = book.createJob(&queue, nullptr, "Minutes", path, 0);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->state, JobState::Spooling);
        job->state = JobState::Waiting;
        // Without the keep mark the next load would delete the job's keys. The first book is gone
        // at the end of this block, so only the ini and the journal carry the job over.
        job->keep = true;
        job->priority = 70;
        ASSERT_TRUE(book.rememberJob(*job));
    }
    QueueBook book(nullptr);
    ASSERT_TRUE(book.initQueues(""));
    const auto& jobs = book.queues().front().jobs;
    ASSERT_EQ(jobs.size(), 1u);
    // The journal is still empty and has no header to give a name, so this one comes from the ini.
    EXPECT_EQ(jobs.front().document, "Minutes");
    EXPECT_EQ(jobs.front().path, path);
    EXPECT_EQ(jobs.front().priority, 70);
    EXPECT_TRUE(jobs.front().held);
    EXPECT_TRUE(jobs.front().keep);

    // Deleting the queue deletes its journals and its section.
    book.deleteQueue(&book.queues().front());
    EXPECT_FALSE(exists(path));
    EXPECT_EQ(raw("Corvex 5290, LPT1:", "Spool Dir"), "<absent>");
}

TEST_F(ManagerQueuesTest, JournalNamesAreNewInBothTheirForms)
{
    writeFile("C:\\SPOOL\\RVabcdef.jnl", "done");
    writeFile("C:\\SPOOL\\RV000001.~nl", "");
    // The name takes the low 24 bits as six hex digits: 0x12ABCDEF gives abcdef, taken as .jnl,
    // 0x01000001 gives 000001, taken as .~nl, and 0x00123456 gives the free 123456.
    std::vector<std::uint32_t> counts = {0x12ABCDEF, 0x01000001, 0x00123456};
    std::size_t next = 0;
    // Reads the list without a bounds check, so a call must find or refuse a name within three
    // counts, and next must be reset before the list is used again.
    const auto ticks = [&] { return counts[next++]; };
    const auto name = makeJournalName("C:\\SPOOL", "INKDRV", 128, ticks);
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, "C:\\SPOOL\\RV123456.~nl");
    EXPECT_EQ(next, 3u);
    EXPECT_EQ(readFile(*name), "");
    EXPECT_FALSE(exists("C:\\SPOOL\\RVabcdef.~nl"));
    EXPECT_EQ(readFile("C:\\SPOOL\\RV000001.~nl"), "");

    next = 0;
    EXPECT_FALSE(makeJournalName("C:\\SPOOL\\", "INKDRV", 22, ticks));
    // The count never changes here, so the search has to give up by itself instead of waiting for
    // another name.
    EXPECT_FALSE(makeJournalName("C:\\NOWHERE", "INKDRV", 128, [] { return 7u; }));
}

TEST_F(ManagerQueuesTest, TheJobHeaderGivesNameAndPages)
{
    writeFile("C:\\J\\letter.jnl", journal(12, "Quarterly report"));
    writeFile("C:\\J\\long.jnl", journal(1, std::string(200, 'x')));
    // The texts alone take 38 bytes (6 + 11 + 5 + 16), so 30 bytes cannot hold the record, and it
    // is refused rather than read in part.
    writeFile("C:\\J\\short.jnl", journal(1, "Quarterly report").substr(0, 30));
    const auto letter = readJournalHeader("C:\\J\\letter.jnl");
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->document, "Quarterly report");
    EXPECT_EQ(letter->pages, 12);
    // A name of 200 characters is cut to 127 and the header still counts as readable.
    EXPECT_EQ(readJournalHeader("C:\\J\\long.jnl")->document, std::string(127, 'x'));
    EXPECT_FALSE(readJournalHeader("C:\\J\\short.jnl"));
    EXPECT_FALSE(readJournalHeader("C:\\J\\missing.jnl"));
}

TEST_F(ManagerQueuesTest, APortIsListedOnceForADevice)
{
    addDevicePort("Corvex 5290", "INKDRV", "LPT1:");
    // The same port in another case is not added again, and the first spelling stays.
    addDevicePort("Corvex 5290", "INKDRV", "lpt1:");
    EXPECT_EQ(raw("Devices", "Corvex 5290"), "INKDRV,LPT1:");
}

} // namespace
