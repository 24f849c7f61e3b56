// The halftoner's object and resource exports: HALFTONENEW, HALFTONESETRESOURCE, HALFTONEDELETE, HALFTONELOCK,
// HALFTONEUNLOCK and HALFTONEWORKSIZE, with the grid resampling and the per-level tables.
#include "src/tone/halftoner.h"

#include "src/tone/entries.h"
#include "src/tone/kernels/kernels.h"
#include "src/tone/lut_resource.h"
#include "src/tone/memory.h"

#include <cstring>

namespace tone {
namespace {

// Builds a halftoner in steps: creation copies the settings and the LUT block, then successive
// resource calls add the id list, the black table or colour grid, the matrix tables and, for
// two-bit output, the dot tables. Each successful step hands back the id of the resource to pass
// next, or the end marker. Later steps read what earlier ones left in the object, so the order is
// fixed. Working memory sits in one array of buffers; a slot with a block owns its memory, while a
// slot with only data is a view into another slot's block. Locking, freeing and size counting go
// through the owning slots.
WorkBuffer& bufferOf(Halftoner& h, Buffer b)
{
    return h.buffers[static_cast<int>(b)];
}

// The slot is filled in only once the block is both allocated and locked, so a failure leaves it
// as it was.
WORD allocateBuffer(WorkBuffer& buffer, DWORD size, bool zeroFill)
{
    auto* block = static_cast<BYTE*>(memory::allocate(size, zeroFill));
    if (!block)
        return TM_ERR_ALLOC;
    if (!memory::lock(block)) {
        memory::release(block);
        return TM_ERR_LOCK;
    }
    buffer = {size, block, block};
    return TM_OK;
}

// Unlocks every buffer that owns a block and has its data, clearing the data; stops at the first failure.
WORD unlockBuffers(Halftoner& h)
{
    for (WorkBuffer& b : h.buffers)
        if (b.block && b.data) {
            if (memory::unlock(b.block) != 0)
                return TM_ERR_UNLOCK;
            b.data = nullptr;
        }
    return TM_OK;
}

// Unlocks and frees every buffer that owns a block; the first unlock failure skips the freeing, a failed free is
// reported after all were tried.
WORD releaseBuffers(Halftoner& h)
{
    // Blocks must be unlocked before they are freed.
    if (const WORD status = unlockBuffers(h); status != TM_OK)
        return status;
    WORD status = TM_OK;
    for (WorkBuffer& b : h.buffers) {
        if (b.block && memory::release(b.block) != 0)
            status = TM_ERR_FREE;
        // Views are reset as well, so none keeps pointing into a block that has been freed.
        b = {};
    }
    return status;
}

// Allocation failures inside the resource steps release everything made so far.
WORD failAllocation(Halftoner& h, WORD status)
{
    // The status of the release is dropped so that the caller sees the original error.
    releaseBuffers(h);
    return status;
}

bool isMatrixMethod(const HalftoneSettings& s)
{
    return s.method == 0 || s.method == 2 || s.method == 3;
}

bool is1440x720(const HalftoneSettings& s)
{
    return s.xResolution == 1440 && s.yResolution == 720;
}

ResourceSlot matrixSlot(const HalftoneSettings& s)
{
    // This test must come before the wide one: 720 * 2 is 1440, so 1440x720 would otherwise take
    // the general wide matrix.
    if (is1440x720(s))
        return ResourceSlot::Matrix1440x720;
    if (s.yResolution * 2 == s.xResolution)
        return ResourceSlot::MatrixWide;
    if (s.xResolution * 2 == s.yResolution)
        return ResourceSlot::MatrixTall;
    return ResourceSlot::MatrixSquare;
}

WORD readIdList(Halftoner& h, const BYTE* resource, SHORT* nextId)
{
    const HalftoneSettings& s = h.settings;
    // Method 2 is set up like the matrix methods but halftoned by the diffusion kernels, so it gets their rows.
    int rows = 0;
    // Diffusion carries its error in one row per ink: one row for colour mode 0, four for the
    // others. Method 3 needs a single row, and only in colour with sub-method 0 or 2.
    if (s.method == 1 || s.method == 2)
        rows = s.colorMode == 0 ? 1 : 4;
    else if (isMatrixMethod(s))
        rows = s.colorMode != 0 && (s.subMethod == 0 || s.subMethod == 2) ? 1 : 0;
    h.errorRowCount = static_cast<SHORT>(rows);

    // Every entry from the terminator on reads as none.
    for (SHORT& id : h.resourceIds)
        id = kNoMoreResources;
    for (int i = 0;; ++i) {
        SHORT id;
        std::memcpy(&id, resource + 2 * i, 2);
        if (id == kNoMoreResources)
            break;
        // The list must end within kMaxResourceIds entries, terminator included; a longer one is
        // refused before another id is stored.
        if (i == kMaxResourceIds - 1)
            return TM_ERR_MISSING;
        h.resourceIds[i] = id;
    }
    *nextId = h.resourceIds[static_cast<int>(ResourceSlot::Grid)];

    if (rows > 0) {
        // The row size is formed wide: a 16-bit sum would wrap for large maxPixels and give short rows.
        const DWORD rowBytes = (2 * (DWORD{s.maxPixels} + 2 * kErrorMargin) + 3) & ~DWORD{3};
        // Rows that together fit in 65535 bytes share one block: slot 1 owns it and the later
        // slots are views. With four rows the limit is 16383 bytes a row; above that each row gets
        // its own block. Both ways the rows start zeroed, so no error is carried into the first
        // line.
        if (rowBytes <= 65535u / rows) {
            if (const WORD status = allocateBuffer(h.buffers[1], rows * rowBytes, true); status != TM_OK)
                return failAllocation(h, status);
            for (int k = 2; k <= rows; ++k)
                h.buffers[k] = {rowBytes, h.buffers[1].data + (k - 1) * rowBytes, nullptr};
        } else {
            for (int k = 1; k <= rows; ++k)
                if (const WORD status = allocateBuffer(h.buffers[k], rowBytes, true); status != TM_OK)
                    return failAllocation(h, status);
        }
    }

    if (s.horizontalRepeat < 2) {
        h.repeatFactor = 1;
        return TM_OK;
    }
    // One source pixel becomes r + 1 output pixels. When that is even, the kernel doubles and the
    // copying does the rest: r = 3 gives a factor of 2 with doubling left on, r = 2 gives a factor
    // of 3 with it off. The value is copied first because s refers to the settings changed below.
    const int r = s.horizontalRepeat;
    if ((r + 1) % 2 == 0) {
        h.settings.horizontalRepeat = 1;
        h.repeatFactor = static_cast<SHORT>((r + 1) / 2);
    } else {
        h.settings.horizontalRepeat = 0;
        h.repeatFactor = static_cast<SHORT>(r + 1);
    }
    // Sized for maxPixels whole pixels, the same limit at which the replication stops writing.
    const DWORD size = DWORD{s.maxPixels} * bytesPerPixel(s.pixelFormat);
    if (const WORD status = allocateBuffer(bufferOf(h, Buffer::Replication), size, false); status != TM_OK)
        return failAllocation(h, status);
    return TM_OK;
}

// The one-ink counterpart of buildGrid: it fills the same Grid slot, but from the LUT's grey table
// and without reading the resource. Entries are widened to 16 bits.
WORD buildBlackTable(Halftoner& h)
{
    const BYTE* g = h.lut.greyTable;
    if (h.settings.outputBits != 2) {
        if (const WORD status = allocateBuffer(bufferOf(h, Buffer::Grid), 512, false); status != TM_OK)
            return failAllocation(h, status);
        auto* table = reinterpret_cast<SHORT*>(h.buffer(Buffer::Grid));
        for (int i = 0; i < 256; ++i)
            table[i] = g[i];
        return TM_OK;
    }
    // Two-bit output jitters the grey level by up to m levels: the table is widened by m/2 on each side.
    int s = 255;
    // Scans down for the highest level where the table drops from 4 or more to 3 or less; s ends
    // at 1 if there is no such step.
    while (s > 1 && !(g[s] <= 3 && g[s - 1] >= 4))
        --s;
    const int sum = g[s - 1] + g[s];
    // The jitter range grows with the number of levels left above the step and shrinks with the
    // values around it. With s = 250, g[249] = 4 and g[250] = 2, q is 2 * 6 / 6 = 2 and m is 2. An
    // odd q is rounded up to even so that m splits equally between both sides; zero becomes 1.
    const int q = sum == 0 ? 0 : 2 * (256 - s) / sum;
    int m = 2 * ((q + 1) / 2);
    if (m == 0)
        m = 1;
    // Room for m + 257 entries of two bytes: m itself, m / 2 copies of the first value, the 256
    // levels and the padding after them.
    if (const WORD status = allocateBuffer(bufferOf(h, Buffer::Grid), 2 * m + 514, false); status != TM_OK)
        return failAllocation(h, status);
    auto* table = reinterpret_cast<SHORT*>(h.buffer(Buffer::Grid));
    table[0] = static_cast<SHORT>(m);
    for (int w = 1; w <= m / 2; ++w)
        table[w] = g[0];
    for (int i = 0; i < 256; ++i)
        table[m / 2 + 1 + i] = g[i];
    for (int w = m / 2 + 257; w <= m + 255; ++w)
        table[w] = g[255];
    table[m + 256] = g[255];
    // A jitter of m / 2 either way lets level 255 reach entries 256 to m + 256. When its own value
    // is 0, clearing this range keeps jitter from picking up a non-zero neighbour. The last entry
    // is already 0.
    if (g[255] == 0)
        for (int w = 256; w <= m + 255; ++w)
            table[w] = 0;
    return TM_OK;
}

// The position of level i in 128ths of its cell between source nodes.
struct SourceCell {
    // The lower node of the cell, at most n - 2, so that the next node always exists.
    int index;
    // Runs from 0 to 128; 128 is reached at the upper node of the last cell, and can also come
    // from rounding.
    int fraction;
};

// Fills the new grid by tetrahedral interpolation in the matcher's LUT. The first axis's node
// count and positions serve all three source axes, and the positions must rise strictly because
// their differences are divisors.
void resample(Halftoner& h, const LutBlock& source)
{
    const int n = source.nodes[0];
    const BYTE* p = source.positions1;
    SourceCell cells[256];
    for (int i = 0, j = 0; i < 256; ++i) {
        while (j < n - 2 && i >= p[j + 1])
            ++j;
        const int d = p[j + 1] - p[j];
        // Rounded to nearest: level 5 between nodes at 0 and 17 gives (8 + 640) / 17 = 38.
        cells[i] = {j, (d / 2 + (i - p[j]) * 128) / d};
    }
    const int bytesPerNode = source.channels;
    const int a3 = bytesPerNode, a2 = a3 * n, a1 = a2 * n;
    const int nodes = h.lut.nodes[0];
    BYTE* out = h.buffer(Buffer::Grid);
    for (int i = 0; i < nodes; ++i)
        for (int j = 0; j < nodes; ++j)
            for (int k = 0; k < nodes; ++k, out += 4) {
                const SourceCell c[3] = {cells[h.lut.positions1[i]], cells[h.lut.positions2[j]],
                                         cells[h.lut.positions3[k]]};
                // The third axis varies fastest in the source, as it does in the grid written
                // here.
                const int base = ((c[0].index * n + c[1].index) * n + c[2].index) * bytesPerNode;
                const int step[3] = {a1, a2, a3};
                // Strict comparisons: ties favour axis 1, then axis 2.
                int u = 0, v = 1, w = 2;
                if (c[v].fraction > c[u].fraction)
                    std::swap(u, v);
                if (c[w].fraction > c[v].fraction) {
                    std::swap(v, w);
                    if (c[v].fraction > c[u].fraction)
                        std::swap(u, v);
                }
                // With the fractions sorted in falling order, the path from the base node steps
                // first along the axis with the largest one. The four weights are then
                // non-negative and sum to 128: fractions 96, 64 and 32 weight each node by 32.
                // Adding 64 before the shift rounds to nearest.
                const int fu = c[u].fraction, fv = c[v].fraction, fw = c[w].fraction;
                const BYTE* v0 = source.nodeData + base;
                const BYTE* v1 = v0 + step[u];
                const BYTE* v2 = v1 + step[v];
                const BYTE* v3 = v2 + step[w];
                for (int b = 0; b < bytesPerNode; ++b)
                    out[b] = static_cast<BYTE>(
                        ((128 - fu) * v0[b] + (fu - fv) * v1[b] + (fv - fw) * v2[b] + fw * v3[b] + 64) >> 7);
            }
}

// Strictly rising positions keep the divisors in the grid index above zero, and the ends at 0 and
// 255 give every level a cell.
bool risesFromZeroTo255(const BYTE* positions, int n)
{
    if (positions[0] != 0 || positions[n - 1] != 255)
        return false;
    for (int i = 1; i < n; ++i)
        if (positions[i] <= positions[i - 1])
            return false;
    return true;
}

WORD buildGrid(Halftoner& h, const BYTE* resource)
{
    // Copied before h.lut takes the new grid, because resample still needs the old node counts,
    // positions and data.
    const LutBlock source = h.lut;
    // The grid takes four bytes per node, so the matcher's LUT must have four channels.
    if (!source.nodeData || !source.nodeBlock || source.channels != 4) {
        releaseBuffers(h);
        return TM_ERR_PARAM;
    }
    // Method 0 uses only the corners of the colour cube: two nodes an axis, eight in all, 32
    // bytes.
    if (h.settings.method == 0) {
        h.lut.nodes[0] = h.lut.nodes[1] = h.lut.nodes[2] = 2;
        for (BYTE* positions : {h.lut.positions1, h.lut.positions2, h.lut.positions3})
            positions[0] = 0, positions[1] = 255;
    } else {
        // The resource holds a 16-bit node count followed by one list of positions, which is used
        // for all three axes.
        WORD nodes;
        std::memcpy(&nodes, resource, 2);
        if (nodes != kGridNodes || !risesFromZeroTo255(resource + 2, kGridNodes)) {
            releaseBuffers(h);
            return TM_ERR_RESOURCE;
        }
        h.lut.nodes[0] = h.lut.nodes[1] = h.lut.nodes[2] = kGridNodes;
        std::memcpy(h.lut.positions3, resource + 2, kGridNodes);
        std::memcpy(h.lut.positions2, h.lut.positions3, kGridNodes);
        std::memcpy(h.lut.positions1, h.lut.positions3, kGridNodes);
    }
    const DWORD nodes = h.lut.nodes[0];
    const DWORD size = (nodes * nodes * nodes * source.channels + 3) & ~DWORD{3};
    if (const WORD status = allocateBuffer(bufferOf(h, Buffer::Grid), size, false); status != TM_OK)
        return failAllocation(h, status);
    h.lut.nodeData = h.buffer(Buffer::Grid);
    // The nodes now belong to the Grid buffer, so the LUT copy must not name a block of its own.
    h.lut.nodeBlock = nullptr;
    resample(h, source);
    return TM_OK;
}

// Footprint levels of one-bit diffusion by resolution and solid density.
bool oneBitLevels(const Halftoner& h, SHORT (&levels)[4])
{
    static constexpr SHORT kSquare[3][4] = {{32, 9, 4, 2}, {37, 20, 5, 2}, {55, 22, 8, 3}};
    static constexpr SHORT k1440[3][4] = {{30, 8, 5, 2}, {35, 18, 6, 3}, {52, 20, 9, 4}};
    static constexpr SHORT kTall[3][4] = {{40, 23, 6, 1}, {47, 30, 13, 2}, {63, 39, 14, 3}};
    static constexpr SHORT kOther[3][4] = {{56, 22, 11, 4}, {59, 27, 12, 5}, {60, 32, 14, 7}};
    const HalftoneSettings& s = h.settings;
    // The 1440x720 row applies to method 1 only; other methods at that resolution fall through to
    // kOther.
    const auto& table = s.xResolution == s.yResolution       ? kSquare
                        : is1440x720(s) && s.method == 1     ? k1440
                        : s.yResolution == 2 * s.xResolution ? kTall
                                                             : kOther;
    int column;
    // Only these three solid densities have levels. A square resolution at 350 gives 37, 20, 5 and
    // 2.
    switch (h.lut.densityHigh) {
    case 250:
        column = 0;
        break;
    case 350:
        column = 1;
        break;
    case 500:
        column = 2;
        break;
    default:
        return false;
    }
    std::copy_n(table[column], 4, levels);
    return true;
}

bool twoBitLevels(const Halftoner& h, SHORT (&levels)[4])
{
    const HalftoneSettings& s = h.settings;
    static constexpr SHORT k1440[4] = {14, 3, 0, 0}, kSquare[4] = {15, 3, 1, 0}, kTall[4] = {111, 8, 2, 0};
    // Here the levels depend on resolution alone, and wide ratios other than 1440x720 are refused.
    const SHORT* chosen = is1440x720(s)                        ? k1440
                          : s.xResolution == s.yResolution     ? kSquare
                          : s.yResolution == 2 * s.xResolution ? kTall
                                                               : nullptr;
    if (!chosen)
        return false;
    std::copy_n(chosen, 4, levels);
    return true;
}

// The order inside matters: the density curve feeds both threshold tables, and the one-ink
// remapping needs the black table from the step before.
WORD buildMatrixTables(Halftoner& h, const BYTE* resource, SHORT* nextId)
{
    const HalftoneSettings& s = h.settings;
    const bool twoBit = s.outputBits == 2;
    // A stored 255 stands for 256, which does not fit in a byte.
    const int width = resource[0] == 255 ? 256 : resource[0];
    const int height = resource[1] == 255 ? 256 : resource[1];
    h.matrixWidth = static_cast<SHORT>(width);
    h.matrixHeight = static_cast<SHORT>(height);
    h.matrixCells = static_cast<WORD>(width * height);
    if (h.matrixCells == 0)
        return TM_ERR_RESOURCE; // more cells than 16 bits count, or an empty matrix
    const DWORD cells = h.matrixCells;

    // The matrix is padded to four bytes and the threshold table follows it in the same block, as
    // a view.
    const DWORD matrixBytes = (cells * 2 + 3) & ~DWORD{3};
    const DWORD thresholdBytes = isMatrixMethod(s) && h.oneInk() ? 1024 : 512;
    WorkBuffer& matrix = bufferOf(h, Buffer::Matrix);
    if (const WORD status = allocateBuffer(matrix, matrixBytes + thresholdBytes, false); status != TM_OK)
        return failAllocation(h, status);
    bufferOf(h, Buffer::Threshold) = {thresholdBytes, matrix.data + matrixBytes, nullptr};
    std::memcpy(matrix.data, resource + 4, cells * 2);

    const DWORD curveBytes = s.colorMode == 3 ? 1024 : 512;
    const DWORD diffusionBytes = twoBit ? 1024 : 512;
    WorkBuffer& curve = bufferOf(h, Buffer::DensityCurve);
    // One zeroed block holds the density curve, the diffusion thresholds and the grid index.
    // Zeroing matters for entries the loops below skip, such as grid levels under the first node.
    if (const WORD status = allocateBuffer(curve, curveBytes + diffusionBytes + 512, true); status != TM_OK)
        return failAllocation(h, status);
    curve.size = curveBytes + diffusionBytes + 512;
    bufferOf(h, Buffer::DiffusionThreshold) = {diffusionBytes, curve.data + curveBytes, nullptr};
    bufferOf(h, Buffer::GridIndex) = {512, curve.data + curveBytes + diffusionBytes, nullptr};

    // Grid index: for each level, the node below it and that node's weight in 255ths.
    BYTE* gridIndex = h.buffer(Buffer::GridIndex);
    const BYTE* p = h.lut.positions1;
    for (int i = 0, k = 0; i < 256; ++i) {
        if (p[k] == i) {
            gridIndex[2 * i] = static_cast<BYTE>(k);
            gridIndex[2 * i + 1] = 255;
            ++k;
        } else if (p[k] > i && k > 0) {
            gridIndex[2 * i] = static_cast<BYTE>(k - 1);
            // With nodes at 0 and 17, level 5 gets node 0 and weight 12 * 255 / 17 = 180.
            gridIndex[2 * i + 1] = static_cast<BYTE>((p[k] - i) * 255 / (p[k] - p[k - 1]));
        }
    }

    // Packs the node into the high byte and 256 minus its weight into the low one. Level 5 above
    // gives 76; a level exactly on node k gives 256 * k + 1.
    for (int i = 0; i < 256; ++i)
        h.gridSteps[i] = static_cast<WORD>((gridIndex[2 * i] << 8) + 256 - gridIndex[2 * i + 1]);

    const bool levelsKnown = twoBit ? twoBitLevels(h, h.diffusionLevels) : oneBitLevels(h, h.diffusionLevels);
    if (!levelsKnown)
        return twoBit ? TM_ERR_PARAM : TM_ERR_MISSING;
    const int high = h.lut.densityHigh, low = h.lut.densityLow;
    // The density curve divides by M: a light density of 0 or one above the solid one is outside the design.
    if (!twoBit && (low < 1 || low > high))
        return TM_ERR_MISSING;

    auto* m = reinterpret_cast<SHORT*>(curve.data);
    // Two-bit output uses a flat curve, so its thresholds stay proportional to the level.
    for (int i = 0; i < 256; ++i)
        m[i] = static_cast<SHORT>(twoBit ? 255 : densityCurveAt(i, high, low));

    auto* t = reinterpret_cast<WORD*>(h.buffer(Buffer::Threshold));
    const int c = static_cast<int>(cells >> 8);
    // Turns a level into a count of matrix cells, raised where the density curve is below 255.
    // With 16384 cells and a flat curve, level 100 gives 64 * 100 = 6400.
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<WORD>(c * i * 255 / m[i]);
    // The top level is set from the full count because c drops the remainder of cells / 256. With
    // 1000 cells and m[255] = 255 the loop would give 765; this gives 1000.
    t[255] = static_cast<WORD>((static_cast<int>(cells) - 1) * 255 / m[255] + 1);
    if (!twoBit && isMatrixMethod(s) && h.oneInk()) {
        WORD scratch[256];
        // The table is reordered through the black table, so a source level finds its threshold in
        // one lookup. The copy is needed because entries are overwritten while others are still to
        // be read.
        std::memcpy(scratch, t, sizeof scratch);
        const SHORT* black = h.blackTable();
        for (int i = 0; i < 256; ++i)
            t[i] = scratch[black[i] & 0xFF];
    }

    auto* e = reinterpret_cast<SHORT*>(h.buffer(Buffer::DiffusionThreshold));
    // Pulls the thresholds towards mid-scale: level 100 gives 109.
    for (int i = 1; i <= 254; ++i)
        e[i] = static_cast<SHORT>((2 * i + 128) / 3);
    // The nine levels next to each end get steeper values of their own, mirrored about the middle:
    // level 1 gives 22 and level 254 gives 233.
    for (int i = 1; i <= 9; ++i) {
        const int v = 29 * i / 10 + 20;
        e[i] = static_cast<SHORT>(v);
        e[255 - i] = static_cast<SHORT>(255 - v);
    }
    // Scales by a third of the curve's shortfall from 255, then tilts by up to 19 either way. With
    // a flat curve level 1 goes from 22 to 41, level 100 from 109 to 113 and level 254 from 233 to
    // 214.
    for (int i = 1; i <= 254; ++i)
        e[i] = static_cast<SHORT>(((m[i] - 255) / 3 + 255) * e[i] / 255 + ((128 - i) * 20) / 128);
    e[0] = e[255] = 128;

    // One-bit output is complete here. Two-bit output chooses its footprints only after the dot
    // tables have changed the diffusion thresholds.
    if (!twoBit) {
        kernels::chooseFootprints(h);
        *nextId = kNoMoreResources;
        return TM_OK;
    }
    const auto* extra = h.lut.extraData;
    // Copied out bytewise, so the extra data need not be aligned.
    LutExtraData names{};
    if (extra)
        std::memcpy(&names, extra, sizeof names);
    if (!extra || (names.count & 0xFFFF) == 0 || names.tag != kDotSizeTag)
        return TM_ERR_MISSING;
    *nextId = static_cast<SHORT>(names.dotSizeTableId);
    return TM_OK;
}

WORD buildDotTables(Halftoner& h, const BYTE* resource, SHORT* nextId)
{
    WorkBuffer& dots = bufferOf(h, Buffer::DotSizes);
    if (const WORD status = allocateBuffer(dots, 768, false); status != TM_OK)
        return failAllocation(h, status);
    std::memcpy(dots.data, resource, 768);
    // Each level has three amounts whose sum indexes 256-entry tables below, so a sum over 255 is
    // refused.
    for (int l = 0; l < 256; ++l)
        if (dots.data[3 * l] + dots.data[3 * l + 1] + dots.data[3 * l + 2] > 255)
            return TM_ERR_MISSING;

    auto* e = reinterpret_cast<SHORT*>(h.buffer(Buffer::DiffusionThreshold));
    const bool wide = h.settings.xResolution == 1440;
    // These two entries must be replaced before the copy is taken, since the loop reads its
    // thresholds from the copy.
    e[1] = wide ? 26 : 30;
    e[2] = wide ? 36 : 38;
    SHORT scratch[256];
    std::memcpy(scratch, e, sizeof scratch);
    const WORD* t = h.threshold();
    for (int l = 0; l < 256; ++l) {
        const int a = dots.data[3 * l], b = dots.data[3 * l + 1], c = dots.data[3 * l + 2];
        // Diffusion thresholds are looked up by the level's total amount instead of the level
        // itself.
        e[l] = scratch[a + b + c];
        // The sums are cumulative, so the three thresholds never fall. With 16384 cells and
        // amounts 10, 20 and 30 they are 1920, 3200 and 3840. The limit on the amounts keeps the
        // sums within 16 bits.
        h.dotThresholds[l] = {t[c], static_cast<WORD>(t[b] + t[c]), static_cast<WORD>(t[a] + t[b] + t[c])};
        h.dotAmountPairs[l] = {static_cast<WORD>(a), static_cast<WORD>(a + b + c)};
    }
    kernels::chooseFootprints(h);
    *nextId = kNoMoreResources;
    return TM_OK;
}

} // namespace

// Formats without a case of their own count as four bytes.
int bytesPerPixel(INT pixelFormat)
{
    switch (pixelFormat) {
    case 0:
        return 1;
    case 1:
    case 2:
    case 5:
        return 3;
    case 6:
        return 6;
    default:
        return 4;
    }
}

WORD halftoneNew(const HalftoneSettings* settings, const LutBlock* lut, LONG reserved, SHORT* nextId, Halftoner** out)
{
    if (reserved != 0)
        return TM_ERR_TYPE;
    if (!settings)
        return TM_ERR_PARAM;
    if (!lut)
        return TM_ERR_RESOURCE;
    *nextId = lut->firstHalftoneId;
    auto* h = memory::allocateObject<Halftoner>();
    if (!h)
        return TM_ERR_ALLOC;
    if (!memory::lock(h)) {
        memory::release(h);
        return TM_ERR_LOCK;
    }
    *out = h;
    // Kept so that deletion can pass the allocated address back to the memory functions.
    h->selfBlock = h;
    h->settings = *settings;
    // Copies the block but not the data its pointers lead to: the matcher's nodes must stay valid
    // until the grid is built, and the extra data until the matrix step is done.
    h->lut = *lut;
    const INT format = settings->pixelFormat;
    // Format 0 and colour mode 0 must come together. *out is already set when this check fails, so
    // the object can still be passed to halftoneDelete.
    if ((format == 0) != (settings->colorMode == 0) || format == 1 || format == 7)
        return TM_ERR_PARAM;
    return TM_OK;
}

WORD halftoneSetResource(Halftoner* h, const BYTE* resource, SHORT* nextId)
{
    // The counter advances even when a step fails, so a failed step cannot be repeated on the same
    // object.
    const int step = ++h->resourceStep;
    if (step == 1)
        return readIdList(*h, resource, nextId);
    // Checked on each step after the first, so a resolution without a matrix fails before any
    // table is built.
    const SHORT matrixId = h->resourceIds[static_cast<int>(matrixSlot(h->settings))];
    if (matrixId == kNoMoreResources)
        return TM_ERR_MISSING;
    switch (step) {
    case 2: {
        const WORD status = h->oneInk() ? buildBlackTable(*h) : buildGrid(*h, resource);
        if (status == TM_OK)
            *nextId = matrixId;
        return status;
    }
    case 3:
        return buildMatrixTables(*h, resource, nextId);
    case 4:
        // Only two-bit output has a fourth step.
        if (h->settings.outputBits == 2)
            return buildDotTables(*h, resource, nextId);
        return TM_ERR_MISSING;
    default:
        return TM_ERR_MISSING;
    }
}

WORD halftoneDelete(Halftoner* h)
{
    // Buffers go first, because their slots live inside the object freed below.
    if (const WORD status = releaseBuffers(*h); status != TM_OK)
        return status;
    // Read while the object is still locked, as the field is not to be touched afterwards.
    Halftoner* self = h->selfBlock;
    if (memory::unlock(self) != 0)
        return TM_ERR_UNLOCK;
    if (memory::release(self) != 0)
        return TM_ERR_FREE;
    return TM_OK;
}

WORD halftoneLock(Halftoner* h)
{
    // Slots that already have data are skipped, so a repeated call does not lock them twice. After
    // a failure the slots locked so far stay locked.
    for (WorkBuffer& b : h->buffers)
        if (b.block && !b.data) {
            b.data = static_cast<BYTE*>(memory::lock(b.block));
            if (!b.data)
                return TM_ERR_LOCK;
        }
    return TM_OK;
}

WORD halftoneUnlock(Halftoner* h)
{
    return unlockBuffers(*h);
}

DWORD halftoneWorkSize(Halftoner* h)
{
    DWORD total = 0;
    // Views are left out because the owning slot's size already includes them: four error rows in
    // one block count once. The object itself is not counted.
    for (const WorkBuffer& b : h->buffers)
        if (b.block)
            total += b.size;
    return total;
}

} // namespace tone
