/*
 * Runs the reading, storing, merging and down-levelling of a driver settings record against
 * storage held in maps, so that no Windows registry or profile file is touched. A read may take
 * the record from printer data, from a port's environment or from single profile keys, and it can
 * store what it built in a faster place for the next reader. Each storing call adds an entry to
 * one log, which lets a test check the order of the writes as well as the resulting record. A
 * first read may itself store something, so tests that judge a later step clear the log in
 * between.
 */
#include "src/driver/model/build_model_block.h"
#include "src/driver/settings/settings_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace inkdrv;

// The places a record is kept, held in memory: the string table's captions, printer data, port environments, and
// profile sections of win.ini or another profile file.
class MemoryPlaces : public SettingsPlaces {
public:
    // Set to false, this sends the store to the port's environment, as the tests for Windows 3.1
    // and for changed keys do.
    bool printerData = true;
    std::map<std::string, std::vector<std::uint8_t>> values;           // by value name
    std::map<std::string, std::vector<std::uint8_t>> environment;      // by port
    // getProfileString and deleteSection take no file name and work on "|section", so a test must
    // seed keys under that spelling for them to be found.
    std::map<std::string, std::map<std::string, std::string>> profile; // "file|section" -> keys
    // One log for all kinds of place, in call order; broadcasts are counted apart and leave no
    // entry here.
    std::vector<std::string> writes;
    int broadcasts = 0;

    std::optional<std::string> caption(std::uint16_t id) override
    {
        // The captions double as profile key names: a test seeds "Brightness" and "Copies" and
        // finds them read. An id that is not listed gives no caption.
        static const std::map<std::uint16_t, std::string> captions = {
            {1000, "Copies"},
            {1001, "Orientation"},
            {1002, "In Tray"},
            {1003, "Paper Type"},
            {1004, "Paper Size"},
            {1005, "Resolution"},
            {1006, "Print Quality"},
            {1007, "Colour Format"},
            {1008, "Render Type"},
            {1009, "Brightness"},
            {1010, "Contrast"},
            {1011, "Saturation"},
            {1012, "Red Balance"},
            {1013, "Green Balance"},
            {1014, "Blue Balance"},
            {1015, "Collate"},
            {1016, "Reverse Print"},
            {1017, "Adj Dot Size"},
            {1019, "Colour Control Bitmap"},
            {1020, "Document Type"},
            {1021, "Custom Width"},
            {1022, "Custom Height"},
            {1023, "ICM Method"},
            {1024, "ICM Intent"},
        };
        const auto found = captions.find(id);
        return found == captions.end() ? std::nullopt : std::optional(found->second);
    }
    bool offersPrinterData() override { return printerData; }
    std::optional<std::vector<std::uint8_t>> readPrinterData(std::string_view, std::string_view name,
                                                             std::size_t room) override
    {
        const auto found = values.find(std::string(name));
        if (found == values.end())
            return std::nullopt;
        auto bytes = found->second;
        // Cuts the value to the caller's room but does not pad it, so a short stored record comes
        // back short and the store has to widen it.
        bytes.resize(std::min(bytes.size(), room));
        return bytes;
    }
    std::optional<std::string> printerModel(std::string_view) override { return std::nullopt; }
    bool writePrinterData(std::string_view, std::string_view name, std::span<const std::uint8_t> bytes) override
    {
        values[std::string(name)].assign(bytes.begin(), bytes.end());
        writes.push_back("printer data");
        return true;
    }
    int getEnvironment(std::string_view port, std::span<std::uint8_t> buffer) override
    {
        const auto found = environment.find(std::string(port));
        if (found == environment.end())
            return 0;
        // Copies no more than the buffer holds, yet the full stored size is returned, so a caller
        // can tell that its buffer was too small. An unknown port gives 0 and leaves the buffer
        // alone.
        std::memcpy(buffer.data(), found->second.data(), std::min(buffer.size(), found->second.size()));
        return int(found->second.size());
    }
    void setEnvironment(std::string_view port, std::span<const std::uint8_t> bytes) override
    {
        environment[std::string(port)].assign(bytes.begin(), bytes.end());
        writes.push_back("environment");
    }
    std::uint16_t getProfileInt(std::string_view file, std::string_view section, std::string_view key,
                                int defaultValue) override
    {
        // Indexing the map creates an empty section when there is none; the lookup then falls
        // through to the default.
        const auto& keys = profile[std::string(file) + "|" + std::string(section)];
        const auto found = keys.find(std::string(key));
        // Text is parsed as an int and cut to 16 bits: "65531" stays 65531, which a signed field
        // reads as -5, and a default of -1 comes back as 65535. Text that is not a number makes
        // std::stoi throw.
        return std::uint16_t(found == keys.end() ? defaultValue : std::stoi(found->second));
    }
    std::string getProfileString(std::string_view section, std::string_view key, std::string_view fallback) override
    {
        const auto& keys = profile["|" + std::string(section)];
        const auto found = keys.find(std::string(key));
        return found == keys.end() ? std::string(fallback) : found->second;
    }
    void writeProfileString(std::string_view file, std::string_view section, std::string_view key,
                            std::string_view value) override
    {
        profile[std::string(file) + "|" + std::string(section)][std::string(key)] = value;
        writes.push_back(std::string(key) + "=" + std::string(value));
    }
    void deleteSection(std::string_view section) override
    {
        profile.erase("|" + std::string(section));
        // Logged even if the section did not exist, so the entry shows that deletion was asked
        // for, not that keys were lost.
        writes.push_back("deleted " + std::string(section));
    }
    void broadcastDevModeChange(std::string_view) override { ++broadcasts; }
};

