// Rendered pages as the printer prints them: a figure drawn into the bands comes out on the sheet at the size and
// place the application gave it, in every print mode.
#include "platform/printer/picture.h"
#include "tests/src/driver/render/render_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using corvex::test::ModeChoice;
using corvex::test::TestPage;
using printer::Position;
using printer::positionsPerInch;

// A box on the paper in 1/14400 inch: [left, right) x [top, bottom).
struct PaperBox {
    Position left = 0, top = 0, right = 0, bottom = 0;
};

// Cells set against cellArea tells how solidly the bounding box is filled. A sheet without dots
// gives zeros throughout.
struct InkedArea {
    PaperBox box;
    std::int64_t cells = 0; // grid cells holding a dot of any ink
    std::int64_t cellArea = 0;
};

// The bounding box of every dot on the sheet and how many grid cells under it hold ink.
InkedArea inkedArea(const printer::Sheet& sheet)
{
    const printer::Pitch pitch = sheet.pitch();
    // The starting values mean that nothing was found yet: firstColumn lies past the last column,
    // so the first inked one lowers it, and lastColumn at -1 is raised by it.
    int firstRow = -1, lastRow = -1, firstColumn = sheet.columns(), lastColumn = -1;
    std::int64_t cells = 0;
    std::vector<bool> inked;
    for (int row = 0; row < sheet.rows(); ++row) {
        // One row of flags shared by all inks, so a cell that holds dots of several inks counts
        // once. It is cleared for each row.
        inked.assign(std::size_t(sheet.columns()), false);
        bool any = false;
        for (int ink = 0; ink < printer::inkCount; ++ink)
            sheet.forEachDotInRow(printer::Ink(ink), row, [&](int column, printer::Drop) {
                // Keeps the index inside the row's flags. A dot outside the columns is not counted
                // as a cell, but it still marks its row as inked.
                if (column >= 0 && column < sheet.columns())
                    inked[std::size_t(column)] = true;
                any = true;
            });
        if (!any)
            continue;
        // Rows are visited from the top down, so the first hit stays the upper edge and lastRow is
        // simply overwritten by each later one.
        if (firstRow < 0)
            firstRow = row;
        lastRow = row;
        for (int column = 0; column < sheet.columns(); ++column)
            if (inked[std::size_t(column)]) {
                ++cells;
                firstColumn = std::min(firstColumn, column);
                lastColumn = std::max(lastColumn, column);
            }
    }
    InkedArea area;
    if (firstRow < 0)
        return area;
    // The +1 makes right and bottom exclusive, as PaperBox has them: columns 10 to 19 at a pitch
    // of 20 give a left of 200 and a right of 400.
    area.box = {firstColumn * pitch.horizontal, firstRow * pitch.vertical, (lastColumn + 1) * pitch.horizontal,
                (lastRow + 1) * pitch.vertical};
    area.cells = cells;
    // The area is counted in cells, not positions: 10 columns by 5 rows give 50. The cast comes
    // first so that the product is formed in 64 bits.
    area.cellArea = std::int64_t(lastColumn - firstColumn + 1) * (lastRow - firstRow + 1);
    return area;
}

