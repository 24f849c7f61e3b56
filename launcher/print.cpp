// `corvex print`: the person at the PC prints a document. A small application on the PC prints it through GDI, setting
// only fields of the device mode; the job then takes the road of every print job on its own: the driver records it,
// the spool manager queues it, a despooler plays it back into the driver, and the printer on LPT1 prints the pages,
// which come out as page pictures.
#include "launcher/command.h"
#include "launcher/printjob.h"
#include "launcher/session.h"

#include <iostream>
#include <memory>

namespace launcher {

namespace {

Action definePrint(CLI::App& command, Session&)
{
    auto request = std::make_shared<PrintRequest>();
    command.add_option("files", request->files, "BMP, PNG or .txt files, printed as one job (default: the test page)");
    command.add_option("--out", request->folder, "the folder for job.prn and page-001.png, ... (default: out)");
    command.add_option("--paper", request->paper, "the paper, by name, such as a4 or letter");
    command.add_option("--mode", request->mode, "the print mode by its number, as `corvex modes` lists them");
    command.add_option("--halftone", request->halftone, "diffusion, dither or none")
        ->check(CLI::IsMember({"diffusion", "dither", "none"}));
    // Without these the printer's settings hold, as `corvex settings` chose them.
    const auto black = command.add_flag("--black")->description("black ink only");
    command.add_flag("--photo", request->photo, "the driver's photo enhancement");
    command.add_flag("--mirror", request->mirror, "the page mirrored, as for transfer paper");
    const auto landscape = command.add_flag("--landscape")->description("the page turned");
    command.add_option("--copies", request->copies, "copies of the document")->check(CLI::Range(1, 9999));
    const auto collate = command.add_flag("--collate")->description("whole copies one after the other");
    command.add_flag("--reverse", request->reverse, "the last page first");
    command.add_option("--dpi", request->imageDpi, "images at N pixels an inch (default: fit, centred)")
        ->check(CLI::Range(10, 2880));
    command.add_option("--page-dpi", request->pageDpi, "pixels an inch of the page pictures (default: 180)")
        ->check(CLI::Range(10, 1440));
    command.add_flag("--no-pages", request->noPages, "only job.prn; the printer does not decode");
    return [request, black, landscape, collate] {
        for (const auto& [flag, value] : {std::pair{black, &request->black}, std::pair{landscape, &request->landscape},
                                          std::pair{collate, &request->collate}})
            if (flag->count())
                *value = true;
        return printDocuments(*request, std::cout);
    };
}

const Subcommand print{"print", "prints files or the test page through the whole printing system", &definePrint};

} // namespace

} // namespace launcher
