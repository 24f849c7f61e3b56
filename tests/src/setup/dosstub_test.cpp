// The text-mode DOS installer, run headless on PC/AT and PC-98 machines with keys given to it: its screens, the
// files it expands from the disks, the disk prompt, its failures and the batch files.
#include "platform/dos/codepage.h"
#include "platform/dos/session.h"
#include "platform/lzexpand/szdd.h"
#include "platform/machine/machine.h"
#include "platform/machine/storage.h"
#include "platform/ports/board.h"
#include "src/setup/dosstub/dosstub.h"
#include "src/setup/dosstub/install.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using win::machine::Hardware;

// A missing file reads as an empty string rather than failing, so an expected text that is not
// empty also proves that the file is there.
std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Makes the missing parent directories first, since opening a stream does not make them; a file
// already there is replaced.
void writeFile(const fs::path& file, std::string_view bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// The keys of each keyboard as its BIOS reports them.
struct Keys {
    // The low byte is the character where the key has one, as 0x0D in 0x1C0D for Enter; the high
    // byte is the scan code.
    std::uint16_t up, down, enter, escape, backspace;
};
// The arrows carry different low bytes, 0xE0 for up and 0 for down, so the scenario below also
// checks that an arrow is known in either form.
constexpr Keys pcAtKeys{0x48E0, 0x5000, 0x1C0D, 0x011B, 0x0E08};
constexpr Keys pc98Keys{0x3A00, 0x3D00, 0x1C0D, 0x001B, 0x0E08};

// A model's line gives its destination, where empty means the typed one, and then its files. "2:"
// before a name means disk 2 and "?" means that a file of that name already there must be kept, so
// "2:?readme.txt" is both. "Model B" stands in three sections, and choosing it once installs the
// lines of all three; [bat] ties a batch file to b.dat.
constexpr std::string_view script = R"([setup]
doscaption="0:\NKREMOTE","Instalacao de teste"
dosapplication="aligner","tools"

[aligner]
"Model A"=,,a.exe
"Model B"=,,b.dat,2:?readme.txt,2:packed.bin,old.txt,same.txt,other.txt

[aligner.dos]
"Model B"=,,first.dos

[tools]
"Model B"=,"\TOOLS",tool.com

[bat]
"b.dat"="RUNB.BAT","@ECHO OFF","%drive%","CD %PATH%"

[disks]
2=.,"Disco 2"
)";

// A PC of either family with its fixed disk as the boot drive, whose DOS side runs the installer.
class DosInstallerPc {
public:
    // Each initializer uses members made before it: the machine boots in folder_, root_ is
    // resolved through the machine, and the Pc is configured with it.
    DosInstallerPc(const std::string& name, Hardware hardware, char bootDrive = 'C')
        : folder_(fs::path(testing::TempDir()) / ("dosstub_" + name)), machine_(boot(folder_, hardware, bootDrive)),
          root_(machine_->resolve(std::string(1, bootDrive) + ":\\").host), pc_(config(*machine_)),
          keys_(hardware == Hardware::Pc98 ? pc98Keys : pcAtKeys), bootDrive_(bootDrive)
    {
    }

