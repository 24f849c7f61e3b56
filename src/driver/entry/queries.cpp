// The entries that serve every mode alike: character widths, object enumeration, colour information and the bits of
// memory bitmaps; and the entries of a device that keeps no fonts, bitmaps or borders of its own.
#include "src/driver/entry/device.h"
#include "src/driver/entry/entries.h"
#include "src/driver/entry/imports.h"

namespace inkdrv {

namespace {

// The extent that rasterExtTextOut answers on failure; it is compared as a whole, not as a flag
// bit.
constexpr win::DWORD kFailedText = 0x80000000;

struct Surface {
    pagekit::RasterContext* context = nullptr;
    pagekit::BandBitmap* bitmap = nullptr;
};

// The band of the device, or the memory bitmap itself, with the owning device's raster context.
Surface surfaceOf(void* destination)
{
    // DeviceOf is asked first: null from it means the destination is treated as a memory bitmap.
    // That bitmap has no raster context of its own and borrows its owner's, or gets null where no
    // owner is found.
    if (PDEVICE* device = DeviceOf(destination))
        return {device->pdRaster, &device->pdBand};
    const PDEVICE* owner = OwnerOf(destination);
    return {owner ? owner->pdRaster : nullptr, static_cast<pagekit::BandBitmap*>(destination)};
}

} // namespace

// Measures one character at a time through pagekit's text output, storing the width of code c at
// widths[c - first]. An empty range succeeds before the pointers are looked at. A failure midway
// answers 0 and leaves the widths already stored.
win::SHORT GetCharWidth(void* destination, win::WORD* widths, win::WORD first, win::WORD last,
                        const win::FONTINFO* font, const win::DRAWMODE* mode, const win::TEXTXFORM* transform)
{
    if (last < first)
        return 1;
    if (!widths || !font)
        return 0;
    const Surface surface = surfaceOf(destination);
    // A wide counter: the last code may be 0xFFFF.
    for (unsigned code = first; code <= last; ++code) {
        const bool inFont = code >= font->dfFirstChar && code <= font->dfLastChar;
        // The default character is kept as an offset from the first one: with dfFirstChar 32 and
        // dfDefaultChar 96, a code outside the font is measured as character 128.
        const win::BYTE measured = win::BYTE(inFont ? code : font->dfFirstChar + font->dfDefaultChar);
        // The negative count asks for the extent of the single character instead of drawing it,
        // which is why no clip rectangle or spacing is needed.
        const win::DWORD extent =
            pagekitEntries().rasterExtTextOut(surface.context, surface.bitmap, 0, 0, nullptr, &measured, -1, font,
                                              const_cast<win::DRAWMODE*>(mode), transform, nullptr, nullptr, 0);
        if (extent == kFailedText)
            return 0;
        // The low word of the extent is the width; the height in the high word is dropped.
        widths[code - first] = win::WORD(extent & 0xFFFF);
    }
    return 1;
}

win::SHORT EnumObj(void* destination, win::SHORT style, pagekit::EnumObjProc* callback, void* clientData)
{
    const Surface surface = surfaceOf(destination);
    return pagekitEntries().rasterEnumObj(surface.context, surface.bitmap, style, callback, clientData);
}

win::DWORD ColorInfo(void* destination, win::DWORD colour, win::DWORD* physical)
{
    const Surface surface = surfaceOf(destination);
    return pagekitEntries().rasterColorInfo(surface.context, surface.bitmap, colour, physical);
}

win::SHORT DeviceBitmapBits(void* bitmap, win::WORD get, win::WORD firstScan, win::WORD scanCount, void* bits,
                            win::BITMAPINFO* info, const win::DRAWMODE* mode, const void* colourInfo)
{
    // A device destination answers 0 before the header is looked at; only memory bitmaps go on to
    // the checks that answer -1.
    if (DeviceOf(bitmap))
        return 0;
    if (!info || info->bmiHeader.biPlanes != 1)
        return -1;
    const auto depth = info->bmiHeader.biBitCount;
    // One plane at 1, 4, 8 or 24 bits per pixel is what goes on to pagekit; a 16-bit header, for
    // example, is turned away here.
    if (depth != 1 && depth != 4 && depth != 8 && depth != 24)
        return -1;
    const Surface surface = surfaceOf(bitmap);
    return pagekitEntries().rasterDeviceBitmapBits(surface.context, surface.bitmap, get, firstScan, scanCount,
                                                   static_cast<win::BYTE*>(bits), info, mode, colourInfo);
}

win::WORD CreateDIBitmap()
{
    return 0;
}

win::SHORT ScanLR(void*, win::SHORT, win::SHORT, win::DWORD, win::WORD)
{
    return -1;
}

win::SHORT SetAttribute(void*, win::WORD, win::WORD, win::WORD)
{
    return 0;
}

win::SHORT DeviceBitmap(void*, win::WORD, void*, void*)
{
    return 0;
}

win::SHORT FastBorder(const win::RECT*, win::WORD, win::WORD, win::DWORD, void*, const void*, const void*,
                      const win::RECT*)
{
    return 0;
}

// Answers 1 without ever calling back, as for an enumeration that ran to its end with nothing to
// list.
win::SHORT EnumDFonts(void*, const char*, void*, void*)
{
    return 1;
}

} // namespace inkdrv
