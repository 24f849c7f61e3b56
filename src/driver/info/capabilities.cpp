/*
 * Answers DeviceCapabilities queries from a printer's model block and its current settings. The
 * entry loads the block, merges the caller's device mode into a full settings record, and lets a
 * short-lived Answers object pick the reply by index. List queries run the model's entries through
 * the item handlers first, so papers and bins that the record rules out are neither counted nor
 * written. Lists share one calling pattern: a null output gets the count alone, and a second call
 * with a buffer of that many entries gets the data.
 */
#include "platform/kernel/resources.h"
#include "src/driver/info/printer_info.h"
#include "src/driver/settings/item_handlers.h"
#include "src/driver/settings/settings_defaults.h"

#include <cstring>

namespace inkdrv {

namespace {

// Also the reply when the model cannot be loaded, the settings cannot be read or the index is not
// handled.
constexpr std::int32_t kNoAnswer = -1;
// The paper id whose measures come from the settings record and not from the model's table.
constexpr std::int16_t kCustomPaper = 256;
constexpr std::int16_t kFirstModelPaperName = 257; // ids from here on are named by the language library

// The entries of one item that its handler allows for the record: all of them where the item has no handler.
std::vector<std::size_t> allowedEntries(ItemHandler* handler, std::size_t count, DriverSettings& record,
                                        const model::ModelView& block)
{
    std::vector<std::size_t> allowed;
    for (std::size_t k = 0; k < count; ++k)
        if (!handler || (handler(&record, block.bytes().data(), std::int16_t(k)) & 1))
            allowed.push_back(k);
    return allowed;
}

std::int16_t tenths(std::int16_t value, const model::ModelView& block)
{
    return PaperUnitsToTenthMillimetres(value, block.header().paperUnitsPerInch);
}

// Packs the width into the low word and the length into the high word: 2159 by 2794 tenths gives
// 0x0AEA086F. The casts to 16 unsigned bits keep a negative value from spreading its sign into the
// other word.
std::int32_t extent(std::int16_t width, std::int16_t length, const model::ModelView& block)
{
    if (!(block.header().capabilities & model::capability::CustomSizeLimits))
        return kNoAnswer;
    return std::int32_t(std::uint16_t(tenths(width, block))) |
           std::int32_t(std::uint32_t(std::uint16_t(tenths(length, block))) << 16);
}

// A text of the language library into a fixed-size entry of the output, cut to room - 1 characters.
void loadName(win::HINSTANCE language, win::WORD id, char* entry, std::size_t room)
{
    // Clearing first leaves an empty name where the string does not exist, and no stale bytes
    // after a short one.
    std::memset(entry, 0, room);
    win::LoadString(language, id, entry, int(room));
}

// Lives for a single query. It holds references to the services, record and view, so the model
// block must stay loaded as long as it is used.
class Answers {
public:
    Answers(const PrinterInfoServices& services, DriverSettings& record, const model::ModelView& block)
        : services_(services), record_(record), block_(block)
    {
        BuildItemHandlerTable(handlers_);
    }

    // The output is cast to what the index calls for: 16-bit values for papers, sizes and bins,
    // characters for names. Its size is not passed in, so the caller must have made room from an
    // earlier count.
    std::int32_t answer(win::WORD index, void* output)
    {
        const auto& header = block_.header();
        const auto& dm = record_.dm;
        switch (index) {
        case win::DC_FIELDS:
            return std::int32_t(dm.dmFields);
        case win::DC_PAPERS:
            return papers(static_cast<std::int16_t*>(output));
        case win::DC_PAPERSIZE:
            return paperSizes(static_cast<std::int16_t*>(output));
        case win::DC_MINEXTENT:
            return extent(header.minimumCustomWidth, header.minimumCustomLength, block_);
        case win::DC_MAXEXTENT:
            return extent(header.maximumCustomWidth, header.maximumCustomLength, block_);
        case win::DC_BINS:
            return bins(static_cast<std::int16_t*>(output));
        case win::DC_DUPLEX:
            return 0;
        case win::DC_SIZE:
            return dm.dmSize;
        case win::DC_EXTRA:
            return dm.dmDriverExtra;
        case win::DC_VERSION:
            return dm.dmSpecVersion;
        case win::DC_DRIVER:
            return dm.dmDriverVersion;
        case win::DC_BINNAMES:
            return binNames(static_cast<char*>(output));
        case win::DC_TRUETYPE:
            return 1; // TrueType printed as graphics
        case win::DC_PAPERNAMES:
            return paperNames(static_cast<char*>(output));
        case win::DC_ORIENTATION:
            return orientation();
        case win::DC_COPIES:
            return header.maximumCopies;
        case DC_COLLATE:
            return 1;
        default:
            return kNoAnswer;
        }
    }

private:
    // Gives positions in the model's paper table, not paper ids. Ids, sizes and names are all
    // built from this list, so entry i means the same paper in the three replies as long as the
    // settings are the same.
    std::vector<std::size_t> allowedPapers()
    {
        return allowedEntries(handlers_[SettingsItemSlot::PaperSize], block_.paperSizes().size(), record_, block_);
    }
    std::vector<std::size_t> allowedBins()
    {
        return allowedEntries(handlers_[SettingsItemSlot::PaperSource], block_.paperSources().size(), record_, block_);
    }

