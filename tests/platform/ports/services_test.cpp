// The services that lead to a printer: the BIOS, the comm functions, network jobs and browsing, and the spooler.
#include "platform/kernel/files.h"
#include "platform/kernel/taskhooks.h"
#include "platform/mpr/mpr.h"
#include "platform/ports/bios.h"
#include "platform/ports/board.h"
#include "platform/win/errors.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace win;
using printer::Readiness;

// A running PC, since some ports hand out the PC's file handles.
class Ports : public corvex::test::PcTest {
protected:
    // The board is shared by all tests, so it is reset to keep connections, queues and injected
    // faults from leaking into the next one. Decoding is off because most tests send arbitrary
    // bytes and only count them; a test that needs commands understood turns it on.
    Ports()
    {
        ports::resetBoard();
        printer->setDecoding(false);
    }
    // Shared, because the same printer can be attached to a port and to several network queues
    // while the test keeps changing its state. As a member it is ready before the constructor body
    // uses it.
    std::shared_ptr<printer::Printer> printer = std::make_shared<printer::Printer>();
};

TEST_F(Ports, TheBiosPrintsCharactersAndReportsThePrinterInItsOwnBitSense)
{
    ports::board().parallel(1)->connect(printer);
    // The arguments are the service, the character and the port counted from zero. The result 0x90
    // is 0x80 for not busy plus 0x10 for selected.
    for (const BYTE c : {BYTE{0x1B}, BYTE{'@'}})
        EXPECT_EQ(dos::biosPrinterService(0, c, 0), 0x90); // not busy, selected
    EXPECT_EQ(printer->bytesReceived(), 2u);

    struct Row {
        Readiness readiness;
        BYTE status;
    };
    const Row rows[] = {
        {Readiness::Busy, 0x10 | 0x01},                // selected, timed out
        {Readiness::OffLine, 0x08 | 0x01},             // error, timed out
        {Readiness::PaperOut, 0x08 | 0x10 | 0x20 | 1}, // error, selected, out of paper, timed out
    };
    for (const auto& row : rows) {
        printer->setReadiness(row.readiness);
        // A print that times out must drop its character: the count after this loop is still the
        // two bytes sent before it.
        EXPECT_EQ(dos::biosPrinterService(0, 'x', 0), row.status) << int(row.readiness);
        EXPECT_FALSE(dos::biosPrinterService(2, 0, 0) & 0x80); // a caller sees it cannot print now
    }
    EXPECT_EQ(printer->bytesReceived(), 2u);

    printer->setReadiness(Readiness::Ready);
    // The printer answers busy for ten looks and is then ready, so the same call that timed out
    // for a lasting Busy now succeeds.
    printer->setBusyFor(10); // a short wait is within the BIOS time-out
    EXPECT_EQ(dos::biosPrinterService(0, 'x', 0), 0x90);
    EXPECT_EQ(dos::biosPrinterService(0, 'x', 1), 0x01); // no second port
    EXPECT_EQ(dos::biosParallelPortCount(), 1);

    // Initialising pulses the init line: the printer drops a command it was reading.
    printer->setDecoding(true);
    // A lone escape byte leaves the decoder in the middle of a command, so the initialisation that
    // follows has something to cut off. Decoding has to be on before this byte arrives, or there
    // would be no report.
    dos::biosPrinterService(0, 0x1B, 0);
    EXPECT_EQ(dos::biosPrinterService(1, 0, 0), 0x90);
    ASSERT_EQ(printer->decoder().reports().size(), 1u);
    EXPECT_EQ(printer->decoder().reports()[0].kind, printer::ReportKind::CutOff);
}

