// Ink weights: a caller's request for lighter or heavier inks swaps per-ink curves into the LUT. Four resources are
// read after the LUT: the channel maps, the reference weights, an index table of curve sets and the curves.
#include "src/tone/matcher.h"
#include "src/tone/memory.h"
#include "src/tone/tags.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tone {

inline constexpr SHORT kChannelMapsId = 980;
inline constexpr SHORT kReferenceWeightsId = 990;
inline constexpr SHORT kCurveIndexBaseId = 900;
inline constexpr int kMaxChannels = 20;
inline constexpr BYTE kRecordEnd = 254;
inline constexpr BYTE kListEnd = 255;

struct InkWeightState {
    InkWeightState* self;
    BYTE* inkTables; // channels x 256
    ColorSettings settings;
    HalftoneSettings halftone;
    WORD step;
    BYTE key;
    BYTE requested[kMaxChannels];
    BYTE channelMap[kMaxChannels];
    BYTE referenceMode;
    BYTE reference[kMaxChannels];
};

namespace {

bool isWeight(BYTE w)
{
    return w >= 30 && w <= 70;
}

// The request: 'C', 'W', ':', a key, one weight per channel, then 254 and 255.
const BYTE* validRequest(const ColorSettings& settings, int channels)
{
    // For four channels the key is byte 3, the weights are bytes 4 to 7, 254 is byte 8 and 255
    // byte 9. One weight outside 30 to 70 rejects the whole request.
    const auto* request = static_cast<const BYTE*>(findTag(settings.tags, Tag::InkWeights));
    if (!request || request[0] != 'C' || request[1] != 'W' || request[2] != ':')
        return nullptr;
    for (int i = 0; i < channels; ++i)
        if (!isWeight(request[4 + i]))
            return nullptr;
    if (request[4 + channels] != kRecordEnd || request[5 + channels] != kListEnd)
        return nullptr;
    return request;
}

void readChannelMap(InkWeightState& state, const BYTE* maps, int channels)
{
    // A record is a key and one byte per channel, and a 254 after it is optional; 255 in the key's
    // place ends the list. A later record with the same key overrides an earlier one, and with
    // none the identity map from prepareInkWeights stays.
    const BYTE* record = maps;
    while (*record != kListEnd) {
        if (record[0] == state.key)
            std::memcpy(state.channelMap, record + 1, channels);
        record += 1 + channels;
        if (*record == kRecordEnd)
            ++record;
    }
}

void readCurves(InkWeightState& state, const BYTE* curves, int channels)
{
    const bool fine = state.referenceMode == 2;
    const int offset = fine ? 32 : 30;
    const int largest = fine ? 36 : 20;
    // No absolute value is below 0, so the fine mode never snaps to the reference. Otherwise, when
    // every ink is within 2 of its reference, all take the middle curve; with one ink farther off,
    // none is snapped.
    const int tolerance = fine ? 0 : 3;
    const int divisor = fine ? 1 : 2;
    bool allClose = true;
    for (int i = 0; i < channels; ++i)
        allClose = allClose && std::abs(state.requested[i] - state.reference[i]) < tolerance;
    if (allClose)
        std::copy_n(state.reference, channels, state.requested);
    for (int i = 0; i < channels; ++i) {
        // Equal weights pick the middle curve: 20 / 2 = 10 of 0..20, or 18 of 0..36 in the fine
        // mode. A coarse request of 56 against 50 gives (6 - 30 + 50) / 2 = 13; the clamp keeps
        // larger differences on the end curves.
        const int index = std::clamp((state.requested[i] - state.reference[i] - offset + 50) / divisor, 0, largest);
        const int channel = state.channelMap[i];
        if (channel < channels)
            std::memcpy(state.inkTables + channel * 256, curves + index * 256, 256);
    }
}

} // namespace

