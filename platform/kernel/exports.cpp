/*
 * Looks up entry points in a module's export table by a linear scan, by number or by name without
 * regard to case. The first match wins, and the address comes back untyped, for typedExport to
 * cast to the declared signature.
 */
#include "platform/kernel/exports.h"

#include <cctype>

namespace win {

namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b,
                              [](unsigned char x, unsigned char y) { return std::toupper(x) == std::toupper(y); });
}

} // namespace

AnyFunction findExport(std::span<const ExportEntry> table, WORD ordinal)
{
    const auto entry = std::ranges::find(table, ordinal, &ExportEntry::ordinal);
    return entry == table.end() ? nullptr : entry->address;
}

AnyFunction findExport(std::span<const ExportEntry> table, std::string_view name)
{
    // Entries reached by ordinal have an empty name, so an empty request would otherwise match the
    // first of them.
    if (name.empty())
        return nullptr;
    const auto entry =
        std::ranges::find_if(table, [name](const ExportEntry& e) { return equalIgnoringCase(e.name, name); });
    return entry == table.end() ? nullptr : entry->address;
}

} // namespace win
