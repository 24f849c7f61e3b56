// The journal files of the spool manager's queues: their names, their stamps and sizes, and the job header they start
// with. Journals are created empty under a new name in the queue's spool directory, end in ".~nl" while the job is
// recorded and in ".jnl" once it is complete.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace jobdesk {

// The DOS stamp and length of a file, as a directory search reports them.
struct JournalFileFacts {
    std::uint16_t time = 0;
    std::uint16_t date = 0;
    std::uint32_t size = 0;
};
std::optional<JournalFileFacts> journalFileFacts(std::string_view path);

// Creates a new empty journal "<directory>\<last two letters of the driver><six hex digits of the tick count>.~nl",
// named so that neither it nor its ".jnl" exists; `ticks` gives a new count for each try. None when the file cannot
// be created or the path would exceed `room` - 1 characters.
std::optional<std::string> makeJournalName(std::string_view directory, std::string_view driver, std::size_t room,
                                           const std::function<std::uint32_t()>& ticks);
// The same with the system's tick count.
std::optional<std::string> makeJournalName(std::string_view directory, std::string_view driver, std::size_t room);

// What the job header tells the queue window: the document's name (cut to 127 characters) and the pages.
struct JournalSummary {
    std::string document;
    std::uint16_t pages = 0;
};
std::optional<JournalSummary> readJournalHeader(std::string_view path);

} // namespace jobdesk
