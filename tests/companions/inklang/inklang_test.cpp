#include "companions/inklang/inklang.h"
#include "platform/kernel/moduleblock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace win::block;

ModuleBlock inklangBlock()
{
    auto result = readFileBlock(std::string(CORVEX_MODULE_DIR) + "/inklang.dll");
    EXPECT_TRUE(result.block);
    return result.block.value_or(ModuleBlock{});
}

// A string of a 16-bit string table: block id / 16 + 1 holds 16 strings, each a length byte and its characters.
std::string stringOf(const ModuleBlock& block, win::WORD id)
{
    const auto* table = block.find(win::WORD(6), win::WORD(id / 16 + 1));
    if (!table)
        return {};
    std::size_t at = 0;
    for (int k = 0; k < id % 16 && at < table->data.size(); ++k)
        at += 1 + table->data[at];
    if (at >= table->data.size())
        return {};
    return std::string(reinterpret_cast<const char*>(table->data.data()) + at + 1, table->data[at]);
}

TEST(Inklang, ListsTheShippedModelFirst)
{
    const auto block = inklangBlock();
    const auto* list = block.find(inklang::kModelNameListType, inklang::kModelNameListId);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->data.size(), 2 + inklang::kModelNameRoom);
    EXPECT_EQ(list->data[0] | list->data[1] << 8, 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(list->data.data() + 2), "NORIK Corvex COLOR 5290");
}

TEST(Inklang, NamesTheRowsOfTheModelsData)
{
    const auto block = inklangBlock();
    const std::pair<win::WORD, std::string> names[] = {
        {2100, "Plain paper"},     {2107, "Iron-on transfer paper"},
        {2206, "Envelope C5"},     {2300, "Black"},
        {2400, "1440 x 720 dpi"},  {2406, "120 dpi"},
        {2505, "Error diffusion"}, {20081, "Best"},
    };
    for (const auto& [id, name] : names)
        EXPECT_EQ(stringOf(block, id), name) << id;
}

} // namespace