    // A file of the PC, by its path below the boot drive's root, with a DOS time.
    void put(const std::string& path, std::string_view bytes, win::machine::DosTime time = {0x5A21, 0x6000})
    {
        writeFile(host(path), bytes);
        // The time is set after the write, because writing gives the file the current time. The
        // installer compares times, so a test must control them.
        machine_->storage().setTime(machine_->resolve(drive() + "\\" + path), time);
    }
    // Stores the bytes under the name a compressed file has on the disks, b.dat as b.da_. That
    // name loses the last letter, so it is handed to the compressor to be kept with the data; the
    // path must not be empty.
    void putCompressed(const std::string& path, std::string_view bytes, win::machine::DosTime time = {0x5A21, 0x6000})
    {
        const auto packed = win::szdd::compress(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), path.back());
        put(dosstub::CompressedName(path), std::string(packed.begin(), packed.end()), time);
    }
    // A file the program wrote, found as DOS finds it, whatever the case.
    std::string file(const std::string& path) const { return readFile(found(path)); }
    // A path that does not resolve, such as one through a missing directory, counts as a file that
    // is not there.
    bool exists(const std::string& path) const
    {
        const auto where = machine_->resolve(drive() + "\\" + path);
        return where.ok() && where.exists;
    }
    // A file whose time cannot be read gives the default time, so two missing files compare equal:
    // check that a file is there before relying on its time.
    win::machine::DosTime time(const std::string& path) const
    {
        return machine_->storage()
            .time(machine_->resolve(drive() + "\\" + path))
            .value.value_or(win::machine::DosTime{});
    }

    // Two disks in \DISKS\DISK1 and DISK2 of the boot drive, tagged for a PC/AT ("diskv") or a PC-98 ("disk98").
    void makeDisks(std::string_view scriptText = script, const std::string& family = "diskv")
    {
        put("DISKS\\DISK1\\NKSETUP.INF", scriptText);
        // The tag files are empty because only their names count: one for the machine family, one
        // for the disk number.
        put("DISKS\\DISK1\\" + family, "");
        put("DISKS\\DISK1\\nkdisk1", "");
        put("DISKS\\DISK2\\" + family, "");
        put("DISKS\\DISK2\\nkdisk2", "");
    }

    void start(std::vector<std::string> options = {})
    {
        // The program's own path comes first, as DOS passes it. It tells the installer which
        // directory is its disk; no SETUP.EXE needs to be there, since the session runs
        // dosstub::main directly.
        std::vector<std::string> args{drive() + "\\DISKS\\DISK1\\SETUP.EXE"};
        args.insert(args.end(), options.begin(), options.end());
        // The old session must end before the next one begins on the same Pc. The assignment alone
        // would build the new one first and destroy the old one after it.
        session_.reset();
        session_ = std::make_unique<dos::Session>(pc_, dosstub::main, args);
    }
    void key(std::uint16_t code) { session_->key(code); }
    void type(std::string_view text)
    {
        // The cast through an unsigned byte keeps a character above 0x7F from being sign-extended
        // into the scan code byte, which stays 0 for typed text.
        for (const char c : text)
            key(std::uint8_t(c));
    }
    // Asking for more backspaces than the field holds is fine, so tests that do not know the
    // length of the offered text pass a generous count.
    void erase(int count)
    {
        for (int k = 0; k < count; ++k)
            key(keys_.backspace);
    }
    const Keys& keys() const { return keys_; }
    dos::Session& session() { return *session_; }
    dos::Pc& pc() { return pc_; }
    win::machine::Machine& machine() { return *machine_; }
    std::string drive() const { return std::string(1, bootDrive_) + ":"; }

    // A row of the text screen in UTF-8, trailing blanks dropped.
    std::string row(int row) const
    {
        // Must be the code page the machine is booted with in boot(), or the accented letters and
        // box lines read back wrongly.
        const auto& table = dos::codePageTable(860);
        std::string text;
        for (int column = 0; column < dos::Vga::textColumns; ++column) {
            // The cast is needed because vga() is not const; the cell is only read.
            const char32_t c = table[const_cast<dos::Pc&>(pc_).vga().cell(column, row).character];
            if (c < 0x80) {
                text += char(c);
            } else if (c < 0x800) {
                // Two bytes hold up to 0x7FF: ç is 0xE7 and becomes C3 A7.
                text += char(0xC0 | c >> 6);
                text += char(0x80 | (c & 0x3F));
            } else {
                // Three bytes hold the rest of what a DOS code page contains: the box line │ is
                // 0x2502 and becomes E2 94 82.
                text += char(0xE0 | c >> 12);
                text += char(0x80 | (c >> 6 & 0x3F));
                text += char(0x80 | (c & 0x3F));
            }
        }
        // On a blank row nothing is found, and npos + 1 wraps to 0, which gives the empty string.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    // Each row is searched by itself, so a message that wraps onto a second row is not found
    // whole. Tests therefore look for the part on its first row.
    bool screenShows(std::string_view text) const
    {
        for (int r = 0; r < dos::Vga::textRows; ++r)
            if (row(r).find(text) != std::string::npos)
                return true;
        return false;
    }
    // The picture is for a person to look at; no test reads it back.
    void savePng(const std::string& name) { pc_.vga().savePng(fs::path(testing::TempDir()) / (name + ".png")); }

private:
    // The host file of a path below the boot drive's root; the PC finds it whatever the case.
    fs::path host(std::string path) const
    {
        // Keeps the capitals as given, unlike found(), which asks the machine for the name as it
        // is on the disk.
        std::ranges::replace(path, '\\', '/');
        return root_ / path;
    }
    fs::path found(const std::string& path) const { return machine_->resolve(drive() + "\\" + path).host; }
    // Static, because it runs while the members are still being built.
    static std::unique_ptr<win::machine::Machine> boot(const fs::path& folder, Hardware hardware, char bootDrive)
    {
        // The folder's name is the same on every run, so what an earlier run installed must go
        // first, or the checks that a file is absent would see it.
        fs::remove_all(folder);
        fs::create_directories(folder);
        win::machine::Personality personality;
        personality.hardware = hardware;
        personality.codePage = 860;
        personality.bootDrive = bootDrive;
        return win::machine::Machine::boot(folder, personality);
    }
    // The ports are reset here because this runs just before pc_ is built: the board is shared by
    // the whole process, and each PC must start with it as new.
    static dos::Pc::Config config(win::machine::Machine& machine)
    {
        win::ports::resetBoard();
        return {&machine, 1, false};
    }

    // The order of these members matters: they are built from the top down, each from those above
    // it, and destroyed from the bottom up.
    fs::path folder_;
    std::unique_ptr<win::machine::Machine> machine_;
    fs::path root_;
    dos::Pc pc_;
    Keys keys_;
    char bootDrive_;
    // Last, so that a program still waiting for a key ends before the Pc and the machine it runs
    // on are gone.
    std::unique_ptr<dos::Session> session_;
};

