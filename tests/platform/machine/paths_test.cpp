/*
 * Resolves DOS path text on a test PC and checks the spelling, host path, device or error that
 * comes back. Drive C: is the folder c inside the PC folder, so a test can place files through the
 * PC or directly on the host and then see how the PC names them. Some tests pass the resolved
 * result on to storage, to show that a refused path can't be opened. Others boot again or copy the
 * folder, to show which state lives in it.
 */
#include "platform/machine/machine.h"
#include "platform/machine/storage.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace win::machine;

// Adds a listing of the PC folder to the common fixture; a test takes it before and after its work
// and compares the two.
class PathsTest : public corvex::test::PcTest {
protected:
    // Every host file under the PC folder, to prove that nothing new appeared.
    std::vector<fs::path> hostFiles()
    {
        std::vector<fs::path> files;
        // The walk returns folders as well as files, so a stray new folder is noticed too.
        for (const auto& entry : fs::recursive_directory_iterator(pcFolder()))
            files.push_back(entry.path());
        // The order of a directory walk is not specified; without sorting, two equal trees could
        // compare as different.
        std::sort(files.begin(), files.end());
        return files;
    }
};

TEST_F(PathsTest, DotDotStopsAtTheRootOfTheDrive)
{
    // The relative cases below start from this folder, two levels deep. With four "..", the first
    // two reach the root and the other two have no effect, which gives C:\WIN.INI.
    ASSERT_EQ(pc().changeDirectory("C:\\WINDOWS\\SYSTEM"), DosError::None);
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"C:\\..\\..\\secret.txt", "C:\\secret.txt"}, {"..\\..\\..\\..\\WIN.INI", "C:\\WIN.INI"},
        {"C:/WINDOWS/../../../passwd", "C:\\passwd"}, {"\\..\\..\\WINDOWS\\SYSTEM\\..\\..\\..\\x", "C:\\x"},
        {"..\\WIN.INI", "C:\\WINDOWS\\WIN.INI"},      {".\\x\\..\\..\\SYSTEM\\.\\a.dll", "C:\\WINDOWS\\SYSTEM\\a.dll"},
    };
    for (const auto& c : cases) {
        const auto where = pc().resolve(c.path);
        ASSERT_TRUE(where.ok()) << c.path;
        EXPECT_EQ(where.dosPath(), c.expected) << c.path;
        const auto root = pcFolder() / "c";
        // Searching backwards from position 0 can only match at the start, so this asks whether
        // the host path begins with the folder of drive C:.
        EXPECT_EQ(where.host.string().rfind(root.string(), 0), 0u) << c.path << " left the drive: " << where.host;
    }
}

TEST_F(PathsTest, DeviceNamesNeverBecomeFiles)
{
    const auto before = hostFiles();
    for (const char* name :
         {"LPT1", "lpt1.txt", "C:\\WINDOWS\\LPT1", "\\\\.\\LPT1", "NUL", "COM1:", "prn.dat", "CON"}) {
        const auto where = pc().resolve(name);
        ASSERT_TRUE(where.device.has_value()) << name;
        // Creating a device opens the device (NUL) or fails (no port attached); never a file.
        pc().storage().open(where, Access::Write, Sharing::DenyNone, Disposition::CreateAlways);
    }
    EXPECT_EQ(hostFiles(), before);
    EXPECT_EQ(*pc().resolve("nul.txt").device, DosDevice::Nul);
    // The whole name before the extension has to match; LPT1X merely begins like a device and
    // stays an ordinary file name.
    EXPECT_FALSE(pc().resolve("LPT1X.TXT").device.has_value());
}

