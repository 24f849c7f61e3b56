// Advancing to the next pass: its base line, and the moves from one phase to the next.
#include "src/weave/internal.h"
#include "src/weave/planner.h"

#include <algorithm>
#include <vector>

namespace weave {
namespace {

using detail::feedAfter;
using detail::feedOver;

void placeHead(WeaveContext& c, LONG base)
{
    WeaveHead& head = *c.head;
    head.baseLine = base;
    for (WORD i = 0; i < head.nozzleCount; ++i) {
        head.entries[i].nozzle = i;
        head.entries[i].line = base + LONG(c.job.nozzlePitch) * i;
    }
}

// nextBase returns nothing both at the page end and on a failed feed, and advanceToNextPass turns
// either into 0. This status is what tells the caller that the page is finished.
bool pageEnd(WeaveContext& c)
{
    c.status = WeaveStatus::PageEnd;
    return false;
}

// The first body feed and pass count of a layout row whose transition has its own rule. Nothing for an unknown row.
struct BodyEntry {
    // Counted from the base line of the last start pass, not from the page top.
    LONG firstFeed;
    std::optional<LONG> passCount; // unchanged when empty
};

std::optional<BodyEntry> bodyEntryByRow(WeaveContext& c, LONG startFeed, LONG firstBodyFeed)
{
    // A reference, so the clamping below changes the context itself; bottomEntryFeed later reads
    // the adjusted value.
    LONG& r = c.job.remainingLines;
    const LONG f0 = firstBodyFeed;
    // Rows that divide by the first body feed cannot work with a feed of 0.
    const auto perFeed = [&](LONG base, LONG lines) -> std::optional<BodyEntry> {
        if (f0 == 0)
            return std::nullopt;
        // One extra pass for each full f0 lines beyond the first line. For row 10 with r = 23 and
        // f0 = 11 this is 16 + 22 / 11 = 18 passes; the rows raise r to at least 1 first, so the
        // quotient is not negative.
        return BodyEntry{f0, base + (lines - 1) / f0};
    };
    switch (c.layout.rowIndex) {
    case 3:
        return BodyEntry{startFeed - 6, {}};
    case 27:
    case 58:
    case 59:
    case 63:
    case 68:
        return BodyEntry{startFeed, {}};
    case 4:
    case 28:
        // With r = 20 the stored remainder becomes 13 and the body gets 44 passes; a remainder of
        // 7 or less gives 31.
        r = std::max<LONG>(r - 7, 0);
        return BodyEntry{f0, r + 31};
    case 8:
        if (!c.simpleFeed)
            return BodyEntry{11, 16};
        if (r > 3)
            return BodyEntry{r - 3, {}};
        c.phasePass = 1;
        return BodyEntry{0, {}};
    case 10:
        r = std::max<LONG>(r, 1);
        return perFeed(16, r);
    case 29:
    case 52:
    case 53:
    case 70:
        r = std::max<LONG>(r, 1);
        return perFeed(11, r);
    case 30:
        r = std::max<LONG>(r - 5, 0);
        return BodyEntry{f0, r + 23};
    case 47:
        return BodyEntry{13, 16};
    case 55:
    case 56:
        if (r <= 5)
            r = 6;
        return perFeed(5, r);
    case 62:
    case 69:
        return BodyEntry{45, {}};
    // startToBody reports an empty result as PlanFailure, so a new layout row with its own
    // transition needs a case here.
    default:
        return std::nullopt;
    }
}

// Moves the body so that the start passes' lines are completed by the body passes; nothing when it cannot.
std::optional<LONG> alignBodyToStart(WeaveContext& c, LONG current, LONG feed, LONG startPass)
{
    const LONG pitch = c.job.nozzlePitch;
    const HeadLayout& layout = c.activeLayout();
    // One full round of passes: a pitch of 6 with 2 passes per line compares 12 start lines with
    // 12 body lines.
    const LONG count = pitch * layout.passesPerLine;
    const LONG tail = layout.tailNozzles;

    std::vector<LONG> startLines(static_cast<std::size_t>(count));
    LONG x = current + feed + tail * pitch;
    for (LONG i = 0; i < count; ++i) {
        while (x >= c.job.printableLength)
            x -= pitch;
        startLines[std::size_t(i)] = x;
        const auto next = feedAfter(c, i, c.startPhase.feedType, Phase::Start);
        if (!next)
            return std::nullopt;
        x += *next;
    }

    const LONG bodyStart = c.bodyPhase.firstLineOffset + c.job.printableLength;
    const LONG limit = current + feed + pitch * tail;
    std::vector<LONG> bodyLines(static_cast<std::size_t>(count));
    LONG y = bodyStart;
    for (LONG i = 0; i < count; ++i) {
        // Stored one line high because the search adds 1 to each line before it tests, so the
        // first test is for a shift of 0.
        bodyLines[std::size_t(i)] = y - 1;
        const auto next = feedAfter(c, i + 1, c.bodyPhase.feedType, Phase::Body);
        if (!next)
            return std::nullopt;
        y += *next;
    }
    LONG shift = 0;
    // Stays true when the body already starts below the limit and the loop does not run; the shift
    // applied is then 0.
    bool found = true;
    while (bodyStart + shift <= limit) {
        found = false;
        for (LONG& line : bodyLines)
            ++line;
        if (detail::linesCovered(c, startLines, bodyLines)) {
            found = true;
            break;
        }
        ++shift;
    }
    // Body base is firstLineOffset plus printableLength, so adding the shift to either one moves
    // it equally. Without a match neither is changed, and the shift has run past the limit, which
    // leads to one more start pass below.
    if (found) {
        if (c.longPage)
            c.job.printableLength += shift;
        else
            c.bodyPhase.firstLineOffset += shift;
    }
    const LONG aligned = bodyStart + shift;
    if (aligned > current + feed) {
        // One more start pass; the body then starts 2 lines below its base.
        c.phaseIndex = Phase::Start;
        // startToBody has already switched to the body and cleared phasePass, so both are put back
        // before another start pass is returned.
        c.phasePass = startPass;
        // With the next start base at 500 and the body base at 510, move is -8 and the body base
        // becomes 502. bodyEndLine takes the same move, which keeps the length of the body.
        const LONG move = current + feed - (c.bodyPhase.firstLineOffset + c.job.printableLength) + 2;
        if (c.longPage)
            c.job.printableLength += move;
        else
            c.bodyPhase.firstLineOffset += move;
        c.bodyEndLine += move;
        return current + feed;
    }
    return aligned;
}

// Entered when the next start feed would reach bodyStartLine. It settles the body's first base,
// pass count and end line, either by searching for a fit or by the rule of the layout row.
std::optional<LONG> startToBody(WeaveContext& c, LONG current, LONG feed)
{
    const LONG pitch = c.job.nozzlePitch;
    // Lines the head can still move until its last nozzle is on the last printable line. With 1000
    // lines, 48 nozzles, a pitch of 6 and current at 700 this is 17: at base 717 the last nozzle
    // is at 717 + 47 x 6 = 999.
    c.job.remainingLines = c.job.printableLength + (pitch - 1) - LONG(c.layout.nozzles()) * pitch - current;
    if (c.job.remainingLines < 0)
        return std::nullopt;
    const LONG startPass = c.phasePass;
    c.phaseIndex = Phase::Body;
    c.phasePass = 0;
    // The feed index runs on through the phases that use sequences. After 12 top passes and with
    // startPass at 5, k is 11 + 5 = 16.
    LONG k = c.topPhase.feedType == FeedType::Sequence ? c.topPhase.passCount - 1 : 0;
    if (c.startPhase.feedType == FeedType::Sequence)
        k += startPass;
    const auto firstBodyFeed = feedAfter(c, k, c.bodyPhase.feedType, Phase::Body);
    if (!firstBodyFeed)
        return std::nullopt;

    if (c.bodyPhase.transitionCode == 100)
        return alignBodyToStart(c, current, feed, startPass);

    const auto startFeed = feedAfter(c, k, c.startPhase.feedType, Phase::Start);
    if (!startFeed)
        return std::nullopt;
    const auto entry = bodyEntryByRow(c, *startFeed, *firstBodyFeed);
    if (!entry) {
        c.status = WeaveStatus::PlanFailure;
        return std::nullopt;
    }
    // Must precede feedOver, which sums the feeds over the new count. The change lasts until
    // rearmContext restores the body from its snapshot.
    if (entry->passCount)
        c.bodyPhase.passCount = *entry->passCount;
    const auto bodyFeeds = feedOver(c, 0, c.bodyPhase.passCount, c.bodyPhase.feedType, Phase::Body);
    if (!bodyFeeds)
        return std::nullopt;
    const LONG base = current + entry->firstFeed;
    // Keeps firstLineOffset plus printableLength equal to the base just chosen.
    c.bodyPhase.firstLineOffset = base - c.job.printableLength;
    c.bodyEndLine = base + *bodyFeeds - 1;
    return base;
}

// The feed before the bottom phase of a long page, by the end row's rule.
std::optional<LONG> bottomEntryFeed(WeaveContext& c)
{
    const LONG code = c.bottomPhase.transitionCode;
    const LONG r = c.job.remainingLines;
    if (code >= 0)
        return code;
    // Other negative codes are an upper bound on the feed: -12 gives 12 with 20 lines remaining
    // and 7 with 7 remaining.
    if (code != -200)
        return std::min(-code, r);
    switch (c.endLayout.rowIndex) {
    case 1:
        return r < 6 ? r + 1 : 6;
    case 18:
        return r;
    case 24:
    case 25:
    case 44:
        // Beyond 0 the feed cycles through 6 to 10: r = 12 gives 11 % 5 + 6 = 7.
        return r == 0 ? 5 : (r - 1) % 5 + 6;
    case 26:
    case 46:
        return r <= 5 ? r : (r - 1) % 5 + 6;
    case 29:
    case 30:
    case 39:
        return r + 2;
    case 41: {
        // Walk the start passes until the next would reach the body.
        LONG line = c.startPhase.firstLineOffset;
        LONG lastFeed = 0;
        for (LONG pass = 1; pass < 1 << 20; ++pass) {
            const auto feed = feedAfter(c, pass, c.startPhase.feedType, Phase::Start);
            // A feed of 0 or less would not bring the walk nearer to bodyStartLine.
            if (!feed || *feed <= 0)
                return std::nullopt;
            lastFeed = *feed;
            if (line + *feed >= c.bodyStartLine)
                break;
            line += *feed;
        }
        return lastFeed == 13 ? r + 12 : r + 4;
    }
    default:
        return std::nullopt;
    }
}

std::optional<LONG> bodyToBottom(WeaveContext& c, LONG current)
{
    c.phaseIndex = Phase::Bottom;
    c.phasePass = 0;
    const auto extra = bottomEntryFeed(c);
    if (!extra)
        return std::nullopt;
    return current + *extra + c.endLayout.leadNozzles;
}

// The next base line within the start or body phase, or the move to the bottom phase or the page end.
std::optional<LONG> stepOn(WeaveContext& c, LONG current, LONG feed)
{
    // bodyEndLine is inclusive: a base exactly on it still gets a pass.
    if (current + feed <= c.bodyEndLine)
        return current + feed;
    if (!c.longPage) {
        pageEnd(c);
        return std::nullopt;
    }
    return bodyToBottom(c, current);
}

std::optional<LONG> nextBase(WeaveContext& c)
{
    // Without interleaving the base line is the pass number itself, so each pass moves one line.
    if (c.job.weaveMode != 1) {
        c.phaseIndex = Phase::Flush;
        if (c.passNumber > c.job.pageLength) {
            pageEnd(c);
            return std::nullopt;
        }
        return c.passNumber;
    }
    if (c.passNumber == 0) {
        c.phaseIndex = Phase::Top;
        c.phasePass = 0;
        return c.topPhase.firstLineOffset;
    }
    // The top phase ends by pass number, not by line: with a passCount of 12, passes 0 to 11 are
    // top passes and pass 12 opens the start phase.
    if (c.passNumber == c.topPhase.passCount) {
        c.phaseIndex = Phase::Start;
        c.phasePass = 0;
        return c.startPhase.firstLineOffset;
    }
    const LONG current = c.head->baseLine;
    switch (c.phaseIndex) {
    case Phase::Top: {
        // Summed afresh from the start of the phase, so the result does not depend on the previous
        // base line.
        const auto moved = feedOver(c, 0, c.phasePass, c.topPhase.feedType, Phase::Top);
        if (!moved)
            return std::nullopt;
        return c.topPhase.firstLineOffset + *moved;
    }
    case Phase::Start: {
        const auto feed = feedAfter(c, c.phasePass, c.startPhase.feedType, Phase::Start);
        if (!feed)
            return std::nullopt;
        const LONG reach = current + *feed + (c.simpleFeed && c.layout.rowIndex == 8 ? 3 : 0);
        if (reach < c.bodyStartLine)
            return stepOn(c, current, *feed);
        return startToBody(c, current, *feed);
    }
    case Phase::Body: {
        // The first body pass has phasePass 0 and this call sees 1, so subtracting 1 makes the
        // feed between the first two body passes index 0, as in the feedOver sums.
        const auto feed = feedAfter(c, c.phasePass - 1, c.bodyPhase.feedType, Phase::Body);
        if (!feed)
            return std::nullopt;
        return stepOn(c, current, *feed);
    }
    case Phase::Bottom: {
        const auto feed = feedAfter(c, c.phasePass, c.bottomPhase.feedType, Phase::Bottom);
        if (!feed)
            return std::nullopt;
        if (current + *feed > c.bottomEndLine) {
            pageEnd(c);
            return std::nullopt;
        }
        return current + *feed;
    }
    case Phase::Flush:
        break;
    }
    return std::nullopt;
}

} // namespace

// Both counters rise before the base is sought and stay raised when 0 is returned, while the head
// keeps its last position. resetForPage sets them to -1 so that the first call works on pass 0.
WORD advanceToNextPass(WeaveContext* context)
{
    WeaveContext& c = *context;
    ++c.passNumber;
    ++c.phasePass;
    const auto base = nextBase(c);
    if (!base)
        return 0;
    placeHead(c, *base);
    return 1;
}

} // namespace weave
