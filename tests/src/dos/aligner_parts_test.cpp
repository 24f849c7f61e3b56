/*
 * Calls the utility's parts one by one, without going through its screens: the printer jobs, the
 * scan for model files, the reader of a model's data, the message table and the count in a
 * message. Parts makes its own PC the current one for these direct calls. The parts share globals
 * such as fSuper, PrinterDef and ItemDef, so a test sets or resets what it depends on before it
 * calls them. Printer output is compared byte for byte, and files are written to the PC's folder
 * first.
 */
#include "src/dos/aligner/printer.h"
#include "src/dos/aligner/screen.h"
#include "tests/src/dos/aligner_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace aligner_test;
using Bytes = std::vector<std::uint8_t>;

// Concatenates the pieces in order, so an expected job can be written as named sequences and
// literal commands.
Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

const Bytes init{0x1B, 0x40, 0x1B, 0x40};
// The length 0x08 0x00, low byte first, counts what follows it: one zero byte and the seven
// characters of REMOTE1.
const Bytes remoteIn{0x1B, 0x28, 0x52, 0x08, 0x00, 0x00, 'R', 'E', 'M', 'O', 'T', 'E', '1'};
const Bytes remoteOut{0x1B, 0x00, 0x00, 0x00};

// The utility's parts, called directly on a PC of their own.
struct Parts : Utility {
    // The Utility base has built pc by the time this body runs. makeCurrent returns the PC that
    // was current, kept for the destructor to put back.
    explicit Parts(const std::string& name) : Utility(name) { outer = dos::Pc::makeCurrent(&pc); }
    // Runs before the base's members are destroyed, so the current PC is switched back while pc
    // still exists.
    ~Parts() { dos::Pc::makeCurrent(outer); }
    dos::Pc* outer = nullptr;
};

TEST(AlignerCommands, JobsSendExactlyTheirSequences)
{
    Parts p("commands");
    // Both flags are globals that add bytes to a job and may be left set by a model loaded
    // earlier, so the plain sequences need them at 0.
    aligner::fSuper = aligner::fInit = 0;
    EXPECT_EQ(aligner::NKSaveGap(0), 1);
    EXPECT_EQ(p.bytes(), join({init, remoteIn, {'S', 'V', 0, 0}, remoteOut, init}));

    // Indices count from 0 and are sent counting from 1: the 4 for item 1 goes out as 5.
    const short chosen[] = {0, 4, 2};
    p.kept.clear();
    EXPECT_EQ(aligner::NKSetGAPValue(0, 3, chosen), 1);
    EXPECT_EQ(p.bytes(), join({init,
                               remoteIn,
                               {'D', 'A', 4, 0, 0, 0, 0, 1},
                               {'D', 'A', 4, 0, 0, 1, 0, 5},
                               {'D', 'A', 4, 0, 0, 2, 0, 3},
                               remoteOut,
                               init}));

    p.kept.clear();
    // With no items the job still enters and leaves remote mode and just carries no DA command.
    EXPECT_EQ(aligner::NKSetGAPValue(0, 0, chosen), 1);
    EXPECT_EQ(p.bytes(), join({init, remoteIn, remoteOut, init}));

    p.kept.clear();
    EXPECT_EQ(aligner::NKPrintTestPattern(0, 2, 15, 0), 1);
    EXPECT_EQ(p.bytes(),
              join({init, {0x0D, 0x0A, 0x0D, 0x0A}, remoteIn, {'D', 'T', 3, 0, 0, 2, 0}, remoteOut, {0x0C}, init}));

    p.kept.clear();
    // No patterns means no job: the call returns 0 and sends nothing. The comparison after the
    // next call would show stray bytes from this one.
    EXPECT_EQ(aligner::NKPrintTestPattern(0, 0, 0, aligner::JobStart | aligner::JobEnd), 0);
    // With the flag set, the job is wrapped in one six-byte sequence before its first reset and
    // another after its last.
    aligner::fSuper = 1;
    EXPECT_EQ(aligner::NKCanselGap(0), 1);
    aligner::fSuper = 0;
    EXPECT_EQ(p.bytes(), join({{0x1B, 0x53, 0x1B, 0x1B, 0x53, 0x1C},
                               init,
                               remoteIn,
                               {'L', 'D', 0, 0},
                               remoteOut,
                               init,
                               {0x1B, 0x53, 0x1B, 0x1B, 0x53, 0x4B}}));

    // A failing port ends the job at once and reports it.
    p.kept.clear();
    // Six bytes get through: the four of the double reset and the first two of the remote mode
    // command.
    p.pc.failPrinterWritesAfter(6);
    EXPECT_EQ(aligner::NKSaveGap(0), 0);
    EXPECT_EQ(p.bytes().size(), 6u);
}

