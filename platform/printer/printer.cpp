/*
 * Passes received bytes to the optional file first and then to the decoder, while readiness and
 * reverse data are answered from separate state.
 */
#include "platform/printer/printer.h"

#include <algorithm>
#include <string_view>

namespace printer {

namespace {

constexpr std::string_view deviceIdText = "MFG:NORIK;MDL:Corvex COLOR 5290;CMD:CORVEX,REMOTE;CLS:PRINTER;"
                                          "DES:NORIK Corvex COLOR 5290;";

} // namespace

// The decoder holds a reference to alignment_, which must stay declared before decoder_ so that it
// is constructed first.
Printer::Printer() : decoder_(alignment_) {}

Readiness Printer::look()
{
    // After setBusyFor(2), two looks return Busy and the third returns readiness_.
    if (busyLooks_ > 0) {
        --busyLooks_;
        return Readiness::Busy;
    }
    return readiness_;
}

void Printer::receive(std::span<const std::uint8_t> bytes)
{
    bytesReceived_ += bytes.size();
    if (kept_.is_open())
        kept_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (decoding_)
        decoder_.feed(bytes);
}

void Printer::initialise()
{
    decoder_.interrupt();
}

bool Printer::keepBytesIn(const std::filesystem::path& file)
{
    // An open stream cannot be opened again, so the previous file is closed first.
    kept_.close();
    kept_.clear();
    kept_.open(file, std::ios::binary | std::ios::trunc);
    return kept_.is_open();
}

void Printer::stopKeepingBytes()
{
    kept_.close();
}

std::vector<std::uint8_t> Printer::deviceId() const
{
    // The length counts its own two bytes: 90 characters of text give 92, sent as 0 and 92.
    const std::size_t length = deviceIdText.size() + 2;
    std::vector<std::uint8_t> id(length);
    id[0] = static_cast<std::uint8_t>(length >> 8);
    id[1] = static_cast<std::uint8_t>(length);
    std::copy(deviceIdText.begin(), deviceIdText.end(), id.begin() + 2);
    return id;
}

std::optional<std::uint8_t> Printer::takeReverseByte()
{
    if (reverse_.empty())
        return std::nullopt;
    const std::uint8_t byte = reverse_.front();
    reverse_.pop_front();
    return byte;
}

} // namespace printer
