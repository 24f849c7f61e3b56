/*
 * Exercises the setup copy engine on an emulated PC: first the list ordering, duplicate and
 * version comparison rules as plain function calls, then whole copy runs from disk folders on D:
 * into C:\DEST. The fixture builds the disks as host folders, and the tests queue names into a
 * list that CopyQueuedFiles works through. A run is judged by its result code and by the names and
 * contents left in the destination. The list, context and disk folders are shared within one test,
 * so tests that loop over cases clear the list and set up the files again on each pass. Small
 * SetupUi subclasses supply the user's answers.
 */
#include "platform/kernel/loader.h"
#include "platform/kernel/resourcescript.h"
#include "platform/kernel/version.h"
#include "platform/lzexpand/lzexpand.h"
#include "platform/lzexpand/szdd.h"
#include "platform/machine/storage.h"
#include "src/setup/engine/copyengine.h"
#include "src/setup/engine/setupfiles.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace setup;
using win::machine::WindowsVersion;

// The name goes in unparsed, so a test can put a disk number ("2:INKDRV.DRV") or a question mark
// in front of it and leave the reading of that prefix to the engine.
CopyFileRecord recordOf(std::string file, std::string destination = "C:\\DEST")
{
    CopyFileRecord record;
    record.fileName = std::move(file);
    record.destinationDirectory = std::move(destination);
    return record;
}

TEST(CopyListTest, FilesWithoutDiskComeFirstThenTheDisksInOrder)
{
    CopyList list;
    // The input is out of order on purpose: 2:x.dll is queued first but must come last. Within one
    // disk the queue order holds, so y.dll stays ahead of z.dll and b.dll ahead of c.dll.
    for (const auto* name : {"2:x.dll", "b.dll", "1:y.dll", "c.dll", "1:z.dll"})
        EXPECT_TRUE(AddCopyFileRecord(list, recordOf(name)));
    std::vector<std::string> order;
    for (const auto& record : list)
        order.push_back(record.fileName);
    EXPECT_EQ(order, (std::vector<std::string>{"b.dll", "c.dll", "1:y.dll", "1:z.dll", "2:x.dll"}));
}

TEST(CopyListTest, ARecordQueuedTwiceIsCopiedOnce)
{
    CopyList list;
    EXPECT_TRUE(AddCopyFileRecord(list, recordOf("PAGEKIT.DLL")));
    // Only the letter case of name and directory differs, so this counts as the same file and is
    // refused with false.
    EXPECT_FALSE(AddCopyFileRecord(list, recordOf("pagekit.dll", "c:\\dest")));
    // A different owner makes it a record of its own, although name and directory match the first
    // one; hence two entries at the end.
    auto owned = recordOf("PAGEKIT.DLL");
    owned.owner = "jobdesk";
    EXPECT_TRUE(AddCopyFileRecord(list, owned));
    EXPECT_EQ(list.size(), 2u);
}

TEST(CopyListTest, NewerFileDecidesByVersionThenByTime)
{
    // The expected value is 0 when the new file wins, 1 when the existing one wins and 2 when
    // nothing tells them apart.
    struct Case {
        bool versions;
        std::uint64_t newVersion, oldVersion;
        std::uint32_t newTime, oldTime;
        int expected;
    };
    const Case cases[] = {
        {true, 0x0004000100000000, 0x0004000000000000, 1, 9, 0}, // higher version, older date: new wins
        {true, 0x0004000000000000, 0x0004000100000000, 9, 1, 1}, // lower version, newer date: existing wins
        {true, 7, 7, 9, 1, 0},                                   // equal versions: the later date
        {true, 7, 7, 5, 5, 2},                                   // all equal
        {false, 1, 9, 9, 1, 0},                                  // versions ignored unless both have one
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareFileVersions(c.versions, c.newVersion, c.oldVersion, c.newTime, c.oldTime), c.expected);
}