TEST(AlignerModels, TheScanNamesEachModelOnceAndTheHigherFileWins)
{
    Parts p("scan");
    // "Model A" and "MODELA" count as one name, as spaces and case are ignored. The file with the
    // higher number replaces the entry, which keeps its first place in the list.
    p.model("NKUTPI00.DXT", modelFile("Model A", {{15, 540}}));
    p.model("NKUTPI1F.DXT", modelFile("MODELA", {{9, 540}}));
    p.model("NKUTPIFE.DXT", modelFile("Last one", {{9, 540}}));
    p.model("NKUTPIFF.DXT", modelFile("Never read", {{9, 540}}));
    p.model("NKUTPIXY.DXT", modelFile("Not a number", {{9, 540}}));
    // A Name line before the [Model Name] header is skipped, but one after a later header still
    // counts, so [Options] does not end the search.
    p.model("NKUTPI02.DXT", {"[Calibration]", "Name=\"Outside its section\"", "[Model Name]", "[Options]",
                             "Name=\"After another header\""});
    const std::string longName(60, 'L');
    p.model("NKUTPI03.DXT", modelFile(longName, {{9, 540}}));
    aligner::resetModelData();
    // Four entries remain from the seven files: the two spellings merge, FF is left out and XY is
    // no hexadecimal number.
    EXPECT_EQ(aligner::MakeInfoTemp(), 4);
    EXPECT_EQ(readFile(p.folder / "$$NKUT2$.INF"), "[Model Name]\r\nD.MODELA=NKUTPI1F.DXT\r\n"
                                                   "D.After another header=NKUTPI02.DXT\r\n"
                                                   "D." +
                                                       longName.substr(0, 49) +
                                                       "=NKUTPI03.DXT\r\n"
                                                       "D.Last one=NKUTPIFE.DXT\r\n");
    aligner::ModelNameTable names(4);
    EXPECT_EQ(aligner::NKGetInfoProfileString("$$NKUT2$.INF", 4, names), 4);
    EXPECT_STREQ(names.pointers[0], "MODELA");
    EXPECT_EQ(std::string(names.pointers[2]), longName.substr(0, 49)); // a name slot holds 49 characters
    EXPECT_STREQ(names.pointers[3], "Last one");

    // Gives an INI line with the model index and port it should yield. An unknown model falls back
    // to index 0 but keeps its port, and PRN means port 1.
    struct Ini {
        const char* line;
        short index;
        short port;
    } inis[] = {{"name = Last one,LPT2", 3, 2}, {"name = Unknown,LPT3", 0, 3}, {"name = Last one,PRN", 3, 1}};
    for (const auto& ini : inis) {
        writeDosText(p.folder / "ALIGNER2.INI", {"[Default Printer]", ini.line});
        short port = 1;
        EXPECT_EQ(aligner::GetIniDefaultIndex("ALIGNER2.INI", 4, names, &port), ini.index) << ini.line;
        EXPECT_EQ(port, ini.port) << ini.line;
    }
    std::filesystem::remove(p.folder / "ALIGNER2.INI");
    // Without the file the result is -1, which differs from the 0 given for an unknown model.
    short port = 1;
    EXPECT_EQ(aligner::GetIniDefaultIndex("ALIGNER2.INI", 4, names, &port), -1);
}

