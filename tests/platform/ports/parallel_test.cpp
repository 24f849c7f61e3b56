// The parallel port seen from the host: the handshakes here are written out as a host program drives them.
#include "platform/ports/board.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using win::BYTE;
using win::WORD;

constexpr WORD lpt1 = 0x378;
constexpr int patience = 65535;

BYTE status()
{
    return win::inp(lpt1 + 1);
}

void control(BYTE value)
{
    win::outp(lpt1 + 2, value);
}

bool waitFor(BYTE mask, BYTE value)
{
    for (int i = 0; i < patience; ++i)
        if ((status() & mask) == value)
            return true;
    return false;
}

// Compatibility mode: each byte once the printer is selected, without error or paper fault, and not busy; the status
// is read again after the last byte, or after a byte that the printer was too busy to take.
struct Written {
    int count;
    BYTE status;
};

Written writeBytes(const std::vector<BYTE>& bytes)
{
    int written = 0;
    BYTE last = status();
    for (const BYTE byte : bytes) {
        bool sent = false;
        for (int poll = 0; poll < 15 && !sent; ++poll) {
            last = status();
            if ((last & 0x38) != 0x18)
                return {written, last};
            if (last & 0x80) {
                win::outp(lpt1, byte);
                control(0x0D);
                control(0x0C);
                sent = true;
            }
        }
        if (!sent)
            break;
        ++written;
    }
    return {written, status()};
}

// IEEE 1284 negotiation: 0 and whether data waits, or the failure code.
std::pair<int, bool> negotiate(BYTE extensibility)
{
    win::outp(lpt1, extensibility);
    control(0x06);
    if (!waitFor(0x38, 0x38)) {
        control(0x0C);
        return {2, false};
    }
    if (status() & 0x40) {
        control(0x0C);
        return {3, false};
    }
    control(0x07);
    control(0x04);
    if (!waitFor(0x40, 0x40)) {
        control(0x0C);
        return {4, false};
    }
    if (extensibility == 0x00 && (status() & 0x10)) {
        control(0x0C);
        return {5, false};
    }
    return {0, !(status() & 0x08)};
}

int nibbleOf(BYTE s)
{
    return ((s >> 3) & 1) | (((s >> 4) & 1) << 1) | (((s >> 5) & 1) << 2) | ((s & 0x80) ? 0 : 8);
}

std::optional<BYTE> readNibbleByte()
{
    if (status() & 0x08) {
        control(0x04);
        return std::nullopt;
    }
    control(0x06);
    EXPECT_TRUE(waitFor(0x40, 0x00));
    const int low = nibbleOf(status());
    control(0x04);
    EXPECT_TRUE(waitFor(0x40, 0x40));
    control(0x06);
    EXPECT_TRUE(waitFor(0x40, 0x00));
    const int high = nibbleOf(status());
    control(0x04);
    EXPECT_TRUE(waitFor(0x40, 0x40));
    return static_cast<BYTE>(low | high << 4);
}

int terminate()
{
    control(0x0C);
    if (!waitFor(0x88, 0x08))
        return 2;
    if (!waitFor(0x40, 0x00))
        return 3;
    control(0x0E);
    if (!waitFor(0x40, 0x40))
        return 4;
    control(0x0C);
    return 0;
}

// Reads at most count bytes back, as the channel's read-back exports do.
std::vector<BYTE> readBack(BYTE extensibility, std::size_t count)
{
    std::vector<BYTE> bytes;
    if (negotiate(extensibility).first != 0) {
        control(0x0C);
        return bytes;
    }
    while (!(status() & 0x08) && bytes.size() < count)
        bytes.push_back(*readNibbleByte());
    EXPECT_EQ(terminate(), 0);
    return bytes;
}

class ParallelPort : public testing::Test {
protected:
    ParallelPort()
    {
        win::ports::resetBoard();
        win::ports::board().parallel(1)->connect(printer);
        printer->setDecoding(false);
    }
    std::shared_ptr<printer::Printer> printer = std::make_shared<printer::Printer>();
};

