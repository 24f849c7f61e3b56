/*
 * Reads the built resbank.dll straight from disk as a module block and checks a few of its texts
 * by string id, with one helper that walks the packed string tables.
 */
#include "companions/resbank/resbank.h"
#include "platform/kernel/moduleblock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A string of a 16-bit string table: block id / 16 + 1 holds 16 strings, each a length byte and its characters.
std::string stringOf(const win::block::ModuleBlock& block, win::WORD id)
{
    const auto* table = block.find(win::WORD(6), win::WORD(id / 16 + 1));
    if (!table)
        return {};
    // Entries have no index, so the walk steps over id % 16 of them: id 35 is in block 3, behind
    // three skipped strings.
    std::size_t at = 0;
    for (int k = 0; k < id % 16 && at < table->data.size(); ++k)
        at += 1 + table->data[at];
    // A table that ends early gives an empty string, just like a missing one.
    if (at >= table->data.size())
        return {};
    return std::string(reinterpret_cast<const char*>(table->data.data()) + at + 1, table->data[at]);
}

TEST(Resbank, HoldsTheJournalWritersTextsAndTheStandardPaperNames)
{
    const auto read = win::block::readFileBlock(std::string(CORVEX_MODULE_DIR) + "/resbank.dll");
    ASSERT_TRUE(read.block);
    EXPECT_EQ(stringOf(*read.block, resbank::IDS_FILE_PORT), "FILE");
    EXPECT_EQ(stringOf(*read.block, resbank::IDS_MESSAGE_FORMAT), "%s\n\n%s");
    EXPECT_LE(stringOf(*read.block, resbank::IDS_MESSAGE_FORMAT).size(), 80u);
    EXPECT_EQ(stringOf(*read.block, resbank::IDS_PAPER_NAME_BASE + 9), "A4");
    EXPECT_EQ(stringOf(*read.block, resbank::IDS_PAPER_NAME_BASE + 20), "Envelope #10");
}

} // namespace
