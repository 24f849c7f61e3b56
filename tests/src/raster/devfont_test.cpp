/*
 * Checks how the raster engine realises, enumerates and measures a device's own fonts, with font
 * resources built byte by byte in memory. A test describes its fonts as FontShape values; the
 * fixture's list() encodes them with fontResource(), enters them in a model block and creates the
 * engine's font list from it. The engine then fetches the fonts back through a resource source
 * that SetUp installs and that counts its calls. A realised font comes back as 92 raw bytes, which
 * the tests read at fixed offsets. Each test destroys the lists it makes.
 */
#include "src/raster/engine.h"
#include "src/raster/system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {
using namespace pagekit;

// One font as a test describes it. The tests fill it by position, as in {"Roman", 24, 10, 4, 400,
// ...}, so a new field belongs at the end or those initialisers shift. The orientation goes into
// the directory entry, not into the resource.
struct FontShape {
    std::string face;
    SHORT height = 12, width = 6, internalLeading = 2;
    WORD weight = 400;
    BYTE pitchAndFamily = win::FF_MODERN; // bit 0: variable pitch
    BYTE charset = win::ANSI_CHARSET;
    std::string command = "\x1B(s0T";
    bool scalable = false;
    WORD orientation = 1;
};

// Stores the low byte first and works at odd offsets, such as 39 for the face. There is no bounds
// check, so the vector must already reach at + 2.
void put16(std::vector<BYTE>& r, std::size_t at, unsigned v)
{
    r[at] = BYTE(v);
    r[at + 1] = BYTE(v >> 8);
}

// A type-258 font resource: header, width table for variable pitch, extension, metrics, driver info, command, face.
std::vector<BYTE> fontResource(const FontShape& s)
{
    std::vector<BYTE> r(52, 0);
    win::FONTINFO h{};
    h.dfType = 0x80;
    h.dfPoints = WORD(s.height * 72 / 300);
    h.dfVertRes = h.dfHorizRes = 300;
    h.dfAscent = SHORT(s.height * 3 / 4);
    h.dfInternalLeading = s.internalLeading;
    h.dfWeight = s.weight;
    h.dfCharSet = s.charset;
    // A width of 0 in the header marks variable pitch; the real widths then follow in the table
    // after the header.
    h.dfPixWidth = (s.pitchAndFamily & 1) ? 0 : s.width;
    h.dfPixHeight = s.height;
    h.dfPitchAndFamily = s.pitchAndFamily;
    h.dfAvgWidth = h.dfMaxWidth = s.width;
    h.dfFirstChar = 'A';
    h.dfLastChar = 'C';
    // Counted from dfFirstChar, so 1 is 'A' + 1.
    h.dfDefaultChar = 1; // 'B'
    std::memcpy(r.data(), &h, 52);
    if (s.pitchAndFamily & 1)
        for (int i = 0; i < 4; ++i) { // 'A' 5, 'B' 6, 'C' 7, and the extra entry
            r.push_back(BYTE(5 + i));
            r.push_back(0);
        }
    // The width table shifts everything behind it: the extension starts at 52 for a fixed font and
    // at 52 + 8 = 60 for a variable one. Later offsets are therefore taken from r.size().
    const std::size_t extension = r.size();
    r.resize(extension + 26, 0);
    const std::size_t metrics = r.size();
    r.resize(metrics + 14, 0);
    // Without this the extension's metrics offset stays 0, although the 14 bytes are reserved
    // either way.
    if (s.scalable) {
        put16(r, extension + 2, unsigned(metrics));
        put16(r, metrics + 8, 4);                   // etmMinScale
        put16(r, metrics + 10, 1000);               // etmMaxScale
        put16(r, metrics + 12, unsigned(s.height)); // etmMasterUnits
    }
    const std::size_t driver = r.size();
    r.resize(driver + 34, 0);
    put16(r, extension + 22, unsigned(driver));
    const std::size_t record = r.size();
    r.resize(record + 6, 0);
    put16(r, driver + 20, unsigned(record));
    put16(r, record + 4, unsigned(s.command.size()));
    r.insert(r.end(), s.command.begin(), s.command.end());
    // The offset is taken before the name is appended, so it points at its first letter. An
    // unnamed font keeps the offset 0 from the cleared header.
    if (!s.face.empty()) {
        put16(r, 39, unsigned(r.size()));
        r.insert(r.end(), s.face.begin(), s.face.end());
        r.push_back(0);
    }
    return r;
}