class RenderedPages : public corvex::test::RenderedJob {
protected:
    // Where a box of device dots must land on the paper, worked out from the page's geometry alone: the printable
    // area's offset on the paper, turned for a landscape page (whose x runs down the paper and whose y runs from the
    // paper's right edge to its left) and reflected for a mirrored one.
    PaperBox expectedPlace(const win::RECT& box) const
    {
        // device() is not const, hence the cast; nothing is changed through it. The device must
        // still exist, so tests call this before disable.
        const auto& d = const_cast<RenderedPages*>(this)->device();
        const bool mirror = d.pdSettings.NMIRROR == 1;
        const Position xDpi = d.pdResolution[0].x, yDpi = d.pdResolution[0].y;
        const Position pw = d.pdPrintable.cx, pl = d.pdPrintable.cy;
        // Turns dots into paper positions: 180 dots at 360 dpi give 180 * 14400 / 360 = 7200, half
        // an inch.
        const auto inch = [](Position dots, Position dpi) { return dots * positionsPerInch / dpi; };
        if (d.pdRotation == 0) {
            // Mirroring swaps the roles of the two edges, which keeps left below right: in an area
            // 1000 dots wide, a box from 100 to 300 lands at 700 to 900.
            const Position left = mirror ? pw - box.right : box.left;
            const Position right = mirror ? pw - box.left : box.right;
            return {inch(d.pdPrintOffset.x + left, xDpi), inch(d.pdPrintOffset.y + box.top, yDpi),
                    inch(d.pdPrintOffset.x + right, xDpi), inch(d.pdPrintOffset.y + box.bottom, yDpi)};
        }
        // Landscape: device x runs along the paper's length and device y across it, from the paper's right edge
        // for a page turned by 270 degrees, from its left edge for one turned by 90.
        const Position paperLeft = d.pdPageSize.cy - d.pdPrintOffset.y - pl;
        // The axes change places on a turned page, so the offset along device x becomes the margin
        // at the paper's top.
        const Position paperTop = d.pdPrintOffset.x;
        const bool fromRight = d.pdRotation == 270;
        // Device x runs down the paper for 270 degrees unmirrored and for 90 degrees mirrored, and
        // up it in the other two cases, because mirroring reverses the direction.
        const bool downwards = fromRight != mirror;
        // When x runs up the paper, the box is measured from the far end: with pw at 2000, a box
        // from 100 to 300 takes 1700 to 1900.
        const Position top = downwards ? box.left : pw - box.right;
        const Position bottom = downwards ? box.right : pw - box.left;
        // For 270 degrees y is counted from the right: with pl at 1000, a box from 200 to 500
        // covers 500 to 800 from the left.
        const Position left = fromRight ? pl - box.bottom : box.top;
        const Position right = fromRight ? pl - box.top : box.bottom;
        // Horizontal places on the paper come from device y and so use yDpi, vertical ones use
        // xDpi. With different resolutions on the two axes, mixing them up would stretch the box.
        return {inch(paperLeft + left, yDpi), inch(paperTop + top, xDpi), inch(paperLeft + right, yDpi),
                inch(paperTop + bottom, xDpi)};
    }

