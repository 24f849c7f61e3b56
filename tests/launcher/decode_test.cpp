/*
 * Feeds small printer streams to the decode command and checks its exit code, its page count, its
 * error lines and, for the good stream, a page picture.
 */
#include "launcher/decode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The temporary stream is closed at the end of its statement, so the bytes are on disk before the
// path is returned.
std::filesystem::path writeFile(const std::string& name, const std::string& bytes)
{
    auto file = std::filesystem::path(testing::TempDir()) / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

TEST(DecodeCommand, WritesThePagesAndReportsBadInputWithItsOffset)
{
    const auto folder = std::filesystem::path(testing::TempDir()) / "decode_command";
    std::filesystem::remove_all(folder);
    std::ostringstream out, errors;

    const auto good = writeFile("decode_good.prn", std::string("\x1B@\x0C\x0C", 4));
    EXPECT_EQ(launcher::decodePrinterFile(good, folder, 90, out, errors), 0);
    EXPECT_EQ(out.str(), "2 pages in " + folder.string() + "\n");
    EXPECT_TRUE(errors.str().empty());
    EXPECT_TRUE(std::filesystem::exists(folder / "page-002.png"));

    out.str("");
    // The form feed is byte 0, ESC Z starts at byte 1 and ESC ( v at byte 3, where the data runs
    // out. Errors give the offset of the command's ESC, and the page before them still counts.
    const auto bad = writeFile("decode_bad.prn", std::string("\x0C\x1BZ\x1B(v\x04", 7));
    EXPECT_EQ(launcher::decodePrinterFile(bad, folder, 90, out, errors), 1);
    EXPECT_EQ(out.str(), "1 page in " + folder.string() + "\n");
    EXPECT_EQ(errors.str(), "corvex: byte 1: ESC 5A\ncorvex: byte 3: the stream ends inside a command\n");

    errors.str("");
    EXPECT_EQ(launcher::decodePrinterFile("/nonexistent.prn", folder, 90, out, errors), 1);
    EXPECT_EQ(errors.str(), "corvex: cannot read /nonexistent.prn\n");
}

} // namespace
