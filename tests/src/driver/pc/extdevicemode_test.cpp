// EXTDEVICEMODE and DEVICEMODE on a PC of each personality: what is stored where, what survives a restart, what is
// announced, and what a caller's device mode, however short or wrong, does to the settings.
#include "platform/kernel/messages.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/systeminfo.h"
#include "platform/kernel/tasks.h"
#include "platform/kernel/windowtable.h"
#include "platform/machine/printerstore.h"
#include "platform/user/user.h"
#include "src/driver/settings/extdevicemode.h"
#include "tests/src/driver/pc/driver_pc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace inkdrv;
using inkdrv::test::kModel;
using win::machine::WindowsVersion;

// Filled by the window procedure, which has no other way to reach the test; listen() empties it.
std::vector<std::string> announced; // the device names of every WM_DEVMODECHANGE the listener saw

win::LRESULT listenerProcedure(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    // The name is copied into a string at once, because the sender's pointer need not outlive the
    // message.
    if (message == win::WM_DEVMODECHANGE)
        announced.emplace_back(reinterpret_cast<const char*>(lParam));
    return win::DefWindowProc(window, message, wParam, lParam);
}

// Runs the driver's settings entries on a simulated PC the way programs call them. call() starts a
// task for one call and waits for it, current() reads the settings back through the same entry,
// and listen() adds a second program that records announcements. A test boots the PC first if it
// needs a certain Windows, then installs the printer, and only then listens, since a boot destroys
// all top-level windows.
class ExtDeviceModeTest : public inkdrv::test::DriverPc {
protected:
    void TearDown() override
    {
        // Goes first because it destroys the listener's window; a class can't be unregistered
        // while a window of it exists.
        DriverPc::TearDown();
        win::UnregisterClass("Listener", 0);
    }