class BothMachines : public testing::TestWithParam<Hardware> {};

// Only letters, digits and underscores are allowed in the names of parameterized tests.
std::string machineName(const testing::TestParamInfo<Hardware>& info)
{
    return info.param == Hardware::Pc98 ? "Pc98" : "PcAt";
}

TEST_P(BothMachines, ChosenModelIsExpandedIntoTheTypedDestinationWithItsBatchFile)
{
    const bool pc98 = GetParam() == Hardware::Pc98;
    // The PC-98 boots from D: so that a drive C: fixed in the installer's code would show up; the
    // expected texts take the letter from pc.drive().
    DosInstallerPc pc(pc98 ? "scenario98" : "scenarioat", GetParam(), pc98 ? 'D' : 'C');
    pc.makeDisks(script, pc98 ? "disk98" : "diskv");
    const win::machine::DosTime source{0x5A21, 0x6000}, newer{0x5A22, 0x6000};
    pc.putCompressed("DISKS\\DISK1\\first.dos", "from the DOS variant");
    pc.putCompressed("DISKS\\DISK1\\b.dat", std::string(3000, 'b'));
    pc.put("DISKS\\DISK1\\old.txt", "disk");
    pc.put("DISKS\\DISK1\\same.txt", "disk");
    pc.put("DISKS\\DISK1\\other.txt", "disk", source);
    pc.putCompressed("DISKS\\DISK1\\tool.com", "tool");
    // It is on the disk, so its absence after the run shows that the model was respected and not
    // that the file was lacking.
    pc.putCompressed("DISKS\\DISK1\\a.exe", "not this model's");
    pc.putCompressed("DISKS\\DISK2\\readme.txt", "read me");
    pc.putCompressed("DISKS\\DISK2\\packed.bin", "packed on the second disk");
    // The directory typed below is longdirectory, which DOS cuts to eight letters.
    const std::string destination = "WORK\\LONGDIRE";
    pc.put(destination + "\\README.TXT", "the user's own notes");
    // These three cover the rule for a file already there. old.txt is newer than the source and
    // stays; same.txt has the same time and the same four bytes of length and stays; other.txt has
    // the same time but another length and is replaced.
    pc.put(destination + "\\old.txt", "mine", newer);
    pc.put(destination + "\\same.txt", "mine", source);
    pc.put(destination + "\\other.txt", "longer than the source's", source);

    pc.start();
    EXPECT_EQ(pc.row(1), "     Instalacao de teste");
    EXPECT_EQ(pc.row(8), pc98 ? "     Pressione return para iniciar a instalação."
                              : "     Pressione Enter para iniciar a instalação.");
    EXPECT_EQ(pc.row(9), pc98 ? "     (Pressione ESC para cancelar a instalação.)"
                              : "     (Pressione Esc para cancelar a instalação.)");
    // The DOS variant's lines come first.
    EXPECT_EQ(pc.row(11), "     │ Model B                                                            │");
    EXPECT_EQ(pc.row(12), "     │ Model A                                                            │");
    EXPECT_TRUE(pc.screenShows("↓↑ pode ser a selecção para o modelo de impressora."));
    pc.savePng(pc98 ? "dosstub_model_pc98" : "dosstub_model_pcat");

    // The list is B, A with B highlighted. The first Down goes to A, the second stays there and Up
    // returns to B. Were the list to wrap around, the keys would end on A and install a.exe.
    pc.key(pc.keys().down);
    pc.key(pc.keys().down);
    pc.key(pc.keys().up);
    pc.key(pc.keys().enter);
    const std::string offered = pc.drive() + "\\NKREMOTE";
    EXPECT_EQ(pc.row(3), "     Especifique o destino onde pretende que o programa seja instalado.");
    EXPECT_NE(pc.row(8).find("[" + offered + " "), std::string::npos) << pc.row(8);
    // Exactly the length of the offered path, which leaves the field empty for the typed one.
    pc.erase(int(offered.size()));
    // The small letters, the long name and the final "\." must all be put right, giving
    // \WORK\LONGDIRE.
    pc.type(pc.drive() + "\\work\\longdirectory\\.");
    pc.savePng(pc98 ? "dosstub_destination_pc98" : "dosstub_destination_pcat");
    // The whole copy runs on this key. DISK2 lies beside DISK1, so the files of disk 2 are found
    // there and no disk prompt comes up.
    pc.key(pc.keys().enter);

    EXPECT_TRUE(pc.screenShows("Instalação completa.")) << pc.row(6);
    pc.savePng(pc98 ? "dosstub_complete_pc98" : "dosstub_complete_pcat");
    pc.key(pc.keys().enter);
    ASSERT_TRUE(pc.session().finished());
    EXPECT_EQ(pc.session().exitCode(), 0);

    // Expanded, with the source's time; the DOS variant's line too, and the line with its own destination.
    EXPECT_EQ(pc.file(destination + "\\first.dos"), "from the DOS variant");
    EXPECT_EQ(pc.file(destination + "\\b.dat"), std::string(3000, 'b'));
    EXPECT_EQ(pc.time(destination + "\\b.dat"), pc.time("DISKS\\DISK1\\B.DA_"));
    EXPECT_EQ(pc.file(destination + "\\packed.bin"), "packed on the second disk");
    // A destination in the script that starts with a backslash is taken from the drive's root, not
    // from the typed directory.
    EXPECT_EQ(pc.file("TOOLS\\tool.com"), "tool");
    EXPECT_FALSE(pc.exists(destination + "\\a.exe"));
    // A "?" file keeps clear of the user's own; a newer file and one of equal time and size stay.
    EXPECT_EQ(pc.file(destination + "\\README.TXT"), "the user's own notes");
    // README.TXT is taken, so the name is cut to make room for two digits, which start at 00.
    EXPECT_EQ(pc.file(destination + "\\README00.TXT"), "read me");
    EXPECT_EQ(pc.file(destination + "\\old.txt"), "mine");
    EXPECT_EQ(pc.file(destination + "\\same.txt"), "mine");
    EXPECT_EQ(pc.file(destination + "\\other.txt"), "disk");
    EXPECT_FALSE(pc.exists(destination + "\\NKSETUP$.$$$"));
    // The batch file goes to the root of the boot drive. %drive% and %PATH% are found in either
    // case and become the drive and the directory without its drive; each line ends in CR LF.
    EXPECT_EQ(pc.file("RUNB.BAT"), "@ECHO OFF\r\n" + pc.drive() + "\r\nCD \\WORK\\LONGDIRE\r\n");
}

