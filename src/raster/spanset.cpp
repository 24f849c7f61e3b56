// Span sets: sparse sets of horizontal spans on rows 0 to 32,767, each row a sorted chain of disjoint spans.
//
// A row is found through four levels of small tables (bits 11-14, 7-10, 3-6 and 0-2 of the row number), made when
// first needed. A row's spans live in an array of slots linked in order; a full array grows by four slots, up to
// 4,192 spans, beyond which neighbouring spans are joined to make room.
#include "src/raster/context.h"
#include "src/raster/engine.h"
#include "src/raster/system.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace pagekit {

// Links are indices rather than pointers, so they stay right when the slot array moves as it
// grows.
struct SpanSlot {
    SHORT next;  // index of the next span to the right, -1 for the last
    SHORT start; // -1 marks a free slot
    SHORT end;
};

// count is the number of linked spans and capacity the number of slots. Free slots may lie
// anywhere in the array, so its order says nothing about the order of the spans.
struct SpanRow {
    SpanSlot* spans = nullptr;
    SHORT row = 0;
    SHORT first = -1;
    SHORT count = 0;
    SHORT capacity = 0;
};

// The directory is the first of the four levels. Rows in use lie within firstRow and lastRow, both
// -1 in a new set, but the bounds may be wider than the rows present.
struct SpanSet {
    void* directory[16] = {};
    SHORT firstRow = -1;
    SHORT lastRow = -1;
};