    // A top-level window of a program of its own, that notes every WM_DEVMODECHANGE.
    void listen()
    {
        announced.clear();
        win::WNDCLASS wc{};
        wc.lpfnWndProc = listenerProcedure;
        wc.lpszClassName = "Listener";
        win::RegisterClass(&wc);
        // The task outlives this function, so its code captures nothing from it.
        win::kernel::startTask(
            [] {
                win::CreateWindow("Listener", "", win::WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
                win::MSG message;
                while (win::GetMessage(&message, 0, 0, 0))
                    win::DispatchMessage(&message);
                return 0;
            },
            "LISTENER", 0, false);
        // Runs the new task until it waits in GetMessage; by then its window exists and can
        // receive the broadcast.
        win::kernel::runUntilIdle();
    }

    // The entry called from an application's task, as applications call it.
    std::int16_t call(win::DEVMODE* output, const char* device, const char* port, const win::DEVMODE* input,
                      win::WORD mode)
    {
        // Zero is not an answer that the tests expect, so a task that didn't run shows up as a
        // failure.
        std::int16_t result = 0;
        win::kernel::startTask(
            [&] {
                result = ExtDeviceMode(services, 0, output, device, port, input, nullptr, mode);
                return 0;
            },
            "APP", 0, false);
        win::kernel::runUntilIdle();
        return result;
    }

    DriverSettings current(const char* device = kModel, const char* port = "LPT1:")
    {
        DriverSettings record{};
        // Asking for the whole record writes past the device mode, so the buffer must be a full
        // DriverSettings. A test may get defaults here or what an earlier call stored.
        EXPECT_EQ(call(&record.dm, device, port, nullptr, device_mode::Copy | device_mode::WholeRecord), 1);
        return record;
    }
};

TEST_F(ExtDeviceModeTest, ABrightnessOfMinusFiveSurvivesARestartInBothPersonalities)
{
    for (const auto windows : {WindowsVersion::Win31, WindowsVersion::Win95}) {
        // Booting replaces the bound services, so the printer has to be installed afterwards:
        // installPrinter looks at them to decide whether to fill the printer store.
        bootWith(windows);
        installPrinter();
        auto record = current();
        EXPECT_EQ(record.dm.dmSpecVersion, windows == WindowsVersion::Win31 ? 0x30A : 0x400);
        record.brightness = -5;
        ASSERT_EQ(call(nullptr, kModel, "LPT1:", &record.dm, device_mode::Modify | device_mode::Update), 1);
        if (windows == WindowsVersion::Win31) {
            // win.ini holds the field as an unsigned word, 65536 - 5 = 65531, and reading it must
            // turn it back into -5.
            EXPECT_NE(readFile("C:\\WINDOWS\\WIN.INI").value_or("").find("Brightness=65531"), std::string::npos);
        }
        // Binds the services and loads the modules afresh, so the value can only come from what
        // was stored.
        restart();
        EXPECT_EQ(current().brightness, -5) << int(windows);
    }
}

TEST_F(ExtDeviceModeTest, OnlyAStoredChangeIsAnnounced)
{
    for (const auto windows : {WindowsVersion::Win31, WindowsVersion::Win95}) {
        bootWith(windows);
        installPrinter();
        listen();
        auto record = current(); // the first read may store the record it built
        // Taken after that first read, so the comparison below sees just the effect of the update.
        const auto winIni = readFile("C:\\WINDOWS\\WIN.INI");
        ASSERT_EQ(call(nullptr, kModel, "LPT1:", &record.dm, device_mode::Modify | device_mode::Update), 1);
        // An update with an unchanged record must neither write nor announce anything.
        EXPECT_TRUE(announced.empty()) << int(windows);
        EXPECT_EQ(readFile("C:\\WINDOWS\\WIN.INI"), winIni);
        record.dm.dmCopies = 3;
        ASSERT_EQ(call(nullptr, kModel, "LPT1:", &record.dm, device_mode::Modify | device_mode::Update), 1);
        // One name means one announcement for the one change, carrying the device's name.
        EXPECT_EQ(announced, std::vector<std::string>{kModel}) << int(windows);
        EXPECT_EQ(current().dm.dmCopies, 3);
    }
}

TEST_F(ExtDeviceModeTest, ModeZeroAsksOnlyForTheSizeAndAForeignDeviceIsRefused)
{
    // The size query works without an output buffer and isn't refused for a foreign name. 276
    // bytes are the device mode with its private part.
    EXPECT_EQ(call(nullptr, "Plotter", "LPT1:", nullptr, 0), 276);
    DriverSettings record{};
    // A known pattern lets the test see whether a refused call touched the buffer.
    std::memset(&record, 0x5A, sizeof record);
    EXPECT_EQ(call(&record.dm, "Plotter", "LPT1:", nullptr, device_mode::Copy), -1);
    EXPECT_EQ(record.dm.dmDeviceName[0], 0x5A) << "nothing written";
}

TEST_F(ExtDeviceModeTest, TheOutputTakesTheDeviceModeOrTheWholeRecord)
{
    installPrinter();
    // Longer than the record, with a filler that shows where writing stopped.
    std::vector<std::uint8_t> output(600, 0xEE);
    auto* dm = reinterpret_cast<win::DEVMODE*>(output.data());
    EXPECT_EQ(call(dm, kModel, "LPT1:", nullptr, device_mode::Copy), 1);
    EXPECT_EQ(output[275 + 1], 0xEE);
    // Byte 275 is the last of the 276-byte device mode, and byte 276 must still hold the filler.
    EXPECT_NE(output[275], 0xEE);
    EXPECT_EQ(call(dm, kModel, "LPT1:", nullptr, device_mode::Copy | device_mode::WholeRecord), 1);
    EXPECT_NE(output[535], 0xEE);
    // The whole record is 536 bytes, so the last one written is at 535.
    EXPECT_EQ(output[536], 0xEE);
    const auto& record = *reinterpret_cast<const DriverSettings*>(output.data());
    EXPECT_EQ(std::string(record.dm.dmDeviceName), kModel);
    EXPECT_EQ(record.dm.dmPaperSize, 1) << "Letter in the United States";
    writeFile("C:\\WINDOWS\\WIN.INI",
              std::string("[intl]\r\niCountry=44\r\n[Devices]\r\n") + kModel + "=INKDRV,LPT1:\r\n");
    // A different name and port, because settings for the first were already read above; these
    // have to be built anew under the changed country.
    EXPECT_EQ(current("Office NORIK Corvex COLOR 5290", "LPT2:").dm.dmPaperSize, 9) << "A4 elsewhere";
}

TEST_F(ExtDeviceModeTest, ShortOrWrongDeviceModesAreMendedOrIgnored)
{
    installPrinter();
    // The checks below compare with these settings, so they must be read before a spoilt input is
    // passed.
    const auto defaults = current();
    // One way to spoil a good record, and what must hold for the record that comes back.
    struct Case {
        const char* what;
        std::function<void(DriverSettings&)> spoil;
        std::function<void(const DriverSettings&)> check;
    };
    const Case cases[] = {
        {"a header that claims no length",
         [](DriverSettings& r) {
             // With a size of zero no field counts as present, so even the sound copies value of 5
             // is ignored.
             r.dm.dmSize = 0;
             r.dm.dmDriverExtra = 0;
             r.dm.dmCopies = 5;
         },
         [&](const DriverSettings& r) { EXPECT_EQ(r.dm.dmCopies, defaults.dm.dmCopies); }},
        {"a Windows 3.1 header without the private part",
         [](DriverSettings& r) {
             // 68 bytes reach the orientation but not the private part. The orientation is
             // therefore taken, while the brightness is ignored although its bytes are in the
             // buffer.
             r.dm.dmSize = 68;
             r.dm.dmDriverExtra = 0;
             r.dm.dmOrientation = 2;
             r.brightness = 20;
         },
         [&](const DriverSettings& r) {
             EXPECT_EQ(r.dm.dmOrientation, 2);
             EXPECT_EQ(r.brightness, defaults.brightness);
         }},
        {"indexes past every table",
         [](DriverSettings& r) {
             r.mediaIndex = 900;
             r.renderIndex = 77;
             r.CURMANIDX = 54;
             // Copies are brought to the nearest valid value, 1, whereas a brightness of 51 is
             // dropped in favour of the stored one.
             r.dm.dmCopies = -3;
             r.brightness = 51;
         },
         [&](const DriverSettings& r) {
             EXPECT_EQ(r.mediaIndex, defaults.mediaIndex);
             EXPECT_EQ(r.renderIndex, defaults.renderIndex);
             // The row may be chosen again to fit the other settings, so the check asks only that
             // it lies in the table.
             EXPECT_LT(r.CURMANIDX, 54);
             EXPECT_EQ(r.dm.dmCopies, 1);
             EXPECT_EQ(r.brightness, defaults.brightness);
         }},
        {"an unknown paper and orientation",
         [](DriverSettings& r) {
             r.dm.dmPaperSize = 4000;
             // Orientation has the values 1 and 2; 7 must leave the earlier one in place.
             r.dm.dmOrientation = 7;
         },
         [&](const DriverSettings& r) {
             EXPECT_EQ(r.paperSizeIndex, defaults.paperSizeIndex);
             EXPECT_EQ(r.dm.dmOrientation, defaults.dm.dmOrientation);
         }},
    };
    for (const auto& c : cases) {
        // Starts again from the good record, so that one case can't carry its damage into the
        // next.
        DriverSettings input = defaults;
        c.spoil(input);
        DriverSettings output{};
        // Without the update flag the merged settings go to the output alone, and the stored ones
        // still equal the defaults for the next case.
        ASSERT_EQ(call(&output.dm, kModel, "LPT1:", &input.dm,
                       device_mode::Modify | device_mode::Copy | device_mode::WholeRecord),
                  1)
            << c.what;
        SCOPED_TRACE(c.what);
        c.check(output);
    }
}

TEST_F(ExtDeviceModeTest, WhateverBytesTheInputHoldsTheResultStaysWithinTheModel)
{
    installPrinter();
    const auto defaults = current();
    // A fixed seed repeats the same inputs on each run, so the traced round number is enough to
    // reproduce a failure.
    std::mt19937 random(5290);
    for (int round = 0; round < 200; ++round) {
        // A device mode of this driver with some of its bytes spoilt, or bytes of no device mode at all.
        DriverSettings input = defaults;
        auto* bytes = reinterpret_cast<std::uint8_t*>(&input);
        // Every fourth round writes 276 random bytes, which may hit the same place twice; the
        // others spoil 0 to 11.
        const int spoilt = round % 4 == 0 ? 276 : int(random() % 12);
        for (int k = 0; k < spoilt; ++k)
            bytes[32 + random() % (276 - 32)] = std::uint8_t(random());
        DriverSettings output{};
        // Fields left unwritten would read as 0xEEEE, or 61166, and fail the limits below.
        std::memset(&output, 0xEE, sizeof output);
        const auto result = call(&output.dm, kModel, "LPT1:", &input.dm,
                                 device_mode::Modify | device_mode::Copy | device_mode::WholeRecord);
        ASSERT_EQ(result, 1) << round;
        SCOPED_TRACE(round);
        // The limits are the row counts of the model's tables, so an index that passes can be used
        // to read a row.
        EXPECT_LT(output.paperSizeIndex, 92);
        EXPECT_LT(output.mediaIndex, 8);
        EXPECT_LT(output.resolutionIndex, 7);
        EXPECT_LT(output.colourFormatIndex, 2);
        EXPECT_LT(output.qualityIndex, 4);
        EXPECT_LT(output.renderIndex, 3);
        // The value for no document type lies outside the table on purpose and has to be let
        // through.
        EXPECT_TRUE(output.documentTypeIndex < 4 || output.documentTypeIndex == kNoDocumentType);
        EXPECT_LT(output.CURMANIDX, 54);
        EXPECT_GE(output.dm.dmCopies, 1);
        EXPECT_LE(output.dm.dmCopies, 9999);
        EXPECT_TRUE(output.dm.dmOrientation == 1 || output.dm.dmOrientation == 2);
        // The size and the private length may be split differently, as in 68 + 208 for the old
        // header, but their sum stays 276.
        EXPECT_EQ(output.dm.dmSize + output.dm.dmDriverExtra, 276);
    }
}

TEST_F(ExtDeviceModeTest, AStoredRecordWithIndexesPastTheTablesReadsBackMended)
{
    // Chosen explicitly because the test writes to the printer data, which the services are given
    // only where GDI offers it.
    bootWith(WindowsVersion::Win95);
    installPrinter();
    const auto defaults = current();
    auto spoilt = defaults;
    spoilt.mediaIndex = 900;
    spoilt.paperSizeIndex = 92;
    spoilt.CURMANIDX = 60;
    spoilt.dm.dmICMIntent = 9;
    spoilt.brightness = -7; // a sound field stays
    // Writes past the driver's entries, which would mend the record before storing it. The mending
    // seen below must therefore happen on reading.
    ASSERT_EQ(win::DrvSetPrinterData(kModel, "Default DevMode", win::REG_BINARY,
                                     reinterpret_cast<const win::BYTE*>(&spoilt), sizeof spoilt),
              0u);
    const auto read = current();
    EXPECT_EQ(read.mediaIndex, defaults.mediaIndex);
    EXPECT_EQ(read.paperSizeIndex, defaults.paperSizeIndex);
    EXPECT_EQ(read.CURMANIDX, defaults.CURMANIDX);
    EXPECT_EQ(read.dm.dmICMIntent, defaults.dm.dmICMIntent);
    // Mending replaces the bad fields one by one and doesn't throw the stored record away.
    EXPECT_EQ(read.brightness, -7);
}

TEST_F(ExtDeviceModeTest, AProgramFlaggedForWindows31GetsTheOldHeader)
{
    installPrinter();
    // Compatibility flags go by module name, so this must be the name call() gives its task.
    win::kernel::setAppCompatFlags("APP", 0x00800000);
    DriverSettings record{};
    ASSERT_EQ(call(&record.dm, kModel, "LPT1:", nullptr, device_mode::Copy), 1);
    EXPECT_EQ(record.dm.dmSpecVersion, 0x30A);
    EXPECT_EQ(record.dm.dmSize, 68);
    // 68 + 208 is again 276, so the buffer size a program was told holds for both header forms.
    EXPECT_EQ(record.dm.dmDriverExtra, 208);
    // Fields the old header has no room for must not be announced as valid, nor may the upper half
    // of the flags be set.
    EXPECT_EQ(record.dm.dmFields & (win::DM_PRINTQUALITY | win::DM_YRESOLUTION | win::DM_COLLATE | 0xFFFF0000u), 0u);
    EXPECT_NE(record.dm.dmFields & win::DM_PAPERSIZE, 0u);
    win::kernel::setAppCompatFlags("APP", 0);
    // The flags are looked up anew for this call: the same program gets the new header once they
    // are cleared.
    ASSERT_EQ(call(&record.dm, kModel, "LPT1:", nullptr, device_mode::Copy), 1);
    EXPECT_EQ(record.dm.dmSpecVersion, 0x400);
}

TEST_F(ExtDeviceModeTest, APromptWithoutASheetIsCancelledButStillStores)
{
    installPrinter();
    auto record = current();
    record.dm.dmCopies = 4;
    EXPECT_EQ(
        call(nullptr, kModel, "LPT1:", &record.dm, device_mode::Modify | device_mode::Prompt | device_mode::Update), 2);
    EXPECT_EQ(current().dm.dmCopies, 4);
    int shown = 0;
    // Stands in for the settings sheet: it edits the record in place, as a user would, and answers
    // 1 for OK.
    services.sheet = [&](win::HWND, DriverSettings& r, const model::ModelView&) {
        ++shown;
        // DeviceMode has no output buffer, so it tells the sheet through this flag that the result
        // will be stored.
        EXPECT_TRUE(r.flags & settings_flag::SheetStoresResult);
        r.dm.dmCopies = 6;
        return win::WORD(1);
    };
    std::int16_t result = 0;
    win::kernel::startTask(
        [&] {
            // DeviceMode has a different signature from the entry behind call(), so the test
            // starts the application's task itself.
            result = DeviceMode(services, 0, kModel, "LPT1:");
            return 0;
        },
        "APP", 0, false);
    win::kernel::runUntilIdle();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(shown, 1);
    // Read back through the entry, which shows that the sheet's 6 replaced the 4 stored before.
    EXPECT_EQ(current().dm.dmCopies, 6);
}

} // namespace
