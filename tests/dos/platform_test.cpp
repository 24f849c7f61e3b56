#include "platform/dos/files.h"

#include <gtest/gtest.h>

namespace {

TEST(DosFiles, WildcardsFollowTheDirectoryEntryRules)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"NKUTPI00.DXT", "NKUTPI**.DXT", true},
        {"nkutpi1f.dxt", "NKUTPI**.DXT", true},
        {"NKUTPI0.DXT", "NKUTPI**.DXT", true},
        {"NKUTPIA.TXT", "NKUTPI**.DXT", false},
        {"ABC", "*.*", true},
        {"ABC.D", "A?C.*", true},
        {"ABCD.D", "A?C.*", false},
        {"LONGFILENAME.TXT", "*.*", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dos::matchesDosPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

} // namespace
