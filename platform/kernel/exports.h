// Exports of a module: one declaration gives an entry point's ordinal, name and C++ type to both sides.
//
// A module's public header declares each export once:
//
//     inline constexpr win::Export<1, "CMNEW", HCM(const CmSetup&)> CMNEW;
//
// The module lists its exports in one table, where the compiler checks each function against its declaration:
//
//     CORVEX_MODULE_EXPORTS(win::exported(CMNEW, &createMatcher), ...)
//
// and a caller that loads the module at run time gets a pointer of the right type, with no cast at the call site:
//
//     const auto create = win::GetProcAddress(module, CMNEW);
//
// Exports with an empty name are reached by ordinal only. A module that another links statically also marks the
// functions of its public header CORVEX_API, so that the importer's calls are bound to the loaded module.
#pragma once

#include "platform/win/types.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

#define CORVEX_API __attribute__((visibility("default")))

namespace win {

template <std::size_t N>
struct ExportName {
    char text[N]{};
    constexpr ExportName(const char (&name)[N]) { std::copy_n(name, N, text); }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

template <WORD Ordinal, ExportName Name, typename Signature>
struct Export {
    using Function = Signature*;
    static constexpr WORD ordinal = Ordinal;
    static constexpr std::string_view name = Name.view();
};

using AnyFunction = void (*)();

struct ExportEntry {
    WORD ordinal = 0;
    std::string_view name; // empty: by ordinal only
    AnyFunction address = nullptr;
};

template <WORD Ordinal, ExportName Name, typename Signature>
ExportEntry exported(Export<Ordinal, Name, Signature>, Signature* function)
{
    return {Ordinal, Export<Ordinal, Name, Signature>::name, reinterpret_cast<AnyFunction>(function)};
}

// Finds an export by ordinal, or by name ignoring case, as GetProcAddress does. Null when there is none.
AnyFunction findExport(std::span<const ExportEntry> table, WORD ordinal);
AnyFunction findExport(std::span<const ExportEntry> table, std::string_view name);

template <WORD Ordinal, ExportName Name, typename Signature>
Signature* typedExport(AnyFunction address, Export<Ordinal, Name, Signature>)
{
    return reinterpret_cast<Signature*>(address);
}

struct ExportTable {
    std::span<const ExportEntry> entries;
};

} // namespace win

// The symbol through which the loader reads a module's export table. Every module defines it exactly once.
#define CORVEX_MODULE_EXPORTS(...)                                                                                     \
    extern "C" __attribute__((visibility("default"))) const win::ExportTable* corvex_module_exports()                  \
    {                                                                                                                  \
        static const win::ExportEntry entries[] = {__VA_ARGS__};                                                       \
        static const win::ExportTable table{entries};                                                                  \
        return &table;                                                                                                 \
    }
