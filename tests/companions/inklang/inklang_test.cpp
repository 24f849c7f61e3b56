#include "companions/inklang/inklang.h"
#include "platform/kernel/moduleblock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// Every control of the driver's pages and dialogs that the driver gives a tip has its text.
TEST(Inklang, HasATipForEveryControlThePagesExplain)
{
    const auto block = inklangBlock();
    std::vector<win::WORD> ids;
    for (win::WORD id = 5000; id <= 5063; ++id)
        if ((id < 5010 || id > 5015) && id != 5019)
            ids.push_back(id);
    for (const auto id : ids)
        EXPECT_GT(stringOf(block, id).size(), 10u) << id;
}

// The chosen feeder is drawn over the printer picture at its hot spot, (44, 6)-(92, 22): a picture of the spot's
// size, so that nothing of it reaches beyond the feeder.
TEST(Inklang, TheChosenFeederIsAsLargeAsItsPlaceInThePrinter)
{
    const auto block = inklangBlock();
    const auto* feeder = block.find(win::WORD(2), win::WORD(2002));
    ASSERT_NE(feeder, nullptr);
    ASSERT_GE(feeder->data.size(), 12u);
    const auto longAt = [&](std::size_t at) {
        std::int32_t value;
        std::memcpy(&value, feeder->data.data() + at, 4);
        return value;
    };
    EXPECT_EQ(longAt(4), 92 - 44);
    EXPECT_EQ(std::abs(longAt(8)), 22 - 6);
}

} // namespace
