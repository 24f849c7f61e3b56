/*
 * Reports and changes the print settings held in a context's device mode, one item at a time.
 * GetRange tells which values an item can take, GetData reads its present value and SetData
 * changes it; these three check the context's size and then work through DeviceMode, which reads
 * and writes the context's own bytes. Limits and page measurements come from the driver, while
 * papers, media and print modes come from the tables. One setting often occupies several words, so
 * setPaper() and applyMode() write the related words together. SetData checks an item's argument
 * before its first write, so a refused argument leaves the device mode as it was.
 */
#include "src/devmodeapi/items.h"

#include "platform/gdi/ddi.h"
#include "src/devmodeapi/modeset_tables.h"

#include <algorithm>
#include <cstring>

namespace modeset {

namespace {

constexpr std::int16_t kCustomSize = 256;
constexpr std::int16_t kCustomWidthUnits = 5952; // A4 in 1/720 inch
constexpr std::int16_t kCustomLengthUnits = 8418;
// Offsets below this lie in the public part of the device mode; those from here on lie in the
// private part, which is placed separately.
constexpr std::size_t kPublicBytes = 148;

// Byte offsets in the 276-byte device mode.
namespace at {
constexpr std::size_t Fields = 40;
constexpr std::size_t Orientation = 44;
constexpr std::size_t PaperSize = 46;
constexpr std::size_t PaperLength = 48;
constexpr std::size_t PaperWidth = 50;
constexpr std::size_t Copies = 54;
constexpr std::size_t DefaultSource = 56;
constexpr std::size_t PrintQuality = 58;
constexpr std::size_t Colour = 60;
constexpr std::size_t YResolution = 64;
constexpr std::size_t Collate = 68;
constexpr std::size_t IcmIntent = 128;
constexpr std::size_t MediaType = 132;
constexpr std::size_t DitherType = 136;
constexpr std::size_t CustomWidth = 148;
constexpr std::size_t CustomLength = 150;
constexpr std::size_t SourceIndex = 152;
constexpr std::size_t MediaIndex = 154;
constexpr std::size_t PaperIndex = 156;
constexpr std::size_t Resolution = 158;
constexpr std::size_t Quality = 160;
constexpr std::size_t ColourFormat = 162;
constexpr std::size_t Render = 164;
constexpr std::size_t DocumentType = 166;
constexpr std::size_t Flags = 168;
constexpr std::size_t IsCurrentSetting = 250;
constexpr std::size_t SettingMethod = 252;
constexpr std::size_t ManualIndex = 254;
constexpr std::size_t ResolutionLevel = 256;
constexpr std::size_t FinestDetail = 258;
constexpr std::size_t Mirror = 260;
constexpr std::size_t ColourManagement = 262;
constexpr std::size_t MaximumArea = 264;
constexpr std::size_t SlidePosition = 266;
constexpr std::size_t FullOverlap = 268;
constexpr std::size_t Passes = 270;
constexpr std::size_t StandardArea = 272;
constexpr std::size_t PrintMode = 274;
} // namespace at

// The context's device mode: the public part at its offset, the private words at theirs.
class DeviceMode {
public:
    // This is a view and not a copy: both parts are found by byte offsets from the start of the
    // context, so the context must outlive the object and every setter changes it at once. Check
    // usable() first, since nothing here tests the offsets.
    explicit DeviceMode(ModesetContext& context)
        : base_(reinterpret_cast<std::uint8_t*>(&context)), public_(base_ + context.deviceModeOffset),
          private_(base_ + context.privateOffset)
    {
    }