TEST(AlignerModels, DataFilesReadTheirFlagsAndItemsOrReportTheFault)
{
    // The results are 2 for a file that was read, 3 for a faulty one and 1, below, for one that
    // cannot be opened. Fewer items than announced is no fault: ItemNum=3 with two lines gives 2
    // items. An item out of sequence is one, and leaves none.
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        short result;
        short items;
        short super;
    } cases[] = {
        {"good", modelFile("M", {{15, 540}, {9, 100}}), 2, 2, 0},
        {"count zero", {"[Model Name]", "[Calibration]", "ItemNum=0"}, 3, 0, 0},
        {"short file", {"[Calibration]", "ItemNum=3", "Item1=15,0,540", "Item2=15,0,540"}, 2, 2, 0},
        {"wrong order", {"[Calibration]", "ItemNum=2", "Item2=15,0,540"}, 3, 0, 0},
        {"too many patterns", {"[Calibration]", "ItemNum=1", "Item1=256,0,540"}, 3, 0, 0},
        {"negative patterns", {"[Calibration]", "ItemNum=1", "Item1=-1,0,540"}, 3, 0, 0},
        {"eleven items", {"[Calibration]", "ItemNum=11"}, 3, 0, 0},
        {"missing comma", {"[Calibration]", "ItemNum=1", "Item1=15,540"}, 3, 0, 0},
        {"super on", {"[Model Name]", "Name=\"M\"", "super=on", "[Calibration]", "ItemNum=1", "Item1=9,0,9"}, 2, 1, 1},
        {"super too late", {"[Model Name]", "[Calibration]", "ItemNum=1", "Item1=9,0,9", "SUPER=ON"}, 2, 1, 0},
    };
    for (const auto& c : cases) {
        // A new folder and PC for each case, so the file of one cannot serve the next.
        Parts p(std::string("data_") + c.name);
        p.model("NKUTPI00.DXT", c.lines);
        aligner::resetModelData();
        // The model is entered by hand, so the reader is tested without the scan.
        aligner::PrinterDef.push_back({"M", {"NKUTPI00.DXT"}});
        EXPECT_EQ(aligner::NKGetPrintDataFile(0), c.result) << c.name;
        EXPECT_EQ(aligner::NKGetNumItem(), c.items) << c.name;
        EXPECT_EQ(aligner::fSuper, c.super) << c.name;
    }
    Parts p("data_unopenable");
    aligner::resetModelData();
    aligner::PrinterDef.push_back({"M", {"NKUTPI99.DXT"}});
    // An item is put in beforehand to show that a file which cannot be opened leaves the item list
    // alone.
    aligner::ItemDef.push_back({0, aligner::ItemRec{15, 0, 0, 540, "#1"}});
    EXPECT_EQ(aligner::NKGetPrintDataFile(0), 1);
    EXPECT_EQ(aligner::NKGetNumItem(), 1);
}

TEST(AlignerMessages, TheTableLoadsOnlyWholeAndLinesEndInsideTheirCells)
{
    Parts p("table");
    const auto write = [&](const char* name, std::size_t size, char byte) {
        std::ofstream(p.folder / name, std::ios::binary) << std::string(size, byte);
    };
    // The table is 70 lines of 82 bytes, 5740 in all, stored with every bit inverted. An 0xFF byte
    // therefore reads as the zero that ends a line, and ~'A' reads as A.
    write("FULL.MSG", 5740, char(0xFF));
    write("LONG.MSG", 6000, char(~'A'));
    write("SHORT.MSG", 5739, char(~'B'));
    aligner::app = aligner::Program{};
    EXPECT_EQ(aligner::LoadString("LONG.MSG"), 1);
    // The cell is filled with 82 letters but 81 come back: its last byte is given up to the
    // terminator, so a line cannot run into the next.
    EXPECT_EQ(std::string(aligner::line(5)), std::string(81, 'A'));
    // One byte short, so the load is refused and the lines of the table before it stay in place.
    EXPECT_EQ(aligner::LoadString("SHORT.MSG"), 0);
    EXPECT_EQ(std::string(aligner::line(5)), std::string(81, 'A'));
    EXPECT_EQ(aligner::LoadString("FULL.MSG"), 1);
    EXPECT_EQ(std::string(aligner::line(69)), "");
}

TEST(AlignerMessages, TheItemCountReplacesOnlyTheFirstCountOfALine)
{
    // Pairs a text with what it becomes for a count of 3. A width is honoured, so %2d gives a
    // space and the 3, and %% becomes a single percent sign. Other conversions such as %s, and a
    // second %d, are left as they are.
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {{"%d rows", "3 rows"},     {"Rows:%2d", "Rows: 3"},   {"100%% of %d", "100% of 3"},
                 {"%s and %d", "%s and 3"}, {"%d and %d", "3 and %d"}, {"no count", "no count"}};
    for (const auto& c : cases)
        EXPECT_EQ(aligner::substituteCount(c.text, 3), c.shown) << c.text;
}

} // namespace
