/*
 * Loads, merges and saves the settings record of a device. ReadSettings takes a stored record if
 * it is acceptable, mending its indexes; otherwise it builds defaults, lays the profile keys over
 * them and stores the result. MergeInput lays a program's device mode over a record, reading it
 * through InputMode so that nothing past its declared length is used. WriteSettings does nothing
 * when the stored and the fresh record are equal. Storage is reached through SettingsPlaces:
 * printer data where offered, otherwise profile keys and an environment copy.
 */
#include "src/driver/settings/settings_store.h"

#include "src/driver/settings/print_modes.h"
#include "src/driver/settings/settings_keys.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace inkdrv {

namespace {

// The whole record, including the tail with the bitmap path; kDeviceModeSize is the shorter part
// in front of it.
constexpr std::size_t kRecordBytes = sizeof(DriverSettings);
constexpr std::uint16_t kNoCaption = 0;
constexpr std::uint16_t kForm95Fields31Mask = 0x5B1F;

bool equalNoCase(std::string_view a, std::string_view b)
{
    // The characters are taken as unsigned because toupper is undefined for negative values, which
    // a signed char yields from 0x80 up.
    return a.size() == b.size() && std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
               return std::toupper(x) == std::toupper(y);
           });
}

std::string_view nameIn(const char* field, std::size_t room)
{
    // A field filled to its last byte without a terminator yields all of its room instead of
    // reading on.
    return {field, strnlen(field, room)};
}

bool has(const model::ModelView& block, std::uint8_t capability)
{
    return block.header().capabilities & capability;
}

std::int16_t* adjustment(DriverSettings& record, int k)
{
    // The order must match the caption ids from Brightness to BlueBalance, since callers use k for
    // both. k must be 0 to 5; it is not checked.
    std::int16_t* all[] = {&record.brightness, &record.contrast,     &record.saturation,
                           &record.redBalance, &record.greenBalance, &record.blueBalance};
    return all[k];
}

const std::int16_t* adjustment(const DriverSettings& record, int k)
{
    // The cast only lets both overloads share one list; nothing is written, and the pointer
    // returned is const again.
    return adjustment(const_cast<DriverSettings&>(record), k);
}

// Bundles the profile and section that the standard keys share. It keeps views and a reference, so
// the strings and the places must outlive it.
class KeyReader {
public:
    KeyReader(SettingsPlaces& places, std::string_view profile, std::string_view section)
        : places_(places), profile_(profile), section_(section)
    {
    }

    // The key's value as a 16-bit number; 0 when the string table has no caption for it.
    std::uint16_t read(std::uint16_t id, int defaultValue)
    {
        const auto key = places_.caption(id);
        // Without a caption the caller's default is not used. The 0 falls outside the ranges for
        // copies and the ICM values, which then stay as they are, while an index key takes row 0.
        if (!key)
            return kNoCaption;
        return places_.getProfileInt(profile_, section_, *key, defaultValue);
    }

    // An index key: read only for tables of more than one row, accepted below the count.
    void readIndex(std::uint16_t id, std::uint16_t& target, std::size_t count)
    {
        if (count <= 1)
            return;
        // The current index goes in as the default, so an absent key changes nothing.
        const auto value = read(id, target);
        if (value < count)
            target = value;
    }

private:
    SettingsPlaces& places_;
    std::string_view profile_;
    std::string_view section_;
};

