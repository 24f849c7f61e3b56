/*
 * Checks the generated model block byte by byte and row by row. The fixture builds the block once
 * per test and reads it in two ways: as raw little-endian words at fixed offsets, and as typed
 * rows reached through the header's table references. The tests then tie the parts together, so
 * that offsets in the header lead to the right command strings, paper rows keep their margins, and
 * presets and slide positions point at print modes for the same media.
 */
#include "src/driver/model/build_model_block.h"
#include "src/driver/model/model_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <tuple>

namespace {

using namespace inkdrv::model;

class ModelBlock : public testing::Test {
protected:
    std::vector<std::uint8_t> bytes = buildModelBlock();
    // Refers into bytes, so it holds only while that vector is neither resized nor replaced.
    const ModelHeader& header = *reinterpret_cast<const ModelHeader*>(bytes.data());

    // Puts the low byte first, so the result doesn't depend on the byte order or alignment rules
    // of the machine running the test.
    std::uint16_t word(std::size_t offset) const { return std::uint16_t(bytes[offset] | bytes[offset + 1] << 8); }

    template <typename Row>
    const Row& row(const TableRef& table, std::size_t index) const
    {
        // The index isn't checked against the table's count, so callers must stay within it.
        return reinterpret_cast<const Row*>(bytes.data() + table.offset)[index];
    }
    // Four variants follow one another for each size: row 4 * size + variant, where 1 means
    // without the maximum area, 2 without the standard area and 3 without either.
    const PaperSizeRow& paper(std::size_t index) const { return row<PaperSizeRow>(header.paperSizes, index); }

