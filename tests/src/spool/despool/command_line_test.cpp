/*
 * Checks how the despooler's launch line splits into driver, port and device, how a devices entry
 * yields its driver, and how elapsed milliseconds become text. The tests call plain functions on
 * literal input, without tasks or a fake driver.
 */
#include "src/spool/despool/command_line.h"
#include "src/spool/despool/status_window.h"

#include <gtest/gtest.h>

namespace {

using drainer::parseDespoolCommandLine;

TEST(DespoolCommandLine, GivesDriverPortAndDevice)
{
    struct Case {
        const char* line;
        const char* driver;
        const char* port;
        const char* device;
    };
    // The driver is cut at 12 characters and the device at 31. A slash introduces a driver when D
    // or d follows; /X:\OUT.PRN merely loses its slash and is the port. Blanks within and after
    // the device name survive.
    for (const auto& c : {
             Case{"LPT1: NORIK Corvex COLOR 5290", "", "LPT1:", "NORIK Corvex COLOR 5290"},
             Case{"/Dinkdrv LPT1: My printer", "inkdrv", "LPT1:", "My printer"},
             Case{"  /dINKDRV   COM2:   Two  blanks ", "INKDRV", "COM2:", "Two  blanks "},
             Case{"/Dabcdefghijklmnop LPT2: X", "abcdefghijkl", "LPT2:", "X"},
             Case{"/X:\\OUT.PRN Printer", "", "X:\\OUT.PRN", "Printer"},
             Case{"LPT1: A device name that runs on past thirty-one characters", "",
                  "LPT1:", "A device name that runs on past"},
             Case{"LPT1:", "", "LPT1:", ""},
             Case{"", "", "", ""},
         }) {
        SCOPED_TRACE(c.line);
        const auto parsed = parseDespoolCommandLine(c.line);
        EXPECT_EQ(parsed.driver, c.driver);
        EXPECT_EQ(parsed.port, c.port);
        EXPECT_EQ(parsed.device, c.device);
    }
}

TEST(DespoolCommandLine, TheDevicesEntryNamesTheDriverBeforeItsFirstComma)
{
    EXPECT_EQ(drainer::driverOfDevicesEntry("inkdrv,LPT1:,LPT2:"), "inkdrv");
    EXPECT_EQ(drainer::driverOfDevicesEntry("inkdrv"), "inkdrv");
    EXPECT_EQ(drainer::driverOfDevicesEntry(",LPT1:"), "");
}

TEST(StatusWindowTime, ElapsedTimeIsRoundedToSecondsWithTheSeparatorOfThePc)
{
    EXPECT_EQ(drainer::elapsedText(3'725'400, "."), "1.02.05");
    EXPECT_EQ(drainer::elapsedText(499, ":"), "0:00:00");
    // 59,500 ms rounds up to 60 s, which must carry into the minutes.
    EXPECT_EQ(drainer::elapsedText(59'500, ":"), "0:01:00");
}

} // namespace