    std::uint16_t word(std::size_t offset) const
    {
        std::uint16_t value;
        // Copying the bytes avoids any demand on the alignment of the field within the context.
        std::memcpy(&value, place(offset), sizeof value);
        return value;
    }
    std::int16_t signedWord(std::size_t offset) const { return std::int16_t(word(offset)); }
    std::uint32_t dword(std::size_t offset) const
    {
        std::uint32_t value;
        std::memcpy(&value, place(offset), sizeof value);
        return value;
    }
    void setWord(std::size_t offset, int value)
    {
        const auto v = std::uint16_t(value);
        std::memcpy(place(offset), &v, sizeof v);
    }
    void setDword(std::size_t offset, std::uint32_t value) { std::memcpy(place(offset), &value, sizeof value); }
    // The other 15 bits of the word are kept, because only bit 0 carries the flag.
    void setBit0(std::size_t offset, bool on) { setWord(offset, (word(offset) & ~1u) | (on ? 1u : 0u)); }
    bool bit0(std::size_t offset) const { return word(offset) & 1u; }
    bool hasField(std::uint32_t field) const { return dword(at::Fields) & field; }

private:
    std::uint8_t* place(std::size_t offset) const
    {
        // Offset 46 is byte 46 of the public part, while offset 152 is byte 4 of the private part
        // (152 - 148).
        return offset < kPublicBytes ? public_ + offset : private_ + (offset - kPublicBytes);
    }