// A PC with installation disks on drive D: DISK1 and DISK2 with their tag files.
class CopyEngineTest : public corvex::test::PcTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because prepareDisks relies on its newHostFolder and pc().
        PcTest::SetUp();
        prepareDisks();
    }

    // Can be called again after a new boot: it takes another host folder, maps D: to it and resets
    // the options. It leaves list_ alone, so a caller that repeats it clears the list itself.
    void prepareDisks()
    {
        disks_ = newHostFolder();
        std::filesystem::create_directories(disks_ / "DISK1");
        std::filesystem::create_directories(disks_ / "DISK2");
        // The tag files are empty; their presence is what marks a folder as that disk. Each
        // temporary stream creates its file and closes it at the end of the statement.
        std::ofstream(disks_ / "DISK1" / "nkdisk1");
        std::ofstream(disks_ / "DISK2" / "nkdisk2");
        pc().mapDrive({'D', win::machine::DriveKind::Fixed, disks_});
        // Names without a disk number are read from here, and disk 2 is looked for beside it.
        context_.baseDirectory = "D:\\DISK1";
        context_.options = OptionLog;
    }

    // A file on a disk, compressed under its "_" name when asked, with a version block when one is given.
    void putOnDisk(std::string disk, std::string name, std::string content, bool compressed,
                   std::optional<win::FourPartVersion> version = std::nullopt, int year = 1997)
    {
        // The file is first built in a side folder, since the version block has to be stamped into
        // the uncompressed file before its bytes are packed.
        const auto plain = disks_ / "plain" / name;
        std::filesystem::create_directories(plain.parent_path());
        std::ofstream(plain, std::ios::binary) << content;
        if (version) {
            ASSERT_TRUE(win::stampVersion(plain.string(), win::defaultVersion(*version, name, win::VFT_DLL)));
        }
        // Reads the file back after stamping, so the bytes include the version block when there is
        // one.
        std::ifstream in(plain, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        const auto target = disks_ / disk / (compressed ? win::compressedNameOf(name) : name);
        std::ofstream out(target, std::ios::binary);
        if (compressed) {
            // The compressed name loses its last letter, WEAVEMOD.DLL becoming WEAVEMOD.DL_, so
            // that letter is passed along for the SZDD header.
            const auto packed = win::szdd::compress(bytes, name.back());
            out.write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
        } else {
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        // Closed before the time is set, because a later flush would write to the file and change
        // its time again.
        out.close();
        setTime("D:\\" + disk + "\\" + (compressed ? win::compressedNameOf(name) : name), year);
    }

    // Month, day and hour are fixed, so the year alone decides which of two files is newer.
    void setTime(const std::string& dosPath, int year)
    {
        auto& storage = pc().storage();
        storage.setTime(pc().resolve(dosPath), win::machine::dosTimeOf(year, 6, 1, 12, 0, 0));
    }

    // An installed file at C:\DEST, with a version block when one is given.
    void putInstalled(std::string name, std::string content, std::optional<win::FourPartVersion> version, int year)
    {
        writeFile("C:\\DEST\\" + name, content);
        if (version) {
            ASSERT_TRUE(win::stampVersion(hostPathOf("C:\\DEST\\" + name).string(),
                                          win::defaultVersion(*version, name, win::VFT_DLL)));
        }
        // Set last, since writing and stamping the file both change its time.
        setTime("C:\\DEST\\" + name, year);
    }

    // Adds to list_ without clearing it and runs with the plain SetupUi. The request is built
    // here, after the test has made its changes to context_.
    SetupResultId copy(std::vector<std::string> files, CopyMode mode = CopyMode::ReplaceAll)
    {
        for (auto& file : files)
            AddCopyFileRecord(list_, recordOf(file));
        CInstallRequest request(context_);
        request.masterMode = request.workingMode = mode;
        return CopyQueuedFiles(list_, request, context_, ui_);
    }

    std::vector<std::string> destinationNames()
    {
        // A destination that was never created counts as empty.
        if (!std::filesystem::exists(hostPathOf("C:\\DEST")))
            return {};
        return win::machine::Machine::namesIn(hostPathOf("C:\\DEST"));
    }

    // Host folder that the PC sees as drive D:.
    std::filesystem::path disks_;
    SetupContext context_;
    CopyList list_;
    SetupUi ui_;
};

TEST_F(CopyEngineTest, ExpandsCompressedFilesFromEachDiskAndKeepsTheirTimes)
{
    putOnDisk("DISK1", "PAGEKIT.DLL", std::string(3000, 'p') + "kit", true);
    putOnDisk("DISK2", "INKDRV.DRV", "the driver", true);
    context_.options |= OptionNoDisplay; // disk 2 must be found beside disk 1, without asking
    EXPECT_EQ(copy({"PAGEKIT.DLL", "2:INKDRV.DRV"}), SetupResultId::Complete);
    EXPECT_EQ(readFile("C:\\DEST\\PAGEKIT.DLL"), std::string(3000, 'p') + "kit");
    EXPECT_EQ(readFile("C:\\DEST\\INKDRV.DRV"), "the driver");
    // 1997 is the default year in putOnDisk, so the expanded file must carry the time of its
    // compressed source and not that of the copy.
    EXPECT_EQ(*pc().storage().time(pc().resolve("C:\\DEST\\INKDRV.DRV")).value,
              win::machine::dosTimeOf(1997, 6, 1, 12, 0, 0));
}

TEST_F(CopyEngineTest, AQuestionMarkNameTakesTheFirstFreeNumberedName)
{
    putOnDisk("DISK1", "README.TXT", "new text", false);
    putInstalled("README.TXT", "old text", std::nullopt, 1995);
    // The source is looked up without the question mark. README.TXT is taken in the destination,
    // so the new file becomes README00.TXT and the old one stays untouched.
    EXPECT_EQ(copy({"?README.TXT"}), SetupResultId::Complete);
    EXPECT_EQ(readFile("C:\\DEST\\README.TXT"), "old text");
    EXPECT_EQ(readFile("C:\\DEST\\README00.TXT"), "new text");
}

TEST_F(CopyEngineTest, VersionModeReplacesOnlyOlderFiles)
{
    struct Case {
        std::optional<win::FourPartVersion> newVersion;
        int newYear;
        std::optional<win::FourPartVersion> oldVersion;
        int oldYear;
        bool replaced;
    };
    // The first two rows set version against date, and the version wins. With equal versions the
    // later year replaces, and with equal years too the installed file stays.
    const Case cases[] = {
        {win::FourPartVersion{4, 1, 0, 0}, 1995, win::FourPartVersion{4, 0, 0, 0}, 1998, true},
        {win::FourPartVersion{4, 0, 0, 0}, 1998, win::FourPartVersion{4, 1, 0, 0}, 1995, false},
        {win::FourPartVersion{4, 0, 0, 0}, 1998, win::FourPartVersion{4, 0, 0, 0}, 1995, true},
        {win::FourPartVersion{4, 0, 0, 0}, 1996, win::FourPartVersion{4, 0, 0, 0}, 1996, false},
    };
    for (const auto& c : cases) {
        list_.clear();
        putOnDisk("DISK1", "TONEMOD.DLL", "new", false, c.newVersion, c.newYear);
        putInstalled("TONEMOD.DLL", "old", c.oldVersion, c.oldYear);
        // Keeping the installed file is also a Complete result, so only the content shows which
        // way it went.
        EXPECT_EQ(copy({"TONEMOD.DLL"}, CopyMode::ReplaceOlderByVersion), SetupResultId::Complete);
        const auto installed = readFile("C:\\DEST\\TONEMOD.DLL");
        ASSERT_TRUE(installed);
        // Only the start is compared, because the stamped files hold a version block besides the
        // short text.
        EXPECT_EQ(installed->starts_with("new"), c.replaced) << c.newYear << " over " << c.oldYear;
        EXPECT_EQ(destinationNames(), std::vector<std::string>{"TONEMOD.DLL"}) << "no temporary file stays";
    }
}

// Answers the replace question as told and counts the questions.
class ReplaceUi : public SetupUi {
public:
    explicit ReplaceUi(ReplaceAnswer answer) : answer_(answer) {}
    ReplaceAnswer askReplace(std::string_view message) override
    {
        // Copied into a string, because the view need not outlive the call.
        last = message;
        ++questions;
        return answer_;
    }
    int questions = 0;
    std::string last;

private:
    ReplaceAnswer answer_;
};

TEST_F(CopyEngineTest, AskingModeAsksOnceWhenAGroupWouldGoBackAVersion)
{
    struct Case {
        ReplaceAnswer answer;
        SetupResultId result;
        bool replaced;
    };
    // A.DLL would go up from 4 to 5 and B.DLL down from 4 to 3. The one answer covers both, so
    // KeepCurrent also holds back the newer A.DLL.
    const Case cases[] = {
        {ReplaceAnswer::KeepCurrent, SetupResultId::Complete, false},
        {ReplaceAnswer::ReplaceAll, SetupResultId::Complete, true},
        {ReplaceAnswer::Cancel, SetupResultId::Cancelled, false},
    };
    for (const auto& c : cases) {
        list_.clear();
        putOnDisk("DISK1", "A.DLL", "new a", false, win::FourPartVersion{5, 0, 0, 0}, 1998);
        putOnDisk("DISK1", "B.DLL", "new b", false, win::FourPartVersion{3, 0, 0, 0}, 1998);
        putInstalled("A.DLL", "old a", win::FourPartVersion{4, 0, 0, 0}, 1996);
        putInstalled("B.DLL", "old b", win::FourPartVersion{4, 0, 0, 0}, 1996);
        for (const auto* file : {"A.DLL", "B.DLL"})
            AddCopyFileRecord(list_, recordOf(file));
        CInstallRequest request(context_);
        request.masterMode = request.workingMode = CopyMode::Ask;
        // A new object for each case starts the question count at zero.
        ReplaceUi ui(c.answer);
        EXPECT_EQ(CopyQueuedFiles(list_, request, context_, ui), c.result);
        EXPECT_EQ(ui.questions, 1);
        // The PC shows its texts in code page 1252.
        EXPECT_EQ(ui.last,
                  win::res::codePage1252("O seu computador tem Controlador de Impressão com a mesma versão ou "
                                         "actualização.\nQuer usar os ficheiros actuais sem fazer a substituição?"));
        // A missing file reads as empty text here and so counts as not replaced.
        EXPECT_EQ(readFile("C:\\DEST\\A.DLL").value_or("").starts_with("new"), c.replaced);
        EXPECT_EQ(readFile("C:\\DEST\\B.DLL").value_or("").starts_with("new"), c.replaced);
        EXPECT_EQ(destinationNames(), (std::vector<std::string>{"A.DLL", "B.DLL"}));
    }
}

// Cancels in the progress window after the first file.
class CancellingUi : public SetupUi {
public:
    // Returning true is taken as the user's cancel.
    bool step(std::string_view) override { return true; }
};

TEST_F(CopyEngineTest, ACancelInTheProgressWindowTakesBackWhatWasCopied)
{
    putOnDisk("DISK1", "PAGEKIT.DLL", "kit", true);
    putOnDisk("DISK1", "TONEMOD.DLL", "new", false);
    putInstalled("TONEMOD.DLL", "old", std::nullopt, 1990);
    // The file that already exists is queued first, so the rollback has an old version to restore
    // and not just new files to delete.
    for (const auto* file : {"TONEMOD.DLL", "PAGEKIT.DLL"})
        AddCopyFileRecord(list_, recordOf(file));
    CInstallRequest request(context_);
    CancellingUi ui;
    EXPECT_EQ(CopyQueuedFiles(list_, request, context_, ui), SetupResultId::Cancelled);
    EXPECT_EQ(destinationNames(), std::vector<std::string>{"TONEMOD.DLL"});
    EXPECT_EQ(readFile("C:\\DEST\\TONEMOD.DLL"), "old");
}

TEST_F(CopyEngineTest, AFailedCopyLeavesNoNewOrTemporaryFile)
{
    struct Case {
        const char* what;
        // Runs after the common preparation and just before the copy, so it can break what was set
        // up.
        std::function<void()> arrange;
        SetupResultId expected;
    };
    const Case cases[] = {
        {"damaged compressed file",
         [&] {
             putOnDisk("DISK1", "WEAVEMOD.DLL", std::string(5000, 'w'), true);
             const auto packed = disks_ / "DISK1" / "WEAVEMOD.DL_";
             // Half of the packed data is cut off, so expansion runs out of input partway.
             std::filesystem::resize_file(packed, std::filesystem::file_size(packed) / 2);
         },
         SetupResultId::CopyFailed},
        {"full disk",
         [&] {
             putOnDisk("DISK1", "WEAVEMOD.DLL", "weave", true);
             pc().faults().setDiskFull(true);
         },
         SetupResultId::DiskFull},
        {"missing file without a prompt", [&] { context_.options |= OptionNoDisplay; },
         SetupResultId::SourceUnreadable},
        {"missing file, prompt cancelled", [] {}, SetupResultId::Cancelled},
    };
    for (const auto& c : cases) {
        list_.clear();
        // The first two cases leave this file behind, and the two missing-file cases need it gone.
        std::filesystem::remove_all(disks_ / "DISK1" / "WEAVEMOD.DL_");
        std::filesystem::remove_all(hostPathOf("C:\\DEST"));
        pc().faults().clear();
        // Drops the OptionNoDisplay set by the third case. The fourth needs the prompt, which the
        // plain ui_ answers by cancelling.
        context_.options = OptionLog;
        putOnDisk("DISK1", "PAGEKIT.DLL", "kit", true);
        putInstalled("TONEMOD.DLL", "old", std::nullopt, 1990);
        putOnDisk("DISK1", "TONEMOD.DLL", "new", false);
        c.arrange();
        // WEAVEMOD.DLL, the one that fails, is queued last so that the other two come before it
        // and have to be undone.
        EXPECT_EQ(copy({"PAGEKIT.DLL", "TONEMOD.DLL", "WEAVEMOD.DLL"}), c.expected) << c.what;
        pc().faults().clear();
        // PAGEKIT.DLL was new and must be gone, while TONEMOD.DLL existed before and must have its
        // old content back.
        EXPECT_EQ(destinationNames(), std::vector<std::string>{"TONEMOD.DLL"}) << c.what;
        EXPECT_EQ(readFile("C:\\DEST\\TONEMOD.DLL"), "old") << c.what;
    }
}

// Answers the disk prompt with a directory, once.
class DiskSwapUi : public SetupUi {
public:
    explicit DiskSwapUi(std::string path) : path_(std::move(path)) {}
    std::optional<std::string> askForSourceDisk(std::string_view message, std::string_view) override
    {
        messages.emplace_back(message);
        // Hands out the path once and leaves nothing behind, so a second prompt gets no answer and
        // the run cannot go on asking forever.
        return std::exchange(path_, std::nullopt);
    }
    std::vector<std::string> messages;

private:
    std::optional<std::string> path_;
};

TEST_F(CopyEngineTest, AnAbsentDiskIsAskedForByItsLabel)
{
    putOnDisk("DISK2", "INKDRV.DRV", "driver", true);
    std::filesystem::remove(disks_ / "DISK2" / "nkdisk2"); // not recognisable beside disk 1
    // The [disks] line gives disk 2 the label "Disco 2", which the prompt must then show.
    const auto text = LoadScriptText(std::string_view("[disks]\r\n2=.,\"Disco 2\"\r\n"), true);
    LoadScriptSections(*text, context_.scriptSections);
    DiskSwapUi ui("d:\\disk2");
    AddCopyFileRecord(list_, recordOf("2:INKDRV.DRV"));
    CInstallRequest request(context_);
    EXPECT_EQ(CopyQueuedFiles(list_, request, context_, ui), SetupResultId::Complete);
    // Must stop the test on failure, since the next check reads the first message.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(
        ui.messages[0],
        win::res::codePage1252("Por favor, insira a disquete com a designação \"Disco 2\" ou que contém INKDRV.DRV."));
    // The directory typed as d:\disk2 is kept as the new source path, in upper case.
    EXPECT_EQ(context_.sourcePath, "D:\\DISK2");
    EXPECT_EQ(readFile("C:\\DEST\\INKDRV.DRV"), "driver");
}

