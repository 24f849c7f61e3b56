#include "launcher/run.h"

#include "launcher/command.h"
#include "launcher/install.h"
#include "platform/dos/display.h"
#include "platform/dos/session.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/tasks.h"
#include "platform/machine/machine.h"
#include "platform/ports/board.h"
#include "platform/user/session.h"

#include <map>

namespace launcher {

namespace {

std::string reasonOf(win::HINSTANCE error)
{
    static const std::map<win::LoadError, std::string> reasons = {
        {win::LoadError::OutOfMemory, "out of memory"},
        {win::LoadError::FileNotFound, "the program or a module it needs is not on the PC"},
        {win::LoadError::PathNotFound, "no such folder on the PC"},
        {win::LoadError::InvalidModule, "not a program, or a damaged one"},
    };
    const auto reason = reasons.find(win::LoadError(error));
    return reason != reasons.end() ? reason->second : "load error " + std::to_string(error);
}

Action defineRun(CLI::App& command, Session&)
{
    auto words = std::make_shared<std::vector<std::string>>();
    auto underDos = std::make_shared<bool>(false);
    command.add_flag("--dos", *underDos, "start the program as from the DOS prompt, not from Windows");
    command.add_option("program", *words, "the program, by its DOS name, and its arguments")->required();
    command.allow_extras(false);
    command.positionals_at_end(true);
    return [words, underDos] {
        // The installation disks are in drive D:, so that D:\DISK1\SETUP.EXE can be run as from the CD.
        insertInstallationDisks();
        std::string line;
        for (const auto& word : *words)
            line += (line.empty() ? "" : " ") + word;
        const auto run = runProgram(line, *underDos);
        if (!run.problem.empty())
            return fail(run.problem);
        if (run.exitCode != 0)
            return fail((*words)[0] + " ended with exit code " + std::to_string(run.exitCode));
        return exitDone;
    };
}

const Subcommand run{"run", "runs a Windows or DOS program of the PC", &defineRun};

// A program with only a DOS entry runs on the PC's DOS side until it ends; once it waits for a person, its screen is
// shown on the host's display, when there is one.
std::optional<ProgramRun> runUnderDos(const std::string& program, std::string_view commandLine)
{
    const auto loaded = win::kernel::loadDosProgram(program);
    const auto* dosProgram = std::get_if<win::kernel::DosProgram>(&loaded);
    if (!dosProgram)
        return std::nullopt;
    std::vector<std::string> arguments{dosProgram->fileName};
    for (std::size_t at = commandLine.find(' '); at != std::string_view::npos;) {
        const auto start = commandLine.find_first_not_of(' ', at);
        if (start == std::string_view::npos)
            break;
        at = commandLine.find(' ', start);
        arguments.emplace_back(commandLine.substr(start, at == std::string_view::npos ? at : at - start));
    }
    // The DOS side sees the ports the PC's board already has.
    dos::Pc pc({.machine = win::machine::runningMachine(), .parallelPorts = win::ports::board().parallelPortCount()});
    const auto main = dosProgram->main;
    dos::Session session(
        pc, [main](std::span<const std::string> args) { return main(args); }, arguments);
    ProgramRun result;
    result.started = true;
    if (!session.finished() && !dos::runOnDisplay(session, program)) {
        result.problem = program + " waits for input, and without a window nothing can give it";
        return result;
    }
    // A closed window switches the PC off under a program that still runs; that is the person's choice, not a fault.
    result.exitCode = session.finished() ? session.exitCode().value_or(exitFailed) : 0;
    return result;
}

} // namespace

ProgramRun runProgram(std::string_view commandLine, bool underDos)
{
    ProgramRun result;
    const std::string program(commandLine.substr(0, commandLine.find(' ')));
    if (underDos) {
        if (auto run = runUnderDos(program, commandLine))
            return *run;
        result.problem = "cannot start " + program + " under DOS: it is not on the PC or has no DOS entry";
        return result;
    }
    const auto started = win::kernel::startProgram(commandLine, win::SW_SHOWNORMAL, true);
    if (const auto* error = std::get_if<win::LoadError>(&started)) {
        if (*error == win::LoadError::InvalidModule)
            if (auto underDos = runUnderDos(program, commandLine))
                return *underDos;
        result.problem = "cannot start " + program + ": " + reasonOf(win::HINSTANCE(*error));
        return result;
    }
    const auto process = std::get<win::PROCESS_INFORMATION>(started);
    result.started = true;
    win::ResumeThread(process.process);
    for (;;) {
        const auto run = win::kernel::runUntilIdle();
        if (const auto code = win::kernel::exitCodeOf(process.process)) {
            result.exitCode = *code;
            return result;
        }
        if (run == win::kernel::RunResult::StillPolling)
            continue;
        if (win::kernel::waitForOutside())
            continue;
        // The program waits for a person: its windows are shown on the host's display, when there is one.
        if (win::user::runOnDisplay({program})) {
            result.exitCode = win::kernel::exitCodeOf(process.process).value_or(0);
            return result;
        }
        result.problem = program + " waits for input, and without a window nothing can give it";
        return result;
    }
}

} // namespace launcher
