// The inner loops of block transfers: one routine per (raster operation, depth, pattern fetch, bit phase), chosen
// once per call. A routine runs every row and plane of the transfer: a masked first DWORD, whole middle DWORDs and
// a masked last DWORD, with the operation fixed at compile time.
#pragma once

#include "src/raster/bitmap.h"
#include "src/raster/brush.h"

#include <cstdint>
#include <vector>

namespace pagekit {

// Where the source rows of a transfer come from: the source bitmap itself, a copy of it (when it overlaps the
// destination), or a line buffer that each source row is converted into.
struct RowSource {
    enum class Kind { Direct, Copied, Converted, Raw };
    using Convert = void (*)(const RowSource&, int sourceRow, BYTE* out);
    Kind kind = Kind::Direct;
    BitmapView view;
    int y = 0;                 // first source row of the transfer
    int x = 0;                 // first source pixel (conversions)
    int width = 0;             // pixels of a converted row
    Convert convert = nullptr; // Converted: turns one source row into the destination's format
    std::vector<BYTE>* buffer = nullptr;
    std::size_t bufferRowBytes = 0; // Converted: one plane of the line buffer
    DWORD text = 0, background = 0; // physical colours of a conversion
    int destPlanes = 1;

    RowSource() = default;
    explicit RowSource(const BandBitmap& bitmap) : view(bitmap) {}

    // Plane 0 of source row r of the transfer.
    const BYTE* row(int r) const
    {
        switch (kind) {
        case Kind::Converted:
            convert(*this, y + r, buffer->data());
            return buffer->data();
        case Kind::Copied:
            return buffer->data() + std::size_t(r) * std::size_t(view.planes) * std::size_t(view.widthBytes);
        case Kind::Raw:
            return buffer->data();
        default:
            return view.row(y + r);
        }
    }
    std::size_t planeDistance() const
    {
        switch (kind) {
        case Kind::Converted:
            return bufferRowBytes;
        case Kind::Copied:
            return std::size_t(view.widthBytes);
        case Kind::Raw:
            return 0; // one row serves every plane
        default:
            return view.planeDistance;
        }
    }
    int rowBytes() const
    {
        return (kind == Kind::Converted || kind == Kind::Raw) ? int(bufferRowBytes) : view.widthBytes;
    }
};

struct BlitJob {
    BitmapView dest;
    int y = 0; // first destination row
    int rows = 0;
    int planes = 1;
    int first = 0, last = 0;                   // DWORD indexes in a row
    std::uint32_t leftMask = 0, rightMask = 0; // with first == last, leftMask is the only mask
    const RowSource* source = nullptr;
    long sourceShiftBits = 0; // source bit position = destination bit position + shift
    const ExpandedBrush* brush = nullptr;
    bool solid = false;
};

using BlitKernel = void (*)(const BlitJob&);

// The routine for an operation (truth table), a depth (1, 8, 32), whether P advances along the row (8- and 32-bit
// patterns) and whether the source is out of byte phase (1-bit).
BlitKernel blitKernel(std::uint8_t table, int bitsPerPixel, bool patternAdvances, bool bitShifted);

} // namespace pagekit