TEST_F(Ports, BuildCommDcbReadsDeviceControlStrings)
{
    DCB dcb;
    ASSERT_EQ(BuildCommDCB("COM1:9600,n,8,1", &dcb), 0);
    EXPECT_EQ(dcb.Id, 0);
    EXPECT_EQ(dcb.BaudRate, 9600);
    EXPECT_EQ(dcb.Parity, NOPARITY);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
    // Case does not matter, 96 is accepted as short for 9600, and the port number is stored from
    // zero, so COM2 gives 1.
    ASSERT_EQ(BuildCommDCB("com2:96,E,7,2", &dcb), 0);
    EXPECT_EQ(dcb.Id, 1);
    EXPECT_EQ(dcb.BaudRate, 9600);
    EXPECT_EQ(dcb.Parity, EVENPARITY);
    EXPECT_EQ(dcb.ByteSize, 7);
    EXPECT_EQ(dcb.StopBits, TWOSTOPBITS);
    // One defect per string: no colon, nothing after the colon, an unknown parity, nine data bits,
    // a parallel port, and a field too many.
    for (const char* bad : {"COM1", "COM1:", "COM1:9600,q,8,1", "COM1:9600,n,9,1", "LPT1:9600", "COM1:9600,n,8,1,x"})
        EXPECT_EQ(BuildCommDCB(bad, &dcb), -1) << bad;
}

TEST_F(Ports, ASerialPrinterDrainsTheQueueWhenReadyAndItsLinesTellWhyNot)
{
    ports::board().serial(1)->connect(printer);
    // The last argument makes the output queue eight bytes long, which the counts below depend on.
    const INT id = OpenComm("COM1:", 1, 8);
    ASSERT_EQ(id, 0);
    // Three different refusals: a port already open, also when named without its colon; a valid
    // name with no port behind it; and a name that is no port at all.
    EXPECT_EQ(OpenComm("COM1", 1, 8), IE_OPEN);
    EXPECT_EQ(OpenComm("COM3", 1, 8), IE_HARDWARE);
    EXPECT_EQ(OpenComm("LPX1", 1, 8), IE_BADID);

    DCB dcb;
    ASSERT_EQ(BuildCommDCB("COM1:9600,n,8,1", &dcb), 0);
    // With both flow controls on, the driver heeds the printer's lines: a busy printer shows up as
    // a CTS time-out and one that is off line as a DSR time-out.
    dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = true;
    EXPECT_EQ(SetCommState(&dcb), 0);
    DCB back;
    ASSERT_EQ(GetCommState(id, &back), 0);
    EXPECT_TRUE(back.fOutxDsrFlow);

    const BYTE bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Twelve bytes pass through a queue of eight because a ready printer empties it as the write
    // goes on.
    EXPECT_EQ(WriteComm(id, bytes, 12), 12);
    EXPECT_EQ(printer->bytesReceived(), 12u);

    // A busy printer holds the line: the queue of 8 fills and the rest is refused.
    printer->setReadiness(Readiness::Busy);
    // A negative result tells how many bytes were accepted before the error. Of the twelve, eight
    // fill the queue and four are refused; the caller would have to send those again.
    EXPECT_EQ(WriteComm(id, bytes, 12), -8);
    COMSTAT stat;
    EXPECT_EQ(GetCommError(id, &stat), CE_CTSTO);
    EXPECT_EQ(stat.cbOutQue, 8);
    EXPECT_EQ(GetCommError(id, &stat), 0); // read and cleared
    printer->setReadiness(Readiness::OffLine);
    // The queue still holds the eight bytes of the write before, so nothing more fits and the
    // count is 0. Only GetCommError tells this apart from a write of no bytes.
    EXPECT_EQ(WriteComm(id, bytes, 4), 0);
    EXPECT_EQ(GetCommError(id, nullptr), CE_DSRTO);
    printer->setReadiness(Readiness::Ready);
    // The printer is ready again, and no new write is needed to send the queued bytes: by this
    // answer the queue is empty. The total is 12 + 8 = 20, without the bytes that were refused.
    EXPECT_EQ(GetCommError(id, &stat), 0);
    EXPECT_EQ(stat.cbOutQue, 0);
    EXPECT_EQ(printer->bytesReceived(), 20u);
    EXPECT_EQ(CloseComm(id), 0);
    EXPECT_EQ(WriteComm(id, bytes, 1), IE_NOPEN);

    // A noisy line: the write stops halfway with the injected error, and the next one goes through.
    ASSERT_EQ(OpenComm("COM1:", 1, 8), 0);
    ports::board().serial(1)->failWritesWith(CE_RXPARITY | CE_FRAME);
    // Half of the six bytes get through before the injected error, hence -3. The fault is then
    // used up, and the total becomes 20 + 3 + 6 = 29.
    EXPECT_EQ(WriteComm(id, bytes, 6), -3);
    EXPECT_EQ(GetCommError(id, nullptr), CE_RXPARITY | CE_FRAME);
    EXPECT_EQ(WriteComm(id, bytes, 6), 6);
    EXPECT_EQ(GetCommError(id, nullptr), 0);
    EXPECT_EQ(printer->bytesReceived(), 29u);
    EXPECT_EQ(CloseComm(id), 0);

    // An injected fault makes the next open fail with its code.
    ports::board().serial(1)->openFaults.fail(IE_DEFAULT);
    EXPECT_EQ(OpenComm("COM1", 1, 8), IE_DEFAULT);
    EXPECT_EQ(OpenComm("COM1", 1, 8), 0);
}