WORD prepareInkWeights(ColorMatcher& matcher, SHORT* nextId)
{
    const int channels = std::min<int>(matcher.lut->channels, kMaxChannels);
    auto* state = static_cast<InkWeightState*>(memory::allocate(sizeof(InkWeightState), true));
    if (!state)
        return TM_ERR_ALLOC;
    if (!memory::lock(state)) {
        memory::release(state);
        return TM_ERR_LOCK;
    }
    state->self = state;
    state->inkTables = static_cast<BYTE*>(memory::allocate(channels * 256, true));
    // Stored before the check below because freeInkWeights finds the state through the matcher.
    matcher.inkWeights = state;
    if (!state->inkTables) {
        freeInkWeights(matcher);
        return TM_ERR_ALLOC;
    }
    state->settings = matcher.settings;
    state->halftone = matcher.halftone;
    for (int i = 0; i < kMaxChannels; ++i)
        state->channelMap[i] = static_cast<BYTE>(i);

    const BYTE* request = validRequest(matcher.settings, channels);
    // A missing or malformed request is not an error: the caller gets TM_OK with
    // matcher.inkWeights null, and must then call neither feedInkWeights nor applyInkTables, which
    // both dereference it.
    if (!request) {
        freeInkWeights(matcher);
        *nextId = kNoMoreResources;
        return TM_OK;
    }
    state->key = request[3];
    std::memcpy(state->requested, request + 4, channels);
    state->step = 1;
    *nextId = kChannelMapsId;
    return TM_OK;
}

WORD feedInkWeights(ColorMatcher& matcher, const BYTE* resource, SHORT* nextId)
{
    InkWeightState& state = *matcher.inkWeights;
    const int channels = std::min<int>(matcher.lut->channels, kMaxChannels);
    // Takes one resource per call, in the order the ids were handed out; the step moves on even
    // when the call fails, so a failed step can't be repeated.
    switch (state.step++) {
    case 1:
        readChannelMap(state, resource, channels);
        *nextId = kReferenceWeightsId;
        return TM_OK;
    case 2:
        // A first byte from 30 to 70 is already a weight; any other is the mode, with the weights
        // after it, and only mode 2 makes readCurves use the fine scale.
        if (isWeight(resource[0])) {
            state.referenceMode = 1;
            std::memcpy(state.reference, resource, channels);
        } else {
            state.referenceMode = resource[0];
            std::memcpy(state.reference, resource + 1, channels);
        }
        *nextId = static_cast<SHORT>(kCurveIndexBaseId + matcher.lutFamily);
        return TM_OK;
    case 3: {
        // Put back before the selection, as indexQueryOf builds the query from the matcher; the
        // matcher keeps these values afterwards.
        matcher.settings = state.settings;
        matcher.halftone = state.halftone;
        matcher.blackMode = 0;
        // The lutId of the row found names the curve resource here, which the next call receives.
        const IndexSelection selection = selectIndexRow(resource, indexQueryOf(matcher));
        if (selection.result != IndexResult::Found) {
            *nextId = kNoMoreResources;
            return selection.result == IndexResult::NoMemory ? TM_ERR_ALLOC : TM_ERR_MISSING;
        }
        *nextId = selection.row.lutId;
        return TM_OK;
    }
    case 4:
        readCurves(state, resource, channels);
        *nextId = kNoMoreResources;
        return TM_OK;
    default:
        *nextId = kNoMoreResources;
        return TM_ERR_MISSING;
    }
}

void applyInkTables(ColorMatcher& matcher)
{
    LutBlock& lut = *matcher.lut;
    const std::uint32_t nodes = static_cast<std::uint32_t>(lut.nodes[0]) * lut.nodes[1] * lut.nodes[2] * lut.nodes4;
    const unsigned channels = std::min<unsigned>(lut.channels, kMaxChannels);
    for (std::uint32_t i = 0; i < nodes; ++i)
        for (unsigned l = 0; l < channels; ++l) {
            // Rewrites the node data in place, so a second call would apply the curves twice. The
            // stride is the LUT's own channel count, even where only the first 20 are mapped: with
            // 4 channels, channel 2 of node 10 is byte 42.
            BYTE& b = lut.nodeData[i * lut.channels + l];
            b = matcher.inkWeights->inkTables[l * 256 + b];
        }
}

void freeInkWeights(ColorMatcher& matcher)
{
    InkWeightState* state = matcher.inkWeights;
    if (!state)
        return;
    // The tables go first, as their pointer lies in the state; clearing the matcher's pointer at
    // the end makes a second call do nothing.
    if (state->inkTables)
        memory::release(state->inkTables);
    memory::release(state->self);
    matcher.inkWeights = nullptr;
}

} // namespace tone