// Expects a record just filled by BuildDefaultSettings: a value outside its range is ignored, and
// the default already in the record stands.
void readStandardKeys(KeyReader& keys, DriverSettings& record, const model::ModelView& block)
{
    const auto& header = block.header();
    auto& dm = record.dm;
    // Only 2 means landscape; any other stored number becomes portrait.
    dm.dmOrientation = keys.read(Orientation, header.defaultOrientation) == 2 ? 2 : 1;
    const auto copies = keys.read(Copies, 1);
    if (copies >= 1 && copies <= header.maximumCopies)
        dm.dmCopies = std::int16_t(copies);
    keys.readIndex(InTray, record.paperSourceIndex, block.paperSources().size());
    keys.readIndex(PaperType, record.mediaIndex, block.media().size());
    keys.readIndex(PaperSize, record.paperSizeIndex, block.paperSizes().size());
    // BuildDefaultSettings sets these bits only for models that list the custom paper, so the two
    // size keys are not read for others.
    if (dm.dmFields & (win::DM_PAPERLENGTH | win::DM_PAPERWIDTH)) {
        const auto width = std::int16_t(keys.read(CustomWidth, 0));
        if (width >= header.minimumCustomWidth && width <= header.maximumCustomWidth)
            record.customWidth = width;
        const auto length = std::int16_t(keys.read(CustomHeight, 0));
        if (length >= header.minimumCustomLength && length <= header.maximumCustomLength)
            record.customLength = length;
    }
    keys.readIndex(Resolution, record.resolutionIndex, block.resolutions().size());
    keys.readIndex(PrintQuality, record.qualityIndex, block.qualities().size());
    keys.readIndex(ColourFormat, record.colourFormatIndex, block.colourFormats().size());
    keys.readIndex(RenderType, record.renderIndex, block.renderTypes().size());
    keys.readIndex(DocumentType, record.documentTypeIndex, block.documentTypes().size());
    for (int k = 0; k < 6; ++k) {
        // Negative values are stored as unsigned words: -20 is written as 65516, and the cast
        // turns it back into -20 before the range check.
        const auto value = std::int16_t(keys.read(std::uint16_t(Brightness + k), 0));
        if (value >= -50 && value <= 50)
            *adjustment(record, k) = value;
    }
    const auto setFlag = [&](std::uint16_t flag, bool on) {
        record.flags = on ? std::uint16_t(record.flags | flag) : std::uint16_t(record.flags & ~flag);
    };
    setFlag(settings_flag::Collate, keys.read(Collate, 0) == 1);
    setFlag(settings_flag::ReversePrint, keys.read(ReversePrint, 0) == 1);
    // The default of 1 keeps the adjustment on for models that have it until the key says
    // otherwise.
    if (has(block, model::capability::DotSizeAdjustment))
        setFlag(settings_flag::DotSizeAdjustment, keys.read(AdjDotSize, 1) == 1);
    if (has(block, model::capability::ColourManagement)) {
        // A method of 3 does not last: ReadPrivateKeys later replaces it with the model's default
        // method.
        const auto method = keys.read(IcmMethod, 3);
        if (method >= 1 && method <= 3)
            dm.dmICMMethod = method;
        const auto intent = keys.read(IcmIntent, 3);
        if (intent >= 1 && intent <= 3)
            dm.dmICMIntent = intent;
    }
}

// Accepts only a record in the 95 form with this driver's version and exact sizes, made for the
// same printer model. This looks at the header and the model name alone, so the indexes still need
// MendIndexes afterwards.
bool acceptedPrinterData(const DriverSettings& record, std::string_view model)
{
    const auto& dm = record.dm;
    return dm.dmSpecVersion == win::DM_SPECVERSION_95 && dm.dmDriverVersion == kDriverVersion &&
           dm.dmSize == sizeof(win::DEVMODE) && dm.dmDriverExtra == kDeviceModeSize - sizeof(win::DEVMODE) &&
           equalNoCase(nameIn(record.modelName, sizeof record.modelName), model);
}

// An input device mode's fields, read only within its own length.
class InputMode {
public:
    explicit InputMode(std::span<const std::uint8_t> bytes) : bytes_(bytes)
    {
        // The span is still the full buffer while the two size words are read, then it shrinks to
        // the declared length. A buffer of 300 bytes that declares 68 + 100 shows only its first
        // 168, and one that declares more than it holds stays at its real size.
        if (bytes.size() >= offsetof(win::DEVMODE, dmFields)) {
            const auto declared = std::size_t(word(offsetof(win::DEVMODE, dmSize)).value_or(0)) +
                                  word(offsetof(win::DEVMODE, dmDriverExtra)).value_or(0);
            bytes_ = bytes.first(std::min(bytes.size(), declared));
        }
    }

