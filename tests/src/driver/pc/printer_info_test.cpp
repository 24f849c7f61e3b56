// DEVICECAPABILITIES, DEVINSTALL and GETDRIVERIMAGE on a PC, with pagekit's standard paper names.
#include "platform/gdi/printerdata.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/resources.h"
#include "src/driver/info/printer_info.h"
#include "src/raster/resstrings.h"
#include "tests/src/driver/pc/driver_pc.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace inkdrv;
using inkdrv::test::kModel;
using win::machine::WindowsVersion;

// One call of the installation hook, with its texts copied so that they can be checked after the
// call has returned.
struct Installation {
    std::string device, driverPath, oldPort, newPort;
};
// Global because the hook is a plain function pointer that carries no object of the test. SetUp
// empties it, so no test sees the calls of another.
std::vector<Installation> installations;

// Stands in for the spooling system's installation routine: it notes the call and answers 1 for
// success. A null port is noted as "(none)", since a string can't be built from null.
std::int16_t noteInstallation(win::HWND, const char* device, const char* driverPath, const char* oldPort,
                              const char* newPort)
{
    installations.push_back({device, driverPath, oldPort ? oldPort : "(none)", newPort ? newPort : "(none)"});
    return 1;
}

// The tests call the information functions directly with info, which bind fills with the settings
// services, the paper name routine from pagekit and the noting hook. A test can then replace one
// of these, as the one without a hook does.
class PrinterInfo : public inkdrv::test::DriverPc {
protected:
    void SetUp() override
    {
        DriverPc::SetUp();
        // The libraries have to lie in the system directory before LoadLibrary looks for pagekit
        // by its bare name.
        for (const char* file : {"pagekit.dll", "resbank.dll"})
            std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / file,
                                       hostPathOf(std::string("C:\\WINDOWS\\SYSTEM\\") + file));
        pagekit = win::LoadLibrary("pagekit.dll");
        ASSERT_FALSE(win::loadFailed(pagekit));
        // Only kModel is listed, on LPT1:. Several tests depend on that: a foreign name finds a
        // model through this line, but not when LPT2: is asked for.
        writeFile("C:\\WINDOWS\\WIN.INI",
                  std::string("[intl]\r\niCountry=44\r\n[Devices]\r\n") + kModel + "=INKDRV,LPT1:\r\n");
        bind();
        installations.clear();
    }
    void TearDown() override
    {
        win::FreeLibrary(pagekit);
        DriverPc::TearDown();
    }
    // Kept apart from SetUp because the test of moves boots another system and then has to bind
    // again.
    void bind()
    {
        info.settings = services;
        const auto paperName = win::GetProcAddress(pagekit, pagekit::LoadResString);
        ASSERT_NE(paperName, nullptr);
        info.standardPaperName = paperName;
        info.journalDevInstall = &noteInstallation;
    }
    // Without an output the call gives only the number or count, and without an input it answers
    // for the default record.
    std::int32_t ask(win::WORD index, void* output = nullptr, const win::DEVMODE* input = nullptr)
    {
        return DeviceCapabilities(info, kModel, "LPT1:", index, output, input);
    }

    win::HINSTANCE pagekit = 0;
    PrinterInfoServices info;
};

// In the order of the driver's table, not sorted. Row 7 is Letter (1), and the last of the 23
// rows, row 22, is the custom size 256.
constexpr std::int16_t kPaperIds[] = {9,   11,  8,  258, 13, 12,  262, 1,   5,   7,   266, 260,
                                      267, 268, 20, 27,  31, 271, 269, 278, 279, 270, 256};

