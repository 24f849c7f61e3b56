/*
 * Looks up a two-entry export table by name and by ordinal, and calls what it finds through the
 * typed descriptors.
 */
#include "platform/kernel/exports.h"

#include <gtest/gtest.h>

namespace {
using win::WORD;

int add(int a, int b)
{
    return a + b;
}
int negate(int a)
{
    return -a;
}

inline constexpr win::Export<1, "ADD", int(int, int)> ADD;
inline constexpr win::Export<7, "", int(int)> NEGATE; // by ordinal only

const win::ExportEntry table[] = {win::exported(ADD, &add), win::exported(NEGATE, &negate)};

TEST(Exports, AreFoundByOrdinalAndByNameIgnoringCase)
{
    // The descriptor supplies the signature, so the pointer found can be called without a cast.
    const auto byName = win::typedExport(win::findExport(table, "add"), ADD);
    const auto byOrdinal = win::typedExport(win::findExport(table, WORD{1}), ADD);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName, byOrdinal);
    EXPECT_EQ(byName(2, 3), 5);
    EXPECT_EQ(win::typedExport(win::findExport(table, WORD{7}), NEGATE)(4), -4);
}

TEST(Exports, MissingOnesAnswerNull)
{
    EXPECT_EQ(win::findExport(table, "SUBTRACT"), nullptr);
    // The table has two entries, but their ordinals are 1 and 7: the number is matched, not used
    // as a position.
    EXPECT_EQ(win::findExport(table, WORD{2}), nullptr);
    // An export without a name cannot be reached by an empty name.
    EXPECT_EQ(win::findExport(table, ""), nullptr);
}

} // namespace
