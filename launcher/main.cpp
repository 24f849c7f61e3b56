// corvex: the person and the application at the simulated PC.
#include "launcher/command.h"
#include "launcher/session.h"

#include <exception>
#include <filesystem>

namespace {

int run(int argc, char** argv)
{
    CLI::App app{"The Corvex COLOR 5290 printing package on its simulated PC", "corvex"};
    app.require_subcommand(1);
    launcher::Session session;
    // The default PC lies beside the command itself: build/pc for build/corvex.
    session.addCommonOptions(app, std::filesystem::absolute(argv[0]).lexically_normal().parent_path() / "pc");

    launcher::Action chosen;
    for (const auto* subcommand : launcher::subcommands()) {
        auto* command = app.add_subcommand(subcommand->name, subcommand->description);
        auto action = subcommand->define(*command, session);
        command->callback([&chosen, action] { chosen = action; });
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int shown = app.exit(error);
        return shown == 0 ? launcher::exitDone : launcher::exitWrongCommandLine;
    }
    if (const auto problem = session.boot(); !problem.empty())
        return launcher::fail(problem);
    return chosen();
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        // What the host refuses on the way (a folder, a file, memory) ends the run as any failure does.
        return launcher::fail(error.what());
    }
}