TEST_F(CopyEngineTest, AFileInUseIsReplacedAtTheNextStart)
{
    for (const auto windows : {WindowsVersion::Win95, WindowsVersion::Win31}) {
        boot(windows);
        // Builds and maps the disks again for the newly booted PC.
        prepareDisks();
        list_.clear();
        putOnDisk("DISK1", "PAGEKIT.DLL", "new kit", false, win::FourPartVersion{5, 0, 0, 0}, 1998);
        putInstalled("PAGEKIT.DLL", "old kit", win::FourPartVersion{4, 0, 0, 0}, 1996);
        // Holds the installed DLL as if a program had loaded it, so it cannot be replaced in place
        // even though 5.0 is newer than 4.0.
        auto hold = pc().storage().holdAsLoaded(pc().resolve("C:\\DEST\\PAGEKIT.DLL"));
        ASSERT_TRUE(hold.ok());
        const auto result = copy({"PAGEKIT.DLL"}, CopyMode::ReplaceOlderByVersion);
        // Lets go of the file before the checks and the restart, which must find it free.
        hold = {};
        // Windows 95 leaves the new file waiting as PAGEKIT.001 and asks for a restart. The
        // restart then moves it over PAGEKIT.DLL, so the numbered name disappears.
        if (windows == WindowsVersion::Win95) {
            EXPECT_EQ(result, SetupResultId::CompleteRestart);
            EXPECT_TRUE(readFile("C:\\DEST\\PAGEKIT.001").value_or("").starts_with("new kit"));
            reboot();
            EXPECT_TRUE(readFile("C:\\DEST\\PAGEKIT.DLL")->starts_with("new kit"));
            EXPECT_FALSE(readFile("C:\\DEST\\PAGEKIT.001"));
        } else {
            // Windows 3.1 cannot rename at the next start: the copy fails and leaves nothing behind.
            EXPECT_EQ(result, SetupResultId::CopyFailed);
            EXPECT_EQ(destinationNames(), std::vector<std::string>{"PAGEKIT.DLL"});
        }
    }
}

} // namespace
