// The colour matcher: the index table's row choice, the resource steps and their ends, and the LUT preparation.
#include "src/tone/entries.h"
#include "src/tone/index_table.h"
#include "src/tone/lut_resource.h"
#include "src/tone/matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace tone {
namespace {

IndexSelection select(const std::string& text, const IndexQuery& q)
{
    return selectIndexRow(reinterpret_cast<const BYTE*>(text.c_str()), q);
}

const std::string kNames = "/\nLevel Diffuse Mixed Dither\n0 Plain Coated\nNeutral B1 B2 B3 Vivid\n";

TEST(IndexTable, ChoosesTheLastMatchingRowByNamesAndNumbers)
{
    const std::string rows = "//any\nheader line\n"
                             "11 20 Diffuse Plain 360 360 Neutral 0 1\n"
                             "12 20 Diffuse Coated 360 360 Neutral 0 1\n"
                             "13 0 Diffuse Coated 360 360 Neutral 0 2\n"
                             "14 20 Dither Coated 720 720 Vivid 0 1\n";
    const IndexQuery coated{1, 0, 1, 0, 360, 360, 1};
    // Version 200 ignores the bits column, so the later of rows 12 and 13 wins; its 0 list id means none.
    IndexSelection s = select(rows + kNames, coated);
    ASSERT_EQ(s.result, IndexResult::Found);
    EXPECT_EQ(s.version, 200);
    EXPECT_EQ(s.row.lutId, 13);
    EXPECT_EQ(s.row.firstHalftoneId, -1);
    // From version 300 on the bits column counts.
    s = select("//300\nheader\n" + rows.substr(rows.find("11 ")) + kNames, coated);
    EXPECT_EQ(s.version, 300);
    EXPECT_EQ(s.row.lutId, 12);
    EXPECT_EQ(select(rows + kNames, {3, 4, 1, 0, 720, 720, 1}).row.lutId, 14);
    EXPECT_EQ(select(rows + kNames, {3, 4, 1, 0, 360, 360, 1}).result, IndexResult::NoRow);
}

TEST(IndexTable, LineEndsMayBeCrLfAndTheTextEndsAtItsMark)
{
    std::string text = "//t\r\nheader\r\n7 20 Diffuse Coated 360 360 Neutral 0 1\r\n/\r\n"
                       "Level Diffuse Mixed Dither\r\n0 Plain Coated\r\nNeutral B1 B2 B3 Vivid\r\n";
    EXPECT_EQ(select(text, {1, 0, 1, 0, 360, 360, 1}).row.lutId, 7);
    // A medium line that starts with a number gives the first code.
    std::string numbered = text;
    numbered.replace(numbered.find("0 Plain"), 7, "5 Plain");
    EXPECT_EQ(select(numbered, {1, 0, 6, 0, 360, 360, 1}).row.lutId, 7);
    // Nothing is read past an end-of-file mark.
    std::string cut = text;
    cut.insert(cut.find("7 20"), "\x1A");
    EXPECT_EQ(select(cut, {1, 0, 1, 0, 360, 360, 1}).result, IndexResult::NoRow);
}

// A LUT resource of n = 3 nodes per axis: ink = 255 - input per channel, black the darkest ink's share.
std::vector<BYTE> lutResource(BYTE greyKind = 1)
{
    LutResourceHeader header{};
    header.greyKind = greyKind;
    header.densityBigEndian[0] = 0, header.densityBigEndian[1] = 250;
    header.densityBigEndian[3] = 100;
    header.nodes[0] = header.nodes[1] = header.nodes[2] = 3;
    header.channelsOrNodes4 = 4;
    std::vector<BYTE> out(sizeof header);
    std::memcpy(out.data(), &header, sizeof header);
    const BYTE p[3] = {0, 128, 255};
    for (int a = 0; a < 3; ++a)
        out.insert(out.end(), p, p + 3);
    for (int r = 0; r < 3; ++r)
        for (int g = 0; g < 3; ++g)
            for (int b = 0; b < 3; ++b)
                out.insert(out.end(), {BYTE(255 - p[r]), BYTE(255 - p[g]), BYTE(255 - p[b]), BYTE(r == 0 ? 100 : 0)});
    out.insert(out.end(), {255, 128, 0}); // grey table
    out.insert(out.end(), 12, BYTE{7});   // grey-axis nodes
    return out;
}

const std::string kTable = "//t\nh\n1 20 Diffuse Plain 360 360 Neutral 0 1\n1 20 Diffuse Plain 360 360 Vivid 0 1\n"
                           "1 20 Dither Plain 360 360 Vivid 0 1\n" +
                           kNames;

struct Matcher {
    ColorMatcher* m = nullptr;
    SHORT next = 0;
    WORD status = TM_OK;
    Matcher(const ColorSettings& colour, const HalftoneSettings& halftone)
    {
        status = cmNew(&colour, &halftone, 0, &next, &m);
    }
    ~Matcher()
    {
        if (m)
            cmDelete(m);
    }
    WORD give(const BYTE* resource) { return status = cmSetResource(m, resource, &next); }
};

HalftoneSettings oneInk(INT method = 1)
{
    HalftoneSettings s;
    s.method = method;
    s.xResolution = s.yResolution = 360;
    s.outputBits = 1;
    return s;
}

TEST(ColourMatcher, ACompleteMatcherRefusesMoreResources)
{
    const std::vector<BYTE> lut = lutResource();
    Matcher m(ColorSettings{}, oneInk());
    ASSERT_EQ(m.give(reinterpret_cast<const BYTE*>(kTable.c_str())), TM_OK);
    EXPECT_EQ(m.next, 1);
    ASSERT_EQ(m.give(lut.data()), TM_OK);
    EXPECT_EQ(m.next, kNoMoreResources);
    m.next = 99;
    EXPECT_EQ(m.give(lut.data()), TM_ERR_MISSING);
    EXPECT_EQ(m.next, kNoMoreResources);
}

TEST(ColourMatcher, TwoLevelIsLookedUpAsDitherWithVividBlack)
{
    Matcher m(ColorSettings{}, oneInk(0));
    // With one ink the black mode is 0, so no row matches; with blackSelect 1 the vivid dither row does.
    EXPECT_EQ(m.give(reinterpret_cast<const BYTE*>(kTable.c_str())), TM_ERR_MISSING);
    EXPECT_EQ(m.next, 0);
    ColorSettings vivid;
    vivid.blackSelect = 1;
    Matcher v(vivid, oneInk(0));
    EXPECT_EQ(v.give(reinterpret_cast<const BYTE*>(kTable.c_str())), TM_OK);
}

TEST(ColourMatcher, OneInkTakesItsGreyAxisFromTheGreyTable)
{
    const std::vector<BYTE> lut = lutResource();
    Matcher m(ColorSettings{}, oneInk());
    m.give(reinterpret_cast<const BYTE*>(kTable.c_str()));
    ASSERT_EQ(m.give(lut.data()), TM_OK);
    const LutBlock* block = cmGetLut(m.m);
    BYTE out[4];
    cmTranslateColor(block, 128, 128, 128, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[3], 128);
    // Grey kind 1: no grey below white gets black 0; white itself does.
    EXPECT_EQ(block->greyTable[255], 0);
    EXPECT_EQ(block->greyTable[254], 1);
    EXPECT_EQ(block->greyTable[0], 255);
}

TEST(ColourMatcher, UnlockClearsTheLutAndLockRestoresIt)
{
    const std::vector<BYTE> lut = lutResource();
    Matcher m(ColorSettings{}, oneInk());
    m.give(reinterpret_cast<const BYTE*>(kTable.c_str()));
    m.give(lut.data());
    EXPECT_EQ(cmWorkSize(m.m), 3u * 3 * 3 * 4);
    EXPECT_EQ(cmUnlock(m.m), TM_OK);
    EXPECT_EQ(cmUnlock(m.m), TM_ERR_UNLOCK);
    EXPECT_EQ(cmGetLut(m.m), nullptr);
    EXPECT_EQ(cmLock(m.m), TM_OK);
    EXPECT_NE(cmGetLut(m.m)->nodeData, nullptr);
}

TEST(ColourMatcher, InkWeightsSwapPerInkCurvesIn)
{
    // The request: 'C', 'W', ':', key 9, four weights, 254, 255.
    const BYTE request[] = {'C', 'W', ':', 9, 50, 50, 50, 60, 254, 255};
    const TaggedEntry entry{static_cast<DWORD>(Tag::InkWeights), request};
    const TaggedList list{1, &entry};
    ColorSettings colour;
    colour.tags = &list;
    HalftoneSettings halftone = oneInk();
    halftone.pixelFormat = 3, halftone.colorMode = 1;
    Matcher m(colour, halftone);
    m.give(reinterpret_cast<const BYTE*>(kTable.c_str()));
    const std::vector<BYTE> lut = lutResource();
    ASSERT_EQ(m.give(lut.data()), TM_OK);
    ASSERT_EQ(m.next, 980);
    const BYTE maps[] = {3, 0, 1, 2, 3, 254, 9, 3, 2, 1, 0, 255}; // key 9 reverses the channels
    ASSERT_EQ(m.give(maps), TM_OK);
    ASSERT_EQ(m.next, 990);
    const BYTE reference[] = {50, 50, 50, 50};
    ASSERT_EQ(m.give(reference), TM_OK);
    ASSERT_EQ(m.next, 900);
    ASSERT_EQ(m.give(reinterpret_cast<const BYTE*>(kTable.c_str())), TM_OK);
    ASSERT_EQ(m.next, 1);
    // Curve index = (requested - reference - 30 + 50) / 2: 10 for equal weights, 15 for 60 against 50.
    std::vector<BYTE> curves(21 * 256);
    for (int index = 0; index <= 20; ++index)
        std::fill_n(curves.begin() + index * 256, 256, BYTE(index));
    ASSERT_EQ(m.give(curves.data()), TM_OK);
    EXPECT_EQ(m.next, kNoMoreResources);
    const LutBlock* block = cmGetLut(m.m);
    // Channel 3's weight went to channel map[3] = 0.
    EXPECT_EQ(block->nodeData[0], 15);
    EXPECT_EQ(block->nodeData[1], 10);
    EXPECT_EQ(block->nodeData[3], 10);

    // A weight outside 30..70 turns the request off; a matcher deleted halfway frees its ink-weight state.
    const BYTE heavy[] = {'C', 'W', ':', 9, 50, 50, 50, 71, 254, 255};
    const TaggedEntry heavyEntry{static_cast<DWORD>(Tag::InkWeights), heavy};
    const TaggedList heavyList{1, &heavyEntry};
    colour.tags = &heavyList;
    Matcher off(colour, halftone);
    off.give(reinterpret_cast<const BYTE*>(kTable.c_str()));
    ASSERT_EQ(off.give(lut.data()), TM_OK);
    EXPECT_EQ(off.next, kNoMoreResources);
    colour.tags = &list;
    Matcher halfway(colour, halftone);
    halfway.give(reinterpret_cast<const BYTE*>(kTable.c_str()));
    halfway.give(lut.data());
    EXPECT_EQ(halfway.next, 980);
}

// The curve set each channel's ink table comes from, for requested weights against a reference resource; every curve
// of set i holds the byte i.
std::vector<int> inkCurveSets(const std::vector<BYTE>& weights, const std::vector<BYTE>& reference)
{
    std::vector<BYTE> request(weights.size() + 6);
    request[0] = 'C', request[1] = 'W', request[2] = ':', request[3] = 9;
    std::copy(weights.begin(), weights.end(), request.begin() + 4);
    request[weights.size() + 4] = 254, request[weights.size() + 5] = 255;
    const TaggedEntry entry{static_cast<DWORD>(Tag::InkWeights), request.data()};
    const TaggedList list{1, &entry};
    ColorSettings colour;
    colour.tags = &list;
    HalftoneSettings halftone = oneInk();
    halftone.pixelFormat = 3, halftone.colorMode = 1;
    Matcher m(colour, halftone);
    m.give(reinterpret_cast<const BYTE*>(kTable.c_str()));
    const std::vector<BYTE> lut = lutResource();
    const BYTE maps[] = {9, 0, 1, 2, 3, 255};
    std::vector<BYTE> curves(37 * 256);
    for (int set = 0; set <= 36; ++set)
        std::fill_n(curves.begin() + set * 256, 256, BYTE(set));
    for (const BYTE* resource : {lut.data(), maps, reference.data(), reinterpret_cast<const BYTE*>(kTable.c_str()),
                                 static_cast<const BYTE*>(curves.data())})
        EXPECT_EQ(m.give(resource), TM_OK);
    EXPECT_EQ(m.next, kNoMoreResources);
    const BYTE* node = cmGetLut(m.m)->nodeData;
    return {node[0], node[1], node[2], node[3]};
}

TEST(ColourMatcher, InkWeightsNearTheReferenceTakeItsCurvesAndModeTwoStepsFiner)
{
    // Within 3 of the reference on every channel: all take the reference's set (50 - 30) / 2; one further off, and
    // each goes its own way.
    EXPECT_EQ(inkCurveSets({50, 52, 48, 51}, {50, 50, 50, 50}), (std::vector<int>{10, 10, 10, 10}));
    EXPECT_EQ(inkCurveSets({50, 52, 48, 54}, {50, 50, 50, 50}), (std::vector<int>{10, 11, 9, 12}));
    // A first byte that is no weight is the mode: mode 2 has no tolerance, one set per step and 36 sets at most.
    EXPECT_EQ(inkCurveSets({50, 51, 30, 70}, {2, 50, 50, 50, 50}), (std::vector<int>{18, 19, 0, 36}));
}

TEST(ColourMatcher, DensityCorrectionKeepsTheEndsAndLightensTheMiddle)
{
    EXPECT_EQ(correctDensity(0, 250, 100), 0);
    EXPECT_EQ(correctDensity(255, 250, 100), 255);
    EXPECT_LT(correctDensity(128, 250, 100), 128);
}

} // namespace
} // namespace tone