INSTANTIATE_TEST_SUITE_P(DosInstaller, BothMachines, testing::Values(Hardware::PcAt, Hardware::Pc98), machineName);

// It names no dosapplication, so the tests must give the section as an option, /aligner. It has a
// section for the supervisor but none for the network user.
constexpr std::string_view networkScript = R"([setup]
doscaption="0:\PRN","Rede"
[aligner]
"Model"=,,plain.bin
[aligner.super]
"Model"=,,super.bin
[bat]
"super.bin"="START.BAT","%DRIVE%","cd %path%\SUB"
)";

TEST(DosInstaller, SupervisorFilesGoToTheBootDrivesPublicDirectoryWhateverOptionCameFirst)
{
    DosInstallerPc pc("super", Hardware::PcAt, 'D');
    pc.makeDisks(networkScript);
    pc.putCompressed("DISKS\\DISK1\\plain.bin", "plain");
    pc.putCompressed("DISKS\\DISK1\\super.bin", "super");
    // The supervisor option wins although /NETWARE stands before it, and small letters do. The
    // application's name may follow the mode, as here, or come before it, as in the next test.
    pc.start({"/NETWARE", "/super", "/aligner"});
    pc.key(pc.keys().enter); // the only model
    // The supervisor's directory replaces \PRN from the caption.
    EXPECT_NE(pc.row(8).find("[D:\\PUBLIC "), std::string::npos) << pc.row(8);
    pc.key(pc.keys().enter);
    pc.key(pc.keys().enter);
    EXPECT_EQ(pc.session().exitCode(), 0);
    EXPECT_EQ(pc.file("PUBLIC\\super.bin"), "super");
    // The file is on the disk, so this shows that [aligner] itself is left out in supervisor mode.
    EXPECT_FALSE(pc.exists("PUBLIC\\plain.bin"));
    // What follows a placeholder on its line is kept, here \SUB.
    EXPECT_EQ(pc.file("START.BAT"), "D:\r\ncd \\PUBLIC\\SUB\r\n");
}

TEST(DosInstaller, NetworkUserModeWithoutItsSectionsHasNothingToInstall)
{
    DosInstallerPc pc("netware", Hardware::PcAt);
    pc.makeDisks(networkScript);
    // A dash does as well as a slash. The plain and the supervisor's sections are not used in
    // place of the missing one, so the list of models is empty.
    pc.start({"/aligner", "-NETWARE"});
    EXPECT_TRUE(pc.screenShows("Não existe nenhuma aplicação para ser"));
    pc.key('x');
    EXPECT_EQ(pc.session().exitCode(), 1);
}

// Three runs on one PC, each from a fresh start(), so the last check also covers the runs before
// it.
TEST(DosInstaller, LeavingTheModelChoiceFailsAndLeavingTheDestinationDoesNot)
{
    DosInstallerPc pc("leave", Hardware::PcAt);
    pc.makeDisks();
    pc.start();
    pc.key(pc.keys().escape);
    EXPECT_EQ(pc.session().exitCode(), 1);

    pc.start();
    pc.key(pc.keys().enter);
    pc.key(pc.keys().escape);
    EXPECT_EQ(pc.session().exitCode(), 0);

    pc.start();
    pc.key(pc.keys().enter);
    // More than the 11 characters of C:\NKREMOTE. Enter on the emptied field then leaves as Esc
    // does, with nothing installed.
    pc.erase(20);
    pc.key(pc.keys().enter);
    EXPECT_EQ(pc.session().exitCode(), 0);
    EXPECT_FALSE(pc.exists("NKREMOTE"));
    // Back to a clear screen, the cursor shown.
    EXPECT_TRUE(pc.pc().vga().cursorShown());
    EXPECT_EQ(pc.row(1), "");
}

