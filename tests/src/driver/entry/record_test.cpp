// Record mode as an application meets it through GDI: a job's calls end up in the journal that the spool manager
// made for it; an information context answers its escapes but never opens a journal.
#include "platform/gdi/ddi.h"
#include "platform/kernel/files.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/tasks.h"
#include "platform/kernel/windowtable.h"
#include "src/driver/device/pdevice.h"
#include "src/spool/despool/journal_reader.h"
#include "src/spool/despool/record_layout.h"
#include "src/spool/journal/spoolrec.h"
#include "src/spool/protocol.h"
#include "tests/src/driver/entry/driver_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

using namespace win;
using inkdrv::test::DriverTest;
using inkdrv::test::kPrinter;

constexpr const char* kJournalPath = "C:\\SPOOL\\IN000001.~NL";

// The spool manager as spoolrec meets it: a window on a task of its own that makes each job's journal file.
struct Manager {
    static inline std::vector<UINT> heard;
    static LRESULT procedure(HWND, UINT message, WPARAM, LPARAM lParam)
    {
        if (message < spool::SPL_JOBABORTED || message > spool::SPL_DEVICEMOVED)
            return 0;
        heard.push_back(message);
        if (message == spool::SPL_NEWJOB) {
            auto& block = *reinterpret_cast<spool::JobBlock*>(lParam);
            _lclose(_lcreat(kJournalPath, 0));
            std::snprintf(block.journalPath, sizeof block.journalPath, "%s", kJournalPath);
            return 5;
        }
        return 1;
    }
};

class Record : public DriverTest {
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        writeFile("C:\\SPOOL\\KEEP.TXT", "");
        Manager::heard.clear();
        spoolrec = LoadLibrary("SPOOLREC.DLL");
        ASSERT_FALSE(loadFailed(spoolrec));
        const auto setManager = GetProcAddress(spoolrec, spoolrec::JournalSetManagerWindow);
        kernel::startTask(
            [setManager] {
                const HWND window = kernel::createWindowHandle({0, &Manager::procedure});
                setManager(1, window);
                MSG message;
                while (GetMessage(&message, 0, 0, 0))
                    DispatchMessage(&message);
                return 0;
            },
            "JOBDESK", 0, false);
        kernel::runUntilIdle();
    }
    void TearDown() override
    {
        kernel::shutdownTasks();
        FreeLibrary(spoolrec);
        DriverTest::TearDown();
    }

    // The records of the journal by type, after its job header.
    std::map<spool::RecordType, int> recordsOf(const std::string& path, drainer::JobHeader& header)
    {
        std::map<spool::RecordType, int> counts;
        drainer::JournalReader reader;
        EXPECT_EQ(reader.open(path), drainer::Error::None);
        EXPECT_EQ(reader.readJobHeader(header), drainer::Error::None);
        spool::RecordType type;
        while (reader.readType(type) == drainer::Error::None) {
            ++counts[type];
            spool::JournalPageHeader page;
            const drainer::Error skipped =
                type == spool::RecordType::PageStart ? reader.read(page) : drainer::skipRecord(reader, type);
            if (skipped != drainer::Error::None)
                break;
        }
        return counts;
    }

    HINSTANCE spoolrec = 0;
};

TEST_F(Record, AJobsDrawingGoesIntoTheJournalTheManagerMade)
{
    const HDC dc = CreateDC("INKDRV", kPrinter, "LPT1:", nullptr);
    ASSERT_NE(dc, 0);
    // Copies asked for before the job go into its settings.
    const SHORT copies = 3;
    EXPECT_EQ(Escape(dc, SETCOPYCOUNT, sizeof copies, &copies, nullptr), 1);
    DOCINFO document;
    document.lpszDocName = "Square";
    ASSERT_GT(StartDoc(dc, &document), 0);
    ASSERT_GT(StartPage(dc), 0);
    const HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    const RECT square{360, 360, 720, 720};
    FillRect(dc, &square, black);
    SetPixel(dc, 10, 10, RGB(255, 0, 0));
    EXPECT_TRUE(TextOut(dc, 360, 900, "Square", 6));
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteObject(black);
    DeleteDC(dc);
    kernel::runUntilIdle();

    drainer::JobHeader header;
    const auto records = recordsOf(kJournalPath, header);
    EXPECT_EQ(header.pageCount, 1);
    EXPECT_EQ(header.device, kPrinter);
    EXPECT_EQ(header.document, "Square");
    DEVMODE settings;
    ASSERT_GE(header.devmode.size(), sizeof settings);
    std::memcpy(&settings, header.devmode.data(), sizeof settings);
    EXPECT_EQ(settings.dmCopies, 3);
    EXPECT_EQ(records.at(spool::RecordType::PageStart), 1);
    EXPECT_EQ(records.at(spool::RecordType::PageEnd), 1);
    EXPECT_GE(records.at(spool::RecordType::Output), 1);
    EXPECT_EQ(records.at(spool::RecordType::Pixels), 1);
    EXPECT_GE(records.count(spool::RecordType::GlyphText), 1u); // the text, by its raster font's glyphs
    EXPECT_EQ(Manager::heard, (std::vector<UINT>{spool::SPL_NEWJOB, spool::SPL_JOBPAGE, spool::SPL_JOBSPOOLED}));
}

