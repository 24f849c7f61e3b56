// The three modules as the driver meets them on the PC: loaded by name, their exports found by name, the halftone
// resources read with FindResource, and a page's objects built and used through the loaded code.
#include "companions/photokit/photokit.h"
#include "companions/toneres/toneres.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/tasks.h"
#include "src/tone/tone.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace tone {
namespace {

// Gives each test the built modules in the system directory, so that LoadLibrary can find them by
// bare file name. The tests call exports only through pointers from GetProcAddress. The page test
// builds a matcher and then a halftoner in the same way: creation and each feeding call return a
// status and set the number of the next resource, until kNoMoreResources ends the exchange. The
// halftoner is created with the matcher's LUT, so the matcher is deleted after it, and tonemod
// stays loaded until both are gone.
class ModulesOnThePc : public corvex::test::PcTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, before hostPathOf is asked for a path. copy_file without
        // options fails if the target exists, so each test needs a directory without these
        // modules.
        PcTest::SetUp();
        for (const char* name : {"tonemod.dll", "toneres.dll", "photokit.dll"})
            std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / name,
                                       hostPathOf("C:\\WINDOWS\\SYSTEM") / name);
    }
};

// A resource of toneres, locked, as the driver loads it; released after use.
struct LoadedResource {
    win::HGLOBAL handle = 0;
    const BYTE* bytes = nullptr;
    LoadedResource(win::HINSTANCE library, SHORT n)
    {
        // The modules ask for resources by a small number; the library stores them under kIdBase
        // plus that number. A failed lookup leaves handle 0 and bytes null, which callers check,
        // and the destructor then frees nothing.
        const win::HRSRC found = win::FindResource(library, WORD(toneres::kIdBase + n), toneres::kResourceType);
        handle = found ? win::LoadResource(library, found) : 0;
        bytes = handle ? static_cast<const BYTE*>(win::LockResource(handle)) : nullptr;
    }
    ~LoadedResource()
    {
        if (handle)
            win::FreeResource(handle);
    }
};