    std::optional<std::uint16_t> word(std::size_t offset) const
    {
        // A value that is cut off counts as absent, so callers can tell a missing field from one
        // that holds zero.
        if (offset + 2 > bytes_.size())
            return std::nullopt;
        // Building the word from single bytes works at any alignment of the input.
        return std::uint16_t(bytes_[offset] | bytes_[offset + 1] << 8);
    }
    std::optional<std::int16_t> signedWord(std::size_t offset) const
    {
        const auto w = word(offset);
        return w ? std::optional(std::int16_t(*w)) : std::nullopt;
    }
    std::optional<std::uint32_t> dword(std::size_t offset) const
    {
        const auto low = word(offset);
        const auto high = word(offset + 2);
        // The low word comes first, and both halves must lie within the input.
        return low && high ? std::optional(std::uint32_t(*low) | std::uint32_t(*high) << 16) : std::nullopt;
    }
    // An input that ends before dmFields counts as having no bit set.
    bool field(std::uint32_t bit) const { return dword(offsetof(win::DEVMODE, dmFields)).value_or(0) & bit; }
    std::span<const std::uint8_t> bytes(std::size_t offset, std::size_t count) const
    {
        // An empty span stands for a range that does not fit, which is what callers test for.
        return offset + count <= bytes_.size() ? bytes_.subspan(offset, count) : std::span<const std::uint8_t>{};
    }

private:
    std::span<const std::uint8_t> bytes_;
};

// The byte offset of a field of the record, as an input device mode holds it too.
#define AT(field) offsetof(DriverSettings, field)

void mergePaper(DriverSettings& record, const InputMode& input, const model::ModelView& block)
{
    const auto id = input.signedWord(AT(dm.dmPaperSize));
    const auto sizes = block.paperSizes();
    // The 0 only lets the search run when the input has no paper id; the test of id below discards
    // that result.
    const auto row = std::ranges::find(sizes, id.value_or(0), &model::PaperSizeRow::paperId);
    if (!id || row == sizes.end())
        return;
    const auto first = std::uint16_t(row - sizes.begin());
    // The variant comes from the input's own area bits; an input too short for them keeps the record's.
    const auto maximum = input.word(AT(FMAXAREA)).value_or(record.FMAXAREA) & 1;
    const auto standard = input.word(AT(FSTANDARDAREA)).value_or(record.FSTANDARDAREA) & 1;
    // Relies on the variants of a paper following its first row in this order: maximum and
    // standard, standard only, maximum only, neither. With the first row at 4, standard without
    // maximum gives row 5, and neither gives row 7.
    record.paperSizeIndex = std::uint16_t(first + (maximum ? 0 : 1) + (standard ? 0 : 2));
    if (row->paperId != 256)
        return;
    const auto& header = block.header();
    const std::int32_t units = header.paperUnitsPerInch;
    // The reverse of PaperUnitsToTenthMillimetres: at 360 units per inch, 2100 tenths give (756000
    // + 127) / 254 = 2976. The clamp works on 32 bits before the value is narrowed, so a huge size
    // ends at the model's maximum instead of wrapping round.
    if (input.field(win::DM_PAPERWIDTH))
        if (const auto width = input.signedWord(AT(dm.dmPaperWidth)))
            record.customWidth = std::int16_t(std::clamp<std::int32_t>(
                (*width * units + 127) / 254, header.minimumCustomWidth, header.maximumCustomWidth));
    if (input.field(win::DM_PAPERLENGTH))
        if (const auto length = input.signedWord(AT(dm.dmPaperLength)))
            record.customLength = std::int16_t(std::clamp<std::int32_t>(
                (*length * units + 127) / 254, header.minimumCustomLength, header.maximumCustomLength));
}

void mergeColourManagement(DriverSettings& record, const InputMode& input, const model::ModelView& block)
{
    auto& dm = record.dm;
    if (input.field(win::DM_COLOR))
        if (const auto colour = input.signedWord(AT(dm.dmColor)); colour == 1 || colour == 2)
            dm.dmColor = *colour;
    // A record in the Windows 3.1 form whose header and extra make up this driver's length: also the driver's own
    // record as a program made for Windows 3.1 receives it under Windows 95.
    const bool ours31 =
        input.word(AT(dm.dmSpecVersion)).value_or(win::DM_SPECVERSION_95) < win::DM_SPECVERSION_95 &&
        input.word(AT(dm.dmSize)).value_or(0) + input.word(AT(dm.dmDriverExtra)).value_or(0) == kDeviceModeSize;
    const auto intent = input.dword(AT(dm.dmICMIntent));
    const bool intentValid = intent && *intent >= 1 && *intent <= 3;
    // The method is taken only together with an intent in 1 to 3; an input with the field bit set
    // but 0 as its intent changes neither.
    if ((input.field(win::DM_ICMMETHOD) || ours31) && intentValid)
        if (const auto method = input.dword(AT(dm.dmICMMethod)))
            dm.dmICMMethod = *method;
    // Runs after the step above and regardless of the intent, so a method of 2 from such a record
    // gives way to the model's default.
    if (ours31 && input.dword(AT(dm.dmICMMethod)) == 2u)
        dm.dmICMMethod = block.header().defaultIcmMethod;
    if ((input.field(win::DM_ICMINTENT) || ours31) && intentValid)
        dm.dmICMIntent = *intent;
}