    // Prints one page with the box in several bands and checks where and how fully it printed.
    void printAndCheck(const ModeChoice& mode, double sizeInches, const std::string& label)
    {
        // Each call is a complete job with its own device and output file. Whatever is needed from
        // the device, the expected place and the slack included, has to be worked out before
        // disable destroys it.
        enable(settingsFor(mode));
        if (device().pdLandscape) {
            EXPECT_EQ(device().pdRotation, view().paperSizes()[device().pdSettings.paperSizeIndex].landscape.rotation);
        }
        startJob();
        // Taken for its left and bottom edges, which stay put while the box gets its real size.
        // Those edges are already fitted to whole bytes of dots.
        win::RECT box = inchSquare(0.5, 0.75);
        const auto& d = device();
        // Rounded down to a multiple of 8 to keep that fit: a quarter inch at 360 dpi is 90 dots
        // and becomes 88.
        box.right = win::INT(box.left + (int(sizeInches * d.pdResolution[0].x) & ~7));
        box.top = win::INT(box.bottom - (int(sizeInches * d.pdResolution[0].y) & ~7));
        // A band of about a quarter of the box, so that the box crosses several bands.
        const long area = long(box.right - box.left) * (box.bottom - box.top);
        // Replaces the limit enable took from the model, so it has to be set between enable and
        // printPage. A 720 by 720 box gives 518400 / 40000 = 12; an 88 by 88 one would give 0 and
        // is raised to 1.
        device().pdBandLimit = std::int16_t(std::max(1L, area / 40000));
        const int bandCount = printPage(TestPage{{box}});
        EXPECT_EQ(device().pdStatus, inkdrv::StatusGood) << label;
        // A smaller box may fit into a single band, since the limit cannot go below 1, so the
        // count is checked only from one inch up.
        if (sizeInches >= 1) {
            EXPECT_GE(bandCount, 2) << label;
        }
        const PaperBox want = expectedPlace(box);
        // Within two dots of the coarser of the two grids at each edge.
        const Position slack = 2 * positionsPerInch / std::min<Position>(d.pdResolution[0].x, d.pdResolution[0].y);
        const std::string stream = disable();
        // Opening the file truncates it, so after several calls it holds the last job's stream
        // only.
        if (const char* dump = std::getenv("RENDER_TEST_DUMP"))
            std::ofstream(dump, std::ios::binary) << stream;
        const auto sheets = decode(stream);
        // Fatal, because sheets[0] is read next.
        ASSERT_EQ(sheets.size(), 1u) << label;
        const printer::Sheet& sheet = sheets[0];
        EXPECT_EQ(sheet.counts.dotsLaidTwice, 0) << label;
        EXPECT_EQ(sheet.counts.misplacedDots, 0) << label;
        const InkedArea got = inkedArea(sheet);
        EXPECT_NEAR(double(got.box.left), double(want.left), double(slack)) << label;
        EXPECT_NEAR(double(got.box.right), double(want.right), double(slack)) << label;
        EXPECT_NEAR(double(got.box.top), double(want.top), double(slack)) << label;
        EXPECT_NEAR(double(got.box.bottom), double(want.bottom), double(slack)) << label;
        // Compares against the box found on the sheet, not the expected one, so it judges density
        // apart from place: of 10000 cells, more than 9000 must hold ink.
        EXPECT_GT(double(got.cells), 0.9 * double(got.cellArea)) << label << ": a solid box prints solid";
        // The label is the file name, so two checks with the same label would share one picture.
        if (const char* folder = std::getenv("RENDER_TEST_PICTURES"))
            printer::savePagePicture(sheet, std::filesystem::path(folder) / (label + ".png"), 90);
    }

    // The first row of a colour format's table with this resolution.
    int firstRowOf(std::uint16_t colourFormat, std::int16_t resolutionId) const
    {
        // Gives -1 when the format has no row with this resolution; the result must not be used as
        // an index before that is ruled out.
        const auto rows = view().printModes(colourFormat);
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (rows[r].resolutionId == resolutionId)
                return int(r);
        return -1;
    }
};

TEST_F(RenderedPages, InchSquareKeepsItsSizeAndPlaceInEveryResolution)
{
    struct Orientation {
        bool landscape, mirror;
        const char* name;
    };
    const Orientation orientations[] = {
        {false, false, "portrait"}, {true, false, "landscape"}, {false, true, "mirror"}, {true, true, "landmirror"}};
    for (const auto& resolution : view().resolutions())
        for (std::uint16_t format = 0; format < 2; ++format)
            for (const Orientation& o : orientations) {
                // Not every colour format need have a row for every resolution, so a missing pair
                // is passed over instead of failing.
                const int row = firstRowOf(format, resolution.id);
                if (row < 0)
                    continue;
                const std::string label = std::to_string(resolution.id) + (format ? "-colour-" : "-black-") + o.name;
                // The row's own default halftoning, as an index into the model's render types.
                // Another row may have a different one.
                const auto render = std::uint16_t(view().printModes(format)[std::size_t(row)].defaultRender);
                printAndCheck(ModeChoice{format, row, render, o.landscape, o.mirror}, 1.0, label);
            }
}

