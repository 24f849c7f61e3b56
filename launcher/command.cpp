/*
 * Keeps one list of the subcommands: each constructor adds its object's address, and subcommands()
 * returns a copy sorted by name.
 */
#include "launcher/command.h"

#include <algorithm>
#include <iostream>

namespace launcher {

namespace {

std::vector<const Subcommand*>& registered()
{
    // Made on the first call, because subcommands register during static initialisation, whose
    // order between source files is not fixed.
    static std::vector<const Subcommand*> list;
    return list;
}

} // namespace

Subcommand::Subcommand(std::string name, std::string description, DefineSubcommand define)
    : name(std::move(name)), description(std::move(description)), define(define)
{
    registered().push_back(this);
}

std::vector<const Subcommand*> subcommands()
{
    auto list = registered();
    std::ranges::sort(list, {}, &Subcommand::name);
    return list;
}

int fail(const std::string& message)
{
    std::cerr << "corvex: " << message << "\n";
    return exitFailed;
}

} // namespace launcher
