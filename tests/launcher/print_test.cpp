#include "launcher/printjob.h"
#include "launcher/testpage.h"
#include "platform/gdi/device.h"
#include "platform/gdi/gdi.h"
#include "platform/host/png.h"
#include "platform/user/user.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using TestPage = corvex::test::PcTest;

TEST_F(TestPage, DrawsItsInkBarsInTheirInksWhereTheLayoutPutsThem)
{
    // At 72 dpi an A4 page is 595 x 842 pixels.
    win::gdi::resizeScreen(600, 850);
    const win::HDC dc = win::GetDC(0);
    const win::RECT all{0, 0, 600, 850};
    win::FillRect(dc, &all, static_cast<win::HBRUSH>(win::GetStockObject(win::WHITE_BRUSH)));
    launcher::drawTestPage(dc, 595, 842, 72);
    win::ReleaseDC(0, dc);
    const auto picture =
        std::filesystem::path(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") / "test-page-72dpi.png";
    ASSERT_TRUE(win::gdi::savePng(win::gdi::screen(), picture));
    const auto image = host::readPng(picture);
    ASSERT_TRUE(image);
    // The bars stand 3.6 inches down, each 0.95 inches wide every 1.05 inches: cyan, magenta, yellow, black.
    const auto at = [&](int x, int y) {
        const std::uint8_t* pixel = &image->pixels[(static_cast<std::size_t>(y) * image->width + x) * 3];
        return std::array<int, 3>{pixel[0], pixel[1], pixel[2]};
    };
    const int y = 360 * 72 / 100 + 14;
    EXPECT_EQ(at(34 + 0 * 76, y), (std::array<int, 3>{0, 255, 255}));
    EXPECT_EQ(at(34 + 1 * 76, y), (std::array<int, 3>{255, 0, 255}));
    EXPECT_EQ(at(34 + 2 * 76, y), (std::array<int, 3>{255, 255, 0}));
    EXPECT_EQ(at(34 + 3 * 76, y), (std::array<int, 3>{0, 0, 0}));
}

std::string fileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// `corvex print` on a new PC; what it wrote on standard error and standard output when asked for.
int printExitCode(const std::string& arguments, std::string* errors = nullptr, std::string* output = nullptr)
{
    const corvex::test::TemporaryFolder folder;
    const auto errorFile = folder.path() / "errors.txt";
    const auto outputFile = folder.path() / "output.txt";
    const std::string line = std::string(CORVEX_COMMAND) + " --pc " + (folder.path() / "pc").string() + " print " +
                             arguments + " >" + outputFile.string() + " 2>" + errorFile.string();
    const int status = std::system(line.c_str());
    if (errors)
        *errors = fileText(errorFile);
    if (output)
        *output = fileText(outputFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PrintCommand, RefusesWhatCannotBePrintedWithOneLineAndNoJob)
{
    const corvex::test::TemporaryFolder folder;
    const auto damaged = folder.path() / "damaged.png";
    std::ofstream(damaged) << "not a picture";
    // A picture whose file was cut short: it starts as a PNG or a BMP does.
    host::RgbImage grey{64, 64, std::vector<std::uint8_t>(64 * 64 * 3, 128)};
    const auto whole = folder.path() / "whole.png";
    ASSERT_TRUE(host::writePng(whole, grey));
    const auto cutPng = folder.path() / "cut.png";
    std::ofstream(cutPng, std::ios::binary) << fileText(whole).substr(0, 60);
    const auto cutBmp = folder.path() / "cut.bmp";
    {
        std::string header(54, '\0');
        header[0] = 'B', header[1] = 'M', header[10] = 54, header[14] = 40, header[18] = 64, header[22] = 64;
        header[26] = 1, header[28] = 24;
        std::ofstream(cutBmp, std::ios::binary) << header << std::string(100, '\x40');
    }
    const auto document = folder.path() / "letter.doc";
    std::ofstream(document) << "Dear reader";
    // A file that is there but gives a read error, whoever reads it: the start of a process's memory is not mapped.
    const auto unreadable = folder.path() / "unreadable.txt";
    std::filesystem::create_symlink("/proc/self/mem", unreadable);
    const auto aFile = folder.path() / "a-file";
    std::ofstream(aFile) << "";
    const auto out = folder.path() / "out";
    struct Case {
        std::string arguments;
        int exitCode;
        std::string error;
    } const cases[] = {
        {(folder.path() / "missing.png").string() + " --out " + out.string(), 1, "corvex: no such file: "},
        {damaged.string() + " --out " + out.string(), 1,
         "corvex: " + damaged.string() + " is not a readable PNG picture\n"},
        {folder.path().string() + " --out " + out.string(), 1,
         "corvex: " + folder.path().string() + " is not a file\n"},
        {unreadable.string() + " --out " + out.string(), 1, "corvex: cannot read " + unreadable.string() + "\n"},
        {"--paper Napkin --out " + out.string(), 1, "corvex: no such paper: Napkin\n"},
        {"--halftone sparkle --out " + out.string(), 2, ""},
        {"--mode 54 --out " + out.string(), 1, "corvex: no such print mode: 54 (corvex modes lists them)\n"},
        {"--mode -1 --out " + out.string(), 1, "corvex: no such print mode: -1 (corvex modes lists them)\n"},
        {"--mode fine --out " + out.string(), 2, ""},
        // Mode 9 is 720 dpi on plain paper, woven with two-bit dots: thresholding has no two-bit form.
        {"--mode 9 --halftone none --out " + out.string(), 1,
         "corvex: print mode 9 (720 dpi) does not allow the halftoning none\n"},
        {cutPng.string() + " --out " + out.string(), 1,
         "corvex: " + cutPng.string() + " is not a readable PNG picture\n"},
        {cutBmp.string() + " --out " + out.string(), 1,
         "corvex: " + cutBmp.string() + " is not an uncompressed BMP picture of 8 or 24 bits a pixel\n"},
        {document.string() + " --out " + out.string(), 1,
         "corvex: " + document.string() + ": only BMP, PNG and .txt files can be printed\n"},
        {"--out /proc/cannot-be-made", 1, "corvex: cannot make the folder /proc/cannot-be-made\n"},
        {"--out " + aFile.string(), 1, "corvex: cannot make the folder " + aFile.string() + "\n"},
    };
    for (const Case& c : cases) {
        std::string errors;
        EXPECT_EQ(printExitCode(c.arguments, &errors), c.exitCode) << c.arguments;
        if (c.exitCode == 1) {
            EXPECT_EQ(errors.substr(0, c.error.size()), c.error) << c.arguments;
            EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        }
        // Nothing of a job is left behind.
        EXPECT_FALSE(std::filesystem::exists(out / "job.prn")) << c.arguments;
    }
}

// The printer's base unit is 1/1440 inch; ESC ( U gives the page, vertical and horizontal units as divisions of it.
TEST(PrintCommand, APrintModeChosenByNumberPrintsAtItsResolution)
{
    const corvex::test::TemporaryFolder folder;
    const auto out = folder.path() / "out";
    using namespace std::string_literals;
    const std::string setUnits = "\x1b(U\x05\x00"s;
    // Mode 9: 720 dpi, so every unit is 1440 / 720 = 2 base units.
    ASSERT_EQ(printExitCode("--mode 9 --no-pages --out " + out.string()), 0);
    EXPECT_NE(fileText(out / "job.prn").find(setUnits + "\x02\x02\x02\xa0\x05"), std::string::npos);
    // Mode 1: 360 dpi, 4 base units.
    ASSERT_EQ(printExitCode("--mode 1 --no-pages --out " + out.string()), 0);
    EXPECT_NE(fileText(out / "job.prn").find(setUnits + "\x04\x04\x04\xa0\x05"), std::string::npos);
}

// The installer sets the package up on a new PC only: a second job on the same PC leaves the installer's log as the
// first job's installation wrote it.
TEST(PrintCommand, APcWithThePackageIsNotSetUpAgain)
{
    const corvex::test::TemporaryFolder folder;
    const auto pc = folder.path() / "pc";
    const auto print = [&] {
        const std::string line = std::string(CORVEX_COMMAND) + " --pc " + pc.string() + " print --mode 1 --no-pages" +
                                 " --out " + (folder.path() / "out").string() + " >/dev/null 2>&1";
        return std::system(line.c_str());
    };
    ASSERT_EQ(print(), 0);
    const auto log = pc / "c" / "WINDOWS" / "NKSTPLOG.TXT";
    ASSERT_TRUE(std::filesystem::exists(log));
    const auto installed = std::filesystem::last_write_time(log);
    ASSERT_EQ(print(), 0);
    EXPECT_EQ(std::filesystem::last_write_time(log), installed);
}

// A picture black on its left half and white on its right, fitted to the page: mirrored, the black is on the right.
TEST(PrintCommand, AMirroredPagePrintsRightToLeft)
{
    const corvex::test::TemporaryFolder folder;
    host::RgbImage half{40, 20, std::vector<std::uint8_t>(40 * 20 * 3, 255)};
    for (int y = 0; y < 20; ++y)
        std::fill_n(&half.pixels[static_cast<std::size_t>(y) * 40 * 3], 20 * 3, std::uint8_t{0});
    const auto picture = folder.path() / "half.png";
    ASSERT_TRUE(host::writePng(picture, half));
    // Whether the page is dark a quarter of its width from the left, and a quarter from the right.
    const auto darkQuarters = [&](const std::string& options) {
        const auto out = folder.path() / "out";
        EXPECT_EQ(printExitCode(picture.string() + " --black --page-dpi 30 " + options + " --out " + out.string()), 0);
        const auto page = host::readPng(out / "page-001.png");
        if (!page)
            return std::array<bool, 2>{};
        const auto dark = [&](int x) {
            const auto at = static_cast<std::size_t>(page->height / 2 * page->width + x) * 3;
            return page->pixels[at] < 128;
        };
        return std::array<bool, 2>{dark(page->width / 4), dark(page->width * 3 / 4)};
    };
    EXPECT_EQ(darkQuarters(""), (std::array<bool, 2>{true, false}));
    EXPECT_EQ(darkQuarters("--mirror"), (std::array<bool, 2>{false, true}));
}

// The test page printed from end to end: its grey ramp prints each step as that grey (or as black where black is
// lighter), and around the hue ramp the one channel that each sixth of the hues changes moves one way only.
TEST(PrintCommand, TheTestPagePrintsItsRampsSmoothly)
{
    const corvex::test::TemporaryFolder folder;
    const auto out = folder.path() / "out";
    // What `make demo` does: on a new PC, the test page, whose one picture is named last.
    std::string output;
    ASSERT_EQ(printExitCode("--out " + out.string(), nullptr, &output), 0);
    EXPECT_EQ(output, (out / "page-001.png").string() + "\n");
    const auto page = host::readPng(out / "page-001.png");
    ASSERT_TRUE(page);
    const auto at = [&](int x, int y) {
        const std::uint8_t* pixel = &page->pixels[(static_cast<std::size_t>(y) * page->width + x) * 3];
        return std::array<int, 3>{pixel[0], pixel[1], pixel[2]};
    };
    // The mean colour of a 6 x 6 pixel patch, which averages the halftone's dots.
    const auto patch = [&](int x, int y) {
        std::array<int, 3> sum{};
        for (int dy = -3; dy < 3; ++dy)
            for (int dx = -3; dx < 3; ++dx)
                for (int c = 0; c < 3; ++c)
                    sum[std::size_t(c)] += at(x + dx, y + dy)[std::size_t(c)];
        for (int& channel : sum)
            channel /= 36;
        return sum;
    };
    // The page picture has 180 pixels an inch; the layout is in hundredths of an inch. The hue ramp starts with red
    // at the left of the printable area, 4.61 inches below its top, and is 0.30 inches high.
    constexpr double pixelsPerHundredth = 1.8;
    const auto red = [&](int x, int y) { return at(x, y)[0] > 150 && at(x, y)[1] < 120; };
    int left = 0, hueTop = 700;
    while (left < page->width / 4 && !red(left, 880))
        ++left;
    while (hueTop < 1000 && !red(left + 8, hueTop))
        ++hueTop;
    ASSERT_LT(left, page->width / 4);
    ASSERT_LT(hueTop, 1000);
    const int hueY = hueTop + int(15 * pixelsPerHundredth);
    const int greyY = hueTop - int(21 * pixelsPerHundredth);
    constexpr int steps = 64, width = 730;
    const auto stepX = [&](int step) {
        return left + int((step * width / steps + width / steps / 2) * pixelsPerHundredth);
    };

    // The black ink bar, 3.80 inches down, shows the darkest grey the printer has.
    const int black = patch(left + int((3 * 105 + 47) * pixelsPerHundredth), hueTop - int(81 * pixelsPerHundredth))[0];
    for (int step = 0; step < steps; ++step) {
        const int grey = 255 - step * 255 / (steps - 1);
        EXPECT_NEAR(patch(stepX(step), greyY)[0], std::max(grey, black), 25) << "grey step " << step;
    }
    // Sixth k of the hues changes green up, red down, blue up, green down, red up, blue down.
    constexpr int channel[6] = {1, 0, 2, 1, 0, 2};
    constexpr int direction[6] = {1, -1, 1, -1, 1, -1};
    for (int step = 0; step + 1 < steps; ++step) {
        const int sixth = step * 6 / steps;
        const int k = channel[sixth];
        const int change = patch(stepX(step + 1), hueY)[std::size_t(k)] - patch(stepX(step), hueY)[std::size_t(k)];
        EXPECT_GE(change * direction[sixth], -6) << "hue step " << step << ", channel " << k;
    }
}

// Without a display the spool manager's message box answers itself, and its paused queue would wait for ever: the
// print ends with a failure and leaves no job.prn that could pass for output.
TEST(PrintCommand, AJobThatStopsOnAPcWithoutADisplayEndsInAFailure)
{
    const corvex::test::TemporaryFolder folder;
    const auto pc = folder.path() / "pc";
    const auto out = folder.path() / "out";
    const std::string command = std::string(CORVEX_COMMAND) + " --pc " + pc.string() + " print --no-pages --out " +
                                out.string() + " >/dev/null 2>" + (folder.path() / "errors.txt").string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The despooler is damaged, and newer than the package's, so it stays.
    const auto drainer = pc / "c" / "WINDOWS" / "SYSTEM" / "drainer.exe";
    ASSERT_TRUE(std::filesystem::exists(drainer));
    std::ofstream(drainer, std::ios::trunc) << "not a program";
    std::filesystem::last_write_time(drainer, std::filesystem::file_time_type::clock::now() + std::chrono::hours(24));
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(folder.path() / "errors.txt");
    std::ostringstream errors;
    errors << in.rdbuf();
    EXPECT_NE(errors.str().find("corvex: the printing system stopped before the job was printed\n"), std::string::npos)
        << errors.str();
    EXPECT_FALSE(std::filesystem::exists(out / "job.prn"));
}

// A text of many lines prints on several pages; with --reverse the last page comes out first. A photograph printed
// with the driver's photo enhancement comes out changed, and complete.
TEST(PrintCommand, ReverseOrderAndPhotoEnhancementChangeWhatPrints)
{
    const corvex::test::TemporaryFolder folder;
    const auto pages = [&](const std::string& arguments) {
        const auto out = folder.path() / "out";
        EXPECT_EQ(printExitCode(arguments + " --page-dpi 30 --out " + out.string()), 0) << arguments;
        std::vector<host::RgbImage> printed;
        for (int n = 1;; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "page-%03d.png", n);
            auto page = host::readPng(out / name);
            if (!page)
                break;
            printed.push_back(std::move(*page));
        }
        return printed;
    };

    const auto text = folder.path() / "long.txt";
    {
        std::ofstream lines(text);
        for (int line = 1; line <= 100; ++line)
            lines << "Line " << line << " of a text that runs over more than one page.\n";
    }
    const auto inOrder = pages(text.string() + " --black");
    // 100 lines at 60 a page.
    ASSERT_EQ(inOrder.size(), 2u);
    EXPECT_NE(inOrder.front().pixels, inOrder.back().pixels);
    const auto reversed = pages(text.string() + " --black --reverse");
    ASSERT_EQ(reversed.size(), inOrder.size());
    for (std::size_t n = 0; n < inOrder.size(); ++n)
        EXPECT_EQ(reversed[n].pixels, inOrder[inOrder.size() - 1 - n].pixels) << "page " << n + 1;

    host::RgbImage ramp{64, 48, std::vector<std::uint8_t>(64 * 48 * 3)};
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* pixel = &ramp.pixels[static_cast<std::size_t>(y * 64 + x) * 3];
            pixel[0] = std::uint8_t(40 + x * 2), pixel[1] = std::uint8_t(60 + y * 3), pixel[2] = std::uint8_t(90 + x);
        }
    const auto picture = folder.path() / "ramp.png";
    ASSERT_TRUE(host::writePng(picture, ramp));
    const auto plain = pages(picture.string());
    const auto enhanced = pages(picture.string() + " --photo");
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(enhanced.size(), 1u);
    EXPECT_NE(enhanced[0].pixels, plain[0].pixels);
}

// A second print into the same folder leaves only its own pages there, and names only them.
TEST(PrintCommand, PagesOfAnEarlierRunAreNotTakenForThisOnes)
{
    const corvex::test::TemporaryFolder folder;
    const auto out = folder.path() / "out";
    const auto text = folder.path() / "three-pages.txt";
    {
        std::ofstream lines(text);
        for (int line = 1; line <= 150; ++line)
            lines << "Line " << line << "\n";
    }
    std::string output;
    ASSERT_EQ(printExitCode(text.string() + " --black --page-dpi 30 --out " + out.string(), nullptr, &output), 0);
    EXPECT_TRUE(std::filesystem::exists(out / "page-003.png")) << output;
    host::RgbImage white{8, 8, std::vector<std::uint8_t>(8 * 8 * 3, 255)};
    const auto picture = folder.path() / "white.png";
    ASSERT_TRUE(host::writePng(picture, white));
    ASSERT_EQ(printExitCode(picture.string() + " --black --page-dpi 30 --out " + out.string(), nullptr, &output), 0);
    EXPECT_EQ(output, (out / "page-001.png").string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(out / "page-002.png"));
    EXPECT_FALSE(std::filesystem::exists(out / "page-003.png"));
}

} // namespace
