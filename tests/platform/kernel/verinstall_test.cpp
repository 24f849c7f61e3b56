/*
 * Installs one small library file again and again under different conditions and checks the result
 * flags, the text of the installed file and the names left in the target folder. The source is
 * written on one folder of the test PC, plain or compressed, and the installer copies it to the
 * system folder. When it may not replace the installed file, the new one stays there under a
 * temporary name, and a second, forced call with that name finishes the job. A folder listing
 * taken before the call shows whether anything was left behind.
 */
#include "platform/kernel/files.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/verinstall.h"
#include "platform/kernel/version.h"
#include "platform/lzexpand/lzexpand.h"
#include "platform/lzexpand/szdd.h"
#include "platform/machine/storage.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace win;

constexpr const char* kDisk = "C:\\DISK";
constexpr const char* kTarget = "C:\\WINDOWS\\SYSTEM";
// This has to stay kTarget plus the name that install() passes as the destination, since the
// checks read the installed file through it.
constexpr const char* kInstalled = "C:\\WINDOWS\\SYSTEM\\PAGEKIT.DLL";

// The defaults describe an ordinary library. A test changes just the fields it is about, so that a
// difference flag in the result has one clear cause.
struct Stamp {
    FourPartVersion version{1, 0, 0, 0};
    WORD language = 0x0809;
    DWORD fileType = VFT_DLL;
};

class VerInstall : public corvex::test::PcTest {
protected:
    // A file with the given text, stamped with a version block unless none is asked for.
    void writeStamped(const std::string& dosPath, const std::string& text, std::optional<Stamp> stamp)
    {
        writeFile(dosPath, text);
        // Without a stamp the file is bare text with no version to compare, which is a case of its
        // own for the installer.
        if (!stamp)
            return;
        VersionInfo info = defaultVersion(stamp->version, "PAGEKIT.DLL", stamp->fileType);
        info.language = stamp->language;
        // The block goes behind the text, so the file still begins with it; installedText() relies
        // on that.
        ASSERT_TRUE(stampVersion(hostPathOf(dosPath).string(), info));
    }