    std::uint8_t* base_;
    std::uint8_t* public_;
    std::uint8_t* private_;
};

bool usable(const ModesetContext* context)
{
    // The size is the only mark tested; a context whose device mode has another size would have
    // its fields elsewhere than the offsets above say.
    return context && context->deviceModeSize == kDeviceModeBytes;
}

// v x 254 / dpi, rounded half up by the remainder's first decimal.
std::uint16_t pixelsToTenthMillimetres(int value, int dpi)
{
    // For 4960 pixels at 600 dpi the quotient is 2099 with remainder 440; the first decimal is 7,
    // so the result is 2100. The caller must rule out a dpi of 0.
    const int product = value * 254;
    int result = product / dpi;
    if ((product % dpi) * 10 / dpi >= 5)
        ++result;
    return std::uint16_t(result);
}

// Converts tenths of a millimetre to 1/720 inch with the same rounding: 1000 gives 2834 with
// remainder 164, whose first decimal is 6, so the result is 2835.
std::int16_t tenthMillimetresToUnits(int value)
{
    const int product = value * 720;
    int result = product / 254;
    if ((product % 254) * 10 / 254 >= 5)
        ++result;
    return std::int16_t(result);
}

const PaperSource* sourceAt(std::size_t index)
{
    const auto sources = paperSources();
    // The index usually comes straight from a word of the device mode, so one beyond the list
    // yields null instead of a bad reference.
    return index < sources.size() ? &sources[index] : nullptr;
}

const PaperRecord* paperOf(const PaperSource& source, std::int16_t id)
{
    const auto found = std::ranges::find(source.papers, id, &PaperRecord::id);
    return found == source.papers.end() ? nullptr : &*found;
}

// The paper record index of a paper for the area flags; a variant that does not exist forces the flags that make
// the first one apply. -1 for an unknown paper.
int variantIndex(const PaperSource& source, std::int16_t id, bool& maximumArea, bool& standardArea)
{
    const auto* paper = paperOf(source, id);
    if (!paper)
        return -1;
    // The four entries of a paper's index are: 0 for both flags set, 1 for the standard area
    // alone, 2 for the maximum area alone, and 3 for neither. An entry of -1 means that the paper
    // lacks that variant.
    int variant = 3;
    if (maximumArea && standardArea)
        variant = 0;
    else if (standardArea)
        variant = 1;
    else if (maximumArea)
        variant = 2;
    if (paper->index[variant] != -1)
        return paper->index[variant];
    // The fallback is entry 0, which stands for both flags, so whichever flag was clear is now
    // set. If neither was set and entry 3 is -1, both become true and the caller has to store them
    // along with the index.
    if (variant == 1 || variant == 3)
        maximumArea = true;
    if (variant == 2 || variant == 3)
        standardArea = true;
    return paper->index[0];
}

// Whether the paper has the variant without the maximum area, for the current standard-area flag.
bool hasStandardVariant(const PaperSource& source, std::int16_t id, bool standardArea)
{
    const auto* paper = paperOf(source, id);
    // Entries 1 and 3 are the two without the maximum area; the standard-area flag picks between
    // them.
    return paper && paper->index[standardArea ? 1 : 3] != -1;
}

const PaperSize* sizeOf(std::int16_t id)
{
    const auto list = paperSizeList();
    const auto found = std::ranges::find(list, id, &PaperSize::id);
    return found == list.end() ? nullptr : &*found;
}

const Medium* mediumWithId(std::uint16_t id)
{
    const auto list = mediaList();
    const auto found = std::ranges::find(list, id, &Medium::id);
    return found == list.end() ? nullptr : &*found;
}

const Medium* mediumAt(std::size_t index)
{
    const auto list = mediaList();
    return index < list.size() ? &list[index] : nullptr;
}

// Moves the device mode to another paper of the given source. The paper index, area flags, size,
// custom size and collation are written together, after the lookups have succeeded, so a failure
// changes nothing.
std::int32_t setPaper(DeviceMode& dm, const PaperSource& source, const PaperChoice& choice)
{
    bool maximumArea = dm.bit0(at::MaximumArea);
    bool standardArea = dm.bit0(at::StandardArea);
    const auto index = variantIndex(source, std::int16_t(choice.paperId), maximumArea, standardArea);
    const auto* size = sizeOf(std::int16_t(choice.paperId));
    // The custom paper may be missing from the size list because its measurements come from the
    // choice; any other paper needs an entry there.
    if (index < 0 || (!size && choice.paperId != kCustomSize))
        return BadArgument;
    // This cannot be null here, since variantIndex() returns -1 for a paper that the source does
    // not list.
    const auto* paper = paperOf(source, std::int16_t(choice.paperId));
    dm.setWord(at::PaperIndex, index);
    dm.setBit0(at::MaximumArea, maximumArea);
    dm.setBit0(at::StandardArea, standardArea);
    dm.setWord(at::PaperSize, choice.paperId);
    if (size) {
        dm.setWord(at::PaperWidth, size->width);
        dm.setWord(at::PaperLength, size->length);
    }
    // Each change of paper first puts the custom size back to its A4 default; a custom choice
    // overwrites it below.
    dm.setWord(at::CustomWidth, kCustomWidthUnits);
    dm.setWord(at::CustomLength, kCustomLengthUnits);
    // Collation is held twice, in the public field and in bit 0 of the private flags, and the two
    // must agree.
    dm.setWord(at::Collate, paper->collate ? 1 : 0);
    dm.setBit0(at::Flags, paper->collate != 0);
    if (choice.paperId == kCustomSize) {
        // The public fields keep the size in tenths of a millimetre as given, and the private ones
        // hold the same size in 1/720 inch: a width of 1000 is stored as 1000 and as 2835.
        dm.setWord(at::PaperWidth, choice.customWidth);
        dm.setWord(at::PaperLength, choice.customLength);
        dm.setWord(at::CustomWidth, tenthMillimetresToUnits(choice.customWidth));
        dm.setWord(at::CustomLength, tenthMillimetresToUnits(choice.customLength));
    }
    return Ok;
}

std::int16_t mirrorOf(std::uint32_t mediaType)
{
    return mediaType == 261 || mediaType == 266 ? 1 : 0;
}

// Copies the parts of a mode record that manual modes and presets share. Colour management and
// slide position are left to the callers, which treat them differently, as are the medium, the
// colour and the setting method.
void applyMode(DeviceMode& dm, const ModeRecord& record)
{
    // Narrowing to 16 bits first keeps the upper half of the dword zero: -1 is stored as 65535 and
    // not as 0xFFFFFFFF.
    dm.setDword(at::DitherType, std::uint16_t(record.ditherType));
    // A dither type without a render value stores -1, which reads back as 65535 through word().
    dm.setWord(at::Render, renderOfDitherType(std::uint16_t(record.ditherType)).value_or(-1));
    dm.setDword(at::IcmIntent, std::uint16_t(record.icmIntent));
    dm.setWord(at::DocumentType, record.documentType);
    dm.setWord(at::Resolution, record.resolution);
    dm.setWord(at::ResolutionLevel, record.resolutionLevel);
    dm.setWord(at::FinestDetail, record.finestDetail);
    dm.setWord(at::Quality, record.quality);
    dm.setWord(at::FullOverlap, record.fullOverlap);
    // This is bit 1 of the full-overlap value: 2 and 3 give 1, while 0 and 1 give 0.
    dm.setWord(at::Passes, (record.fullOverlap >> 1) & 1);
    dm.setWord(at::PrintMode, record.printMode);
    dm.setWord(at::PrintQuality, record.printQualityDpi);
    dm.setWord(at::YResolution, record.yResolution);
}

std::int32_t capabilityOrUnsupported(DriverAccess& driver, ModesetContext& context, win::WORD index, void* output)
{
    const auto answer = driver.capabilities(context, index, output);
    // Only -1 is translated, the driver's answer for a failure; other answers pass through, so
    // callers test for a negative result.
    return answer == -1 ? std::int32_t(Unsupported) : answer;
}

} // namespace

// Fills the caller's buffer with the default device mode for the context's layout; the settings in
// the context are not read. The buffer must hold kDeviceModeBytes, and bytes 0 to 31 and 184 to
// 247 of it keep their contents.
win::INT GetOrgDevMode(const ModesetContext* context, void* deviceMode)
{
    if (!usable(context) || !deviceMode)
        return 0;
    const auto defaults = defaultDeviceMode(context->layout != 0);
    auto* out = static_cast<std::uint8_t*>(deviceMode);
    // The device name and the model and port names stay as the caller had them.
    std::memcpy(out + 32, defaults.data() + 32, 184 - 32);
    std::memcpy(out + 248, defaults.data() + 248, kDeviceModeBytes - 248);
    return 1;
}

// Returns the record's size whether or not a buffer is given, so a caller can pass null to learn
// how much room it needs.
win::INT GetDrivInfo(const ModesetContext* context, DriverInfoRecord* buffer)
{
    if (!context)
        return 0;
    if (buffer) {
        // The braces zero the name, and the copy stops one byte short of its end, so the text is
        // terminated at any length.
        DriverInfoRecord record{48, {}};
        std::strncpy(record.device, "NORIK Corvex COLOR 5290", sizeof record.device - 1);
        *buffer = record;
    }
    return win::INT(sizeof(DriverInfoRecord));
}

win::INT GetCmdLevel(const ModesetContext* context, win::WORD item)
{
    if (!context)
        return 0;
    // An item number outside the enumeration matches no case and ends at -1, which differs from
    // the 0 for a null context.
    switch (Item(item)) {
    case Item::Orientation:
        return 1;
    case Item::Copies:
    case Item::Paper:
    case Item::PaperSource:
    case Item::Colour:
    case Item::Media:
    case Item::PrintMode:
        return 2;
    case Item::StandardArea:
    case Item::PresetPrintMode:
        return 3;
    }
    return -1;
}

// The item decides what `range` points to: a single word, or a PaperRange, ListRange or
// PresetRange. For lists a caller can leave the id pointer null to get the count, then call again
// with room for that many ids. Orientation and unknown items give Failed.
std::int32_t GetRange(ModesetContext* context, win::WORD item, void* range, DriverAccess& driver)
{
    if (!usable(context) || !range)
        return BadArgument;
    DeviceMode dm(*context);
    switch (Item(item)) {
    case Item::Copies: {
        const auto copies = capabilityOrUnsupported(driver, *context, win::DC_COPIES, nullptr);
        if (copies < 0)
            return copies;
        *static_cast<std::uint16_t*>(range) = std::uint16_t(copies);
        return Ok;
    }
    case Item::Paper: {
        auto& out = *static_cast<PaperRange*>(range);
        const auto largest = capabilityOrUnsupported(driver, *context, win::DC_MAXEXTENT, nullptr);
        const auto smallest = capabilityOrUnsupported(driver, *context, win::DC_MINEXTENT, nullptr);
        const auto papers = capabilityOrUnsupported(driver, *context, win::DC_PAPERS, nullptr);
        const auto* source = sourceAt(dm.word(at::SourceIndex));
        // The driver's paper count must match the table of the current source; otherwise the ids
        // it reports would not describe the papers that SetData accepts.
        if (largest < 0 || smallest < 0 || papers < 0 || !source || std::size_t(papers) != source->papers.size())
            return Unsupported;
        // Each extent answer packs the width in its low word and the length in its high word.
        out.largestWidth = win::LOWORD(std::uint32_t(largest));
        out.largestLength = win::HIWORD(std::uint32_t(largest));
        out.smallestWidth = win::LOWORD(std::uint32_t(smallest));
        out.smallestLength = win::HIWORD(std::uint32_t(smallest));
        out.paperCount = std::uint16_t(papers);
        if (out.paperIds && capabilityOrUnsupported(driver, *context, win::DC_PAPERS, out.paperIds) < 0)
            return Unsupported;
        return Ok;
    }
    case Item::PaperSource: {
        auto& out = *static_cast<ListRange*>(range);
        const auto bins = capabilityOrUnsupported(driver, *context, win::DC_BINS, nullptr);
        if (bins < 0)
            return bins;
        out.count = std::uint16_t(bins);
        out.itemSize = 2;
        // The count above came from a call without a buffer; this second call fills the ids, and
        // the caller's array must already have room for them.
        if (out.ids && capabilityOrUnsupported(driver, *context, win::DC_BINS, out.ids) < 0)
            return Unsupported;
        return Ok;
    }
    case Item::Colour:
        *static_cast<std::uint16_t*>(range) = 2;
        return Ok;
    case Item::Media: {
        auto& out = *static_cast<ListRange*>(range);
        out.count = std::uint16_t(mediaList().size());
        out.itemSize = 2;
        // The media come from the table and not from the driver, so this item cannot fail once the
        // arguments are accepted.
        if (out.ids)
            std::ranges::transform(mediaList(), out.ids, [](const Medium& m) { return m.id; });
        return Ok;
    }
    case Item::PrintMode:
        *static_cast<std::uint16_t*>(range) = 3;
        return Ok;
    // The answer is 1 when the current paper can be printed without the maximum area, which is the
    // condition SetData puts on a value of 1 for this item.
    case Item::StandardArea: {
        const auto* source = sourceAt(dm.word(at::SourceIndex));
        *static_cast<std::uint16_t*>(range) =
            source && hasStandardVariant(*source, dm.signedWord(at::PaperSize), dm.bit0(at::StandardArea)) ? 1 : 0;
        return Ok;
    }
    case Item::PresetPrintMode: {
        auto& out = *static_cast<PresetRange*>(range);
        std::uint16_t count = 0;
        for (std::size_t i = 0; i < mediaList().size(); ++i) {
            // The position of a medium in the list is also its row in the preset table. Media
            // without a preset are skipped and the ids are packed: if only rows 0 and 2 exist,
            // their ids go to places 0 and 1 and the count is 2.
            if (!modeRecord(ModeTable::Presets, i).exists())
                continue;
            if (out.mediaIds)
                out.mediaIds[count] = mediaList()[i].id;
            ++count;
        }
        out.count = count;
        out.itemSize = 2;
        out.reserved[0] = out.reserved[1] = 0;
        return Ok;
    }
    case Item::Orientation:
        break;
    }
    return Failed;
}

// The item decides what `data` points to. Copies, orientation, paper and colour are reported only
// when the device mode's field bits declare them; the other items are read without that test.
win::INT GetData(ModesetContext* context, win::WORD item, void* data, DriverAccess& driver)
{
    if (!usable(context) || !data)
        return BadArgument;
    DeviceMode dm(*context);
    auto* word = static_cast<std::uint16_t*>(data);
    switch (Item(item)) {
    case Item::Copies:
        if (!dm.hasField(win::DM_COPIES))
            return Unsupported;
        *word = dm.word(at::Copies);
        return Ok;
    case Item::Orientation:
        if (!dm.hasField(win::DM_ORIENTATION))
            return Unsupported;
        *word = dm.word(at::Orientation);
        return Ok;
    case Item::Paper: {
        if (!dm.hasField(win::DM_PAPERSIZE))
            return Unsupported;
        const auto page = driver.physicalPage(*context);
        // The resolutions are divisors in the conversions below, so a zero or negative one is
        // turned away here.
        if (!page || page->dpiX <= 0 || page->dpiY <= 0)
            return Unsupported;
        auto& out = *static_cast<PaperData*>(data);
        out.physicalWidth = pixelsToTenthMillimetres(page->pageWidth, page->dpiX);
        out.physicalHeight = pixelsToTenthMillimetres(page->pageHeight, page->dpiY);
        out.printableWidth = pixelsToTenthMillimetres(page->printableWidth, page->dpiX);
        out.printableHeight = pixelsToTenthMillimetres(page->printableHeight, page->dpiY);
        out.offsetX = pixelsToTenthMillimetres(page->offsetX, page->dpiX);
        out.offsetY = pixelsToTenthMillimetres(page->offsetY, page->dpiY);
        out.paperSize = dm.word(at::PaperSize);
        out.reserved = 0;
        return Ok;
    }
    case Item::PaperSource:
        *word = dm.word(at::DefaultSource);
        return Ok;
    case Item::Colour:
        if (!dm.hasField(win::DM_COLOR))
            return Unsupported;
        *word = dm.word(at::Colour);
        return Ok;
    case Item::Media: {
        const auto* medium = mediumAt(dm.word(at::MediaIndex));
        if (!medium)
            return BadArgument;
        *word = medium->id;
        return Ok;
    }
    case Item::PrintMode: {
        auto& out = *static_cast<PrintModeData*>(data);
        const auto* medium = mediumAt(dm.word(at::MediaIndex));
        // This check also covers the mode record lookup below, which uses the same media index as
        // its row.
        if (!medium)
            return BadArgument;
        out.mediaId = medium->id;
        out.colour = dm.word(at::Colour);
        // Any setting method other than 0 is reported as mode 0 with class 0; only method 0, which
        // SetData writes for a manual mode, has a class to report.
        if (dm.word(at::SettingMethod) != 0) {
            out.mode = 0;
            out.modeClass = 0;
            return Ok;
        }
        out.mode = 1;
        out.modeClass = 1;
        const auto position = dm.signedWord(at::SlidePosition);
        // A slide position outside 0 to 2 has no table of its own, so the class stays at the 1 set
        // above.
        if (position < 0 || position > 2)
            return Ok;
        const auto& record =
            modeRecord(modeTableOf(position + 1, dm.word(at::Colour) == win::DMCOLOR_COLOR), dm.word(at::MediaIndex));
        // The class comes from the record and not from the stored position. With position 2 the
        // table of class 3 is read; if its record holds 1, the class reported is 2, and if it
        // holds -1, the class is 1.
        out.modeClass = std::uint16_t(record.slidePosition == -1 ? 1 : record.slidePosition + 1);
        return Ok;
    }
    // The sense is reversed against the stored flag: 0 means that the maximum area is on, as in
    // SetData.
    case Item::StandardArea:
        *word = dm.bit0(at::MaximumArea) ? 0 : 1;
        return Ok;
    case Item::PresetPrintMode: {
        auto& out = *static_cast<PresetData*>(data);
        const auto* medium = mediumAt(dm.word(at::MediaIndex));
        if (!medium)
            return BadArgument;
        // The four words tested are ones that SetData writes as 1 for a preset. Choosing a manual
        // mode sets the method to 0, which ends the preset.
        out.inForce = dm.word(at::SettingMethod) == 1 && dm.word(at::IsCurrentSetting) == 1 &&
                              dm.word(at::ManualIndex) == 1 && dm.word(at::ColourManagement) == 1
                          ? 1
                          : 0;
        out.mediaId = medium->id;
        return Ok;
    }
    }
    return Failed;
}

// For copies, orientation, paper source and standard area `argument` is a number; for paper, print
// mode and preset it is a pointer to the matching structure.
std::int32_t SetData(ModesetContext* context, win::WORD item, std::intptr_t argument, DriverAccess& driver)
{
    if (!usable(context))
        return BadArgument;
    DeviceMode dm(*context);
    // Only the number items use this; for the pointer items the low word means nothing and
    // `argument` is read whole.
    const auto value = win::LOWORD(std::uint32_t(argument));
    switch (Item(item)) {
    case Item::Copies: {
        const auto maximum = capabilityOrUnsupported(driver, *context, win::DC_COPIES, nullptr);
        if (maximum < 0)
            return maximum;
        // Both ends are allowed: with a maximum of 99, 1 and 99 are accepted while 0 and 100 are
        // refused.
        if (value < 1 || value > maximum)
            return BadArgument;
        if (!dm.hasField(win::DM_COPIES))
            return Unsupported;
        dm.setWord(at::Copies, value);
        return Ok;
    }
    case Item::Orientation:
        if (value != 1 && value != 2)
            return BadArgument;
        if (!dm.hasField(win::DM_ORIENTATION))
            return Unsupported;
        dm.setWord(at::Orientation, value);
        return Ok;
    case Item::Paper: {
        const auto* choice = reinterpret_cast<const PaperChoice*>(argument);
        const auto* source = sourceAt(dm.word(at::SourceIndex));
        // The paper must belong to the source now in force, so to choose a paper that only another
        // source has, set the source first.
        if (!choice || !source || !paperOf(*source, std::int16_t(choice->paperId)))
            return BadArgument;
        if (choice->paperId == kCustomSize) {
            const auto largest = capabilityOrUnsupported(driver, *context, win::DC_MAXEXTENT, nullptr);
            const auto smallest = capabilityOrUnsupported(driver, *context, win::DC_MINEXTENT, nullptr);
            if (largest < 0 || smallest < 0)
                return Unsupported;
            // The custom size is compared with the driver's limits in the units the caller gave,
            // and the limits themselves are allowed.
            if (choice->customWidth < win::LOWORD(std::uint32_t(smallest)) ||
                choice->customWidth > win::LOWORD(std::uint32_t(largest)) ||
                choice->customLength < win::HIWORD(std::uint32_t(smallest)) ||
                choice->customLength > win::HIWORD(std::uint32_t(largest)))
                return BadArgument;
        }
        if (!dm.hasField(win::DM_PAPERSIZE))
            return Unsupported;
        return setPaper(dm, *source, *choice);
    }
    case Item::PaperSource: {
        const auto sources = paperSources();
        const auto found = std::ranges::find(sources, std::int16_t(value), &PaperSource::id);
        if (found == sources.end())
            return BadArgument;
        const auto index = std::size_t(found - sources.begin());
        // Choosing the source already in force writes nothing, so the paper and area flags stay as
        // they are.
        if (index == dm.word(at::SourceIndex))
            return Ok;
        dm.setWord(at::DefaultSource, value);
        dm.setWord(at::SourceIndex, int(index));
        const auto paperId = dm.signedWord(at::PaperSize);
        // When the new source lacks the present paper, the first paper in its list takes over, so
        // that list must not be empty. A source that has the paper keeps it and only needs the
        // paper's index looked up anew.
        if (!paperOf(*found, paperId))
            return setPaper(dm, *found, {0, 0, std::uint16_t(found->papers.front().id)});
        bool maximumArea = dm.bit0(at::MaximumArea);
        bool standardArea = dm.bit0(at::StandardArea);
        dm.setWord(at::PaperIndex, variantIndex(*found, paperId, maximumArea, standardArea));
        dm.setBit0(at::MaximumArea, maximumArea);
        const bool collate = paperOf(*found, paperId)->collate != 0;
        dm.setWord(at::Collate, collate ? 1 : 0);
        dm.setBit0(at::Flags, collate);
        return Ok;
    }
    case Item::PrintMode: {
        const auto* mode = reinterpret_cast<const PrintModeData*>(argument);
        if (!mode)
            return BadArgument;
        // Mode 0 only switches the setting method; the medium, colour and mode words keep their
        // last values.
        if (mode->mode == 0) {
            dm.setWord(at::SettingMethod, 1);
            return Ok;
        }
        const auto* medium = mediumWithId(mode->mediaId);
        if (mode->mode != 1 || mode->modeClass < 1 || mode->modeClass > 3 || (mode->colour != 1 && mode->colour != 2) ||
            !medium)
            return BadArgument;
        const bool colour = mode->colour == win::DMCOLOR_COLOR;
        // The record is looked up by class, colour and medium. Where the wanted class has no
        // record the one of class 1 is used, and only when that is absent too is the request
        // refused.
        const auto* record = &modeRecord(modeTableOf(mode->modeClass, colour), medium->index);
        if (!record->exists())
            record = &modeRecord(modeTableOf(1, colour), medium->index);
        if (!record->exists())
            return BadArgument;
        // Nothing has been written up to here. Method 0 marks the mode as manual, the state in
        // which GetData reports a class.
        dm.setWord(at::SettingMethod, 0);
        // The format counts from 0 where the colour counts from 1, so colour 1 gives format 0 and
        // colour 2 gives format 1.
        dm.setWord(at::ColourFormat, mode->colour - 1);
        dm.setWord(at::MediaIndex, medium->index);
        dm.setDword(at::MediaType, medium->mediaType);
        applyMode(dm, *record);
        dm.setWord(at::ColourManagement, record->colourManagement);
        // A record with -1 names no position, so the earlier one stays.
        if (record->slidePosition != -1)
            dm.setWord(at::SlidePosition, record->slidePosition);
        dm.setWord(at::Colour, mode->colour);
        dm.setWord(at::Mirror, mirrorOf(medium->mediaType));
        return Ok;
    }
    case Item::StandardArea: {
        const auto* source = sourceAt(dm.word(at::SourceIndex));
        const auto paperId = dm.signedWord(at::PaperSize);
        if (value > 1 || !source || !paperOf(*source, paperId))
            return BadArgument;
        // The value 1 needs a variant without the maximum area. Once this holds, variantIndex()
        // finds that entry directly and leaves both flags alone.
        if (value == 1 && !hasStandardVariant(*source, paperId, dm.bit0(at::StandardArea)))
            return BadArgument;
        // With the value 0 the wanted variant may be absent; variantIndex() then sets the
        // standard-area flag as well, which is why both flags are stored afterwards.
        bool maximumArea = value == 0;
        bool standardArea = dm.bit0(at::StandardArea);
        const auto index = variantIndex(*source, paperId, maximumArea, standardArea);
        dm.setBit0(at::MaximumArea, maximumArea);
        dm.setBit0(at::StandardArea, standardArea);
        dm.setWord(at::PaperIndex, index);
        return Ok;
    }
    case Item::PresetPrintMode: {
        const auto* preset = reinterpret_cast<const PresetData*>(argument);
        const auto* medium = preset ? mediumWithId(preset->mediaId) : nullptr;
        // Only 1 is accepted for inForce, so this item cannot turn a preset off; choosing a print
        // mode does that.
        if (!preset || preset->inForce != 1 || !medium)
            return BadArgument;
        const auto& record = modeRecord(ModeTable::Presets, medium->index);
        if (!record.exists())
            return BadArgument;
        dm.setWord(at::SettingMethod, 1);
        // Presets are colour modes, so the format is 1 to go with DMCOLOR_COLOR, the same pairing
        // that a manual colour mode gets.
        dm.setWord(at::ColourFormat, 1);
        dm.setWord(at::Colour, win::DMCOLOR_COLOR);
        dm.setWord(at::MediaIndex, medium->index);
        dm.setDword(at::MediaType, medium->mediaType);
        applyMode(dm, record);
        // A preset always turns colour management on, where a manual mode takes the value from its
        // record. The slide position is not touched.
        dm.setWord(at::ColourManagement, 1);
        dm.setWord(at::IsCurrentSetting, 1);
        dm.setWord(at::ManualIndex, 1);
        dm.setWord(at::Mirror, mirrorOf(medium->mediaType));
        return Ok;
    }
    // These two cannot be set alone, because the mode record depends on both; they change through
    // the print mode and preset items.
    case Item::Colour:
    case Item::Media:
        break;
    }
    return Failed;
}

} // namespace modeset
