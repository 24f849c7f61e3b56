// Calls recorded by the journal writer and printed by the despooler give the same dots as the same calls drawn
// straight into the driver, whatever the band height.
#include "src/spool/journal/brushes.h"
#include "src/spool/journal/context.h"
#include "src/spool/journal/job.h"
#include "src/spool/journal/library.h"
#include "src/spool/journal/recorders.h"
#include "tests/src/spool/despool/despooler_fixture.h"
#include "tests/src/spool/despool/journal_bytes.h"
#include "tests/src/spool/journal/spoolrec_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>

namespace drainer::test {
namespace {

// The calls of one page, made on whatever takes them: the writer, or the driver itself.
struct Target {
    std::function<void(int x, int y, int w, int h, std::uint32_t rop, std::uint32_t colour)> blit;
    std::function<void(int x, int y, const win::BITMAP& source, int w, int h)> copy;
    // The clip is in page coordinates, like x and y, and limits which of the picture's rows and
    // columns are drawn.
    std::function<void(int x, int y, const win::BITMAPINFO& info, const void* bits, const win::RECT& clip)> dib;
    std::function<void(int x, int y, int w, int h, const win::BITMAPINFO& info, const void* bits)> stretch;
    std::function<void(int x, int y, std::uint32_t colour)> pixel;
};

// A 24-bit DIB, 10 x 14, in bands of colour; and a one-bit source of 16 x 9 with a diagonal.
struct Pictures {
    win::BITMAPINFO info{};
    std::vector<std::uint8_t> rows;
    std::vector<std::uint8_t> mono;
    // Its bmBits points into mono, so mono must keep its size and a copy of the whole struct would
    // still point into the first one. The object is therefore passed by reference.
    win::BITMAP source{};

    Pictures()
    {
        info.bmiHeader.biSize = sizeof(win::BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 10;
        info.bmiHeader.biHeight = 14;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        // DIB rows are padded to a multiple of four bytes: 10 pixels of 3 bytes make 30, rounded
        // up to 32.
        const std::size_t stride = 32;
        rows.assign(stride * 14, 0);
        // A positive biHeight means that row 0 is the bottom one. So the lowest five rows are red,
        // and above them the left four columns are green and the other six blue. The unequal parts
        // make a flipped or shifted picture show.
        for (int r = 0; r < 14; ++r)
            for (int c = 0; c < 10; ++c) {
                const std::uint32_t colour = r < 5 ? 0x0000FF : c < 4 ? 0x00FF00 : 0xFF0000;
                auto* p = &rows[r * stride + 3 * c];
                // A COLORREF has red in its low byte, while the DIB stores blue, green, red.
                // 0x0000FF thus becomes the bytes 00 00 FF, which is red again.
                p[0] = std::uint8_t(colour >> 16);
                p[1] = std::uint8_t(colour >> 8);
                p[2] = std::uint8_t(colour);
            }
        mono.assign(2 * 9, 0xFF);
        // Clears one bit a row, moving right by one each time. Row 0 clears the top bit of byte 0;
        // row 8 goes on in the second byte of its row, at 2 * 8 + 1 = 17, the last of the 18
        // bytes.
        for (int r = 0; r < 9; ++r)
            mono[2 * r + r / 8] &= std::uint8_t(~(0x80 >> (r % 8)));
        source.bmWidth = 16;
        source.bmHeight = 9;
        source.bmWidthBytes = 2;
        source.bmPlanes = 1;
        source.bmBitsPixel = 1;
        source.bmBits = mono.data();
        source.bmWidthPlanes = 18;
    }
};

// The one list of calls for both ways of printing. A call added here is compared without further
// work, as long as Target has a member for it and it stays on the page of 96 x 64 dots.
void drawPage(const Target& target, const Pictures& p)
{
    target.blit(3, 2, 30, 5, win::PATCOPY, 0x0000FF);
    // Overlaps the blit before it at columns 10 to 17 and rows 4 to 6, so the dots there depend on
    // the calls being replayed in order. Its 40 rows also cross band edges at each of the smaller
    // heights.
    target.blit(10, 4, 8, 40, win::BLACKNESS, 0);
    target.copy(40, 3, p.source, 16, 9);
    // The picture starts at row 20 but the clip only at 24, so four of its 14 rows are cut off;
    // the clip's end at 34 is 20 + 14.
    target.dib(60, 20, p.info, p.rows.data(), {60, 24, 70, 34});
    // Doubles the 10 x 14 picture to 20 x 28, so a band edge can fall between two dots made from
    // the same source row.
    target.stretch(20, 30, 20, 28, p.info, p.rows.data());
    // A rising diagonal from (80, 50) to (91, 39) has one dot in each row, so a row lost or
    // shifted between bands shows up.
    for (int k = 0; k < 12; ++k)
        target.pixel(80 + k, 50 - k, 0);
}

class RecordedJob : public DespoolerTest {
protected:
    void SetUp() override
    {
        DespoolerTest::SetUp();
        spoolrec::startLibrary(0, 0);
        writeFile("C:\\WINDOWS\\WIN.INI", "[ports]\r\nLPT1:=\r\n");
        writeFile("C:\\SPOOL\\KEEP.TXT", "");
    }
    void TearDown() override
    {
        // Tasks are ended before the library they may still be using, and the base fixture is
        // taken down last.
        win::kernel::shutdownTasks();
        spoolrec::endLibrary();
        DespoolerTest::TearDown();
    }