TEST_F(PathsTest, HostSymbolicLinksAreRefused)
{
    const auto outside = newHostFolder();
    std::ofstream(outside / "private.txt") << "host file";
    // The links are made directly on the host, inside drive C: but pointing out of the PC folder.
    fs::create_directory_symlink(outside, pcFolder() / "c" / "link");
    fs::create_symlink(outside / "private.txt", pcFolder() / "c" / "file.txt");

    // The paths cover an existing file behind a linked folder, the link itself in other letter
    // case, a linked file, and a name behind the link that does not exist yet.
    for (const char* path : {"C:\\link\\private.txt", "C:\\LINK", "C:\\file.txt", "c:\\link\\new.txt"}) {
        const auto where = pc().resolve(path);
        EXPECT_EQ(where.error, DosError::AccessDenied) << path;
        // The failed result is passed on deliberately: open must refuse it as well, or
        // CreateAlways would empty private.txt or create new.txt outside.
        EXPECT_FALSE(pc().storage().open(where, Access::Write, Sharing::DenyNone, Disposition::CreateAlways).ok());
    }
    EXPECT_FALSE(fs::exists(outside / "new.txt"));
    // A listing must leave the linked file out too, not just refuse to open it.
    auto search = pc().storage().search(pc().resolve("C:\\"), "*.*", 0x16);
    ASSERT_TRUE(search.ok());
    while (const auto entry = search.value->next())
        EXPECT_NE(entry->name, "file.txt");
}

TEST_F(PathsTest, ExistingNamesAreFoundIgnoringCaseAndKeepTheirSpelling)
{
    writeFile("C:\\Windows\\Win.Ini", "[windows]\r\n");
    const auto where = pc().resolve("c:/WINDOWS/win.INI");
    ASSERT_TRUE(where.exists);
    // Each part comes back as it is stored: the folder stays WINDOWS although the file was written
    // through "Windows", and the file keeps "Win.Ini".
    EXPECT_EQ(where.dosPath(), "C:\\WINDOWS\\Win.Ini");
    // A missing last part is no error and keeps the caller's spelling, so that the file can be
    // created; a missing folder before it gives PathNotFound.
    EXPECT_EQ(pc().resolve("C:\\windows\\new.ini").dosPath(), "C:\\WINDOWS\\new.ini");
    EXPECT_EQ(pc().resolve("C:\\nowhere\\new.ini").error, DosError::PathNotFound);
}

TEST_F(PathsTest, WithoutLongNamesNamesAreCutToEightDotThree)
{
    boot(WindowsVersion::Win31);
    // The name is cut to eight characters and the extension to three, both in capitals, with no
    // number added.
    EXPECT_EQ(pc().resolve("C:\\longfilename.text").dosPath(), "C:\\LONGFILE.TEX");
    EXPECT_EQ(pc().resolve("C:\\a+b.txt").error, DosError::InvalidName);
    EXPECT_EQ(pc().windowsDirectory(), "C:\\WINDOWS");

    // Files that the host put there are seen as a FAT disk would hold them.
    std::ofstream(pcFolder() / "c" / "inkdrv.drv") << "driver";
    // Written on the host because the PC would cut this name on creation. Without its spaces it
    // starts with LONGFI, so it is seen as LONGFI~1.TXT.
    std::ofstream(pcFolder() / "c" / "Long File Name.txt") << "long";
    EXPECT_EQ(pc().resolve("c:\\inkdrv.drv").dosPath(), "C:\\INKDRV.DRV");
    EXPECT_TRUE(pc().resolve("C:\\LONGFI~1.TXT").exists);
    std::vector<std::string> listed;
    auto search = pc().storage().search(pc().resolve("C:\\"), "*.*", 0);
    while (const auto entry = search.value->next())
        listed.push_back(entry->name);
    // An exact comparison, so an extra entry or another order fails as well.
    EXPECT_EQ(listed, (std::vector<std::string>{"INKDRV.DRV", "LONGFI~1.TXT"}));
}

