// pagekit.dll as the PC loads it: the engine's tables and profile names come from the module file itself.
#include "platform/kernel/loader.h"
#include "platform/kernel/resources.h"
#include "src/raster/raster.h"
#include "src/raster/resources.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Puts the built module files into the emulated PC's system directory, so that the test loads them
// by name as a program would.
class PagekitModule : public corvex::test::PcTest {
protected:
    void SetUp() override
    {
        // The base class comes first, because the copy below needs the PC and its system
        // directory.
        PcTest::SetUp();
        for (const char* file : {"pagekit.dll", "resbank.dll"})
            std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / file,
                                       hostPathOf(pc().systemDirectory()) / file);
    }
};

// Returns a copy of the raw data resource (type 10) with this id, or an empty vector if the module
// has none, so a missing table shows up as a failed comparison.
std::vector<win::BYTE> tableOf(win::HINSTANCE module, win::WORD id)
{
    const win::HRSRC found = win::FindResource(module, win::ResourceKey(id), win::ResourceKey(win::WORD(10)));
    if (!found)
        return {};
    const win::HGLOBAL loaded = win::LoadResource(module, found);
    const auto* bytes = static_cast<const win::BYTE*>(win::LockResource(loaded));
    // Copied before the resource is freed, since the locked pointer is not to be used after that.
    std::vector<win::BYTE> copy(bytes, bytes + win::SizeofResource(module, found));
    win::FreeResource(loaded);
    return copy;
}

TEST_F(PagekitModule, CarriesTheTablesAndTextsTheEngineReads)
{
    const win::HINSTANCE kit = win::LoadLibrary("pagekit.dll");
    // LoadLibrary reports failure with values below 32.
    ASSERT_GE(kit, 32);
    for (const win::WORD id : pagekit::resources::tableIds) {
        const auto expected = pagekit::resources::bytes(id);
        EXPECT_EQ(tableOf(kit, id), std::vector<win::BYTE>(expected.begin(), expected.end())) << id;
    }
    for (const win::WORD id : pagekit::resources::textIds) {
        // The buffer takes 63 characters and the terminator; a longer text would be cut and fail
        // the comparison.
        char text[64] = {};
        win::LoadString(kit, id, text, sizeof text);
        EXPECT_EQ(std::string(text), pagekit::resources::text(id)) << id;
    }

    // A context made through the module finds the tone tables there: matching is on and moves the colour.
    const auto create = win::GetProcAddress(kit, pagekit::CreateRasterContext);
    const auto destroy = win::GetProcAddress(kit, pagekit::DestroyRasterContext);
    const auto map = win::GetProcAddress(kit, pagekit::MapRgbForFormat);
    ASSERT_TRUE(create && destroy && map);
    pagekit::RasterSettings settings;
    settings.flags = pagekit::ColorDevice;
    settings.contrast = 100;
    pagekit::RasterContext* context = nullptr;
    ASSERT_EQ(create(&context, nullptr, &settings), 1);
    // One pixel in three planes of 4 bytes each.
    std::vector<win::BYTE> bits(12, 0xFF);
    pagekit::BandBitmap band{};
    band.bmWidth = 1;
    band.bmHeight = 1;
    band.bmWidthBytes = 4;
    band.bmPlanes = 3;
    band.bmBitsPixel = 8;
    band.bmBits = bits.data();
    band.bmSegmentIndex = 8;
    band.bmScanSegment = 1;
    EXPECT_NE(map(context, &band, win::RGB(100, 100, 100), nullptr), win::RGB(100, 100, 100));
    // The function lies in the module, so the context has to go before the library is freed.
    destroy(context);
    win::FreeLibrary(kit);
}

} // namespace
