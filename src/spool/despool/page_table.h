// The table of a journal's pages, built in one pass before printing, and the print order it drives: copies,
// collation and reverse order, the status window's jumps, and the settings each page prints with.
//
// The pass reads only type bytes, device-mode records and page headers; each page's drawing records are passed over
// by the page's length. Consecutive pages with equal settings share one settings block, so the driver is reset only
// where the settings really change.
#pragma once

#include "src/spool/despool/errors.h"
#include "src/spool/despool/journal_reader.h"
#include "src/spool/protocol.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace drainer {

// What the page table asks of the driver context.
class SettingsDriver {
public:
    virtual ~SettingsDriver() = default;
    // Lets the driver merge a device mode with itself (DM_COPY | DM_MODIFY). A negative result refuses it.
    virtual int mergeSettings(std::span<std::uint8_t> devmode) = 0;
    // Switches the open driver context to other settings inside the job.
    virtual Error resetDevice(std::span<const std::uint8_t> devmode) = 0;
    virtual bool supportsCopyCount() = 0;
    virtual Error setCopyCount(std::uint16_t copies) = 0;
};

using Settings = std::shared_ptr<const std::vector<std::uint8_t>>;

struct PageEntry {
    std::uint32_t recordOffset = 0; // the page-start type byte
    std::uint32_t dataOffset = 0;   // the first record after the page header
    Settings settings;
    std::uint16_t copies = 0;
};

// Where the print order goes next.
struct PageStep {
    bool again = false; // print the same page once more
    bool more = false;  // another page follows
};

// Requests of nextPage besides a sheet number from 1 up.
inline constexpr int kNextPage = 0;

class PageTable {
public:
    // The table of a 16-bit program had to fit in one segment.
    static constexpr std::uint16_t kMostPages = 4680;

    // Reads the pages from the reader's position (just after the job header). On success the reader stands at the
    // first page to print, and `jobDevmode` holds that page's settings, with which the driver is to be enabled.
    Error build(JournalReader& reader, SettingsDriver& driver, std::span<std::uint8_t> jobDevmode,
                std::uint16_t pageCount, const std::optional<spool::JournalColorBlock>& colorBlock);

    // At a page start: switches the driver to the page's settings and copy count, and seeks to the page's record.
    Error preparePage(JournalReader& reader, SettingsDriver& driver);

    // Moves the print position: kNextPage, spool::kJumpReprintPage, spool::kJumpRestartDocument, or a sheet number.
    PageStep nextPage(int request, SettingsDriver& driver);

    std::uint16_t pageCount() const { return pageCount_; }
    const PageEntry& entry(std::uint16_t page) const { return entries_.at(page); }
    std::uint16_t currentPage() const { return currentPage_; }
    std::uint16_t currentCopy() const { return currentCopy_; }
    std::uint16_t sheet() const { return sheet_; }
    std::uint32_t totalSheets() const { return totalSheets_; }
    std::uint16_t jobCopies() const { return jobCopies_; }
    bool collates() const { return collate_; }
    bool reversed() const { return reverse_; }
    const Settings& currentSettings() const { return currentSettings_; }

private:
    struct ColourClass {
        int pageClass = -1;
        int colourState = -1;
        std::uint16_t colourLevel = 0;
        bool operator==(const ColourClass&) const = default;
    };
    struct Position {
        std::uint16_t page;
        std::uint16_t copy;
        std::uint16_t sheet;
    };

    Error readPage(JournalReader& reader, SettingsDriver& driver, std::uint16_t page);
    Error newSettings(SettingsDriver& driver, const ColourClass& colour, Settings& made);
    void restart();
    PageStep step(int request, SettingsDriver& driver);
    std::uint16_t firstPage() const { return reverse_ ? pageCount_ : 1; }

    std::vector<PageEntry> entries_; // entry 0: the job header's settings
    std::uint16_t pageCount_ = 0;
    std::uint16_t jobCopies_ = 1;
    bool collate_ = false;
    bool reverse_ = false;
    std::uint32_t totalSheets_ = 0;
    std::optional<spool::JournalColorBlock> colorBlock_;
    Settings currentSettings_;

    // Only while the table is built.
    std::vector<std::uint8_t> working_;
    std::vector<std::uint8_t> scratch_;
    bool settingsChanged_ = false;
    ColourClass previousColour_;

    std::uint16_t currentPage_ = 0;
    std::uint16_t currentCopy_ = 0;
    std::uint16_t sheet_ = 0;
};

} // namespace drainer
