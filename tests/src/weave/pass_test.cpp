// The pass output helpers: dot masks, the pass's extent and compression choice, and attaching lines to the head.
#include "src/weave/weave.h"
#include "tests/src/weave/testhost.h"

#include <gtest/gtest.h>

#include <random>

namespace {
using namespace weave;
using namespace weave_test;
using Bytes = std::vector<BYTE>;

// Mask tables that show which source bytes met in a target byte: table (set i, variant j) maps a byte with its low
// bit set to bit j, and marks the set in the high nibble.
struct TaggedTables {
    TaggedTables()
    {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                for (int b = 0; b < 256; ++b)
                    tables[i][j][b] = (b & 1) ? BYTE(1 << j | i << 4) : 0;
                layout.maskTable[i][j] = tables[i][j];
            }
    }
    HeadLayout& with(WORD passes, WORD variants)
    {
        layout.passesPerLine = passes;
        layout.maskVariants = variants;
        return layout;
    }
    BYTE tables[4][4][256];
    HeadLayout layout;
};

TEST(DotMasks, ThinAndPackEachFamilyOfCodes)
{
    TaggedTables t;
    const Bytes source = {1, 0, 1, 1, 0, 0, 1, 0};
    const struct {
        WORD code;
        WORD passes, variants;
        std::size_t count;
        Bytes result;
    } cases[] = {
        {0x0003, 8, 4, 8, {0x02}},                               // one in eight, odd bytes: s1 s3 s5 s7
        {0x0300, 8, 4, 8, {0x0B}},                               // even bytes: s0 s2 s4 s6
        {0x000C, 8, 4, 8, {0x12}},                               // the second table set
        {0x1111, 4, 4, 8, {0x0D, 0x04}},                         // one in four, one pass per variant
        {0x1111, 4, 4, 7, {0x0D, 0x04}},                         // a short last group gives the terms it has
        {0x0C0C, 4, 2, 8, {0x11, 0x13, 0x00, 0x11}},             // two passes per variant
        {0x2222, 4, 1, 8, {0x11, 0, 0x11, 0x11, 0, 0, 0x11, 0}}, // four: byte by byte
        {0x5555, 2, 2, 8, {0x01, 0x03, 0x00, 0x01}},             // one in two
        {0xAAAA, 2, 2, 7, {0x11, 0x13, 0x00, 0x11}},
        {0x3333, 2, 1, 3, {0x01, 0x00, 0x01}},
        {0xCCCC, 1, 1, 2, {0x11, 0x00}}, // no weaving: byte by byte through the first table
    };
    for (const auto& c : cases) {
        Bytes target(8, 0xEE);
        LONG count = LONG(c.count);
        ASSERT_EQ(maskLine(source.data(), target.data(), c.code, &count, &t.with(c.passes, c.variants), 1), 1)
            << std::hex << c.code;
        target.resize(std::size_t(count));
        EXPECT_EQ(target, c.result) << std::hex << c.code << " " << c.passes << "/" << c.variants;
    }
}

TEST(DotMasks, RefuseWhatNoTableServes)
{
    TaggedTables t;
    const Bytes source(8, 1);
    Bytes target(8);
    const struct {
        WORD code, passes, variants, bitsPerDot;
    } cases[] = {
        {0x5555, 4, 1, 1}, // one in two over four passes
        {0x1111, 8, 1, 1}, // one in four, eight passes per variant
        {0x1234, 2, 2, 1}, // no such code
        {0x5555, 2, 2, 3}, // three bits per dot
        {0x5555, 0, 1, 1}, // no passes
        {0x5555, 2, 4, 1}, // more variants than passes
    };
    for (const auto& c : cases) {
        LONG count = 8;
        EXPECT_EQ(maskLine(source.data(), target.data(), c.code, &count, &t.with(c.passes, c.variants), c.bitsPerDot),
                  0)
            << std::hex << c.code;
    }
    t.layout.maskTable[1][1] = nullptr;
    LONG count = 8;
    EXPECT_EQ(maskLine(source.data(), target.data(), 0xAAAA, &count, &t.with(2, 2), 1), 0) << "a missing table";
}

// A context with the lines of one pass stored by hand.
struct Pass {
    Pass(WORD x, WORD y, LONG planeBytes, TestHost& host)
    {
        (void)host;
        const WeaveTableSource source{7, nullptr};
        ok = createContext(&c, 0, x, y, 5, 0, InitFlag::Interleaved, 0, planeBytes, 400, &source, nullptr) == 1;
        if (ok)
            for (WORD k = 0; k < c->head->nozzleCount; ++k) {
                c->head->entries[k].line = 3 * k;
                c->head->entries[k].flags = WeaveHeadEntry::Idle;
                c->head->entries[k].slot = nullptr;
            }
    }
    ~Pass() { destroyContext(c); }

    WeaveSlot* store(int nozzle, const Bytes& line)
    {
        WeaveSlot* slot = findFreeSlot(c, c->head->entries[nozzle].line);
        slot->flags &= BYTE(~WeaveSlot::Free);
        slot->line = c->head->entries[nozzle].line;
        writeSlotPlane(c, slot, line.data(), 0, LONG(line.size()), 0, 0);
        c->head->entries[nozzle].slot = slot;
        c->head->entries[nozzle].flags = 0;
        return slot;
    }

