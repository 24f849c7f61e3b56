// A job rendered as the despooler drives the driver: the entries called directly through the table of ordinal 199,
// ENABLE with the job's settings, the job escapes, a box of black scan lines drawn into every band that NEXTBAND
// hands out, and the printer's bytes decoded by the simulated printer.
#pragma once

#include "platform/gdi/ddi.h"
#include "platform/printer/alignment.h"
#include "platform/printer/decoder.h"
#include "src/driver/render/page_lifecycle.h"
#include "tests/src/driver/entry/driver_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace inkdrv::test {

inline constexpr win::WORD kRenderMode = 0x4000;

// The dots of every ink of a sheet, as the smallest box that holds them, in printer positions.
struct InkBox {
    printer::Position left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
};

inline InkBox inkBox(const printer::Sheet& sheet)
{
    InkBox box;
    for (int ink = 0; ink < printer::inkCount; ++ink)
        for (const auto& dot : sheet.dots(printer::Ink(ink))) {
            if (box.empty) {
                box = {dot.x, dot.y, dot.x, dot.y, false};
                continue;
            }
            box.left = std::min(box.left, dot.x);
            box.top = std::min(box.top, dot.y);
            box.right = std::max(box.right, dot.x);
            box.bottom = std::max(box.bottom, dot.y);
        }
    return box;
}

// The sheets the simulated printer makes of a stream.
inline std::vector<printer::Sheet> decodeSheets(const std::string& stream)
{
    printer::HeadAlignment alignment;
    printer::CommandDecoder decoder(alignment);
    decoder.feed({reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()});
    decoder.finish();
    return decoder.takePages();
}

// A square of an inch, an inch from the printable area's top left corner, in device dots.
inline win::RECT inchSquare(const win::GDIINFO& info)
{
    const win::INT x = info.dpLogPixelsX, y = info.dpLogPixelsY;
    return {x, y, win::INT(2 * x), win::INT(2 * y)};
}

// What rendering one page gave.
struct RenderedPage {
    bool enabled = false; // false: the driver refused the settings
    int dpi = 0;          // the driver's dots an inch across
    int bands = 0;        // the bands NEXTBAND handed out, the page's rectangle among them
};

struct PageJob {
    std::function<win::RECT(const win::GDIINFO&)> box = inchSquare;
    const char* output = "C:\\OUT.PRN";
    // The page's rectangle that the first band announces: the whole printable area, or only the box.
    bool announceBoxOnly = false;
    // False for a page that the journal records without graphics: a blank page.
    bool graphics = true;
    // When nonzero, the job is cancelled once that many bands are out, and aborted.
    int cancelAtBand = 0;
};

