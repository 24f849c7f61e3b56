/*
 * Carries the PC from command-line options to a running machine and back. Parsing fills the bound
 * members, boot() builds the machine from them, and shutDown() undoes it, so the Session must
 * outlive the parser's use of it.
 */
#include "launcher/session.h"

#include "launcher/command.h"
#include "launcher/install.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/tasks.h"

namespace launcher {

void Session::addCommonOptions(CLI::App& app, const std::filesystem::path& defaultPcFolder)
{
    folder_ = defaultPcFolder;
    app.add_option("--pc", folder_, "the folder that holds the PC")->type_name("DIR")->capture_default_str();
    app.add_option("--windows", windows_, "the Windows of a new PC: 3.1, 95, 98, nt351, nt4 or nt5")
        ->type_name("VERSION")
        ->capture_default_str()
        ->check([](const std::string& name) {
            return win::machine::windowsVersionNamed(name) ? std::string() : "no such Windows: " + name;
        });
}

std::string Session::boot()
{
    win::machine::Personality personality;
    // A name given with --windows has passed the option's check, so the optional holds a value
    // here.
    personality.windows = *win::machine::windowsVersionNamed(windows_);
    try {
        machine_ = win::machine::Machine::boot(folder_, personality);
    } catch (const win::machine::MachineError& error) {
        return error.what();
    }
    win::machine::setRunningMachine(machine_.get());
    win::kernel::announceWinIniChanges(*machine_);
    setUpCountry();
    insertInstallationDisks();
    return {};
}

void Session::shutDown()
{
    // Tasks end while the machine still exists, and the global pointer is cleared before the
    // machine goes, so it never dangles.
    win::kernel::shutdownTasks();
    win::machine::setRunningMachine(nullptr);
    machine_.reset();
}

} // namespace launcher