TEST_F(RenderedPages, EveryPrintModeWithEachOfItsHalftoningsPrintsTheFigureInPlace)
{
    int modes = 0;
    for (std::uint16_t format = 0; format < 2; ++format) {
        const auto rows = view().printModes(format);
        for (std::size_t row = 0; row < rows.size(); ++row)
            for (const std::int16_t render : rows[row].allowedRenders) {
                // The first negative entry ends the row's list of halftonings, and nothing after
                // it is looked at.
                if (render < 0)
                    break;
                const std::string label = std::string(format ? "colour" : "black") + "-row" + std::to_string(row) +
                                          "-render" + std::to_string(render);
                // Landscape and mirror keep their default of false. At a quarter inch the check
                // for at least two bands does not apply.
                printAndCheck(ModeChoice{format, int(row), std::uint16_t(render)}, 0.25, label);
                ++modes;
            }
    }
    // Guards against loops that pass because they found nothing to print: at least 108
    // combinations must have run.
    EXPECT_GE(modes, 2 * 54);
}

TEST_F(RenderedPages, TheRasterEnginesOwnHalftoningPrintsInPlaceToo)
{
    // Done before printAndCheck makes its device, and for all render rows, so index 0 below is as
    // good as any other. Codes starting with 3 get no pixel-class callback, so the engine sees
    // plain colours.
    useRenderCode(0x3000); // the raster engine's error diffusion
    for (const std::int16_t resolution : {-4, -1})
        for (std::uint16_t format = 0; format < 2; ++format) {
            const int row = firstRowOf(format, resolution);
            // Fatal, because the row is used as an index in the next line.
            ASSERT_GE(row, 0);
            ASSERT_EQ(view().printModes(format)[std::size_t(row)].weaveCode, 0) << "one-bit dots";
            const std::string label = "engine-" + std::to_string(resolution) + (format ? "-colour" : "-black");
            printAndCheck(ModeChoice{format, row, 0}, 1.0, label);
        }
}

TEST_F(RenderedPages, EachColourPrintsWithItsOwnInks)
{
    // Red, green and blue squares, side by side: each prints with the two inks that make it, and hardly the third.
    using printer::Ink;
    struct Swatch {
        std::array<std::uint8_t, 3> rgb;
        Ink absent;
        Ink present[2];
    };
    const Swatch swatches[] = {{{255, 0, 0}, Ink::Cyan, {Ink::Magenta, Ink::Yellow}},
                               {{0, 255, 0}, Ink::Magenta, {Ink::Cyan, Ink::Yellow}},
                               {{0, 0, 255}, Ink::Yellow, {Ink::Cyan, Ink::Magenta}}};
    // The tonemod round has to come first: useRenderCode overwrites the codes in the model block,
    // and nothing restores them within the test.
    for (const bool engine : {false, true}) {
        if (engine)
            useRenderCode(0x3000);
        const std::int16_t resolution = engine ? -4 : 720;
        const int row = firstRowOf(1, resolution);
        enable(settingsFor(ModeChoice{1, row, std::uint16_t(view().printModes(1)[std::size_t(row)].defaultRender)}));
        startJob();
        const int dpi = device().pdResolution[0].x;
        TestPage page;
        std::vector<PaperBox> places;
        for (int k = 0; k < 3; ++k) {
            // Squares a quarter inch wide start half an inch apart, which leaves gaps between
            // them. At 720 dpi they begin at 360, 720 and 1080 and are 180 dots wide, so a dot
            // slightly out of place does not land in a neighbour.
            const win::POINT at{win::INT(dpi / 2 + k * dpi / 2), win::INT(dpi / 2)};
            const auto rgb = swatches[k].rgb;
            page.images.push_back(corvex::test::TestImage::of(at, dpi / 4, dpi / 4, [rgb](int, int) { return rgb; }));
            // Worked out now, while the device exists; disable ends it before the dots are
            // counted.
            places.push_back(expectedPlace({at.x, at.y, win::INT(at.x + dpi / 4), win::INT(at.y + dpi / 4)}));
        }
        printPage(page);
        const auto sheets = decode(disable());
        ASSERT_EQ(sheets.size(), 1u);
        for (int k = 0; k < 3; ++k) {
            const auto inside = [&](Ink ink) {
                std::int64_t n = 0;
                // The condition adds 1 for each dot inside the half-open box and 0 for the others.
                for (const printer::PlacedDot& dot : sheets[0].dots(ink))
                    n += dot.x >= places[std::size_t(k)].left && dot.x < places[std::size_t(k)].right &&
                         dot.y >= places[std::size_t(k)].top && dot.y < places[std::size_t(k)].bottom;
                return n;
            };
            const Swatch& s = swatches[k];
            // The + 1 keeps the test meaningful when the absent ink has no dots: each present ink
            // then still needs more than 10, so an empty square fails. With 4 stray dots it needs
            // more than 50.
            for (const Ink ink : s.present)
                EXPECT_GT(inside(ink), 10 * (inside(s.absent) + 1)) << (engine ? "engine " : "tonemod ") << k;
        }
    }
}

