// Planning the current pass: which nozzles print, which print their line for the last time, and the pass's dot mask.
#include "src/weave/internal.h"
#include "src/weave/planner.h"

#include <algorithm>
#include <vector>

namespace weave {
namespace {

using Entry = WeaveHeadEntry;

// Marks nozzles of the head one after another; each mark clears the planner's bits first.
class NozzleMarker {
public:
    // With noMask as the pass's code, masked() gives the same flags as unmasked(), so the plan
    // functions need no separate case for a pass without a mask.
    NozzleMarker(WeaveHead& head, WORD maskCode) : head_(head), masked_(maskCode != noMask) {}

    Entry& entry(int k) { return head_.entries[k]; }
    int count() const { return head_.nozzleCount; }

    void idle(int k) { set(k, Entry::Idle); }
    void masked(int k, bool lastPrint)
    {
        set(k, BYTE((masked_ ? Entry::Masked : 0) | (lastPrint ? Entry::LastPrint : 0)));
    }
    void unmasked(int k, bool lastPrint) { set(k, lastPrint ? Entry::LastPrint : 0); }
    void idleFrom(int k)
    {
        for (; k < count(); ++k)
            idle(k);
    }

private:
    void set(int k, BYTE flags) { entry(k).flags = BYTE((entry(k).flags & ~0x0F) | flags); }

