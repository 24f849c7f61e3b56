/*
 * Turns a device name into the locked resource block of its printer model, and takes that block
 * back when the caller is done. The names come from the language module and the blocks from the
 * driver module, tied together by position: name i belongs to resource id 1000 + i. LoadModelBlock
 * reads the names, lets ResolveModel choose one with SystemLookupPlaces answering its questions,
 * then checks the block through ModelView before handing it out. Such a block has to reach
 * FreeModelBlock in the end, and ViewOfModelBlock can be used on it until then.
 */
#include "src/driver/model/model_loader.h"

#include "platform/kernel/memory.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/resources.h"
#include "platform/machine/printerstore.h"

#include <cstring>

namespace inkdrv::model {

namespace {

constexpr int kDeviceListRoom = 2048;    // the key names of win.ini [Devices]
constexpr int kDeviceValueRoom = 261;    // a driver name and its ports
constexpr std::size_t kLongestName = 31; // a device name in its 32-byte field

// A resource of a module, loaded and locked for as long as the object lives.
class LockedResource {
public:
    // Each failing step returns early and leaves bytes_ empty, so users test the bytes and need no
    // error code. handle_ is set as soon as the load succeeds, so the destructor frees it even
    // when locking fails.
    LockedResource(win::HINSTANCE module, win::WORD type, win::WORD id)
    {
        if (!module)
            return;
        const auto found = win::FindResource(module, id, type);
        if (!found)
            return;
        handle_ = win::LoadResource(module, found);
        if (!handle_)
            return;
        if (const auto* bytes = static_cast<const std::uint8_t*>(win::LockResource(handle_)))
            bytes_ = {bytes, win::SizeofResource(module, found)};
    }
    ~LockedResource()
    {
        if (!handle_)
            return;
        if (!bytes_.empty())
            win::UnlockResource(handle_);
        win::FreeResource(handle_);
    }
    // A copy would unlock and free the same handle a second time.
    LockedResource(const LockedResource&) = delete;
    LockedResource& operator=(const LockedResource&) = delete;

    std::span<const std::uint8_t> bytes() const { return bytes_; }
    // Hands the locked block to the caller, who frees it with FreeModelBlock.
    const std::uint8_t* release()
    {
        const auto* bytes = bytes_.data();
        // With the handle cleared the destructor does nothing, so the block stays locked for its
        // new owner.
        handle_ = 0;
        bytes_ = {};
        return bytes;
    }

private:
    win::HGLOBAL handle_ = 0;
    std::span<const std::uint8_t> bytes_;
};

// The zero-separated strings of a profile listing.
std::vector<std::string> splitList(const char* list, int length)
{
    std::vector<std::string> names;
    // An empty string ends the listing: for A, zero, B, C, zero, zero the names start at 0 and 2,
    // and the loop stops at 5.
    for (int at = 0; at < length && list[at] != '\0';) {
        const std::string name(list + at, strnlen(list + at, std::size_t(length - at)));
        at += int(name.size()) + 1;
        names.push_back(name);
    }
    return names;
}

} // namespace

std::string DeviceNameCopy(const char* name)
{
    return name ? std::string(name, strnlen(name, kLongestName)) : std::string();
}

std::optional<std::string> PrinterModelValue(std::string_view device, const ModelSources& sources)
{
    if (!sources.getPrinterData)
        return std::nullopt;
    // A string_view need not end in a zero, which the call expects.
    const std::string printer(device);
    char value[kDeviceNameRoom] = {};
    win::DWORD type = 0;
    win::DWORD needed = 0;
    // The value is asked for by a predefined number, passed in place of a pointer to its name.
    const auto* valueName = reinterpret_cast<const char*>(win::machine::INT_PD_PRINTER_MODEL);
    if (sources.getPrinterData(printer.c_str(), valueName, &type, reinterpret_cast<win::BYTE*>(value),
                               int(sizeof value), &needed) != 0)
        return std::nullopt;
    return std::string(value, strnlen(value, kLongestName));
}

std::optional<std::string> SystemLookupPlaces::printerModel(std::string_view device)
{
    return PrinterModelValue(device, sources_);
}

std::vector<std::string> SystemLookupPlaces::deviceNames()
{
    std::vector<char> list(kDeviceListRoom);
    // A null key asks for the key names of the whole section instead of one value.
    const int length = win::GetProfileString("Devices", nullptr, "", list.data(), kDeviceListRoom);
    return splitList(list.data(), length);
}

std::string SystemLookupPlaces::deviceValue(std::string_view device)
{
    const std::string key(device);
    char value[kDeviceValueRoom] = {};
    const int length = win::GetProfileString("Devices", key.c_str(), "", value, kDeviceValueRoom);
    return std::string(value, std::size_t(std::max(length, 0)));
}

std::vector<std::string> LoadModelNames(const ModelSources& sources)
{
    const LockedResource list(sources.language, kModelResourceType, kFirstModelResourceId);
    return ModelNames(list.bytes());
}

int FindModelIndex(std::string_view name, const ModelSources& sources)
{
    SystemLookupPlaces places(sources);
    const auto models = LoadModelNames(sources);
    return FindModelIndex(name.substr(0, kLongestName), models, places);
}

const std::uint8_t* LoadModelBlock(std::string& name, std::string_view port, std::string_view alternative,
                                   const ModelSources& sources)
{
    const auto models = LoadModelNames(sources);
    if (models.empty())
        return nullptr;
    SystemLookupPlaces places(sources);
    const auto resolved = ResolveModel(name, port, alternative, models, places);
    if (!resolved)
        return nullptr;
    // An index without a block in the driver module gives empty bytes, which fail the check below.
    LockedResource block(sources.driver, kModelResourceType, win::WORD(kFirstModelResourceId + resolved->index));
    if (!ModelView(block.bytes()).valid())
        return nullptr; // no block, or one too short for its own tables
    // Written after the last check, so a failed load leaves the caller's name as it was.
    name = resolved->deviceName;
    return block.release();
}

void FreeModelBlock(const std::uint8_t* block)
{
    if (!block)
        return;
    // The low word of the result is the handle that the lock and free calls need.
    const auto handle = win::HGLOBAL(win::GlobalHandle(block) & 0xFFFF);
    if (!handle)
        return;
    win::UnlockResource(handle);
    win::FreeResource(handle);
}

ModelView ViewOfModelBlock(const std::uint8_t* block)
{
    if (!block)
        return ModelView({});
    const auto handle = win::HGLOBAL(win::GlobalHandle(block) & 0xFFFF);
    // Without a handle the size is 0, which makes the view invalid instead of unbounded.
    return ModelView({block, handle ? std::size_t(win::GlobalSize(handle)) : 0});
}

} // namespace inkdrv::model
