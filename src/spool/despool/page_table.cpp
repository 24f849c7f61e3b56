#include "src/spool/despool/page_table.h"

#include "platform/gdi/ddi.h"

#include <algorithm>
#include <cstring>

namespace drainer {

using spool::RecordType;

namespace {

// Words of the driver's private device mode that the colour analysis sets, and its job-order byte.
constexpr std::size_t kPrintQualityWord = 160;
constexpr std::size_t kColourFormatWord = 162;
constexpr std::size_t kRenderTypeWord = 164;
constexpr std::size_t kDocumentTypeWord = 166;
constexpr std::size_t kJobOrderByte = 168;
constexpr std::uint8_t kCollateBit = 1 << 0;
constexpr std::uint8_t kReverseBit = 1 << 1;
// The override entries of the colour block hold their three words in this order.
constexpr std::size_t kOverrideWords[3] = {kColourFormatWord, kPrintQualityWord, kRenderTypeWord};
constexpr std::int16_t kKeepValue = -1;
constexpr std::uint16_t kColourStateMask = 3;
constexpr std::int16_t kMonochrome = 1;
constexpr std::int16_t kColour = 2;

template <class Value>
Value fieldAt(std::span<const std::uint8_t> devmode, std::size_t offset)
{
    Value value;
    std::memcpy(&value, devmode.data() + offset, sizeof value);
    return value;
}

template <class Value>
void setFieldAt(std::span<std::uint8_t> devmode, std::size_t offset, Value value)
{
    std::memcpy(devmode.data() + offset, &value, sizeof value);
}

std::uint16_t copiesOf(std::span<const std::uint8_t> devmode)
{
    return std::uint16_t(fieldAt<std::int16_t>(devmode, offsetof(win::DEVMODE, dmCopies)));
}

std::size_t declaredSize(std::span<const std::uint8_t> devmode)
{
    return std::size_t(fieldAt<std::uint16_t>(devmode, offsetof(win::DEVMODE, dmSize))) +
           fieldAt<std::uint16_t>(devmode, offsetof(win::DEVMODE, dmDriverExtra));
}

} // namespace

Error PageTable::build(JournalReader& reader, SettingsDriver& driver, std::span<std::uint8_t> jobDevmode,
                       std::uint16_t pageCount, const std::optional<spool::JournalColorBlock>& colorBlock)
{
    if (jobDevmode.size() < kSmallestJobDevMode)
        return Error::BadRecord;
    pageCount_ = pageCount;
    totalSheets_ = 0;
    jobCopies_ = copiesOf(jobDevmode);
    collate_ = (jobDevmode[kJobOrderByte] & kCollateBit) != 0;
    reverse_ = (jobDevmode[kJobOrderByte] & kReverseBit) != 0;
    colorBlock_ = colorBlock;
    if (pageCount > kMostPages)
        return Error::OutOfMemory;

    working_.assign(jobDevmode.begin(), jobDevmode.end());
    scratch_.assign(jobDevmode.size(), 0);
    entries_.assign(std::size_t(pageCount) + 1, PageEntry{});
    entries_[0].settings = std::make_shared<const std::vector<std::uint8_t>>(working_);
    settingsChanged_ = false;
    previousColour_ = {};
    if (colorBlock_ && colorBlock_->autoColor == 0)
        previousColour_.colourState = colorBlock_->fixedState & kColourStateMask;

    for (std::uint16_t page = 1; page <= pageCount; ++page)
        if (const auto error = readPage(reader, driver, page); failed(error))
            return error;
    working_ = {};
    scratch_ = {};

    restart();
    const auto& first = entries_[currentPage_];
    currentSettings_ = first.settings;
    std::copy(currentSettings_->begin(), currentSettings_->end(), jobDevmode.begin());
    if (!collate_)
        jobCopies_ = copiesOf(*currentSettings_);
    return reader.seek(first.recordOffset);
}

Error PageTable::readPage(JournalReader& reader, SettingsDriver& driver, std::uint16_t page)
{
    // Device-mode records may come before the page start; each replaces the settings of the pages that follow.
    for (;;) {
        RecordType type{};
        if (const auto error = reader.readType(type); failed(error))
            return error;
        if (type == RecordType::PageStart)
            break;
        if (type != RecordType::DevMode)
            return Error::BadRecord;
        spool::JournalDevModeHeader header{};
        if (const auto error = reader.read(header); failed(error))
            return error;
        if (header.length != scratch_.size())
            return Error::BadRecord;
        if (const auto error = reader.read(std::span(scratch_)); failed(error))
            return error;
        if (declaredSize(scratch_) != scratch_.size())
            return Error::BadRecord;
        if (scratch_ != working_) {
            working_ = scratch_;
            settingsChanged_ = true;
        }
    }

    auto& entry = entries_[page];
    entry.recordOffset = reader.tell() - 1;
    spool::JournalPageHeader header{};
    if (const auto error = reader.read(header); failed(error))
        return error;
    if (header.pageClass >= spool::kPageClasses)
        return Error::BadRecord;
    if (colorBlock_ && colorBlock_->autoColor == 0)
        header.colorFlags =
            std::uint16_t((header.colorFlags & ~kColourStateMask) | (colorBlock_->fixedState & kColourStateMask));
    const ColourClass colour{header.pageClass, header.colorFlags & kColourStateMask, header.colorLevel};
    if (colorBlock_ && colour.colourState >= spool::kColourStates)
        return Error::BadRecord;

    if (settingsChanged_ || (colorBlock_ && colour != previousColour_)) {
        if (const auto error = newSettings(driver, colour, entry.settings); failed(error))
            return error;
    } else {
        entry.settings = entries_[page - 1u].settings;
    }

    // With collation every page takes the first page's count.
    if (!collate_ || page == 1)
        jobCopies_ = header.copies;
    entry.copies = jobCopies_;
    totalSheets_ += jobCopies_;

    entry.dataOffset = reader.tell();
    const std::uint64_t next = std::uint64_t(entry.dataOffset) + header.pageLength;
    if (next > UINT32_MAX)
        return Error::BadRecord;
    return reader.seek(std::uint32_t(next));
}

Error PageTable::newSettings(SettingsDriver& driver, const ColourClass& colour, Settings& made)
{
    auto settings = working_;
    if (colorBlock_) {
        previousColour_ = colour;
        const std::span<std::uint8_t> devmode(settings);
        const auto fields = fieldAt<std::uint32_t>(devmode, offsetof(win::DEVMODE, dmFields));
        setFieldAt<std::uint32_t>(devmode, offsetof(win::DEVMODE, dmFields), fields & ~win::DM_COLOR);
        setFieldAt<std::int16_t>(devmode, kDocumentTypeWord, -1);
        const auto& overrides = colorBlock_->overrides[colour.pageClass][colour.colourState];
        for (std::size_t k = 0; k < std::size(kOverrideWords); ++k)
            if (overrides[k] != kKeepValue)
                setFieldAt<std::int16_t>(devmode, kOverrideWords[k], overrides[k]);
        setFieldAt<std::uint32_t>(devmode, offsetof(win::DEVMODE, dmICMIntent), colour.colourLevel);
        if (driver.mergeSettings(devmode) < 0)
            return Error::DrawingFailed;
        setFieldAt<std::int16_t>(devmode, offsetof(win::DEVMODE, dmColor),
                                 colour.colourState == 1 ? kColour : kMonochrome);
    }
    made = std::make_shared<const std::vector<std::uint8_t>>(std::move(settings));
    return Error::None;
}

Error PageTable::preparePage(JournalReader& reader, SettingsDriver& driver)
{
    const auto& page = entries_.at(currentPage_);
    if (page.settings != currentSettings_) {
        if (const auto error = driver.resetDevice(*page.settings); failed(error))
            return error;
        currentSettings_ = page.settings;
        if (!collate_)
            jobCopies_ = copiesOf(*currentSettings_);
    }
    if (!collate_ && page.copies != jobCopies_ && driver.supportsCopyCount())
        if (const auto error = driver.setCopyCount(page.copies); failed(error))
            return error;
    jobCopies_ = page.copies;
    return reader.seek(page.recordOffset);
}

void PageTable::restart()
{
    currentPage_ = firstPage();
    currentCopy_ = 1;
    sheet_ = 1;
}

PageStep PageTable::nextPage(int request, SettingsDriver& driver)
{
    if (request == spool::kJumpRestartDocument) {
        restart();
        return {.again = false, .more = true};
    }
    if (request > 0) {
        // A sheet beyond the job is its last sheet.
        const auto target = std::min<std::uint32_t>(std::uint32_t(request), std::max<std::uint32_t>(totalSheets_, 1));
        restart();
        while (sheet_ < target) {
            const Position before{currentPage_, currentCopy_, sheet_};
            const auto moved = step(kNextPage, driver);
            if (!moved.again && !moved.more) {
                currentPage_ = before.page;
                currentCopy_ = before.copy;
                sheet_ = before.sheet;
                break;
            }
        }
        return {.again = false, .more = true};
    }
    return step(request, driver);
}

PageStep PageTable::step(int request, SettingsDriver& driver)
{
    const bool reprint = request == spool::kJumpReprintPage;
    if (!reprint)
        ++sheet_;
    if (!collate_) {
        const bool driverCopies = driver.supportsCopyCount();
        const std::uint16_t copies = entries_.at(currentPage_).copies;
        if (reprint)
            --currentCopy_;
        else if (driverCopies && copies > 1)
            sheet_ = std::uint16_t(sheet_ + copies - 1); // the driver prints them all in one pass
        if (currentCopy_ == 0 || !driverCopies) {
            ++currentCopy_;
            if (currentCopy_ <= copies)
                return {.again = true, .more = false};
        }
        currentCopy_ = 1;
    }
    int page = currentPage_;
    if (!reprint)
        page += reverse_ ? -1 : 1;
    if (page >= 1 && page <= pageCount_) {
        currentPage_ = std::uint16_t(page);
        return {.again = false, .more = true};
    }
    if (!collate_)
        return {};
    ++currentCopy_;
    if (currentCopy_ > jobCopies_)
        return {};
    currentPage_ = firstPage();
    return {.again = false, .more = true};
}

} // namespace drainer