TEST_F(PathsTest, LongNamesHaveShortNamesNumberedInNameOrder)
{
    writeFile("C:\\Program Files\\a.txt", "");
    writeFile("C:\\Program Data\\b.txt", "");
    fs::create_directory(pcFolder() / "c" / "PROGRA~1"); // a real short name keeps its number
    // The names are read after the three folders exist, since a short name depends on its
    // neighbours.
    const auto names = Machine::namesIn(pcFolder() / "c");
    // Both long names shorten to PROGRA. Number 1 is taken by the real folder, so "Program Data"
    // gets 2 and "Program Files" gets 3, although the latter was created first.
    EXPECT_EQ(shortNameFor("Program Data", names), "PROGRA~2");
    EXPECT_EQ(shortNameFor("Program Files", names), "PROGRA~3");
    EXPECT_EQ(shortNameFor("readme.txt", names), "README.TXT");
    // The last dot alone separates the extension; the others are dropped, so MYLONGNAME becomes
    // MYLONG~1 and html becomes HTM.
    EXPECT_EQ(shortNameFor("my.long.name.html", names), "MYLONG~1.HTM");
    EXPECT_EQ(pc().resolve("C:\\PROGRA~3\\A.TXT").dosPath(), "C:\\Program Files\\a.txt");
}

TEST_F(PathsTest, DrivesOfEveryKind)
{
    const auto share = newHostFolder();
    const auto disk = newHostFolder();
    std::ofstream(share / "Queue.dat") << "queued";
    std::ofstream(disk / "SETUP.EXE") << "setup";
    pc().mapDrive({'N', DriveKind::Network, share, "\\\\SERVER\\PRINT"});
    pc().mapDrive({'R', DriveKind::CdRom, disk, {}, true});

    // An empty drive that exists answers NotReady, unlike the unmapped Q: below, which is
    // InvalidDrive.
    EXPECT_EQ(pc().resolve("A:\\SETUP.EXE").error, DosError::NotReady);
    ASSERT_TRUE(pc().insertDisk('A', disk));
    EXPECT_TRUE(pc().resolve("a:setup.exe").exists);
    EXPECT_EQ(pc().resolve("Q:\\x").error, DosError::InvalidDrive);

    // A share path is matched, ignoring case, with the network name of a mapped drive, so it
    // reaches the same host file as N:.
    const auto unc = pc().resolve("\\\\server\\print\\queue.dat");
    EXPECT_TRUE(unc.exists);
    EXPECT_EQ(unc.host, pc().resolve("N:\\QUEUE.DAT").host);
    EXPECT_EQ(pc().resolve("\\\\other\\share\\x").error, DosError::PathNotFound);

    EXPECT_EQ(pc().storage()
                  .open(pc().resolve("R:\\SETUP.EXE"), Access::Write, Sharing::DenyNone, Disposition::OpenExisting)
                  .error,
              DosError::WriteProtected);
    EXPECT_TRUE(pc().storage()
                    .open(pc().resolve("R:\\SETUP.EXE"), Access::Read, Sharing::DenyNone, Disposition::OpenExisting)
                    .ok());

    pc().mapDrive({'S', DriveKind::Network, share, "\\\\SERVER\\DISKS", true});
    // The folder is the one behind N:, but this share was mapped read-only, and the share path
    // takes that from its own drive.
    EXPECT_TRUE(pc().resolve("\\\\SERVER\\DISKS\\QUEUE.DAT").readOnly);
    // The host folder does not exist, which makes the drive not ready rather than unknown.
    pc().mapDrive({'M', DriveKind::Network, share / "gone", "\\\\SERVER\\GONE"});
    EXPECT_EQ(pc().resolve("M:\\X").error, DosError::NotReady);
    EXPECT_TRUE(pc().insertDisk('R', share)); // a CD drive takes another disc
    EXPECT_TRUE(pc().resolve("R:\\QUEUE.DAT").exists);
    ASSERT_TRUE(pc().insertDisk('R', disk));

    // All of it is the PC's lasting state.
    reboot();
    // The checks after the reboot map nothing again, so the disk in A:, the share and the
    // read-only mark come from what was saved.
    EXPECT_TRUE(pc().resolve("A:\\SETUP.EXE").exists);
    EXPECT_TRUE(pc().resolve("N:\\QUEUE.DAT").exists);
    EXPECT_TRUE(pc().drive('R')->readOnly);
}