TEST(DosInstaller, TheModelListScrollsByOneAtItsEdgesAndNeverWrapsAround)
{
    DosInstallerPc pc("scroll", Hardware::Pc98);
    // With no doscaption the destination is the default \NKREMOTE, where the file is looked for at
    // the end.
    std::string lines = "[setup]\ndosapplication=a\n[a]\n";
    for (int k = 1; k <= 7; ++k)
        lines += "\"Model " + std::to_string(k) + "\"=,,m" + std::to_string(k) + ".bin\n";
    lines += "\"model 1\"=,,again.bin\n"; // the same model in other capitals is listed once
    pc.makeDisks(lines, "disk98");
    // Only the file of the seventh model is on the disk, so any other choice could not finish.
    pc.put("DISKS\\DISK1\\m7.bin", "seventh");
    pc.start();
    EXPECT_EQ(pc.row(15), "     │ Model 5                                                            │");
    // The list shows five models, in rows 11 to 15. Four Downs reach Model 5 in the last row, two
    // more scroll the list to Models 3 to 7, and the last two change nothing. Had "model 1" been
    // listed as an eighth model, it would now stand in row 15.
    for (int k = 0; k < 8; ++k)
        pc.key(pc.keys().down);
    EXPECT_EQ(pc.row(11), "     │ Model 3                                                            │");
    EXPECT_EQ(pc.row(15), "     │ Model 7                                                            │");
    // Column 7 is the first letter of the model: five blanks, the box line and one blank come
    // before it.
    EXPECT_EQ(pc.pc().vga().cell(7, 15).attribute, 0x70); // highlighted
    pc.savePng("dosstub_model_scrolled");
    pc.key(pc.keys().enter);
    pc.key(pc.keys().enter);
    pc.key(pc.keys().enter);
    EXPECT_EQ(pc.session().exitCode(), 0);
    EXPECT_EQ(pc.file("NKREMOTE\\M7.BIN"), "seventh");
}

TEST(DosInstaller, UsageIsPrintedAndEndsWithZeroWhateverFollows)
{
    DosInstallerPc pc("usage", Hardware::PcAt);
    pc.makeDisks();
    // "alone" has no slash or dash and does not stop the usage text, nor does the option after it.
    // No key is needed to end the program.
    pc.start({"alone", "-?", "/SUPER"});
    ASSERT_TRUE(pc.session().finished());
    EXPECT_EQ(pc.session().exitCode(), 0);
    // The program prints in the machine's code page, so the expected text is encoded in it before
    // comparing.
    EXPECT_EQ(pc.pc().output(),
              *dos::encodeText("SETUP (/NETWARE) (/SUPER) (-?)\n"
                               "       /NETWARE A cópia apenas para ficheiro(s) de utilizador depende da rede.\n"
                               "       /SUPER A cópia apenas para ficheiro(s) de supervisor depende da rede.\n",
                               860));
}

TEST(DosInstaller, DiskForTheOtherFamilyIsRefused)
{
    DosInstallerPc pc98("family98", Hardware::Pc98);
    // Only the family tag is wrong here; the script and the disk numbers are good, so the refusal
    // comes from the tag alone.
    pc98.makeDisks(script, "diskv");
    pc98.start();
    // The line runs longer than a box is wide: the box grows rather than cut it.
    EXPECT_NE(pc98.row(5).find("Esta é a disquete de instalação para PC-AT or compatible machine. ║"),
              std::string::npos)
        << pc98.row(5);
    EXPECT_NE(pc98.row(7).find("NORIK PC Series/NEC PC98 Series."), std::string::npos);
    pc98.savePng("dosstub_other_family_pc98");
    pc98.key(pc98.keys().enter);
    EXPECT_EQ(pc98.session().exitCode(), 1);

    // The same the other way round.
    DosInstallerPc at("familyat", Hardware::PcAt);
    at.makeDisks(script, "disk98");
    at.start();
    EXPECT_TRUE(at.screenShows("Insira a disquete para PC-AT or compatible machine."));
    at.key(at.keys().enter);
    EXPECT_EQ(at.session().exitCode(), 1);
}

// Disk 2 is named in [disks], and that name appears in the prompt. missing.bin is not put on
// either disk, so that a test can leave it out or add it in time.
constexpr std::string_view floppyScript = R"([setup]
dosapplication="aligner"
[aligner]
"Model"=,,first.bin,2:second.bin,2:missing.bin
[disks]
2=.,"Disco 2"
)";

