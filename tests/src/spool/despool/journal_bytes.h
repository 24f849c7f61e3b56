// Journals written byte by byte from the record layouts, with row codes worked out the slow way, for the reader's
// tests.
#pragma once

#include "platform/gdi/ddi.h"
#include "src/spool/protocol.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace drainer::test {

using Row = std::vector<std::uint8_t>;

struct JournalBytes {
    std::vector<std::uint8_t> bytes;

    template <class Record>
    JournalBytes& put(const Record& record)
    {
        const auto* from = reinterpret_cast<const std::uint8_t*>(&record);
        bytes.insert(bytes.end(), from, from + sizeof record);
        return *this;
    }
    JournalBytes& type(spool::RecordType type) { return put(std::uint8_t(type)); }
    JournalBytes& append(const std::vector<std::uint8_t>& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    JournalBytes& text(std::string_view text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    std::string asText() const { return {bytes.begin(), bytes.end()}; }
};

// A device mode of the driver's size, with the copies and the job-order byte (bit 0 collate, bit 1 reverse).
inline Row jobDevmode(std::int16_t copies, std::uint8_t order = 0)
{
    Row devmode(276, 0);
    win::DEVMODE head{};
    head.dmSize = sizeof(win::DEVMODE);
    head.dmDriverExtra = 276 - sizeof(win::DEVMODE);
    head.dmCopies = copies;
    head.dmPaperSize = 9;
    std::memcpy(devmode.data(), &head, sizeof head);
    devmode[168] = order;
    return devmode;
}

// PackBits of a row as one literal run (the rows here are short).
inline Row packBitsLiteral(const Row& raw)
{
    Row code{std::uint8_t(raw.size() - 1)};
    code.insert(code.end(), raw.begin(), raw.end());
    return code;
}

inline Row xorCode(const Row& row, const Row* reference)
{
    Row raw = row;
    for (std::size_t i = 0; reference && i < raw.size(); ++i)
        raw[i] ^= (*reference)[i];
    return packBitsLiteral(raw);
}

// The byte delta against the reference, written as one literal item of the delta-row code.
inline Row deltaCode(const Row& row, const Row* reference)
{
    Row code;
    const std::size_t n = row.size();
    if (n <= 62) {
        code.push_back(std::uint8_t(n));
    } else if (n - 63 <= 255) {
        code = {0, std::uint8_t(n - 63)};
    } else {
        code = {0x3F, std::uint8_t((n - 63) & 0xFF), std::uint8_t((n - 63) >> 8)};
    }
    std::uint8_t previous = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto value = std::uint8_t(row[i] - (reference ? (*reference)[i] : 0));
        code.push_back(std::uint8_t(value - previous));
        previous = value;
    }
    return code;
}

using RowCoder = Row (*)(const Row&, const Row*);

// Rows in groups of 20: each group's length, then each row's code length (a word in journals before version 3)
// and code.
inline Row rowGroups(const std::vector<Row>& rows, RowCoder coder, bool wordLengths = false)
{
    Row out;
    const auto put32 = [](Row& to, std::uint32_t value) {
        for (int k = 0; k < 4; ++k)
            to.push_back(std::uint8_t(value >> (8 * k)));
    };
    for (std::size_t start = 0; start < rows.size(); start += spool::kRowsPerGroup) {
        Row group;
        for (std::size_t r = start; r < rows.size() && r < start + spool::kRowsPerGroup; ++r) {
            const Row code = coder(rows[r], r == start ? nullptr : &rows[r - 1]);
            if (wordLengths)
                group.insert(group.end(), {std::uint8_t(code.size()), std::uint8_t(code.size() >> 8)});
            else
                put32(group, std::uint32_t(code.size()));
            group.insert(group.end(), code.begin(), code.end());
        }
        put32(out, std::uint32_t(group.size()));
        out.insert(out.end(), group.begin(), group.end());
    }
    return out;
}

} // namespace drainer::test
