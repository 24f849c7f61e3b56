// Five hundred print jobs queued at once on an installed PC: every one prints, in the order it was queued.
#include "launcher/install.h"
#include "launcher/run.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/tasks.h"
#include "platform/ports/board.h"
#include "platform/printer/printer.h"
#include "platform/printer/sheet.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// CORVEX_QUEUED_JOBS in the environment sets another number, for a quick look.
const int kJobs = std::getenv("CORVEX_QUEUED_JOBS") ? std::atoi(std::getenv("CORVEX_QUEUED_JOBS")) : 500;
constexpr int kBits = 9; // enough for the number of every job

// Where the squares of a page lie, in the page's own pixels: first one that every page has, then one for each bit of
// the job's number that is set, 0.3 inches apart. Each is 0.2 inches wide.
win::RECT square(int place, int dpi)
{
    const auto left = win::INT(dpi / 2 + place * dpi * 3 / 10), top = win::INT(dpi);
    return {left, top, win::INT(left + dpi / 5), win::INT(top + dpi / 5)};
}

// The number that a printed page carries. The first square shows where the page's printable area lies on the paper.
int numberOn(const printer::Sheet& sheet)
{
    const auto dots = sheet.dots(printer::Ink::Black);
    if (dots.empty())
        return 0;
    printer::Position left = dots.front().x, top = dots.front().y;
    for (const auto& dot : dots)
        left = std::min(left, dot.x), top = std::min(top, dot.y);
    constexpr printer::Position inch = printer::positionsPerInch;
    int number = 0;
    for (int bit = 0; bit < kBits; ++bit)
        if (sheet.dot(printer::Ink::Black, left + (bit + 1) * inch * 3 / 10 + inch / 10, top + inch / 10) !=
            printer::Drop::None)
            number |= 1 << bit;
    return number;
}

class QueuedJobs : public corvex::test::PcTest {};

TEST_F(QueuedJobs, FiveHundredJobsAllPrintInTheOrderTheyWereQueued)
{
    pc().mapDrive({'D', win::machine::DriveKind::CdRom, CORVEX_DISK_DIR, {}, true});
    win::WriteProfileString("ports", "LPT1:", "");
    const auto setup = launcher::runProgram(std::string("D:\\DISK1\\SETUP.EXE /nodisp /noduplicate /P\"") +
                                            launcher::kPrinterName + "\"");
    ASSERT_TRUE(setup.problem.empty()) << setup.problem;
    ASSERT_EQ(setup.exitCode, 0);

    // Each page carries its job's number in black squares, one for each bit that is set.
    std::vector<int> printed;
    auto printer = std::make_shared<printer::Printer>();
    printer->decoder().setPageSink([&](printer::Sheet&& sheet) { printed.push_back(numberOn(sheet)); });
    win::ports::board().parallel(1)->connect(printer);

    // One application queues every job before it ends; the spool manager prints them behind it.
    int queued = 0;
    const win::HTASK application = win::kernel::startTask(
        [&queued] {
            for (int job = 1; job <= kJobs; ++job) {
                const win::HDC dc = win::CreateDC("INKDRV", launcher::kPrinterName, "LPT1:", nullptr);
                if (!dc)
                    return 1;
                const int dpi = win::GetDeviceCaps(dc, win::LOGPIXELSX);
                const std::string name = "Job " + std::to_string(job);
                win::DOCINFO document;
                document.lpszDocName = name.c_str();
                bool done = win::StartDoc(dc, &document) > 0 && win::StartPage(dc) > 0;
                const auto black = static_cast<win::HBRUSH>(win::GetStockObject(win::BLACK_BRUSH));
                for (int place = 0; done && place <= kBits; ++place)
                    if (place == 0 || (job & (1 << (place - 1)))) {
                        const win::RECT area = square(place, dpi);
                        win::FillRect(dc, &area, black);
                    }
                done = done && win::EndPage(dc) > 0 && win::EndDoc(dc) > 0;
                win::DeleteDC(dc);
                if (!done)
                    return 1;
                ++queued;
            }
            return 0;
        },
        "QUEUEAPP", 0, false);
    for (;;) {
        const auto run = win::kernel::runUntilIdle();
        if (win::kernel::exitCodeOf(application).has_value() && win::kernel::liveTasks().empty())
            break;
        if (run == win::kernel::RunResult::StillPolling)
            continue;
        if (!win::kernel::waitForOutside())
            break;
    }
    win::ports::board().parallel(1)->disconnect();

    EXPECT_EQ(win::kernel::exitCodeOf(application), 0);
    EXPECT_EQ(queued, kJobs);
    std::vector<int> expected;
    for (int job = 1; job <= kJobs; ++job)
        expected.push_back(job);
    EXPECT_EQ(printed, expected);
}

} // namespace
