// Loading the ModelBlock of the printer model that a device name stands for.
//
// The language library lists the names of the models the driver serves; the position of a name is the model index,
// and the driver's own module holds the block of model i as resource type 256, id 1000 + i. A device name finds its
// model directly, through the printer's model value in the printer data, through an alternative name (the device
// name of a caller's device mode) or through the devices listed in win.ini. Each operation loads the block, reads it
// through a ModelView and frees it when it ends.
#pragma once

#include "platform/gdi/printerdata.h"
#include "platform/win/types.h"
#include "src/driver/model/model_lookup.h"
#include "src/driver/model/model_view.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace inkdrv::model {

inline constexpr win::WORD kModelResourceType = 256;
inline constexpr win::WORD kFirstModelResourceId = 1000; // model index 0; the name list has the same id

// Where the models are found. The driver fills it from its library-wide state.
struct ModelSources {
    win::HINSTANCE driver = 0;                                           // holds the model blocks
    win::HINSTANCE language = 0;                                         // holds the list of model names
    decltype(win::DRVGETPRINTERDATA)::Function getPrinterData = nullptr; // null where GDI keeps no printer data
};

// The lookup's questions answered by the running PC: the printer data's model value, win.ini [Devices].
class SystemLookupPlaces : public ModelLookupPlaces {
public:
    explicit SystemLookupPlaces(const ModelSources& sources) : sources_(sources) {}
    std::optional<std::string> printerModel(std::string_view device) override;
    std::vector<std::string> deviceNames() override;
    std::string deviceValue(std::string_view device) override;

private:
    const ModelSources& sources_;
};

// A caller's device name as the driver works on it: a copy of its own, cut to 31 characters; empty for null.
std::string DeviceNameCopy(const char* name);

// The printer's model value of the Windows 95 printer data (at most 31 characters); none without printer data.
std::optional<std::string> PrinterModelValue(std::string_view device, const ModelSources& sources);

// The model names of the language library; empty when it has no list.
std::vector<std::string> LoadModelNames(const ModelSources& sources);

// The model index of a device name, or -1.
int FindModelIndex(std::string_view name, const ModelSources& sources);

// The locked block of the model the name resolves to, or null. The name is taken as a copy cut to 31 characters;
// on success it holds the device name that matched: itself, the alternative name or a win.ini device (on the given
// port, when one is given). Port and alternative may be empty.
const std::uint8_t* LoadModelBlock(std::string& name, std::string_view port, std::string_view alternative,
                                   const ModelSources& sources);

// Unlocks and frees the block behind the pointer; null is ignored.
void FreeModelBlock(const std::uint8_t* block);

// A view of a block that LoadModelBlock gave.
ModelView ViewOfModelBlock(const std::uint8_t* block);

} // namespace inkdrv::model
