/*
 * Drives the alignment utility through one whole session by keyboard and compares every byte it
 * sends to the printer with a stream assembled here. Small builders make single commands, and
 * operator+ joins them into the three expected jobs. The files left in the folder are checked
 * last.
 */
#include "tests/dos/aligner_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace aligner_test;

using Bytes = std::vector<std::uint8_t>;

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Bytes init{0x1B, 0x40, 0x1B, 0x40};
const Bytes crlf{0x0D, 0x0A};
// The two bytes after R are a little-endian count: 08 00 covers the zero byte and the seven
// letters of REMOTE1.
const Bytes remoteIn{0x1B, 0x28, 0x52, 0x08, 0x00, 0x00, 'R', 'E', 'M', 'O', 'T', 'E', '1'};
const Bytes remoteOut{0x1B, 0x00, 0x00, 0x00};
const Bytes formFeed{0x0C};

Bytes dt(std::uint8_t item)
{
    return {'D', 'T', 0x03, 0x00, 0x00, item, 0x00};
}
// The count is 4 here against 3 in dt because a value byte follows the item and its zero.
Bytes da(std::uint8_t item, std::uint8_t value)
{
    return {'D', 'A', 0x04, 0x00, 0x00, item, 0x00, value};
}

// Window corners of the screens.
constexpr int bigX = 5, bigY = 30;    // model and pattern screens
constexpr int stepX = 5, stepY = 100; // port and paper screens

TEST(Aligner, KeyboardOnlyRunPrintsSetsAndSavesTheChosenPatterns)
{
    Utility u("keyboard", 1, false);
    u.model("NKUTPI00.DXT", modelFile("Corvex COLOR 5290", {{15, 540}, {15, 540}, {15, 540}}));
    u.start();
    u.savePng("aligner_model");
    u.session->key(0x1C0D); // Next on the model screen
    u.savePng("aligner_paper");
    u.session->key(0x1C0D); // Continue: print
    u.savePng("aligner_patterns");
    u.session->key(0x5000); // the first item's pattern one further down
    u.session->key(0x0F09);
    u.session->key(0x0F09);
    u.session->key(0x0F09); // to OK
    u.session->key(0x1C0D);
    ASSERT_TRUE(u.session->finished());
    EXPECT_EQ(u.session->exitCode(), 0);

    const Bytes patterns = init + crlf + crlf + remoteIn + dt(0) + dt(1) + dt(2) + remoteOut + formFeed + init;
    // Down was pressed once on the first item, so it sends 9 while the two untouched items send 8.
    const Bytes values = init + remoteIn + da(0, 9) + da(1, 8) + da(2, 8) + remoteOut + init;
    const Bytes save = init + remoteIn + Bytes{'S', 'V', 0, 0} + remoteOut + init;
    EXPECT_EQ(u.bytes(), patterns + values + save);
    EXPECT_EQ(readFile(u.folder / "ALIGNER2.INI"), "[Default Printer]\r\nname = Corvex COLOR 5290,LPT1\r\n");
    EXPECT_FALSE(std::filesystem::exists(u.folder / "$$NKUT2$.INF"));
}

} // namespace
