/*
 * Checks how a device name is matched to one of the driver's models and what is tried when the
 * name is foreign. FindModelIndex compares the name, or the model value stored for it, with the
 * list of model names. ResolveModel adds the fallbacks: an alternative name, then the devices
 * listed in win.ini. Places stands in for both stores, so no PC is needed, and ModelNames is
 * checked apart on a raw list.
 */
#include "src/driver/model/model_lookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace inkdrv::model;

class Places : public ModelLookupPlaces {
public:
    std::map<std::string, std::string> models;                // printer data's model values by device
    // A vector and not a map, because the order decides which of several matching devices is found
    // first.
    std::vector<std::pair<std::string, std::string>> devices; // win.ini [Devices], in order

    std::optional<std::string> printerModel(std::string_view device) override
    {
        const auto found = models.find(std::string(device));
        // No value is told apart from a stored one by nullopt, which leaves the device name itself
        // to be matched.
        return found == models.end() ? std::nullopt : std::optional(found->second);
    }
    std::vector<std::string> deviceNames() override
    {
        std::vector<std::string> names;
        for (const auto& [name, value] : devices)
            names.push_back(name);
        return names;
    }
    std::string deviceValue(std::string_view device) override
    {
        for (const auto& [name, value] : devices)
            if (name == device)
                return value;
        return {};
    }
};

// The short name comes first and is contained in the long one, so a search by containment alone
// would answer 0 where 1 is expected.
const std::vector<std::string> kModels = {"Corvex COLOR", "NORIK Corvex COLOR 5290"};

TEST(ModelLookup, AnExactNameWinsOverAContainedOne)
{
    Places places;
    EXPECT_EQ(FindModelIndex("NORIK Corvex COLOR 5290", kModels, places), 1);
    // Containment ignores case, and matches the shorter model in the middle of the name.
    EXPECT_EQ(FindModelIndex("My corvex color printer", kModels, places), 0);
    EXPECT_EQ(FindModelIndex("Another printer", kModels, places), -1);
    // The printer data's model value stands for a renamed printer's name.
    places.models["Office"] = "NORIK Corvex COLOR 5290";
    EXPECT_EQ(FindModelIndex("Office", kModels, places), 1);
}

TEST(ModelLookup, DoubleByteCharactersAreComparedWhole)
{
    Places places;
    const auto isLead = [](unsigned char c) { return c >= 0x81 && c <= 0x9F; };
    const std::vector<std::string> models = {"\x83\x41"};
    // The trail byte of a double-byte character never starts a match, nor matches a letter's other case.
    EXPECT_EQ(FindModelIndex("x\x83\x41y", models, places, isLead), 0);
    // 0x81 is a lead byte and takes 0x83 as its trail, so the 0x41 left over stands alone and
    // matches nothing.
    EXPECT_EQ(FindModelIndex("\x81\x83\x41", models, places, isLead), -1);
    EXPECT_EQ(FindModelIndex("\x83\x61", models, places, isLead), -1);
}

TEST(ModelLookup, AForeignNameFallsBackOnTheAlternativeThenOnWinIni)
{
    Places places;
    places.devices = {{"Plotter", "plotdrv,LPT1:"},
                      {"NORIK Corvex COLOR 5290 on the second port", "inkdrv,LPT2:"},
                      {"NORIK Corvex COLOR 5290", "inkdrv,LPT1:,COM1:"}};
    auto resolved = ResolveModel("Foreign", "", "NORIK Corvex COLOR 5290", kModels, places);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->deviceName, "NORIK Corvex COLOR 5290");
    // The port is found without regard to case and also as the second port of an entry.
    resolved = ResolveModel("Foreign", "com1:", "", kModels, places);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->deviceName, "NORIK Corvex COLOR 5290");
    resolved = ResolveModel("Foreign", "", "", kModels, places);
    ASSERT_TRUE(resolved);
    // Without a port the first fitting device in list order is taken, past the plotter, and its
    // 42-character name is cut to 31.
    EXPECT_EQ(resolved->deviceName, std::string("NORIK Corvex COLOR 5290 on the second port").substr(0, 31));
    // No device is on that port, so there is no result, although devices of this driver exist.
    EXPECT_FALSE(ResolveModel("Foreign", "LPT3:", "", kModels, places));
}

TEST(ModelLookup, TheListIsReadWithinItsBytes)
{
    // A two-byte count followed by names of 32 bytes, padded with zeros.
    std::vector<std::uint8_t> list(2 + 32);
    list[0] = 2; // claims two names, holds one
    std::memcpy(list.data() + 2, "NORIK Corvex COLOR 5290", 23);
    EXPECT_EQ(ModelNames(list), std::vector<std::string>{"NORIK Corvex COLOR 5290"});
    EXPECT_TRUE(ModelNames({}).empty());
}

} // namespace