// The private part of a device mode of this driver, taken where its values fit the model.
void mergePrivatePart(DriverSettings& record, const InputMode& input, const model::ModelView& block)
{
    // A value that is missing or past its table leaves the record's own index. 0xFFFF passes only
    // where none is a valid choice, which is the document type.
    const auto takeIndex = [&](std::size_t offset, std::uint16_t& target, std::size_t count, bool noneAllowed) {
        if (const auto value = input.word(offset); value && (*value < count || (noneAllowed && *value == 0xFFFF)))
            target = *value;
    };
    takeIndex(AT(colourFormatIndex), record.colourFormatIndex, block.colourFormats().size(), false);
    takeIndex(AT(renderIndex), record.renderIndex, block.renderTypes().size(), false);
    takeIndex(AT(mediaIndex), record.mediaIndex, block.media().size(), false);
    takeIndex(AT(qualityIndex), record.qualityIndex, block.qualities().size(), false);
    takeIndex(AT(documentTypeIndex), record.documentTypeIndex, block.documentTypes().size(), true);
    if (const auto flags = input.word(AT(flags))) {
        // Only the bits in this mask come from the input; the rest, such as the device font flag,
        // describe the model and stay.
        std::uint16_t taken = settings_flag::ReversePrint | settings_flag::DotSizeAdjustment;
        // With DM_COLLATE set, MergeInput has already taken collation from the public field, which
        // takes precedence over the private flag.
        if (!input.field(win::DM_COLLATE))
            taken |= settings_flag::Collate;
        record.flags = std::uint16_t((record.flags & ~taken) | (*flags & taken));
    }
    // Relies on the six adjustments being adjacent words in the record, starting at brightness.
    for (int k = 0; k < 6; ++k)
        if (const auto value = input.signedWord(AT(brightness) + 2 * std::size_t(k));
            value && *value >= -50 && *value <= 50)
            *adjustment(record, k) = *value;
}

void agreeColourFormat(DriverSettings& record, const model::ModelView& block)
{
    const auto formats = block.colourFormats();
    const bool wantColour = record.dm.dmColor == win::DMCOLOR_COLOR;
    const auto agrees = [&](const model::ColourFormatRow& format) { return (format.channelCount != 1) == wantColour; };
    // A format that already agrees is kept, so a choice among several colour formats is not reset
    // to the first one. Otherwise the first agreeing row is taken, and if there is none the index
    // stays.
    if (record.colourFormatIndex < formats.size() && agrees(formats[record.colourFormatIndex]))
        return;
    const auto found = std::ranges::find_if(formats, agrees);
    if (found != formats.end())
        record.colourFormatIndex = std::uint16_t(found - formats.begin());
}