constexpr const char* kDevice = "NORIK Corvex COLOR 5290";
constexpr const char* kSection = "NORIK Corvex COLOR 5290,LPT1";

class SettingsStore : public testing::Test {
protected:
    std::vector<std::uint8_t> bytes = model::buildModelBlock();
    model::ModelView block{bytes};
    MemoryPlaces places;
    SettingsEnvironment environment{.countryCode = 49};
    // Counts the calls of the callback that read() hands to ReadSettings, over all reads of one
    // test.
    int normalised = 0;

    DriverSettings read(std::string_view profile = {})
    {
        DriverSettings record{};
        // The port goes in as lower case with its colon, while the seeded sections use kSection,
        // so a read finds its keys only through the normalised section name.
        ReadSettings(kDevice, "lpt1:", profile, record, block, environment, places,
                     [this](DriverSettings&) { ++normalised; });
        return record;
    }
};

TEST_F(SettingsStore, SectionNamesUpperCaseThePortWithoutItsColon)
{
    EXPECT_EQ(SectionName(kDevice, "lpt1:"), kSection);
    EXPECT_EQ(SectionName("X", "\\\\server\\queue"), "X,\\\\SERVER\\QUEUE");
}

TEST_F(SettingsStore, KeysMoveIntoThePrinterDataOnFirstUse)
{
    // Negative numbers are kept as unsigned 16-bit text: 65531 is 65536 - 5, hence the brightness
    // of -5 below.
    places.profile[std::string("|") + kSection] = {{"Brightness", "65531"}, {"Copies", "3"}, {"CURMANIDX", "9"}};
    const auto record = read();
    EXPECT_EQ(record.brightness, -5);
    EXPECT_EQ(record.dm.dmCopies, 3);
    EXPECT_EQ(record.CURMANIDX, 9);
    // The order matters: the record is in the printer data before its old section goes, so a
    // failure in between cannot lose the settings.
    EXPECT_EQ(places.writes, (std::vector<std::string>{"printer data", std::string("deleted ") + kSection}));
    // The next reader finds the record in the printer data as it was stored.
    places.writes.clear();
    const auto again = read();
    EXPECT_EQ(std::memcmp(&again, &record, sizeof record), 0);
    EXPECT_TRUE(places.writes.empty());
}

TEST_F(SettingsStore, AnOlderCopyOfTheDeviceModeIsWidened)
{
    auto record = read();
    record.brightness = 7;
    std::strcpy(record.colourBitmapPath, "C:\\OLD.BMP");
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&record);
    // 276 bytes are the public 148 and the private 128 of dmSize and dmDriverExtra. Brightness
    // lies inside them and the bitmap path behind them, so the first survives the cut and the
    // second must come from the defaults.
    places.values[""] = std::vector<std::uint8_t>(raw, raw + 276);
    places.writes.clear();
    const auto widened = read();
    EXPECT_EQ(widened.brightness, 7);
    EXPECT_STREQ(widened.colourBitmapPath, ""); // the model's default path
    EXPECT_EQ(normalised, 1);
    // Widening happens in the caller's copy; the short value stays stored as it was.
    EXPECT_TRUE(places.writes.empty());
}

TEST_F(SettingsStore, Windows31KeepsTheRecordInThePortsEnvironment)
{
    places.printerData = false;
    environment.windowsVersion = 0x030A;
    const auto first = read();
    EXPECT_EQ(places.writes, std::vector<std::string>{"environment"});
    places.writes.clear();
    // With the profile emptied, an equal second record can come only from the port's environment.
    places.profile.clear();
    const auto second = read();
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
    EXPECT_TRUE(places.writes.empty());
}

TEST_F(SettingsStore, OnlyChangedKeysAreWrittenAndEveryStoredChangeIsAnnounced)
{
    places.printerData = false;
    const auto stored = read();
    places.writes.clear();
    // Old and new record are the same object here, so there is nothing to write and nothing to
    // announce.
    WriteSettings(kDevice, "LPT1:", {}, stored, stored, places);
    EXPECT_TRUE(places.writes.empty());
    EXPECT_EQ(places.broadcasts, 0);

    auto changed = stored;
    changed.brightness = -5;
    changed.FMAXAREA = 0;
    WriteSettings(kDevice, "LPT1:", {}, stored, changed, places);
    // Single keys go out first and the whole record last. The two changes together cause one
    // broadcast, not one for each key.
    EXPECT_EQ(places.writes, (std::vector<std::string>{"Brightness=65531", "FMAXAREA=0", "environment"}));
    EXPECT_EQ(places.broadcasts, 1);
}

