// The line slot pool: ring groups, storing a plane straight or mirrored, and the spill file.
#include "src/weave/weave.h"
#include "tests/src/weave/testhost.h"

#include <gtest/gtest.h>

#include <random>

namespace {
using namespace weave;
using namespace weave_test;
using Bytes = std::vector<BYTE>;

// A black 360 dpi woven context (47 nozzles, pitch 3) with 16-byte planes.
struct Context {
    // A fatal gtest assertion cannot be used in a constructor, so the result is kept in ok for
    // each test to assert. The unnamed host parameter makes the caller build a TestHost first; as
    // the earlier local it also outlives the context.
    explicit Context(TestHost&, WORD flags = InitFlag::Interleaved, LONG planeBytes = 16)
    {
        const WeaveTableSource source{7, nullptr};
        ok = createContext(&context, 0, 360, 360, 5, 0, flags, 0, planeBytes, 400, &source, nullptr) == 1;
    }
    ~Context() { destroyContext(context); }
    WeaveContext* operator->() const { return context; }

    // findFreeSlot only picks a slot. Clearing Free and recording the line here is what marks it
    // as taken, and a test gives it back by setting Free again.
    WeaveSlot* takeSlot(LONG line)
    {
        WeaveSlot* slot = findFreeSlot(context, line);
        if (slot) {
            slot->flags &= BYTE(~WeaveSlot::Free);
            slot->line = line;
        }
        return slot;
    }

    // Reads the slot's memory directly and never the spill file, so it suits slots that are in
    // memory. Planes lie planeLineBytes apart.
    Bytes plane(const WeaveSlot& slot, WORD p = 0) const
    {
        const BYTE* data = slot.data + p * context->job.planeLineBytes;
        return Bytes(data, data + context->job.planeLineBytes);
    }

    WeaveContext* context = nullptr;
    bool ok = false;
};

// The plane as dots, read from its start: one or two bits each.
std::vector<int> dotsOf(const Bytes& plane, int bitsPerDot)
{
    std::vector<int> dots;
    for (const BYTE byte : plane)
        for (int shift = 8 - bitsPerDot; shift >= 0; shift -= bitsPerDot)
            dots.push_back((byte >> shift) & ((1 << bitsPerDot) - 1));
    return dots;
}

TEST(SlotPool, LinesFallIntoRingGroupsByThePitch)
{
    TestHost host;
    Context c(host);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c->job.nozzlePitch, 3);
    const struct {
        // Lines above the page are negative, and their group must still be in range: -7 is -3 * 3
        // + 2, so group 2, where the plain C++ remainder would be -1.
        LONG line;
        WORD group;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 2}, {-3, 0}, {-7, 2}, {100, 1}};
    for (const auto& [line, group] : cases)
        EXPECT_EQ(ringGroupOf(c.context, line), group) << line;
    // Changing the pitch of a live context shows that the group is worked out from this field on
    // each call. The pool is still laid out for pitch 3, so no slot is taken after this.
    c->job.nozzlePitch = 8;
    EXPECT_EQ(ringGroupOf(c.context, -1), 7);
}

TEST(SlotPool, SlotsAreHandedOutRoundEachGroupFromItsSecondSlot)
{
    TestHost host;
    Context c(host);
    ASSERT_TRUE(c.ok);
    const WORD perGroup = WORD(c->slotCount / 3);
    EXPECT_EQ(c->slotCount, 47 * 3);
    WeaveSlot* first = c.takeSlot(4); // group 1
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first - c->slots, perGroup + 1);
    for (int i = 2; i < perGroup; ++i)
        ASSERT_NE(c.takeSlot(4 + 3 * i), nullptr);
    WeaveSlot* last = c.takeSlot(1);
    EXPECT_EQ(last - c->slots, perGroup) << "the cursor wraps to the group's first slot";
    EXPECT_EQ(findFreeSlot(c.context, 7), nullptr) << "the next slot is taken";
    EXPECT_EQ(c->status, WeaveStatus::NoFreeSlot);
    EXPECT_NE(findFreeSlot(c.context, 0), nullptr) << "other groups are not touched";
}

