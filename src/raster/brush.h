// Physical pens and brushes, and their expansion to 32 x 32 pixels for drawing.
//
// A physical brush keeps an 8 x 8 pattern in the format it was realised for (or one colour). Before a drawing call
// the brush is expanded into a 32 x 32 pixel block, so that any aligned DWORD of a pattern row is one load. The
// pattern is anchored at pixel (0, 0) of the bitmap drawn into.
#pragma once

#include "src/raster/raster.h"

#include <array>

namespace pagekit {

struct RasterContext;

// The format index of a brush kind (2-7) and back.
int brushFormatIndex(PixelFormat format);
PixelFormat brushFormat(int index);

// Bytes of a physical brush by its kind byte (0 for an unknown kind).
int brushSize(BYTE kind);

// An expanded brush: the kind byte, then a solid colour or the 32 x 32 planes and the mask.
struct ExpandedBrush {
    static constexpr std::size_t size = 8193;
    std::array<BYTE, size> bytes; // filled by the expansion only as far as the kind needs

    BYTE kind() const { return bytes[0] & 0x0F; }
    bool hasMask() const { return bytes[0] & win::BRUSH_HAS_MASK; }
    DWORD solidColor() const;
    DWORD solidPlane(int plane) const;
    const BYTE* pattern() const { return bytes.data() + 1; }
};

// Bytes of one expanded plane: 0x80 (1-bit), 0x400 (8-bit), 0x1000 (32-bit).
std::size_t expandedPlaneBytes(int bitsPerPixel);

// Expands a physical brush for a format. text and background are physical colours of the format.
void expandBrush(const RasterContext* context, PixelFormat format, const win::PBRUSH& brush, ExpandedBrush& out,
                 DWORD text, DWORD background, SHORT backgroundMode, bool unscaled);

// The context's 64 dither patterns as 1-bit planes of 128 bytes each, in level order (8,192 bytes).
void expandDitherSet(const RasterContext* context, BYTE* out);
// The dither pattern of a grey level (0-255) as one 1-bit plane of 128 bytes.
void expandDitherLevel(const RasterContext* context, BYTE level, BYTE* out);

// A brush of one colour, realised for a format; its size.
int realizeSolidBrush(const RasterContext* context, PixelFormat format, DWORD color, DWORD origin, win::PBRUSH& out);

} // namespace pagekit
