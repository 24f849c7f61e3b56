/*
 * Packs byte samples with the SZDD compressor and expands them again, damages packed data to see
 * which error comes back, and reads packed files through the LZ calls on a test PC. samples()
 * feeds the in-memory tests and the comparison with the msexpand and mscompress commands, and some
 * tests pick its entries by index. The LzExpand tests first write a packed file whose name ends in
 * '_' to the C: drive, then open it by its real name, so they cover the name lookup as well as the
 * expansion.
 */
#include "platform/lzexpand/lzexpand.h"
#include "platform/lzexpand/szdd.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Inputs of the shapes installation files have: empty, tiny, runs, text, noise, and longer than the window.
std::vector<Bytes> samples()
{
    // The fixed seed makes the noise the same on each call and each run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    Bytes noise(10000);
    for (auto& b : noise)
        b = std::uint8_t(random());
    Bytes text;
    const std::string line = "[setupinfo]\r\nNORIK Corvex COLOR 5290=inkdrv.drv,pagekit.dll,weavemod.dll\r\n";
    // Whole 74-byte blocks are added until the size reaches 20000, so the text ends at 271 blocks,
    // or 20054 bytes.
    while (text.size() < 20000)
        text.insert(text.end(), line.begin(), line.end());
    Bytes mixed = noise;
    mixed.insert(mixed.end(), 6000, 0);
    mixed.insert(mixed.end(), noise.begin(), noise.begin() + 3000); // repeats from beyond the window
    // The order matters: the tests below take the run of 0xAB as samples()[3] and the text as
    // samples()[4]. A new sample belongs at the end, or those indexes must change.
    return {{}, {'x'}, Bytes(5, ' '), Bytes(100000, 0xAB), text, noise, mixed};
}

TEST(Szdd, CompressedFilesExpandToWhatWentIn)
{
    for (const auto& sample : samples()) {
        const auto packed = win::szdd::compress(sample, 'v');
        const auto header = win::szdd::readHeader(packed);
        // An assertion rather than an expectation, because the next lines read through the
        // optional header.
        ASSERT_TRUE(header);
        EXPECT_EQ(header->lastCharacter, 'v');
        EXPECT_EQ(header->expandedLength, sample.size());
        const auto back = win::szdd::expand(packed);
        EXPECT_EQ(back.error, win::szdd::ExpandError::None);
        EXPECT_EQ(back.bytes, sample) << "a sample of " << sample.size() << " bytes";
    }
    // Runs and text shrink; the same input always gives the same bytes.
    EXPECT_LT(win::szdd::compress(samples()[3], 0).size(), 20000u);
    EXPECT_EQ(win::szdd::compress(samples()[4], 0), win::szdd::compress(samples()[4], 0));
}

TEST(Szdd, DamagedFilesAreRefused)
{
    const auto good = win::szdd::compress(samples()[4], 'v');
    auto unknownMethod = good;
    // Byte 8 of the header holds the compression method, just after the eight signature bytes.
    unknownMethod[8] = 'B';
    EXPECT_EQ(win::szdd::expand(unknownMethod).error, win::szdd::ExpandError::UnknownMethod);
    // Ten bytes end before the four length bytes at offsets 10 to 13, so the header itself is
    // incomplete.
    EXPECT_EQ(win::szdd::expand(Bytes(good.begin(), good.begin() + 10)).error, win::szdd::ExpandError::BadHeader);
    // Half of the file keeps the whole header, but the stream runs out before giving the 20054
    // bytes it promises.
    EXPECT_EQ(win::szdd::expand(Bytes(good.begin(), good.begin() + good.size() / 2)).error,
              win::szdd::ExpandError::Truncated);
    auto longer = good;
    // The length is stored low byte first, so 1, 0, 0, 0 claims one byte while the stream still
    // expands to 20054.
    longer[10] = 1; // the header claims a shorter file than the stream holds
    longer[11] = longer[12] = longer[13] = 0;
    EXPECT_EQ(win::szdd::expand(longer).error, win::szdd::ExpandError::TooLong);

    // A header that claims four gigabytes over a stream of a few bytes: the stream ends early, and no room is kept
    // for the length that the header claims.
    auto claimsTooMuch = good;
    claimsTooMuch[10] = claimsTooMuch[11] = claimsTooMuch[12] = claimsTooMuch[13] = 0xFF;
    const auto truncated = win::szdd::expand(claimsTooMuch);
    EXPECT_EQ(truncated.error, win::szdd::ExpandError::Truncated);
    // The capacity is checked rather than the size, since memory reserved in advance shows up
    // there even when few bytes were written. The limit is 64 MiB.
    EXPECT_LT(truncated.bytes.capacity(), std::size_t(64) << 20);
}

