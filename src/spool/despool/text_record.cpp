#include "src/spool/despool/text_record.h"

#include "platform/gdi/ddi.h"

namespace drainer {

namespace {

template <class Value>
Error readValues(JournalReader& reader, std::vector<Value>& values)
{
    return reader.read(std::span(reinterpret_cast<std::uint8_t*>(values.data()), values.size() * sizeof(Value)));
}

} // namespace

Error readTextRecord(JournalReader& reader, TextRecord& text)
{
    text = TextRecord{};
    if (const auto error = reader.read(text.fixed); failed(error))
        return error;
    const auto flags = text.fixed.flags;
    // Older writers kept ETO_CLIPPED in the options; either option means the rectangle is there.
    if (flags & (win::ETO_OPAQUE | win::ETO_CLIPPED)) {
        spool::JournalRect opaque{};
        if (const auto error = reader.read(opaque); failed(error))
            return error;
        text.opaque = opaque;
    }
    if (flags & spool::text_flag::BreakData) {
        spool::JournalBreakData breaks{};
        if (const auto error = reader.read(breaks); failed(error))
            return error;
        text.breaks = breaks;
    }
    if (text.fixed.count <= 0)
        return Error::None;
    const auto count = std::size_t(text.fixed.count);
    text.codes.resize(count);
    if (flags & spool::text_flag::WideCodes) {
        if (const auto error = readValues(reader, text.codes); failed(error))
            return error;
    } else {
        std::vector<std::uint8_t> bytes(count);
        if (const auto error = reader.read(std::span(bytes)); failed(error))
            return error;
        std::copy(bytes.begin(), bytes.end(), text.codes.begin());
    }
    if (flags & spool::text_flag::Widths) {
        text.widths.resize(count);
        if (const auto error = readValues(reader, text.widths); failed(error))
            return error;
    }
    return Error::None;
}

} // namespace drainer