TEST_F(Ports, AParallelPortThroughTheCommDriver)
{
    ports::board().parallel(1)->connect(printer);
    const INT id = OpenComm("LPT1", 1, 4096);
    // A parallel port is marked by LPTx in its id, so the id is compared with that flag and not
    // with 0 as for COM1.
    ASSERT_EQ(id, LPTx);
    EXPECT_EQ(OpenComm("LPT1:", 1, 4096), IE_OPEN);
    const BYTE bytes[3] = {0x1B, '@', 0x0C};
    EXPECT_EQ(WriteComm(id, bytes, 3), 3);
    EXPECT_EQ(printer->bytesReceived(), 3u);
    printer->setReadiness(Readiness::PaperOut);
    EXPECT_EQ(WriteComm(id, bytes, 3), 0);
    EXPECT_EQ(GetCommError(id, nullptr), CE_OOP);
    EXPECT_EQ(CloseComm(id), 0);
    // The second argument is how many openings fail; without it, as in the serial test, only the
    // next one does.
    ports::board().parallel(1)->openFaults.fail(IE_HARDWARE, 2);
    EXPECT_EQ(OpenComm("LPT1", 1, 4096), IE_HARDWARE);
    EXPECT_EQ(OpenComm("LPT1", 1, 4096), IE_HARDWARE);
    EXPECT_EQ(OpenComm("LPT1", 1, 4096), LPTx);
}

// The remote names of a browse, taken in batches of what fits `bufferSize` bytes.
std::vector<std::string> browse(DWORD scope, const NETRESOURCE* container, DWORD bufferSize)
{
    std::vector<std::string> names;
    NetEnumHandle enumeration = 0;
    EXPECT_EQ(WNetOpenEnumA(scope, RESOURCETYPE_PRINT, RESOURCEUSAGE_CONNECTABLE | RESOURCEUSAGE_CONTAINER, container,
                            &enumeration),
              DWORD(ERROR_SUCCESS));
    // The records are read in place through a cast, so the buffer needs their alignment. Its 512
    // bytes are also the upper limit for bufferSize.
    alignas(NETRESOURCE) std::byte buffer[512];
    for (DWORD result = ERROR_SUCCESS; result == ERROR_SUCCESS;) {
        // All ones asks for as many records as fit. The call writes to both count and size, so
        // they are set afresh for each batch.
        DWORD count = 0xFFFFFFFF;
        DWORD size = bufferSize;
        result = WNetEnumResourceA(enumeration, &count, buffer, &size);
        if (result != ERROR_SUCCESS) {
            // Running out of items is the one proper end. Any other code fails the test, but still
            // leaves the loop so that the enumeration gets closed.
            EXPECT_EQ(result, DWORD(ERROR_NO_MORE_ITEMS));
            break;
        }
        EXPECT_GE(count, 1u);
        for (DWORD i = 0; i < count; ++i) {
            const auto& resource = reinterpret_cast<const NETRESOURCE*>(buffer)[i];
            // The name is copied because its text lies in the buffer, which the next batch
            // overwrites.
            names.push_back(resource.lpRemoteName);
            EXPECT_STREQ(resource.lpProvider, "Rede Local");
        }
    }
    EXPECT_EQ(WNetCloseEnum(enumeration), DWORD(ERROR_SUCCESS));
    return names;
}