class DeviceFonts : public testing::Test {
protected:
    std::map<WORD, std::vector<BYTE>> resources;
    std::vector<BYTE> model = std::vector<BYTE>(400, 0);
    // Counts every request to the source, including refused ones, so 0 means that the engine never
    // asked for a resource.
    int loads = 0;
    win::DEVMODE devmode{};

    void SetUp() override
    {
        // The source captures this fixture, so TearDown has to remove it before the object goes
        // away.
        sys::setModuleResourceSource([this](win::HINSTANCE, WORD type, WORD id) -> std::optional<std::vector<BYTE>> {
            ++loads;
            if (type != 258 || !resources.count(id))
                return std::nullopt;
            return resources[id];
        });
        devmode.dmOrientation = win::DMORIENT_PORTRAIT;
    }
    void TearDown() override { sys::setModuleResourceSource(nullptr); }

    // The fonts in directory order, with their ids from 1.
    DeviceFontList* list(const std::vector<FontShape>& fonts)
    {
        put16(model, 288, 300);
        put16(model, 304, unsigned(fonts.size()));
        put16(model, 306, 320);
        // Directory entries are 4 bytes from offset 320, the id and then the orientation. The
        // 400-byte model holds at most (400 - 320) / 4 = 20 fonts.
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            resources[WORD(i + 1)] = fontResource(fonts[i]);
            put16(model, 320 + 4 * i, unsigned(i + 1));
            put16(model, 322 + 4 * i, fonts[i].orientation);
        }
        return createDeviceFontList(1, 0, model.data(), &devmode, win::MAKELONG(300, 300));
    }
    static win::LOGFONT request(const char* face, SHORT height, BYTE pitch = 0)
    {
        win::LOGFONT lf{};
        lf.lfHeight = height;
        lf.lfPitchAndFamily = pitch;
        // At most 31 characters are copied into a cleared structure, so the name stays terminated.
        std::strncpy(lf.lfFaceName, face, 31);
        return lf;
    }
    static std::string faceOf(const BYTE* realized) { return reinterpret_cast<const char*>(realized + 54); }
    static SHORT heightOf(const BYTE* realized) { return SHORT(realized[22] | realized[23] << 8); }
};

TEST_F(DeviceFonts, RealisationPicksTheSmallestPenalty)
{
    FontShape courier{"Courier"}, roman12{"Roman", 12, 6, 2, 400, win::FF_ROMAN | 1, 0, "r12"},
        roman24{"Roman", 24, 10, 4, 400, win::FF_ROMAN | 1, 0, "r24"};
    DeviceFontList* fonts = list({courier, roman12, roman24});
    BYTE realized[92];
    win::LOGFONT lf = request("roman", 24); // the face matches ignoring case
    EXPECT_EQ(realizeDeviceFont(fonts, &lf, realized, nullptr), 92u);
    EXPECT_EQ(faceOf(realized), "Roman");
    EXPECT_EQ(heightOf(realized), 24);
    EXPECT_EQ(win::DWORD(realized[39]), 54u); // dfFace: the face field's offset
    lf = request("", 12, win::FIXED_PITCH);
    realizeDeviceFont(fonts, &lf, realized, nullptr);
    EXPECT_EQ(faceOf(realized), "Courier");
    lf = request("", -9); // a character height of 9 dots: the 12-dot cells with 2 of leading come nearest
    realizeDeviceFont(fonts, &lf, realized, nullptr);
    EXPECT_EQ(heightOf(realized), 12);
    EXPECT_EQ(destroyDeviceFontList(fonts), 1);
}

TEST_F(DeviceFonts, TiesGoToTheEarlierFaceAndTheOemSetLoadsNothing)
{
    // Both fonts differ only in name and command, so their penalties are equal. Alpha stands
    // second in the directory, which shows that the name decides the tie and not the position.
    DeviceFontList* fonts = list({{"Beta", 12, 6, 2, 400, 0, 0, "b"}, {"Alpha", 12, 6, 2, 400, 0, 0, "a"}});
    win::LOGFONT lf = request("", 12);
    lf.lfCharSet = win::OEM_CHARSET;
    EXPECT_EQ(realizeDeviceFont(fonts, &lf, nullptr, nullptr), 0u);
    // A count of 0 also proves that creating the list read no font; the first load comes with the
    // ANSI request below.
    EXPECT_EQ(loads, 0);
    lf.lfCharSet = win::ANSI_CHARSET;
    EXPECT_EQ(realizeDeviceFont(fonts, &lf, nullptr, nullptr), 92u);
    EXPECT_GT(loads, 0);
    BYTE realized[92];
    realizeDeviceFont(fonts, &lf, realized, nullptr);
    EXPECT_EQ(faceOf(realized), "Alpha");
    destroyDeviceFontList(fonts);
}

