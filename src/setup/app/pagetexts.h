// The texts of the custom, application and removal pages, by their string ids: the pages' code and setup.exe's
// string table both take them from here (the tabs' captions are the application's). Written in UTF-8; the resource
// build turns them into the code page.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace setup {

enum class PageString : std::uint16_t {
    LocalPort = 131,          // radio button
    NetworkPort = 133,        // radio button
    DefaultPrinter = 136,     // check box
    Install = 137,            // check box
    Browse = 138,             // push button
    NtCopySuffix = 350,       // %1 the copy number, on Windows NT 3.x
    Description = 403,        // group box
    CustomPageTab = 456,      // tab
    LocalPortPresent = 457,   // beside a win.ini port
    LocalPortAbsent = 458,    // beside a win.ini port
    PrinterNameLabel = 459,   // static
    DefaultPrinterName = 460, // %1 the product key
    CopySuffix = 461,         // %1 the copy number
    ApplicationPageTab = 462, // tab of the application and removal pages
    DestinationLabel = 463,   // static
    StartupGroup = 464,       // check box
    DestinationRefused = 469, // a destination that cannot be stored
};

inline constexpr std::array<std::pair<PageString, std::string_view>, 15> kPageTexts{{
    {PageString::LocalPort, "Porta &Local:"},
    {PageString::NetworkPort, "Porta de &Rede:"},
    {PageString::DefaultPrinter, "Impressora &Padrão"},
    {PageString::Install, "&Instalar"},
    {PageString::Browse, "&Pesquisa..."},
    {PageString::NtCopySuffix, "-%1"},
    {PageString::Description, "Descrição"},
    {PageString::LocalPortPresent, "Porta Local"},
    {PageString::LocalPortAbsent, "Porta Local Ausente"},
    {PageString::PrinterNameLabel, "Nome da &Impressora:"},
    {PageString::DefaultPrinterName, "%1"},
    {PageString::CopySuffix, " (Copiar %1)"},
    {PageString::DestinationLabel, "&Directoria:"},
    {PageString::StartupGroup, "Acrescentar ao Grupo &Inicial"},
    {PageString::DestinationRefused, "O nome da directoria não pode conter vírgulas, sinais de igual nem aspas.\n"
                                     "Escolha outra directoria."},
}};

constexpr std::string_view PageText(PageString id)
{
    for (const auto& [number, text] : kPageTexts)
        if (number == id)
            return text;
    return {};
}

} // namespace setup