TEST_F(ParallelPort, StatusLinesShowThePrinterAndAStrobeHandsItTheByte)
{
    struct Row {
        std::optional<printer::Readiness> readiness; // none: no printer on the cable
        bool notFault, select, paperOut, notBusy;
    };
    const Row rows[] = {
        {printer::Readiness::Ready, true, true, false, true},
        {printer::Readiness::Busy, true, true, false, false},
        {printer::Readiness::OffLine, false, false, false, false},
        {printer::Readiness::PaperOut, false, true, true, false},
        {std::nullopt, false, false, false, false},
    };
    for (const auto& row : rows) {
        if (row.readiness)
            printer->setReadiness(*row.readiness);
        else
            win::ports::board().parallel(1)->disconnect();
        const BYTE s = status();
        SCOPED_TRACE(int(s));
        EXPECT_EQ(bool(s & 0x08), row.notFault);
        EXPECT_EQ(bool(s & 0x10), row.select);
        EXPECT_EQ(bool(s & 0x20), row.paperOut);
        EXPECT_EQ(bool(s & 0x80), row.notBusy);
    }

    win::ports::board().parallel(1)->connect(printer);
    printer->setReadiness(printer::Readiness::Ready);
    EXPECT_EQ(writeBytes({0x1B, 0x40, 0x0C}).count, 3);
    EXPECT_EQ(printer->bytesReceived(), 3u);
}

TEST_F(ParallelPort, AnOffLinePrinterTakesNothingAndABusyOneWaits)
{
    printer->setReadiness(printer::Readiness::OffLine);
    const auto offLine = writeBytes({1, 2, 3});
    EXPECT_EQ(offLine.count, 0);
    EXPECT_FALSE(offLine.status & 0x10);

    printer->setReadiness(printer::Readiness::Ready);
    printer->setBusyFor(20);
    EXPECT_EQ(writeBytes({1, 2, 3}).count, 0); // busy through all 15 polls
    EXPECT_EQ(writeBytes({1, 2, 3}).count, 3); // five more looks, then it takes them
    EXPECT_EQ(printer->bytesReceived(), 3u);
}

// The port's own run of the handshake, which hands a ready printer a whole block, against the register loop above:
// the same bytes taken, the same status, and the printer and the port left as the loop leaves them.
TEST_F(ParallelPort, ARunOfBytesThroughThePortMeetsThePrinterAsTheRegisterHandshakeDoes)
{
    struct Row {
        const char* printer;
        printer::Readiness readiness;
        int busyLooks;
    };
    const Row rows[] = {
        {"ready", printer::Readiness::Ready, 0},           {"busy for a moment", printer::Readiness::Ready, 5},
        {"busy too long", printer::Readiness::Ready, 20},  {"off line", printer::Readiness::OffLine, 0},
        {"out of paper", printer::Readiness::PaperOut, 0},
    };
    const std::vector<BYTE> bytes{0x1B, 0x40, 0x0D, 0x0A, 0x0C};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.printer);
        struct Seen {
            int written, status, received, dataLines, controlLines, looksStillBusy;
            bool operator==(const Seen&) const = default;
        };
        const auto send = [&](bool throughThePort) {
            win::ports::resetBoard();
            const auto target = std::make_shared<printer::Printer>();
            target->setDecoding(false);
            target->setReadiness(row.readiness);
            target->setBusyFor(row.busyLooks);
            win::ports::board().parallel(1)->connect(target);
            Seen seen{};
            if (throughThePort) {
                const auto result = win::ports::board().writeStrobed(lpt1, bytes, 15);
                seen.written = int(result.written);
                seen.status = result.status;
            } else {
                const Written result = writeBytes(bytes);
                seen.written = result.count;
                seen.status = result.status;
            }
            seen.received = int(target->bytesReceived());
            seen.dataLines = win::inp(lpt1);
            seen.controlLines = win::inp(lpt1 + 2);
            while (target->look() == printer::Readiness::Busy)
                ++seen.looksStillBusy;
            return seen;
        };
        EXPECT_EQ(send(true), send(false));
    }
    win::ports::resetBoard();
    win::ports::board().parallel(1)->disconnect();
    EXPECT_EQ(win::ports::board().writeStrobed(lpt1, bytes, 15).written, 0u); // no printer on the cable
}