// Pictures go into the journal as the application gave them and the driver stretches them when the page is printed,
// so a small picture shown large keeps a small journal. Memory bitmaps go as the device's own bitmaps, mirrored ones
// too.
TEST_F(Record, PicturesAreRecordedInTheirOwnSizeAndForm)
{
    const HDC dc = CreateDC("INKDRV", kPrinter, "LPT1:", nullptr);
    ASSERT_NE(dc, 0);
    DOCINFO document;
    document.lpszDocName = "Pictures";
    ASSERT_GT(StartDoc(dc, &document), 0);
    ASSERT_GT(StartPage(dc), 0);
    // 200 × 200 pixels of 4 bits in stripes, shown 2000 × 2000 dots large.
    constexpr int side = 200, stride = side / 2;
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[16];
    } info{};
    info.header = {sizeof info.header, side, side, 1, 4, BI_RGB, 0, 0, 0, 16, 0};
    for (int i = 0; i < 16; ++i)
        info.colours[i] = {BYTE(i * 16), BYTE(255 - i * 16), BYTE(i * 8), 0};
    std::vector<BYTE> rows(std::size_t(stride) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < stride; ++x)
            rows[std::size_t(y * stride + x)] = BYTE(((x + y) / 8 % 16) * 0x11);
    const auto* picture = reinterpret_cast<const BITMAPINFO*>(&info);
    EXPECT_EQ(StretchDIBits(dc, 100, 100, 2000, 2000, 0, 0, side, side, rows.data(), picture, DIB_RGB_COLORS, SRCCOPY),
              side);
    EXPECT_EQ(SetDIBitsToDevice(dc, 100, 2200, side, side, 0, 0, 0, side, rows.data(), picture, DIB_RGB_COLORS), side);
    // A memory bitmap, drawn straight and mirrored.
    const HDC memory = CreateCompatibleDC(dc);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, 64, 32);
    SelectObject(memory, bitmap);
    const RECT left{0, 0, 32, 32}, right{32, 0, 64, 32};
    FillRect(memory, &left, HBRUSH(GetStockObject(BLACK_BRUSH)));
    FillRect(memory, &right, HBRUSH(GetStockObject(GRAY_BRUSH)));
    EXPECT_TRUE(BitBlt(dc, 2400, 100, 64, 32, memory, 0, 0, SRCCOPY));
    EXPECT_TRUE(StretchBlt(dc, 2400 + 640, 300, -640, 320, memory, 0, 0, 64, 32, SRCCOPY));
    DeleteDC(memory);
    DeleteObject(bitmap);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    kernel::runUntilIdle();

    drainer::JobHeader header;
    const auto records = recordsOf(kJournalPath, header);
    EXPECT_EQ(records.at(spool::RecordType::SetDIBits), 1);
    const auto blits = [&](spool::RecordType type) { return records.count(type) ? records.at(type) : 0; };
    // The picture, and the memory bitmap under the page's colour analysis, as stretched DIBs; or the bitmap as
    // the device's own source blits.
    EXPECT_EQ(blits(spool::RecordType::StretchDIB) + blits(spool::RecordType::SrcBlt) +
                  blits(spool::RecordType::StretchBlt),
              3);
    // The two pictures' 20,000 bytes of rows; stretched to the page's dots they would be 12 million.
    const auto journal = readFile(kJournalPath);
    ASSERT_TRUE(journal);
    EXPECT_LT(journal->size(), 60000u);
}