namespace {

constexpr int initialSlots = 16;
constexpr int growth = 4;
constexpr int maxSpans = 4192;
constexpr int maxJoinGap = 72;

// The level tables: 16, 16 and 8 entries.
void** table(void*& entry, int size)
{
    // The entry is a reference into the parent table, so a new table is linked as it is made.
    // calloc clears it, which marks every child as missing; a failed allocation leaves the entry
    // null.
    if (!entry)
        entry = std::calloc(std::size_t(size), sizeof(void*));
    return static_cast<void**>(entry);
}

SpanRow*& rowEntry(void** level4, int row)
{
    return reinterpret_cast<SpanRow*&>(level4[row & 7]);
}

// Looks a row up without creating tables. Row 4660 goes through entries 2, 4, 6 and 4, as 2 * 2048
// + 4 * 128 + 6 * 8 + 4 = 4660.
SpanRow* findRow(const SpanSet* set, int row)
{
    if (!set || row < 0 || row > 32767)
        return nullptr;
    auto* l2 = static_cast<void**>(set->directory[(row >> 11) & 15]);
    if (!l2)
        return nullptr;
    auto* l3 = static_cast<void**>(l2[(row >> 7) & 15]);
    if (!l3)
        return nullptr;
    auto* l4 = static_cast<void**>(l3[(row >> 3) & 15]);
    return l4 ? static_cast<SpanRow*>(l4[row & 7]) : nullptr;
}

// The level-4 table that holds a row, made when missing; null when memory runs out.
void** level4For(SpanSet& set, int row)
{
    void** l2 = table(set.directory[(row >> 11) & 15], 16);
    if (!l2)
        return nullptr;
    void** l3 = table(l2[(row >> 7) & 15], 16);
    if (!l3)
        return nullptr;
    return table(l3[(row >> 3) & 15], 8);
}

SpanRow* rowForWriting(SpanSet& set, int row)
{
    if (row < 0 || row > 32767)
        return nullptr;
    void** l4 = level4For(set, row);
    if (!l4)
        return nullptr;
    SpanRow*& entry = rowEntry(l4, row);
    if (entry)
        return entry;
    if (set.firstRow < 0 || row < set.firstRow)
        set.firstRow = SHORT(row);
    if (row > set.lastRow)
        set.lastRow = SHORT(row);
    auto* record = new (std::nothrow) SpanRow;
    if (!record)
        return nullptr;
    record->row = SHORT(row);
    record->spans = static_cast<SpanSlot*>(std::malloc(initialSlots * sizeof(SpanSlot)));
    if (!record->spans) {
        delete record;
        return nullptr;
    }
    // malloc leaves the slots undefined, and addToRow finds a free one by its start of -1.
    for (int i = 0; i < initialSlots; ++i)
        record->spans[i] = {-1, -1, 0};
    record->capacity = initialSlots;
    // The row is linked only once it is complete, so a failed allocation leaves no half-made row
    // to be found.
    entry = record;
    return record;
}

// The bounds move by a single row without looking for the next one in use. With rows 5 and 9,
// freeing 9 leaves lastRow at 8, so readers must expect gaps. Freeing the only row makes the
// bounds cross, which resets both to -1.
void narrowBounds(SpanSet& set, int row)
{
    if (row == set.firstRow)
        set.firstRow = SHORT(row + 1);
    if (row == set.lastRow)
        set.lastRow = SHORT(row - 1);
    if (set.lastRow < set.firstRow)
        set.firstRow = set.lastRow = -1;
}

// The row is in the set, so level4For finds its tables and allocates nothing. Those tables stay
// until the set is destroyed.
void freeRow(SpanSet& set, SpanRow* record)
{
    const int row = record->row;
    void** l4 = level4For(set, row);
    rowEntry(l4, row) = nullptr;
    std::free(record->spans);
    delete record;
    narrowBounds(set, row);
}

// previous is the index of the left neighbour, or -1 for the first span. The slot's link must be
// passed on before the slot is cleared.
void unlink(SpanRow& row, SHORT previous, SHORT index)
{
    SpanSlot& slot = row.spans[index];
    if (previous < 0)
        row.first = slot.next;
    else
        row.spans[previous].next = slot.next;
    slot = {-1, -1, 0};
    --row.count;
}

// Joins the first neighbours whose gap is within 1, 2, ... 72; false when none are that near.
bool compact(SpanRow& row)
{
    for (int gap = 1; gap <= maxJoinGap; ++gap)
        for (SHORT i = row.first; i >= 0 && row.spans[i].next >= 0; i = row.spans[i].next) {
            SpanSlot& a = row.spans[i];
            const SHORT n = a.next;
            // Trying small gaps first adds the least extra width. Spans 10 to 20 and 23 to 30 join
            // at gap 3 into 10 to 30, which now also covers 20 to 23. One join frees one slot,
            // enough for the caller's new span.
            if (a.end + gap >= row.spans[n].start) {
                a.end = row.spans[n].end;
                a.next = row.spans[n].next;
                row.spans[n] = {-1, -1, 0};
                --row.count;
                return true;
            }
        }
    return false;
}

bool addToRow(SpanRow& row, SHORT s, SHORT e)
{
    for (;;) {
        SHORT previous = -1, at = row.first;
        // Spans ending exactly at s are not skipped, so touching spans join. Adding 20 to 30 to a
        // row with 10 to 20 and 30 to 40 leaves a single span, 10 to 40.
        while (at >= 0 && row.spans[at].end < s) {
            previous = at;
            at = row.spans[at].next;
        }
        if (at >= 0 && row.spans[at].start <= e) {
            SpanSlot& span = row.spans[at];
            span.start = std::min(span.start, s);
            if (span.end >= e)
                return true;
            span.end = e;
            while (span.next >= 0 && row.spans[span.next].start <= span.end) {
                const SHORT absorbed = span.next;
                // The absorbed span may reach further right than the new one, and the longer end
                // can then take in more neighbours.
                span.end = std::max(span.end, row.spans[absorbed].end);
                span.next = row.spans[absorbed].next;
                row.spans[absorbed] = {-1, -1, 0};
                --row.count;
            }
            return true;
        }
        if (row.count >= row.capacity) {
            if (row.count < maxSpans) {
                auto* grown = static_cast<SpanSlot*>(
                    std::realloc(row.spans, std::size_t(row.capacity + growth) * sizeof(SpanSlot)));
                if (!grown)
                    return false;
                // realloc may have moved the array, so the row must take the new address; on
                // failure the old array stays in place and valid.
                row.spans = grown;
                for (int i = 0; i < growth; ++i)
                    row.spans[row.capacity + i] = {-1, -1, 0};
                row.capacity = SHORT(row.capacity + growth);
            } else {
                if (!compact(row))
                    return false;
                // The join may have removed the slots that previous and at refer to, or widened a
                // span so that it now meets the new one.
                continue; // start over on the compacted row
            }
        }
        SHORT slot = 0;
        // The search needs no upper limit: count is below capacity here, so a free slot exists.
        while (row.spans[slot].start != -1)
            ++slot;
        row.spans[slot] = {at, s, e};
        if (previous < 0)
            row.first = slot;
        else
            row.spans[previous].next = slot;
        ++row.count;
        return true;
    }
}

// Ends are exclusive here: a span that merely touches s or e does not count, although addToRow
// would join it.
bool touches(const SpanRow* row, SHORT s, SHORT e)
{
    if (!row)
        return false;
    for (SHORT i = row->first; i >= 0; i = row->spans[i].next)
        if (row->spans[i].start < e && row->spans[i].end > s)
            return true;
    return false;
}

// The bottom row is exclusive, and a visitor that returns false ends the walk. A rectangle without
// rows makes no visit.
template <typename Visit>
void forEachRow(const win::RECT& rect, Visit visit)
{
    for (int row = rect.top; row < rect.bottom; ++row)
        if (!visit(SHORT(row)))
            return;
}

// Frees from the rows upwards, since each table holds the only pointers to the level below.
void destroy(SpanSet* set)
{
    for (void*& l2entry : set->directory) {
        auto* l2 = static_cast<void**>(l2entry);
        if (!l2)
            continue;
        for (int b = 0; b < 16; ++b) {
            auto* l3 = static_cast<void**>(l2[b]);
            if (!l3)
                continue;
            for (int c = 0; c < 16; ++c) {
                auto* l4 = static_cast<void**>(l3[c]);
                if (!l4)
                    continue;
                for (int d = 0; d < 8; ++d)
                    if (auto* row = static_cast<SpanRow*>(l4[d])) {
                        std::free(row->spans);
                        delete row;
                    }
                std::free(l4);
            }
            std::free(l3);
        }
        std::free(l2);
    }
    // The set was built by placement new in a heap block, so it is destroyed by hand and the block
    // returned to that heap.
    set->~SpanSet();
    library().heap.free(set);
}

// Adds to d each span of a that lies near a span of b, and in mode 1 takes it out of a. Returns
// the number of additions, or -1 when one fails; spans handled before the failure stay where they
// were put.
SHORT merge(SpanSet* a, SpanSet* b, SpanSet* d, SHORT margin, SHORT mode)
{
    SHORT gathered = 0;
    DWORD lastPump = sys::tickCount();
    for (int i = a->firstRow; i >= 0 && i <= a->lastRow; ++i) {
        SpanRow* rowA = findRow(a, i);
        if (!rowA)
            continue;
        // A margin of 1 compares only the same row, and 3 reaches two rows up and down. Unless
        // mode 1 removes it, a span near several rows is added and counted once for each.
        for (int j = i - margin + 1; j < i + margin && rowA->count > 0; ++j) {
            SpanRow* rowB = findRow(b, j);
            if (!rowB)
                continue;
            SHORT resume = rowB->first;
            SHORT previous = -1;
            for (SHORT span = rowA->first; span >= 0;) {
                const SHORT r = rowA->spans[span].start, s = rowA->spans[span].end;
                SHORT x = resume;
                // Both chains are sorted, so a span of b too far left for this span is too far
                // left for the later ones, and the scan goes on from resume.
                while (x >= 0 && !(r < rowB->spans[x].end + margin))
                    x = rowB->spans[x].next;
                resume = x;
                const bool match = x >= 0 && rowB->spans[x].start - margin < s;
                // Read now because unlink clears the slot's link.
                const SHORT next = rowA->spans[span].next;
                if (!match) {
                    previous = span;
                    span = next;
                    continue;
                }
                // Worked out before the addition, since a full row may be compacted by it, which
                // leaves the position in b unreliable.
                const bool crowded = d == b && j == i && rowB->count >= maxSpans;
                SpanRow* rowD = rowForWriting(*d, i);
                if (!rowD || !addToRow(*rowD, r, s))
                    return -1;
                ++gathered;
                if (mode == 1)
                    unlink(*rowA, previous, span);
                else
                    previous = span;
                // Adding may have joined or compacted the spans the scan stood on.
                if (crowded || (d == b && j == i && (resume < 0 || rowB->spans[resume].start == -1)))
                    resume = rowB->first;
                span = next;
            }
        }
        // Freed only after all neighbouring rows have been compared, because the loop above still
        // reads the row's count.
        if (rowA->count == 0)
            freeRow(*a, rowA);
        // Long merges let messages through between rows, once at least 50 ticks have passed.
        if (sys::tickCount() - lastPump >= 50) {
            pumpMessages(nullptr);
            lastPump = sys::tickCount();
        }
    }
    return gathered;
}

} // namespace