// Installation disks in the floppy drive A:, the installer started from there.
struct FloppyInstallation {
    // The disks are folders outside the PC's own, so that they can be put in and taken out. They
    // carry a disk number but no family tag, and the installer goes on without one.
    FloppyInstallation(const std::string& name, std::string_view scriptText = floppyScript)
        : pc(name, Hardware::PcAt), disk1(fs::path(testing::TempDir()) / ("dosstub_" + name + "_disk1")),
          disk2(fs::path(testing::TempDir()) / ("dosstub_" + name + "_disk2"))
    {
        for (const auto& disk : {disk1, disk2})
            fs::remove_all(disk);
        writeFile(disk1 / "NKSETUP.INF", scriptText);
        writeFile(disk1 / "nkdisk1", "");
        writeFile(disk2 / "nkdisk2", "");
        writeFile(disk1 / "FIRST.BIN", "first");
        writeFile(disk2 / "SECOND.BIN", "second");
        pc.machine().insertDisk('A', disk1);
    }
    // Starts from A: with a session of its own, since DosInstallerPc::start() runs from the fixed
    // disk. Keys must go to this session: the one inside pc is not started.
    void start()
    {
        session = std::make_unique<dos::Session>(pc.pc(), dosstub::main, std::vector<std::string>{"A:\\SETUP.EXE"});
        // The first Enter takes the only model, the second the offered destination. FIRST.BIN is
        // then copied, and the installer stops at the prompt for disk 2.
        session->key(pcAtKeys.enter);
        session->key(pcAtKeys.enter); // C:\NKREMOTE
    }
    DosInstallerPc pc;
    fs::path disk1, disk2;
    // Declared after pc, so that it is destroyed before the Pc it runs on.
    std::unique_ptr<dos::Session> session;
};

TEST(DosInstaller, DiskPromptNamesTheDiskAndEscCancelsAtOnceEvenWithNoDiskInTheDrive)
{
    FloppyInstallation setup("cancel");
    setup.start();
    EXPECT_NE(setup.pc.row(5).find("Insira a disquete 'Disco 2' ou que contém SECOND.BIN."), std::string::npos)
        << setup.pc.row(5);
    EXPECT_NE(setup.pc.row(9).find("[A:\\ "), std::string::npos) << setup.pc.row(9);
    setup.pc.savePng("dosstub_insert_disk");
    // With the drive empty, an Esc that first tried to read the disk would bring the prompt back
    // instead of cancelling.
    setup.pc.machine().ejectDisk('A');
    setup.session->key(pcAtKeys.escape);
    EXPECT_TRUE(setup.pc.screenShows("Instalação anulada."));
    setup.session->key(' ');
    EXPECT_EQ(setup.session->exitCode(), 1);
    EXPECT_EQ(setup.pc.file("NKREMOTE\\FIRST.BIN"), "first"); // nothing copied is taken back
}

TEST(DosInstaller, SwappedDiskIsReadAndTheCurrentDiskLackingAFileAsksRatherThanLoops)
{
    FloppyInstallation setup("swap");
    setup.start();
    // A wrong or unready disk offers the field again.
    setup.pc.machine().ejectDisk('A');
    setup.session->key(pcAtKeys.enter);
    EXPECT_TRUE(setup.pc.screenShows("Insira a disquete 'Disco 2'"));
    setup.pc.machine().insertDisk('A', setup.disk2);
    setup.session->key(pcAtKeys.enter);
    EXPECT_EQ(setup.pc.file("NKREMOTE\\SECOND.BIN"), "second");
    // MISSING.BIN belongs on disk 2 too, which is in the drive without it: the user is asked again.
    EXPECT_NE(setup.pc.row(5).find("Insira a disquete 'Disco 2' ou que contém MISSING.BIN."), std::string::npos)
        << setup.pc.row(5);
    // An inserted disk is the host folder itself, so the file appears on it without taking the
    // disk out.
    writeFile(setup.disk2 / "MISSING.BIN", "found");
    setup.session->key(pcAtKeys.enter);
    EXPECT_TRUE(setup.pc.screenShows("Instalação completa."));
    setup.session->key(' ');
    EXPECT_EQ(setup.session->exitCode(), 0);
    EXPECT_EQ(setup.pc.file("NKREMOTE\\MISSING.BIN"), "found");
}

TEST(DosInstaller, AFileOfNoDiskIsAskedForByItsNameAndAWrongDirectoryIsOfferedAgain)
{
    DosInstallerPc pc("byfile", Hardware::PcAt);
    // extra.bin has no disk number and is not on disk 1, so the prompt can only name the file.
    pc.makeDisks("[setup]\ndosapplication=a\n[a]\nModel=,,extra.bin\n");
    // The directory carries the PC/AT tag, as an installation disk for this machine would.
    pc.put("ELSEWHERE\\diskv", "");
    pc.put("ELSEWHERE\\extra.bin", "extra");
    pc.start();
    pc.key(pc.keys().enter);
    pc.key(pc.keys().enter);
    EXPECT_NE(pc.row(5).find("Por favor, insira a disquete que contém extra.bin."), std::string::npos) << pc.row(5);
    EXPECT_NE(pc.row(7).find("pressione Esc."), std::string::npos) << pc.row(7);
    pc.erase(20);
    pc.type("C:\\NOWHERE");
    pc.key(pc.keys().enter);
    EXPECT_NE(pc.row(9).find("[C:\\NOWHERE"), std::string::npos) << pc.row(9);
    // Takes away the seven letters of NOWHERE and leaves C:\, which shows that the field offers
    // the typed text again and can be edited.
    pc.erase(7);
    pc.type("ELSEWHERE");
    pc.key(pc.keys().enter);
    EXPECT_TRUE(pc.screenShows("Instalação completa."));
    pc.key(pc.keys().enter);
    EXPECT_EQ(pc.session().exitCode(), 0);
    EXPECT_EQ(pc.file("NKREMOTE\\EXTRA.BIN"), "extra");
}

