// Writes the seed corpora of the fuzz targets, one folder for each, from what the package itself makes: journals
// laid out as the journal writer lays them out, the DEVMODE library's default device mode, the installation disks'
// setup scripts and their compressed form, the alignment utility's own data files and what it writes, and DIBs of
// every depth and encoding the engine takes. The printer's seeds are the driver's own streams, which the Makefile
// prints with the launcher.
//
//     corvex_fuzz_seeds OUTPUT_DIR SETUP_DISK_DIR ALIGNER_DATA_DIR
#include "fuzz/support/fuzz_pc.h"
#include "platform/gdi/ddi.h"
#include "platform/lzexpand/szdd.h"
#include "src/devmodeapi/items.h"
#include "src/spool/journal/brushes.h"
#include "src/spool/journal/context.h"
#include "src/spool/journal/job.h"
#include "src/spool/journal/library.h"
#include "src/spool/journal/recorders.h"
#include "tests/src/spool/despool/page_journals.h"
#include "tests/src/spool/journal/spoolrec_fixture.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeSeed(const fs::path& folder, const std::string& name, const Bytes& bytes)
{
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes textBytes(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// A page recorded by the journal writer as the driver records it: solid and patterned blits, a device bitmap, a DIB
// set and one stretched, and pixels.
Bytes recordedJournal()
{
    corvex::fuzz::pc();
    spoolrec::startLibrary(0, 0);
    corvex::fuzz::putFile("C:\\WINDOWS\\WIN.INI", "[ports]\r\nLPT1:=\r\n");
    corvex::fuzz::putFile("C:\\SPOOL\\KEEP.TXT", "");
    spoolrec::test::FakeManager manager;
    manager.start();

    spoolrec::JournalContext* context = nullptr;
    if (spoolrec::journalOpen(&context, "C:\\WINDOWS\\SYSTEM\\fake.drv", "Corvex", "LPT1:") != spoolrec::Good)
        throw std::runtime_error("the journal writer does not open");
    const auto devmode = drainer::test::jobDevmode(1);
    spoolrec::journalStartDoc(context, reinterpret_cast<const win::DEVMODE*>(devmode.data()), "LPT1:", "Memo", 0);
    const win::DRAWMODE copy{win::R2_COPYPEN, win::OPAQUE, 0xFFFFFF, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFF, 0};

    std::array<std::uint8_t, 512> brush{};
    brush[0] = win::BRUSH_SOLID;
    const win::LOGBRUSH logical{win::BS_SOLID, 0x0000FF, 0, 0, nullptr};
    spoolrec::journalRealizeObject(context, spoolrec::OBJ_BRUSH, &logical, brush.data(), 0);
    spoolrec::journalBitBlt(context, 3, 2, nullptr, 0, 0, 30, 5, win::PATCOPY, brush.data(), &copy);
    spoolrec::journalBitBlt(context, 10, 4, nullptr, 0, 0, 8, 40, win::BLACKNESS, nullptr, &copy);

    Bytes mono(2 * 9, 0xFF);
    for (int r = 0; r < 9; ++r)
        mono[std::size_t(2 * r + r / 8)] &= std::uint8_t(~(0x80 >> (r % 8)));
    win::BITMAP source{};
    source.bmWidth = 16;
    source.bmHeight = 9;
    source.bmWidthBytes = 2;
    source.bmPlanes = 1;
    source.bmBitsPixel = 1;
    source.bmBits = mono.data();
    source.bmWidthPlanes = 18;
    spoolrec::journalBitBlt(context, 40, 3, &source, 0, 0, 16, 9, win::SRCCOPY, nullptr, &copy);

    win::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(win::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 10;
    info.bmiHeader.biHeight = 14;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    Bytes rows(32 * 14);
    for (std::size_t k = 0; k < rows.size(); ++k)
        rows[k] = std::uint8_t(k * 29);
    const win::RECT clip{60, 24, 70, 34}, page{0, 0, 96, 64};
    spoolrec::journalSetDIBitsToDevice(context, 60, 20, 0, 14, &clip, &copy, rows.data(), &info, nullptr);
    spoolrec::journalStretchDIBits(context, 0, 20, 30, 20, 28, 0, 0, 10, 14, rows.data(), &info, nullptr, win::SRCCOPY,
                                   nullptr, &copy, &page);
    for (int k = 0; k < 12; ++k)
        spoolrec::journalPixel(context, 80 + k, 50 - k, 0, &copy);
    spoolrec::journalEndPage(context);
    spoolrec::journalEndDoc(context);
    spoolrec::journalClose(context);
    const Bytes journal = readFile(corvex::fuzz::hostPathOf(manager.journalPath));
    win::kernel::shutdownTasks();
    spoolrec::endLibrary();
    return journal;
}

// Journals of one page or more, with copies and settings between pages, and one recorded by the writer.
void journalSeeds(const fs::path& folder)
{
    using namespace drainer::test;
    writeSeed(folder, "recorded-page", recordedJournal());
    writeSeed(folder, "empty-page", journalOf({PageSpec{}}));
    writeSeed(folder, "two-copies-collated", journalOf({PageSpec{}, PageSpec{}}, jobDevmode(2, 1)));
    PageSpec settingsChange;
    settingsChange.devmodeBefore = jobDevmode(3);
    writeSeed(folder, "settings-between-pages", journalOf({PageSpec{}, settingsChange}));
}

// The default device mode in both of its forms.
void devmodeSeeds(const fs::path& folder)
{
    for (const bool newLayout : {false, true}) {
        modeset::ModesetContext context{};
        std::strcpy(context.device, "NORIK Corvex COLOR 5290");
        std::strcpy(context.port, "LPT1:");
        std::strcpy(context.driverFile, "inkdrv.drv");
        context.deviceModeSize = 276;
        context.layout = newLayout;
        Bytes mode(276, 0);
        if (!modeset::GetOrgDevMode(&context, mode.data()))
            throw std::runtime_error("no default device mode");
        // The choice byte and the library's arguments come first.
        const Bytes head = {
            std::uint8_t(newLayout ? 2 : 0), 1, 0, 0, 0, 0, 0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0};
        writeSeed(folder, newLayout ? "default-400" : "default-30a", head + mode);
    }
}

// One DIB for each depth and encoding, with the entry's arguments in front.
void dibSeeds(const fs::path& folder)
{
    struct Kind {
        const char* name;
        int bits;
        win::DWORD compression;
    };
    for (const Kind kind :
         {Kind{"mono", 1, win::BI_RGB}, Kind{"sixteen", 4, win::BI_RGB}, Kind{"grey", 8, win::BI_RGB},
          Kind{"true-colour", 24, win::BI_RGB}, Kind{"rle8", 8, win::BI_RLE8}, Kind{"rle4", 4, win::BI_RLE4}})
        for (const bool stretch : {false, true}) {
            const Bytes arguments = {3, 40, 30, std::uint8_t(stretch), 2, 3, 0, 12, 30, 20, 0, 0, 12, 10, 0};
            win::BITMAPINFOHEADER header{};
            header.biSize = sizeof header;
            header.biWidth = 12;
            header.biHeight = 10;
            header.biPlanes = 1;
            header.biBitCount = win::WORD(kind.bits);
            header.biCompression = kind.compression;
            Bytes block(sizeof header + 256 * 4, 0);
            std::memcpy(block.data(), &header, sizeof header);
            for (int i = 0; i < 256; ++i)
                for (int c = 0; c < 3; ++c)
                    block[sizeof header + 4 * std::size_t(i) + std::size_t(c)] = std::uint8_t(i * (c + 1));
            Bytes bits;
            if (kind.compression == win::BI_RGB) {
                const std::size_t stride = (std::size_t(header.biWidth) * std::size_t(kind.bits) + 31) / 32 * 4;
                for (std::size_t k = 0; k < stride * 10; ++k)
                    bits.push_back(std::uint8_t(k * 37));
            } else {
                // Runs, a literal, a delta, and the ends of lines and of the bitmap.
                for (int row = 0; row < 9; ++row)
                    bits = bits + Bytes{4, std::uint8_t(row * 17), 0, 4, 1, 2, 3, 4, 0, 2, 1, 0, 0, 0};
                bits = bits + Bytes{0, 1};
            }
            writeSeed(folder, std::string(kind.name) + (stretch ? "-stretched" : "-set"), arguments + block + bits);
        }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: corvex_fuzz_seeds OUTPUT_DIR SETUP_DISK_DIR ALIGNER_DATA_DIR\n";
        return 2;
    }
    const fs::path out = argv[1], disk = argv[2], aligner = argv[3];
    try {
        journalSeeds(out / "journal");
        devmodeSeeds(out / "devmode");
        dibSeeds(out / "dib");

        const Bytes script = readFile(disk / "nksetup.inf"), oem = readFile(disk / "oemsetup.inf");
        writeSeed(out / "script", "nksetup.inf", script);
        writeSeed(out / "script", "oemsetup.inf", oem);
        writeSeed(out / "szdd", "NKSETUP.IN_", win::szdd::compress(script, 'f'));
        writeSeed(out / "szdd", "OEMSETUP.IN_", win::szdd::compress(oem, 'f'));
        writeSeed(out / "szdd", "AGREEMEN.TX_", win::szdd::compress(readFile(disk / "agreement.txt"), 't'));

        // Profiles: the installer's script reads as one, as does the utility's data file.
        const Bytes model = readFile(aligner / "NKUTPI00.DXT");
        writeSeed(out / "profile", "nksetup.inf", Bytes{7} + script);
        writeSeed(out / "profile", "nkutpi00.dxt", Bytes{0} + model);
        writeSeed(out / "profile", "win.ini",
                  Bytes{20} + textBytes("[windows]\r\ndevice=NORIK Corvex COLOR 5290,INKDRV,LPT1:\r\n\r\n[Devices]\r\n"
                                        "NORIK Corvex COLOR 5290=INKDRV,LPT1:\r\n[ports]\r\nLPT1:=\r\n"));

        // The utility: its model data file with the INI file that it writes, and with its message table.
        const Bytes ini = textBytes("[Default Printer]\nname = NORIK Corvex COLOR 5290,LPT1\n");
        const auto length = [](const Bytes& b) { return Bytes{std::uint8_t(b.size()), std::uint8_t(b.size() >> 8)}; };
        writeSeed(out / "aligner", "model-and-ini", length(model) + model + ini);
        writeSeed(out / "aligner", "model-and-messages", length(model) + model + readFile(aligner / "ALIGNER2.MSG"));
    } catch (const std::exception& error) {
        std::cerr << "corvex_fuzz_seeds: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
