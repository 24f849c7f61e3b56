// The printer keeps up with its driver: a full-colour A4 page at 720 x 720 dpi is driven through the package's own
// inkdrv.drv on a PC, band by band as the despooler drives it, into a byte stream; the simulated printer then decodes
// that stream and saves the page picture. Both are timed in one run, and the ratio decoding and saving : driving is
// printed. The printer is meant to need no more than about twice the driver's time.
#include "platform/gdi/ddi.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/tasks.h"
#include "platform/machine/machine.h"
#include "platform/printer/alignment.h"
#include "platform/printer/decoder.h"
#include "platform/printer/picture.h"
#include "src/driver/driver.h"
#include "src/driver/model/build_model_block.h"
#include "src/driver/render/page_lifecycle.h"
#include "src/driver/settings/print_modes.h"
#include "src/driver/settings/settings_defaults.h"
#include "tests/support/pcfiles.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The same name goes into the [devices] section of WIN.INI and into each enable call, so the
// driver is asked for the printer that the PC lists.
constexpr const char* kPrinter = "NORIK Corvex COLOR 5290";
constexpr win::WORD kRenderMode = 0x4000;
// A path on the simulated PC's drive. The driver writes to it as the output of STARTDOC, and
// drivePage turns it into a host path to read the stream back.
constexpr const char* kOutput = "C:\\PAGE.PRN";

win::WORD giveUp(win::WORD, const char*, win::WORD)
{
    return 1;
}

// The driver gets this through a bare pointer, so the order and widths of the fields matter: two
// 16-bit flags, then the rectangle.
struct BandInfo {
    win::SHORT graphics;
    win::SHORT text;
    win::RECT area;
};

// Also passed as a bare pointer. The size is a fixed number and not sizeof, which would give 24
// where pointers have 64 bits.
struct DocInfo {
    win::WORD size = 14;
    const char* document = nullptr;
    const char* output = nullptr;
};

// A PC of its own in a temporary folder, with the driver and the libraries it loads in its system directory.
class BenchPc {
public:
    BenchPc()
    {
        // The process id keeps two benches that run at the same time out of each other's folder.
        folder_ = fs::temp_directory_path() / ("corvex-bench-pc-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        machine_ = corvex::test::bootRunningPc(folder_);
        const fs::path system = hostPath(machine_->systemDirectory());
        for (const char* file : {"inkdrv.drv", "pagekit.dll", "spoolrec.dll", "resbank.dll", "inklang.dll",
                                 "tonemod.dll", "toneres.dll", "inkmodes.dll", "photokit.dll"}) {
            // The modules are stored under upper-case DOS names, so inkdrv.drv becomes INKDRV.DRV,
            // the name that main loads. A host file system may tell the two apart.
            std::string upper = file;
            std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return char(std::toupper(c)); });
            fs::copy_file(fs::path(CORVEX_MODULE_DIR) / file, system / upper, fs::copy_options::overwrite_existing);
        }
        const std::string winIni = std::string("[devices]\r\n") + kPrinter + "=INKDRV,LPT1:\r\n[ports]\r\nLPT1:=\r\n";
        corvex::test::writeFile(*machine_, machine_->windowsDirectory() + "\\WIN.INI",
                                std::span(reinterpret_cast<const std::uint8_t*>(winIni.data()), winIni.size()));
    }
    ~BenchPc()
    {
        // The order matters: the tasks end while there is still a running machine, the machine is
        // unregistered before it is destroyed, and its folder goes last. The error code keeps
        // remove_all from throwing out of the destructor.
        win::kernel::shutdownTasks();
        win::machine::setRunningMachine(nullptr);
        machine_.reset();
        std::error_code error;
        fs::remove_all(folder_, error);
    }
    fs::path hostPath(const std::string& dosPath) const { return corvex::test::hostPathOf(*machine_, dosPath); }

private:
    fs::path folder_;
    std::unique_ptr<win::machine::Machine> machine_;
};

