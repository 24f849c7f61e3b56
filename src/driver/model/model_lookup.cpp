/*
 * Matches a device name to a position in the model list. ResolveModel tries the caller's name,
 * then the alternative, then the win.ini devices in their order, passes each to FindModelIndex and
 * stops at the first hit. FindModelIndex compares whole names first and then falls back to a
 * search inside the name. Questions to the system go through ModelLookupPlaces, and no state is
 * kept here between calls.
 */
#include "src/driver/model/model_lookup.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace inkdrv::model {

namespace {

constexpr std::size_t kLongestName = kDeviceNameRoom - 1;
constexpr std::size_t kLongestDeviceValue = 260;

std::string cut(std::string_view name)
{
    return std::string(name.substr(0, kLongestName));
}

bool sameCharacter(unsigned char a, unsigned char b)
{
    return std::toupper(a) == std::toupper(b);
}

// Whether `model` occurs in `name` at `at`, ignoring case; a lead byte and its trail byte only match a lead byte and
// its trail byte.
bool occursAt(std::string_view name, std::size_t at, std::string_view model, LeadBytePredicate isLead)
{
    std::size_t i = 0;
    while (i < model.size()) {
        if (at + i >= name.size())
            return false;
        const auto n = static_cast<unsigned char>(name[at + i]);
        const auto m = static_cast<unsigned char>(model[i]);
        const bool nLead = isLead && isLead(n);
        const bool mLead = isLead && isLead(m);
        if (nLead != mLead)
            return false;
        if (mLead) {
            // Both bytes must be present and equal. A trail byte can have the value of a letter,
            // so case is not folded here.
            if (i + 1 >= model.size() || at + i + 1 >= name.size() || n != m || name[at + i + 1] != model[i + 1])
                return false;
            i += 2;
            continue;
        }
        if (!sameCharacter(n, m))
            return false;
        ++i;
    }
    return true;
}

bool contains(std::string_view name, std::string_view model, LeadBytePredicate isLead)
{
    // An empty model name would occur in any device name and win at once.
    if (model.empty())
        return false;
    for (std::size_t at = 0; at < name.size(); ++at) {
        if (occursAt(name, at, model, isLead))
            return true;
        if (isLead && isLead(static_cast<unsigned char>(name[at])))
            ++at; // never start inside a double-byte character
    }
    return false;
}

// Whether one of the comma-separated fields after the first names the port, ignoring case.
bool listsPort(std::string_view value, std::string_view port)
{
    value = value.substr(0, kLongestDeviceValue);
    // The text before the first comma is the driver name: in "inkdrv,LPT1:,FILE:" the fields
    // compared are LPT1: and FILE:.
    std::size_t start = value.find(',');
    while (start != std::string_view::npos) {
        const auto end = value.find(',', start + 1);
        const auto field =
            value.substr(start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
        if (field.size() == port.size() &&
            std::ranges::equal(field, port, [](char a, char b) { return sameCharacter(a, b); }))
            return true;
        start = end;
    }
    return false;
}

} // namespace

std::vector<std::string> ModelNames(std::span<const std::uint8_t> list)
{
    std::vector<std::string> names;
    if (list.size() < 2)
        return names;
    // The count is stored low byte first: the bytes 3, 1 mean 3 + 256 = 259.
    const std::size_t count = list[0] | std::size_t(list[1]) << 8;
    // A count larger than the data stops at the last whole entry: in 70 bytes, entry 0 ends at 34
    // and entry 1 at 66, while entry 2 would need 98.
    for (std::size_t i = 0; i < count && 2 + (i + 1) * kDeviceNameRoom <= list.size(); ++i) {
        const auto* entry = reinterpret_cast<const char*>(list.data() + 2 + i * kDeviceNameRoom);
        names.emplace_back(entry, strnlen(entry, kDeviceNameRoom));
    }
    return names;
}

int FindModelIndex(std::string_view name, std::span<const std::string> models, ModelLookupPlaces& places,
                   LeadBytePredicate isLead)
{
    const auto model = places.printerModel(name);
    // A model value replaces the name entirely; if it matches nothing, the name itself is not
    // tried.
    const std::string searched = model ? *model : std::string(name);
    for (std::size_t i = 0; i < models.size(); ++i)
        if (models[i] == searched)
            return int(i);
    // List order decides when several model names occur in the searched name, so reordering the
    // list can change the result.
    for (std::size_t i = 0; i < models.size(); ++i)
        if (contains(searched, models[i], isLead))
            return int(i);
    return -1;
}

std::optional<ResolvedModel> ResolveModel(std::string_view name, std::string_view port, std::string_view alternative,
                                          std::span<const std::string> models, ModelLookupPlaces& places,
                                          LeadBytePredicate isLead)
{
    const auto own = cut(name);
    // An empty name is passed over without asking for its printer data.
    if (!own.empty())
        if (const int index = FindModelIndex(own, models, places, isLead); index >= 0)
            return ResolvedModel{index, own};
    const auto other = cut(alternative);
    if (!other.empty())
        if (const int index = FindModelIndex(other, models, places, isLead); index >= 0)
            return ResolvedModel{index, other};
    for (const auto& device : places.deviceNames()) {
        // The value is looked up under the full device name; the cut comes afterwards, as a
        // shortened key would not be found.
        if (!port.empty() && !listsPort(places.deviceValue(device), port))
            continue;
        const auto candidate = cut(device);
        if (const int index = FindModelIndex(candidate, models, places, isLead); index >= 0)
            return ResolvedModel{index, candidate};
    }
    return std::nullopt;
}

} // namespace inkdrv::model
