/*
 * Turns the model's readable tables into one fixed-size binary block. The header is filled as a
 * separate struct while a BlockWriter, which starts with the header's room already reserved,
 * collects the counted tables and then the command templates behind it. Appending yields the
 * offset at which a row or template landed, and those offsets go into the header or into rows
 * written earlier. Order therefore matters: rows come before the commands patched into them, and
 * the header is copied over its reserved room last. Inconsistent source tables raise
 * std::logic_error where a check finds them, so no partial block is returned.
 */
#include "src/driver/model/build_model_block.h"

#include "src/common/model/model_tables.h"
#include "src/driver/model/model_block.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace inkdrv::model {

namespace {

using namespace common::model;

constexpr std::int16_t kSideMargin = 84;
constexpr std::int16_t kShortMargin = 84;
constexpr std::int16_t kLongMargin = 396; // the end of the sheet that the feed rollers hold
constexpr std::int16_t kPortraitRotation = 0;
constexpr std::int16_t kLandscapeRotation = 270;
constexpr std::int16_t kOverlapHidden = -2;
constexpr std::uint16_t kDocumentKeepBits = 383;
constexpr std::uint16_t kDriverIcmMethod = 259; // a driver-defined method, 256 + 3
constexpr std::uint16_t kNoDefault = 0xFFFF;

// A printable-area variant: index = 4 x size + (max area ? 0 : 1) + (standard area ? 0 : 2).
struct Variant {
    bool maximumArea;
    bool standardArea;
    std::int16_t top;
    std::int16_t bottom;
};

// The order of these rows is the index formula itself. For the third size with the maximum area
// off and the standard area on, the row is 4 x 2 + 1 + 0 = 9, so the second entry here must be
// {false, true}. Reordering the entries would make stored rows answer for the wrong flags.
constexpr Variant kVariants[4] = {
    {true, true, kShortMargin, kLongMargin},
    {false, true, kLongMargin, kLongMargin},
    {true, false, kShortMargin, kShortMargin},
    {false, false, kShortMargin, kShortMargin},
};

// Appends rows and command templates, keeping each one's offset from the start of the block.
class BlockWriter {
public:
    // Starting with headerSize zero bytes makes the vector's size an offset from the start of the
    // block from the first append on, with no correction to add later.
    explicit BlockWriter(std::size_t headerSize) : bytes_(headerSize) {}

    template <typename Row>
    std::uint16_t append(const Row& row)
    {
        // The offset is taken before the insert, so it names the first byte of the new row. The
        // raw copy requires a packed Row without pointers, because its memory is the stored
        // format.
        const auto offset = here();
        const auto* raw = reinterpret_cast<const std::uint8_t*>(&row);
        bytes_.insert(bytes_.end(), raw, raw + sizeof(Row));
        return offset;
    }

    // A command template in the notation of the channel's formatted writer: a zero byte is written "%z", a per cent
    // sign "%%", and the template ends with a zero.
    std::uint16_t appendTemplate(std::initializer_list<std::string_view> pieces)
    {
        const auto offset = here();
        for (const auto piece : pieces)
            for (const char c : piece) {
                // The terminator is a zero byte, so a zero inside a command has to be escaped or
                // the template would end there. The four bytes of kRemoteExit become ESC, three
                // times "%z" and the terminator, 8 bytes in all.
                if (c == '\0')
                    bytes_.insert(bytes_.end(), {'%', 'z'});
                else if (c == '%')
                    bytes_.insert(bytes_.end(), {'%', '%'});
                else
                    bytes_.push_back(std::uint8_t(c));
            }
        bytes_.push_back(0);
        return offset;
    }

