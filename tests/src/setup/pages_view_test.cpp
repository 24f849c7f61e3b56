// setup.exe on a PC, shown in a window: its custom, application and removal pages, saved as pictures and read back
// through their controls.
#include "platform/gdi/device.h"
#include "platform/host/png.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/tasks.h"
#include "platform/ports/board.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/user.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using win::machine::WindowsVersion;

// The script of a printer with a port of its own and one utility application. Code page 1252.
constexpr std::string_view kScript =
    "[setup]\r\n"
    "oemdriver=\"NORIK Corvex COLOR 5290\"\r\n"
    "oemsetup.inf=.,.\r\n"
    "printerpage=2\r\n"
    "application=custom,ALIGN\r\n"
    "ALIGN=\"Alinhamento\",\"yes\",,ALIGNDESC,NKALIGN,Settings\r\n"
    "[express]\r\n"
    "ALIGNDESC=\"Alinha as cabe\xE7"
    "as de impress\xE3o. \xC9 preciso papel A4 na impressora.\"\r\n"
    "[setupinfo]\r\n"
    "\"NORIK Corvex COLOR 5290\"=INKDRV.DRV,\"NORIK Corvex COLOR 5290\",\"NORIK Corvex COLOR 5290\",INKDRV.DRV\r\n"
    "[printerinfo]\r\n"
    "\"NORIK Corvex COLOR 5290\"=,\"NORIK Corvex COLOR 5290\",,\"LPT2:,15,45\"\r\n"
    "[startup]\r\n"
    "ALIGN.EXE=ALIGN,\"Alinhamento\"\r\n"
    "[ALIGN]\r\n"
    "=.,,ALIGN.EXE\r\n";

// The test runner names its scratch folder in TEST_TMPDIR. The fallback covers a run without that
// variable, where getenv gives a null pointer that must not reach the path's constructor.
std::filesystem::path pictureFolder()
{
    const char* folder = std::getenv("TEST_TMPDIR");
    return folder ? folder : "/tmp";
}

// GetWindowText cuts what does not fit and ends it with a zero, so a text of more than 255
// characters would compare as shortened.
std::string textOf(win::HWND window)
{
    char text[256] = {};
    win::GetWindowText(window, text, sizeof text);
    return text;
}

// start builds the PC and its disk, runs setup and finds its sheet. The tests then drive the sheet
// with messages and look at the page that is showing. Since setup runs as a task of the simulated
// PC, nothing it does in answer to a posted event shows before settle has run.
class SetupPagesView : public corvex::test::PcTest {
protected:
    // Pass false for fresh when the test has booted the PC itself and put records on it, since
    // another boot would start from a new PC. The ASSERT lines leave this helper, not the test
    // that called it.
    void start(WindowsVersion windows, const char* arguments = "", bool fresh = true, std::string_view script = kScript)
    {
        if (fresh)
            boot(windows);
        // The ports that Windows lists, as a PC set up for printing has them.
        writeFile(pc().windowsDirectory() + "\\WIN.INI",
                  "[ports]\r\nLPT1:=\r\nLPT2:=\r\nLPT3:=\r\nCOM1:=9600,n,8,1,x\r\nFILE:=\r\n");
        // Setup gets a disk of its own with its program, the 32-bit library, the script and the
        // one application file. The disk must be complete before the drive is mapped and the
        // program started.
        const auto disk = newHostFolder();
        for (const char* file : {"setup.exe", "setup32.dll"})
            std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / file, disk / file);
        // Binary mode keeps the script's CR LF pairs and its code page 1252 bytes as they are. The
        // temporary stream closes at the end of the statement, so the file is written out before
        // setup reads it.
        std::ofstream(disk / "nksetup.inf", std::ios::binary) << script;
        std::ofstream(disk / "ALIGN.EXE") << "align";
        pc().mapDrive({'D', win::machine::DriveKind::Fixed, disk});
        const std::string command = std::string("D:\\SETUP.EXE ") + arguments;
        // WinExec reports failure with a value below 32.
        ASSERT_GE(win::WinExec(command.c_str(), win::SW_SHOWNORMAL), 32);
        // The sheet comes up while the tasks run, so the active window can be asked for only after
        // this.
        settle();
        sheet_ = win::GetActiveWindow();
        ASSERT_NE(sheet_, 0);
    }

    static void settle()
    {
        // One call may return while a task is still polling. The loop goes on until the result is
        // something else.
        while (win::kernel::runUntilIdle() == win::kernel::RunResult::StillPolling) {
        }
    }

    // The sheet's page that holds the control.
    win::HWND pageWith(int control) const
    {
        // Visibility counts as much as the control: a page that is not showing can still be a
        // child of the sheet, and the tests use this search to tell which page is in front. The
        // result is 0 when no visible page holds the control.
        for (win::HWND child = win::GetWindow(sheet_, win::GW_CHILD); child;
             child = win::GetWindow(child, win::GW_HWNDNEXT))
            if (win::GetDlgItem(child, control) && win::IsWindowVisible(child))
                return child;
        return 0;
    }

    // The index counts from 0: the printers, then the custom page, then the application page. The
    // sheet may refuse to leave a page, so a caller looks the page up again with pageWith instead
    // of relying on the change.
    void chooseTab(int index)
    {
        win::SendMessage(sheet_, 0x1401, win::WPARAM(index), 0);
        settle();
    }

    // This takes the whole screen, not just the sheet. EXPECT lets the test go on to its real
    // checks when a picture cannot be written.
    void save(const char* name) { EXPECT_TRUE(win::gdi::savePng(win::gdi::screen(), pictureFolder() / name)); }

    win::HWND sheet_ = 0;
};

