/*
 * Runs the whole utility on an emulated PC, with keys and clicks as input and the screen, the
 * printer bytes and the files left behind as results. A run goes from the model screen, through
 * the port screen if there are two ports, to the paper screen, which prints the patterns, and then
 * to the pattern screen. OK there sends the chosen values, then the save command, and writes the
 * INI file. The other tests leave this path through Cancel, reprinting, a failing port, a bad
 * model file or a missing message table. Expected output is put together from short byte
 * sequences.
 */
#include "platform/printer/picture.h"
#include "tests/src/dos/aligner_fixture.h"
#include "tests/src/dos/screen_text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace aligner_test;

using Bytes = std::vector<std::uint8_t>;

// Takes its left side by value and appends to that copy, so the shared constants stay unchanged in
// a chain of sums. A bare brace list cannot be an operand, which is why literal commands are
// written as Bytes{...}.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Bytes init{0x1B, 0x40, 0x1B, 0x40};
const Bytes crlf{0x0D, 0x0A};
const Bytes remoteIn{0x1B, 0x28, 0x52, 0x08, 0x00, 0x00, 'R', 'E', 'M', 'O', 'T', 'E', '1'};
const Bytes remoteOut{0x1B, 0x00, 0x00, 0x00};
const Bytes formFeed{0x0C};

// The length 3, low byte first, covers the zero, the item and the last zero. Items count from 0.
Bytes dt(std::uint8_t item)
{
    return {'D', 'T', 0x03, 0x00, 0x00, item, 0x00};
}
// Carries one byte more than DT, the pattern number, which counts from 1: da(0, 9) selects the
// ninth pattern of the first item.
Bytes da(std::uint8_t item, std::uint8_t value)
{
    return {'D', 'A', 0x04, 0x00, 0x00, item, 0x00, value};
}

// Window corners of the screens.
constexpr int bigX = 5, bigY = 30;    // model and pattern screens
constexpr int stepX = 5, stepY = 100; // port and paper screens

TEST(Aligner, KeyboardOnlyRunPrintsSetsAndSavesTheChosenPatterns)
{
    Utility u("keyboard", 1, false);
    u.model("NKUTPI00.DXT", modelFile("Corvex COLOR 5290", {{15, 540}, {15, 540}, {15, 540}}));
    // The emulated printer needs the same three items as the model file, as its stored values are
    // checked at the end.
    u.printers[0]->alignment().setItems(std::vector<printer::AlignmentItem>(3, printer::AlignmentItem{15, 540}));
    u.start();
    u.savePng("aligner_model");
    // Keys are BIOS codes, with the scan code in the high byte and the character in the low one:
    // 0x1C0D is Enter, 0x0F09 is Tab and 0x5000 is the down arrow.
    u.session->key(0x1C0D); // Next on the model screen
    u.savePng("aligner_paper");
    u.session->key(0x1C0D); // Continue: print
    u.savePng("aligner_patterns");
    // A list of 15 patterns starts on number 8, so one step down chooses 9 for the first item
    // while the others stay at 8.
    u.session->key(0x5000); // the first item's pattern one further down
    u.session->key(0x0F09);
    u.session->key(0x0F09);
    u.session->key(0x0F09); // to OK
    u.session->key(0x1C0D);
    ASSERT_TRUE(u.session->finished());
    EXPECT_EQ(u.session->exitCode(), 0);

    const Bytes patterns = init + crlf + crlf + remoteIn + dt(0) + dt(1) + dt(2) + remoteOut + formFeed + init;
    // The values go out as a job of their own, and the save is a third job after it.
    const Bytes values = init + remoteIn + da(0, 9) + da(1, 8) + da(2, 8) + remoteOut + init;
    const Bytes save = init + remoteIn + Bytes{'S', 'V', 0, 0} + remoteOut + init;
    EXPECT_EQ(u.bytes(), patterns + values + save);
    // The printer took every command as well formed, and printed one page of patterns.
    const auto& decoder = u.printers[0]->decoder();
    for (const auto& report : decoder.reports())
        ADD_FAILURE() << "printer report at byte " << report.offset << ": " << report.what;
    // Fatal on a mismatch, because the next statement uses the first page.
    ASSERT_EQ(decoder.pages().size(), 1u);
    printer::savePagePicture(decoder.pages()[0], std::filesystem::path(testing::TempDir()) / "aligner_page.png", 30);
    // The printer keeps the chosen pattern numbers.
    const auto& kept = u.printers[0]->alignment().items();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].saved, 9);
    EXPECT_EQ(kept[1].saved, 8);
    EXPECT_EQ(kept[2].saved, 8);
    EXPECT_EQ(readFile(u.folder / "ALIGNER2.INI"), "[Default Printer]\r\nname = Corvex COLOR 5290,LPT1\r\n");
    // The temporary model list made by the scan is gone once the utility has ended.
    EXPECT_FALSE(std::filesystem::exists(u.folder / "$$NKUT2$.INF"));
}

} // namespace

