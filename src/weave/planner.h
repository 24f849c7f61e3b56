// The pass planner's parts that set-up uses too.
#pragma once

#include "src/weave/weave.h"

#include <optional>
#include <span>

namespace weave::detail {

// The feed after pass `pass`, or nothing.
std::optional<LONG> feedAfter(WeaveContext& context, LONG pass, FeedType type, Phase phase);
// The feeds after passes `from` to `to` - 1, summed, or nothing.
std::optional<LONG> feedOver(WeaveContext& context, LONG from, LONG to, FeedType type, Phase phase);

// Whether the passes whose nozzle 0 prints `passLines` cover each of `lines` as often as a line needs (the lines last
// in the list need fewer hits, as the passes before them already printed them).
bool linesCovered(const WeaveContext& context, std::span<const LONG> lines, std::span<const LONG> passLines);

// Finds where the start phase begins: the first guess moves up until the start passes complete the lines that the top
// passes leave. Sets the start block's `firstLineOffset`; false (with `status` NothingToPlan) when no place fits.
bool placeStartPhase(WeaveContext& context);

} // namespace weave::detail
