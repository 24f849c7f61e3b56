/*
 * Opens one file twice under different access and sharing modes and checks which pairs are let
 * through. A table of cases drives the first two tests, once within one PC and once between two
 * PCs that map the same host folder. The last test sets a loaded module against writing, renaming
 * and deleting. An opening or a hold lasts as long as the object that was returned, so the order
 * in which these objects are cleared is part of each test.
 */
#include "platform/machine/storage.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace win::machine;

// One side of a case: what the opening does itself, and what it denies to others.
struct Opening {
    Access access;
    Sharing sharing;
};

// What DOS allows: an opening is refused when it does what an earlier one denies, or denies what an earlier one does.
struct ShareCase {
    Opening first;
    Opening second;
    bool allowed;
};

// The rule works in both directions. In the second row the newcomer writes, which the first
// denies; in the third the first denies nothing, but the newcomer wants the file exclusively while
// it is being read. Two writers pass in the fifth row, because only reading is denied there.
const ShareCase kShareCases[] = {
    {{Access::Read, Sharing::DenyWrite}, {Access::Read, Sharing::DenyWrite}, true},
    {{Access::Read, Sharing::DenyWrite}, {Access::Write, Sharing::DenyNone}, false},
    {{Access::Read, Sharing::DenyNone}, {Access::ReadWrite, Sharing::Exclusive}, false},
    {{Access::Write, Sharing::DenyRead}, {Access::Read, Sharing::DenyNone}, false},
    {{Access::Write, Sharing::DenyRead}, {Access::Write, Sharing::DenyNone}, true},
    {{Access::ReadWrite, Sharing::DenyNone}, {Access::Read, Sharing::DenyWrite}, false},
    {{Access::ReadWrite, Sharing::Exclusive}, {Access::Read, Sharing::Compatibility}, false},
    {{Access::Read, Sharing::Compatibility}, {Access::Read, Sharing::Compatibility}, true},
};

class SharingTest : public corvex::test::PcTest {
protected:
    // The path is resolved anew at each call. The result owns the opened file, so a caller that
    // drops it closes the file at once, while one that wants the modes to stay in force must keep
    // it in a variable.
    static Outcome<std::unique_ptr<OpenedFile>> open(Machine& on, std::string_view path, Opening how,
                                                     Disposition disposition = Disposition::OpenExisting)
    {
        return on.storage().open(on.resolve(path), how.access, how.sharing, disposition);
    }
};

TEST_F(SharingTest, ShareModesHoldBetweenOpenings)
{
    writeFile("C:\\DATA.BIN", "data");
    for (const auto& c : kShareCases) {
        auto first = open(pc(), "C:\\DATA.BIN", c.first);
        ASSERT_TRUE(first.ok());
        // Spelled in lower case on purpose: the modes belong to the file, not to the path text
        // used to reach it.
        auto second = open(pc(), "c:\\data.bin", c.second);
        EXPECT_EQ(second.ok(), c.allowed);
        EXPECT_EQ(second.error, c.allowed ? DosError::None : DosError::SharingViolation);
        // Both openings must be gone before the check below, or it would meet the modes of this
        // row instead of a free file.
        second = {};
        first = {};
        // Once the first is closed, nothing stands in the way.
        EXPECT_TRUE(open(pc(), "C:\\DATA.BIN", c.second).ok());
    }
}

TEST_F(SharingTest, ShareModesHoldBetweenTwoPcsOnOneNetworkFolder)
{
    // Each PC has its own folder for its own drives; this one is the only folder they share, so a
    // refusal has to come from the network file.
    const auto shared = newHostFolder();
    std::ofstream(shared / "JOB.JNL") << "journal";
    corvex::test::TemporaryFolder otherFolder;
    auto other = Machine::boot(otherFolder.path());
    for (auto* machine : {&pc(), other.get()})
        machine->mapDrive({'N', DriveKind::Network, shared, "\\\\SERVER\\SPOOL"});

    for (const auto& c : kShareCases) {
        auto mine = open(pc(), "N:\\JOB.JNL", c.first);
        ASSERT_TRUE(mine.ok());
        // The second PC uses the UNC name and the first its drive letter, yet both reach one file.
        // This opening is a temporary that closes at the end of the statement.
        EXPECT_EQ(open(*other, "\\\\server\\spool\\job.jnl", c.second).ok(), c.allowed);
    }
    // Denying nothing to other openings still does not allow a deletion: being open is enough to
    // refuse it.
    auto held = open(pc(), "N:\\JOB.JNL", {Access::Read, Sharing::DenyNone});
    EXPECT_EQ(other->storage().remove(other->resolve("N:\\JOB.JNL")), DosError::SharingViolation);
}

TEST_F(SharingTest, ALoadedModuleCannotBeOverwrittenRenamedOrDeleted)
{
    writeFile("C:\\WINDOWS\\SYSTEM\\INKDRV.DRV", "module");
    const auto module = pc().resolve("C:\\WINDOWS\\SYSTEM\\INKDRV.DRV");
    auto hold = pc().storage().holdAsLoaded(module);
    ASSERT_TRUE(hold.ok());

    EXPECT_EQ(open(pc(), module.dosPath(), {Access::Write, Sharing::Compatibility}).error, DosError::SharingViolation);
    EXPECT_FALSE(open(pc(), module.dosPath(), {Access::Write, Sharing::DenyNone}, Disposition::CreateAlways).ok());
    EXPECT_EQ(readFile(module.dosPath()), "module"); // a refused create must not empty the file
    EXPECT_EQ(pc().storage().rename(module, pc().resolve("C:\\WINDOWS\\SYSTEM\\OLD.DRV")), DosError::SharingViolation);
    EXPECT_EQ(pc().storage().remove(module), DosError::SharingViolation);
    EXPECT_TRUE(open(pc(), module.dosPath(), {Access::Read, Sharing::DenyNone}).ok()); // reading is fine

    // Clearing the result ends the hold, after which the same create that was refused above
    // succeeds.
    hold = {};
    EXPECT_TRUE(open(pc(), module.dosPath(), {Access::Write, Sharing::DenyNone}, Disposition::CreateAlways).ok());
    EXPECT_EQ(pc().storage().remove(pc().resolve(module.dosPath())), DosError::None);
}

} // namespace