void mergePrintModeBlock(DriverSettings& record, const InputMode& input, const model::ModelView& block)
{
    const auto model = input.bytes(AT(modelName), sizeof record.modelName);
    // Compares the full field including the bytes after the name, which works because copyName
    // fills them with zeros. A device mode made for another model keeps its print-mode block out,
    // since its rows refer to other tables.
    if (!model.empty() && std::memcmp(model.data(), record.modelName, sizeof record.modelName) == 0) {
        const auto printModeBlock = input.bytes(kPrintModeBlockOffset, kPrintModeBlockSize);
        if (!printModeBlock.empty()) {
            // The input's block is laid over a scratch copy, so the record stays untouched until
            // the row and the colour format have been checked.
            DriverSettings inputRecord = record;
            inputRecord.colourFormatIndex = input.word(AT(colourFormatIndex)).value_or(record.colourFormatIndex);
            std::memcpy(reinterpret_cast<std::uint8_t*>(&inputRecord) + kPrintModeBlockOffset, printModeBlock.data(),
                        kPrintModeBlockSize);
            // A print mode past the tables is no print mode: the model's default stands in.
            if (inputRecord.CURMANIDX >= block.printModes(1).size())
                inputRecord.CURMANIDX = std::uint16_t(block.header().colourSlides[0].manualRow);
            // An unusable colour format falls back on the record's own before the lookup uses it
            // to pick a table.
            if (inputRecord.colourFormatIndex >= block.colourFormats().size())
                inputRecord.colourFormatIndex = record.colourFormatIndex;
            // The resolution follows the print mode; the input's dmPrintQuality is not consulted
            // anywhere in the merge.
            record.resolutionIndex = PrintModes(block).GetPrintModeResolution(inputRecord);
            // Only the print-mode block is copied back; the colour format of the scratch copy
            // served the lookup alone.
            std::memcpy(reinterpret_cast<std::uint8_t*>(&record) + kPrintModeBlockOffset,
                        reinterpret_cast<const std::uint8_t*>(&inputRecord) + kPrintModeBlockOffset,
                        kPrintModeBlockSize);
        }
    }
    // The media and dither types are taken whenever the input is long enough to hold them,
    // whatever its field bits say.
    if (const auto mediaType = input.dword(AT(dm.dmMediaType)))
        record.dm.dmMediaType = *mediaType;
    if (const auto ditherType = input.dword(AT(dm.dmDitherType)))
        record.dm.dmDitherType = *ditherType;
    // The medium and the resolution may both have changed by now, and the derived bits depend on
    // both.
    UpdateDerivedBits(record, block);
    if (input.dword(AT(dm.dmICMMethod)) == 3u)
        record.dm.dmICMMethod = block.header().defaultIcmMethod;
}

} // namespace

