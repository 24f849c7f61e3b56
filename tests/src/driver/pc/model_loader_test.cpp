// The model loader on a PC: the language library's list of names, the driver module's blocks, win.ini [Devices].
#include "platform/kernel/loader.h"
#include "platform/kernel/memory.h"
#include "platform/machine/printerstore.h"
#include "src/driver/model/build_model_block.h"
#include "src/driver/model/model_loader.h"
#include "tests/src/driver/pc/driver_pc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace inkdrv::model;
using inkdrv::test::kModel;

// The tests vary three things around LoadModelBlock: the device name, the [Devices] section and
// the sources. A test that takes a source away does so on its own copy of sources.
class ModelLoader : public inkdrv::test::DriverPc {
protected:
    void devices(std::string_view entries)
    {
        // Writes win.ini anew with this one section, so a second call replaces the devices of the
        // first.
        writeFile("C:\\WINDOWS\\WIN.INI", "[Devices]\r\n" + std::string(entries));
    }
    // A reference, so a later change to services.model is seen here as well.
    const ModelSources& sources = services.model;
};

TEST_F(ModelLoader, ADeviceNameFindsItsModelsBlockWhole)
{
    // The name is passed as a variable because LoadModelBlock may replace it with the device it
    // settled on. This one leads to a model by itself and must come back unchanged, leading word
    // included.
    std::string name = "Office NORIK Corvex COLOR 5290";
    const auto* block = LoadModelBlock(name, "", "", sources);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(name, "Office NORIK Corvex COLOR 5290");
    const auto view = ViewOfModelBlock(block);
    EXPECT_TRUE(view.valid());
    EXPECT_EQ(view.bytes().size(), kModelBlockSize);
    EXPECT_EQ(view.paperSizes().size(), 92u);
    FreeModelBlock(block);
}

TEST_F(ModelLoader, AForeignNameTakesTheAlternativeOrAWinIniDeviceCutTo31Characters)
{
    const std::string longDevice = std::string(kModel) + " in the drawing office upstairs";
    // Plotter and the long device share LPT2:, and the long device stands before kModel. Asking
    // for lpt2: must therefore pass over Plotter and ignore case, and asking without a port must
    // give the long device, the first one that has a model.
    devices("Plotter=plotdrv,LPT2:\r\n" + longDevice + "=inkdrv,LPT2:,COM1:\r\n" + kModel + "=inkdrv,LPT1:\r\n");
    struct Case {
        std::string name, port, alternative;
        const char* expected; // null: no model
    } cases[] = {
        {"Plotter", "", kModel, kModel},
        {"Plotter", "lpt2:", "", nullptr},
        {"Plotter", "LPT1:", "", kModel},
        {"Plotter", "", "", nullptr},
    };
    // The cut name is computed, so the two null entries of the table are filled in here. They
    // point into cutDevice, which has to live until the loop is done.
    const std::string cutDevice = longDevice.substr(0, 31);
    cases[1].expected = cutDevice.c_str();
    cases[3].expected = cutDevice.c_str();
    for (auto& c : cases) {
        // A new copy for each case, since the call overwrites the name with the device it found.
        std::string name = c.name;
        const auto* block = LoadModelBlock(name, c.port, c.alternative, sources);
        ASSERT_NE(block, nullptr) << c.port;
        EXPECT_EQ(name, c.expected) << c.port;
        FreeModelBlock(block);
    }
    devices("Plotter=plotdrv,LPT2:\r\n");
    std::string name = "Plotter";
    // Neither the name, the alternative nor a listed device leads to a model now. The result is
    // null, and the name is left as it was.
    EXPECT_EQ(LoadModelBlock(name, "", "Another printer", sources), nullptr);
    EXPECT_EQ(name, "Plotter");
}

TEST_F(ModelLoader, WithoutTheLanguageLibraryOrTheBlockThereIsNoModel)
{
    std::string name = kModel;
    ModelSources noLanguage = sources;
    noLanguage.language = 0;
    EXPECT_EQ(LoadModelBlock(name, "", "", noLanguage), nullptr);
    ModelSources noBlocks = sources;
    // Unlike the zero handle above, this is a loaded module; the load fails because the block is
    // not found in it.
    noBlocks.driver = sources.language; // a module without model blocks
    EXPECT_EQ(LoadModelBlock(name, "", "", noBlocks), nullptr);
    // Indexes start at 0, so 0 is a valid find and only -1 means none.
    EXPECT_EQ(FindModelIndex(kModel, sources), 0);
    EXPECT_EQ(FindModelIndex("Plotter", sources), -1);
}

TEST_F(ModelLoader, ARenamedPrinterFindsItsModelThroughThePrinterData)
{
    bootWith(win::machine::WindowsVersion::Win95);
    auto& store = pc().printers();
    win::machine::PrinterDriver driver;
    driver.name = kModel;
    // The driver is added first, since the printer below refers to it by name.
    ASSERT_EQ(store.addDriver(driver), 0);
    win::machine::Printer printer;
    printer.name = "Office";
    printer.driverName = kModel;
    printer.port = "LPT1:";
    ASSERT_EQ(store.addPrinter(printer), 0);
    EXPECT_EQ(PrinterModelValue("Office", sources), kModel);
    std::string name = "Office";
    const auto* block = LoadModelBlock(name, "", "", sources);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(name, "Office") << "the device keeps its own name";
    FreeModelBlock(block);
    ModelSources without = sources;
    // "Office" contains nothing of the model's name. Without the printer data function there is no
    // way from it to the model, which gives -1.
    without.getPrinterData = nullptr;
    EXPECT_EQ(FindModelIndex("Office", without), -1);
}

TEST_F(ModelLoader, EveryLoadIsFreedWhole)
{
    std::string name = kModel;
    FreeModelBlock(LoadModelBlock(name, "", "", sources)); // the first load may set up tables of the system
    const auto free = win::GetFreeSpace(0);
    // Fifty rounds with two blocks each add up even a small loss, so the exact comparison of free
    // memory at the end would show it.
    for (int i = 0; i < 50; ++i) {
        const auto* first = LoadModelBlock(name, "", "", sources);
        const auto* second = LoadModelBlock(name, "", "", sources);
        ASSERT_NE(second, nullptr);
        // Freed while the second block is still in use: each load has to count or own its memory
        // by itself.
        FreeModelBlock(first);
        EXPECT_EQ(ViewOfModelBlock(second).paperSizes().size(), 92u) << "the second load outlives the first's free";
        FreeModelBlock(second);
    }
    EXPECT_EQ(win::GetFreeSpace(0), free);
    // Freeing null is allowed and does nothing, so callers may hand on the result of a failed
    // load.
    FreeModelBlock(nullptr);
}

} // namespace
