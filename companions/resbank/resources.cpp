// The resources of resbank.dll. The paper names come from the model's readable tables.
#include "companions/resbank/resbank.h"
#include "platform/kernel/resourcescript.h"
#include "src/common/model/model_tables.h"

#include <string>

CORVEX_RESOURCES
{
    script.strings({
        {resbank::IDS_FILE_PORT, "FILE"},
        {resbank::IDS_FILENAME_PORT, "FILENAME"},
        {resbank::IDS_PRINT_TO_FILE_TITLE, "Print to File"},
        {resbank::IDS_PRINT_TO_FILE_FILTER, "Printer files (*.prn):*.prn:All files (*.*):*.*"},
        {resbank::IDS_MESSAGE_FORMAT, "%s\n\n%s"},
        {resbank::IDS_WRITE_FAILED, "The print job could not be written to its spool file. The disk may be full."},
        {resbank::IDS_NO_MEMORY, "There is not enough memory to record this page."},
        {resbank::IDS_NO_MANAGER, "The spool manager could not be started, so the document cannot be printed."},
        {resbank::IDS_JOB_REFUSED, "The spool manager could not take the print job."},
        {resbank::IDS_OPEN_FAILED, "The spool file of the print job could not be opened."},
    });
    // Papers the language library does not name: those with standard numbers.
    for (const auto& paper : common::model::paperSizes())
        if (paper.id < 256)
            script.strings({{win::WORD(resbank::IDS_PAPER_NAME_BASE + paper.id), std::string(paper.name)}});
}
