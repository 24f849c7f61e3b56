// corvex settings and corvex print on one PC: what the person chooses on the printer's pages is what the next job
// prints with, where no option of the print command says otherwise.
#include "companions/inklang/pages.h"
#include "launcher/session.h"
#include "launcher/settings.h"
#include "platform/commctrl/commctrl.h"
#include "platform/kernel/tasks.h"
#include "platform/printer/decoder.h"
#include "platform/user/controls.h"
#include "platform/user/input.h"
#include "platform/user/session.h"
#include "platform/user/user.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

using namespace win;
namespace pages = inklang::pages;

// The page of the sheet shown now: the frame's child dialog that is visible.
HWND shownPage(HWND frame)
{
    for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[16]{};
        GetClassName(child, name, sizeof name);
        if (std::string(name) == "#32770" && IsWindowVisible(child))
            return child;
    }
    return 0;
}

int corvex(const std::string& arguments)
{
    const int status = std::system((std::string(CORVEX_COMMAND) + " " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Black ink, Letter paper and two copies, chosen on the pages as `corvex settings` shows them, and OK, on a PC that
// corvex has set up.
void chooseBlackLetterAndTwoCopies(const std::filesystem::path& pcFolder)
{
    launcher::Session session;
    CLI::App app;
    session.addCommonOptions(app, pcFolder);
    ASSERT_EQ(session.boot(), "");
    user::setScreenWatched(true);
    int result = -2;
    const HTASK task =
        kernel::startTask([&] { return result = launcher::showDefaultPrinterSettings(); }, "PRINTERS", 0, false);
    kernel::runUntilIdle();
    const HWND sheet = GetActiveWindow();
    ASSERT_NE(shownPage(sheet), 0);
    user::clickWindow(GetDlgItem(shownPage(sheet), pages::BlackInk));
    RECT strip;
    GetWindowRect(GetDlgItem(sheet, IDC_SHEET_TABS), &strip);
    user::click(strip.left + 6, (strip.top + strip.bottom) / 2);
    user::pressKey(VK_RIGHT);
    const HWND paper = shownPage(sheet);
    RECT spin;
    GetWindowRect(GetDlgItem(paper, pages::CopiesSpin), &spin);
    user::click(spin.left + 3, spin.top + 3);
    const HWND sizes = GetDlgItem(paper, pages::PaperSizeList);
    int letter = -1;
    for (int i = 0; i < int(SendMessage(sizes, CB_GETCOUNT, 0, 0)) && letter < 0; ++i) {
        char entry[64]{};
        SendMessage(sizes, CB_GETLBTEXT, WPARAM(i), LPARAM(entry));
        if (std::string_view(entry).starts_with("Letter"))
            letter = i;
    }
    ASSERT_GE(letter, 0);
    SendMessage(sizes, CB_SETCURSEL, WPARAM(letter), 0);
    PostMessage(paper, WM_COMMAND, pages::PaperSizeList, LPARAM(MAKELONG(sizes, CBN_SELCHANGE)));
    kernel::runUntilIdle();
    user::clickWindow(GetDlgItem(sheet, IDOK));
    kernel::runUntilIdle();
    EXPECT_TRUE(kernel::exitCodeOf(task));
    EXPECT_EQ(result, IDOK);
    user::setScreenWatched(false);
    session.shutDown();
}

// The sheets the printer got in a run's job.prn, decoded again.
std::vector<printer::Sheet> printedSheets(const std::filesystem::path& out)
{
    std::ifstream job(out / "job.prn", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(job), {}};
    printer::HeadAlignment alignment;
    printer::CommandDecoder decoder(alignment);
    decoder.feed(bytes);
    decoder.finish();
    return decoder.pages();
}

constexpr double kMillimetre = printer::positionsPerInch / 25.4;

TEST(SettingsCommand, WhatThePagesStoreIsWhatTheNextPrintDoes)
{
    const corvex::test::TemporaryFolder folder;
    const auto pc = folder.path() / "pc";
    const auto out = folder.path() / "out";
    // The first print sets the PC up, in colour, on A4 and one copy.
    const auto first = folder.path() / "first";
    ASSERT_EQ(corvex("--pc " + pc.string() + " print --out " + first.string()), 0);
    const auto firstSheets = printedSheets(first);
    ASSERT_EQ(firstSheets.size(), 1u);
    EXPECT_NEAR(firstSheets[0].width(), 210 * kMillimetre, kMillimetre);
    EXPECT_GT(firstSheets[0].dotCount(printer::Ink::Cyan), 0);
    chooseBlackLetterAndTwoCopies(pc);
    if (::testing::Test::HasFatalFailure())
        return;
    // Without options: two copies, in black ink alone, on Letter.
    ASSERT_EQ(corvex("--pc " + pc.string() + " print --out " + out.string()), 0);
    if (const char* folder = std::getenv("CORVEX_SHOT_DIR"))
        std::filesystem::copy_file(out / "page-001.png", std::filesystem::path(folder) / "settings-then-print.png",
                                   std::filesystem::copy_options::overwrite_existing);
    const auto sheets = printedSheets(out);
    ASSERT_EQ(sheets.size(), 2u);
    for (const auto& sheet : sheets) {
        EXPECT_EQ(sheet.width(), 17 * printer::positionsPerInch / 2);
        EXPECT_EQ(sheet.length(), 11 * printer::positionsPerInch);
        EXPECT_GT(sheet.dotCount(printer::Ink::Black), 0);
        for (const auto ink : {printer::Ink::Cyan, printer::Ink::Magenta, printer::Ink::Yellow})
            EXPECT_EQ(sheet.dotCount(ink), 0);
    }
    // An option overrides the stored choice it names, and only that one.
    const auto overridden = folder.path() / "a4";
    ASSERT_EQ(corvex("--pc " + pc.string() + " print --paper a4 --out " + overridden.string()), 0);
    const auto a4 = printedSheets(overridden);
    ASSERT_EQ(a4.size(), 2u);
    for (const auto& sheet : a4) {
        EXPECT_NEAR(sheet.width(), 210 * kMillimetre, kMillimetre);
        EXPECT_NEAR(sheet.length(), 297 * kMillimetre, kMillimetre);
        EXPECT_EQ(sheet.dotCount(printer::Ink::Cyan), 0);
    }
}

} // namespace
