// Whole journals for the despooler's tests: a job header and pages whose drawing records the test gives.
#pragma once

#include "tests/src/spool/despool/journal_bytes.h"

#include <string_view>
#include <vector>

namespace drainer::test {

// The defaults describe a one-copy page that a test changes field by field. A non-empty
// devmodeBefore puts a device-mode record ahead of the page.
struct PageSpec {
    Row body;
    std::uint16_t copies = 1;
    spool::JournalRect ink{0, 0, 96, 64};
    std::uint16_t deviceText = 0;
    std::uint16_t passThrough = 0;
    Row devmodeBefore;
};

inline Row journalOf(const std::vector<PageSpec>& pages, const Row& devmode = jobDevmode(1),
                     std::string_view output = "LPT1:")
{
    JournalBytes j;
    // The lengths in the fixed part must match the strings after it, in the same order: 6 for
    // INKDRV, 6 for Corvex, 5 for LPT1:, then the size of output, 4 for Memo and the size of
    // devmode.
    j.type(spool::RecordType::JobHeader)
        .put(spool::JournalJobHeader{std::uint16_t(pages.size()), 3, 6, 6, 5, std::uint16_t(output.size()), 4,
                                     std::uint16_t(devmode.size()), 0})
        .text("INKDRV")
        .text("Corvex")
        .text("LPT1:")
        .text(output)
        .text("Memo")
        .append(devmode);
    std::uint16_t number = 1;
    for (const auto& page : pages) {
        if (!page.devmodeBefore.empty())
            j.type(spool::RecordType::DevMode).put(std::uint16_t(page.devmodeBefore.size())).append(page.devmodeBefore);
        spool::JournalPageHeader header{};
        header.pageNumber = number++;
        // The length covers the body and the one-byte PageEnd type, so a page with an empty body
        // has length 1.
        header.pageLength = std::uint32_t(page.body.size() + 1);
        header.bandInfo = {1, page.deviceText, page.ink};
        header.passThrough = page.passThrough;
        header.copies = page.copies;
        j.type(spool::RecordType::PageStart).put(header).append(page.body).type(spool::RecordType::PageEnd);
    }
    return j.bytes;
}

} // namespace drainer::test