TEST_F(PrinterInfo, TheConstantAnswersOfTheDefaultA4Record)
{
    const std::uint32_t fields = win::DM_ORIENTATION | win::DM_COPIES | win::DM_COLLATE | win::DM_COLOR |
                                 win::DM_ICMMETHOD | win::DM_ICMINTENT | win::DM_PAPERSIZE | win::DM_PAPERLENGTH |
                                 win::DM_PAPERWIDTH;
    // Both extents pack the width into the low word and the length into the high word, in tenths
    // of a millimetre. For the smallest, 2520 / 720 is 3.5 inches or 88.9 mm, hence 889; for the
    // greatest length, 31680 / 720 is 44 inches, hence 11176. The answer -1 marks an index that is
    // not supported.
    const struct {
        win::WORD index;
        std::int32_t answer;
    } cases[] = {
        {win::DC_FIELDS, std::int32_t(fields)},
        {win::DC_PAPERS, 23},
        {win::DC_MINEXTENT, 889 | 889 << 16},    // 2520 paper units of 1/720 inch both ways
        {win::DC_MAXEXTENT, 2413 | 11176 << 16}, // 6840 x 31680
        {win::DC_BINS, 1},
        {win::DC_DUPLEX, 0},
        {win::DC_SIZE, 148},
        {win::DC_EXTRA, 128},
        {win::DC_VERSION, 0x400},
        {win::DC_DRIVER, 0x1050},
        {win::DC_BINNAMES, 1},
        {win::DC_ENUMRESOLUTIONS, -1},
        {win::DC_FILEDEPENDENCIES, -1},
        {win::DC_TRUETYPE, 1},
        {win::DC_PAPERNAMES, 23},
        {win::DC_ORIENTATION, 270},
        {win::DC_COPIES, 9999},
        {19, -1},
        {DC_COLLATE, 1},
        {23, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ask(c.index), c.answer) << "index " << c.index;
    // No device on LPT2: is listed in win.ini, so the foreign name finds no model to fall back on.
    EXPECT_EQ(DeviceCapabilities(info, "Plotter", "LPT2:", win::DC_PAPERS, nullptr, nullptr), -1);
}

TEST_F(PrinterInfo, ListsHoldOneEntryForEachPaperOfTheRecordsPrintableArea)
{
    // More room than needed, filled with a value that is no paper id: element 23 still holding -7
    // shows that the list ends after 23 entries.
    std::vector<std::int16_t> ids(40, -7);
    EXPECT_EQ(ask(win::DC_PAPERS, ids.data()), 23);
    EXPECT_EQ(std::vector<std::int16_t>(ids.begin(), ids.begin() + 23),
              std::vector<std::int16_t>(std::begin(kPaperIds), std::end(kPaperIds)));
    EXPECT_EQ(ids[23], -7);

    std::vector<char> names(23 * kPaperNameRoom);
    EXPECT_EQ(ask(win::DC_PAPERNAMES, names.data()), 23);
    // Each name has a slot of fixed length. Name i starts at i * kPaperNameRoom and is read up to
    // its terminator.
    const auto name = [&](int i) { return std::string(names.data() + i * kPaperNameRoom); };
    EXPECT_EQ(name(0), "A4");
    EXPECT_EQ(name(7), "Letter");
    EXPECT_EQ(name(18), "Panorama A4 x 2");
    // Filled with x instead of zeros, so the comparison succeeds only if the call writes the
    // terminator itself.
    std::vector<char> bins(kBinNameRoom, 'x');
    EXPECT_EQ(ask(win::DC_BINNAMES, bins.data()), 1);
    EXPECT_EQ(std::string(bins.data()), "Automatic sheet feeder");

    // The custom row reports the record's own custom size: here one merged from the caller's device mode.
    DriverSettings custom{};
    // Starts from a complete default record, so that only the paper members differ in the input
    // below.
    ASSERT_EQ(ExtDeviceMode(services, 0, &custom.dm, kModel, "LPT1:", nullptr, nullptr,
                            device_mode::Copy | device_mode::WholeRecord),
              1);
    custom.dm.dmPaperSize = 256;
    custom.dm.dmPaperWidth = 889;
    custom.dm.dmPaperLength = 11176;
    // The members of a device mode count only when their bits are set in dmFields.
    custom.dm.dmFields |= win::DM_PAPERSIZE | win::DM_PAPERWIDTH | win::DM_PAPERLENGTH;
    // Two numbers for each paper, width then length. The custom paper in row 22 thus stands at 44
    // and 45, A4 in row 0 at 0 and 1.
    std::vector<std::int16_t> sizes(2 * 23);
    EXPECT_EQ(ask(win::DC_PAPERSIZE, sizes.data(), &custom.dm), 23);
    EXPECT_EQ(sizes[0], 2100);
    EXPECT_EQ(sizes[1], 2970);
    EXPECT_EQ(sizes[44], 889);
    EXPECT_EQ(sizes[45], 11176);
}

TEST_F(PrinterInfo, TheStandardPaperNamesAreTheResourceLibrarysTexts)
{
    char name[8] = {};
    const auto load = win::GetProcAddress(pagekit, pagekit::LoadResString);
    // The result is the number of characters without the terminator.
    EXPECT_EQ(load(9, name, sizeof name), 2);
    EXPECT_STREQ(name, "A4");
    // Room for four leaves three characters and the terminator, so the count is that of the cut
    // text.
    EXPECT_EQ(load(5, name, 4), 3) << "Legal, cut to the buffer";
    EXPECT_STREQ(name, "Leg");
    // An unknown id gives 0 and also empties the buffer, which still held "Leg".
    EXPECT_EQ(load(300, name, sizeof name), 0);
    EXPECT_STREQ(name, "");
}

TEST_F(PrinterInfo, AMoveKeepsTheSettingsAndAPortThatOnlyChangesItsCaseKeepsItsSection)
{
    for (const auto windows : {WindowsVersion::Win31, WindowsVersion::Win95}) {
        // Booting changes the system under the fixture, so the printer is installed and the
        // services are bound again, and calls noted so far are dropped.
        bootWith(windows);
        installPrinter();
        bind();
        installations.clear();
        DriverSettings record{};
        ASSERT_EQ(ExtDeviceMode(services, 0, &record.dm, kModel, "LPT1:", nullptr, nullptr,
                                device_mode::Copy | device_mode::WholeRecord),
                  1);
        // One value from the driver's own part of the record and one from the public part, to show
        // that a move carries both.
        record.brightness = -5;
        record.dm.dmCopies = 2;
        // Modify takes the record as input and Update stores it for the port; no output is asked
        // for.
        ASSERT_EQ(ExtDeviceMode(services, 0, nullptr, kModel, "LPT1:", &record.dm, nullptr,
                                device_mode::Modify | device_mode::Update),
                  1);

        EXPECT_EQ(DevInstall(info, 0, kModel, "LPT1:", "LPT1:"), 1);
        EXPECT_TRUE(installations.empty()) << "equal ports: nothing done";
        // A change of case alone is still passed to the hook, but the stored settings must survive
        // it. If the old port's section were cleared after writing the new one, this step would
        // lose them, as both names mean the same section.
        EXPECT_EQ(DevInstall(info, 0, kModel, "LPT1:", "lpt1:"), 1);
        EXPECT_EQ(DevInstall(info, 0, kModel, "lpt1:", "COM2:"), 1);
        // Two calls from three moves: the one between equal ports was answered without the hook.
        ASSERT_EQ(installations.size(), 2u);
        EXPECT_EQ(installations[1].oldPort, "lpt1:");
        EXPECT_EQ(installations[1].newPort, "COM2:");
        std::string path = installations[1].driverPath;
        // The path is compared without regard to case. The cast is needed because toupper is
        // undefined for negative char values.
        for (auto& c : path)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(path, "C:\\WINDOWS\\SYSTEM\\TESTDRV.DRV") << "the driver's own file";

        DriverSettings moved{};
        // Read anew from the new port, so the values can only come from what the move stored
        // there.
        ASSERT_EQ(ExtDeviceMode(services, 0, &moved.dm, kModel, "COM2:", nullptr, nullptr,
                                device_mode::Copy | device_mode::WholeRecord),
                  1);
        EXPECT_EQ(moved.brightness, -5) << int(windows);
        EXPECT_EQ(moved.dm.dmCopies, 2);
        EXPECT_STREQ(moved.portName, "COM2:");
        // Only here are the settings looked for in win.ini, in a section named by model and port
        // without the colon. The move must leave the section of COM2 and none of LPT1.
        if (windows == WindowsVersion::Win31) {
            const auto winIni = readFile("C:\\WINDOWS\\WIN.INI").value_or("");
            EXPECT_EQ(winIni.find(std::string(kModel) + ",LPT1]"), std::string::npos) << winIni;
            EXPECT_NE(winIni.find(std::string(kModel) + ",COM2]"), std::string::npos) << winIni;
            // A removal lets go of the port's settings where they are kept per port.
            EXPECT_EQ(DevInstall(info, 0, kModel, "COM2:", nullptr), 1);
            EXPECT_EQ(readFile("C:\\WINDOWS\\WIN.INI").value_or("").find(std::string(kModel) + ",COM2]"),
                      std::string::npos);
            // The port's environment must be gone too; 0 means that nothing is stored.
            EXPECT_EQ(win::GetEnvironment("COM2:", nullptr, 0), 0);
        }
    }
}

TEST_F(PrinterInfo, AnInstallationOrRemovalIsToldToTheSpoolingSystem)
{
    // Refused without a device name, and not passed on: the count of two below covers only the
    // next two calls.
    EXPECT_EQ(DevInstall(info, 0, nullptr, "LPT1:", nullptr), -1);
    // A null old port means an installation, a null new port a removal.
    EXPECT_EQ(DevInstall(info, 0, kModel, nullptr, "LPT2:"), 1);
    EXPECT_EQ(DevInstall(info, 0, kModel, "LPT2:", nullptr), 1);
    ASSERT_EQ(installations.size(), 2u);
    EXPECT_EQ(installations[0].oldPort, "(none)");
    EXPECT_EQ(installations[1].newPort, "(none)");
    info.journalDevInstall = nullptr;
    // With no hook to tell, the installation fails instead of being passed over in silence.
    EXPECT_EQ(DevInstall(info, 0, kModel, nullptr, "LPT2:"), -1);
}

TEST_F(PrinterInfo, PicturesAreBitmapResourcesAndTheRestIcons)
{
    const struct {
        win::WORD index;
        std::int32_t width, height;                                // of a bitmap; 0 for an icon
    } cases[] = {{0, 20, 80}, {1, 64, 48}, {2, 0, 0}, {10, 0, 0}}; // 0: the four queue pictures of the spool manager
    for (const auto& c : cases) {
        const auto image = GetDriverImage(info, kModel, c.index);
        ASSERT_NE(image, 0) << c.index;
        // An icon has no bitmap header to read, so for it the handle alone is checked.
        if (c.width == 0)
            continue;
        const auto* header = static_cast<const std::uint8_t*>(win::LockResource(image));
        ASSERT_NE(header, nullptr);
        std::int32_t width, height;
        // In a bitmap resource the info header comes first: after its 4-byte size the width stands
        // at offset 4 and the height at 8, each 32 bits. Copying the bytes avoids any demand on
        // alignment.
        std::memcpy(&width, header + 4, 4);
        std::memcpy(&height, header + 8, 4);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        // Unlocked before it is freed, and only after both numbers have been copied out.
        win::UnlockResource(image);
        win::FreeResource(image);
    }
}

TEST_F(PrinterInfo, ImagesBeyondTheLastIndexOrOfAForeignDeviceAreNone)
{
    EXPECT_EQ(GetDriverImage(info, kModel, 11), 0);
    EXPECT_NE(GetDriverImage(info, "Plotter", 0), 0) << "a foreign name takes the model of a device win.ini lists";
    // Now the only listed device belongs to another driver, so the fallback that worked one line
    // above finds no model.
    writeFile("C:\\WINDOWS\\WIN.INI", "[Devices]\r\nPlotter=PLOTDRV,LPT2:\r\n");
    EXPECT_EQ(GetDriverImage(info, "Plotter", 0), 0);
    EXPECT_EQ(GetDriverImage(info, nullptr, 0), 0);
}

} // namespace
