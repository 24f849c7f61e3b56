// The pass planner: the base line of each pass, the paper feeds between passes, and which nozzles print which line
// with which dot mask. A page runs through the top phase (the head enters the page), the start phase (until the steady
// pattern can take over), the body, the bottom of a long page, and the flush phase of the mode without weaving.
#include "src/weave/planner.h"

#include "src/weave/internal.h"

#include <vector>

namespace weave {

WeavePhaseBlock* WeaveContext::phaseBlock(Phase phase)
{
    switch (phase) {
    case Phase::Top:
        return &topPhase;
    case Phase::Start:
        return &startPhase;
    case Phase::Body:
        return &bodyPhase;
    case Phase::Bottom:
        return &bottomPhase;
    case Phase::Flush:
        return nullptr;
    }
    return nullptr;
}

namespace detail {
namespace {

LONG nonNegativeModulo(LONG value, LONG divisor)
{
    const LONG rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

bool isKnownFeedType(FeedType type)
{
    return SHORT(type) >= -6 && SHORT(type) <= -1;
}

} // namespace

std::optional<LONG> feedAfter(WeaveContext& c, LONG pass, FeedType type, Phase phase)
{
    switch (type) {
    case FeedType::OneLine:
        return 1;
    case FeedType::ThreeLines:
        return 3;
    case FeedType::FiveLines:
        return 5;
    case FeedType::Fixed:
        switch (phase) {
        case Phase::Top:
        case Phase::Body:
            // The fixed feed of the top and body phases follows the start phase's own type.
            return feedAfter(c, pass, c.startPhase.feedType, Phase::Start);
        case Phase::Start:
            return LONG(c.layout.leadNozzles);
        case Phase::Bottom:
            return LONG(c.endLayout.leadNozzles);
        case Phase::Flush:
            return 1;
        }
        return std::nullopt;
    case FeedType::Sequence: {
        const WeavePhaseBlock* block = c.phaseBlock(phase);
        if (!block || block->feedCount == 0 || !block->feeds)
            return std::nullopt;
        return LONG(block->feeds[nonNegativeModulo(pass, block->feedCount)]);
    }
    case FeedType::OneLinePerLineRound: {
        const WORD passes = (phase == Phase::Bottom ? c.endLayout : c.layout).passesPerLine;
        if (passes == 0)
            return std::nullopt;
        return LONG(nonNegativeModulo(pass + 1, passes) == 0 ? 1 : 0);
    }
    }
    c.status = WeaveStatus::PlanFailure;
    return std::nullopt;
}

std::optional<LONG> feedOver(WeaveContext& c, LONG from, LONG to, FeedType type, Phase phase)
{
    if (to <= from || !isKnownFeedType(type))
        return std::nullopt;
    if (type == FeedType::Sequence || type == FeedType::OneLinePerLineRound) {
        LONG sum = 0;
        for (LONG pass = from; pass < to; ++pass) {
            const auto feed = feedAfter(c, pass, type, phase);
            if (!feed)
                return std::nullopt;
            sum += *feed;
        }
        return sum;
    }
    if (type == FeedType::Fixed && (phase == Phase::Top || phase == Phase::Body))
        return feedOver(c, from, to, c.startPhase.feedType, Phase::Start);
    const auto feed = feedAfter(c, from, type, phase);
    if (!feed)
        return std::nullopt;
    return *feed * (to - from);
}

namespace {

// The n-th pass (counting from 1) of `passLines` whose nozzles hit `line`: the pass's index and the nozzle, counted
// from the first of the tail nozzles. Each pass counts once.
struct Hit {
    int pass;
    int nozzle;
};

std::optional<Hit> nthHit(const WeaveContext& c, LONG line, std::span<const LONG> passLines, int n)
{
    const HeadLayout& layout = c.activeLayout();
    const LONG pitch = c.job.nozzlePitch;
    const LONG firstNozzle = layout.tailNozzles;
    const LONG endNozzle = LONG(layout.leadNozzles) + layout.mainNozzles + layout.tailNozzles + layout.spareNozzles;
    int hits = 0;
    for (std::size_t j = 0; j < passLines.size(); ++j) {
        const LONG distance = line - passLines[j];
        if (distance < 0 || distance % pitch != 0)
            continue;
        const LONG nozzle = distance / pitch;
        if (nozzle < firstNozzle || nozzle >= endNozzle)
            continue;
        if (++hits == n)
            return Hit{int(j), int(nozzle - firstNozzle)};
    }
    return std::nullopt;
}

} // namespace

bool linesCovered(const WeaveContext& c, std::span<const LONG> lines, std::span<const LONG> passLines)
{
    const LONG count = LONG(lines.size());
    const LONG pitch = c.job.nozzlePitch;
    for (LONG i = 0; i < count; ++i) {
        const LONG needed = (i - count + 1) / pitch + c.activeLayout().passesPerLine; // truncates towards zero
        if (needed <= 0)
            continue;
        if (!nthHit(c, lines[i], passLines, int(needed)))
            return false;
    }
    return true;
}

bool placeStartPhase(WeaveContext& c)
{
    const LONG pitch = c.job.nozzlePitch;
    const LONG nozzles = c.layout.nozzles();
    const LONG count = pitch * c.layout.passesPerLine;
    const WeavePhaseBlock& top = c.topPhase;

    // The line just below the head in each top pass, and the base line of the last top pass.
    std::vector<LONG> below(static_cast<std::size_t>(count));
    LONG lastTopBase = top.firstLineOffset;
    for (LONG i = 0; i < count; ++i) {
        LONG base = top.firstLineOffset;
        if (i > 0) {
            const auto moved = feedOver(c, 0, i, top.feedType, Phase::Top);
            if (!moved)
                return false;
            base += *moved;
        }
        below[std::size_t(i)] = base + pitch * nozzles;
    }
    if (top.passCount > 1) {
        const auto moved = feedOver(c, 0, top.passCount - 1, top.feedType, Phase::Top);
        if (!moved)
            return false;
        lastTopBase += *moved;
    }
    const auto firstFeed = feedAfter(c, 0, c.startPhase.feedType, Phase::Start);
    if (!firstFeed)
        return false;
    LONG guess = lastTopBase + *firstFeed;

    std::vector<LONG> starts(static_cast<std::size_t>(count));
    LONG sum = 0;
    for (LONG i = 0; i < count; ++i) {
        if (i > 0) {
            const auto feed = feedAfter(c, i, c.startPhase.feedType, Phase::Start);
            if (!feed)
                return false;
            sum += *feed;
        }
        starts[std::size_t(i)] = guess + sum;
    }

    // A guess that cannot be tested stands.
    bool tested = false;
    while (guess > lastTopBase + 1) {
        tested = true;
        if (linesCovered(c, below, starts)) {
            c.startPhase.firstLineOffset = guess;
            return true;
        }
        --guess;
        for (LONG& line : starts)
            --line;
    }
    if (!tested) {
        c.startPhase.firstLineOffset = guess;
        return true;
    }
    c.status = WeaveStatus::NothingToPlan;
    return false;
}

} // namespace detail

WORD feedAfterPass(WeaveContext* context, LONG pass, SHORT feedType, WORD phase, LONG* feed)
{
    const auto result = detail::feedAfter(*context, pass, FeedType(feedType), Phase(phase));
    *feed = result.value_or(0);
    return result ? 1 : 0;
}

WORD feedOverPasses(WeaveContext* context, LONG from, LONG to, SHORT feedType, WORD phase, LONG* feed)
{
    const auto result = detail::feedOver(*context, from, to, FeedType(feedType), Phase(phase));
    *feed = result.value_or(0);
    return result ? 1 : 0;
}

WeaveHead* allocateHead(LONG nozzles)
{
    if (nozzles <= 0)
        return nullptr;
    auto* head = detail::allocateShared<WeaveHead>();
    if (!head)
        return nullptr;
    head->entries = detail::allocateShared<WeaveHeadEntry>(std::uint32_t(nozzles));
    if (!head->entries) {
        detail::freeShared(head);
        return nullptr;
    }
    return head;
}

WORD freeHead(WeaveHead* head)
{
    if (head) {
        detail::freeShared(head->entries);
        detail::freeShared(head);
    }
    return 1;
}

} // namespace weave
