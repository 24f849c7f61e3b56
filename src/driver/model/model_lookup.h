// Finding the printer model a device name stands for: in the language library's list of model names, by the
// printer's model value when the system keeps one, or through the devices win.ini lists.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace inkdrv::model {

inline constexpr std::size_t kDeviceNameRoom = 32;

// Tells the lead bytes of double-byte characters of the system's code page; null for single-byte code pages.
using LeadBytePredicate = bool (*)(unsigned char);

// What the lookup asks of the system.
class ModelLookupPlaces {
public:
    virtual ~ModelLookupPlaces() = default;
    // The printer's model value of the Windows 95 printer data, when GDI offers it and the printer has one.
    virtual std::optional<std::string> printerModel(std::string_view device) = 0;
    // The keys of win.ini [Devices], in order, and the value of one.
    virtual std::vector<std::string> deviceNames() = 0;
    virtual std::string deviceValue(std::string_view device) = 0;
};

// The names of the model list: a count, then 32-byte zero-terminated names.
std::vector<std::string> ModelNames(std::span<const std::uint8_t> list);

// The model index of a name: an exact, case-sensitive match first; else the first model whose name occurs inside it,
// compared ignoring case with double-byte characters taken whole; else -1. The printer's model value, when there is
// one, stands for the name.
int FindModelIndex(std::string_view name, std::span<const std::string> models, ModelLookupPlaces& places,
                   LeadBytePredicate isLead = nullptr);

// The model of a device; the name is replaced by the one that matched: the alternative name, or the first device
// of win.ini [Devices] (on the given port, when one is given) that names a model. Names are cut to 31 characters.
struct ResolvedModel {
    int index = -1;
    std::string deviceName;
};
std::optional<ResolvedModel> ResolveModel(std::string_view name, std::string_view port, std::string_view alternative,
                                          std::span<const std::string> models, ModelLookupPlaces& places,
                                          LeadBytePredicate isLead = nullptr);

} // namespace inkdrv::model