TEST_F(Record, AResetBetweenPagesCarriesTheJobOnWithTheNewSettings)
{
    const HDC dc = CreateDC("INKDRV", kPrinter, "LPT1:", nullptr);
    ASSERT_NE(dc, 0);
    DOCINFO document;
    document.lpszDocName = "Two";
    ASSERT_GT(StartDoc(dc, &document), 0);
    SetPixel(dc, 10, 10, RGB(0, 0, 0));
    EXPECT_GT(EndPage(dc), 0);
    DEVMODE landscape{};
    std::strcpy(landscape.dmDeviceName, kPrinter);
    landscape.dmSpecVersion = DM_SPECVERSION_95;
    landscape.dmSize = sizeof landscape;
    landscape.dmFields = DM_ORIENTATION;
    landscape.dmOrientation = DMORIENT_LANDSCAPE;
    ASSERT_EQ(ResetDC(dc, &landscape), dc);
    EXPECT_GT(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES));
    SetPixel(dc, 10, 10, RGB(0, 0, 0));
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    kernel::runUntilIdle();

    drainer::JobHeader header;
    const auto records = recordsOf(kJournalPath, header);
    EXPECT_EQ(header.pageCount, 2);
    EXPECT_EQ(records.at(spool::RecordType::PageStart), 2);
    EXPECT_EQ(records.at(spool::RecordType::DevMode), 1);
    EXPECT_EQ(std::count(Manager::heard.begin(), Manager::heard.end(), spool::SPL_NEWJOB), 1);
}

// The application the driver asks GDI to band for ends its pages through NEXTBAND, and they reach the journal.
TEST_F(Record, ABandingApplicationsPagesEndInTheJournal)
{
    bool banding = false;
    kernel::startTask(
        [&banding] {
            const HDC dc = CreateDC("INKDRV", kPrinter, "LPT1:", nullptr);
            banding = GetDeviceCaps(dc, RASTERCAPS) & RC_BANDING;
            DOCINFO document;
            document.lpszDocName = "Letter";
            StartDoc(dc, &document);
            for (int page = 0; page < 2; ++page) {
                StartPage(dc);
                SetPixel(dc, 10, 10, RGB(0, 0, 0));
                EndPage(dc);
            }
            EndDoc(dc);
            DeleteDC(dc);
            return 0;
        },
        "WORDPAD", 0, false);
    kernel::runUntilIdle();
    EXPECT_TRUE(banding);
    drainer::JobHeader header;
    const auto records = recordsOf(kJournalPath, header);
    EXPECT_EQ(header.pageCount, 2);
    EXPECT_EQ(records.at(spool::RecordType::PageEnd), 2);
}

TEST_F(Record, TextIsMeasuredInAnyStateAndRecordedWithItsExtent)
{
    const HINSTANCE driver = LoadLibrary("INKDRV.DRV");
    const auto enable = GetProcAddress(driver, ddi::ENABLE);
    const auto control = GetProcAddress(driver, ddi::CONTROL);
    const auto textOut = GetProcAddress(driver, ddi::EXTTEXTOUT);
    const auto disable = GetProcAddress(driver, ddi::DISABLE);
    std::vector<std::uint64_t> block(sizeof(inkdrv::PDEVICE) / 8 + 1, 0);
    void* device = block.data();
    ASSERT_EQ(enable(device, 0, kPrinter, "LPT1:", nullptr), 1);
    const auto image = inkdrv::test::threeCharacterFont();
    const auto* font = reinterpret_cast<const FONTINFO*>(image.data() + FONT_IMAGE_PREFIX);
    DRAWMODE mode{};
    mode.Rop2 = R2_COPYPEN;
    mode.bkMode = TRANSPARENT;
    const RECT clip{0, 0, 2000, 2000};
    TEXTXFORM transform{};
    transform.ftHeight = 3;
    transform.ftWidth = 5;
    // " !" is 3 + 10 dots wide and 3 high.
    constexpr DWORD extent = 3 << 16 | 13;
    EXPECT_EQ(textOut(device, 100, 100, &clip, " !", -2, font, &mode, &transform, nullptr, nullptr, 0), extent);
    EXPECT_EQ(textOut(device, 100, 100, &clip, " !", 2, font, &mode, &transform, nullptr, nullptr, 0),
              0u); // no job yet

    ASSERT_EQ(control(device, STARTDOC, "Text", nullptr), 1);
    EXPECT_EQ(textOut(device, 100, 100, &clip, " !", 2, font, &mode, &transform, nullptr, nullptr, 0), extent);
    EXPECT_EQ(textOut(device, 100, 100, &clip, "", 0, font, &mode, &transform, nullptr, nullptr, 0), 1u);
    EXPECT_EQ(control(device, NEWFRAME, nullptr, nullptr), 1);
    EXPECT_EQ(control(device, ENDDOC, nullptr, nullptr), 1);
    disable(device);
    FreeLibrary(driver);
    kernel::runUntilIdle();

    drainer::JobHeader header;
    const auto records = recordsOf(kJournalPath, header);
    EXPECT_EQ(header.pageCount, 1);
    EXPECT_EQ(records.at(spool::RecordType::GlyphText), 1);
}