TEST_F(SetupPagesView, TheCustomPageOffersThePrintersOwnPortAndName)
{
    start(WindowsVersion::Win95);
    const win::HWND printers = pageWith(130);
    ASSERT_NE(printers, 0);
    // On Windows LB_SETCURSEL sends the parent no selection notice, so the custom page has to show
    // the right printer without one.
    win::SendDlgItemMessage(printers, 130, win::LB_SETCURSEL, 0, 0);
    chooseTab(1);
    const win::HWND custom = pageWith(132);
    ASSERT_NE(custom, 0);
    save("setup-custom-page.png");
    // The ampersand marks the access key and is part of the window's text, so it belongs in the
    // expected string too.
    EXPECT_EQ(textOf(win::GetDlgItem(custom, 131)), "Porta &Local:");
    EXPECT_EQ(textOf(win::GetDlgItem(custom, 136)), "Impressora &Padr\xE3o");
    EXPECT_EQ(textOf(win::GetDlgItem(custom, 135)), "NORIK Corvex COLOR 5290");
    char port[64] = {};
    const auto chosen = win::SendDlgItemMessage(custom, 132, win::CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives a negative value when nothing is chosen, which must not go on as an
    // index.
    ASSERT_GE(chosen, 0);
    win::SendDlgItemMessage(custom, 132, win::CB_GETLBTEXT, win::WPARAM(chosen), reinterpret_cast<win::LPARAM>(port));
    // The port is the one that the script's [printerinfo] line names, \"LPT2:,15,45\". Five
    // characters are compared because an entry may carry more text behind the port's name.
    EXPECT_EQ(std::string(port).substr(0, 5), "LPT2:");

    chooseTab(2);
    const win::HWND application = pageWith(137);
    ASSERT_NE(application, 0);
    save("setup-application-page.png");
    EXPECT_EQ(textOf(win::GetDlgItem(application, 137)), "&Instalar");
    EXPECT_EQ(win::IsDlgButtonChecked(application, 137), 1u);
    EXPECT_TRUE(win::IsWindowVisible(win::GetDlgItem(application, 155)));
    EXPECT_EQ(win::IsDlgButtonChecked(application, 155), 1u);
    // The page proposes this folder by itself; the test has typed nothing yet.
    EXPECT_EQ(textOf(win::GetDlgItem(application, 122)), pc().windowsDirectory() + "\\ALIGN");
    // The literal is split because a hex escape takes in every hex digit that follows: in one
    // piece, the a of \"as\" would become part of the character's number.
    EXPECT_EQ(textOf(win::GetDlgItem(application, 154)), "Alinha as cabe\xE7"
                                                         "as de impress\xE3o. \xC9 preciso papel A4 na impressora.");

    // A destination with a comma is refused when the page is left: the note (answered at once on a PC without a
    // display) and the page stays.
    win::SetDlgItemText(application, 122, "C:\\A,B");
    chooseTab(0);
    // The handle is the same as before, so the page was kept and not built anew, and the printers
    // page with control 130 is not showing.
    EXPECT_EQ(pageWith(137), application);
    EXPECT_EQ(pageWith(130), 0);
    // This is the message that a press of Cancel sends. Running the tasks afterwards gives setup
    // the chance to close its sheet before the fixture goes.
    win::SendMessage(sheet_, win::WM_COMMAND, win::IDCANCEL, 0);
    settle();
}

TEST_F(SetupPagesView, ChoosingANetworkPrinterListsTheQueuesThatTheServersShare)
{
    // The board outlives a single test, so queues that another test added must go before this one
    // expects an empty network.
    win::ports::resetBoard();
    start(WindowsVersion::Win95);
    win::SendDlgItemMessage(pageWith(130), 130, win::LB_SETCURSEL, 0, 0);
    chooseTab(1);
    const win::HWND custom = pageWith(134);
    ASSERT_NE(custom, 0);
    // A click goes through the mouse messages and so starts the search as a user would; checking
    // the button by message would not send the notice.
    const auto chooseNetwork = [&] {
        win::user::clickWindow(win::GetDlgItem(custom, 133));
        settle();
    };
    // CB_GETLBTEXT is given no buffer size, so 64 characters must hold the longest queue name used
    // here.
    const auto listed = [&] {
        std::vector<std::string> names;
        const auto count = win::SendDlgItemMessage(custom, 134, win::CB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            char name[64] = {};
            win::SendDlgItemMessage(custom, 134, win::CB_GETLBTEXT, win::WPARAM(i),
                                    reinterpret_cast<win::LPARAM>(name));
            names.push_back(name);
        }
        return names;
    };
    // A PC without a network finds nothing, and is asked again the next time.
    chooseNetwork();
    EXPECT_TRUE(listed().empty());

    auto& network = win::ports::board().network();
    network.addQueue("\\\\SECRETARIA\\LASER", nullptr);
    network.addQueue("\\\\ARMAZEM\\TINTA", nullptr);
    network.addQueue("\\\\ARMAZEM\\CORES", nullptr);
    chooseNetwork();
    // The queues were added in another order, with SECRETARIA first, so this also checks that the
    // list is sorted.
    const std::vector<std::string> queues = {"\\\\ARMAZEM\\CORES", "\\\\ARMAZEM\\TINTA", "\\\\SECRETARIA\\LASER"};
    EXPECT_EQ(listed(), queues);
    EXPECT_EQ(win::SendDlgItemMessage(custom, 134, win::CB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(win::IsWindowEnabled(win::GetDlgItem(custom, 134)));
    // The port list and the network list exclude each other, as do the two buttons 131 and 133
    // checked below.
    EXPECT_FALSE(win::IsWindowEnabled(win::GetDlgItem(custom, 132)));
    EXPECT_EQ(win::IsDlgButtonChecked(custom, 131), 0u);
    EXPECT_EQ(win::IsDlgButtonChecked(custom, 133), 1u);
    save("setup-network-printers.png");
    // A list that holds printers is not searched again.
    network.addQueue("\\\\PORTARIA\\RECIBOS", nullptr);
    chooseNetwork();
    // The fourth queue is the witness: a new search would have found it and made the list longer
    // than these three.
    EXPECT_EQ(listed(), queues);

    // A missing log becomes an empty text, so the checks below fail with a message instead of
    // reading an empty optional.
    const auto log = readFile(pc().windowsDirectory() + "\\NKSTPLOG.TXT").value_or("");
    EXPECT_NE(log.find("RemoteName=\\\\ARMAZEM\r\nComment\r\nProvidor=Rede Local\r\n"), std::string::npos);
    EXPECT_NE(log.find("Query Time="), std::string::npos);
    win::SendMessage(sheet_, win::WM_COMMAND, win::IDCANCEL, 0);
    settle();
}

// Presses the Cancel button of the network search's note from a timer of the custom page, which the search lets
// through while it runs; the timer is armed when the mouse button comes up over the network radio button.
struct SearchCanceller {
    // Timer and hook procedures are plain functions without a pointer to an object, so what they
    // share is static. The test sets page and hook before the click that needs them.
    static constexpr win::UINT kTimer = 77;
    static inline win::HWND page = 0;
    static inline win::HHOOK hook = 0;
    static inline bool pressed = false;

    static void pressCancel(win::HWND window, win::UINT, win::UINT id, win::DWORD)
    {
        // The note is found by its full text. As long as it is not up, the timer keeps running and
        // the next tick looks again.
        const win::HWND text = win::user::findWindowByText(
            "O Programa de Instala\xE7\xE3o est\xE1 a procurar impressoras de rede.\nPor favor, aguarde...");
        if (!text)
            return;
        // The timer stops before the click, so that no further tick comes in while the click is
        // handled.
        win::KillTimer(window, id);
        pressed = true;
        win::SendDlgItemMessage(win::GetParent(text), 138, win::BM_CLICK, 0, 0);
    }
    static win::LRESULT onMouse(int code, win::WPARAM message, win::LPARAM data)
    {
        // The hook sees the button come up before the radio button does, so the timer is armed
        // when the search begins. Setting it again with the same window and number replaces it and
        // adds no second one.
        if (code == win::HC_ACTION && message == win::WM_LBUTTONUP && !pressed)
            win::SetTimer(page, kTimer, 1, &pressCancel);
        return win::CallNextHookEx(hook, code, message, data);
    }
};

TEST_F(SetupPagesView, CancellingTheNetworkSearchListsNothingAndTheNextChoiceSearchesAgain)
{
    win::ports::resetBoard();
    auto& network = win::ports::board().network();
    network.addQueue("\\\\SECRETARIA\\LASER", nullptr);
    network.addQueue("\\\\ARMAZEM\\TINTA", nullptr);
    start(WindowsVersion::Win95);
    win::SendDlgItemMessage(pageWith(130), 130, win::LB_SETCURSEL, 0, 0);
    chooseTab(1);
    const win::HWND custom = pageWith(134);
    ASSERT_NE(custom, 0);
    const auto count = [&] { return win::SendDlgItemMessage(custom, 134, win::CB_GETCOUNT, 0, 0); };

    SearchCanceller::page = custom;
    SearchCanceller::hook = win::SetWindowsHookEx(win::WH_MOUSE, &SearchCanceller::onMouse, 0, 0);
    ASSERT_NE(SearchCanceller::hook, 0);
    win::user::clickWindow(win::GetDlgItem(custom, 133));
    settle();
    // The hook has to go before the second choice, whose search is meant to run to its end.
    win::UnhookWindowsHookEx(SearchCanceller::hook);
    // Without this check an empty list could also mean that the search had not started or had
    // found nothing.
    EXPECT_TRUE(SearchCanceller::pressed);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(win::IsDlgButtonChecked(custom, 133), 1u);

    // The list stayed empty, so choosing the network again searches it through.
    win::user::clickWindow(win::GetDlgItem(custom, 131));
    win::user::clickWindow(win::GetDlgItem(custom, 133));
    settle();
    // Both queues were there from the start, so the empty list above came from the cancelling.
    EXPECT_EQ(count(), 2);
    win::SendMessage(sheet_, win::WM_COMMAND, win::IDCANCEL, 0);
    settle();
}

TEST_F(SetupPagesView, OnWindows31TheCustomPageListsWinIniPortsWithWhetherTheyAreThere)
{
    start(WindowsVersion::Win31);
    const win::HWND printers = pageWith(130);
    ASSERT_NE(printers, 0);
    win::SendDlgItemMessage(printers, 130, win::LB_SETCURSEL, 0, 0);
    chooseTab(1);
    const win::HWND custom = pageWith(132);
    ASSERT_NE(custom, 0);
    save("setup-custom-page-31.png");
    const auto count = win::SendDlgItemMessage(custom, 132, win::CB_GETCOUNT, 0, 0);
    // The first entry is read by index below, so the list must not be empty.
    ASSERT_GE(count, 3);
    std::vector<std::string> entries;
    for (int index = 0; index < count; ++index) {
        char entry[64] = {};
        win::SendDlgItemMessage(custom, 132, win::CB_GETLBTEXT, win::WPARAM(index),
                                reinterpret_cast<win::LPARAM>(entry));
        entries.emplace_back(entry);
    }
    // An entry is the port, a tab and a note on the port. LPT3 stands in WIN.INI but the PC lacks
    // it, so its note says \"Ausente\".
    EXPECT_EQ(entries[0], "LPT1:\tPorta Local");
    EXPECT_NE(std::find(entries.begin(), entries.end(), "LPT3:\tPorta Local Ausente"), entries.end());
    // Control 135 holds the printer's name on Windows 95; here it cannot be changed.
    EXPECT_FALSE(win::IsWindowEnabled(win::GetDlgItem(custom, 135)));
    win::SendMessage(sheet_, win::WM_COMMAND, win::IDCANCEL, 0);
    settle();
}

// Installed applications of the maker, recorded as the application page records them.
void recordApplication(const char* name, const char* caption, const char* description, const char* invisible)
{
    // RegCreateKey opens the key if it exists already, so recording a name twice would overwrite
    // its values.
    win::HKEY key = 0;
    const std::string path = std::string("SOFTWARE\\NORIK\\") + name;
    ASSERT_EQ(win::RegCreateKey(win::HKEY_CURRENT_USER, path.c_str(), &key), 0);
    // The pairs turn the literals into plain character pointers, which gives the list one element
    // type. The size passed on counts the closing zero, as REG_SZ data must.
    for (const auto& [value, text] : {std::pair{"Installer Version", "4.30.0"}, std::pair{"caption", caption},
                                      std::pair{"Description", description}, std::pair{"Invisible", invisible}})
        win::RegSetValueEx(key, value, 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(text),
                           win::DWORD(std::strlen(text) + 1));
    win::RegCloseKey(key);
}

TEST_F(SetupPagesView, TheRemovalPageListsTheVisibleApplicationsAndDescribesTheOnlyOne)
{
    // The records need a running PC, so the boot comes first and start is told below not to boot
    // again.
    boot(WindowsVersion::Win95);
    recordApplication("NKALIGN",
                      "Alinhamento, cabe\xE7"
                      "as",
                      "Alinha as cabe\xE7"
                      "as de impress\xE3o.",
                      "0");
    recordApplication("NKHIDDEN", "Escondido", "", "1");
    start(WindowsVersion::Win95, "/R", false);
    const win::HWND removal = pageWith(149);
    ASSERT_NE(removal, 0);
    save("setup-removal-page.png");
    // Two applications are recorded, but NKHIDDEN has \"1\" as its \"Invisible\" value and is left
    // out.
    EXPECT_EQ(win::SendDlgItemMessage(removal, 149, win::LB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(textOf(win::GetDlgItem(removal, 153)), "Descri\xE7\xE3o");
    // The test has chosen nothing in the list: a single entry is described at once.
    EXPECT_EQ(textOf(win::GetDlgItem(removal, 154)), "Alinha as cabe\xE7"
                                                     "as de impress\xE3o.");
    win::SendMessage(sheet_, win::WM_COMMAND, win::IDCANCEL, 0);
    settle();
}

// Without the script's "printerpage" line the printers show as icons; a label of many lines makes the view taller so
// that its first row shows whole, and the version notice below it and the sheet follow.
TEST_F(SetupPagesView, AnIconViewThatNeedsMoreHeightPushesTheNoticeDownAndGrowsTheSheet)
{
    // Each call boots a fresh PC, so the second measurement owes nothing to the first. The extra
    // line goes in front of [printerinfo], which makes it the last line of [setupinfo] and gives
    // the view a second model.
    const auto measure = [&](std::string_view model) {
        std::string script(kScript);
        script.erase(script.find("printerpage=2\r\n"), std::string_view("printerpage=2\r\n").size());
        script.insert(script.find("[printerinfo]"), "\"" + std::string(model) + "\"=INKDRV.DRV\r\n");
        start(WindowsVersion::Win95, "", true, script);
        const win::HWND page = pageWith(144);
        EXPECT_NE(page, 0);
        // Control 130 is the list of the other kind of printers page, so its absence shows that
        // the icon view came up.
        EXPECT_EQ(win::GetDlgItem(page, 130), 0);
        win::RECT notice{}, sheet{};
        win::GetWindowRect(win::GetDlgItem(page, 154), &notice);
        win::GetWindowRect(sheet_, &sheet);
        save("setup-icon-view-grown.png");
        win::SendMessage(sheet_, win::WM_COMMAND, win::IDCANCEL, 0);
        settle();
        // Both figures are distances within the sheet, so where the sheet stands on the screen
        // does not matter.
        return std::pair{notice.top - sheet.top, sheet.bottom - sheet.top};
    };
    const auto [noticeTop, sheetHeight] = measure("NORIK Corvex COLOR 5290 Duo");
    const auto [pushedTop, grownHeight] = measure("NORIK Corvex COLOR 5290 com um nome de modelo muito comprido que "
                                                  "enche muitas linhas da etiqueta e ainda mais algumas");
    EXPECT_GT(pushedTop, noticeTop);
    // The sheet must grow by just what the notice moved: if the notice goes down 30 pixels, the
    // sheet gets 30 pixels taller and the space below the notice stays the same.
    EXPECT_EQ(grownHeight - sheetHeight, pushedTop - noticeTop);
}

} // namespace