    // Records the page through the journal writer, as the driver does in record mode.
    void record()
    {
        // The writer's manager has to run before the journal is opened, since the journal's path
        // is read from it at the end.
        writer.start();
        spoolrec::JournalContext* context = nullptr;
        ASSERT_EQ(spoolrec::journalOpen(&context, "C:\\WINDOWS\\SYSTEM\\fake.drv", "Corvex", "LPT1:"), spoolrec::Good);
        const Row devmode = jobDevmode(1);
        ASSERT_EQ(spoolrec::journalStartDoc(context, reinterpret_cast<const win::DEVMODE*>(devmode.data()),
                                            "LPT1:", "Memo", 0),
                  spoolrec::Good);
        // Plain opaque copying, the same values as in drawnStraight. The two must stay alike, or
        // the pictures could differ for reasons that have nothing to do with the journal.
        const win::DRAWMODE copy{win::R2_COPYPEN, win::OPAQUE, 0xFFFFFF, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFF, 0};
        Target journal;
        journal.blit = [&](int x, int y, int w, int h, std::uint32_t rop, std::uint32_t colour) {
            std::array<std::uint8_t, 512> brush{};
            brush[0] = win::BRUSH_SOLID;
            const win::LOGBRUSH logical{win::BS_SOLID, colour, 0, 0, nullptr};
            spoolrec::journalRealizeObject(context, spoolrec::OBJ_BRUSH, &logical, brush.data(), 0);
            // The brush is handed over only for PATCOPY. The driver's side passes it for both
            // operations, which makes no difference to the dots, as BLACKNESS doesn't use a brush.
            spoolrec::journalBitBlt(context, win::INT(x), win::INT(y), nullptr, 0, 0, win::INT(w), win::INT(h), rop,
                                    rop == win::PATCOPY ? brush.data() : nullptr, &copy);
        };
        journal.copy = [&](int x, int y, const win::BITMAP& source, int w, int h) {
            spoolrec::journalBitBlt(context, win::INT(x), win::INT(y), &source, 0, 0, win::INT(w), win::INT(h),
                                    win::SRCCOPY, nullptr, &copy);
        };
        journal.dib = [&](int x, int y, const win::BITMAPINFO& info, const void* bits, const win::RECT& clip) {
            spoolrec::journalSetDIBitsToDevice(context, win::INT(x), win::INT(y), 0, win::WORD(info.bmiHeader.biHeight),
                                               &clip, &copy, bits, &info, nullptr);
        };
        journal.stretch = [&](int x, int y, int w, int h, const win::BITMAPINFO& info, const void* bits) {
            // Covers the full page, so nothing of the stretched picture is clipped; clipping is
            // left to the dib call.
            const win::RECT clip{0, 0, 96, 64};
            spoolrec::journalStretchDIBits(context, 0, win::INT(x), win::INT(y), win::INT(w), win::INT(h), 0, 0,
                                           win::INT(info.bmiHeader.biWidth), win::INT(info.bmiHeader.biHeight), bits,
                                           &info, nullptr, win::SRCCOPY, nullptr, &copy, &clip);
        };
        journal.pixel = [&](int x, int y, std::uint32_t colour) {
            spoolrec::journalPixel(context, win::INT(x), win::INT(y), colour, &copy);
        };
        drawPage(journal, pictures);
        ASSERT_EQ(spoolrec::journalEndPage(context), spoolrec::Good);
        ASSERT_EQ(spoolrec::journalEndDoc(context), spoolrec::Good);
        spoolrec::journalClose(context);
        // The path is passed on only after the page, the document and the context are closed, so
        // the despooler reads a complete journal.
        manager.journal = writer.journalPath;
    }

