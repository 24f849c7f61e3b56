// Band addressing: where a row and a plane of a bitmap lie, and bounded access to the DWORDs at a row's ends.
//
// A huge bitmap (bmSegmentIndex nonzero) interleaves its planes row by row and may skip fill bytes at the end of
// each segment; a small one keeps its planes one after the other. Pixels are packed most significant bit first.
#pragma once

#include "src/raster/raster.h"

#include <cstdint>
#include <cstring>

namespace pagekit {

struct BitmapView {
    BYTE* bits = nullptr;
    PixelFormat format = PixelFormat::Mono;
    int width = 0;
    int height = 0;
    int widthBytes = 0;
    int planes = 1;
    int bitsPerPixel = 1;
    std::size_t planeDistance = 0;
    std::size_t rowDistance = 0;
    int fillBytes = 0;
    int scansPerSegment = 0;

    BitmapView() = default;
    explicit BitmapView(const BandBitmap& bitmap)
        : bits(bitmap.bmBits), format(formatOf(bitmap)), width(bitmap.bmWidth), height(bitmap.bmHeight),
          widthBytes(bitmap.bmWidthBytes), planes(bitmap.bmPlanes), bitsPerPixel(bitmap.bmBitsPixel)
    {
        if (bitmap.bmSegmentIndex) {
            rowDistance = std::size_t(widthBytes) * planes;
            planeDistance = std::size_t(widthBytes);
            fillBytes = bitmap.bmFillBytes;
            scansPerSegment = bitmap.bmScanSegment;
        } else {
            rowDistance = std::size_t(widthBytes);
            planeDistance = bitmap.bmWidthPlanes;
        }
    }

    std::size_t rowOffset(int y) const
    {
        std::size_t offset = std::size_t(y) * rowDistance;
        if (fillBytes && scansPerSegment)
            offset += std::size_t(y / scansPerSegment) * std::size_t(fillBytes);
        return offset;
    }
    BYTE* row(int y, int plane = 0) const { return bits + rowOffset(y) + std::size_t(plane) * planeDistance; }
    bool oneBit() const { return bitsPerPixel == 1; }
};

// Memory-order DWORDs: byte 0 first, and within a byte the most significant bit first.
inline std::uint32_t loadDword(const BYTE* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void storeDword(BYTE* p, std::uint32_t v)
{
    std::memcpy(p, &v, 4);
}

// A DWORD of a row whose bytes may reach past the row's end (or start before it): only bytes inside [0, rowBytes)
// of the row are read or written.
inline std::uint32_t loadBounded(const BYTE* row, long byteOffset, int rowBytes)
{
    if (byteOffset >= 0 && byteOffset + 4 <= rowBytes)
        return loadDword(row + byteOffset);
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const long at = byteOffset + i;
        if (at >= 0 && at < rowBytes)
            v |= std::uint32_t(row[at]) << (8 * i);
    }
    return v;
}
inline void storeBounded(BYTE* row, long byteOffset, int rowBytes, std::uint32_t v)
{
    if (byteOffset >= 0 && byteOffset + 4 <= rowBytes) {
        storeDword(row + byteOffset, v);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        const long at = byteOffset + i;
        if (at >= 0 && at < rowBytes)
            row[at] = BYTE(v >> (8 * i));
    }
}

// Entry k keeps pixels k to 31 of a 32-pixel DWORD, pixels counted in memory order.
inline std::uint32_t edgeMask(int k)
{
    if (k <= 0)
        return 0xFFFFFFFF;
    if (k >= 32)
        return 0;
    const int bytes = k / 8, bits = k % 8;
    std::uint32_t mask = bytes >= 4 ? 0 : 0xFFFFFFFFu << (8 * bytes);
    if (bytes < 4)
        mask &= ~(std::uint32_t(0xFF & ~(0xFF >> bits)) << (8 * bytes));
    return mask;
}

} // namespace pagekit