WORD collect(const win::LOGFONT* lf, const win::TEXTMETRIC*, WORD, void* data)
{
    static_cast<std::vector<std::string>*>(data)->push_back(lf->lfFaceName);
    return 1;
}

TEST_F(DeviceFonts, EnumerationReportsNamedFontsOnceAndTheOrientationChoosesThem)
{
    // The second Alpha is 14 high but shares face and command with the first, and the two are to
    // be reported as one.
    FontShape a{"Alpha", 12, 6, 2, 400, 0, 0, "a"}, sameCommand{"Alpha", 14, 6, 2, 400, 0, 0, "a"},
        unnamed{"", 12, 6, 2, 400, 0, 0, "u"}, wide{"Wide", 12, 6, 2, 400, 0, 0, "w"};
    wide.orientation = 2; // landscape only
    DeviceFontList* fonts = list({a, sameCommand, unnamed, wide});
    std::vector<std::string> faces;
    EXPECT_EQ(enumDeviceFonts(fonts, nullptr, collect, &faces), 1);
    EXPECT_EQ(faces, (std::vector<std::string>{"Alpha"}));
    destroyDeviceFontList(fonts);

    devmode.dmOrientation = win::DMORIENT_LANDSCAPE;
    // The list is built again because the orientation is handed over when it is created.
    fonts = list({a, sameCommand, unnamed, wide});
    faces.clear();
    enumDeviceFonts(fonts, "wide", collect, &faces);
    EXPECT_EQ(faces, (std::vector<std::string>{"Wide"}));
    destroyDeviceFontList(fonts);
}

TEST_F(DeviceFonts, WidthsTakeTheDefaultCharacterAndTheOverhangOfABoldRequest)
{
    DeviceFontList* fonts = list({{"Prop", 12, 6, 2, 400, win::FF_SWISS | 1, 0, "p"}});
    BYTE realized[92];
    win::LOGFONT lf = request("Prop", 12);
    ASSERT_EQ(realizeDeviceFont(fonts, &lf, realized, nullptr), 92u);
    WORD widths[4] = {};
    win::TEXTXFORM bold{};
    bold.ftWeight = 700;
    bold.ftOverhang = 1;
    // The range starts one below the first character and yields four widths. Each is the table's
    // width plus the overhang of 1, so 'A' gives 5 + 1 = 6 and 'C' 7 + 1 = 8.
    EXPECT_EQ(getDeviceFontWidths(fonts, widths, 'A' - 1, 'C', realized, nullptr, &bold), 1);
    EXPECT_EQ(widths[0], 7); // below the font: the default 'B', 6, and the overhang
    EXPECT_EQ(widths[1], 6);
    EXPECT_EQ(widths[3], 8);
    EXPECT_EQ(getDeviceFontWidths(fonts, widths, 'C', 'A', realized, nullptr, nullptr), 1);
    destroyDeviceFontList(fonts);
}

TEST_F(DeviceFonts, AScalableFontRealisedAtHeightZeroIsTenPoints)
{
    FontShape scalable{"Outline", 100, 50, 20, 400, win::FF_SWISS, 0, "o"};
    scalable.scalable = true;
    DeviceFontList* fonts = list({scalable});
    BYTE realized[92];
    win::LOGFONT lf = request("Outline", 0);
    ASSERT_EQ(realizeDeviceFont(fonts, &lf, realized, nullptr), 92u);
    // 10 points at 300 dpi: a character height of 42 dots, a cell of 53 with the master's leading (20 of 100).
    EXPECT_EQ(heightOf(realized), 53);
    // A cell of 53 dots is 53 * 72 / 300 = 12.72 points: 13 when rounded to whole points, 12.75
    // when rounded to quarters.
    EXPECT_EQ(WORD(realized[2] | realized[3] << 8), 13);     // dfPoints of the cell
    EXPECT_EQ(WORD(realized[90] | realized[91] << 8), 1275); // hundredths of a point, in quarter points
    destroyDeviceFontList(fonts);
}

} // namespace
