/*
 * Runs a DOS program of the package as a function of this process: the first word of the command
 * line picks an entry point from a fixed table, and a dos::Pc over the running machine calls it
 * with all the words. An empty result means that no program of the table was named; later trouble
 * is told in ProgramRun::problem.
 */
#include "launcher/dosrun.h"

#include "platform/dos/pc.h"
#include "platform/machine/machine.h"
#include "platform/ports/board.h"
#include "src/dos/aligner/aligner.h"

#include <cctype>
#include <functional>
#include <map>
#include <sstream>

namespace launcher {

namespace {

using DosProgram = std::function<int(std::span<const std::string>)>;

std::string upper(std::string text)
{
    for (auto& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::optional<DosProgram> dosProgramNamed(std::string name)
{
    // Both "aligner" and "Aligner.exe" become ALIGNER. A folder in front is not taken off, so
    // "C:\ALIGNER.EXE" finds nothing.
    name = upper(std::move(name));
    if (name.ends_with(".EXE"))
        name.resize(name.size() - 4);
    static const std::map<std::string, DosProgram> programs{{"ALIGNER", &aligner::main}};
    const auto found = programs.find(name);
    if (found == programs.end())
        return std::nullopt;
    return found->second;
}

} // namespace

std::optional<ProgramRun> runDosProgram(std::string_view commandLine)
{
    std::vector<std::string> words;
    // Words end at white space; quotation marks do not hold them together.
    std::istringstream in{std::string(commandLine)};
    for (std::string word; in >> word;)
        words.push_back(word);
    if (words.empty())
        return std::nullopt;
    const auto program = dosProgramNamed(words[0]);
    if (!program)
        return std::nullopt;
    auto* machine = win::machine::runningMachine();
    ProgramRun result;
    if (!machine) {
        result.problem = "no PC runs";
        return result;
    }
    dos::Pc pc({machine, win::ports::board().parallelPortCount(), true});
    result.started = true;
    try {
        result.exitCode = pc.run(*program, words);
    } catch (const dos::PowerOff&) {
        // Without a window nothing can answer a program that waits for a key.
        result.problem = words[0] + " waits for input, and without a window nothing can give it";
    }
    return result;
}

} // namespace launcher