// On failure *out is left as it was. A set made here must be released with destroySpanSet, which
// uses the same heap.
WORD createSpanSet(SpanSet** out)
{
    if (!out)
        return 0;
    void* block = library().heap.allocate(sizeof(SpanSet), true);
    if (!block)
        return 0;
    *out = new (block) SpanSet;
    return 1;
}

void destroySpanSet(SpanSet* set)
{
    if (set)
        destroy(set);
}

// Returns 0 for a null set, a negative row, lack of memory, or a full row with no gap small enough
// to close.
WORD addSpan(SpanSet* set, SHORT start, SHORT end, SHORT row)
{
    if (!set || row < 0)
        return 0;
    SpanRow* record = rowForWriting(*set, row);
    return record && addToRow(*record, start, end) ? 1 : 0;
}

// Only a span with exactly these ends is removed. After adding 10 to 20 and 20 to 30 the row holds
// 10 to 30, so removing 10 to 20 returns 0.
WORD removeSpan(SpanSet* set, SHORT start, SHORT end, SHORT row)
{
    SpanRow* record = findRow(set, row);
    if (!record)
        return 0;
    SHORT previous = -1;
    for (SHORT i = record->first; i >= 0; previous = i, i = record->spans[i].next)
        if (record->spans[i].start == start && record->spans[i].end == end) {
            unlink(*record, previous, i);
            // Freeing an emptied row keeps the rule that a row in the set has at least one span.
            if (record->count == 0)
                freeRow(*set, record);
            return 1;
        }
    return 0;
}