    // Reads up to the first zero byte. That works because zero bytes of a command are written as
    // %z inside a template.
    std::string templateAt(std::size_t offset) const { return reinterpret_cast<const char*>(bytes.data() + offset); }
};

TEST_F(ModelBlock, HeaderHoldsTheModelsValuesAtTheirOffsets)
{
    ASSERT_EQ(bytes.size(), 10640u);
    // Pairs of byte offset and value. Words are compared unsigned, so a stored -1 is listed as
    // 0xFFFF. The values at 92, 94 and 98 are the offsets at which the template test finds its
    // command strings.
    const std::tuple<std::size_t, std::uint16_t> words[] = {
        {0, 4},       {6, 1},       {8, 720},     {10, 120},   {12, 9999},   {16, 2001},   {18, 2005},    {20, 2000},
        {22, 3000},   {38, 3001},   {40, 20000},  {46, 20000}, {48, 1},      {50, 5530},   {54, 8},       {56, 5550},
        {60, 92},     {62, 6366},   {64, 0xFFFF}, {66, 7},     {68, 9862},   {70, 5},      {72, 2},       {74, 10142},
        {76, 1},      {78, 4},      {80, 10182},  {84, 3},     {86, 10238},  {88, 1},      {90, 0},       {92, 10477},
        {94, 10508},  {96, 0},      {98, 10540},  {116, 3000}, {118, 3001},  {124, 20010}, {256, 1},      {258, 3},
        {264, 30001}, {266, 30101}, {268, 30201}, {282, 4},    {284, 10277}, {286, 0},     {288, 0},      {290, 2520},
        {292, 2520},  {294, 6840},  {296, 31680}, {298, 259},  {300, 3},     {302, 1},     {304, 0xFFFF}, {338, 0xFFFF},
        {340, 2000},  {342, 2002},  {344, 0},     {346, 0},    {348, 2},     {350, 2},     {362, 50},     {372, 0},
        {402, 1},     {406, 1},
    };
    for (const auto& [offset, value] : words)
        EXPECT_EQ(word(offset), value) << "at offset " << offset;
    EXPECT_EQ(bytes[4], 0x1D);
    EXPECT_EQ(bytes[408], 1);
}

TEST_F(ModelBlock, PrintModeDefaultsLieAtTheirFixedOffsets)
{
    EXPECT_EQ(word(4302), 1); // NMANUALINDEX: the first colour preset's id
    EXPECT_EQ(word(4718), 2); // NSCRPRIORITY: the first slide position
    // Print mode row 1, the same row that the first slide position, choice 2, leads to.
    EXPECT_EQ(word(4720), 1); // CURMANIDX
    EXPECT_EQ(word(4728), 0); // NMIRROR
}

TEST_F(ModelBlock, CommandTemplatesAreWrittenInTheFormattedWritersNotation)
{
    // The length byte 8 counts what follows the two length bytes: one zero and the seven
    // characters of REMOTE1.
    const std::string remoteEntry = "\x1b(R\x08%z%zREMOTE1";
    EXPECT_EQ(templateAt(10477), "\x1b@" + remoteEntry + "LD%z%z\x1b%z%z%z");
    EXPECT_EQ(templateAt(10508), "\x1b@\x0c" + remoteEntry + "LD%z%z\x1b%z%z%z");
    EXPECT_EQ(templateAt(10540), "\x0c");
    EXPECT_EQ(templateAt(10626), "\x1br%z");
    EXPECT_EQ(row<ColourFormatRow>(header.colourFormats, 0).commandTemplate, 10626);
    // The header itself starts at offset 0, so no template can lie there and 0 marks a format
    // without a command.
    EXPECT_EQ(row<ColourFormatRow>(header.colourFormats, 1).commandTemplate, 0);

    // Unit commands: page, vertical and horizontal units of 1/1440 inch.
    const std::tuple<std::int16_t, std::string> units[] = {
        {1018, "\x02\x02\x01"}, {720, "\x02\x02\x02"}, {540, "\x02\x02\x02"}, {530, "\x02\x02\x04"},
        {520, "\x02\x02\x04"},  {-4, "\x04\x04\x04"},  {-1, "\x0c\x0c\x0c"},
    };
    for (std::size_t k = 0; k < 7; ++k) {
        const auto& resolution = row<ResolutionRow>(header.resolutions, k);
        EXPECT_EQ(resolution.id, std::get<0>(units[k]));
        // A unit template takes 11 characters and a terminating zero, hence the step of 12. Seven
        // of them from 10542 end at 10626, where the colour format's template begins.
        EXPECT_EQ(resolution.unitTemplate, 10542 + 12 * k);
        // The five data bytes are the three units and the base 0x05A0 = 1440, low byte first. For
        // id 530 the units 2, 2 and 4 mean 1/720, 1/720 and 1/360 inch.
        EXPECT_EQ(templateAt(resolution.unitTemplate), "\x1b(U\x05%z" + std::get<1>(units[k]) + "\xa0\x05");
    }
}

TEST_F(ModelBlock, A4AndTheWideEnvelopeHaveTheirPrintableAreas)
{
    EXPECT_EQ(paper(0).paperId, 9);
    EXPECT_EQ(paper(0).width, 5952);
    EXPECT_EQ(paper(0).length, 8418);
    // Width, length, left and top of variants 0 to 3. With the standard area the bottom margin is
    // 396, as 84 + 7938 + 396 = 8418; variant 1 uses 396 at the top too, which centres the area.
    // Without it both margins are 84, leaving 8250.
    const std::tuple<int, int, int, int> a4[] = {
        {5784, 7938, 84, 84}, {5784, 7626, 84, 396}, {5784, 8250, 84, 84}, {5784, 8250, 84, 84}};
    for (int variant = 0; variant < 4; ++variant) {
        const auto& area = paper(std::size_t(variant)).portrait;
        EXPECT_EQ(std::tie(area.width, area.length, area.left, area.top), a4[variant]) << "variant " << variant;
    }
    std::size_t envelope = 0;
    // Stops at the size's first row, variant 0, so the offsets added below select its variants.
    // The id has to be in the table for the loop to end.
    while (paper(envelope).paperId != 20)
        ++envelope;
    EXPECT_EQ(paper(envelope).portrait.left, 84);
    EXPECT_EQ(paper(envelope).portrait.width, 5952);
    EXPECT_EQ(paper(envelope + 1).portrait.left, 804);
    // The narrower area is centred: 804 + 5232 + 804 = 6840, the full width of the envelope.
    EXPECT_EQ(paper(envelope + 1).portrait.width, 5232);
    EXPECT_EQ(paper(envelope + 3).portrait.left, 804);
}

TEST_F(ModelBlock, EveryPaperRowSuitsTheWeave)
{
    const std::int16_t ids[] = {9,   11,  8,  258, 13, 12,  262, 1,   5,   7,   266, 260,
                                267, 268, 20, 27,  31, 271, 269, 278, 279, 270, 256};
    for (std::size_t size = 0; size < 23; ++size) {
        for (std::size_t variant = 0; variant < 4; ++variant) {
            const auto& r = paper(4 * size + variant);
            SCOPED_TRACE("paper id " + std::to_string(r.paperId) + " variant " + std::to_string(variant));
            EXPECT_EQ(r.paperId, ids[size]);
            EXPECT_EQ(r.group, size);
            EXPECT_EQ(r.landscapeRotation, 270);
            EXPECT_GE(r.portrait.top, 84);
            EXPECT_GE(r.landscape.top, 84);
            EXPECT_GE(r.landscape.left, 84);
            // Custom rows take their real size from the settings, so the checks against a page
            // size don't apply to them.
            if (r.paperId == 256)
                continue;
            // Even variants have the maximum area, which starts at the smallest left margin.
            if (variant % 2 == 0) {
                EXPECT_EQ(r.portrait.left, 84);
            }
            // An even length in 1/720 inch halves without a remainder at 360 dpi, as 7938 does to
            // 3969.
            EXPECT_EQ(r.portrait.length % 2, 0);
            EXPECT_EQ(r.landscape.length % 2, 0);
            EXPECT_LE(r.portrait.left + r.portrait.width, r.width - 84);
            // Without the standard area the page is never shorter than with it.
            if (variant >= 2) {
                // Two rows back is the same size with the same maximum-area choice but with the
                // standard area, such as A4's 8250 in row 3 against 7626 in row 1.
                const auto& standard = paper(4 * size + variant - 2);
                EXPECT_GE(r.portrait.length, standard.portrait.length);
                EXPECT_GE(r.landscape.length, standard.landscape.length);
            }
        }
    }
    // Custom rows: the widest printable line, no length limit, smaller margins without the standard area.
    const auto& custom = paper(88);
    EXPECT_EQ(custom.width, 5952);
    // Zero stands for no limit here, so code must not take it for the length of a page.
    EXPECT_EQ(custom.length, 0);
    EXPECT_LT(paper(90).portrait.top + paper(90).portrait.length, custom.portrait.top + custom.portrait.length);
}

TEST_F(ModelBlock, GivenPrintModesAreInTheirRows)
{
    const ManualModeRow* modes = header.colourModes;
    // Row 1 is the default mode. Its resolution -4 has units of 4/1440 inch, which is 360 dpi.
    EXPECT_EQ(std::tie(modes[1].mediaCode, modes[1].resolutionId, modes[1].resolutionLevel, modes[1].finestDetail),
              std::make_tuple(std::int16_t(1), std::int16_t(-4), std::int16_t(1), std::int16_t(-1)));
    EXPECT_EQ(std::tie(modes[1].fullOverlap, modes[1].qualityBitA, modes[1].qualityBitB, modes[1].defaultRender),
              std::make_tuple(std::int16_t(-2), std::int16_t(1), std::int16_t(0), std::int16_t(1)));
    EXPECT_EQ(std::tie(modes[5].resolutionId, modes[5].resolutionLevel, modes[5].defaultRender),
              std::make_tuple(std::int16_t(530), std::int16_t(6), std::int16_t(0)));
    EXPECT_EQ(std::tie(modes[9].resolutionId, modes[9].resolutionLevel, modes[9].finestDetail, modes[9].qualityBitA,
                       modes[9].qualityBitB, modes[9].defaultRender),
              std::make_tuple(std::int16_t(720), std::int16_t(4), std::int16_t(1), std::int16_t(1), std::int16_t(1),
                              std::int16_t(0)));
    // The slide bar of plain paper: fastest to finest.
    const ModeChoiceRow* slides = header.colourSlides;
    EXPECT_EQ(std::tie(slides[0].choice, slides[0].manualRow), std::make_tuple(std::int16_t(2), std::int16_t(1)));
    EXPECT_EQ(std::tie(slides[1].choice, slides[1].manualRow), std::make_tuple(std::int16_t(1), std::int16_t(5)));
    EXPECT_EQ(std::tie(slides[2].choice, slides[2].manualRow), std::make_tuple(std::int16_t(0), std::int16_t(9)));
    // Preset 2 on plain paper: the draft row, dither, document type 2.
    const auto& preset2 = header.colourPresets[8];
    EXPECT_EQ(std::tie(preset2.choice, preset2.manualRow, preset2.render, preset2.documentType),
              std::make_tuple(std::int16_t(2), std::int16_t(1), std::int16_t(1), std::int16_t(2)));
}

TEST_F(ModelBlock, EveryPrintModeCanBePrinted)
{
    // Both tables hold the same bytes, so the loop below need only walk the colour one.
    EXPECT_EQ(std::memcmp(header.colourModes, header.blackModes, sizeof header.colourModes), 0);
    std::set<std::int16_t> levels;
    for (const auto& mode : header.colourModes) {
        SCOPED_TRACE("resolution " + std::to_string(mode.resolutionId));
        levels.insert(mode.resolutionLevel);
        // 520 and 540 print the right page length only with quality bit B; 120 dpi only without it.
        if (mode.resolutionId == 520 || mode.resolutionId == 540) {
            EXPECT_EQ(mode.qualityBitB, 1);
        }
        if (mode.resolutionId == -1) {
            EXPECT_EQ(mode.qualityBitB, 0);
        }
        const bool twoBit = mode.weaveCode != 0;
        // Two-bit modes are exactly those with ids from 520 up; -1 and -4 have a weave code of 0.
        EXPECT_EQ(twoBit, mode.resolutionId >= 520);
        bool defaultAllowed = false;
        for (const auto render : mode.allowedRenders) {
            // The list ends at -1 or at the end of the array, so a default placed after a -1
            // doesn't count as allowed.
            if (render == -1)
                break;
            defaultAllowed |= render == mode.defaultRender;
            if (twoBit) {
                EXPECT_NE(render, 2) << "threshold halftoning has no two-bit form";
            }
        }
        EXPECT_TRUE(defaultAllowed);
    }
    // Gathered over the whole table, so a level that is lost or newly introduced fails here.
    EXPECT_EQ(levels, (std::set<std::int16_t>{0, 1, 4, 5, 6}));
    for (const auto* table : {header.colourPresets, header.blackPresets, header.colourSlides, header.blackSlides})
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(table[i].mediaCode, header.colourModes[table[i].manualRow].mediaCode);
}

} // namespace
