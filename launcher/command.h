// The launcher's subcommands. Each lives in one source file and registers itself:
//
//     namespace {
//     launcher::Action defineModes(CLI::App& command, launcher::Session& session) { ...; return [&] { ... }; }
//     const launcher::Subcommand modes{"modes", "a line for each print mode", &defineModes};
//     }
//
// `define` adds the subcommand's own options to its CLI::App and returns what runs when the subcommand is chosen,
// after the PC has booted; its result is the exit code: 0 done, 1 a failure (with one line on standard error).
// The file is added to the corvex_launcher library in launcher/CMakeLists.txt.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <vector>

namespace launcher {

class Session;

using Action = std::function<int()>;
using DefineSubcommand = Action (*)(CLI::App& command, Session& session);

struct Subcommand {
    Subcommand(std::string name, std::string description, DefineSubcommand define);

    std::string name;
    std::string description;
    DefineSubcommand define;
};

// The subcommands in the order of their names.
std::vector<const Subcommand*> subcommands();

inline constexpr int exitDone = 0;
inline constexpr int exitFailed = 1;
inline constexpr int exitWrongCommandLine = 2;

// Writes "corvex: <message>" to standard error and answers exitFailed.
int fail(const std::string& message);

} // namespace launcher