    // Puts the source on the disk, plain or in its compressed form "PAGEKIT.DL_".
    void writeSource(const std::string& text, std::optional<Stamp> stamp, bool compressed)
    {
        const std::string plain = std::string(kDisk) + "\\PAGEKIT.DLL";
        writeStamped(plain, text, stamp);
        if (!compressed)
            return;
        // The plain file is read back after stamping, so the version block is packed together with
        // the text and the installer has to unpack the source to find it.
        const auto bytes = *readFile(plain);
        // The L is the last letter of the plain name, which the underscore replaces; the
        // compressed format keeps it in its header.
        const auto packed = szdd::compress({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, 'L');
        writeFile(compressedNameOf(plain), std::string(packed.begin(), packed.end()));
        // With the plain file gone, the installer can find only the compressed one.
        ASSERT_EQ(pc().storage().remove(pc().resolve(plain)), machine::DosError::None);
    }

    std::string sourceFile(bool compressed)
    {
        const std::string plain = std::string(kDisk) + "\\PAGEKIT.DLL";
        return compressed ? compressedNameOf(plain) : plain;
    }

    // Calls the installer with the usual names and an empty folder for the existing copy, so no
    // older file elsewhere is involved. The temporary name is handed out only when the result says
    // that such a file was left, and is cleared otherwise. Pass that name back as the source, with
    // kTarget as its folder, to finish a refused installation.
    DWORD install(UINT flags, std::string* temporary = nullptr, std::string_view source = "PAGEKIT.DLL",
                  std::string_view sourceFolder = kDisk)
    {
        char name[260] = {};
        UINT length = sizeof name;
        const DWORD result = VerInstallFile(flags, source, "PAGEKIT.DLL", sourceFolder, kTarget, "", name, &length);
        if (temporary)
            *temporary = (result & VIF_TEMPFILE) ? name : "";
        return result;
    }

    std::vector<std::string> namesInTarget() { return machine::Machine::namesIn(hostPathOf(kTarget)); }

    // The installed file's own text, before its version block.
    std::string installedText(std::size_t length) { return readFile(kInstalled).value_or("").substr(0, length); }
};

TEST_F(VerInstall, VersionsDecideWhetherTheInstalledFileIsReplaced)
{
    const Stamp v1{{1, 0, 0, 0}}, v2{{2, 0, 0, 0}}, v21{{2, 1, 0, 0}};
    // One has the version of v2 and differs in language alone. The other is compared with v21, so
    // it is both older and of another type, and both flags are expected together.
    const Stamp german{{2, 0, 0, 0}, 0x0407}, driver{{2, 0, 0, 0}, 0x0809, VFT_DRV};
    struct Case {
        const char* what;
        std::optional<Stamp> newer, installed;
        UINT flags;
        DWORD expected;
    };
    // An equal version replaces the file, and so does a missing version on either side, since
    // there is nothing to compare. Forcing turns the refusal of an older file into a plain
    // success.
    const Case cases[] = {
        {"newer", v21, v2, 0, 0},
        {"equal", v2, v2, 0, 0},
        {"older", v1, v2, 0, VIF_TEMPFILE | VIF_MISMATCH | VIF_SRCOLD},
        {"older, forced", v1, v2, VIFF_FORCEINSTALL, 0},
        {"new file without version", std::nullopt, v2, 0, 0},
        {"installed file without version", v1, std::nullopt, 0, 0},
        {"other language", german, v2, 0, VIF_TEMPFILE | VIF_MISMATCH | VIF_DIFFLANG},
        {"other type, older", driver, v21, 0, VIF_TEMPFILE | VIF_MISMATCH | VIF_SRCOLD | VIF_DIFFTYPE},
    };
    for (const bool compressed : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (compressed ? ", compressed" : ", plain"));
            // A newly booted PC for each case keeps the files of the case before it out of the
            // folder listing.
            boot(machine::Personality{});
            writeSource("new pagekit", c.newer, compressed);
            writeStamped(kInstalled, "old pagekit", c.installed);
            // Taken once the old file is in place, so the listing already holds PAGEKIT.DLL and a
            // replacement leaves it unchanged.
            const auto before = namesInTarget();

            std::string temporary;
            EXPECT_EQ(install(c.flags, &temporary), c.expected);
            const bool replaced = c.expected == 0;
            // Both texts are 11 characters long, so one length serves for either; the version
            // block behind them is left out.
            EXPECT_EQ(installedText(11), replaced ? "new pagekit" : "old pagekit");
            if (replaced) {
                EXPECT_EQ(namesInTarget(), before) << "no temporary file stays";
                continue;
            }
            // The new file waits under its temporary name; a forced call with that name puts it in place.
            ASSERT_FALSE(temporary.empty());
            EXPECT_EQ(readFile(std::string(kTarget) + "\\" + temporary).value_or("").substr(0, 11), "new pagekit");
            EXPECT_EQ(install(VIFF_FORCEINSTALL, nullptr, temporary, kTarget), 0u);
            EXPECT_EQ(installedText(11), "new pagekit");
            // The waiting file was moved and not copied: its temporary name is gone from the
            // folder.
            EXPECT_EQ(namesInTarget(), before);
        }
    }
}

TEST_F(VerInstall, TheInstalledFileKeepsTheSourceTimeButNotItsReadOnlyMark)
{
    const machine::DosTime sourceTime = machine::dosTimeOf(1998, 6, 30, 12, 0, 0);
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        boot(machine::Personality{});
        writeSource("new pagekit", Stamp{}, compressed);
        // In the compressed pass this is PAGEKIT.DL_, so the time expected on the installed file
        // is that of the packed source.
        const auto source = pc().resolve(sourceFile(compressed));
        ASSERT_EQ(pc().storage().setTime(source, sourceTime), machine::DosError::None);
        ASSERT_EQ(pc().storage().setAttributes(source, machine::AttributeReadOnly), machine::DosError::None);

        EXPECT_EQ(install(0), 0u);
        const auto installed = pc().resolve(kInstalled);
        EXPECT_EQ(*pc().storage().time(installed).value, sourceTime);
        // A mark carried over from the source would make the next installation fail as
        // write-protected.
        EXPECT_FALSE(*pc().storage().attributes(installed).value & machine::AttributeReadOnly);
        EXPECT_EQ(installedText(11), "new pagekit");
    }
}

