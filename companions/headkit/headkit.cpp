// The maintenance jobs. Each is built whole in memory, then written to the port through pagekit's output channel,
// which the library binds for the length of one job. When the port refuses data the job is given up at once and
// the channel aborted, so a missing printer never holds the utility page.
#include "companions/headkit/headkit.h"

#include "platform/kernel/loader.h"
#include "platform/kernel/module.h"
#include "src/raster/raster.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace headkit {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t ESC = 0x1B;
constexpr std::uint8_t FormFeed = 0x0C;

// The printer's calibration items for gap alignment, as in the alignment utility's model data.
constexpr int calibrationItems = 3;

// The nozzle pattern is drawn in 1/360 inch, on a grid of the same unit.
constexpr int unitsPerInch = 360;
constexpr int patternTop = unitsPerInch / 2;
constexpr int patternLeft = unitsPerInch / 4;
constexpr int inkSpacing = unitsPerInch; // between the left edges of two inks' blocks
// Each ink's block is a staircase of short dashes, each from a different group of nozzles.
constexpr int dashes = 8;
constexpr int dashLength = 32; // dots
constexpr int dashStep = 40;   // dots from one dash's start to the next
constexpr int dashRows = 3;
constexpr int rowsPerDash = 4;
constexpr int blockBytesPerRow = dashes * dashStep / 8;
constexpr int blockRows = dashes * rowsPerDash;

// The printer's colour codes, in the order the blocks are printed.
constexpr std::array<std::uint8_t, 6> inkCodes{0x00, 0x02, 0x01, 0x04, 0x12, 0x11};

void append(Bytes& out, std::initializer_list<std::uint8_t> bytes)
{
    out.insert(out.end(), bytes);
}
void appendWord(Bytes& out, int value)
{
    append(out, {std::uint8_t(value & 0xFF), std::uint8_t((value >> 8) & 0xFF)});
}
// ESC ( letter, the parameter length, then the parameters.
void extended(Bytes& out, char letter, std::initializer_list<std::uint8_t> parameters)
{
    append(out, {ESC, '(', std::uint8_t(letter)});
    appendWord(out, int(parameters.size()));
    append(out, parameters);
}

void startJob(Bytes& out)
{
    append(out, {ESC, '@'});
}
void endJob(Bytes& out)
{
    append(out, {ESC, '@'});
}

void enterRemoteMode(Bytes& out)
{
    extended(out, 'R', {0x00, 'R', 'E', 'M', 'O', 'T', 'E', '1'});
}
void leaveRemoteMode(Bytes& out)
{
    append(out, {ESC, 0x00, 0x00, 0x00});
}
// A remote-mode record: two letters, the parameter length, then the parameters.
void record(Bytes& out, char first, char second, std::initializer_list<std::uint8_t> parameters)
{
    append(out, {std::uint8_t(first), std::uint8_t(second)});
    appendWord(out, int(parameters.size()));
    append(out, parameters);
}

Bytes cleaningJob()
{
    Bytes job;
    startJob(job);
    enterRemoteMode(job);
    record(job, 'C', 'H', {0x00, 0x00}); // every colour
    leaveRemoteMode(job);
    endJob(job);
    return job;
}

Bytes gapAlignmentJob()
{
    Bytes job;
    startJob(job);
    enterRemoteMode(job);
    for (int item = 0; item < calibrationItems; ++item)
        record(job, 'D', 'T', {0x00, std::uint8_t(item), 0x00});
    leaveRemoteMode(job);
    job.push_back(FormFeed);
    endJob(job);
    return job;
}

// One ink's staircase, row by row, one bit a dot with the first dot in the high bit.
Bytes dashBlock()
{
    Bytes rows(std::size_t(blockBytesPerRow) * blockRows, 0);
    for (int dash = 0; dash < dashes; ++dash)
        for (int row = dash * rowsPerDash; row < dash * rowsPerDash + dashRows; ++row)
            for (int dot = dash * dashStep; dot < dash * dashStep + dashLength; ++dot)
                rows[std::size_t(row) * blockBytesPerRow + dot / 8] |= std::uint8_t(0x80 >> (dot % 8));
    return rows;
}

Bytes nozzleTestJob()
{
    Bytes job;
    startJob(job);
    extended(job, 'G', {0x01});
    // Page, vertical and horizontal units, and the raster's row and dot spacing, all 4/1440 inch.
    extended(job, 'U', {0x04, 0x04, 0x04, 0xA0, 0x05});
    extended(job, 'D', {0xA0, 0x05, 0x04, 0x04});
    extended(job, 'v', {std::uint8_t(patternTop & 0xFF), std::uint8_t(patternTop >> 8)});
    const Bytes block = dashBlock();
    for (std::size_t i = 0; i < inkCodes.size(); ++i) {
        const int x = patternLeft + int(i) * inkSpacing;
        extended(job, '$', {std::uint8_t(x & 0xFF), std::uint8_t(x >> 8), 0x00, 0x00});
        append(job, {ESC, 'i', inkCodes[i], 0x00, 0x01});
        appendWord(job, blockBytesPerRow);
        appendWord(job, blockRows);
        job.insert(job.end(), block.begin(), block.end());
    }
    job.push_back(FormFeed);
    endJob(job);
    return job;
}

// Any trouble on the port gives the job up.
win::WORD giveUp(win::WORD, const char*, win::WORD)
{
    return 1;
}

void send(const char* port, const char* title, const Bytes& job)
{
    if (!port || !*port)
        return;
    const win::HINSTANCE pagekit = win::LoadLibrary("pagekit.dll");
    if (win::loadFailed(pagekit))
        return;
    const auto open = win::GetProcAddress(pagekit, pagekit::OpenChannelEx);
    const auto write = win::GetProcAddress(pagekit, pagekit::WriteChannel);
    const auto close = win::GetProcAddress(pagekit, pagekit::CloseChannel);
    const auto cancel = win::GetProcAddress(pagekit, pagekit::AbortChannel);
    win::HANDLE channel = 0;
    if (open && write && close && cancel && open(&channel, port, title, nullptr, &giveUp, nullptr, 0) == 1) {
        if (write(channel, job.data(), win::WORD(job.size())) == 1)
            close(channel);
        else
            cancel(channel);
    }
    win::FreeLibrary(pagekit);
}

void cleanHead(inkdrv::DriverSettings*, const char*, const char* port, const char*)
{
    send(port, "Head cleaning", cleaningJob());
}
void alignGap(inkdrv::DriverSettings*, const char*, const char* port, const char*)
{
    send(port, "Gap alignment", gapAlignmentJob());
}
void printNozzleTestPattern(inkdrv::DriverSettings*, const char*, const char* port, const char*)
{
    send(port, "Nozzle check", nozzleTestJob());
}

} // namespace
} // namespace headkit

CORVEX_MODULE_EXPORTS(win::exported(headkit::UtCleanHead, &headkit::cleanHead),
                      win::exported(headkit::UtAlignGap, &headkit::alignGap),
                      win::exported(headkit::UtPrintNozzleTestPattern, &headkit::printNozzleTestPattern))
