// The parts of a text record (device-font text and glyph text), read in the order the journal holds them: the fixed
// part, the opaque rectangle, the break data, the characters or glyph codes, and the character widths.
#pragma once

#include "src/spool/despool/errors.h"
#include "src/spool/despool/journal_reader.h"
#include "src/spool/protocol.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace drainer {

struct TextRecord {
    spool::JournalText fixed{};
    std::optional<spool::JournalRect> opaque;
    std::optional<spool::JournalBreakData> breaks;
    std::vector<std::uint16_t> codes; // characters of a device font, or glyph codes of a set
    std::vector<std::int16_t> widths; // empty unless the record carries them

    std::uint8_t options() const { return std::uint8_t(fixed.flags & spool::text_flag::OptionsMask); }
};

// Reads the payload of a text record whose type byte has just been read.
Error readTextRecord(JournalReader& reader, TextRecord& text);

} // namespace drainer