TEST_F(PathsTest, TheCurrentDirectoryIsKeptForEachDrive)
{
    EXPECT_EQ(pc().currentDirectory(), "C:\\");
    EXPECT_EQ(pc().changeDirectory("windows\\system"), DosError::None);
    EXPECT_EQ(pc().currentDirectory(), "C:\\WINDOWS\\SYSTEM");
    // A file is no place to change to. The failed call leaves the current directory alone, as the
    // next check shows.
    EXPECT_EQ(pc().changeDirectory("C:\\WINDOWS\\WIN.INI"), DosError::PathNotFound);
    EXPECT_EQ(pc().resolve("x.dll").dosPath(), "C:\\WINDOWS\\SYSTEM\\x.dll");
}

TEST_F(PathsTest, BareNamesAreSearchedInTheWindowsOrder)
{
    writeFile("C:\\WINDOWS\\SYSTEM\\PAGEKIT.DLL", "system");
    writeFile("C:\\APP\\PAGEKIT.DLL", "program");
    writeFile("C:\\APP\\ONLYHERE.DLL", "program");
    // The current directory is still the root, which holds no such file, so the system folder
    // comes next and wins over the program's folder.
    EXPECT_EQ(pc().search("pagekit.dll", "C:\\APP").dosPath(), "C:\\WINDOWS\\SYSTEM\\PAGEKIT.DLL");
    EXPECT_EQ(pc().search("onlyhere.dll", "C:\\APP").dosPath(), "C:\\APP\\ONLYHERE.DLL");
    EXPECT_EQ(pc().search("missing.dll", "C:\\APP").error, DosError::FileNotFound);
    ASSERT_EQ(pc().changeDirectory("C:\\APP"), DosError::None);
    // Once C:\APP is the current directory, its copy comes before the one in the system folder.
    EXPECT_EQ(pc().search("PAGEKIT.DLL").dosPath(), "C:\\APP\\PAGEKIT.DLL");
}

TEST_F(PathsTest, ThePersonalityIsKeptInThePcFolder)
{
    Personality nt;
    nt.windows = WindowsVersion::Nt4;
    nt.hardware = Hardware::Pc98;
    nt.administrator = false;
    nt.codePage = 932;
    boot(nt);
    // This boot is given no personality, so the values checked below have to come from the folder.
    reboot();
    EXPECT_EQ(pc().personality().windows, WindowsVersion::Nt4);
    EXPECT_EQ(pc().personality().hardware, Hardware::Pc98);
    EXPECT_FALSE(pc().personality().administrator);
    EXPECT_EQ(pc().personality().codePage, 932);
    EXPECT_EQ(pc().systemDirectory(), "C:\\WINNT\\SYSTEM32");
    EXPECT_TRUE(pc().resolve(pc().systemDirectory()).isDirectory);
}

TEST_F(PathsTest, ACopiedPcFolderIsAPcOfItsOwn)
{
    writeFile("C:\\WINDOWS\\WIN.INI", "[windows]\r\n");
    const auto copy = newHostFolder() / "copy";
    fs::copy(pcFolder(), copy, fs::copy_options::recursive);
    // The first PC is still running here, so its claim on its folder must not travel with the
    // copy. The host path below must lie in the copy, not in the folder it was taken from.
    const auto copied = Machine::boot(copy);
    const auto where = copied->resolve("C:\\WINDOWS\\WIN.INI");
    EXPECT_TRUE(where.exists);
    EXPECT_EQ(where.host, copy / "c" / "WINDOWS" / "WIN.INI");
}

TEST_F(PathsTest, ASecondLauncherOnTheSameFolderGetsAClearError)
{
    // The fixture's PC already holds this folder. The boot must throw MachineError; returning
    // normally reaches FAIL, and an exception of another type fails the test too.
    try {
        Machine::boot(pcFolder());
        FAIL() << "a second PC booted in a folder in use";
    } catch (const MachineError& error) {
        EXPECT_NE(std::string(error.what()).find("already running"), std::string::npos) << error.what();
    }
}

} // namespace
