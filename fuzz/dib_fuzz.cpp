// Device-independent bitmaps as applications hand them to the driver: pagekit's DIB readers, through both entries
// that take a DIB (SetDIBitsToDevice and StretchDIBits), onto a band of each of the engine's formats.
//
// The input gives the band, the entry's arguments, the BITMAPINFOHEADER, a colour table and the bits. The block
// holds as much as the header says it does, as GDI's caller promises: a plain DIB gets all its rows (zeros where the
// input ends; at least the scans that SetDIBitsToDevice is told of), a run-length encoded one its bytes with
// biSizeImage saying how many.
#include "fuzz/support/fuzz_pc.h"
#include "src/raster/dib.h"
#include "src/raster/engine.h"
#include "tests/src/raster/bitmaps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace pagekit;
    corvex::fuzz::InputReader input({data, size});
    const auto format = rastertest::allFormats[input.take<std::uint8_t>() % std::size(rastertest::allFormats)];
    const int bandWidth = 1 + input.take<std::uint8_t>() % 64, bandHeight = 1 + input.take<std::uint8_t>() % 48;
    const bool stretch = input.take<std::uint8_t>() & 1;
    const auto x = input.take<std::int8_t>(), y = input.take<std::int8_t>();
    const auto firstScan = input.take<std::uint8_t>(), scanCount = input.take<std::uint8_t>();
    const auto dw = input.take<std::int8_t>(), dh = input.take<std::int8_t>();
    const auto sx = input.take<std::int8_t>(), sy = input.take<std::int8_t>();
    const auto sw = input.take<std::int8_t>(), sh = input.take<std::int8_t>();
    static constexpr win::DWORD rops[] = {win::SRCCOPY, win::SRCAND, win::SRCPAINT, win::SRCINVERT};
    const auto rop = rops[input.take<std::uint8_t>() % std::size(rops)];

    std::vector<std::uint8_t> block(sizeof(win::BITMAPINFOHEADER) + 256 * sizeof(win::RGBQUAD), 0);
    const auto given = input.takeBytes(block.size());
    std::copy(given.begin(), given.end(), block.begin());
    auto* info = reinterpret_cast<win::BITMAPINFO*>(block.data());
    auto& header = info->bmiHeader;
    header.biSize = sizeof header;
    if (!supportedDib(header))
        return 0;

    const auto bytes = input.rest();
    std::vector<std::uint8_t> bits;
    if (header.biCompression == win::BI_RGB) {
        // SetDIBitsToDevice's caller hands over scanCount scans.
        const std::uint64_t height = header.biHeight < 0 ? -std::int64_t(header.biHeight) : header.biHeight;
        const std::uint64_t rows = std::max<std::uint64_t>(height, scanCount);
        const std::uint64_t total = dibStride(header) * rows;
        if (total > (std::uint64_t(1) << 22))
            return 0; // a plain DIB too large to hand over here
        bits.assign(std::size_t(total), 0);
        std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), bits.size()), bits.begin());
    } else {
        bits.assign(bytes.begin(), bytes.end());
        header.biSizeImage = win::DWORD(bits.size());
    }
    bits.push_back(0); // a block of no bytes still has an address

    rastertest::TestBitmap band(format, bandWidth, bandHeight);
    if (stretch)
        rasterStretchDIBits(nullptr, &band.header, 0, x, y, dw, dh, sx, sy, sw, sh, bits.data(), info, nullptr, rop,
                            nullptr, nullptr, nullptr);
    else
        rasterSetDIBitsToDevice(nullptr, &band.header, x, y, firstScan, scanCount, nullptr, nullptr, bits.data(), info,
                                nullptr);
    return 0;
}