    // Draws the page straight into the driver, in one band over the whole page.
    std::string drawnStraight()
    {
        FakeDriver straight;
        // One band as high as the page means that no band edge can affect the reference picture.
        straight.bandHeight = straight.pageHeight;
        straight.clearPicture();
        const auto table = FakeDriver::table();
        std::array<std::uint64_t, 64> device{};
        win::GDIINFO info{};
        // Enable is called twice, as is usual for such drivers: first to fill in the device's
        // information, then to set up the device block that the later calls work on.
        table.enable(&info, 1, "Corvex", "LPT1:", nullptr);
        table.enable(device.data(), 0x4000, "Corvex", "LPT1:", nullptr);
        spool::NextBandBlock band{};
        table.control(device.data(), win::NEXTBAND, nullptr, &band);
        // Tells the driver that the band holds drawing over the whole page of 96 x 64 dots.
        const spool::BandInfo whole{1, 0, {0, 0, 96, 64}};
        spool::BandInfo answer{};
        table.control(device.data(), win::BANDINFO, &whole, &answer);
        table.control(device.data(), win::NEXTBAND, nullptr, &band);
        const win::DRAWMODE copy{win::R2_COPYPEN, win::OPAQUE, 0xFFFFFF, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFF, 0};
        void* d = device.data();
        Target driver;
        driver.blit = [&](int x, int y, int w, int h, std::uint32_t rop, std::uint32_t colour) {
            std::array<std::uint64_t, 4> brush{};
            const win::LOGBRUSH logical{win::BS_SOLID, colour, 0, 0, nullptr};
            table.realizeObject(d, win::OBJ_BRUSH, &logical, brush.data(), 0);
            table.bitBlt(d, win::SHORT(x), win::SHORT(y), nullptr, 0, 0, win::SHORT(w), win::SHORT(h), rop,
                         brush.data(), &copy);
        };
        driver.copy = [&](int x, int y, const win::BITMAP& source, int w, int h) {
            table.bitBlt(d, win::SHORT(x), win::SHORT(y), &source, 0, 0, win::SHORT(w), win::SHORT(h), win::SRCCOPY,
                         nullptr, &copy);
        };
        driver.dib = [&](int x, int y, const win::BITMAPINFO& info, const void* bits, const win::RECT& clip) {
            table.setDIBitsToDevice(d, win::SHORT(x), win::SHORT(y), 0, win::WORD(info.bmiHeader.biHeight), &clip,
                                    &copy, bits, &info, nullptr);
        };
        driver.stretch = [&](int x, int y, int w, int h, const win::BITMAPINFO& info, const void* bits) {
            const win::RECT clip{0, 0, 96, 64};
            table.stretchDIBits(d, 0, win::SHORT(x), win::SHORT(y), win::SHORT(w), win::SHORT(h), 0, 0,
                                win::SHORT(info.bmiHeader.biWidth), win::SHORT(info.bmiHeader.biHeight), bits, &info,
                                nullptr, win::SRCCOPY, nullptr, &copy, &clip);
        };
        driver.pixel = [&](int x, int y, std::uint32_t colour) {
            table.pixel(d, win::SHORT(x), win::SHORT(y), colour, &copy);
        };
        drawPage(driver, pictures);
        // Asking for the next band after the only one finishes the page, which puts it into
        // pagesPrinted.
        table.control(device.data(), win::NEXTBAND, nullptr, &band);
        // The driver straight is local and about to be destroyed, so the fixture's driver has to
        // be the current one again before despool is called.
        FakeDriver::current = &fake;
        // at throws if no page was finished, and the text is copied out before straight goes away.
        return straight.pagesPrinted.at(0);
    }

    // The manager on the recording side. It is separate from the fixture's manager, which serves
    // the despooler; record carries the journal's path from one to the other.
    spoolrec::test::FakeManager writer;
    Pictures pictures;
};

TEST_F(RecordedJob, PrintsTheDotsOfTheCallsDrawnStraightForEveryBandHeight)
{
    record();
    const std::string expected = drawnStraight();
    // Guards against a hollow success: two blank pages would also be equal.
    ASSERT_NE(expected.find('#'), std::string::npos);
    // 64 takes the page in one band and 1 makes each row its own. 5 and 9 don't divide 64 and cut
    // through shapes: with 5, the edges at 5 and 10 split the bitmap in rows 3 to 11. 16 divides
    // the page evenly but still cuts the black column at 16 and 32.
    for (const int height : {64, 1, 5, 9, 16}) {
        // A fresh driver state for each height, so that pagesPrinted holds only this round's page.
        // The notices are cleared for the same reason, or a done notice from an earlier round
        // could satisfy the last check.
        fake = FakeDriver{};
        fake.bandHeight = height;
        manager.notices.clear();
        despool();
        ASSERT_EQ(fake.pagesPrinted.size(), 1u) << "band height " << height;
        EXPECT_EQ(fake.pagesPrinted[0], expected) << "band height " << height << "\n" << fake.pagesPrinted[0];
        EXPECT_EQ(manager.notices.back(), (Notice{spool::SPL_DESPOOLDONE, 7, 0}));
    }
}

} // namespace
} // namespace drainer::test
