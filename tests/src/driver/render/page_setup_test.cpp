// A page's start: its pipeline and dot pitches, the halftoners of its pixel classes, its horizontal skip, the pages
// that need no bands, and the page's set-up meeting missing modules and memory.
#include "platform/kernel/memory.h"
#include "src/driver/render/selection.h"
#include "src/driver/settings/settings_defaults.h"
#include "tests/src/driver/render/render_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using corvex::test::ModeChoice;
using corvex::test::TestPage;
using inkdrv::PDEVICE;
using namespace std::string_literals;

// Most tests here stop once a page is set up and look at the fields that set-up left in the
// device. startPage brings a page that far by calling NextRenderBand itself; modeAt and
// paperIndexOf turn resolutions and papers into the table indexes that the settings hold.
class PageSetUp : public corvex::test::RenderedJob {
protected:
    int rowOf(std::uint16_t format, std::int16_t resolutionId) const
    {
        const auto rows = view().printModes(format);
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (rows[r].resolutionId == resolutionId)
                return int(r);
        // Marks the test as failed but lets it run on, so row 0 is returned only to keep the index
        // valid.
        ADD_FAILURE() << "no row for " << resolutionId;
        return 0;
    }
    ModeChoice modeAt(std::int16_t resolutionId, std::uint16_t format = 1) const
    {
        const int row = rowOf(format, resolutionId);
        return ModeChoice{format, row, std::uint16_t(view().printModes(format)[std::size_t(row)].defaultRender)};
    }
    // NEXTBAND until the page is set up (the first graphics band is out); the results of the calls.
    std::vector<std::int16_t> startPage(const win::RECT& graphics, bool textWanted = false)
    {
        std::vector<std::int16_t> results;
        PDEVICE& d = device();
        // Three calls are the most a page needs before its first graphics band is out: the whole
        // page, a text band if wanted, then the graphics band. The first call is made whatever
        // state the device is in.
        for (int call = 0; call < 3 && (call == 0 || d.pdBandState < 3); ++call) {
            std::uint16_t input[2] = {1, 1};
            inkdrv::NextBandOutput output{};
            results.push_back(inkdrv::NextRenderBand(d, input, &output, sizeof output));
            // State 1 means that the whole-page band is out. The driver now has to learn what the
            // page holds, so the answer is put into the device before the next call.
            if (d.pdBandState == 1)
                d.pdBandInfo = {1, win::SHORT(textWanted), graphics};
            // Stops at the first failure, which makes it the last result. A list of three results
            // thus means that the first two calls were good.
            if (results.back() != inkdrv::StatusGood)
                break;
        }
        return results;
    }
    std::size_t paperIndexOf(std::int16_t paperId, int variant) const
    {
        const auto sizes = view().paperSizes();
        // The rows come in groups of four, one for each variant of a paper, so the low two bits of
        // the index are the variant: row 5 is variant 1 of the second group.
        for (std::size_t i = 0; i < sizes.size(); ++i)
            if (sizes[i].paperId == paperId && int(i & 3) == variant)
                return i;
        ADD_FAILURE() << "no paper " << paperId;
        return 0;
    }
};

TEST_F(PageSetUp, PipelineAndDotPitchesFollowTheResolution)
{
    namespace pipe = inkdrv::pipe_flag;
    struct Case {
        std::int16_t resolution;
        std::uint8_t pipe;
        std::uint8_t pitchX, pitchY; // 1/3600 inch; 2 stands for 1/1440
    };
    // A pitch of 5 is 3600 / 5 = 720 dots an inch, 10 is 360 and 30 is 120. 1440 dots an inch
    // would need 2.5, which is no whole number, hence the special value 2. Resolution 520 thus
    // prints 360 dots across and 720 down.
    const Case cases[] = {
        {1018, pipe::HorizontalDoubling, 2, 5},
        {720, 0, 5, 5},
        {540, pipe::LineDoubling | pipe::HorizontalDoubling, 5, 5},
        {530, pipe::HorizontalHalving, 10, 5},
        {520, pipe::LineDoubling, 10, 5},
        {-4, 0, 10, 10},
        {-1, 0, 30, 30},
    };
    for (const Case& c : cases) {
        enable(settingsFor(modeAt(c.resolution)));
        startJob();
        startPage(inchSquare(0.5, 0.5));
        EXPECT_EQ(device().pdStatus, inkdrv::StatusGood) << c.resolution;
        // Every halftoning the model ships is tonemod's.
        EXPECT_EQ(device().pdPipe, c.pipe | pipe::ToneModuleHalftoning) << c.resolution;
        EXPECT_EQ(device().pdPitchX, c.pitchX) << c.resolution;
        EXPECT_EQ(device().pdPitchY, c.pitchY) << c.resolution;
    }
}

