// setup.exe's string table: the installer's own texts, its option and file names, and the texts of the result ids.
// The sources are UTF-8; the table is built in code page 1252.
#include "platform/kernel/resourcescript.h"
#include "src/setup/app/setupids.h"
#include "src/setup/engine/messagetexts.h"

#include <algorithm>
#include <array>

namespace {

using namespace setupapp;

// The result texts that the dialogs showing them declare with their own texts.
constexpr std::array<win::WORD, 6> kDeclaredWithDialogs{506, 507, 522, 523, 524, 569};

} // namespace

CORVEX_RESOURCES
{
    script.strings({
        {IDS_VERSION, "Versão 4.30"},
        {IDS_RIGHTS, "Copyright © 1996-1998 NORIK Corporation."},
        {IDS_WORD_NODISP, "nodisp"},
        {IDS_WORD_REMOTE, "remote"},
        {IDS_WORD_CDR, "cdr"},
        {IDS_WORD_NOCOPYGAUGE, "nocopygauge"},
        {IDS_WORD_NOPOPUP, "nopopup"},
        {IDS_WORD_NODUPLICATE, "noduplicate"},
        {IDS_WORD_DUPLICATE, "duplicate"},
        {IDS_WORD_SKIPM, "skipm"},
        {IDS_SCRIPT_NAME, "nksetup.inf"},
        {IDS_SCRIPT_NAME_EIF, "nksetup.eif"},
        {IDS_PRINTER_PORTS, "PrinterPorts"},
        {IDS_QXPRINTER_CLASS, "QXPrinter"},
        {IDS_NO_QXP_MESSAGE, "noqxpmsg"},
        {IDS_INSTALL_TITLE, "Instalação da Impressora NORIK"},
        {IDS_UNINSTALL_TITLE, "Desinstalação de %1"},
        {IDS_OK_BUTTON, "OK"},
        {IDS_CANCEL_BUTTON, "Cancelar"},
        {IDS_PRINTER_TAB, "Impressora"},
        {IDS_PROGRAM_NAME, "Programa de Instalação da Impressora NORIK"},
        {IDS_VERSION_SUFFIX, " para Windows"},
        {IDS_RIGHTS_SUFFIX, "Todos os direitos reservados."},
        {IDS_CUSTOM_TAB, "Personalizar"},
        {IDS_APPLICATION_TAB, "Utilitários"},
        {IDS_AGREEMENT_TITLE, "Acordo de Licença da NORIK Corporation"},
    });
    for (const auto& [id, text] : setup::kMessageTexts)
        if (std::ranges::find(kDeclaredWithDialogs, id) == kDeclaredWithDialogs.end())
            script.strings({{id, text}});
}