// Debian's mscompress package as a second opinion, when it is installed.
bool haveCommand(const char* name)
{
    // The shell's own lookup gives exit status 0 when the command is found; its output is thrown
    // away to keep the test log short.
    return std::system((std::string("command -v ") + name + " >/dev/null").c_str()) == 0;
}

Bytes readHost(const std::filesystem::path& file)
{
    // A file that can't be opened gives an empty result here, not an error, so a missing output
    // shows up as a mismatch with a sample that isn't empty.
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeHost(const std::filesystem::path& file, const Bytes& bytes)
{
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // a command or the PC reads them.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(Szdd, AgreesWithAnotherImplementationBothWays)
{
    if (!haveCommand("msexpand") || !haveCommand("mscompress"))
        GTEST_SKIP() << "msexpand and mscompress are not installed";
    corvex::test::TemporaryFolder folder;
    // The number goes into the file names, so one sample never reads the output of another.
    int n = 0;
    for (const auto& sample : samples()) {
        const auto ours = folder.path() / ("ours" + std::to_string(n) + ".bi_");
        writeHost(ours, win::szdd::compress(sample, 'n'));
        const auto expanded = folder.path() / ("expanded" + std::to_string(n));
        ASSERT_EQ(std::system(("msexpand < '" + ours.string() + "' > '" + expanded.string() + "'").c_str()), 0);
        EXPECT_EQ(readHost(expanded), sample);

        // That compressor writes a wrong first byte for files of a few bytes, so it is asked only for longer ones.
        if (sample.size() < 100) {
            // The continue skips the increment at the end of the loop, so the count has to move on
            // here too.
            ++n;
            continue;
        }
        const auto plain = folder.path() / ("plain" + std::to_string(n) + ".bin");
        writeHost(plain, sample);
        ASSERT_EQ(std::system(("mscompress '" + plain.string() + "' 2>/dev/null").c_str()), 0);
        // That compressor adds the '_' to the name rather than putting it in place of the last character.
        const auto theirs = readHost(folder.path() / ("plain" + std::to_string(n) + ".bin_"));
        const auto back = win::szdd::expand(theirs);
        EXPECT_EQ(back.error, win::szdd::ExpandError::None);
        EXPECT_EQ(back.bytes, sample);
        ++n;
    }
}

class LzExpand : public corvex::test::PcTest {};

TEST_F(LzExpand, AnEmptyCompressedFileReadsAsNoBytes)
{
    // The 'T' is the character that the '_' in EMPTY.TX_ replaces.
    const auto packed = win::szdd::compress({}, 'T');
    writeFile("C:\\DISK1\\EMPTY.TX_", std::string(packed.begin(), packed.end()));
    win::OFSTRUCT record{};
    const auto handle = win::LZOpenFile("C:\\DISK1\\EMPTY.TXT", &record, win::OF_READ);
    ASSERT_GE(handle, 0);
    char buffer[8];
    // Zero means the end of the data; failures of the LZ calls are negative, so an empty file must
    // not look like one.
    EXPECT_EQ(win::LZRead(handle, buffer, sizeof buffer), 0);
    EXPECT_EQ(win::LZSeek(handle, 0, 2), 0);
    win::LZClose(handle);
}

TEST_F(LzExpand, OpeningTheRealNameFindsTheCompressedFile)
{
    const std::string content = "[devices]\r\nNORIK Corvex COLOR 5290=inkdrv,LPT1:\r\n";
    const Bytes bytes(content.begin(), content.end());
    const auto packed = win::szdd::compress(bytes, 'F');
    writeFile("C:\\DISK1\\SETUP.IN_", std::string(packed.begin(), packed.end()));
    writeFile("C:\\DISK1\\PLAIN.TXT", content);

    win::OFSTRUCT record{};
    // OF_EXIST only asks whether the file can be found, so the result is not kept or closed.
    EXPECT_GE(win::LZOpenFile("C:\\DISK1\\SETUP.INF", &record, win::OF_EXIST), 0);
    const auto handle = win::LZOpenFile("C:\\DISK1\\SETUP.INF", &record, win::OF_READ);
    ASSERT_GE(handle, 0);
    std::string read(200, '\0');
    const auto got = win::LZRead(handle, read.data(), 200);
    // This must hold before the resize below: a negative error code turned into a size would be
    // enormous. The request was for 200 bytes, and the 49 expanded bytes come back.
    ASSERT_EQ(got, int(content.size()));
    read.resize(std::size_t(got));
    EXPECT_EQ(read, content);
    // Positions count expanded bytes, not packed ones: in "[devices]" offset 2 is the first 'e',
    // so the next two bytes are "ev".
    EXPECT_EQ(win::LZSeek(handle, 2, 0), 2);
    char two[2];
    EXPECT_EQ(win::LZRead(handle, two, 2), 2);
    EXPECT_EQ(std::string(two, 2), "ev");
    win::LZClose(handle);

    char expandedName[128];
    // The 'F' given to compress comes back from the header in place of the '_'.
    EXPECT_EQ(win::GetExpandedName("C:\\DISK1\\SETUP.IN_", expandedName), 1);
    EXPECT_STREQ(expandedName, "C:\\DISK1\\SETUP.INF");

    // A file that is not compressed is copied as it is.
    const auto source = win::LZOpenFile("C:\\DISK1\\PLAIN.TXT", &record, win::OF_READ);
    const auto target = win::_lcreat("C:\\PLAIN.TXT", 0);
    EXPECT_EQ(win::LZCopy(source, target), win::LONG(content.size()));
    win::LZClose(source);
    // The target is closed before its content is compared, and with _lclose because it came from
    // _lcreat rather than LZOpenFile.
    win::_lclose(target);
    EXPECT_EQ(readFile("C:\\PLAIN.TXT"), content);
    EXPECT_EQ(win::LZOpenFile("C:\\DISK1\\MISSING.DLL", &record, win::OF_EXIST), win::LZERROR_BADINHANDLE);
}

TEST_F(LzExpand, ADamagedFileIsAnErrorAndLeavesNoHandle)
{
    const Bytes text(3000, 'q');
    auto packed = win::szdd::compress(text, 'l');
    // The header still promises 3000 bytes, but the last three packed bytes are gone. The error
    // has to come from LZOpenFile itself, before the caller has a handle to read from.
    packed.resize(packed.size() - 3);
    writeFile("C:\\DISK1\\INKDRV.DR_", std::string(packed.begin(), packed.end()));
    win::OFSTRUCT record{};
    EXPECT_EQ(win::LZOpenFile("C:\\DISK1\\INKDRV.DRV", &record, win::OF_READ), win::LZERROR_READ);
    // The dot in DIR.X belongs to the folder, so README counts as having no extension and gets
    // "._". An extension of two letters has room for the '_' and loses nothing.
    EXPECT_EQ(win::compressedNameOf("C:\\DISK1\\DIR.X\\README"), "C:\\DISK1\\DIR.X\\README._");
    EXPECT_EQ(win::compressedNameOf("C:\\DISK1\\SETUP.EX"), "C:\\DISK1\\SETUP.EX_");
}

} // namespace
