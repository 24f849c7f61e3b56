// drainer.exe, the despooler: serves one printer, named by its port and device, replaying the journals of that
// printer's jobs into the printer driver running in render mode, with a status window. The spool manager starts it
// and hands it its jobs; it ends after a job unless the driver asks it to stay.
#include "platform/kernel/loader.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "src/spool/despool/command_line.h"
#include "src/spool/despool/driver_link.h"
#include "src/spool/despool/job_controller.h"
#include "src/spool/despool/status_ids.h"
#include "src/spool/despool/status_window.h"
#include "src/spool/journal/spoolrec.h"

#include <cstdio>
#include <memory>
#include <string>

namespace drainer {

namespace {

constexpr const char* kProgramName = "drainer.exe";
constexpr const char* kDefaultResources = "resbank.dll";

// Everything the program keeps while it runs.
struct Despooler {
    win::HINSTANCE instance = 0;
    DespoolCommandLine line;
    DriverModule driver;
    spool::DespoolerUiInfo ui;
    win::HINSTANCE resources = 0;
    win::HINSTANCE spoolrec = 0;
    StatusWindow window;
    std::unique_ptr<JobController> controller;

    ~Despooler()
    {
        controller.reset();
        window.release();
        if (resources >= 32)
            win::FreeLibrary(resources);
        if (spoolrec >= 32)
            win::FreeLibrary(spoolrec);
    }
};

// The start-up error box, with the default resource library's text when it loads.
bool startUpError(Despooler& program, win::UINT id)
{
    if (program.resources < 32)
        program.resources = win::LoadLibrary(kDefaultResources);
    char text[256] = {};
    char format[256] = {};
    if (program.resources < 32 || !win::LoadString(program.resources, id, format, sizeof format))
        std::snprintf(text, sizeof text, "Initialise Error (%u)", unsigned(id));
    else if (id == ids::NoDriverEntry)
        std::snprintf(text, sizeof text, format, program.line.device.c_str(), program.line.port.c_str());
    else
        std::snprintf(text, sizeof text, "%s", format);
    win::MessageBox(0, text, kProgramName, win::MB_ICONHAND);
    return false;
}

bool bindDriver(Despooler& program, const char* commandLine)
{
    program.line = parseDespoolCommandLine(commandLine ? commandLine : "");
    auto& line = program.line;
    if (line.port.empty() || line.device.empty())
        return startUpError(program, ids::NoPortOrDevice);
    if (line.driver.empty()) {
        char entry[13] = {};
        win::GetProfileString("devices", line.device.c_str(), "", entry, sizeof entry);
        line.driver = driverOfDevicesEntry(entry);
        if (line.driver.empty())
            return startUpError(program, ids::NoDriverEntry);
    }
    char extension[8] = ".drv";
    win::LoadString(program.instance, ids::DriverExtension, extension, sizeof extension);
    switch (program.driver.bind(line.driver, extension)) {
    case DriverModule::BindResult::CannotLoad:
        return startUpError(program, ids::DriverNotLoaded);
    case DriverModule::BindResult::NoEntryTable:
        return startUpError(program, ids::DriverRefused);
    case DriverModule::BindResult::Bound:
        break;
    }
    spool::DespoolerUiRequest request;
    request.device = line.device.c_str();
    request.port = line.port.c_str();
    request.abortProc = despoolAbortProc;
    program.ui = spool::DespoolerUiInfo{};
    if (program.driver.table().control(nullptr, spool::DESPOOLUIINFO, &request, &program.ui) == 0)
        return startUpError(program, ids::DriverRefused);
    program.ui.resourceLibrary[sizeof program.ui.resourceLibrary - 1] = '\0';
    program.ui.helpFile[sizeof program.ui.helpFile - 1] = '\0';
    program.ui.iniSection[sizeof program.ui.iniSection - 1] = '\0';
    program.ui.caption[sizeof program.ui.caption - 1] = '\0';
    return true;
}

bool alreadyServed(Despooler& program)
{
    program.spoolrec = win::LoadLibrary("spoolrec.dll");
    if (program.spoolrec < 32)
        return false;
    const auto find = win::GetProcAddress(program.spoolrec, spoolrec::JournalFindDespool);
    return find && find(program.line.device.c_str(), program.line.port.c_str()) != 0;
}

// One run of the message pump: false when the program is to quit. While a job runs and is not paused it takes only
// what is waiting; otherwise it waits for the next message.
bool pump(Despooler& program)
{
    win::MSG message;
    const auto dispatch = [&] {
        const auto window = program.window.window();
        if (!window || !win::IsDialogMessage(window, &message)) {
            win::TranslateMessage(&message);
            win::DispatchMessage(&message);
        }
    };
    if (program.controller->inJob() && !program.controller->paused()) {
        while (win::PeekMessage(&message, 0, 0, 0, win::PM_REMOVE)) {
            if (message.message == win::WM_QUIT)
                return false;
            dispatch();
        }
        return true;
    }
    if (!win::GetMessage(&message, 0, 0, 0))
        return false;
    dispatch();
    return true;
}

// A second instance needs nothing of the first: the status window's class, once made, serves every instance.
int runDespooler(win::HINSTANCE instance, win::HINSTANCE, const char* commandLine, int showCommand)
{
    Despooler program;
    program.instance = instance;
    if (!bindDriver(program, commandLine))
        return 0;
    if (alreadyServed(program))
        return 0;
    const auto device = program.line.device.c_str();
    const auto icon = program.driver.image(device, 2);
    const auto picture = program.driver.image(device, 1);
    program.resources = win::LoadLibrary(program.ui.resourceLibrary);
    if (program.resources < 32)
        return 0;

    program.controller = std::make_unique<JobController>(
        program.driver, DeviceNames{program.driver.baseName(), program.line.device, program.line.port}, program.ui,
        program.window, [&program] { return pump(program); });
    StatusWindowSetup setup;
    setup.program = instance;
    setup.resources = program.resources;
    setup.ui = &program.ui;
    setup.driver = &program.driver;
    setup.device = program.line.device;
    setup.port = program.line.port;
    setup.picture = picture;
    setup.icon = icon;
    setup.showCommand = showCommand;
    if (!program.window.create(setup, *program.controller))
        return 0;
    win::SendMessage(program.window.window(), spool::SPL_DESPOOLSTARTUP, 0, 0);

    while (pump(program))
        if (program.window.inJobMode())
            program.controller->slice();
    program.controller->endJob();
    return 0;
}

} // namespace

} // namespace drainer

CORVEX_PROGRAM_MAIN(drainer::runDespooler)
