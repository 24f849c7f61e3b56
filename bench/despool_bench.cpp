// The band player's cost per page: a page of many small records printed in one band, and the same page cut into
// more and more bands. The first band of a page reads every record and indexes it; each later band seeks only to the
// records that touch it, so the time per page grows with its records, not with records times bands. The ratio to
// the one-band run is what to read.
#include "platform/kernel/files.h"
#include "platform/machine/machine.h"
#include "src/spool/despool/band_player.h"
#include "src/spool/despool/driver_link.h"
#include "src/spool/despool/page_table.h"
#include "tests/src/spool/despool/fake_driver.h"
#include "tests/src/spool/despool/page_journals.h"
#include "tests/support/pcfiles.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace drainer;
using drainer::test::FakeDriver;

constexpr const char* kJournal = "C:\\BENCH.JNL";
constexpr int kPageHeight = 1024;
constexpr int kRecords = 2000;

// A page of short black blits, spread evenly from top to bottom.
drainer::test::Row manyRecords()
{
    drainer::test::JournalBytes body;
    for (int k = 0; k < kRecords; ++k)
        body.type(spool::RecordType::DstBlt)
            .put(spool::JournalBlt{win::BLACKNESS, std::int16_t(k % 90), std::int16_t(k * kPageHeight / kRecords), 4,
                                   2});
    return drainer::test::journalOf({{.body = body.bytes, .ink = {0, 0, 96, kPageHeight}}});
}

struct Pc {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "despool-bench-pc";
    std::unique_ptr<win::machine::Machine> machine;
    Pc()
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        machine = corvex::test::bootRunningPc(folder);
    }
    ~Pc()
    {
        win::machine::setRunningMachine(nullptr);
        machine.reset();
        std::filesystem::remove_all(folder);
    }
};

void despoolPage(benchmark::State& state)
{
    Pc pc;
    const auto bytes = manyRecords();
    const auto file = win::_lcreat(kJournal, 0);
    win::_lwrite(file, bytes.data(), win::UINT(bytes.size()));
    win::_lclose(file);
    FakeDriver fake;
    fake.pageHeight = kPageHeight;
    fake.bandHeight = int(kPageHeight / state.range(0));
    DriverModule module;
    module.adopt(FakeDriver::table());
    for (auto _ : state) {
        fake.clearPicture();
        JournalReader reader;
        JobHeader header;
        PageTable pages;
        DriverContext context(module, {"fake", "Corvex", "LPT1:"});
        BandPlayer player(reader, context);
        if (failed(reader.open(kJournal)) || failed(reader.readJobHeader(header)) ||
            failed(pages.build(reader, context, header.devmode, header.pageCount, header.colorBlock)) ||
            failed(context.open(header.devmode)) || failed(pages.preparePage(reader, context))) {
            state.SkipWithError("the journal does not open");
            return;
        }
        spool::RecordType type{};
        spool::JournalPageHeader page{};
        reader.readType(type);
        reader.read(page);
        player.startPage(page);
        int jump = kNextPage;
        for (BandStep step = BandStep::Skipped; step != BandStep::DocumentDone;) {
            player.bandStep(pages, jump, step);
            if (step == BandStep::Band)
                while (player.recordStep() == Error::None) {
                }
        }
        fake.calls.clear();
        fake.pagesPrinted.clear();
    }
    state.counters["bands"] = double(state.range(0));
}

BENCHMARK(despoolPage)->Arg(1)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);

} // namespace