TEST_F(RenderedPages, ALandscapePageTurnedTheOtherWayPrintsInPlace)
{
    // Has to precede the enable inside printAndCheck. expectedPlace then takes its branch for
    // pages turned from the left edge, and printAndCheck confirms that the rotation reached the
    // device.
    useLandscapeRotation(90);
    for (const std::int16_t resolution : {720, 520, -4})
        for (std::uint16_t format = 0; format < 2; ++format)
            for (const bool mirror : {false, true}) {
                const int row = firstRowOf(format, resolution);
                const auto render = std::uint16_t(view().printModes(format)[std::size_t(row)].defaultRender);
                const std::string label = "turned90-" + std::to_string(resolution) + (format ? "-colour" : "-black") +
                                          (mirror ? "-mirror" : "");
                printAndCheck(ModeChoice{format, row, render, true, mirror}, 1.0, label);
            }
}

TEST_F(RenderedPages, AJobOfABlackPageABlankPageAndAColourPageDeliversThreeSheets)
{
    using printer::Ink;
    const int row = firstRowOf(1, 720);
    // One device and one job start serve all three pages, so this also covers what printPage
    // leaves behind for the next page.
    enable(settingsFor(ModeChoice{1, row, std::uint16_t(view().printModes(1)[std::size_t(row)].defaultRender)}));
    startJob();
    const int dpi = device().pdResolution[0].x;
    TestPage black;
    black.blackBoxes.push_back(inchSquare(1, 1));
    printPage(black);
    // No boxes and no images: the bands are handed out with nothing drawn in them, yet the page
    // must still come out as a sheet of its own, or the colour page would be the second.
    printPage(TestPage{});
    TestPage colour;
    colour.images.push_back(corvex::test::TestImage::of({win::INT(dpi), win::INT(dpi)}, dpi / 2, dpi / 2, [](int, int) {
        return std::array<std::uint8_t, 3>{255, 0, 0};
    }));
    printPage(colour);
    const auto sheets = decode(disable());
    // Fatal, since the counts below index sheets 0 to 2, in the order the pages were printed.
    ASSERT_EQ(sheets.size(), 3u);
    const auto count = [&](std::size_t sheet, Ink ink) { return sheets[sheet].dots(ink).size(); };
    EXPECT_GT(count(0, Ink::Black), 0u);
    EXPECT_EQ(count(0, Ink::Magenta) + count(0, Ink::Yellow), 0u);
    for (int ink = 0; ink < printer::inkCount; ++ink)
        EXPECT_EQ(count(1, Ink(ink)), 0u) << "the blank page, ink " << ink;
    EXPECT_GT(count(2, Ink::Magenta), 0u);
    EXPECT_GT(count(2, Ink::Yellow), 0u);
    // Pure red is made of magenta and yellow, so any black here would be ink the image did not ask
    // for, or left over from the first page.
    EXPECT_EQ(count(2, Ink::Black), 0u);
}

} // namespace