TEST_F(Record, CopyCountIsAtLeastOneAndAtMostTheModelsMost)
{
    const HDC dc = CreateDC("INKDRV", kPrinter, "LPT1:", nullptr);
    ASSERT_NE(dc, 0);
    const struct {
        SHORT wanted, granted;
    } cases[] = {{-1, 1}, {0, 1}, {3, 3}, {20000, 9999}};
    for (const auto& c : cases) {
        SHORT granted = 0;
        EXPECT_EQ(Escape(dc, SETCOPYCOUNT, sizeof c.wanted, &c.wanted, &granted), 1) << c.wanted;
        EXPECT_EQ(granted, c.granted) << c.wanted;
    }
    DeleteDC(dc);
}

TEST_F(Record, AnInformationContextAnswersEscapesWithoutAJournal)
{
    const HDC ic = CreateIC("INKDRV", kPrinter, "LPT1:", nullptr);
    ASSERT_NE(ic, 0);
    EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 2892);
    const WORD queries[][2] = {{SETCOPYCOUNT, 1}, {BANDINFO, 0}, {NEXTBAND, 1}, {12000, 0}};
    for (const auto& q : queries)
        EXPECT_EQ(Escape(ic, QUERYESCSUPPORT, 2, &q[0], nullptr), q[1]) << q[0];
    DOCINFO document;
    document.lpszDocName = "Nothing";
    EXPECT_LT(StartDoc(ic, &document), 1);
    DeleteDC(ic);
    kernel::runUntilIdle();
    EXPECT_TRUE(Manager::heard.empty());
    EXPECT_FALSE(readFile(kJournalPath).has_value());
}

// GDI hands an information context a new device through RESETDEVICE; with a status of 1 and no journal, the job
// escapes and BITBLT must leave the missing journal alone.
TEST_F(Record, AResetInformationContextSkipsTheJournalItHasNot)
{
    const HINSTANCE driver = LoadLibrary("INKDRV.DRV");
    const auto enable = GetProcAddress(driver, ddi::ENABLE);
    const auto control = GetProcAddress(driver, ddi::CONTROL);
    const auto bitblt = GetProcAddress(driver, ddi::BITBLT);
    const auto disable = GetProcAddress(driver, ddi::DISABLE);
    std::vector<std::uint64_t> oldBlock(sizeof(inkdrv::PDEVICE) / 8 + 1), newBlock(sizeof(inkdrv::PDEVICE) / 8 + 1);
    ASSERT_EQ(enable(oldBlock.data(), ENABLE_INFO_CONTEXT, kPrinter, "LPT1:", nullptr), 1);
    ASSERT_EQ(enable(newBlock.data(), ENABLE_INFO_CONTEXT, kPrinter, "LPT1:", nullptr), 1);
    EXPECT_EQ(control(newBlock.data(), 128, oldBlock.data(), nullptr), 1);
    const SHORT copies = 2;
    SHORT granted = 0;
    EXPECT_EQ(control(newBlock.data(), SETCOPYCOUNT, &copies, &granted), 1);
    EXPECT_EQ(granted, 2);
    EXPECT_EQ(bitblt(newBlock.data(), 0, 0, nullptr, 0, 0, 10, 10, BLACKNESS, nullptr, nullptr), 0);
    // The page's one band, then the page's end, which has no journal to go to.
    RECT band{};
    EXPECT_EQ(control(newBlock.data(), NEXTBAND, nullptr, &band), 1);
    EXPECT_EQ(band, (RECT{0, 0, 2892, 3969}));
    EXPECT_EQ(control(newBlock.data(), NEXTBAND, nullptr, &band), 1);
    EXPECT_EQ(band, RECT{});
    disable(newBlock.data());
    disable(oldBlock.data());
    FreeLibrary(driver);
}

} // namespace