// The settings of the first colour print mode that prints 720 x 720 dots woven, for A4 paper.
inkdrv::DriverSettings colour720Settings(const inkdrv::model::ModelView& view)
{
    inkdrv::DriverSettings settings{};
    inkdrv::SettingsEnvironment environment;
    environment.countryCode = 49; // a country of A4 paper
    inkdrv::BuildDefaultSettings(settings, kPrinter, "LPT1:", view, environment);
    const inkdrv::PrintModes modes(view);
    const auto rows = view.printModes(1);
    std::size_t r = 0;
    // Stops at the first match, or at rows.size() if there is none, which must be ruled out before
    // rows[r] is read.
    while (r < rows.size() && !(rows[r].resolutionId == 720 && rows[r].qualityBitB == 1))
        ++r;
    if (r == rows.size())
        throw std::runtime_error("the model has no woven colour mode of 720 x 720 dpi");
    const auto& row = rows[r];
    inkdrv::PrintModeRecord record{};
    record.mediaIndex = std::int16_t(modes.papType2Idx(row.mediaCode));
    record.colourFormat = 1;
    record.resolutionLevel = row.resolutionLevel;
    // Bit A counts inverted and bit B adds 2. The row found has bit B set, so the index is 2 with
    // bit A set and 3 with it clear.
    record.qualityIndex = std::int16_t((row.qualityBitA ? 0 : 1) + (row.qualityBitB ? 2 : 0));
    record.renderIndex = std::int16_t(row.defaultRender);
    // A negative value in the row becomes 0 in the record, here and for fullOverlap.
    record.finestDetail = row.finestDetail < 0 ? 0 : row.finestDetail;
    record.fullOverlap = row.fullOverlap < 0 ? 0 : row.fullOverlap;
    // The index counts within printModes(1), the same list that was searched above.
    settings.CURMANIDX = std::uint16_t(r);
    modes.ApplyPrintMode(record, settings);
    settings.dm.dmColor = win::DMCOLOR_COLOR;
    settings.dm.dmOrientation = win::DMORIENT_PORTRAIT;
    inkdrv::SyncPublicFields(settings, view);
    return settings;
}

// A bottom-up 24-bit picture of the whole printable area: smooth colour waves, grey ramps and white gaps.
struct PagePicture {
    int width = 0, height = 0;
    std::size_t stride = 0;
    std::vector<std::uint8_t> bits;

    // Each row is padded to a multiple of 4 bytes, as a DIB requires: 5 pixels take 15 bytes and
    // get a stride of 16.
    PagePicture(int w, int h) : width(w), height(h), stride((std::size_t(w) * 3 + 3) & ~std::size_t(3))
    {
        bits.assign(stride * std::size_t(h), 0);
        for (int y = 0; y < h; ++y) {
            // The top row of the page lies last in the buffer: with h = 3, y = 0 goes to row 2 and
            // y = 2 to row 0.
            std::uint8_t* row = bits.data() + stride * std::size_t(h - 1 - y);
            for (int x = 0; x < w; ++x) {
                // Cells of 600 x 700 dots, of which every fifth along a row or column is white: at
                // the top of the page, those that start at x = 0, 3000 and so on.
                const bool white = (x / 600 + y / 700) % 5 == 0;
                const double a = 0.5 + 0.5 * std::sin(x / 170.0) * std::cos(y / 230.0);
                const double b = 0.5 + 0.5 * std::sin((x + y) / 310.0);
                const double c = double(y) / h;
                // The bytes of a pixel run blue, green, red, so the ramp c down the page is the
                // blue part.
                row[3 * x + 0] = white ? 255 : std::uint8_t(255 * c);
                row[3 * x + 1] = white ? 255 : std::uint8_t(255 * b);
                row[3 * x + 2] = white ? 255 : std::uint8_t(255 * a);
            }
        }
    }
};