TEST(SlotPool, StraightStorageShiftsTheLineAndCountsItsBlankEnds)
{
    TestHost host;
    Context c(host);
    ASSERT_TRUE(c.ok);
    // In the third case a shift of 12 is one byte and four bits. With start 1 the ink begins in
    // byte 2: 0xF0 becomes 0x0F, 0x00, and 0x0F ends as 0xF0 in byte 4. That leaves 2 blank bytes
    // before and 11 after. A wholly blank plane counts all 16 at both ends.
    const struct {
        LONG start, shift;
        Bytes source;
        Bytes stored; // the first bytes of the plane; the rest is zero
        LONG lead, trail;
    } cases[] = {
        {0, 3, {0xFF}, {0x1F, 0xE0}, 0, 14},
        {2, 0, {0x00, 0x81, 0x00}, {0, 0, 0, 0x81}, 3, 12},
        {1, 12, {0xF0, 0x0F}, {0, 0, 0x0F, 0x00, 0xF0}, 2, 11},
        {5, 0, {0, 0, 0}, {}, 16, 16},
    };
    for (const auto& t : cases) {
        WeaveSlot* slot = c.takeSlot(0);
        ASSERT_NE(slot, nullptr);
        ASSERT_EQ(writeSlotPlane(c.context, slot, t.source.data(), t.start, LONG(t.source.size()), 0, t.shift), 1);
        Bytes expected = t.stored;
        // Padding with zeros to the plane's size makes the comparison cover the bytes around the
        // ink as well.
        expected.resize(16);
        EXPECT_EQ(c.plane(*slot), expected) << "start " << t.start << " shift " << t.shift;
        EXPECT_EQ(slot->leadBlank[0], t.lead);
        EXPECT_EQ(slot->trailBlank[0], t.trail);
        EXPECT_EQ(slot->planeEmpty[0], t.lead == 16 ? 1 : 0);
        EXPECT_EQ(slot->byteCount, 16);
        slot->flags |= WeaveSlot::Free;
    }
}

TEST(SlotPool, MirroredStorageIsTheStraightLineReversedDotByDot)
{
    std::mt19937 random(3);
    for (const bool twoBits : {false, true}) {
        TestHost host;
        const WORD dots = twoBits ? InitFlag::TwoBitDots : 0;
        Context straight(host, WORD(InitFlag::Interleaved | dots), 13); // 3 bytes of pad
        Context mirrored(host, WORD(InitFlag::Interleaved | InitFlag::MirrorLines | dots), 13);
        ASSERT_TRUE(straight.ok && mirrored.ok);
        const LONG pad = mirrored->job.roundPadBytes;
        EXPECT_EQ(pad, 3);
        for (int trial = 0; trial < 40; ++trial) {
            const LONG start = LONG(random() % 4);
            // Two-bit dots need an even shift to stay whole. The largest line takes 3 + 7 bytes
            // plus one for the shift, 11 in all, so it fits the 13 bytes before the pad.
            const LONG shift = twoBits ? 2 * LONG(random() % 4) : LONG(random() % 8);
            Bytes source(random() % 8);
            // About a third of the bytes are forced to zero, which gives blank ends, gaps and now
            // and then an empty line.
            for (auto& byte : source)
                byte = random() % 3 ? BYTE(random()) : 0;
            WeaveSlot* a = straight.takeSlot(trial);
            WeaveSlot* b = mirrored.takeSlot(trial);
            ASSERT_TRUE(a && b);
            ASSERT_EQ(writeSlotPlane(straight.context, a, source.data(), start, LONG(source.size()), 0, shift), 1);
            ASSERT_EQ(writeSlotPlane(mirrored.context, b, source.data(), start, LONG(source.size()), 0, shift), 1);
            const int bits = twoBits ? 2 : 1;
            Bytes front = straight.plane(*a);
            // The pad is cut off before reversing, otherwise it would move to the front. For
            // one-bit dots, 104 dots are reversed and 24 zeros follow. Whole dots change places,
            // so a two-bit dot 01 stays 01 and does not become 10.
            front.resize(std::size_t(16 - pad));
            std::vector<int> expected = dotsOf(front, bits);
            std::reverse(expected.begin(), expected.end());
            expected.resize(std::size_t(16 * 8 / bits), 0); // the pad lies at the end
            EXPECT_EQ(dotsOf(mirrored.plane(*b), bits), expected) << "trial " << trial;
            EXPECT_EQ(b->planeEmpty[0], a->planeEmpty[0]);
            if (b->planeEmpty[0]) {
                EXPECT_EQ(b->leadBlank[0], 16);
                EXPECT_EQ(b->trailBlank[0], 16);
            } else {
                // The blank ends cover no ink.
                const Bytes stored = mirrored.plane(*b);
                // The counts are held to a bound, not an exact value: one smaller than the true
                // blank run passes, one that reaches into ink does not.
                for (LONG i = 0; i < b->leadBlank[0]; ++i)
                    EXPECT_EQ(stored[std::size_t(i)], 0) << "trial " << trial;
                for (LONG i = 0; i < b->trailBlank[0]; ++i)
                    EXPECT_EQ(stored[std::size_t(15 - i)], 0) << "trial " << trial;
            }
            a->flags |= WeaveSlot::Free;
            b->flags |= WeaveSlot::Free;
        }
    }
}