std::string SectionName(std::string_view device, std::string_view port)
{
    std::string upper(port);
    for (auto& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    // One trailing colon is dropped, so "lpt1:" and "LPT1" both lead to a section ending in
    // ",LPT1".
    if (!upper.empty() && upper.back() == ':')
        upper.pop_back();
    return std::string(device) + "," + upper;
}

// The order matters: public fields first, then the private part, then the colour format made to
// agree with dmColor, then the public fields derived from the resulting indexes, and the
// print-mode block last. A public field counts only if its bit is set, and unusable values are
// dropped or clamped.
void MergeInput(DriverSettings& record, std::span<const std::uint8_t> bytes, const model::ModelView& block)
{
    const InputMode input(bytes);
    auto& dm = record.dm;
    const auto& header = block.header();
    if (input.field(win::DM_ORIENTATION))
        if (const auto orientation = input.signedWord(AT(dm.dmOrientation)); orientation == 1 || orientation == 2)
            dm.dmOrientation = *orientation;
    if (input.field(win::DM_PAPERSIZE))
        mergePaper(record, input, block);
    if (input.field(win::DM_COPIES))
        if (const auto copies = input.signedWord(AT(dm.dmCopies)))
            dm.dmCopies = *copies > header.maximumCopies ? header.maximumCopies : std::max<std::int16_t>(*copies, 1);
    if (input.field(win::DM_DEFAULTSOURCE)) {
        const auto sources = block.paperSources();
        const auto source = input.signedWord(AT(dm.dmDefaultSource));
        // The -1 only lets the search run without a source; the test of source below keeps such a
        // match from counting.
        const auto found = std::ranges::find(sources, source.value_or(-1), &model::BinRow::defaultSource);
        if (source && found != sources.end())
            record.paperSourceIndex = std::uint16_t(found - sources.begin());
    }
    if (input.field(win::DM_COLLATE)) {
        const bool collate = input.signedWord(AT(dm.dmCollate)) == 1;
        record.flags = collate ? std::uint16_t(record.flags | settings_flag::Collate)
                               : std::uint16_t(record.flags & ~settings_flag::Collate);
    }
    if (has(block, model::capability::ColourManagement))
        mergeColourManagement(record, input, block);
    // A device mode of this driver, in either form: its size and extra always add up to the same length.
    const bool ours =
        input.word(AT(dm.dmDriverVersion)) == kDriverVersion &&
        input.word(AT(dm.dmSize)).value_or(0) + input.word(AT(dm.dmDriverExtra)).value_or(0) == kDeviceModeSize;
    if (ours)
        mergePrivatePart(record, input, block);
    // Must follow the private part, which may have brought a colour format that contradicts
    // dmColor.
    if (has(block, model::capability::ColourManagement) && input.field(win::DM_COLOR))
        agreeColourFormat(record, block);
    SyncPublicFields(record, block);
    mergePrintModeBlock(record, input, block);
}

void ReadSettings(std::string_view device, std::string_view port, std::string_view profile, DriverSettings& record,
                  const model::ModelView& block, const SettingsEnvironment& environment, SettingsPlaces& places,
                  const Normaliser& normalise)
{
    auto* bytes = reinterpret_cast<std::uint8_t*>(&record);
    if (places.offersPrinterData()) {
        // Falls back on the device name just as BuildDefaultSettings does for the record's model
        // name, so the two still match when no model is known.
        const auto model = places.printerModel(device).value_or(std::string(device));
        if (const auto stored = places.readPrinterData(device, profile, kRecordBytes)) {
            // The stored bytes go into a zeroed local copy, cut to the record's size, so the
            // caller's record is untouched until the data is accepted. Data of any length other
            // than the two below falls through to the profile keys.
            DriverSettings candidate{};
            std::memcpy(&candidate, stored->data(), std::min(stored->size(), kRecordBytes));
            if (acceptedPrinterData(candidate, model)) {
                if (stored->size() == kRecordBytes) {
                    record = candidate;
                    MendIndexes(record, block, environment.countryCode);
                    return;
                }
                if (stored->size() == kDeviceModeSize) {
                    // An older copy: its 276 bytes over fresh defaults, which keep their path.
                    BuildDefaultSettings(record, device, port, block, environment);
                    std::memcpy(bytes, stored->data(), kDeviceModeSize);
                    // Stored indexes may not fit the current block, so they are mended before
                    // anything uses them to reach a row.
                    MendIndexes(record, block, environment.countryCode);
                    normalise(record);
                    return;
                }
            }
        }
    } else if (profile.empty()) {
        // Clearing the name first prevents a leftover in the caller's buffer from matching the
        // device when the environment supplies nothing.
        record.dm.dmDeviceName[0] = '\0';
        if (places.getEnvironment(port, {bytes, kRecordBytes}) == int(kRecordBytes) &&
            equalNoCase(nameIn(record.dm.dmDeviceName, sizeof record.dm.dmDeviceName), device)) {
            MendIndexes(record, block, environment.countryCode);
            return;
        }
    }

    const auto section = SectionName(device, port);
    // Starts again from zero, which also wipes whatever a rejected environment copy left in the
    // record.
    BuildDefaultSettings(record, device, port, block, environment);
    KeyReader keys(places, profile, section);
    readStandardKeys(keys, record, block);
    // The default dmColor was derived before the keys were read, and these may have changed the
    // colour format or the document type.
    if (has(block, model::capability::ColourManagement))
        record.dm.dmColor = DeviceModeColour(record, block);
    if (const auto key = places.caption(ColourControlBitmap)) {
        // The default path already in the record is passed as the fallback. The field is then
        // cleared in full, so a shorter path leaves no remains of the longer one, and a zero byte
        // always ends it.
        const auto path = places.getProfileString(section, *key, nameIn(record.colourBitmapPath, kSettingsTailSize));
        std::memset(record.colourBitmapPath, 0, sizeof record.colourBitmapPath);
        std::memcpy(record.colourBitmapPath, path.data(), std::min(path.size(), sizeof record.colourBitmapPath - 1));
    }
    SyncPublicFields(record, block);
    ReadPrivateKeys(section, record, block, places);
    // The private keys may have put the model's ICM method in place of 3: the driver-managed flag follows it, so that
    // the record stored now reads back equal and an unchanged update stores nothing.
    SyncPublicFields(record, block);

    if (places.offersPrinterData()) {
        // The section is deleted only after the printer data was written successfully, so a failed
        // write leaves the keys to be read next time. A named profile leaves the section alone.
        if (places.writePrinterData(device, profile, {bytes, kRecordBytes}) && profile.empty())
            places.deleteSection(section);
    } else if (profile.empty()) {
        places.setEnvironment(port, {bytes, kRecordBytes});
    }
}

void WriteSettings(std::string_view device, std::string_view port, std::string_view profile,
                   const DriverSettings& stored, const DriverSettings& fresh, SettingsPlaces& places)
{
    const auto* freshBytes = reinterpret_cast<const std::uint8_t*>(&fresh);
    // A whole-record comparison: equal records cause neither a write nor a broadcast.
    if (std::memcmp(&stored, &fresh, kRecordBytes) == 0)
        return;
    if (places.offersPrinterData()) {
        places.writePrinterData(device, profile, {freshBytes, kRecordBytes});
    } else {
        const auto section = SectionName(device, port);
        // Writes only values that differ, so an unchanged setting adds no key and goes on
        // following the model's default. The number is written as an unsigned word, -5 as 65531,
        // which the reading side casts back.
        const auto write = [&](std::uint16_t id, int oldValue, int newValue, std::string_view file) {
            if (oldValue == newValue)
                return;
            if (const auto key = places.caption(id))
                places.writeProfileString(file, section, *key, std::to_string(std::uint16_t(newValue)));
        };
        const auto bit = [](const DriverSettings& r, std::uint16_t flag) { return (r.flags & flag) ? 1 : 0; };
        write(Orientation, stored.dm.dmOrientation, fresh.dm.dmOrientation, profile);
        write(Copies, stored.dm.dmCopies, fresh.dm.dmCopies, profile);
        write(InTray, stored.paperSourceIndex, fresh.paperSourceIndex, profile);
        write(PaperType, stored.mediaIndex, fresh.mediaIndex, profile);
        write(PaperSize, stored.paperSizeIndex, fresh.paperSizeIndex, profile);
        write(CustomWidth, stored.customWidth, fresh.customWidth, profile);
        write(CustomHeight, stored.customLength, fresh.customLength, profile);
        write(Resolution, stored.resolutionIndex, fresh.resolutionIndex, profile);
        write(ColourFormat, stored.colourFormatIndex, fresh.colourFormatIndex, profile);
        write(PrintQuality, stored.qualityIndex, fresh.qualityIndex, profile);
        write(RenderType, stored.renderIndex, fresh.renderIndex, profile);
        write(DocumentType, stored.documentTypeIndex, fresh.documentTypeIndex, profile);
        for (int k = 0; k < 6; ++k)
            write(std::uint16_t(Brightness + k), *adjustment(stored, k), *adjustment(fresh, k), profile);
        write(Collate, bit(stored, settings_flag::Collate), bit(fresh, settings_flag::Collate), profile);
        write(ReversePrint, bit(stored, settings_flag::ReversePrint), bit(fresh, settings_flag::ReversePrint), profile);
        write(AdjDotSize, bit(stored, settings_flag::DotSizeAdjustment), bit(fresh, settings_flag::DotSizeAdjustment),
              profile);
        // Only the low words are compared and written, since profile values are read back as 16
        // bits.
        write(IcmMethod, int(stored.dm.dmICMMethod & 0xFFFF), int(fresh.dm.dmICMMethod & 0xFFFF), profile);
        write(IcmIntent, int(stored.dm.dmICMIntent & 0xFFFF), int(fresh.dm.dmICMIntent & 0xFFFF), profile);
        const auto oldPath = nameIn(stored.colourBitmapPath, kSettingsTailSize);
        const auto newPath = nameIn(fresh.colourBitmapPath, kSettingsTailSize);
        // A path that differs only in case counts as unchanged.
        if (!equalNoCase(oldPath, newPath))
            if (const auto key = places.caption(ColourControlBitmap))
                places.writeProfileString({}, section, *key, newPath);
        WritePrivateKeys(section, stored, fresh, places);
        places.setEnvironment(port, {freshBytes, kRecordBytes});
    }
    // Comes after every write, so that programs which react to the message find the new settings
    // in place.
    places.broadcastDevModeChange(device);
}

void AdjustForOldApplications(win::DEVMODE& output, bool applicationWantsOldLayout)
{
    if (!applicationWantsOldLayout)
        return;
    output.dmSpecVersion = win::DM_SPECVERSION_31;
    output.dmSize = win::DEVMODE_31_SIZE;
    // The extra part grows by what the header loses, so the private part stays at the same offset
    // and the sum that MergeInput checks still holds.
    output.dmDriverExtra = kDeviceModeSize - win::DEVMODE_31_SIZE;
    output.dmFields = output.dmFields & kForm95Fields31Mask;
}

namespace {

struct PrivateKey {
    const char* name;
    // A member pointer lets one loop serve all the signed words. CURMANIDX and the two area words
    // are unsigned and do not fit the table, so WritePrivateKeys handles them by name.
    std::int16_t DriverSettings::*field;
};

// The print-mode keys in the order they are written; CURMANIDX last, since the row defaults are read from it first.
constexpr PrivateKey kPrivateKeys[] = {
    {"NISCURRENTSETTING", &DriverSettings::NISCURRENTSETTING},
    {"NSETTINGMETHOD", &DriverSettings::NSETTINGMETHOD},
    {"NMANUALINDEX", &DriverSettings::NMANUALINDEX},
    {"NRESOLUTIONID", &DriverSettings::NRESOLUTIONID},
    {"NFINESTDETAIL", &DriverSettings::NFINESTDETAIL},
    {"NMIRROR", &DriverSettings::NMIRROR},
    {"NCOLORMANAGEMENT", &DriverSettings::NCOLORMANAGEMENT},
    {"NSCRPRIORITY", &DriverSettings::NSCRPRIORITY},
    {"FFULLOVL", &DriverSettings::FFULLOVL},
    {"MWPASS", &DriverSettings::MWPASS},
};

} // namespace

void ReadPrivateKeys(std::string_view section, DriverSettings& record, const model::ModelView& block,
                     SettingsPlaces& places)
{
    UpdateDerivedBits(record, block);
    const auto& header = block.header();
    const auto read = [&](const char* key, int defaultValue) {
        // These keys go by literal names instead of captions and are read with an empty profile,
        // whatever profile the caller is working on.
        return places.getProfileInt({}, section, key, defaultValue);
    };
    const auto modes = block.printModes(1);
    // Read before the others because the row it names supplies the defaults for NRESOLUTIONID,
    // NFINESTDETAIL and FFULLOVL.
    record.CURMANIDX = read("CURMANIDX", header.colourSlides[0].manualRow);
    if (record.CURMANIDX >= modes.size())
        record.CURMANIDX = std::uint16_t(header.colourSlides[0].manualRow);
    const auto& row = modes[record.CURMANIDX];
    record.NISCURRENTSETTING = std::int16_t(read("NISCURRENTSETTING", 0));
    record.NSETTINGMETHOD = std::int16_t(read("NSETTINGMETHOD", header.defaultSettingMethod));
    record.NMANUALINDEX = std::int16_t(read("NMANUALINDEX", header.colourPresets[0].choice));
    record.NRESOLUTIONID = std::int16_t(read("NRESOLUTIONID", row.resolutionLevel));
    record.NFINESTDETAIL = std::int16_t(read("NFINESTDETAIL", row.finestDetail));
    record.NMIRROR = std::int16_t(read("NMIRROR", header.colourSlides[0].mirror));
    record.NCOLORMANAGEMENT = std::int16_t(read("NCOLORMANAGEMENT", header.defaultColourManagement));
    // Only bit 0 belongs to this key; the remaining bits of the word are carried over.
    record.FMAXAREA = std::uint16_t((record.FMAXAREA & ~1u) | (read("FMAXAREA", header.defaultAreaFlags & 1) & 1u));
    record.NSCRPRIORITY = std::int16_t(read("NSCRPRIORITY", header.colourSlides[0].choice));
    record.FFULLOVL = std::int16_t(read("FFULLOVL", row.fullOverlap));
    record.MWPASS = std::int16_t(read("MWPASS", 0));
    record.FSTANDARDAREA = std::uint16_t((record.FSTANDARDAREA & ~1u) | (read("FSTANDARDAREA", 1) & 1u));
    // This can change the method after the flag was derived from it, so the caller has to run
    // SyncPublicFields again.
    if (record.dm.dmICMMethod == 3)
        record.dm.dmICMMethod = header.defaultIcmMethod;
}

void WritePrivateKeys(std::string_view section, const DriverSettings& stored, const DriverSettings& fresh,
                      SettingsPlaces& places)
{
    const auto write = [&](const char* key, int oldValue, int newValue) {
        if (oldValue != newValue)
            places.writeProfileString({}, section, key, std::to_string(std::uint16_t(newValue)));
    };
    for (const auto& key : kPrivateKeys) {
        write(key.name, stored.*key.field, fresh.*key.field);
        // The area bits are written at fixed places within the sequence, and only bit 0 is
        // compared, so a change in the other bits writes nothing.
        if (key.field == &DriverSettings::NCOLORMANAGEMENT)
            write("FMAXAREA", stored.FMAXAREA & 1, fresh.FMAXAREA & 1);
        if (key.field == &DriverSettings::MWPASS)
            write("FSTANDARDAREA", stored.FSTANDARDAREA & 1, fresh.FSTANDARDAREA & 1);
    }
    write("CURMANIDX", stored.CURMANIDX, fresh.CURMANIDX);
}

#undef AT

} // namespace inkdrv