TEST_F(SettingsStore, PrintModeKeysHaveTheModelsDefaultsAndRefuseRowsPastTheTable)
{
    places.printerData = false;
    auto record = read();
    EXPECT_EQ(record.CURMANIDX, 1);
    EXPECT_EQ(record.NSETTINGMETHOD, 0);
    EXPECT_EQ(record.NMANUALINDEX, 1);
    EXPECT_EQ(record.NSCRPRIORITY, 2);
    EXPECT_EQ(record.NMIRROR, 0);
    EXPECT_EQ(record.FMAXAREA, 1);
    EXPECT_EQ(record.FSTANDARDAREA, 1);
    EXPECT_EQ(record.NRESOLUTIONID, 1);
    EXPECT_EQ(record.NFINESTDETAIL, -1);
    EXPECT_EQ(record.FFULLOVL, -2);
    // Row 60 lies past the print mode table, so the key is dropped in favour of the model's
    // default, 1, instead of being clamped to the last row.
    places.profile[std::string("|") + kSection]["CURMANIDX"] = "60";
    ReadPrivateKeys(kSection, record, block, places);
    EXPECT_EQ(record.CURMANIDX, 1);
}

TEST_F(SettingsStore, MergingTakesWhatTheCallersDeviceModeHolds)
{
    auto record = read();
    auto input = record;
    // The field bits name the public members to be taken over. The private ones, such as
    // mediaIndex and the two area switches, have no bit and are merged because the record is
    // recognised as this driver's.
    input.dm.dmFields = win::DM_PAPERSIZE | win::DM_COPIES | win::DM_ORIENTATION;
    input.dm.dmPaperSize = 9;
    // The paper id alone does not settle the row, since A4 has several; both area switches at 0
    // lead to index 3.
    input.FMAXAREA = 0;
    input.FSTANDARDAREA = 0;
    input.dm.dmCopies = 20000;
    input.dm.dmOrientation = 2;
    input.mediaIndex = 3;
    MergeInput(record, {reinterpret_cast<const std::uint8_t*>(&input), sizeof input}, block);
    EXPECT_EQ(record.paperSizeIndex, 3); // the fourth A4 row
    EXPECT_EQ(record.dm.dmCopies, 9999);
    EXPECT_EQ(record.dm.dmOrientation, 2);
    EXPECT_EQ(record.mediaIndex, 3);

    // A record of this driver in the other form is still this driver's: its sizes add up the same.
    auto old = read();
    // 68 + 208 makes the same 276 as 148 + 128, so the private part starts at the same place in
    // both forms.
    old.dm.dmSpecVersion = win::DM_SPECVERSION_31;
    old.dm.dmSize = 68;
    old.dm.dmDriverExtra = 208;
    old.mediaIndex = 5;
    // As a program made for Windows 3.1 gets it back: no field bits for the colour management, which it cannot see.
    old.dm.dmFields &= 0x5B1F;
    old.dm.dmICMMethod = 1;
    old.dm.dmICMIntent = 1;
    MergeInput(record, {reinterpret_cast<const std::uint8_t*>(&old), 276}, block);
    EXPECT_EQ(record.mediaIndex, 5);
    EXPECT_EQ(record.dm.dmICMMethod, 1u);
    EXPECT_EQ(record.dm.dmICMIntent, 1u);
    old.dm.dmICMMethod = 2;
    MergeInput(record, {reinterpret_cast<const std::uint8_t*>(&old), 276}, block);
    EXPECT_EQ(record.dm.dmICMMethod, 259u) << "method 2 of an old record stands for the model's own";

    // A short device mode is read no further than it reaches.
    auto shortMode = read();
    shortMode.dm.dmDriverExtra = 0;
    shortMode.dm.dmFields = win::DM_COPIES;
    shortMode.dm.dmCopies = 4;
    shortMode.mediaIndex = 6;
    // The span ends after the 148 public bytes, so the 6 in mediaIndex is out of reach and the 5
    // of the previous merge stays. All merges in this test build on the same record.
    MergeInput(record, {reinterpret_cast<const std::uint8_t*>(&shortMode), 148}, block);
    EXPECT_EQ(record.dm.dmCopies, 4);
    EXPECT_EQ(record.mediaIndex, 5);
}

TEST_F(SettingsStore, OldApplicationsGetTheWindows31Header)
{
    auto record = read();
    // Sets the three bits first, so that finding them clear afterwards proves that the adjustment
    // removed them.
    record.dm.dmFields |= win::DM_PRINTQUALITY | win::DM_YRESOLUTION | win::DM_COLLATE;
    AdjustForOldApplications(record.dm, true);
    EXPECT_EQ(record.dm.dmSpecVersion, 0x30A);
    EXPECT_EQ(record.dm.dmSize, 68);
    EXPECT_EQ(record.dm.dmDriverExtra, 208);
    EXPECT_EQ(record.dm.dmFields & (win::DM_PRINTQUALITY | win::DM_YRESOLUTION | win::DM_COLLATE), 0u);
    // The old header has no use for the upper half of the field bits, where the colour management
    // flags lie.
    EXPECT_EQ(record.dm.dmFields >> 16, 0u);
}

} // namespace
