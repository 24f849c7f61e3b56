// The printer at the end of a cable: what a port hands it, and what it shows the port.
//
// Every byte it receives goes to its command decoder, and can also be kept in a file (job.prn), so that a test or the
// launcher can read back exactly what the printer got. Its readiness (busy, off line, out of paper) is set from
// outside, as an injected fault; the ports turn it into their own status lines and error codes. It answers the
// IEEE 1284 reverse channel with its device id and with whatever reverse data it has been given.
#pragma once

#include "platform/printer/alignment.h"
#include "platform/printer/decoder.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace printer {

enum class Readiness : std::uint8_t { Ready, Busy, OffLine, PaperOut };

class Printer {
public:
    Printer();

    // The condition the printer is in until told otherwise.
    void setReadiness(Readiness readiness) { readiness_ = readiness; }
    // Busy for the next n looks, then as before: a printer that needs a moment, as after a line.
    void setBusyFor(int looks) { busyLooks_ = looks; }
    // The condition a port sees when it looks now; each look counts down a passing busy spell.
    Readiness look();
    // The condition without counting a look.
    Readiness readiness() const { return busyLooks_ > 0 ? Readiness::Busy : readiness_; }

    void receive(std::span<const std::uint8_t> bytes);
    void receive(std::uint8_t byte) { receive(std::span(&byte, 1)); }
    // The host pulsed the init line: whatever command was being read is dropped and the settings reset.
    void initialise();
    std::uint64_t bytesReceived() const { return bytesReceived_; }

    // Keeps every byte received from now on in the file. False when it cannot be created.
    bool keepBytesIn(const std::filesystem::path& file);
    void stopKeepingBytes();
    // Without decoding, the printer only takes and keeps bytes.
    void setDecoding(bool decoding) { decoding_ = decoding; }

    // The pages it prints stay in decoder().pages() until taken, unless a page sink (PagePictureWriter) is set there.
    CommandDecoder& decoder() { return decoder_; }
    HeadAlignment& alignment() { return alignment_; }

    // IEEE 1284: whether the printer negotiates at all, its device id (with the two-byte big-endian length in front),
    // and the reverse-channel data it has to send.
    bool negotiates = true;
    std::vector<std::uint8_t> deviceId() const;
    void queueReverseData(std::span<const std::uint8_t> bytes)
    {
        reverse_.insert(reverse_.end(), bytes.begin(), bytes.end());
    }
    bool hasReverseData() const { return !reverse_.empty(); }
    std::optional<std::uint8_t> takeReverseByte();

private:
    Readiness readiness_ = Readiness::Ready;
    int busyLooks_ = 0;
    HeadAlignment alignment_;
    CommandDecoder decoder_;
    bool decoding_ = true;
    std::uint64_t bytesReceived_ = 0;
    std::ofstream kept_;
    std::deque<std::uint8_t> reverse_;
};

} // namespace printer