TEST(DosInstaller, FullDiskLeavesTheOldFileWholeAndNoTemporaryFile)
{
    DosInstallerPc pc("full", Hardware::PcAt);
    pc.makeDisks("[setup]\ndosapplication=a\n[a]\nModel=,,big.bin\n");
    pc.putCompressed("DISKS\\DISK1\\big.bin", std::string(20000, 'n'), {0x5A21, 0x6000});
    // Older than the source by its time, so the installer does set out to replace it.
    pc.put("NKREMOTE\\BIG.BIN", "old", {0x5A20, 0x6000});
    pc.start();
    pc.key(pc.keys().enter);
    // Set only now, so that the screens before it run as usual and the first write of the copy
    // meets the full disk.
    pc.machine().faults().setDiskFull(true);
    pc.key(pc.keys().enter);
    EXPECT_TRUE(pc.screenShows("O seu disco não tem espaço suficiente."));
    pc.key(' ');
    EXPECT_EQ(pc.session().exitCode(), 1);
    EXPECT_EQ(pc.file("NKREMOTE\\BIG.BIN"), "old");
    // The file is expanded under this temporary name, which is why a failure halfway leaves the
    // old file untouched; the temporary one must then go too.
    EXPECT_FALSE(pc.exists("NKREMOTE\\NKSETUP$.$$$"));
}

TEST(DosInstaller, EachFailureShowsItsMessageAndEndsWithOne)
{
    struct Case {
        std::string name;
        std::optional<std::string> script; // none: no script on the disk
        std::string compressed;            // the bytes of DATA.BI_
        int enters;                        // keys up to the message
        std::string message;
    };
    const std::string oneFile = "[setup]\ndosapplication=a\n[a]\nModel=,,data.bin\n";
    // The s suffix keeps the zero bytes inside the strings, where a plain literal would end at the
    // first. FF stands apart from "ab" because a hex escape takes every hex digit after it, and a
    // and b are hex digits. Two Enters pass the model and the destination; the cases with none
    // fail before the first choice.
    const std::vector<Case> cases{
        {"noscript", std::nullopt, "", 0, "Falta o ficheiro OEMSETUP.INF ou não é"},
        {"nosetup", "[other]\nx=1\n", "", 0, "Falta o ficheiro OEMSETUP.INF ou não é"},
        {"noapplication", "[setup]\ncaption=x\n", "", 0, "Não existe nenhuma aplicação para ser"},
        {"nomodel", "[setup]\ndosapplication=none\n", "", 0, "Não existe nenhuma aplicação para ser"},
        {"damaged", oneFile,
         "SZDD\x88\xF0\x27\x33\x41?\x10\0\0\0\xFF"
         "ab"s,
         2, "Não há ficheiros na disquete de partida ou"},
        {"method", oneFile,
         "SZDD\x88\xF0\x27\x33\x42?\x02\0\0\0\xFF"
         "ab"s,
         2, "Não há ficheiros na disquete de partida ou"},
    };
    for (const auto& c : cases) {
        DosInstallerPc pc("failure_" + c.name, Hardware::PcAt);
        pc.makeDisks(c.script.value_or(""));
        // makeDisks() has put an empty script by now, so the case without one must remove it.
        if (!c.script)
            std::filesystem::remove(pc.machine().resolve("C:\\DISKS\\DISK1\\NKSETUP.INF").host);
        pc.put("DISKS\\DISK1\\DATA.BI_", c.compressed);
        pc.start();
        for (int k = 0; k < c.enters; ++k)
            pc.key(pc.keys().enter);
        EXPECT_TRUE(pc.screenShows(c.message)) << c.name << ": " << pc.row(5);
        pc.key(pc.keys().enter);
        EXPECT_EQ(pc.session().exitCode(), 1) << c.name;
        // Damaged data must not leave a part of the file behind under its real name.
        EXPECT_FALSE(pc.exists("NKREMOTE\\DATA.BIN")) << c.name;
    }
}