TEST_F(Ports, TheNetworkIsBrowsedServerByServerInBatchesThatFitTheBuffer)
{
    NetEnumHandle enumeration = 0;
    // Before any queue is added there is no network to browse, which is an error and not an empty
    // list.
    EXPECT_EQ(WNetOpenEnumA(RESOURCE_CONTEXT, RESOURCETYPE_PRINT, 0, nullptr, &enumeration), DWORD(ERROR_NO_NETWORK));

    auto& network = ports::board().network();
    network.addQueue("\\\\SECRETARIA\\LASER", printer);
    network.addQueue("\\\\ARMAZEM\\TINTA", printer);
    network.addQueue("\\\\armazem\\CORES", printer);
    // Server names are compared without case, so the two spellings of one server make a single
    // entry. It appears as the CORES queue spells it, the first in sorted order, although TINTA
    // was added earlier.
    const std::vector<std::string> servers = {"\\\\armazem", "\\\\SECRETARIA"};
    // One record at a time, or all at once.
    EXPECT_EQ(browse(RESOURCE_CONTEXT, nullptr, 80), servers);
    EXPECT_EQ(browse(RESOURCE_CONTEXT, nullptr, 512), servers);

    NETRESOURCE server;
    server.lpRemoteName = const_cast<char*>("\\\\ARMAZEM");
    const std::vector<std::string> queues = {"\\\\armazem\\CORES", "\\\\ARMAZEM\\TINTA"};
    EXPECT_EQ(browse(RESOURCE_GLOBALNET, &server, 80), queues);
    EXPECT_EQ(browse(RESOURCE_GLOBALNET, &server, 512), queues);

    // A buffer too small for one record is told the size it needs; a container that is no server is refused.
    ASSERT_EQ(WNetOpenEnumA(RESOURCE_GLOBALNET, RESOURCETYPE_PRINT, 0, &server, &enumeration), DWORD(ERROR_SUCCESS));
    std::byte small[16];
    DWORD count = 0xFFFFFFFF;
    DWORD size = sizeof small;
    EXPECT_EQ(WNetEnumResourceA(enumeration, &count, small, &size), DWORD(ERROR_MORE_DATA));
    // The strings are stored along with the record, each with its ending zero: 15 + 1 bytes for
    // the queue name and 10 + 1 for the provider, so 27 bytes on top of the structure.
    EXPECT_EQ(size, sizeof(NETRESOURCE) + std::strlen("\\\\armazem\\CORES") + 1 + std::strlen("Rede Local") + 1);
    EXPECT_EQ(WNetCloseEnum(enumeration), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(WNetCloseEnum(enumeration), DWORD(ERROR_INVALID_HANDLE));
    server.lpRemoteName = const_cast<char*>("\\\\PORTARIA");
    EXPECT_EQ(WNetOpenEnumA(RESOURCE_GLOBALNET, RESOURCETYPE_PRINT, 0, &server, &enumeration),
              DWORD(ERROR_NOT_CONTAINER));
}

TEST_F(Ports, ANetworkJobPrintsWhenClosedAndWaitsForItsPrinter)
{
    auto& network = ports::board().network();
    network.addQueue("\\\\SERVER\\COLOUR", printer);
    network.redirect("LPT2:", "\\\\SERVER\\COLOUR");

    char remote[64];
    WORD size = sizeof remote;
    ASSERT_EQ(WNetGetConnection("lpt2:", remote, &size), WN_SUCCESS);
    EXPECT_STREQ(remote, "\\\\SERVER\\COLOUR");
    // Too short for the name, so the call has to report that more room is needed.
    size = 4;
    EXPECT_EQ(WNetGetConnection("LPT2:", remote, &size), WN_MORE_DATA);
    EXPECT_EQ(WNetGetConnection("LPT1:", remote, &size), WN_NOT_CONNECTED);
    EXPECT_TRUE(WNetGetCaps(WNNC_PRINTING) & WNNC_PRT_WriteJob);

    INT job = 0;
    ASSERT_EQ(WNetOpenJob("LPT2:", "page", 1, &job), WN_SUCCESS);
    const BYTE bytes[5] = {1, 2, 3, 4, 5};
    INT count = 5;
    EXPECT_EQ(WNetWriteJob(static_cast<HANDLE>(job), bytes, &count), WN_SUCCESS);
    // Written bytes stay in the job: nothing reaches the printer until the job is closed.
    EXPECT_EQ(printer->bytesReceived(), 0u);
    INT jobId = 0;
    EXPECT_EQ(WNetCloseJob(static_cast<HANDLE>(job), &jobId, "LPT2:"), WN_SUCCESS);
    EXPECT_EQ(jobId, 1);
    EXPECT_EQ(printer->bytesReceived(), 5u);

    // An aborted job never prints; a job for a printer that is off line waits for it.
    ASSERT_EQ(WNetOpenJob("\\\\server\\colour", "", 1, &job), WN_SUCCESS);
    WNetWriteJob(static_cast<HANDLE>(job), bytes, &count);
    EXPECT_EQ(WNetAbortJob(static_cast<HANDLE>(job), "\\\\SERVER\\COLOUR"), WN_SUCCESS);
    printer->setReadiness(Readiness::OffLine);
    ASSERT_EQ(WNetOpenJob("LPT2", "", 1, &job), WN_SUCCESS);
    WNetWriteJob(static_cast<HANDLE>(job), bytes, &count);
    WNetCloseJob(static_cast<HANDLE>(job), &jobId, "LPT2:");
    EXPECT_EQ(network.waitingJobs(), 1);
    printer->setReadiness(Readiness::Ready);
    network.printWaitingJobs();
    EXPECT_EQ(network.waitingJobs(), 0);
    // Five bytes from the first job and five from the one that waited; the aborted job adds none.
    EXPECT_EQ(printer->bytesReceived(), 10u);

    // Injected faults, and a queue that is not there.
    network.failOpens(WN_BAD_PASSWORD);
    EXPECT_EQ(WNetOpenJob("LPT2", "", 1, &job), WN_BAD_PASSWORD);
    EXPECT_EQ(WNetOpenJob("\\\\SERVER\\NONE", "", 1, &job), WN_BAD_QUEUE);
    ASSERT_EQ(WNetOpenJob("LPT2", "", 1, &job), WN_SUCCESS);
    // Counted from one, so the first write passes and both the second and third fail.
    network.failWritesFrom(2);
    EXPECT_EQ(WNetWriteJob(static_cast<HANDLE>(job), bytes, &count), WN_SUCCESS);
    EXPECT_EQ(WNetWriteJob(static_cast<HANDLE>(job), bytes, &count), WN_NET_ERROR);
    EXPECT_EQ(count, 0);
    // The failed write set the count to 0. It is restored so that the next call again offers real
    // bytes and fails because of the fault.
    count = 5;
    EXPECT_EQ(WNetWriteJob(static_cast<HANDLE>(job), bytes, &count), WN_NET_ERROR);
}

TEST_F(Ports, ANetworkJobIsAFileHandleThatTakesWritesAndIsReleasedAtItsEnd)
{
    auto& network = ports::board().network();
    network.addQueue("\\\\SERVER\\COLOUR", printer);
    // WNNC_PRT_WriteJob is left out, so a caller that goes by the capabilities writes to the job
    // as to a file. WNetWriteJob still works on the same handle, as the mixed total of 4 + 2 = 6
    // bytes shows.
    network.printingCapabilities = WNNC_PRT_OpenJob | WNNC_PRT_CloseJob | WNNC_PRT_AbortJob;
    // The task may hold other handles already, so the later checks compare with this number and
    // not with zero.
    const auto handlesBefore = kernel::openFileCount(kernel::currentTask());

    INT job = 0;
    ASSERT_EQ(WNetOpenJob("\\\\SERVER\\COLOUR", "page", 1, &job), WN_SUCCESS);
    const BYTE bytes[4] = {0x1B, '@', 0x0D, 0x0C};
    EXPECT_EQ(_lwrite(HFILE(job), bytes, 4), 4u);
    INT count = 2;
    EXPECT_EQ(WNetWriteJob(static_cast<HANDLE>(job), bytes, &count), WN_SUCCESS);
    EXPECT_EQ(kernel::openFileCount(kernel::currentTask()), handlesBefore + 1);
    INT jobId = 0;
    EXPECT_EQ(WNetCloseJob(static_cast<HANDLE>(job), &jobId, nullptr), WN_SUCCESS);
    EXPECT_EQ(printer->bytesReceived(), 6u);
    EXPECT_EQ(kernel::openFileCount(kernel::currentTask()), handlesBefore);
    // The handle ended with its job, so a late write must fail and not reach the printer.
    EXPECT_EQ(_lwrite(HFILE(job), bytes, 4), UINT(HFILE_ERROR));

    // A network write fault fails the file write too; an aborted job lets its handle go.
    ASSERT_EQ(WNetOpenJob("\\\\SERVER\\COLOUR", "", 1, &job), WN_SUCCESS);
    network.failWritesFrom(1);
    EXPECT_EQ(_lwrite(HFILE(job), bytes, 4), UINT(HFILE_ERROR));
    // Zero turns the fault off again.
    network.failWritesFrom(0);
    EXPECT_EQ(WNetAbortJob(static_cast<HANDLE>(job), nullptr), WN_SUCCESS);
    EXPECT_EQ(kernel::openFileCount(kernel::currentTask()), handlesBefore);
    EXPECT_EQ(printer->bytesReceived(), 6u);
}

TEST_F(Ports, TheSpoolerPrintsClosedJobsInOrderOnThePortsPrinter)
{
    ports::board().parallel(1)->connect(printer);
    auto& spooler = ports::board().spooler();
    const BYTE first[3] = {'A', 'B', 'C'};
    const BYTE second[2] = {'D', 'E'};

    // A busy printer keeps the closed jobs in the spooler, so that they can be counted before
    // anything is printed.
    printer->setReadiness(Readiness::Busy);
    const HPJOB a = OpenJob("LPT1:", "first", 0);
    ASSERT_NE(a, static_cast<HPJOB>(SP_ERROR));
    EXPECT_EQ(StartSpoolPage(a), 1);
    EXPECT_EQ(WriteSpool(a, first, 3), 3);
    EXPECT_EQ(EndSpoolPage(a), 1);
    EXPECT_EQ(CloseJob(a), 1);
    const HPJOB b = OpenJob("LPT1:", "second", 0);
    EXPECT_EQ(WriteSpool(b, second, 2), 2);
    EXPECT_EQ(CloseJob(b), 1);
    const HPJOB c = OpenJob("LPT1:", "deleted", 0);
    EXPECT_EQ(WriteSpool(c, second, 2), 2);
    EXPECT_EQ(DeleteJob(c, 0), 1);
    // Two and not three: deleting a job takes it out of the queue.
    EXPECT_EQ(spooler.waitingJobs(), 2);
    EXPECT_EQ(printer->bytesReceived(), 0u);

    // Kept bytes show what the printer got, in order.
    const auto kept = std::filesystem::path(testing::TempDir()) / "spooled-job.prn";
    // The copy has to start before the printer becomes ready, or the first bytes would be missing
    // from it. It is stopped before the file is read back.
    ASSERT_TRUE(printer->keepBytesIn(kept));
    printer->setReadiness(Readiness::Ready);
    spooler.printWaitingJobs();
    printer->stopKeepingBytes();
    EXPECT_EQ(spooler.jobsPrinted(), 2);
    // Only the first job marked a page, so two jobs give a count of one page.
    EXPECT_EQ(spooler.pagesPrinted(), 1);
    std::ifstream in(kept, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "ABCDE");

    EXPECT_EQ(WriteSpool(c, first, 1), SP_ERROR); // deleted
    spooler.failWritesFrom(1);
    const HPJOB d = OpenJob("LPT1:", "", 0);
    EXPECT_EQ(WriteSpool(d, first, 3), SP_OUTOFDISK);
    EXPECT_EQ(OpenJob("NOWHERE:", "", 0), static_cast<HPJOB>(SP_ERROR));
    spooler.enabled = false;
    EXPECT_EQ(OpenJob("LPT1:", "", 0), static_cast<HPJOB>(SP_ERROR));

    // A port redirected to the network prints on the queue's printer.
    spooler.enabled = true;
    spooler.failWritesFrom(0); // no more failures
    auto distant = std::make_shared<printer::Printer>();
    distant->setDecoding(false);
    ports::board().network().addQueue("\\\\SERVER\\COLOUR", distant);
    ports::board().network().redirect("LPT1:", "\\\\SERVER\\COLOUR");
    const HPJOB e = OpenJob("LPT1:", "", 0);
    EXPECT_EQ(WriteSpool(e, second, 2), 2);
    EXPECT_EQ(CloseJob(e), 1);
    // The printer is ready, so closing the job is enough to print it and printWaitingJobs() is not
    // needed. The bytes go to the queue's printer although another one is connected to LPT1.
    EXPECT_EQ(distant->bytesReceived(), 2u);
}

} // namespace