class DirectEntriesTest : public DriverTest {
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        for (const char* file : {"tonemod.dll", "toneres.dll", "inkmodes.dll", "photokit.dll"})
            install(file);
        driver = win::LoadLibrary("INKDRV.DRV");
        ASSERT_FALSE(win::loadFailed(driver));
        const auto fill = win::GetProcAddress(driver, inkdrv::GetDriverDdiTable);
        ASSERT_TRUE(fill);
        ASSERT_EQ(fill(&entries), 1);
    }
    void TearDown() override
    {
        win::FreeLibrary(driver);
        DriverTest::TearDown();
    }

    // One enabled device of a job: the despooler's block, which is not cleared, and what ENABLE said of it.
    struct Device {
        std::vector<std::uint64_t> block;
        win::GDIINFO info{};
        void* pdevice() { return block.data(); }
    };

    // Enables a device with `settings` (null: the driver's own); false when the driver refuses them.
    bool enableDevice(const win::DEVMODE* settings, Device& device)
    {
        using namespace win;
        if (entries.enable(&device.info, kRenderMode | ENABLE_GDIINFO, kPrinter, "LPT1:", settings) !=
            sizeof device.info)
            return false;
        device.block.assign(device.info.dpDEVICEsize / 8 + 1, 0xCDCDCDCDCDCDCDCDu);
        return entries.enable(device.pdevice(), kRenderMode, kPrinter, "LPT1:", settings) == 1;
    }

    // STARTDOC into `output`, with an abort procedure that gives up at once.
    void startJob(Device& device, const char* output)
    {
        using namespace win;
        const HDC dc = 0;
        EXPECT_EQ(entries.control(device.pdevice(), SETABORTPROC, &dc, reinterpret_cast<void*>(&giveUp)), 1);
        struct {
            WORD size = 14;
            const char* document = "Square";
            const char* output = nullptr;
        } document;
        document.output = output;
        EXPECT_EQ(entries.control(device.pdevice(), STARTDOC, "Square", &document), 1);
    }

    // The job goes on in `fresh`, as after the despooler's RESETDEVICE between pages; `old` is disabled.
    bool resetDevice(Device& fresh, Device& old)
    {
        const bool taken = entries.control(fresh.pdevice(), 128, old.pdevice(), nullptr) == 1;
        entries.disable(old.pdevice());
        return taken;
    }

    // Draws the job's box as black scan lines into every band of one page; the bands handed out.
    int drawPage(Device& device, const PageJob& job)
    {
        using namespace win;
        void* pdevice = device.pdevice();
        const LOGBRUSH black{BS_SOLID, RGB(0, 0, 0)};
        std::vector<std::uint64_t> brush(entries.realizeObject(pdevice, OBJ_BRUSH, &black, nullptr, 0) / 8 + 1);
        EXPECT_NE(entries.realizeObject(pdevice, OBJ_BRUSH, &black, brush.data(), 0), 0u);
        DRAWMODE mode{};
        mode.Rop2 = R2_COPYPEN;
        const RECT box = job.box(device.info);
        int bands = 0;
        bool cancelled = false;
        while (bands <= 400) {
            if (job.cancelAtBand > 0 && bands == job.cancelAtBand) {
                const WORD cancel = 1;
                entries.control(pdevice, 12000, &cancel, nullptr);
                cancelled = true;
            }
            WORD words[2] = {1, 1};
            inkdrv::NextBandOutput band{};
            const bool handedOut = entries.control(pdevice, NEXTBAND, words, &band) == 1;
            EXPECT_TRUE(handedOut || cancelled);
            if (!handedOut || (band.right == 0 && band.bottom == 0))
                break;
            if (++bands == 1) {
                // The page as the journal's page header describes it: where graphics lie, and no text.
                const RECT whole{0, 0, device.info.dpHorzRes, device.info.dpVertRes};
                const struct {
                    SHORT graphics;
                    SHORT text;
                    RECT area;
                } wanted{SHORT(job.graphics ? 1 : 0), 0, job.announceBoxOnly ? box : whole};
                EXPECT_EQ(entries.control(pdevice, BANDINFO, &wanted, nullptr), 1);
                continue;
            }
            for (INT y = box.top; y < box.bottom; ++y) {
                POINT points[2] = {{1, y}, {box.left, box.right}}; // one span on row y
                entries.output(pdevice, OS_SCANLINES, 2, points, nullptr, brush.data(), &mode, nullptr);
            }
        }
        return bands;
    }

    // ENDDOC, or ABORTDOC after a cancel, and the device disabled.
    void endJob(Device& device, bool cancelled = false)
    {
        EXPECT_EQ(entries.control(device.pdevice(), cancelled ? win::ABORTDOC : win::ENDDOC, nullptr, nullptr), 1);
        entries.disable(device.pdevice());
    }

    // Renders one page of `job` with `settings` (null: the driver's own) into the job's output file.
    RenderedPage renderPage(const win::DEVMODE* settings, const PageJob& job = {})
    {
        RenderedPage page;
        Device device;
        if (!enableDevice(settings, device))
            return page;
        page.enabled = true;
        page.dpi = device.info.dpLogPixelsX;
        startJob(device, job.output);
        page.bands = drawPage(device, job);
        endJob(device, job.cancelAtBand > 0);
        return page;
    }

    win::HINSTANCE driver = 0;
    inkdrv::DriverDdiTable entries{};

private:
    static win::WORD giveUp(win::WORD, const char*, win::WORD) { return 1; }
};

} // namespace inkdrv::test