TEST_F(ParallelPort, TheDeviceIdComesBackInNibbleMode)
{
    const auto id = readBack(0x04, 1024);
    EXPECT_EQ(id, printer->deviceId());
    const std::string text(id.begin() + 2, id.end());
    EXPECT_NE(text.find("MDL:Corvex COLOR 5290;"), std::string::npos);
    EXPECT_EQ((id[0] << 8 | id[1]), static_cast<int>(id.size()));
    // Back in compatibility mode, the printer takes bytes again.
    EXPECT_EQ(writeBytes({0x0D}).count, 1);
}

TEST_F(ParallelPort, ReverseDataIsReadUpToTheCountAsked)
{
    std::vector<BYTE> waiting(20);
    for (int i = 0; i < 20; ++i)
        waiting[i] = static_cast<BYTE>(0xA0 + i * 7);
    printer->queueReverseData(waiting);
    const auto first = readBack(0x00, 16);
    EXPECT_EQ(first, std::vector<BYTE>(waiting.begin(), waiting.begin() + 16));
    EXPECT_EQ(readBack(0x00, 16), std::vector<BYTE>(waiting.begin() + 16, waiting.end()));
    // Nothing waits now: the negotiation says so.
    EXPECT_EQ(negotiate(0x00), (std::pair<int, bool>{0, false}));
    EXPECT_EQ(terminate(), 0);
}

TEST_F(ParallelPort, APrinterThatDoesNotNegotiateStaysInCompatibilityMode)
{
    printer->negotiates = false;
    EXPECT_EQ(negotiate(0x00).first, 2);
    EXPECT_EQ(win::inp(lpt1 + 2), 0x0C);
    EXPECT_EQ(writeBytes({0x0D}).count, 1);

    // A mode the printer does not offer is refused; a host that ends it without the handshake is let go.
    printer->negotiates = true;
    EXPECT_EQ(negotiate(0x10).first, 0);
    EXPECT_FALSE(status() & 0x10); // XFlag low: not offered
    control(0x0C);
    EXPECT_TRUE(waitFor(0x80, 0x80));
    EXPECT_EQ(writeBytes({0x0D}).count, 1);
}

TEST_F(ParallelPort, TheInitLineDropsACommandCutOffByAnAbort)
{
    printer->setDecoding(true);
    // A raster command that wants 100 bytes gets 3, then the host resets the printer and sends a page.
    writeBytes({0x1B, 'i', 0, 0, 1, 10, 0, 10, 0, 0xFF, 0xFF, 0xFF});
    control(0x08);
    control(0x0C);
    writeBytes({0x1B, '@', 0x0C});
    ASSERT_EQ(printer->decoder().reports().size(), 1u);
    EXPECT_EQ(printer->decoder().reports()[0].kind, printer::ReportKind::CutOff);
    EXPECT_EQ(printer->decoder().pages().size(), 1u);
}

TEST_F(ParallelPort, TheBiosTableNamesThePortsThatExist)
{
    auto& board = win::ports::board();
    EXPECT_EQ(win::ports::biosParallelBase(0), 0x378);
    EXPECT_EQ(win::ports::biosParallelBase(1), 0);
    board.setParallelPortCount(3);
    EXPECT_EQ(win::ports::biosParallelBase(1), 0x278);
    EXPECT_EQ(win::ports::biosParallelBase(2), 0x3BC);
    EXPECT_EQ(win::ports::biosParallelPortCount(), 3);
    EXPECT_EQ(win::inp(0x4C), 0xFF);
}

} // namespace
