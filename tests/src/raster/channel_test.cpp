/*
 * Sends bytes through output channels to emulated ports, files, a network queue and the spooler,
 * and compares what arrives with what was written. The Channel fixture resets the port board,
 * writes the port settings and records the retry procedure's calls. A test connects the printer
 * before it opens a channel, and stops keeping bytes before it reads them back. Written data may
 * wait in the channel's buffer, so errors tend to surface at a later write, flush or close. The
 * last fixture starts the library itself on PCs with different Windows versions.
 */
#include "platform/ports/board.h"
#include "src/raster/context.h"
#include "src/raster/engine.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {
using namespace pagekit;

// What the retry procedure was told, and what it answers.
struct Retries {
    std::vector<WORD> codes;
    // Zero tells the channel to go on trying; the busy-port test answers 1 to give up.
    std::function<WORD(WORD)> answer = [](WORD) { return WORD(0); };
};
// The retry procedure gets no pointer to the test, so it finds the record through this global. It
// is null between tests, and a report arriving then would dereference null.
Retries* retries = nullptr;

WORD retryProc(WORD code, const char*, WORD)
{
    retries->codes.push_back(code);
    return retries->answer(code);
}

class Channel : public corvex::test::PcTest {
protected:
    void SetUp() override
    {
        PcTest::SetUp();
        win::ports::resetBoard();
        // The printer just takes the bytes; the abort test switches decoding on because it looks
        // at the decoder's reports.
        printer->setDecoding(false);
        retries = &seen;
        writeFile("C:\\WINDOWS\\WIN.INI",
                  "[windows]\r\nTransmissionRetryTimeout=1\r\n[ports]\r\nCOM1:=9600,n,8,1,x\r\n");
        library().windowsVersion = 0x035F;
    }
    // Undoes the shared state before the fixture's members go, as the global would otherwise point
    // at a dead record.
    void TearDown() override
    {
        library().windowsVersion = 0x030A;
        retries = nullptr;
        PcTest::TearDown();
    }
    // The caller has to close or abort the handle. A failed open is reported with the port's name
    // but does not stop the test.
    win::HANDLE open(const char* port)
    {
        win::HANDLE handle = 0;
        EXPECT_EQ(openChannelEx(&handle, port, "job", nullptr, retryProc, nullptr, 0), 1) << port;
        return handle;
    }
    std::string kept()
    {
        // Binary mode keeps control bytes and line ends exactly as the printer received them.
        std::ifstream in(bytesFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void keepBytes() { printer->keepBytesIn(bytesFile = newHostFolder() / "job.prn"); }

    std::shared_ptr<printer::Printer> printer = std::make_shared<printer::Printer>();
    Retries seen;
    std::filesystem::path bytesFile;
};

TEST_F(Channel, PaperOutInMidWriteIsReportedAndClearedAndEveryByteArrivesOnce)
{
    win::ports::board().parallel(1)->connect(printer);
    keepBytes();
    const win::HANDLE channel = open("lpt1:");
    EXPECT_EQ(getChannelPortAddress(channel), 0x378);
    const std::string first(3000, 'a'), second(3000, 'b');
    // These 3000 bytes fit the 4096-byte buffer and stay there. The second 3000 do not fit beside
    // them, so that write is the one that meets the empty paper tray.
    writeChannel(channel, first.data(), WORD(first.size()));
    printer->setReadiness(printer::Readiness::PaperOut);
    seen.answer = [this](WORD code) {
        printer->setReadiness(printer::Readiness::Ready); // the user loads paper
        return WORD(code == 1 ? 1 : 0);
    };
    EXPECT_EQ(writeChannel(channel, second.data(), WORD(second.size())), 1); // the buffer is full: it is written
    EXPECT_EQ(closeChannel(channel), 1);
    // Code 12 reports the paper and code 0 follows once the trouble is over.
    EXPECT_EQ(seen.codes, (std::vector<WORD>{12, 0}));
    printer->stopKeepingBytes();
    EXPECT_EQ(kept(), first + second);
}

TEST_F(Channel, APortThatStaysBusyTimesOutAndAnAbortResetsThePrinter)
{
    win::ports::board().parallel(1)->connect(printer);
    printer->setDecoding(true);
    const win::HANDLE channel = open("LPT1:");
    writeChannelString(channel, "\x1B"); // the printer starts reading a command
    EXPECT_EQ(flushChannel(channel), 1);
    printer->setReadiness(printer::Readiness::Busy);
    seen.answer = [](WORD) { return WORD(1); }; // give up at the first report
    // Succeeds because the byte is just buffered; the flush is what finds the port busy.
    EXPECT_EQ(writeChannelString(channel, "@"), 1);
    EXPECT_EQ(flushChannel(channel), -1);
    EXPECT_EQ(seen.codes, (std::vector<WORD>{10}));
    EXPECT_EQ(writeChannelString(channel, "more"), -1); // nothing more is written
    EXPECT_TRUE(printer->decoder().reports().empty());
    EXPECT_EQ(abortChannel(channel), -1);
    // The escape byte alone got through; neither "@" nor "more" reached the printer.
    EXPECT_EQ(printer->bytesReceived(), 1u);
    EXPECT_EQ(printer->decoder().reports().size(), 1u); // the reset dropped the command it was reading
}

TEST_F(Channel, SerialLineErrorsAreReportedByKind)
{
    win::ports::board().serial(1)->connect(printer);
    keepBytes();
    const win::HANDLE channel = open("COM1:");
    const std::string bytes = "0123456789";
    // A parity error is code 7, any other line error code 8; the retry procedure answers "go on" and every byte
    // arrives once.
    win::ports::board().serial(1)->failWritesWith(win::CE_RXPARITY);
    // Ten bytes stay in the buffer, so the injected error shows at the flush. The second round
    // lets the close do the writing.
    writeChannel(channel, bytes.data(), WORD(bytes.size()));
    EXPECT_EQ(flushChannel(channel), 1);
    win::ports::board().serial(1)->failWritesWith(win::CE_OVERRUN);
    writeChannel(channel, bytes.data(), WORD(bytes.size()));
    EXPECT_EQ(closeChannel(channel), 1);
    EXPECT_EQ(seen.codes, (std::vector<WORD>{7, 0, 8, 0}));
    printer->stopKeepingBytes();
    EXPECT_EQ(kept(), bytes + bytes);
}

TEST_F(Channel, TheDeviceIdReadsBackThroughNibbleMode)
{
    win::ports::board().parallel(1)->connect(printer);
    const win::HANDLE channel = open("LPT1:");
    // Room for 256 bytes and the terminating zero. The count is the capacity on entry and the
    // number of bytes read on return.
    BYTE buffer[257] = {};
    WORD count = 256;
    EXPECT_EQ(readDeviceIdNibble(channel, buffer, &count), 1);
    const auto id = printer->deviceId();
    ASSERT_EQ(count, id.size());
    EXPECT_TRUE(std::equal(id.begin(), id.end(), buffer));
    EXPECT_EQ(buffer[count], 0);
    count = 4; // a shorter buffer takes only what fits
    EXPECT_EQ(readDeviceIdNibble(channel, buffer, &count), 1);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(buffer[4], 0);
    EXPECT_EQ(readReverseNibble(0, buffer, &count), -1);
    closeChannel(channel);
}

TEST_F(Channel, TheSameBytesReachAFileASerialPortANetworkJobAndTheSpooler)
{
    const std::string bytes = "\x1B@payload\x0C";
    const auto send = [&](const char* port) {
        const win::HANDLE channel = open(port);
        writeChannel(channel, bytes.data(), WORD(bytes.size()));
        EXPECT_EQ(closeChannel(channel), 1) << port;
    };
    send("C:\\OUT.PRN");
    EXPECT_EQ(readFile("C:\\OUT.PRN"), bytes);

    win::ports::board().serial(1)->connect(printer);
    keepBytes();
    send("com1:");
    printer->stopKeepingBytes();
    EXPECT_EQ(kept(), bytes);

    auto queued = std::make_shared<printer::Printer>();
    queued->setDecoding(false);
    win::ports::board().network().addQueue("\\\\SERVER\\INKJET", queued);
    // Once redirected, the port no longer counts as a local parallel port, though its name stays
    // the same.
    win::ports::board().network().redirect("LPT2:", "\\\\SERVER\\INKJET");
    EXPECT_EQ(isLocalParallelPort("LPT2:"), win::FALSE);
    send("LPT2:");
    EXPECT_EQ(queued->bytesReceived(), bytes.size());
    // A network without WNetWriteJob takes the job's bytes through its file handle.
    win::ports::board().network().printingCapabilities &= WORD(~win::WNNC_PRT_WriteJob);
    send("LPT2:");
    // Twice the size because the queue's count still includes the first job.
    EXPECT_EQ(queued->bytesReceived(), 2 * bytes.size());

    writeFile("C:\\WINDOWS\\JOBDESK.INI", "[Ports]\r\nLPT1:=1\r\n");
    EXPECT_EQ(isLocalParallelPort("LPT1:"), win::FALSE);
    auto local = std::make_shared<printer::Printer>();
    local->setDecoding(false);
    win::ports::board().parallel(1)->connect(local);
    send("LPT1:");
    // The INI entry above sends LPT1: through the spooler, so the printer's bytes are counted
    // after the waiting job has been printed.
    win::ports::board().spooler().printWaitingJobs();
    EXPECT_EQ(local->bytesReceived(), bytes.size());
    EXPECT_TRUE(seen.codes.empty());
}

TEST_F(Channel, FormatsCommandsAndBuffersUpToFourKilobytes)
{
    const win::HANDLE channel = open("C:\\CMD.PRN");
    // Here %b writes a word low byte first, %B high byte first, %R repeats a character and %z
    // writes a zero byte. The unknown %q and the final lone % are copied as they stand, and %q
    // takes no argument.
    channelPrintf(channel, "%+d %+d %b%B%R%z%q%u %s%", -5, 5, 0x1234, 0x1234, 3, 'A', 65535, "end");
    flushChannel(channel);
    // The literal is split because "AAA" would otherwise be read as part of the hex escape before
    // it. Thirteen bytes here, a zero and twelve more make the 26 used below.
    EXPECT_EQ(readFile("C:\\CMD.PRN"), std::string("-5 +5 \x34\x12\x12\x34"
                                                   "AAA",
                                                   13) +
                                           std::string(1, '\0') + "%q65535 end%");
    const std::string block(4096, 'x');
    writeChannel(channel, block.data(), 4096); // fits the emptied buffer
    EXPECT_EQ(readFile("C:\\CMD.PRN")->size(), 26u);
    writeChannel(channel, block.data(), 4096); // the buffer is flushed first
    EXPECT_EQ(readFile("C:\\CMD.PRN")->size(), 26u + 4096);
    const std::string big(4097, 'y');
    // One byte more than the buffer holds: the waiting 4096 go out first to keep the order, giving
    // 26 + 8192 + 4097 = 12315.
    writeChannel(channel, big.data(), 4097); // flushed, then written directly
    EXPECT_EQ(readFile("C:\\CMD.PRN")->size(), 26u + 2 * 4096 + 4097);
    EXPECT_EQ(closeChannel(channel), 1);
}

} // namespace

namespace {

class LibraryStart : public corvex::test::PcTest {};

TEST_F(LibraryStart, TakesTheWindowsVersionOfThePcAndNeedsItsResourceLibrary)
{
    boot(win::machine::WindowsVersion::Win31);
    EXPECT_FALSE(pagekit::startLibrary(1)); // no resbank.dll on this PC
    // The version is recorded even though the start failed.
    EXPECT_EQ(pagekit::library().windowsVersion, 0x030A);
    boot(win::machine::WindowsVersion::Win95);
    pagekit::startLibrary(1);
    EXPECT_GE(pagekit::library().windowsVersion, 0x035F);
    pagekit::endLibrary();
    // The version outlives this PC, so it is set back for the tests that follow.
    pagekit::library().windowsVersion = 0x030A;
}

} // namespace