    std::int32_t papers(std::int16_t* output)
    {
        const auto allowed = allowedPapers();
        if (output)
            for (std::size_t i = 0; i < allowed.size(); ++i)
                output[i] = block_.paperSizes()[allowed[i]].paperId;
        return std::int32_t(allowed.size());
    }

    std::int32_t paperSizes(std::int16_t* output)
    {
        const auto allowed = allowedPapers();
        if (output)
            for (std::size_t i = 0; i < allowed.size(); ++i) {
                const auto& paper = block_.paperSizes()[allowed[i]];
                const bool custom = paper.paperId == kCustomPaper;
                // Two values for each paper, width then length, so paper i starts at output[2 *
                // i]. The count returned is of papers, not of values.
                output[2 * i] = tenths(custom ? record_.customWidth : paper.width, block_);
                output[2 * i + 1] = tenths(custom ? record_.customLength : paper.length, block_);
            }
        return std::int32_t(allowed.size());
    }

    std::int32_t bins(std::int16_t* output)
    {
        const auto allowed = allowedBins();
        if (output)
            for (std::size_t i = 0; i < allowed.size(); ++i)
                output[i] = block_.paperSources()[allowed[i]].defaultSource;
        return std::int32_t(allowed.size());
    }

    // Names lie at a fixed stride of kBinNameRoom characters: with 24, the third name starts at
    // byte 48, however short the earlier ones are.
    std::int32_t binNames(char* output)
    {
        const auto allowed = allowedBins();
        if (output)
            for (std::size_t i = 0; i < allowed.size(); ++i)
                loadName(services_.settings.model.language, block_.paperSources()[allowed[i]].nameId,
                         output + i * kBinNameRoom, kBinNameRoom);
        return std::int32_t(allowed.size());
    }

    std::int32_t paperNames(char* output)
    {
        const auto allowed = allowedPapers();
        if (output)
            for (std::size_t i = 0; i < allowed.size(); ++i) {
                const auto& paper = block_.paperSizes()[allowed[i]];
                char* entry = output + i * kPaperNameRoom;
                // Ids up to 256 are named by pagekit, later ones by the language library. Without
                // pagekit's function the entry stays an empty string but still counts, which keeps
                // the names in step with the ids.
                if (paper.paperId < kFirstModelPaperName) {
                    std::memset(entry, 0, kPaperNameRoom);
                    if (services_.standardPaperName)
                        services_.standardPaperName(win::WORD(paper.paperId), entry, win::WORD(kPaperNameRoom));
                } else {
                    loadName(services_.settings.model.language, paper.nameId, entry, kPaperNameRoom);
                }
            }
        return std::int32_t(allowed.size());
    }

    std::int32_t orientation() const
    {
        const auto sizes = block_.paperSizes();
        // The index comes from the merged settings, so it is checked against this model's table
        // before use.
        return record_.paperSizeIndex < sizes.size() ? sizes[record_.paperSizeIndex].landscapeRotation : kNoAnswer;
    }

    const PrinterInfoServices& services_;
    DriverSettings& record_;
    const model::ModelView& block_;
    ItemHandlerTable handlers_;
};

} // namespace

// The name, which the lookup may replace with the one that matched, serves both for finding the
// model and for reading the settings. The caller's device mode is optional; when given, its device
// name is the alternative for the lookup.
std::int32_t DeviceCapabilities(const PrinterInfoServices& services, const char* device, const char* port,
                                win::WORD index, void* output, const win::DEVMODE* input)
{
    std::string name = model::DeviceNameCopy(device);
    const std::string alternative = model::DeviceNameCopy(input ? input->dmDeviceName : nullptr);
    const auto* block = model::LoadModelBlock(name, port ? port : "", alternative, services.settings.model);
    if (!block)
        return kNoAnswer;
    const auto view = model::ViewOfModelBlock(block);
    DriverSettings record{};
    // No window and no dialog are involved: the call merges the input and copies the result out.
    // The whole record is asked for because the answers also read fields beyond the device mode,
    // such as customWidth and paperSizeIndex.
    const auto read = ExtDeviceMode(services.settings, 0, &record.dm, name.c_str(), port, input, nullptr,
                                    device_mode::Modify | device_mode::Copy | device_mode::WholeRecord);
    std::int32_t result = kNoAnswer;
    if (read == kDialogOk)
        result = Answers(services, record, view).answer(index, output);
    // Reached whether or not the settings could be read, and only after the answer is made, since
    // the view looks into this block.
    model::FreeModelBlock(block);
    return result;
}

} // namespace inkdrv