TEST(SlotPool, ALineThatDoesNotFitIsRefusedWithNothingWrittenPastThePlane)
{
    TestHost host;
    Context c(host, WORD(InitFlag::Interleaved | 0), 16);
    ASSERT_TRUE(c.ok);
    const Bytes full(16, 0xFF);
    // The plane has 16 bytes. The first case needs 17, the second pushes one bit over the end, and
    // the last pushes seven. The two cases without source bytes are refused for their position
    // alone, byte 17 or a shift of 25 bytes.
    const struct {
        LONG start, count, shift;
    } cases[] = {{1, 16, 0}, {0, 16, 1}, {17, 0, 0}, {0, 0, 200}, {15, 1, 7}};
    for (const auto& t : cases) {
        WeaveSlot* slot = c.takeSlot(3);
        ASSERT_NE(slot, nullptr);
        BYTE* next = slot->data + c->job.lineBundleBytes(); // the neighbouring slot's data
        const Bytes before(next, next + 16);
        EXPECT_EQ(writeSlotPlane(c.context, slot, full.data(), t.start, t.count, 0, t.shift), 0);
        EXPECT_EQ(c->status, WeaveStatus::LineTooLong);
        EXPECT_EQ(Bytes(next, next + 16), before);
        // Cleared so that the next case has to set the status itself.
        c->status = WeaveStatus::None;
        slot->flags |= WeaveSlot::Free;
    }
    WeaveSlot* slot = c.takeSlot(3);
    EXPECT_EQ(writeSlotPlane(c.context, slot, full.data(), 0, 16, 0, 0), 1) << "a line that just fits";
}

TEST(SlotPool, WithEnoughMemoryEverySlotIsInMemory)
{
    TestHost host;
    Context c(host, InitFlag::Interleaved, 2000); // 2048-byte bundles: 32 to a 64 KB block
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c->spill, nullptr);
    EXPECT_EQ(c->spillPassBuffer, nullptr);
    int owners = 0;
    for (WORD i = 0; i < c->slotCount; ++i) {
        const WeaveSlot& slot = c->slots[i];
        EXPECT_TRUE(slot.has(WeaveSlot::Free) && slot.has(WeaveSlot::InMemory)) << i;
        owners += slot.has(WeaveSlot::OwnsBlock);
        // Slots follow each other within a block, but every 32nd starts a new one, whose address
        // has no relation to the slot before.
        if (i % 32) {
            EXPECT_EQ(slot.data, c->slots[i - 1].data + 2048) << i;
        }
    }
    EXPECT_EQ(owners, (141 + 31) / 32);
    EXPECT_TRUE(host.files.empty());
}

TEST(SlotPool, WithLittleMemoryTheRestLivesInASpillFileOfTheWholePool)
{
    TestHost host;
    // Room for 40 bundles of 256 bytes, with 100 bytes over that cannot hold another. The
    // undoubled pool of 141 would need 36,096.
    host.freeSpace_ = 40 * 256 + 100;
    Context c(host);
    ASSERT_TRUE(c.ok);
    const LONG bundle = c->job.lineBundleBytes();
    EXPECT_EQ(bundle, 256);
    ASSERT_EQ(c->slotCount, 2 * 47 * 3) << "the pool doubles";
    ASSERT_NE(c->spill, nullptr);
    ASSERT_NE(c->spillPassBuffer, nullptr);
    int inMemory = 0;
    for (WORD i = 0; i < c->slotCount; ++i) {
        const WeaveSlot& slot = c->slots[i];
        EXPECT_TRUE(slot.has(WeaveSlot::Free));
        if (slot.has(WeaveSlot::InMemory))
            ++inMemory;
        else
            EXPECT_EQ(slot.fileOffset, LONG(i) * bundle) << i;
    }
    EXPECT_EQ(inMemory, 40);
    ASSERT_EQ(host.files.size(), 1u);
    const Bytes& file = host.files.begin()->second;
    ASSERT_EQ(file.size(), std::size_t(c->slotCount) * std::size_t(bundle));
    EXPECT_EQ(Bytes(file.end() - 3, file.end()), (Bytes{'E', 'O', 'F'}));
    EXPECT_EQ(std::string(c->spill->path).rfind("C:\\TEMP\\CMW", 0), 0u);
}

TEST(SlotPool, SpilledLinesGoToTheFileOnlyWhenTheyHoldInk)
{
    TestHost host;
    host.freeSpace_ = 0;
    Context c(host);
    ASSERT_TRUE(c.ok && c->spill);
    Bytes& file = host.files.begin()->second;
    WeaveSlot* slot = c.takeSlot(1);
    ASSERT_NE(slot, nullptr);
    ASSERT_FALSE(slot->has(WeaveSlot::InMemory));
    const Bytes blank(16);
    const Bytes ink{0, 0, 0x42};
    const Bytes before = file;
    // The old file bytes stay in place for a blank line, so the slot's own records, not the file,
    // must tell that the plane is empty.
    ASSERT_EQ(writeSlotPlane(c.context, slot, blank.data(), 0, 16, 0, 0), 1);
    EXPECT_EQ(file, before) << "a blank spilled line costs no disk access";
    ASSERT_EQ(writeSlotPlane(c.context, slot, ink.data(), 4, 3, 0, 0), 1);
    // Start 4 plus index 2 in the source puts the ink at byte 6 of the first plane.
    EXPECT_EQ(file[std::size_t(slot->fileOffset) + 6], 0x42);

    // Set only now, because the ink write above has to succeed. The same line is then refused.
    host.failSpillWrite = 1;
    EXPECT_EQ(writeSlotPlane(c.context, slot, ink.data(), 4, 3, 0, 0), 0);
    EXPECT_EQ(c->status, WeaveStatus::SpillFailed);
}

} // namespace
