/*
 * Offers printer::decodeFile as the `decode` subcommand. The parser fills a shared set of options,
 * the returned action passes them to decodePrinterFile, and that turns the result into lines of
 * text and an exit code. The page count goes to one stream and each problem to the other.
 */
#include "launcher/decode.h"

#include "launcher/command.h"
#include "platform/printer/decodefile.h"

#include <iostream>
#include <memory>

namespace launcher {

namespace {

struct DecodeOptions {
    std::string file;
    std::string folder = "out";
    int pageDpi = printer::defaultPictureDpi;
};

Action defineDecode(CLI::App& command, Session&)
{
    // The parser writes into these options after defineDecode has returned; the copy of the
    // pointer in the action keeps them alive until it runs.
    auto options = std::make_shared<DecodeOptions>();
    command.add_option("file", options->file, "a file of the bytes a printer received")->required();
    command.add_option("--out", options->folder, "the folder for page-001.png, ... (default: out)");
    command.add_option("--page-dpi", options->pageDpi, "pixels an inch of the page pictures (default: 180)")
        ->check(CLI::Range(10, 1440));
    return
        [options] { return decodePrinterFile(options->file, options->folder, options->pageDpi, std::cout, std::cerr); };
}

const Subcommand decode{"decode", "decodes a file of printer bytes into page pictures", &defineDecode};

} // namespace

int decodePrinterFile(const std::filesystem::path& file, const std::filesystem::path& folder, int pageDpi,
                      std::ostream& out, std::ostream& errors)
{
    const auto decoded = printer::decodeFile(file, folder, pageDpi);
    if (!decoded.read) {
        errors << "corvex: " << decoded.error << "\n";
        return exitFailed;
    }
    out << decoded.pages << (decoded.pages == 1 ? " page" : " pages") << " in " << folder.string() << "\n";
    for (const auto& report : decoded.reports)
        errors << "corvex: byte " << report.offset << ": " << report.what << "\n";
    // reportCount can exceed the reports that were kept: with 25 counted and 20 kept, the last
    // line says "and 5 more".
    if (decoded.reportCount > decoded.reports.size())
        errors << "corvex: and " << decoded.reportCount - decoded.reports.size() << " more\n";
    return decoded.reportCount == 0 ? exitDone : exitFailed;
}

} // namespace launcher