// The seconds run from the enabling of the device to its disabling; reading the stream back is not
// counted.
struct DriveResult {
    double seconds = 0;
    std::vector<std::uint8_t> stream;
};

// One job of one page through the driver's direct entries, the picture drawn into every band as the despooler
// plays a recorded SETDIBITSTODEVICE.
DriveResult drivePage(BenchPc& pc, const inkdrv::DriverDdiTable& entries, const win::DEVMODE* mode,
                      const PagePicture& picture)
{
    win::GDIINFO info{};
    entries.enable(&info, kRenderMode | win::ENABLE_GDIINFO, kPrinter, "LPT1:", mode);
    // The driver says how many bytes its device block needs. Units of 8 bytes keep the block
    // aligned, and the extra one covers the remainder: 20 bytes get 3 units, or 24 bytes.
    std::vector<std::uint64_t> block(info.dpDEVICEsize / 8 + 1);
    void* device = block.data();
    const auto start = Clock::now();
    if (entries.enable(device, kRenderMode, kPrinter, "LPT1:", mode) != 1)
        throw std::runtime_error("the driver refused to enable");
    const win::HDC noDc = 0;
    entries.control(device, win::SETABORTPROC, &noDc, reinterpret_cast<void*>(&giveUp));
    DocInfo document{14, "Bench", kOutput};
    if (entries.control(device, win::STARTDOC, "Bench", &document) != 1)
        throw std::runtime_error("the driver refused the job");
    win::DRAWMODE drawMode{};
    drawMode.Rop2 = win::R2_COPYPEN;
    drawMode.bkMode = win::OPAQUE;
    win::BITMAPINFO dib{};
    dib.bmiHeader.biSize = sizeof dib.bmiHeader;
    dib.bmiHeader.biWidth = picture.width;
    dib.bmiHeader.biPlanes = 1;
    dib.bmiHeader.biBitCount = 24;
    const win::RECT whole{0, 0, win::INT(picture.width), win::INT(picture.height)};
    // NEXTBAND decides when the page is over, so the count only stops a driver that never reports
    // the end.
    for (int calls = 0;; ++calls) {
        if (calls > 5000)
            throw std::runtime_error("the page never ended");
        win::WORD words[2] = {1, 1};
        inkdrv::NextBandOutput band{};
        if (entries.control(device, win::NEXTBAND, words, &band) != 1)
            throw std::runtime_error("NEXTBAND failed");
        // A band whose right and bottom are both 0 marks the end of the page.
        if (band.right == 0 && band.bottom == 0)
            break;
        // Offers graphics over the whole page and no text. The driver answers in the same
        // structure, and a band for which it clears the graphics flag is passed over.
        BandInfo wanted{1, 0, whole};
        entries.control(device, win::BANDINFO, &wanted, &wanted);
        if (!wanted.graphics)
            continue;
        // The rows of the picture that the band covers, as a picture of their own.
        const int top = std::max<int>(band.top, 0), bottom = std::min<int>(band.bottom, picture.height);
        // A band wholly outside the picture has no rows left after the clamping and must not be
        // sent as a DIB without height.
        if (bottom <= top)
            continue;
        dib.bmiHeader.biHeight = bottom - top;
        // The buffer begins with the bottom row, so the rows below the band are skipped. With a
        // height of 1000 and a band from 100 to 300, the part starts at buffer row 700, which
        // holds y = 299, and its 200 rows end at y = 100.
        const std::uint8_t* rows = picture.bits.data() + picture.stride * std::size_t(picture.height - bottom);
        const win::RECT clip{band.left, band.top, band.right, band.bottom};
        entries.setDIBitsToDevice(device, 0, win::SHORT(top), 0, win::WORD(bottom - top), &clip, &drawMode, rows, &dib,
                                  nullptr);
    }
    if (entries.control(device, win::ENDDOC, nullptr, nullptr) != 1)
        throw std::runtime_error("the job did not end");
    entries.disable(device);
    DriveResult result;
    // Taken before the file is read, so that the host's reading does not count as the driver's
    // time.
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::ifstream file(pc.hostPath(kOutput), std::ios::binary);
    result.stream.assign(std::istreambuf_iterator<char>(file), {});
    return result;
}