    WeaveHead& head_;
    bool masked_;
};

// The mask code of the pass, from the first of its lines found in the pool; nothing when there is none.
std::optional<WORD> passMaskCode(const WeaveContext& c, const WeaveSlot& slot, LONG pass)
{
    const HeadLayout& layout = c.activeLayout();
    int passes;
    int main;
    if (layout.passesPerLineRow == -1) {
        passes = layout.passesPerLine;
        main = layout.mainNozzles;
    } else {
        // A row that fixes its passes per line reads the end layout's value, which set-up leaves at -1: such passes
        // take the columns their line has not had yet.
        main = 1;
        passes = c.endLayout.passesPerLineRow;
    }
    if (slot.maskUse == noMask)
        return std::nullopt;
    if (main == 0)
        return noMask;
    // The bits of the columns that the line has not had yet: a use of 0x5555 leaves 0xAAAA.
    const WORD unused = WORD(~slot.maskUse);
    if (passes == 4 || passes == 8) {
        if (c.phaseIndex == Phase::Start || c.phaseIndex == Phase::Body)
            return unused;
        const WeavePhaseBlock& block = c.phaseIndex == Phase::Top ? c.topPhase : c.bottomPhase;
        if (block.maskSeqCount == 0 || !block.maskSeq)
            return std::nullopt;
        return block.maskSeq[pass % block.maskSeqCount];
    }
    // For other pass counts, a line already begun takes its remaining columns, while an untouched
    // line gets a code by the parity of the pass.
    if (slot.maskUse != 0)
        return unused;
    return pass % 2 == 0 ? c.oddDotMask : c.evenDotMask;
}

// How many of the head's nozzles finish their lines in a top or start pass (K), and how many print at all (E).
struct Unfinished {
    int finishing;
    int printing;
};

// Lists the base lines of the coming start passes and finds which of their nozzles reaches the
// line just below the head. Both counts follow from that nozzle, as a feed shifts every line by
// the same number of nozzles. The result is empty only when a feed cannot be had.
std::optional<Unfinished> unfinishedLines(WeaveContext& c, LONG pass)
{
    const HeadLayout& layout = c.layout;
    const LONG pitch = c.job.nozzlePitch;
    const int nozzles = layout.nozzles();
    const LONG count = pitch * layout.passesPerLine;
    const LONG below = c.head->baseLine + pitch * nozzles;
    const bool top = c.phaseIndex == Phase::Top;

    std::vector<LONG> lines(static_cast<std::size_t>(count));
    LONG line = 0;
    for (LONG i = 0; i < count; ++i) {
        if (top && i == 0) {
            line = c.startPhase.firstLineOffset;
        } else {
            // Feed i leads into start pass i, the way placeStartPhase sums them, so the list made
            // during a start pass begins with feed pass + 1.
            const LONG feedPass = top ? i : pass + 1 + i;
            const auto feed = detail::feedAfter(c, feedPass, c.startPhase.feedType, Phase::Start);
            if (!feed)
                return std::nullopt;
            line = (i == 0 ? c.head->baseLine : line) + *feed;
        }
        lines[std::size_t(i)] = line;
    }

    const auto hitNozzle = [&](int n) -> std::optional<int> {
        // The n-th pass of the list whose nozzles reach the line below the head.
        const LONG first = layout.tailNozzles;
        const LONG end = LONG(layout.leadNozzles) + layout.mainNozzles + layout.tailNozzles + layout.spareNozzles;
        int hits = 0;
        for (const LONG passLine : lines) {
            const LONG distance = below - passLine;
            if (distance < 0 || distance % pitch != 0 || distance / pitch < first || distance / pitch >= end)
                continue;
            if (++hits == n)
                return int(distance / pitch - first);
        }
        return std::nullopt;
    };

    const bool last = layout.passesPerLine == 1 ||
                      (c.simpleFeed ? (pass + 1) % layout.passesPerLine == 0 : pass >= c.bodyPhase.passCount - pitch);
    Unfinished result{0, nozzles};
    if (last) {
        const auto nozzle = hitNozzle(1);
        if (!nozzle)
            return Unfinished{0, nozzles};
        // The later pass would print this head's line k with nozzle k - nozzles + *nozzle, counted
        // past the tail. With 20 nozzles and a hit at 8 that is negative for k below 12, so
        // nozzles 0 to 11 get no further print from it.
        result.finishing = nozzles - *nozzle;
    }
    int n = int(pass / pitch + 1);
    if (c.simpleFeed && top)
        n = int(pass % layout.passesPerLine + 1);
    // With one pass per line this makes n 0, which no hit matches, so all nozzles stay counted as
    // printing.
    if (!top && pass >= pitch)
        n = layout.passesPerLine - 1;
    const auto nozzle = hitNozzle(n);
    if (nozzle)
        result.printing = nozzles - *nozzle + (layout.passesPerLine == 1 ? layout.mainNozzles : 0);
    return result;
}

bool beyondStored(const WeaveContext& c, LONG line)
{
    return line > c.lastLineStored || line >= c.job.printableLength;
}

// The counts from unfinishedLines are positions on the head, not run lengths: with j0 at 3,
// finishing at 10 and printing at 16, nozzles 3 to 9 print for the last time, 10 to 15 print
// masked with more to come, and the rest idle.
bool planTop(WeaveContext& c, NozzleMarker& mark, int first, LONG pass)
{
    const HeadLayout& layout = c.layout;
    int j0 = std::max<int>(layout.tailNozzles, first);
    int firstOnPage = 0;
    while (firstOnPage < mark.count() && mark.entry(firstOnPage).line < 0)
        ++firstOnPage;
    j0 = std::max(j0, firstOnPage);
    const auto unfinished = unfinishedLines(c, pass);
    if (!unfinished)
        return false;
    int k = 0;
    for (; k < std::min(j0, mark.count()); ++k)
        mark.idle(k);
    for (; k < mark.count() && k < unfinished->finishing && k < unfinished->printing; ++k) {
        if (layout.passesPerLine == 1)
            mark.unmasked(k, true);
        else
            mark.masked(k, true);
    }
    for (; k < mark.count() && k < unfinished->printing; ++k)
        mark.masked(k, false);
    mark.idleFrom(k);
    return true;
}

// Goes down the head: skipped nozzles, masked ones that finish, unmasked ones that finish, then
// masked ones whose lines need another pass. With 2 tail, 10 lead and 4 main nozzles, `first` at 0
// and the row value at -1, these are nozzles 0 to 1, 2 to 5, 6 to 11 and 12 to 15.
bool planStart(WeaveContext& c, NozzleMarker& mark, int first, LONG pass)
{
    const HeadLayout& layout = c.layout;
    int finishing = std::min(layout.mainNozzles, layout.leadNozzles);
    if (layout.passesPerLineRow != -1) {
        const auto unfinished = unfinishedLines(c, pass);
        if (!unfinished)
            return false;
        finishing = unfinished->printing;
    }
    const int skip = std::max<int>(layout.tailNozzles, first);
    int k = 0;
    for (; k < skip && k < mark.count(); ++k) {
        if (beyondStored(c, mark.entry(k).line))
            break;
        mark.idle(k);
    }
    // k falls short of skip when a line beyond the stored ones, or the end of the head, came
    // first; nothing is then left to print.
    if (k == skip) {
        for (int n = 0; n < finishing && k < mark.count(); ++n, ++k)
            mark.masked(k, true);
        for (; k < layout.leadNozzles + layout.tailNozzles && k < mark.count(); ++k)
            mark.unmasked(k, true);
        for (int n = 0; n < layout.mainNozzles && k < mark.count(); ++n, ++k)
            mark.masked(k, false);
    }
    mark.idleFrom(k);
    // The runs above do not look at the lines, so marks past the stored lines are taken back here.
    for (int j = 0; j < mark.count(); ++j)
        if (beyondStored(c, mark.entry(j).line)) {
            mark.idleFrom(j);
            break;
        }
    return true;
}

// With several passes per line, the last print is read from each line's slot and not from the
// nozzle's place; a nozzle due to print whose line has no slot fails the plan.
bool planBody(WeaveContext& c, NozzleMarker& mark, int first, LONG pass, WORD maskCode)
{
    const HeadLayout& layout = c.layout;
    const int skip = std::max<int>(layout.tailNozzles, first);
    int k = 0;
    for (; k < skip && k < mark.count(); ++k) {
        if (mark.entry(k).line >= c.job.printableLength)
            break;
        mark.idle(k);
    }
    if (k == skip) {
        int markedInRun = 0;
        for (; k < mark.count() && !beyondStored(c, mark.entry(k).line); ++k) {
            if (layout.passesPerLine > 1) {
                const WeaveSlot* slot = detail::findSlotOfLine(c, mark.entry(k).line);
                if (!slot)
                    return false;
                // A line that has had 0x5555 is finished by 0xAAAA, as the two together fill all
                // sixteen bits.
                mark.masked(k, WORD(slot->maskUse | maskCode) == 0xFFFF);
            } else if (pass < LONG(c.job.nozzlePitch) && markedInRun < layout.mainNozzles) {
                // With pitch 4 and 3 main nozzles, passes 0 to 3 mask the first three printing
                // nozzles; from pass 4 on none is masked.
                mark.masked(k, true);
            } else {
                mark.unmasked(k, true);
            }
            ++markedInRun;
        }
    }
    mark.idleFrom(k);
    return true;
}

void planBottom(WeaveContext& c, NozzleMarker& mark, int first)
{
    const HeadLayout& layout = c.endLayout;
    int k = 0;
    // Marks nozzles up to `until`; a line below the page stops every later step.
    const auto run = [&](int until, auto&& markOne) {
        for (; k < until && k < mark.count(); ++k) {
            if (mark.entry(k).line >= c.job.pageLength)
                return false;
            markOne(k);
        }
        return true;
    };
    // With several passes per line the masked run already reaches the end of the lead nozzles,
    // which leaves the unmasked run empty.
    const int finishing = layout.passesPerLine == 1 ? layout.mainNozzles : layout.leadNozzles;
    // Each run starts where k stopped, and the chain ends at the first line below the page. k +
    // finishing is worked out only once the tail run is done, so it counts from the end of the
    // tail.
    if (run(layout.tailNozzles, [&](int j) { mark.idle(j); }) &&
        run(k + finishing, [&](int j) { mark.masked(j, true); }) &&
        run(layout.leadNozzles + layout.tailNozzles, [&](int j) { mark.unmasked(j, true); }))
        run(k + layout.mainNozzles, [&](int j) { mark.masked(j, false); });
    mark.idleFrom(k);
    // The runs start from the tail without regard to `first`, so nozzles before the first line
    // found in the pool are idled afterwards.
    for (int j = 0; j < first && j < mark.count(); ++j)
        mark.idle(j);
}

bool planPass(WeaveContext& c, WeaveHead& head)
{
    const WeavePhaseBlock* block = c.phaseBlock(c.phaseIndex);
    // Flush has no phase block, so it must be handled before the test for a missing block.
    if (c.phaseIndex == Phase::Flush) {
        head.maskCode = noMask;
        NozzleMarker mark(head, noMask);
        for (int k = 0; k < mark.count(); ++k)
            mark.unmasked(k, true);
        return true;
    }
    if (!block || SHORT(block->feedType) < -6 || SHORT(block->feedType) > -1)
        return false;

    // Looking lines up is no failure of the plan: the status stays as it was.
    const WeaveStatus status = c.status;
    // `first` ends at nozzleCount when no line of the head is in the pool; the pass is then
    // planned idle, and that counts as success.
    int first = 0;
    const WeaveSlot* firstSlot = nullptr;
    for (; first < head.nozzleCount; ++first)
        if ((firstSlot = detail::findSlotOfLine(c, head.entries[first].line)))
            break;
    c.status = status;
    const LONG pass = c.phasePass;
    const auto maskCode = firstSlot ? passMaskCode(c, *firstSlot, pass) : std::nullopt;
    if (!maskCode) {
        head.maskCode = 0;
        NozzleMarker mark(head, 0);
        for (int k = 0; k < mark.count(); ++k) {
            mark.unmasked(k, false);
            mark.idle(k);
        }
        return true;
    }
    head.maskCode = *maskCode;
    NozzleMarker mark(head, *maskCode);
    switch (c.phaseIndex) {
    case Phase::Top:
        return planTop(c, mark, first, pass);
    case Phase::Start:
        return planStart(c, mark, first, pass);
    case Phase::Body:
        return planBody(c, mark, first, pass, *maskCode);
    case Phase::Bottom:
        planBottom(c, mark, first);
        return true;
    case Phase::Flush:
        break;
    }
    return false;
}

} // namespace

// Returns the caller's own head, or null when planning fails. The slots are cleared in both cases,
// and the head stays allocated.
WeaveHead* planCurrentPass(WeaveContext* context, WeaveHead* head)
{
    WeaveContext& c = *context;
    const bool planned = planPass(c, *head);
    // The driver attaches the lines itself, after planning.
    for (WORD k = 0; k < head->nozzleCount; ++k) {
        head->entries[k].slot = nullptr;
        if (c.pageEnding)
            head->entries[k].flags |= Entry::MayBeAbsent;
    }
    if (!planned) {
        // Replaces whatever status the failed step left, such as SlotNotFound from the lookup in
        // planBody.
        c.status = WeaveStatus::NothingToPlan;
        return nullptr;
    }
    return head;
}

} // namespace weave
