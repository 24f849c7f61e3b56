// Compressed files of the installation disks: the expander alone, and the LZ services over a file on the PC's disk,
// read in pieces and sought about as the installer's copy does.
#include "fuzz/support/fuzz_pc.h"
#include "platform/lzexpand/lzexpand.h"
#include "platform/lzexpand/szdd.h"

#include <array>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span input(data, size);
    const auto expanded = win::szdd::expand(input);
    if (expanded.error == win::szdd::ExpandError::None) {
        // What expands must expand again, byte for byte, from the coder's own output.
        const auto header = win::szdd::readHeader(input);
        const auto again = win::szdd::expand(win::szdd::compress(expanded.bytes, header ? header->lastCharacter : 0));
        if (again.error != win::szdd::ExpandError::None || again.bytes != expanded.bytes)
            std::abort();
    }

    corvex::fuzz::putFile("C:\\DISK1\\DATA.BI_", input);
    win::OFSTRUCT record{};
    const auto file = win::LZOpenFile("C:\\DISK1\\DATA.BIN", &record, win::OF_READ);
    if (file < 0)
        return 0;
    std::array<std::uint8_t, 700> buffer{};
    int total = 0;
    for (int piece = 1; piece < 16; piece += 5) {
        const auto got = win::LZRead(file, buffer.data(), piece * 37);
        if (got <= 0)
            break;
        total += got;
    }
    win::LZSeek(file, total / 2, 0);
    win::LZRead(file, buffer.data(), win::INT(buffer.size()));
    win::LZClose(file);
    return 0;
}
