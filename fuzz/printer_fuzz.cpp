// The printer's byte stream: the simulated printer's command decoder, fed in pieces of changing size as the port
// hands them over, then finished.
#include "platform/printer/decoder.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    printer::HeadAlignment alignment;
    printer::CommandDecoder decoder(alignment);
    decoder.setPageSink([](printer::Sheet&&) {}); // a finished page leaves the printer
    std::span stream(data, size);
    // The first byte chooses how the port cuts the stream, so that pieces end anywhere inside a command.
    const std::size_t piece = size ? 1 + data[0] % 61 : 1;
    for (std::size_t at = 0; at < stream.size(); at += piece)
        decoder.feed(stream.subspan(at, std::min(piece, stream.size() - at)));
    decoder.finish();
    return 0;
}