TEST_F(ModulesOnThePc, APageIsHalftonedThroughTheLoadedModules)
{
    const win::HINSTANCE tonemod = win::LoadLibrary("tonemod.dll");
    const win::HINSTANCE toneres = win::LoadLibrary("toneres.dll");
    // LoadLibrary reports failure as a value below 32, so a test against 0 would miss errors.
    ASSERT_GE(tonemod, 32);
    ASSERT_GE(toneres, 32);
    for (const auto& r : toneres::resources()) {
        // The listed id already includes kIdBase, and LoadedResource adds it again, so it is
        // subtracted here.
        const LoadedResource loaded(toneres, SHORT(r.id - toneres::kIdBase));
        ASSERT_NE(loaded.bytes, nullptr) << r.id;
        EXPECT_EQ(std::memcmp(loaded.bytes, r.bytes.data(), r.bytes.size()), 0) << r.id;
    }

    const auto newMatcher = win::GetProcAddress(tonemod, CMNEW);
    const auto feedMatcher = win::GetProcAddress(tonemod, CMSETRESOURCE);
    const auto lutOf = win::GetProcAddress(tonemod, CMGETLUT);
    const auto newHalftoner = win::GetProcAddress(tonemod, HALFTONENEW);
    const auto feedHalftoner = win::GetProcAddress(tonemod, HALFTONESETRESOURCE);
    const auto halftone = win::GetProcAddress(tonemod, HALFTONE);
    const auto deleteHalftoner = win::GetProcAddress(tonemod, HALFTONEDELETE);
    const auto deleteMatcher = win::GetProcAddress(tonemod, CMDELETE);
    ASSERT_TRUE(newMatcher && feedMatcher && lutOf && newHalftoner && feedHalftoner && halftone && deleteHalftoner &&
                deleteMatcher);

    ColorSettings colour;
    colour.blackGeneration = 2;
    HalftoneSettings settings;
    settings.method = 1, settings.pixelFormat = 3, settings.colorMode = 1;
    settings.xResolution = settings.yResolution = 720, settings.outputBits = 2, settings.maxPixels = 64;
    SHORT next = 0;
    ColorMatcher* matcher = nullptr;
    WORD status = newMatcher(&colour, &settings, 0, &next, &matcher);
    // A failed status ends the loop early and is caught by the assertion after it. Each resource
    // is freed at the end of its pass, so the matcher cannot rely on those bytes once the call has
    // returned.
    while (status == TM_OK && next != kNoMoreResources) {
        const LoadedResource r(toneres, next);
        ASSERT_NE(r.bytes, nullptr) << next;
        status = feedMatcher(matcher, r.bytes, &next);
    }
    ASSERT_EQ(status, TM_OK);
    Halftoner* halftoner = nullptr;
    status = newHalftoner(&settings, lutOf(matcher), 0, &next, &halftoner);
    while (status == TM_OK && next != kNoMoreResources) {
        const LoadedResource r(toneres, next);
        ASSERT_NE(r.bytes, nullptr) << next;
        status = feedHalftoner(halftoner, r.bytes, &next);
    }
    ASSERT_EQ(status, TM_OK);
    // Released before any halftoning, so the page must be produced without the resource library.
    win::FreeLibrary(toneres);

    std::vector<BYTE> red(4 * 64);
    for (int i = 0; i < 64; ++i)
        red[4 * i + 1] = 255;
    // Four planes of 16 bytes: 64 pixels at 2 bits are 128 bits. They start at zero, so a plane
    // that receives no ink counts as empty.
    std::vector<BYTE> planes(4 * 16);
    EXPECT_EQ(halftone(halftoner, red.data(), planes.data(), 16, 0, 64, 0, 1, 0, 0, 0), TM_OK);
    // Counts non-zero bytes, not dots: one byte covers four pixels, so the result runs from 0 to
    // 16.
    auto inked = [&](int plane) {
        int n = 0;
        for (int i = 0; i < 16; ++i)
            n += planes[plane * 16 + i] != 0;
        return n;
    };
    EXPECT_EQ(inked(0), 0);
    EXPECT_GT(inked(1), 0);
    EXPECT_GT(inked(2), 0);
    EXPECT_EQ(inked(3), 0);
    EXPECT_EQ(deleteHalftoner(halftoner), TM_OK);
    EXPECT_EQ(deleteMatcher(matcher), TM_OK);
    win::FreeLibrary(tonemod);
}

TEST_F(ModulesOnThePc, EveryExportIsFoundByItsName)
{
    const win::HINSTANCE tonemod = win::LoadLibrary("tonemod.dll");
    ASSERT_GE(tonemod, 32);
    // EXPECT rather than ASSERT lets the loop go on, so one run reports every missing name.
    for (const char* name : {"CMNEW",
                             "CMSETRESOURCE",
                             "CMGETLUT",
                             "CMDELETE",
                             "CMUNLOCK",
                             "CMLOCK",
                             "CMWORKSIZE",
                             "CMTRANSLATECOLORS",
                             "CMTRANSLATECOLOR",
                             "CMTRANSLATECOLOR4D",
                             "PREVIEWNEW",
                             "PREVIEWTRANSLATECOLOR",
                             "PREVIEWTRANSLATECOLORS",
                             "PREVIEWDELETE",
                             "PREENHANCE",
                             "HALFTONENEW",
                             "HALFTONESETRESOURCE",
                             "HALFTONEDELETE",
                             "HALFTONELOCK",
                             "HALFTONEUNLOCK",
                             "HALFTONEWORKSIZE",
                             "HALFTONE"})
        EXPECT_NE(win::GetProcAddress(tonemod, name), nullptr) << name;
    win::FreeLibrary(tonemod);
    const win::HINSTANCE photokit = win::LoadLibrary("photokit.dll");
    ASSERT_GE(photokit, 32);
    for (const char* name : {"photo_create_init", "photo_create_samp", "photo_create_LUT", "photo_create_enhance",
                             "photo_create_delete", "photo_create_deleteLUT"})
        EXPECT_NE(win::GetProcAddress(photokit, name), nullptr) << name;
    win::FreeLibrary(photokit);
}

} // namespace
} // namespace tone
