// A printer driver for the despooler's tests: it cuts pages into bands as the real driver's render mode does (a
// whole-page band first, then a text band when the page has device text, then graphics bands of a chosen height over
// the inked area), notes every call it gets, and paints what it is asked to draw into one picture of the page, each
// call clipped to the band it was handed out in, as a band bitmap would clip it.
//
// Printing the same journal with different band heights must give the same picture.
#pragma once

#include "src/driver/driver.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace drainer::test {

// The composite status window's dialogs, in the tests' resource library: a frame holding the picture, the bar and the
// buttons, with a page for the printer and one for the job.
inline constexpr std::uint16_t kCompositeFrame = 15120;
inline constexpr std::uint16_t kPrinterPage = 15121;
inline constexpr std::uint16_t kJobPage = 15122;

struct FakeDriver {
    // The page, in dots, and how the driver cuts it.
    int pageWidth = 96;
    int pageHeight = 64;
    int bandHeight = 16;
    bool copyCount = false; // answers SETCOPYCOUNT's query
    std::int16_t enableResult = 1;
    std::int16_t endDocResult = 1;
    std::int16_t resetResult = 1;
    int failNextBandAt = 0;                      // the nth NEXTBAND answers -1; 0 never
    int paperOutAtBand = 0;                      // the nth NEXTBAND finds the paper out and asks the despooler to retry
    int paperOutRetries = 0;                     // how many retries it takes until paper is loaded
    std::string resourceLibrary = "resbank.dll"; // named in the despooler's window description
    bool composite = false;                      // asks for a composite status window of two pages
    bool stayOpen = false;                       // asks for the status window to stay, idle, after a job
    bool statusHook = false;                     // hooks the status window: notes its start, keeps About to itself
    std::function<bool()> paperLoaded;           // ends a paper-out wait before its retries run out

    std::vector<std::string> calls;        // one line per call, in order
    std::vector<std::uint32_t> picture;    // pageWidth x pageHeight RGB, white where nothing was drawn
    std::vector<std::string> pagesPrinted; // the picture of each page, as text, at its end
    int nextBands = 0;
    void* abortProc = nullptr;
    std::function<void(const std::string&)> onCall; // before each call is noted

    // The fake that the entries serve; one at a time.
    static FakeDriver* current;
    FakeDriver() { current = this; }
    ~FakeDriver() { current = nullptr; }

    static inkdrv::DriverDdiTable table();
    void clearPicture();
    std::uint32_t at(int x, int y) const { return picture[std::size_t(y) * pageWidth + x]; }
    // The picture as rows of characters: '.' white, '#' black, 'r' 'g' 'b' for pure colours, '?' anything else.
    std::string pictureText() const;
    // The calls whose line starts with `prefix`.
    std::vector<std::string> callsOf(const std::string& prefix) const;
};

} // namespace drainer::test