namespace {

std::string messageLine(int k)
{
    const std::string table = readFile(std::filesystem::path(ALIGNER_DATA_DIR) / "ALIGNER2.MSG");
    std::string text;
    for (int i = 0; i < 82; ++i) {
        // The file holds every byte inverted. The unsigned cast keeps the inversion clear of sign
        // extension, and the cast back to char keeps the low eight bits.
        const char c = char(~static_cast<unsigned char>(table[std::size_t(k * 82 + i)]));
        if (c == 0)
            break;
        text += c;
    }
    return text;
}

// The first text of a message screen, read back from the screen.
std::string messageScreenText(Utility& u, int chars)
{
    // The message window's corner is at 5, 145, and its first text starts 20 to the right and 40
    // down from there.
    return dos_test::textAt(u.pc, 5 + 20, 145 + 40, chars);
}

// Starts a job, and each new page, for a model with SUPER=ON; the sequence after it ends the job.
const Bytes rcmd{0x1B, 0x53, 0x1B, 0x1B, 0x53, 0x1C};
const Bytes rcmds{0x1B, 0x53, 0x1B, 0x1B, 0x53, 0x4B};

TEST(Aligner, MouseOnlyRunWithTwoPortsPrintsOnTheChosenPortAndIsRememberedNextTime)
{
    Utility u("mouse", 2, true);
    u.model("NKUTPI00.DXT", modelFile("Corvex COLOR 5290", {{15, 540}, {15, 540}, {15, 540}}));
    u.model("NKUTPI01.DXT", modelFile("Corvex COLOR 5290 Plus", {{15, 540}}));
    u.start();
    // The list starts 195 below the window's corner and its rows are 16 high, so another 16 + 8
    // reaches the middle of the second row.
    u.session->click(250, 30 + 195 + 16 + 8); // the second model
    u.savePng("aligner_second_model");
    EXPECT_EQ(dos_test::textAt(u.pc, 5 + 20, 30 + 70, 20), messageLine(6).substr(0, 20));
    u.clickIn(bigX, bigY, 180, 337, 120, 20); // Next
    u.savePng("aligner_ports");
    // The port buttons are 20 apart, LPT1 at 120 and LPT2 at 140; adding 8 puts the click inside
    // the text row.
    u.session->click(5 + 250 + 16, 100 + 140 + 8); // LPT2
    u.clickIn(stepX, stepY, 250, 227, 120, 20);    // Continue
    u.clickIn(stepX, stepY, 180, 227, 120, 20);    // Continue: print
    u.session->click(5 + 260 + 115, 30 + 210 + 9); // the pull-down's button
    u.savePng("aligner_pulldown");
    // Pattern 8 (index 7) is selected, rows show entries 3 to 7: the third row is pattern 6.
    u.session->click(5 + 300, 30 + 228 + 6 + 2 * 16 + 8);
    u.clickIn(bigX, bigY, 120, 337, 120, 20); // OK
    ASSERT_TRUE(u.session->finished());

    // The second model has one item, so one DT command is expected where the first model would
    // give three.
    const Bytes patterns = init + crlf + crlf + remoteIn + dt(0) + remoteOut + formFeed + init;
    const Bytes values = init + remoteIn + da(0, 6) + remoteOut + init;
    const Bytes save = init + remoteIn + Bytes{'S', 'V', 0, 0} + remoteOut + init;
    EXPECT_EQ(u.bytes(1), patterns + values + save);
    // The first port must stay silent, which shows that the choice moved the output and did not
    // copy it.
    EXPECT_TRUE(u.bytes(0).empty());
    EXPECT_EQ(readFile(u.folder / "ALIGNER2.INI"), "[Default Printer]\r\nname = Corvex COLOR 5290 Plus,LPT2\r\n");

    // The second run on the same PC finds the INI file that the first one wrote. The model index
    // counts from 0 and the port from 1, so 1 and 2 stand for the second of each.
    u.start();
    EXPECT_EQ(aligner::app.currentModel, 1);
    EXPECT_EQ(aligner::app.rememberedPort, 2);
    u.clickIn(bigX, bigY, 180, 337, 120, 20);
    EXPECT_EQ(dos_test::textAt(u.pc, 5 + 250, 100 + 140, 8), "(*) LPT2");
    EXPECT_EQ(dos_test::textAt(u.pc, 5 + 250, 100 + 120, 8), "( ) LPT1");
}

TEST(Aligner, ReprintSendsTheValuesAndALaterCancelReloadsThem)
{
    struct Case {
        const char* name;
        // From the first of three lists, two Tabs pass the other lists, the third reaches OK, the
        // fourth the reprint button and the fifth Cancel.
        int tabsToButton; // from the first pattern list
        bool reprintFirst;
    } cases[] = {{"cancel", 5, false}, {"reprint", 4, true}};
    for (const auto& c : cases) {
        Utility u(c.name);
        u.model("NKUTPI00.DXT", modelFile("Corvex COLOR 5290", {{15, 540}, {15, 540}, {15, 540}}));
        u.start();
        u.session->key(0x1C0D);
        u.session->key(0x1C0D);
        for (int i = 0; i < c.tabsToButton; ++i)
            u.session->key(0x0F09);
        u.session->key(0x1C0D);
        const Bytes patterns = init + crlf + crlf + remoteIn + dt(0) + dt(1) + dt(2) + remoteOut + formFeed + init;
        // Reprinting sends the values and goes back to the paper screen. The printer then holds
        // values that were not saved, so Cancel sends LD to load the stored ones.
        if (c.reprintFirst) {
            u.session->key(0x0F09); // from Continue to Cancel on the paper screen
            u.session->key(0x1C0D);
            const Bytes values = init + remoteIn + da(0, 8) + da(1, 8) + da(2, 8) + remoteOut + init;
            const Bytes reload = init + remoteIn + Bytes{'L', 'D', 0, 0} + remoteOut + init;
            EXPECT_EQ(u.bytes(), patterns + values + reload) << c.name;
        } else
            EXPECT_EQ(u.bytes(), patterns) << c.name;
        EXPECT_TRUE(u.session->finished()) << c.name;
        // Neither way goes through OK, so no default printer is remembered.
        EXPECT_FALSE(std::filesystem::exists(u.folder / "ALIGNER2.INI")) << c.name;
    }
}

TEST(Aligner, TenItemsFillTwoColumnsAndBreakThePageOnce)
{
    Utility u("tenitems");
    u.model("NKUTPI00.DXT", modelFile("Corvex COLOR 5290", std::vector<std::pair<int, int>>(10, {9, 540})));
    u.start();
    u.session->key(0x1C0D);
    u.session->key(0x1C0D);
    u.savePng("aligner_ten");
    const auto sent = u.bytes();
    // Items 0 to 5 fit the first page; item 6 brings the height to 3,990 and starts the second.
    const Bytes pageBreak = init + formFeed + crlf + crlf + remoteIn + dt(6);
    EXPECT_EQ(std::search(sent.begin(), sent.end(), pageBreak.begin(), pageBreak.end()) != sent.end(), true);
    // One form feed is the page break and the other ends the job.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 0x0C), 2);
    // The tenth item is in the fifth row of the right column, 4 * 25 below the first row at 210,
    // so the columns hold five items each.
    EXPECT_EQ(dos_test::textAt(u.pc, 5 + 320, 30 + 210 + 4 * 25, 4), " #10");
    u.session->click(5 + 150 + 115, 30 + 310 + 9); // the last list of the left column opens upwards
    u.savePng("aligner_ten_open");
}

TEST(Aligner, TallItemsStartANewPageInsideRemoteModeWithBothFlags)
{
    Utility u("pages");
    // The last two arguments turn on SUPER and DM_INIT, whose extra bytes are both expected below.
    u.model("NKUTPI00.DXT", modelFile("Corvex COLOR 5290", {{9, 2000}, {9, 1200}, {9, 100}}, true, true));
    u.start();
    u.session->key(0x1C0D);
    u.session->key(0x1C0D);
    const Bytes dmInit{0x1B, 0x40};
    // The first page ends after its second DT command without leaving remote mode; the next page
    // simply starts with its own opening sequence.
    const Bytes first = rcmd + init + crlf + crlf + dmInit + remoteIn + dt(0) + dt(1);
    const Bytes second =
        rcmd + init + formFeed + crlf + crlf + dmInit + remoteIn + dt(2) + remoteOut + formFeed + init + rcmds;
    EXPECT_EQ(u.bytes(), first + second);
    EXPECT_TRUE(u.printers[0]->decoder().reports().empty());
    EXPECT_EQ(u.printers[0]->decoder().pages().size(), 2u);
    // All three items have their lists.
    EXPECT_EQ(dos_test::textAt(u.pc, 5 + 210, 30 + 260, 3), " #3");
}

TEST(Aligner, APrinterThatIsOffOrFailsShowsItsScreenAndKeepsTheOldValues)
{
    {
        Utility u("off");
        u.printers[0]->setReadiness(printer::Readiness::OffLine);
        u.model("NKUTPI00.DXT", modelFile("Corvex COLOR 5290", {{15, 540}}));
        u.start();
        u.session->key(0x1C0D);
        u.session->key(0x1C0D);
        u.savePng("aligner_notready");
        EXPECT_EQ(messageScreenText(u, 25), messageLine(50).substr(0, 25));
        EXPECT_TRUE(u.bytes().empty());
        u.session->key(0x1C0D);
        EXPECT_TRUE(u.session->finished());
    }
    {
        Utility u("midjob");
        // Ten bytes reach into the third sequence: four of reset, four of line ends and two of the
        // remote mode command.
        u.pc.failPrinterWritesAfter(10);
        u.model("NKUTPI00.DXT", modelFile("Corvex COLOR 5290", {{15, 540}}));
        u.start();
        u.session->key(0x1C0D);
        u.session->key(0x1C0D);
        u.savePng("aligner_printerror");
        EXPECT_EQ(messageScreenText(u, 25), messageLine(52).substr(0, 25));
        EXPECT_EQ(u.bytes().size(), 10u);
    }
    {
        // A model without calibration items has nothing to print.
        Utility u("noitems");
        // The file has no [Calibration] section. The model can still be chosen, and the print
        // error appears when printing is tried.
        u.model("NKUTPI00.DXT", {"[Model Name]", "Name=\"Corvex COLOR 5290\""});
        u.start();
        u.session->key(0x1C0D);
        u.session->key(0x1C0D);
        EXPECT_EQ(messageScreenText(u, 25), messageLine(52).substr(0, 25));
        EXPECT_TRUE(u.bytes().empty());
    }
    {
        // The value job fails: no save command, no INI.
        Utility u("valuejob");
        u.model("NKUTPI00.DXT", modelFile("Corvex COLOR 5290", {{15, 540}}));
        // The pattern job for one item takes 4 + 4 + 13 + 7 + 4 + 1 + 4 = 37 bytes, so the limit
        // of 40 stops the value job after three bytes of its reset.
        u.pc.failPrinterWritesAfter(30 + 10);
        u.start();
        u.session->key(0x1C0D);
        u.session->key(0x1C0D);
        // With a single list, one Tab is enough to reach OK.
        u.session->key(0x0F09);
        u.session->key(0x1C0D);
        EXPECT_EQ(messageScreenText(u, 25), messageLine(52).substr(0, 25));
        EXPECT_EQ(u.bytes().size(), 40u);
        EXPECT_FALSE(std::filesystem::exists(u.folder / "ALIGNER2.INI"));
    }
}

TEST(Aligner, WithoutAMessageTableNothingIsShownUnlessNoModelExists)
{
    {
        Utility u("notable");
        u.model("NKUTPI00.DXT", modelFile("Corvex COLOR 5290", {{15, 540}}));
        // No /F option means no message table. The utility then ends before it enters graphics
        // mode and leaves no temporary list.
        u.start({"ALIGNER"});
        EXPECT_TRUE(u.session->finished());
        EXPECT_FALSE(u.pc.vga().inGraphicsMode());
        EXPECT_FALSE(std::filesystem::exists(u.folder / "$$NKUT2$.INF"));
    }
    {
        Utility u("shorttable");
        u.model("NKUTPI00.DXT", modelFile("Corvex COLOR 5290", {{15, 540}}));
        const std::string table = readFile(u.folder / "ALIGNER2.MSG");
        std::ofstream(u.folder / "SHORT.MSG", std::ios::binary) << table.substr(0, 5739);
        // The option letter works in lower case too, and the unknown /X is reported without
        // stopping the reading of the arguments after it.
        u.start({"ALIGNER", "/f", "SHORT.MSG", "/X", "/F"}); // a final /F names no file
        EXPECT_TRUE(u.session->finished());
        EXPECT_EQ(u.pc.errorOutput(), "Unknown Option [/X]\n");
    }
    {
        // A temporary list that cannot be written leaves no model to choose.
        Utility u("nolist");
        u.model("NKUTPI00.DXT", modelFile("Corvex COLOR 5290", {{15, 540}}));
        // A folder that already has the list's name keeps the utility from creating the file.
        std::filesystem::create_directory(u.folder / "$$NKUT2$.INF");
        u.start();
        EXPECT_EQ(messageScreenText(u, 20), messageLine(54).substr(0, 20));
    }
    {
        Utility u("nomodel");
        u.start();
        u.savePng("aligner_nomodel");
        EXPECT_EQ(messageScreenText(u, 20), messageLine(54).substr(0, 20));
        u.session->key(0x1C0D);
        EXPECT_TRUE(u.session->finished());
    }
}

TEST(Aligner, ABadOrMissingSecondModelShowsTheDataFileErrorAndCannotBePrinted)
{
    struct Case {
        const char* name;
        bool removed; // the file goes after the scan, so it cannot be opened when the model is chosen
    } cases[] = {{"badmodel", false}, {"gonemodel", true}};
    for (const auto& c : cases) {
        Utility u(c.name);
        u.model("NKUTPI00.DXT", modelFile("Corvex COLOR 5290", {{15, 540}}));
        auto bad = modelFile("Broken model", {{15, 540}});
        // Element 5 is the ItemNum line. The name in the file stays good, so the scan still lists
        // the model and the fault shows when it is chosen.
        bad[5] = "ItemNum=0";
        u.model("NKUTPI01.DXT", c.removed ? modelFile("Broken model", {{15, 540}}) : bad);
        u.start();
        // The scan has run by the time start() returns, so the model stays in the list although
        // its file is gone.
        if (c.removed)
            std::filesystem::remove(u.folder / "NKUTPI01.DXT");
        u.session->key(0x5000); // the list is not focused: Tab to it first
        u.session->key(0x0F09);
        u.session->key(0x0F09);
        u.session->key(0x5000);
        // The choice moves to the second model even though its data could not be read; the error
        // screen is what blocks printing.
        EXPECT_EQ(aligner::app.currentModel, 1) << c.name;
        u.savePng(std::string("aligner_") + c.name);
        EXPECT_EQ(messageScreenText(u, 20), messageLine(55).substr(0, 20)) << c.name;
        // Next on the model screen, which lies under the error screen, does nothing.
        u.session->click(5 + 180 + 60, 30 + 337 + 10);
        EXPECT_FALSE(u.session->finished()) << c.name;
        EXPECT_TRUE(u.bytes().empty()) << c.name;
    }
}

} // namespace

