/*
 * Runs the row loops of a block transfer, with a separate compiled routine for each truth table
 * and each useful mix of depth, pattern stepping and bit shift. blitKernel looks up a picker by
 * truth table, and the picker returns the routine that the caller then runs on its BlitJob. For
 * every row and plane the routine merges the first and last DWORD through masks with bounded
 * access, and writes the DWORDs between them whole, by the cheapest loop the operation allows. The
 * job must already be clipped, and source rows that overlap the destination must already be
 * copied, because the middle loops neither check bounds nor expect aliasing.
 */
#include "src/raster/blitkernel.h"

#include "src/raster/rop.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <utility>

namespace pagekit {
namespace {

using std::uint32_t;
using std::uint8_t;

inline uint32_t byteSwap(uint32_t v)
{
    return __builtin_bswap32(v);
}

// 32 source pixels of a 1-bit row from bit position `bit` on (memory order); bytes outside the row read as 0.
template <bool Bounded>
inline uint32_t fetchBits(const BYTE* row, long bit, int rowBytes)
{
    // Bit -5 gives byte -1 and phase 3, since -8 + 3 = -5; a division would round towards zero and
    // pick byte 0.
    const long byte = bit >> 3; // floor, also for negative positions
    const int phase = int(bit & 7);
    std::uint64_t v = 0;
    // 32 pixels starting up to 7 bits into a byte can spread over five bytes.
    for (int i = 0; i < 5; ++i) {
        const long at = byte + i;
        const BYTE b = (!Bounded || (at >= 0 && at < rowBytes)) ? row[at] : 0;
        v = v << 8 | b;
    }
    // At phase 3 the shift by 5 drops the surplus low bits and the narrowing drops the 3 leading
    // ones. The swap puts the first pixel's byte lowest, matching loadDword.
    return byteSwap(uint32_t(v >> (8 - phase)));
}

// DWORDs of one value, as one string store: the C library's wide fill stores 32-bit units as fast as its byte fill.
inline void fillDwords(BYTE* __restrict d, int count, uint32_t v)
{
    static_assert(sizeof(wchar_t) == 4);
    // Two adjacent edge DWORDs leave a middle of 0, and a negative count would turn into a huge
    // size.
    if (count <= 0)
        return;
    // True when all four bytes are equal, as in 0x7F7F7F7F; only then does a byte fill give the
    // same result.
    if ((v & 0xFF) * 0x01010101u == v) {
        std::memset(d, int(v & 0xFF), std::size_t(count) * 4);
        return;
    }
    // The wide fill needs an aligned pointer, and band rows may start anywhere; other rows take
    // the loop below.
    if (reinterpret_cast<std::uintptr_t>(d) % alignof(wchar_t) == 0) {
        std::wmemset(reinterpret_cast<wchar_t*>(d), wchar_t(v), std::size_t(count));
        return;
    }
    for (std::size_t i = 0; i < std::size_t(count) * 4; i += 4)
        std::memcpy(d + i, &v, 4);
}

// DWORDs copied straight through, in fixed 64-byte steps: the C library's copy turns rows of a few kilobytes into a
// string move that some processors run at a tenth of its speed on whole bands.
inline void copyDwords(BYTE* __restrict d, const BYTE* __restrict s, int count)
{
    const std::size_t bytes = std::size_t(std::max(count, 0)) * 4;
    std::size_t i = 0;
    for (; i + 64 <= bytes; i += 64)
        std::memcpy(d + i, s + i, 64);
    // The rest is under 64 bytes: a count of 20 is 80 bytes, one step plus 16.
    std::memcpy(d + i, s + i, bytes - i);
}

// The middle of a row for an operation on S and D only: straight through two restricted streams.
template <uint8_t T>
inline void middleSD(BYTE* __restrict d, const BYTE* __restrict s, int count, uint32_t p)
{
    for (int j = 0; j < count; ++j) {
        uint32_t sv, dv = 0;
        std::memcpy(&sv, s + 4 * j, 4);
        if constexpr (rop::usesD(T))
            std::memcpy(&dv, d + 4 * j, 4);
        const uint32_t r = rop::ropEval<T>(p, sv, dv);
        std::memcpy(d + 4 * j, &r, 4);
    }
}

// Operands the operation T does not use are compiled out, so a job without a source or brush never
// touches those pointers.
template <uint8_t T, int Bpp, bool Advance, bool Shift>
void kernel(const BlitJob& job)
{
    constexpr bool useS = rop::usesS(T);
    constexpr bool useP = rop::usesP(T);
    constexpr bool useD = rop::usesD(T);
    constexpr int rowSize = Bpp == 8 ? 32 : 128; // bytes of an expanded pattern row (8- and 32-bit)
    const int rowBytes = job.dest.widthBytes;
    const std::size_t patternPlane = expandedPlaneBytes(Bpp);
    const RowSource* source = job.source;
    const long shiftBytes = job.sourceShiftBits >> 3;

    for (int r = 0; r < job.rows; ++r) {
        BYTE* destRow = job.dest.row(job.y + r);
        const BYTE* sourceRow = nullptr;
        std::size_t sourcePlane = 0;
        int sourceBytes = 0;
        if constexpr (useS) {
            // Fetched once per row, before the plane loop: for a converted source this call fills
            // the line buffer for all planes and overwrites the previous row.
            sourceRow = source->row(r);
            sourcePlane = source->planeDistance();
            sourceBytes = source->rowBytes();
        }
        // The pattern is tied to the destination row, not to the start of the transfer, so
        // neighbouring transfers join without a seam. Row 33 uses pattern row 1.
        const int patternRow = (job.y + r) & 31;
        for (int k = 0; k < job.planes; ++k) {
            BYTE* d = destRow + std::size_t(k) * job.dest.planeDistance;
            const BYTE* s = sourceRow + std::size_t(k) * sourcePlane;
            uint32_t pConst = 0;
            const BYTE* pRow = nullptr;
            if constexpr (useP) {
                if (job.solid)
                    pConst = Bpp == 32 ? job.brush->solidColor() : job.brush->solidPlane(k);
                else if constexpr (Bpp == 1)
                    pConst = loadDword(job.brush->pattern() + std::size_t(k) * patternPlane + 4 * patternRow);
                else
                    pRow = job.brush->pattern() + std::size_t(k) * patternPlane + std::size_t(rowSize * patternRow);
            }
            const auto fetchS = [&]<bool Bounded>(int j) -> uint32_t {
                if constexpr (!useS)
                    return 0;
                else if constexpr (Shift)
                    return fetchBits<Bounded>(s, 32L * j + job.sourceShiftBits, sourceBytes);
                else if constexpr (Bounded)
                    return loadBounded(s, 4L * j + shiftBytes, sourceBytes);
                else
                    return loadDword(s + 4L * j + shiftBytes);
            };
            const auto fetchP = [&](int j) -> uint32_t {
                // The pattern row repeats every rowSize bytes, which must be a power of two for
                // the mask: at 8 bits, j = 9 reads offset 36 & 31 = 4.
                if constexpr (useP && Advance)
                    return loadDword(pRow + ((4 * j) & (rowSize - 1)));
                else
                    return pConst;
            };
            const auto edge = [&](int j, uint32_t mask) {
                // D is loaded even when T ignores it, because bits outside the mask must be
                // written back unchanged. Where the last DWORD runs past the row, the bounded
                // calls skip the bytes beyond it.
                const uint32_t dv = loadBounded(d, 4L * j, rowBytes);
                const uint32_t sv = fetchS.template operator()<true>(j);
                const uint32_t result = rop::ropEval<T>(fetchP(j), sv, dv);
                storeBounded(d, 4L * j, rowBytes, dv ^ ((result ^ dv) & mask));
            };
            if (job.first == job.last) {
                // One pass with the combined mask. Two passes would apply the operation twice, and
                // an XOR would cancel itself.
                edge(job.first, job.leftMask);
                continue;
            }
            edge(job.first, job.leftMask);
            const int middle = job.last - job.first - 1;
            BYTE* md = d + 4 * (job.first + 1);
            if constexpr (T == 0xCC && !Shift) {
                // A plain copy.
                copyDwords(md, s + 4L * (job.first + 1) + shiftBytes, middle);
            } else if constexpr (!useS && !useD && !Advance) {
                // One value over the whole middle.
                fillDwords(md, middle, rop::ropEval<T>(pConst, 0, 0));
            } else if constexpr (!Shift && !Advance && useS) {
                middleSD<T>(md, s + 4L * (job.first + 1) + shiftBytes, middle, pConst);
            } else {
                // Left for shifted sources, stepping patterns, and operations that read D but not
                // S. Middle DWORDs lie wholly inside the transfer, so the unbounded source fetch
                // stays within its pixels.
                for (int j = job.first + 1; j < job.last; ++j) {
                    uint32_t dv = 0;
                    if constexpr (useD)
                        dv = loadDword(d + 4 * j);
                    storeDword(d + 4 * j, rop::ropEval<T>(fetchP(j), fetchS.template operator()<false>(j), dv));
                }
            }
            edge(job.last, job.rightMask);
        }
    }
}

// Names only combinations that can occur, which keeps the number of compiled kernels down: a shift
// needs S and 1-bit pixels, stepping needs P and 8 or 32 bits. Depths other than 1 and 8 are taken
// as 32.
template <uint8_t T>
BlitKernel pick(int bits, bool advance, bool shift)
{
    constexpr bool useP = rop::usesP(T);
    constexpr bool useS = rop::usesS(T);
    if (bits == 1) {
        if constexpr (useS)
            if (shift)
                return kernel<T, 1, false, true>;
        return kernel<T, 1, false, false>;
    }
    if constexpr (useP)
        if (advance)
            return bits == 8 ? kernel<T, 8, true, false> : kernel<T, 32, true, false>;
    return bits == 8 ? kernel<T, 8, false, false> : kernel<T, 32, false, false>;
}

using Picker = BlitKernel (*)(int, bool, bool);

template <std::size_t... I>
constexpr std::array<Picker, 256> pickers(std::index_sequence<I...>)
{
    return {pick<uint8_t(I)>...};
}

// Entry i is the picker for truth table i, built at compile time, so the 8-bit index in blitKernel
// cannot run past the end.
constexpr auto table = pickers(std::make_index_sequence<256>{});

} // namespace

BlitKernel blitKernel(std::uint8_t truth, int bitsPerPixel, bool patternAdvances, bool bitShifted)
{
    return table[truth](bitsPerPixel, patternAdvances, bitShifted);
}

} // namespace pagekit
