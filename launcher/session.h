// What every subcommand shares: the PC it runs on, booted from its folder once the command line is read.
#pragma once

#include "platform/machine/machine.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace launcher {

class Session {
public:
    // The options for all subcommands: --pc DIR and --windows VERSION.
    void addCommonOptions(CLI::App& app, const std::filesystem::path& defaultPcFolder);

    // Boots the PC; an empty message when it runs, else the line to show.
    std::string boot();
    // Ends the PC's tasks and lets go of the PC folder; the session does so as it ends.
    void shutDown();
    ~Session()
    {
        if (machine_)
            shutDown();
    }

    win::machine::Machine& pc() { return *machine_; }

private:
    std::filesystem::path folder_;
    std::string windows_ = "95";
    std::unique_ptr<win::machine::Machine> machine_;
};

} // namespace launcher
