// Bitmaps of the six band formats for the raster tests, and a slow per-pixel view of them.
#pragma once

#include "src/raster/raster.h"

#include <cstdint>
#include <random>
#include <vector>

namespace rastertest {

using pagekit::BandBitmap;
using pagekit::PixelFormat;
using win::BYTE;
using win::DWORD;

inline constexpr PixelFormat allFormats[] = {PixelFormat::Mono,  PixelFormat::Rgb1, PixelFormat::Rgbk1,
                                             PixelFormat::Grey8, PixelFormat::Rgb8, PixelFormat::Pixel32};

inline int planesOf(PixelFormat f)
{
    return int(win::WORD(f) & 0xFF);
}
inline int bitsOf(PixelFormat f)
{
    return int(win::WORD(f) >> 8);
}

// A bitmap that owns its bits. Band layout (planes interleaved row by row) unless `small` asks for planes one after
// the other; rows padded to `rowAlign` bytes.
struct TestBitmap {
    std::vector<BYTE> bits;
    BandBitmap header{};

    TestBitmap(PixelFormat format, int width, int height, bool small = false, int rowAlign = 4)
    {
        const int bitsPerRow = width * bitsOf(format);
        const int rowBytes = (bitsPerRow + 8 * rowAlign - 1) / (8 * rowAlign) * rowAlign;
        bits.assign(std::size_t(rowBytes) * std::size_t(height) * std::size_t(planesOf(format)), 0xFF);
        header.bmWidth = win::WORD(width);
        header.bmHeight = win::WORD(height);
        header.bmWidthBytes = win::WORD(rowBytes);
        header.bmPlanes = BYTE(planesOf(format));
        header.bmBitsPixel = BYTE(bitsOf(format));
        header.bmBits = bits.data();
        header.bmWidthPlanes = DWORD(rowBytes) * DWORD(height);
        header.bmSegmentIndex = small ? 0 : 8;
        header.bmScanSegment = win::WORD(height);
    }
    // A view of bits that someone else owns.
    explicit TestBitmap(const BandBitmap& other) : header(other) {}
    TestBitmap(const TestBitmap& other) : bits(other.bits), header(other.header) { header.bmBits = bits.data(); }
    TestBitmap& operator=(const TestBitmap&) = delete;

    BYTE* row(int y, int plane)
    {
        if (header.bmSegmentIndex)
            return header.bmBits + (std::size_t(y) * header.bmPlanes + std::size_t(plane)) * header.bmWidthBytes;
        return header.bmBits + std::size_t(plane) * header.bmWidthPlanes + std::size_t(y) * header.bmWidthBytes;
    }
    // The value of a pixel in one plane: a bit, a byte or a whole 32-bit pixel.
    DWORD get(int x, int y, int plane)
    {
        BYTE* r = row(y, plane);
        switch (header.bmBitsPixel) {
        case 1:
            return (r[x / 8] >> (7 - x % 8)) & 1;
        case 8:
            return r[x];
        default:
            return DWORD(r[4 * x]) | DWORD(r[4 * x + 1]) << 8 | DWORD(r[4 * x + 2]) << 16 | DWORD(r[4 * x + 3]) << 24;
        }
    }
    void set(int x, int y, int plane, DWORD v)
    {
        BYTE* r = row(y, plane);
        switch (header.bmBitsPixel) {
        case 1:
            r[x / 8] = BYTE((r[x / 8] & ~(0x80 >> (x % 8))) | ((v & 1) << (7 - x % 8)));
            break;
        case 8:
            r[x] = BYTE(v);
            break;
        default:
            for (int i = 0; i < 4; ++i)
                r[4 * x + i] = BYTE(v >> (8 * i));
        }
    }
    void randomize(std::mt19937& random)
    {
        for (auto& b : bits)
            b = BYTE(random());
    }
};

} // namespace rastertest