namespace {

TEST(Aligner, EnterOnAPortButtonPressesIt)
{
    Utility u("portenter", 2, false);
    u.model("NKUTPI00.DXT", modelFile("Corvex COLOR 5290", {{15, 540}}));
    // Written before the start, so LPT2 is already selected and pressing the LPT1 button makes a
    // visible change.
    writeDosText(u.folder / "ALIGNER2.INI", {"[Default Printer]", "name = Corvex COLOR 5290,LPT2"});
    u.start();
    u.session->key(0x1C0D); // Next
    for (int i = 0; i < 3; ++i)
        u.session->key(0x0F09); // Continue, Cancel, Back, then the port group
    u.session->key(0x1C0D);     // on LPT1, which is off
    // Enter on the button moves the mark and stays on the port screen; leaving it takes Enter on
    // Continue.
    EXPECT_EQ(dos_test::textAt(u.pc, 5 + 250, 100 + 120, 8), "(*) LPT1");
    EXPECT_EQ(dos_test::textAt(u.pc, 5 + 250, 100 + 140, 8), "( ) LPT2");
    u.session->key(0x0F09); // back to Continue
    u.session->key(0x1C0D);
    u.session->key(0x1C0D); // print
    // The patterns follow the button and not the port from the INI file.
    EXPECT_FALSE(u.bytes(0).empty());
    EXPECT_TRUE(u.bytes(1).empty());
}

} // namespace