// Decodes the stream as the printer receives it, in writes of 4 KB, and saves each page picture.
double decodeAndSave(const std::vector<std::uint8_t>& stream, const fs::path& picture, std::size_t& pages,
                     std::size_t& reports)
{
    const auto start = Clock::now();
    printer::HeadAlignment alignment;
    printer::CommandDecoder decoder(alignment);
    pages = 0;
    // The sink runs inside the decoder's calls, so saving the picture falls within the measured
    // time.
    decoder.setPageSink([&](printer::Sheet&& sheet) {
        printer::savePagePicture(sheet, picture);
        ++pages;
    });
    // The last write may be shorter: 10000 bytes go in as 4096, 4096 and 1808.
    for (std::size_t at = 0; at < stream.size(); at += 4096)
        decoder.feed(std::span(stream.data() + at, std::min<std::size_t>(4096, stream.size() - at)));
    decoder.finish();
    reports = decoder.reportCount();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

// With a file name, the page picture is kept there.
int main(int argc, char** argv)
{
    try {
        // Declared first and so destroyed last, also when an exception leaves the block: the PC
        // outlives everything that works on it.
        BenchPc pc;
        // Kept in a variable of its own so that the bytes live as long as the view made from them.
        const auto blockBytes = inkdrv::model::buildModelBlock();
        const inkdrv::model::ModelView view(blockBytes);
        const inkdrv::DriverSettings settings = colour720Settings(view);

        const win::HINSTANCE driver = win::LoadLibrary("INKDRV.DRV");
        if (win::loadFailed(driver))
            throw std::runtime_error("inkdrv.drv does not load");
        inkdrv::DriverDdiTable entries{};
        win::GetProcAddress(driver, inkdrv::GetDriverDdiTable)(&entries);

        win::GDIINFO info{};
        entries.enable(&info, kRenderMode | win::ENABLE_GDIINFO, kPrinter, "LPT1:", &settings.dm);
        std::printf("page: %d x %d dots at %d x %d dpi\n", info.dpHorzRes, info.dpVertRes, info.dpLogPixelsX,
                    info.dpLogPixelsY);
        const PagePicture picture(info.dpHorzRes, info.dpVertRes);
        const fs::path saved =
            argc > 1 ? fs::path(argv[1])
                     : fs::temp_directory_path() / ("corvex-bench-page-" + std::to_string(::getpid()) + ".png");

        // The best of three runs of each, taken in turns.
        double drive = 1e9, decode = 1e9;
        // These three describe the last run only, since decodeAndSave starts its counts afresh
        // each time.
        std::size_t bytes = 0, pages = 0, reports = 0;
        for (int run = 0; run < 3; ++run) {
            const DriveResult driven = drivePage(pc, entries, &settings.dm, picture);
            drive = std::min(drive, driven.seconds);
            bytes = driven.stream.size();
            decode = std::min(decode, decodeAndSave(driven.stream, saved, pages, reports));
        }
        win::FreeLibrary(driver);
        std::error_code error;
        if (argc <= 1)
            fs::remove(saved, error);
        // The times are printed only if the last stream gave exactly one page and no reports;
        // otherwise they would not measure a properly printed page.
        if (pages != 1 || reports != 0)
            throw std::runtime_error("the printer decoded " + std::to_string(pages) + " pages with " +
                                     std::to_string(reports) + " reports");
        std::printf("stream: %zu bytes\n", bytes);
        std::printf("driving the page:           %8.3f s\n", drive);
        std::printf("decoding and saving it:     %8.3f s\n", decode);
        // The two best times may come from different runs.
        std::printf("ratio decode+save : drive:  %8.2f\n", decode / drive);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "drive_and_decode_bench: %s\n", error.what());
        return 1;
    }
}