    // Offsets are stored in 16 bits. The narrowing cannot spoil a finished block, since
    // buildModelBlock rejects anything longer than kModelBlockSize, which is far below 65536.
    std::uint16_t here() const { return std::uint16_t(bytes_.size()); }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

using namespace std::string_view_literals;

constexpr auto kReset = "\x1b@"sv;
// The sv suffix keeps the embedded zeros; a plain C string would be cut at the first one. The
// count 8, low byte first, covers the zero byte and the seven letters of REMOTE1, so it must
// change with that text.
constexpr auto kRemoteEntry = "\x1b(R\x08\0\0REMOTE1"sv;
constexpr auto kLoadDefaults = "LD\0\0"sv;
constexpr auto kRemoteExit = "\x1b\0\0\0"sv;
constexpr auto kFormFeed = "\x0c"sv;
constexpr auto kBlackColourMode = "\x1br\0"sv;

// Fields that a row function does not set are stored as zero, so the same tables give the same
// bytes on every build.
template <typename Row>
Row zeroed()
{
    Row row;
    std::memset(&row, 0, sizeof row);
    return row;
}

PaperSizeRow standardPaperRow(const PaperSize& size, std::uint16_t group, const Variant& variant)
{
    auto row = zeroed<PaperSizeRow>();
    row.paperId = size.id;
    row.nameId = size.nameId;
    row.width = size.width;
    row.length = size.length;
    // The head prints at most kHeadWidth: wider sheets keep the left margin, or are centred under the head when the
    // maximum area is off.
    std::int16_t left = kSideMargin;
    std::int16_t width = std::int16_t(std::min<int>(size.width - 2 * kSideMargin, kHeadWidth));
    // Centring leaves equal margins and ends the area where the head's reach ends, at kSideMargin
    // + kHeadWidth. If the head were 3000 units wide and the sheet 3268, left would be 3268 - 84 -
    // 3000 = 184 and the width 3268 - 368 = 2900, reaching 3084 = 84 + 3000.
    if (!variant.maximumArea && size.width - 2 * kSideMargin > kHeadWidth) {
        left = std::int16_t(size.width - kSideMargin - kHeadWidth);
        width = std::int16_t(size.width - 2 * left);
    }
    // The two margins cost 84 + 396 = 480 units in the first variant, 792 in the second and 168 in
    // the last two.
    const auto length = std::int16_t(size.length - variant.top - variant.bottom);
    row.portrait = {width, length, left, variant.top, kPortraitRotation};
    // What remains on the right is kSideMargin on a sheet the head can cover, but more on a wider
    // one that keeps its left margin, so it is computed rather than assumed.
    const auto right = std::int16_t(size.width - left - width);
    // Turning the sheet by 270 degrees swaps width and length; the portrait top margin becomes the
    // left one and the portrait right margin becomes the top one.
    row.landscape = {length, width, variant.top, right, kLandscapeRotation};
    row.group = group;
    row.landscapeRotation = kLandscapeRotation;
    return row;
}

// In a custom-size row the first two words of each area are the right and bottom margins, and the row's size words
// are the largest printable width and length.
PaperSizeRow customPaperRow(const PaperSize& size, std::uint16_t group, const Variant& variant)
{
    auto row = zeroed<PaperSizeRow>();
    row.paperId = size.id;
    row.width = size.width;
    row.length = size.length;
    // The head width plays no part here, so variants differ only in their top and bottom margins,
    // and the last two give identical rows. All four are still written, to keep the
    // four-rows-per-size index valid.
    row.portrait = {kSideMargin, variant.bottom, kSideMargin, variant.top, kPortraitRotation};
    row.landscape = {variant.bottom, kSideMargin, variant.top, kSideMargin, kLandscapeRotation};
    row.group = group;
    row.landscapeRotation = kLandscapeRotation;
    return row;
}

MediaRow mediaRow(const Medium& medium)
{
    auto row = zeroed<MediaRow>();
    row.code = medium.code;
    row.nameId = medium.nameId;
    row.pictureId = medium.pictureId;
    row.inkDensityPercent = medium.inkDensityPercent;
    // Each of the three colour records holds one matrix row, so record i gets its 1000 at position
    // i.
    for (int i = 0; i < 3; ++i)
        row.colour[i].row[i] = 1000; // the identity, in thousandths
    return row;
}

ResolutionRow resolutionRow(const Resolution& resolution, std::uint16_t unitTemplate)
{
    auto row = zeroed<ResolutionRow>();
    row.id = resolution.id;
    row.nameId = resolution.nameId;
    row.pictureId = resolution.pictureId;
    row.xDpi = resolution.xDpi;
    row.yDpi = resolution.yDpi;
    row.aspectX = 100;
    row.aspectY = 100;
    // The diagonal of the 100 by 100 aspect: 100 times the square root of 2, rounded to 141.
    row.aspectXY = 141;
    row.styleLength = std::int16_t(2 * resolution.xDpi);
    row.linesPerStrip = 1;
    row.inkFactorPercent = 100;
    row.unitTemplate = unitTemplate;
    row.scaleIndex[0] = row.scaleIndex[1] = resolution.scaleIndex;
    return row;
}

ManualModeRow manualModeRow(const Medium& medium, const PrintModeChoice& choice)
{
    const auto* resolution = findResolution(choice.resolutionId);
    if (!resolution)
        throw std::logic_error("a print mode names an unknown resolution");
    auto row = zeroed<ManualModeRow>();
    row.mediaCode = std::int16_t(medium.code);
    row.mediaNameId = medium.nameId;
    row.resolutionId = resolution->id;
    row.finestDetail = resolution->finestDetail;
    row.resolutionLevel = resolution->level;
    row.qualityBitA = choice.qualityBitA;
    row.qualityBitB = choice.qualityBitB;
    row.fullOverlap = kOverlapHidden;
    row.weaveCode = resolution->weaveCode;
    const auto offered = rendersOffered(*resolution);
    row.defaultRender = std::int16_t(offered.front());
    // Filling with -1 first supplies the end mark after the offered renders. rendersOffered must
    // give at least one entry, since the first becomes the default, and at most seven, so that one
    // of the eight slots stays -1.
    std::ranges::fill(row.allowedRenders, -1);
    std::ranges::transform(offered, row.allowedRenders, [](Render r) { return std::int16_t(r); });
    return row;
}

void fillManualModes(ManualModeRow (&rows)[kManualModeRows])
{
    const auto modes = printModes();
    // The copy below has no bound of its own, so the count is checked first. Row i must stay print
    // mode i, because presets and slide positions refer to modes by row number.
    if (modes.size() != kManualModeRows)
        throw std::logic_error("the print modes do not fill the table");
    std::ranges::transform(modes, rows, [](const PrintMode& mode) { return manualModeRow(*mode.medium, mode.choice); });
}

const Medium& mediumOf(std::uint16_t code)
{
    const auto found = std::ranges::find(media(), code, &Medium::code);
    if (found == media().end())
        throw std::logic_error("a print mode names an unknown medium");
    return *found;
}

std::int16_t rowOf(const ModeChoice& choice)
{
    // A choice without a matching mode stops the build here instead of being stored as a negative
    // row number.
    const int row = printModeRow(choice.mediaCode, choice.mode);
    if (row < 0)
        throw std::logic_error("a preset or slide position leads to no print mode");
    return std::int16_t(row);
}

template <std::size_t N>
void fillChoices(ModeChoiceRow (&rows)[N], std::span<const ModeChoice> choices)
{
    // N comes from the header's own array, so a source table that is too long cannot run into the
    // next fixed table and one that is too short cannot leave zero rows behind.
    if (choices.size() != N)
        throw std::logic_error("a preset or slide table has the wrong number of rows");
    std::ranges::transform(choices, rows, [&](const ModeChoice& choice) {
        // The values are matched to ModeChoiceRow by position. Most fields are 16-bit integers, so
        // a swapped pair would compile and store wrong settings.
        return ModeChoiceRow{
            std::int16_t(choice.mediaCode), mediumOf(choice.mediaCode).nameId, choice.choice,       rowOf(choice),
            std::int16_t(choice.render),    choice.colourManagement,           choice.documentType, choice.mirror};
    });
}

std::uint8_t remoteMediaValue(int block, const PaperSize& size, const Medium& medium)
{
    // Block 0 depends only on the medium and block 1 only on the paper size, though both are
    // stored as full size-by-medium tables.
    return block == 0 ? std::uint8_t(medium.code) : std::uint8_t(size.stock);
}

void fillHeader(ModelHeader& header)
{
    header.layoutVersion = 4;
    header.word2 = 2;
    // These four bits add up to 1 + 4 + 8 + 16 = 29; DeviceSetup stays clear.
    header.capabilities = capability::ColourManagement | capability::DotSizeAdjustment |
                          capability::DriverColourManagement | capability::CustomSizeLimits;
    header.defaultOrientation = 1;
    header.paperUnitsPerInch = kPaperUnitsPerInch;
    header.bandLimit = 120;
    header.maximumCopies = 9999;
    const std::uint16_t imageIds[12] = {2001, 2005, 2000, 3000, 3001, 3001, 3001, 3001, 3001, 3001, 3001, 3001};
    std::ranges::copy(imageIds, header.imageIds);
    header.aboutModelTextId = 20000;
    header.helpFileId = 20000;
    header.pageTextIds[8] = 3000;
    header.pageTextIds[9] = 3001;
    header.pageTextIds[12] = 20010; // the titles of the driver's three pages
    header.pageTextIds[13] = 20011;
    header.pageTextIds[14] = 20012;
    header.pageSetWords[0] = 1;
    header.pageSetWords[1] = 3;
    const std::uint16_t pageTemplates[6] = {30001, 30101, 30201, 0, 0, 0};
    std::ranges::copy(pageTemplates, header.pageTemplates);
    header.minimumCustomWidth = 2520;
    header.minimumCustomLength = 2520;
    header.maximumCustomWidth = 6840;
    header.maximumCustomLength = 31680;
    header.defaultIcmMethod = kDriverIcmMethod;
    header.defaultIcmIntent = 3;
    header.autoColourFlags = 1;
    std::ranges::fill(header.autoColourOverrides, -1);
    header.libraryFileNameId = 2000;
    header.applicationNameId = 2002;
    header.slideBarRange[0] = 0;
    header.slideBarRange[1] = 2;
    header.reserved350[0] = 2;
    for (auto* limit :
         {&header.brightness, &header.contrast, &header.saturation, &header.cyan, &header.magenta, &header.yellow})
        *limit = {0, 50, 0};
    header.defaultColourManagement = 0;
    std::ranges::fill(header.reserved402, 1);
    header.defaultAreaFlags = 1; // the maximum printable area

    fillManualModes(header.colourModes);
    // This copy must follow fillManualModes, or the black table would be all zeros.
    std::ranges::copy(header.colourModes, header.blackModes); // DM_COLOR swaps tables and keeps the row
    fillChoices(header.colourPresets, colourPresets());
    fillChoices(header.blackPresets, blackPresets());
    fillChoices(header.colourSlides, slidePositions());
    fillChoices(header.blackSlides, slidePositions());
    std::ranges::transform(resolutionLevels(), header.resolutionLevels, [](const ResolutionLevel& level) {
        return ResolutionLevelRow{level.level, level.customNameId, level.automaticNameId};
    });

    const auto sizes = paperSizes();
    for (int block = 0; block < 2; ++block) {
        auto& table = header.remoteMedia[block];
        table.parameterCode = std::uint8_t(block);
        // The group here is the same ordinal that appendPaperSizes stores in its rows, so both
        // must walk paperSizes() in the same order. The four rows of group 3, rows 12 to 15, share
        // values[3]. The array has room for kPaperGroups sizes and kMediaSlots media.
        for (std::size_t group = 0; group < sizes.size(); ++group)
            for (std::size_t m = 0; m < media().size(); ++m)
                table.values[group][m] = remoteMediaValue(block, sizes[group], media()[m]);
    }
}

} // namespace

namespace {

// The automatic sheet feeder, and where it lies in the printer picture.
BinRow automaticFeederRow()
{
    auto row = zeroed<BinRow>();
    row.defaultSource = 7; // DMBIN_AUTO
    row.nameId = 2050;
    row.pictureId = 2002; // the feeder as chosen, drawn over the printer picture at its place
    const std::int16_t feederInPicture[4] = {44, 6, 92, 22}; // left, top, right, bottom
    std::ranges::copy(feederInPicture, row.hotSpot);
    return row;
}

ColourFormatRow colourFormatRow(const ColourFormat& format)
{
    // commandTemplate stays 0 here; buildModelBlock later sets it for the first row only.
    auto row = zeroed<ColourFormatRow>();
    row.code = format.code;
    row.nameId = format.nameId;
    row.pictureId = format.pictureId;
    row.word3 = format.word3;
    row.inputBitsPerPixel = 1;
    row.channelCount = format.channels;
    row.channels = format.channels;
    return row;
}

QualityRow qualityRow(const Quality& quality)
{
    auto row = zeroed<QualityRow>();
    row.code = quality.code;
    row.nameId = quality.nameId;
    row.inkPercent = 100;
    return row;
}

RenderRow renderRow(const RenderType& render)
{
    auto row = zeroed<RenderRow>();
    row.code = render.code;
    row.nameId = render.nameId;
    row.pictureId = render.pictureId;
    row.bitsPerPixel = 8;
    return row;
}

DocumentTypeRow documentTypeRow(const DocumentType& type)
{
    auto row = zeroed<DocumentTypeRow>();
    row.code = type.code;
    row.nameId = type.nameId;
    row.presetRenderCode = type.presetRenderCode;
    row.presetKeepBits = kDocumentKeepBits;
    row.presetIcmMethod = type.presetIcmMethod;
    row.presetIcmIntent = type.presetIcmIntent;
    row.autoColourAnalysis = type.autoColourAnalysis ? 1 : 0;
    return row;
}

// Appends one row for each entry and describes the table for the header.
template <typename Entry, typename MakeRow>
TableRef appendTable(BlockWriter& out, std::span<const Entry> entries, MakeRow makeRow, std::uint16_t defaultIndex)
{
    // Taken before any row is written, this is the table's start. Rows follow without gaps, so
    // entry k lies at offset + k x sizeof(Row), which the later patching relies on.
    const auto offset = out.here();
    for (const auto& entry : entries)
        out.append(makeRow(entry));
    return {std::uint16_t(entries.size()), offset, defaultIndex};
}

// The four printable-area variants of every size.
TableRef appendPaperSizes(BlockWriter& out)
{
    const auto offset = out.here();
    std::uint16_t group = 0;
    for (const auto& size : paperSizes()) {
        for (const auto& variant : kVariants)
            out.append(size.id == kCustomPaperId ? customPaperRow(size, group, variant)
                                                 : standardPaperRow(size, group, variant));
        // The group advances once per size, not per row, so the four variants share it.
        ++group;
    }
    // The count is in rows, not sizes: 23 sizes give 92.
    return {std::uint16_t(4 * paperSizes().size()), offset, kNoDefault}; // the default is chosen by country
}

// The unit command of each resolution, patched into its row, which was written before the command's offset was known.
void appendUnitCommands(BlockWriter& out, std::uint16_t resolutionTable)
{
    for (std::size_t k = 0; k < resolutions().size(); ++k) {
        const auto& units = resolutions()[k].units;
        // The count of 5 covers the three unit bytes and the two bytes of the base, low byte
        // first. Its zero high byte is escaped as "%z", and a unit value of 37, the code of the
        // per cent sign, would be stored doubled.
        const char unitCommand[] = {
            '\x1b', '(',   'U', '\x05', '\0', char(units.page), char(units.vertical), char(units.horizontal),
            '\xa0', '\x05'}; // base 1440 = 0x05A0
        const auto offset = out.appendTemplate({std::string_view(unitCommand, sizeof unitCommand)});
        // The row pointer is taken only after the append, which may reallocate the vector and
        // leave an earlier pointer dangling. Index k fits because the rows were written in the
        // order of resolutions().
        auto* row = reinterpret_cast<ResolutionRow*>(out.bytes().data() + resolutionTable) + k;
        row->unitTemplate = offset;
    }
}

} // namespace

std::vector<std::uint8_t> buildModelBlock()
{
    auto header = zeroed<ModelHeader>();
    fillHeader(header);
    BlockWriter out(sizeof(ModelHeader));

    header.paperSources = {1, out.append(automaticFeederRow()), 0};
    header.media = appendTable(out, media(), mediaRow, 0);
    header.paperSizes = appendPaperSizes(out);
    // The unit template is 0 for now and is patched by appendUnitCommands. Default index 5 picks
    // the sixth resolution, so inserting one ahead of it changes the default.
    header.resolutions = appendTable(
        out, resolutions(), [](const Resolution& resolution) { return resolutionRow(resolution, 0); }, 5);
    header.colourFormats = appendTable(out, colourFormats(), colourFormatRow, 1);
    header.qualities = appendTable(out, qualities(), qualityRow, 0);
    // The enumerator's value serves as a table index, so renderTypes() must keep the dither entry
    // at that position.
    header.renderTypes = appendTable(out, renderTypes(), renderRow, std::uint16_t(Render::Dither));
    header.documentTypes = appendTable(out, documentTypes(), documentTypeRow, 0);

    header.jobEndTemplate = out.appendTemplate({kReset, kRemoteEntry, kLoadDefaults, kRemoteExit});
    // Unlike the normal job end, an abort sends a form feed after the reset, so that a sheet still
    // in the printer is ejected before the defaults are loaded.
    header.jobAbortTemplate = out.appendTemplate({kReset, kFormFeed, kRemoteEntry, kLoadDefaults, kRemoteExit});
    header.pageEndTemplate = out.appendTemplate({kFormFeed});
    // This needs header.resolutions.offset, so it can only run once that table has been appended.
    appendUnitCommands(out, header.resolutions.offset);
    const auto blackTemplate = out.appendTemplate({kBlackColourMode});
    // The patch goes to the first colour format, so colourFormats() must begin with black. The
    // template is appended in its own statement beforehand, so data() is read after any
    // reallocation.
    reinterpret_cast<ColourFormatRow*>(out.bytes().data() + header.colourFormats.offset)->commandTemplate =
        blackTemplate;

    auto& bytes = out.bytes();
    // The check must precede the resize, which would otherwise cut off the last tables. With a
    // header of 5530 bytes, 5110 remain for rows and templates, and the resize fills what they
    // leave with zeros.
    if (bytes.size() > kModelBlockSize)
        throw std::logic_error("the model's tables do not fit the block");
    bytes.resize(kModelBlockSize);
    // The header goes in last because the appends above were still filling in its offsets; until
    // now its room held only zeros.
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes;
}

} // namespace inkdrv::model