TEST_F(VerInstall, AFileInUseStaysAndTheNewOneWaitsBesideIt)
{
    for (const bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "loaded as a module" : "opened by a program");
        boot(machine::Personality{});
        writeSource("new pagekit", Stamp{{2, 0, 0, 0}}, false);
        writeStamped(kInstalled, "old pagekit", Stamp{});
        const auto before = namesInTarget();

        // Each pass uses just one of these two; the other keeps its empty value, which is how the
        // release below knows what to let go.
        std::optional<host::ShareLock> hold;
        HFILE open = HFILE_ERROR;
        if (loaded) {
            auto held = pc().storage().holdAsLoaded(pc().resolve(kInstalled));
            ASSERT_TRUE(held.ok());
            hold = std::move(*held.value);
        } else {
            OFSTRUCT record{};
            open = OpenFile(kInstalled, &record, OF_READ | OF_SHARE_DENY_WRITE);
            ASSERT_NE(open, HFILE_ERROR);
        }
        std::string temporary;
        // Forcing overrules a version conflict but not a file that is held: the new file is left
        // under a temporary name, with flags that tell why.
        EXPECT_EQ(install(VIFF_FORCEINSTALL, &temporary),
                  VIF_TEMPFILE | VIF_CANNOTDELETE | VIF_FILEINUSE | VIF_SHARINGVIOLATION);
        EXPECT_EQ(installedText(11), "old pagekit");
        // Exactly one file more than before: the waiting one.
        EXPECT_EQ(namesInTarget().size(), before.size() + 1);

        // Both kinds of hold are released before the second call, which has to replace the very
        // file that was held.
        hold.reset();
        if (open != HFILE_ERROR)
            _lclose(open);
        EXPECT_EQ(install(VIFF_FORCEINSTALL, nullptr, temporary, kTarget), 0u);
        EXPECT_EQ(installedText(11), "new pagekit");
        EXPECT_EQ(namesInTarget(), before);
    }
}