    WeaveContext* c = nullptr;
    bool ok = false;
};

Bytes inkAt(LONG size, LONG first, LONG last, BYTE value = 0x5A)
{
    Bytes line(static_cast<std::size_t>(size));
    for (LONG i = first; i <= last; ++i)
        line[std::size_t(i)] = value;
    return line;
}

TEST(PassExtent, AnIdleHeadHasNothingToSend)
{
    TestHost host;
    Pass pass(360, 360, 64, host);
    ASSERT_TRUE(pass.ok);
    pass.store(2, inkAt(64, 10, 12));
    pass.c->head->entries[2].flags = WeaveHeadEntry::Idle;
    pass.store(4, Bytes(64)); // prints, but a blank line
    LONG start = -1, bytes = -1;
    checkPassExtent(pass.c, pass.c->head, 0, &start, &bytes);
    EXPECT_EQ(pass.c->head->nothingToSend, 1);
    EXPECT_EQ(pass.c->head->leftBlankBytes, 64);
    EXPECT_EQ(pass.c->head->rightBlankBytes, 0);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(bytes, 0);
}

TEST(PassExtent, ThePassCoversTheInkOfItsPrintingNozzlesInWholeGroupsOfEight)
{
    TestHost host;
    Pass pass(360, 360, 64, host);
    ASSERT_TRUE(pass.ok);
    pass.store(2, inkAt(64, 20, 25));
    pass.store(5, inkAt(64, 30, 33));
    pass.store(7, inkAt(64, 0, 63));
    pass.c->head->entries[7].flags = WeaveHeadEntry::Idle;
    LONG start = -1, bytes = -1;
    checkPassExtent(pass.c, pass.c->head, 0, &start, &bytes);
    EXPECT_EQ(pass.c->head->nothingToSend, 0);
    EXPECT_EQ(pass.c->head->leftBlankBytes, 16);
    EXPECT_EQ(pass.c->head->rightBlankBytes, 24);
    EXPECT_EQ(bytes, 24);
    EXPECT_EQ(start, 128) << "in dots";
    const BYTE* data = readSlotPlane(pass.c, pass.c->head->entries[2].slot, nullptr, 0);
    EXPECT_EQ(data, pass.c->head->entries[2].slot->data + 16);
    EXPECT_EQ(pass.c->head->entries[2].slot->byteCount, 24);
}

TEST(PassExtent, CompressionIsChosenWhenItIsShorter)
{
    std::mt19937 random(1);
    Bytes noise(64);
    for (auto& byte : noise)
        byte = BYTE(random() | 1);
    const struct {
        const char* what;
        WORD x;
        std::uint32_t freeSpace;
        Bytes line;
        WORD compress;
    } cases[] = {
        {"noise", 360, 64u << 20, noise, 0},
        {"sparse dots", 360, 64u << 20, inkAt(64, 40, 40), 1},
        {"a spilled line", 360, 0, noise, 1},
        {"two dot phases per line", 1440, 64u << 20, noise, 1},
    };
    for (const auto& c : cases) {
        TestHost host;
        host.freeSpace_ = c.freeSpace;
        Pass pass(c.x, 720, 64, host);
        ASSERT_TRUE(pass.ok) << c.what;
        for (int k = 0; k < pass.c->head->nozzleCount; ++k)
            pass.store(k, c.line);
        LONG start = 0, bytes = 0;
        checkPassExtent(pass.c, pass.c->head, 0, &start, &bytes);
        EXPECT_EQ(pass.c->compressPass, c.compress) << c.what;
    }
}

TEST(HeadLines, AMissingLineFailsUnlessTheNozzleIsIdleOrThePageEnds)
{
    for (const BYTE flags : {BYTE(0), BYTE(WeaveHeadEntry::Idle), BYTE(WeaveHeadEntry::MayBeAbsent)}) {
        TestHost host;
        Pass pass(360, 360, 16, host);
        ASSERT_TRUE(pass.ok);
        for (WORD k = 0; k < pass.c->head->nozzleCount; ++k)
            pass.store(k, inkAt(16, 1, 1));
        for (WORD k = 0; k < pass.c->head->nozzleCount; ++k)
            pass.c->head->entries[k].slot = nullptr;
        pass.c->head->entries[9].line = 1000;
        pass.c->head->entries[9].flags = flags;
        const WORD all = attachHeadLines(pass.c, pass.c->head);
        EXPECT_EQ(all, flags ? 1 : 0) << int(flags);
        EXPECT_EQ(pass.c->status, flags ? WeaveStatus::None : WeaveStatus::SlotNotFound);
        EXPECT_EQ(pass.c->head->entries[9].slot, nullptr);
        EXPECT_NE(pass.c->head->entries[8].slot, nullptr);
        EXPECT_EQ(pass.c->head->entries[8].slot->line, 24);
        EXPECT_EQ(slotHoldsInk(pass.c, pass.c->head->entries[8].slot), 1);
    }
}

} // namespace