// Stops at the first row that fails and keeps the rows already added. A rectangle without rows
// counts as success.
WORD addSpanRows(SpanSet* set, win::RECT rect)
{
    if (!set)
        return 0;
    WORD result = 1;
    forEachRow(rect, [&](SHORT row) { return (result = addSpan(set, rect.left, rect.right, row)) != 0; });
    return result;
}

WORD removeSpanRows(SpanSet* set, win::RECT rect)
{
    if (!set)
        return 0;
    WORD result = 1;
    // A row without this exact span ends the walk with 0; the rows above it have already lost
    // theirs.
    forEachRow(rect, [&](SHORT row) { return (result = removeSpan(set, rect.left, rect.right, row)) != 0; });
    return result;
}

WORD spanRowIntersects(SpanSet* set, SHORT start, SHORT end, SHORT row)
{
    return touches(findRow(set, row), start, end) ? 1 : 0;
}

WORD spanRowsIntersect(SpanSet* set, win::RECT rect)
{
    WORD result = 0;
    // The walk ends at the first row that intersects. A null set finds no rows and gives 0.
    forEachRow(rect, [&](SHORT row) { return (result = spanRowIntersects(set, rect.left, rect.right, row)) == 0; });
    return result;
}

// The new set is handed over before the merge runs, so the caller owns it even when the result is
// -1.
SHORT mergeSpanSetsToNew(SpanSet* source, SpanSet* reference, SpanSet** out, SHORT margin, SHORT mode)
{
    if (!source || !reference || !out)
        return -1;
    SpanSet* fresh = nullptr;
    if (!createSpanSet(&fresh))
        return -1;
    *out = fresh;
    return merge(source, reference, fresh, margin, mode);
}

// The reference is also the target, so added spans count as reference for the spans that follow. A
// match can thus spread from span to span and row to row, which does not happen when the result
// goes to a new set.
SHORT mergeSpanSets(SpanSet* source, SpanSet* reference, SHORT margin, SHORT mode)
{
    if (!source || !reference)
        return -1;
    return merge(source, reference, reference, margin, mode);
}

// Reading a set back: the spans of a row in order, and the set's row bounds.
int spansOfRow(const SpanSet* set, SHORT row, win::POINT* out, int max)
{
    // A missing row or a null set gives 0. At most max spans are written, so a result equal to max
    // may mean that more remain.
    const SpanRow* record = findRow(set, row);
    int n = 0;
    if (record)
        for (SHORT i = record->first; i >= 0 && n < max; i = record->spans[i].next)
            out[n++] = win::POINT{record->spans[i].start, record->spans[i].end};
    return n;
}

// Every row in use lies within these bounds, but the end rows themselves may be empty after
// removals.
win::POINT spanSetBounds(const SpanSet* set)
{
    return set ? win::POINT{set->firstRow, set->lastRow} : win::POINT{-1, -1};
}

} // namespace pagekit