TEST_F(VerInstall, FailuresLeaveNoFileBehind)
{
    struct Case {
        const char* what;
        bool compressed;
        bool damaged;
        bool diskFull;
        bool missing;
        DWORD expected;
    };
    // Each row breaks one thing. The full disk is tried with both forms of the source, because
    // unpacking and plain copying have to clean up alike.
    const Case cases[] = {
        {"full disk, plain source", false, false, true, false, VIF_OUTOFSPACE},
        {"full disk, compressed source", true, false, true, false, VIF_OUTOFSPACE},
        {"damaged compressed source", true, true, false, false, VIF_CANNOTREADSRC},
        {"missing source", false, false, false, true, VIF_CANNOTREADSRC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boot(machine::Personality{});
        // A file that has nothing to do with the installation gives the folder something to keep,
        // so the listing also shows that cleaning up removed no more than it should.
        writeFile(std::string(kTarget) + "\\OTHER.DLL", "unrelated");
        if (!c.missing)
            writeSource(std::string(3000, 'p'), Stamp{}, c.compressed);
        if (c.damaged) {
            // Half of the packed data is cut off, so the source opens normally and unpacking runs
            // out of input on the way.
            const auto packed = *readFile(sourceFile(true));
            writeFile(sourceFile(true), packed.substr(0, packed.size() / 2));
        }
        const auto before = namesInTarget();
        // The disk is filled only after the source has been written, which needs room itself.
        pc().faults().setDiskFull(c.diskFull);
        EXPECT_EQ(install(VIFF_FORCEINSTALL), c.expected);
        // The faults are cleared before the next case boots and writes its own files.
        pc().faults().clear();
        EXPECT_EQ(namesInTarget(), before);
    }
}

TEST_F(VerInstall, AWriteProtectedFileAndAShortBufferAreReported)
{
    writeSource("new pagekit", Stamp{}, false);
    writeStamped(kInstalled, "old pagekit", Stamp{});
    ASSERT_EQ(pc().storage().setAttributes(pc().resolve(kInstalled), machine::AttributeReadOnly),
              machine::DosError::None);

    char name[4] = {};
    UINT length = sizeof name;
    // Two troubles are reported in one result: the read-only file is not replaced even when
    // forced, and the four-byte buffer cannot take the temporary name.
    EXPECT_EQ(VerInstallFile(VIFF_FORCEINSTALL, "PAGEKIT.DLL", "PAGEKIT.DLL", kDisk, kTarget, "", name, &length),
              VIF_TEMPFILE | VIF_WRITEPROT | VIF_BUFFTOOSMALL);
    EXPECT_EQ(length, 12u); // "VER0000.TMP" and its zero
    EXPECT_EQ(installedText(11), "old pagekit");
}

TEST_F(VerInstall, AnOlderCopyElsewhereIsRemovedUnlessAskedToKeepIt)
{
    const std::string elsewhere = "C:\\WINDOWS\\PAGEKIT.DLL";
    // The two passes differ in the flag alone, so the fate of the old copy depends on nothing
    // else.
    for (const UINT flags : {UINT(0), UINT(VIFF_DONTDELETEOLD)}) {
        boot(machine::Personality{});
        // Version 2 against 1 raises no conflict, so the installation succeeds and the old copy
        // can be dealt with.
        writeSource("new pagekit", Stamp{{2, 0, 0, 0}}, false);
        writeStamped(elsewhere, "old pagekit", Stamp{});
        char name[260];
        UINT length = sizeof name;
        // The folder passed after the target says where the existing copy lies; in the other tests
        // it is empty.
        EXPECT_EQ(VerInstallFile(flags, "PAGEKIT.DLL", "PAGEKIT.DLL", kDisk, kTarget, "C:\\WINDOWS", name, &length),
                  0u);
        EXPECT_EQ(installedText(11), "new pagekit");
        // The old copy must still be there exactly when the flag was given.
        EXPECT_EQ(readFile(elsewhere).has_value(), flags == VIFF_DONTDELETEOLD);
    }
}

TEST_F(VerInstall, AFileOfTheDestinationFolderIsCopiedNotMoved)
{
    writeStamped(std::string(kTarget) + "\\PAGEKIT.NEW", "new pagekit", Stamp{});
    char name[260];
    UINT length = sizeof name;
    // Source and destination folder are the same here, as in the call that finishes a refused
    // installation, but PAGEKIT.NEW is no temporary file of the installer and must survive.
    EXPECT_EQ(VerInstallFile(VIFF_FORCEINSTALL, "PAGEKIT.NEW", "PAGEKIT.DLL", kTarget, kTarget, "", name, &length), 0u);
    EXPECT_EQ(installedText(11), "new pagekit");
    EXPECT_TRUE(readFile(std::string(kTarget) + "\\PAGEKIT.NEW"));
}

TEST_F(VerInstall, FindFileNamesTheFolderForTheFileAndWhereItIsNow)
{
    writeFile("C:\\WINDOWS\\PAGEKIT.DLL", "installed");
    writeFile("C:\\APP\\README.TXT", "installed");
    struct Case {
        UINT flags;
        const char* file;
        UINT expected;
        const char* current;
        const char* destination;
    };
    // A shared file belongs in the system folder, so finding it in C:\WINDOWS sets the flag that
    // it is not where it should be. Other files belong to the program's folder. A file found
    // nowhere gives an empty current folder and no flag.
    const Case cases[] = {
        {VFFF_ISSHAREDFILE, "PAGEKIT.DLL", VFF_CURNEDEST, "C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM"},
        {0, "README.TXT", 0, "C:\\APP", "C:\\APP"},
        {0, "NEW.TXT", 0, "", "C:\\APP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        char current[260], destination[260];
        UINT currentLength = sizeof current, destinationLength = sizeof destination;
        EXPECT_EQ(VerFindFile(c.flags, c.file, "", "C:\\APP", current, &currentLength, destination, &destinationLength),
                  c.expected);
        EXPECT_STREQ(current, c.current);
        EXPECT_STREQ(destination, c.destination);
    }
    // A file in use is reported so; a short buffer gets the length it needs.
    OFSTRUCT record{};
    // Held open with writing denied to others, the file counts as in use for the call below.
    const HFILE open = OpenFile("C:\\APP\\README.TXT", &record, OF_READ | OF_SHARE_DENY_WRITE);
    char tiny[3];
    char destination[260];
    UINT tinyLength = sizeof tiny, destinationLength = sizeof destination;
    EXPECT_EQ(VerFindFile(0, "README.TXT", "", "C:\\APP", tiny, &tinyLength, destination, &destinationLength),
              VFF_FILEINUSE | VFF_BUFFTOOSMALL);
    // "C:\APP" has six characters, and its zero makes seven.
    EXPECT_EQ(tinyLength, 7u);
    _lclose(open);
}

TEST_F(VerInstall, ProgramsFindTheServicesInVer)
{
    const HMODULE ver = GetModuleHandle("VER");
    ASSERT_NE(ver, 0);
    // The addresses are compared, so a program that looks the service up by name reaches the same
    // function that the tests above call directly.
    EXPECT_EQ(GetProcAddress(ver, VER_VERINSTALLFILE), &VerInstallFile);
    EXPECT_EQ(GetProcAddress(ver, VER_VERFINDFILE), &VerFindFile);
}

} // namespace
