// The colour matcher's exports: CMNEW, CMSETRESOURCE and the lock, size and delete calls.
#include "src/tone/matcher.h"

#include "src/tone/entries.h"
#include "src/tone/index_table.h"
#include "src/tone/memory.h"

namespace tone {
namespace {

// Method 0 is looked up as method 3 with black generation 2; then the black mode follows the black settings.
void deriveBlackMode(ColorMatcher& m)
{
    if (m.halftone.method == 0) {
        m.halftone.method = 3;
        m.settings.blackGeneration = 2;
    }
    m.blackMode = static_cast<WORD>(m.settings.blackGeneration == 2 ? 4 : m.settings.blackGeneration);
    // blackSelect is tested before the pixel format, so a one-ink page with blackSelect 1 still
    // gets mode 4. Clearing blackGeneration for blackSelect 4 also turns off the ink operations
    // and the grey-axis copy when the LUT is loaded.
    if (m.settings.blackSelect == 1) {
        m.blackMode = 4;
    } else if (m.settings.blackSelect == 4) {
        m.blackMode = 0;
        m.settings.blackGeneration = 0;
    } else if (m.halftone.pixelFormat == 0) {
        m.blackMode = 0;
    }
}

PixelLayout layoutOf(INT pixelFormat)
{
    switch (static_cast<PixelFormat>(pixelFormat)) {
    case PixelFormat::Rgb:
        return {3, 0, 1, 2};
    case PixelFormat::Bgr:
        return {3, 2, 1, 0};
    case PixelFormat::Rgbx:
        return {4, 0, 1, 2};
    // Takes in OneInk, Inks and the numbered formats as well as Xrgb.
    default:
        return kXrgbLayout;
    }
}

// Picks the table row for the printing conditions and asks for its LUT. Running out of memory ends
// the sequence with -1, whereas a missing row answers with id 0.
WORD feedIndexTable(ColorMatcher& m, const BYTE* table, SHORT* nextId)
{
    const IndexSelection selection = selectIndexRow(table, indexQueryOf(m));
    if (selection.result == IndexResult::NoMemory) {
        *nextId = kNoMoreResources;
        return TM_ERR_ALLOC;
    }
    // Stored before the row check, so the version is known even when no row matches.
    m.tableVersion = selection.version;
    if (selection.result == IndexResult::NoRow) {
        *nextId = 0;
        return TM_ERR_MISSING;
    }
    m.lutId = static_cast<WORD>(selection.row.lutId);
    m.firstHalftoneId = selection.row.firstHalftoneId;
    // Integer division drops the remainder: id 2345 belongs to family 2000.
    m.lutFamily = static_cast<WORD>(m.lutId / 1000 * 1000);
    *nextId = selection.row.lutId;
    return TM_OK;
}

// Runs the LUT steps in a fixed order: load, fold the adjustments, correct densities, build the
// grey table. The density correction comes after folding, so folding interpolates uncorrected
// values, and the grey table comes last to record the final nodes.
WORD feedLut(ColorMatcher& m, const BYTE* resource, SHORT* nextId)
{
    if (const WORD status = loadLut(m, resource); status != TM_OK)
        return status;
    m.layout = kXrgbLayout;
    if (m.lutKind != kFourInputLut)
        if (const WORD status = foldSettingsIntoNodes(m); status != TM_OK)
            return status;
    // Method 0 passes this test too, because deriveBlackMode has turned it into 3.
    if (m.firstHalftoneId >= 300 && m.firstHalftoneId <= 399 && m.halftone.subMethod < 2 && m.halftone.method == 3)
        correctNodeDensities(*m.lut);
    buildGreyTable(m);
    // The caller's pixel layout takes effect only now that the table is built; cmTranslateColors
    // reads with it.
    m.layout = layoutOf(m.halftone.pixelFormat);
    const WORD status = prepareInkWeights(m, nextId);
    // Without ink weights to fetch, the matcher is finished at this point.
    m.complete = status == TM_OK && *nextId == kNoMoreResources;
    return status;
}

WORD feedInkWeightResource(ColorMatcher& m, const BYTE* resource, SHORT* nextId)
{
    if (!m.inkWeights) {
        *nextId = kNoMoreResources;
        return TM_ERR_MISSING;
    }
    const WORD status = feedInkWeights(m, resource, nextId);
    if (status == TM_OK && *nextId == kNoMoreResources) {
        // The tables are applied once, after the last resource and before the state is freed
        // below.
        applyInkTables(m);
        m.complete = true;
    }
    // Any failure drops the state as well; it survives only while another resource is awaited.
    if (status != TM_OK || *nextId == kNoMoreResources)
        freeInkWeights(m);
    return status;
}

} // namespace

IndexQuery indexQueryOf(const ColorMatcher& m)
{
    return {m.halftone.method,      static_cast<INT>(m.blackMode), m.settings.mediaCode, m.settings.tableKey,
            m.halftone.xResolution, m.halftone.yResolution,        m.halftone.outputBits};
}

// Creates the matcher and its LutBlock and copies both settings records, so the caller's stay
// unchanged. *out is written on success only.
WORD cmNew(const ColorSettings* settings, const HalftoneSettings* halftone, LONG, SHORT* nextId, ColorMatcher** out)
{
    *nextId = 0;
    if (!settings || !halftone)
        return TM_ERR_PARAM;
    // allocateObject only zero-fills, so default member values such as nodes4 = 1 are not set
    // here; loadLut stores that one. The zeros also serve as the null block pointers that cmDelete
    // tests.
    auto* matcher = memory::allocateObject<ColorMatcher>();
    auto* lut = memory::allocateObject<LutBlock>();
    if (!matcher || !lut) {
        // release accepts null, so one path covers either allocation failing.
        memory::release(matcher);
        memory::release(lut);
        return TM_ERR_ALLOC;
    }
    if (!memory::lock(matcher) || !memory::lock(lut)) {
        memory::release(matcher);
        memory::release(lut);
        return TM_ERR_LOCK;
    }
    lut->self = lut;
    matcher->self = matcher;
    matcher->lut = matcher->lutBlock = lut;
    matcher->settings = *settings;
    matcher->halftone = *halftone;
    deriveBlackMode(*matcher);
    matcher->step = static_cast<WORD>(MatcherStep::IndexTable);
    *out = matcher;
    return TM_OK;
}

// Feeds one resource to the step that is due. The step moves on before the resource is processed,
// so after a failure the next call goes to the following step and does not repeat the failed one.
WORD cmSetResource(ColorMatcher* matcher, const BYTE* resource, SHORT* nextId)
{
    ColorMatcher& m = *matcher;
    // A complete matcher takes nothing more: its ink-weight state is gone.
    if (m.complete) {
        ++m.step;
        *nextId = kNoMoreResources;
        return TM_ERR_MISSING;
    }
    switch (static_cast<MatcherStep>(m.step)) {
    case MatcherStep::Created:
        m.step = static_cast<WORD>(MatcherStep::IndexTable);
        *nextId = 0;
        return TM_OK;
    case MatcherStep::IndexTable:
        m.step = static_cast<WORD>(MatcherStep::Lut);
        return feedIndexTable(m, resource, nextId);
    case MatcherStep::Lut:
        m.step = static_cast<WORD>(MatcherStep::InkWeights);
        if (!m.lut)
            return TM_ERR_LOCK;
        return feedLut(m, resource, nextId);
    // Every step from InkWeights upwards lands here, and the counter keeps rising with each call.
    default:
        ++m.step;
        return feedInkWeightResource(m, resource, nextId);
    }
}

LutBlock* cmGetLut(ColorMatcher* matcher)
{
    return matcher->lut;
}

// Goes through lutBlock and not lut, so an unlocked matcher can be deleted too. The node and extra
// blocks must go before the LutBlock that holds their addresses, and the matcher goes last.
WORD cmDelete(ColorMatcher* matcher)
{
    LutBlock* lut = matcher->lutBlock;
    freeInkWeights(*matcher);
    if (lut->nodeBlock)
        memory::release(lut->nodeBlock);
    if (lut->extraBlock)
        memory::release(lut->extraBlock);
    memory::release(lut->self);
    memory::release(matcher->self);
    return TM_OK;
}

// Fails when called twice in a row, or before a LUT is loaded, since nodeData is null in both
// cases. Afterwards the translation exports answer TM_ERR_LOCK until cmLock restores the pointers.
WORD cmUnlock(ColorMatcher* matcher)
{
    if (!matcher->lut || !matcher->lut->nodeData)
        return TM_ERR_UNLOCK;
    memory::unlock(matcher->lut->nodeBlock);
    memory::unlock(matcher->lutBlock);
    matcher->lut->nodeData = nullptr;
    matcher->lut = nullptr;
    return TM_OK;
}

WORD cmLock(ColorMatcher* matcher)
{
    LutBlock* lut = static_cast<LutBlock*>(memory::lock(matcher->lutBlock));
    if (!lut)
        return TM_ERR_LOCK;
    lut->nodeData = static_cast<BYTE*>(memory::lock(lut->nodeBlock));
    if (lut->nodeBlock && !lut->nodeData) {
        memory::release(lut->nodeBlock);
        // Cleared so that cmDelete does not release the nodes a second time.
        lut->nodeBlock = nullptr;
        return TM_ERR_LOCK;
    }
    matcher->lut = lut;
    return TM_OK;
}

// Size of the node data in bytes over three axes: 17 nodes each and 4 channels give 19652. It is 0
// before a LUT is loaded.
DWORD cmWorkSize(ColorMatcher* matcher)
{
    const LutBlock* lut = matcher->lut;
    if (!lut)
        return TM_ERR_LOCK;
    return static_cast<DWORD>(lut->nodes[0]) * lut->nodes[1] * lut->nodes[2] * lut->channels;
}

WORD cmTranslateColors(ColorMatcher* matcher, WORD count, const BYTE* source, BYTE* destination, const void*,
                       const void*)
{
    const LutBlock* lut = matcher->lut;
    if (!lut || !lut->nodeData)
        return TM_ERR_LOCK;
    translateRun(*lut, matcher->layout, count, source, destination);
    return TM_OK;
}

// Works on the LutBlock that cmGetLut returns, without the matcher. Only the low eight bits of
// each input count, so 256 reads as 0.
WORD cmTranslateColor(const LutBlock* lut, INT red, INT green, INT blue, BYTE* destination)
{
    if (!lut || !lut->nodeData)
        return TM_ERR_LOCK;
    translateColor(*lut, red & 0xFF, green & 0xFF, blue & 0xFF, destination);
    return TM_OK;
}

WORD cmTranslateColor4D(const LutBlock* lut, INT a, INT b, INT c, INT d, BYTE* destination)
{
    if (!lut || !lut->nodeData)
        return TM_ERR_LOCK;
    translateColor4D(*lut, a & 0xFF, b & 0xFF, c & 0xFF, d & 0xFF, destination);
    return TM_OK;
}

} // namespace tone