// The test compares the halftoner pointers of the pixel classes with each other, not with known
// objects, so it checks which classes share one and not which one they got.
TEST_F(PageSetUp, ColourManagementChoosesTheHalftonerOfEachPixelClass)
{
    struct Case {
        std::uint32_t icmMethod;
        std::uint16_t documentType; // index, or none
        std::uint32_t intent;
        const char* classes; // equal letters: the same halftoner
    };
    // Among these cases only method 259 with intent 3, and with document type 0 or none, gives the
    // third class a halftoner of its own.
    const Case cases[] = {
        {259, 0, 3, "aaba"},                       // a document type of mixed content: two pairs
        {259, inkdrv::kNoDocumentType, 3, "aaba"}, // no document type counts as any other
        {259, 1, 2, "aaaa"},                       // one rendering intent for the whole page
        {259, 1, 3, "aaaa"},
        {1, 0, 3, "aaaa"}, // the system's colour management: one pair
        {2, 0, 3, "aaaa"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that no change carries over to the next one.
        auto settings = settingsFor(modeAt(720));
        settings.dm.dmICMMethod = c.icmMethod;
        settings.dm.dmICMIntent = c.intent;
        settings.documentTypeIndex = c.documentType;
        enable(settings);
        startJob();
        startPage(inchSquare(0.5, 0.5));
        ASSERT_EQ(device().pdStatus, inkdrv::StatusGood) << c.icmMethod << "/" << c.documentType;
        std::vector<const tone::Halftoner*> seen;
        std::string pattern;
        for (const tone::Halftoner* slot : device().pdHalftoners) {
            ASSERT_NE(slot, nullptr);
            const auto at = std::find(seen.begin(), seen.end(), slot);
            if (at == seen.end())
                seen.push_back(slot);
            // A slot's letter is its halftoner's place in order of first appearance. For slots A,
            // A, B, A the list becomes A, B and the pattern "aaba".
            pattern += char('a' + (std::find(seen.begin(), seen.end(), slot) - seen.begin()));
        }
        EXPECT_EQ(pattern, c.classes) << c.icmMethod << "/" << c.documentType << "/" << c.intent;
    }
}

TEST_F(PageSetUp, AnEnvelopeOnItsCentredVariantPrintsFurtherRight)
{
    // The envelope's centred variant has a left margin of 804 paper units against 84: 720 units, one inch.
    // A record may name the maximum-area variant while its flag is clear: that row is its own maximum-area row, also
    // the first row of the table.
    struct Case {
        std::int16_t paper;
        int variant;
        std::int16_t resolution;
        std::int16_t skip;
    };
    // The skip is that one inch in dots of the horizontal pitch: 360 at -4, 1440 at 1018 and 720
    // at 540. Paper 9 has no extra margin in either variant, so its skip is 0.
    const Case cases[] = {{20, 1, -4, 360}, {20, 1, 1018, 1440}, {20, 1, 540, 720},
                          {9, 1, -4, 0},    {9, 1, 1018, 0},     {9, 0, -4, 0}};
    for (const Case& c : cases) {
        auto settings = settingsFor(modeAt(c.resolution));
        settings.FMAXAREA = 0;
        settings.paperSizeIndex = std::uint16_t(paperIndexOf(c.paper, c.variant));
        // The paper was changed by hand in the private fields, so the public ones are brought into
        // line after that and before enable reads the settings.
        inkdrv::SyncPublicFields(settings, view());
        enable(settings);
        startJob();
        startPage(inchSquare(0.5, 0.5));
        EXPECT_EQ(device().pdSkipX, c.skip) << c.paper << " at " << c.resolution;
    }
}

TEST_F(PageSetUp, APageWithoutGraphicsEndsAtOnceAndATextBandComesFirst)
{
    enable(settingsFor(modeAt(720)));
    startJob();
    std::uint16_t input[2] = {1, 1};
    inkdrv::NextBandOutput output{};
    ASSERT_EQ(inkdrv::NextRenderBand(device(), input, &output, sizeof output), inkdrv::StatusGood);
    EXPECT_EQ(output.right, device().pdPrintable.cx) << "the whole page first";
    // Neither graphics nor text, so the second call has nothing to hand out and must end the page.
    device().pdBandInfo = {0, 0, {}};
    input[0] = input[1] = 1;
    // Ones again, so that the zeros checked below are known to be written by this call.
    output = {1, 1, 1, 1, 0};
    ASSERT_EQ(inkdrv::NextRenderBand(device(), input, &output, sizeof output), inkdrv::StatusGood);
    EXPECT_EQ(output.right, 0) << "then the end of the page";
    EXPECT_EQ(input[0], 0);
    // Back at the start state, so the same job can take the second page that startPage begins
    // next.
    EXPECT_EQ(device().pdBandState, 0);

    // This page wants text as well, which adds a band between the whole page and the first
    // graphics band.
    const std::vector<std::int16_t> results = startPage(inchSquare(0.5, 0.5), true);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(device().pdBandState, 3) << "a whole-page text band, then the first graphics band";
    const std::string stream = disable();
    EXPECT_NE(stream.find("\x1b(K\x02\0\0\x02"s), std::string::npos) << "each page sets the colour mode";
    EXPECT_NE(stream.find("\n\x0c"), std::string::npos) << "a page that fed no paper ends with a line feed";
}

TEST_F(PageSetUp, AMissingHalftoneModuleFailsThePage)
{
    for (const char* module : {"TONEMOD.DLL", "TONERES.DLL", "INKMODES.DLL"}) {
        SCOPED_TRACE(module);
        const auto path = hostPathOf("C:\\WINDOWS\\SYSTEM\\"s + module);
        // The module is moved away and not deleted, so each round misses just one of the three
        // while the other two are in place.
        const auto kept = newHostFolder() / module;
        std::filesystem::rename(path, kept);
        enable(settingsFor(modeAt(720)));
        startJob();
        const int bands = printPage(TestPage{{inchSquare(0.5, 0.5)}});
        EXPECT_EQ(device().pdStatus, inkdrv::StatusFailed);
        // The page may get its first band out before the missing module is noticed, but no more
        // than that.
        EXPECT_LE(bands, 1);
        // The device is closed before the module comes back, so the next round starts afresh with
        // enable.
        disable();
        std::filesystem::rename(kept, path);
    }
}

TEST_F(PageSetUp, MemoryRunningOutAnywhereInAPageFailsTheJobAndKeepsNothing)
{
    const auto settings = settingsFor(modeAt(720));
    const auto printOnce = [&](std::optional<int> failing) {
        // Measured before enable and compared after disable, so anything the device, the job or
        // the page still holds shows up as lost memory.
        const win::DWORD before = win::GetFreeSpace(0);
        enable(settings);
        startJob();
        // Set only after startJob, so the count of allocations starts with the page and set-up of
        // the device is not disturbed.
        if (failing)
            pc().faults().failAllocation(*failing);
        printPage(TestPage{{inchSquare(0.5, 0.5)}});
        // Cleared before disable, so that closing the device runs without failures. The status is
        // read first as well, while the device is still open.
        pc().faults().clear();
        const std::int16_t status = device().pdStatus;
        disable();
        EXPECT_EQ(win::GetFreeSpace(0), before) << "allocation " << failing.value_or(0);
        return status;
    };
    // A run without a failure shows that an undisturbed page also gives back all its memory.
    printOnce(std::nullopt);
    int failures = 0;
    // Each round fails the next allocation in turn. Once nth is beyond the last one the page
    // makes, nothing fails, the status is good and the loop ends; 500 bounds it if that never
    // happens.
    for (int nth = 1; nth < 500; ++nth) {
        const std::int16_t status = printOnce(nth);
        if (status == inkdrv::StatusGood)
            break;
        ++failures;
        EXPECT_TRUE(status == inkdrv::StatusOutOfMemory || status == inkdrv::StatusFailed) << nth << ": " << status;
    }
    // Guards against a loop that ended almost at once and so tried hardly any allocation.
    EXPECT_GT(failures, 3);
}

} // namespace