TEST(DosInstallerParts, DefaultDestinationFollowsTheCaption)
{
    struct Case {
        std::string caption;
        std::string expected;
    };
    // "0" stands for the boot drive, a real letter is kept, and a path without a drive gets the
    // boot drive and a backslash. A drive that is no letter, or a network path, gives the default.
    const std::vector<Case> cases{
        {"", "D:\\NKREMOTE"},
        {"doscaption=\"0:\\PRN\"", "D:\\PRN"},
        {"doscaption=\"E:\\X\"", "E:\\X"},
        {"doscaption=\"#:\\X\"", "D:\\NKREMOTE"},
        {"doscaption=\"\\\\SRV\\X\"", "D:\\NKREMOTE"},
        {"doscaption=\"NK\\DIR\"", "D:\\NK\\DIR"},
    };
    // Boots from D: so that a result with the boot drive cannot be mistaken for a fixed C:.
    DosInstallerPc pc("caption", Hardware::PcAt, 'D');
    for (const auto& c : cases) {
        pc.put("S\\NKSETUP.INF", "[setup]\n" + c.caption + "\nx=1\n");
        dosstub::DosScript loaded;
        ASSERT_EQ(loaded.load(pc.pc().disk(), "D:\\S"), dosstub::DosScript::Load::Loaded);
        EXPECT_EQ(dosstub::DefaultDestination(loaded, dosstub::InstallMode::Normal, "D:"), c.expected) << c.caption;
    }
}

TEST(DosInstallerParts, UniqueNamesCountInHexadecimalPastTakenOnes)
{
    DosInstallerPc pc("unique", Hardware::PcAt);
    pc.put("DEST\\README.TXT", "");
    pc.put("DEST\\README00.TXT", "");
    // The taken names are matched whatever their case, while the answer keeps the small letters it
    // was given.
    EXPECT_EQ(dosstub::UniqueName(pc.pc().disk(), "C:\\DEST", "readme.txt"), "readme01.txt");
    EXPECT_EQ(dosstub::UniqueName(pc.pc().disk(), "C:\\DEST", "new.txt"), "new.txt");
    pc.put("DEST\\LONGNAME.TXT", "");
    // Eight letters leave no room for the two digits, so the name is cut to six.
    EXPECT_EQ(dosstub::UniqueName(pc.pc().disk(), "C:\\DEST", "longname.txt"), "longna00.txt");
}

TEST(DosInstallerParts, PathsAreMadeAbsoluteAndCutToShortNames)
{
    DosInstallerPc pc("absolute", Hardware::PcAt);
    // Put only to make the directory, which must exist to become the current one.
    pc.put("WORK\\x", "");
    ASSERT_EQ(pc.machine().changeDirectory("C:\\WORK"), win::machine::DosError::None);
    const auto& disk = pc.pc().disk();
    // Relative to the current directory, put in capitals, and each name cut to eight letters and
    // three.
    EXPECT_EQ(dosstub::AbsoluteDestination(disk, "sub\\directory.text"), "C:\\WORK\\SUB\\DIRECTOR.TEX");
    EXPECT_EQ(dosstub::AbsoluteDestination(disk, "..\\up"), "C:\\UP");
    EXPECT_EQ(dosstub::AbsoluteDestination(disk, "e:\\a\\.\\b"), "E:\\A\\B");
    std::string deep;
    // Thirty times nine characters make 270, too long for a path, so there is no answer rather
    // than a cut one.
    for (int k = 0; k < 30; ++k)
        deep += "\\abcdefgh";
    EXPECT_FALSE(dosstub::AbsoluteDestination(disk, deep).has_value());
}

TEST(DosInstallerParts, NextDiskIsTheSiblingWithTheShiftedNumberOrTheOneWithItsTag)
{
    DosInstallerPc pc("siblings", Hardware::PcAt);
    pc.put("SET\\DISK01\\nkdisk1", "");
    pc.put("SET\\DISK03\\nkdisk3", "");
    pc.put("SET\\OTHER\\nkdisk2", "");
    const auto& disk = pc.pc().disk();
    EXPECT_EQ(dosstub::DiskNumberIn(disk, "C:\\SET\\DISK01"), 1);
    // The number at the end of the name moves by the difference of the disks, and its leading zero
    // stays: 01 plus 2 is 03.
    EXPECT_EQ(dosstub::FindDiskDirectory(disk, "C:\\SET\\DISK01", 1, 3), "C:\\SET\\DISK03");
    // There is no DISK02, so the directories beside it are searched for the tag nkdisk2.
    EXPECT_EQ(dosstub::FindDiskDirectory(disk, "C:\\SET\\DISK01", 1, 2), "C:\\SET\\OTHER");
    EXPECT_FALSE(dosstub::FindDiskDirectory(disk, "C:\\SET\\DISK01", 1, 4).has_value());
    // A root directory has no siblings to search.
    EXPECT_FALSE(dosstub::FindDiskDirectory(disk, "C:\\", 1, 2).has_value());
}

TEST(DosInstallerParts, ProgressCountsFilesDoneAlsoPastAHundredFiles)
{
    EXPECT_EQ(dosstub::ProgressPercent(0, 150), 0);
    // Rounded down: 3 of 150 is 2, and 149 of 150 is 99.3 and shows 99, so 100 is not reached
    // before the last file is done.
    EXPECT_EQ(dosstub::ProgressPercent(3, 150), 2);
    EXPECT_EQ(dosstub::ProgressPercent(149, 150), 99);
    EXPECT_EQ(dosstub::ProgressPercent(1, 3), 33);
}

} // namespace
