// jobdesk.exe, the spool manager: one instance for the whole PC, started by the journal writer when a job comes and
// none runs, or by the user.
#include "platform/kernel/loader.h"
#include "platform/kernel/module.h"
#include "platform/user/user.h"
#include "src/spool/manager/strings.h"
#include "src/spool/manager/window.h"

namespace {

int runSpoolManager(win::HINSTANCE instance, win::HINSTANCE, const char*, int showCommand)
{
    const win::HINSTANCE resources = win::LoadLibrary(jobdesk::ownString(jobdesk::OwnString::ResourceLibrary));
    if (resources < 32)
        return 1;
    // A second start brings the first one forward.
    if (const win::HWND running = win::FindWindow(jobdesk::kMainClass, nullptr)) {
        win::ShowWindow(running, win::SW_SHOWNORMAL);
        win::BringWindowToTop(running);
        win::FreeLibrary(resources);
        return 0;
    }
    int exitCode = 1;
    {
        jobdesk::QueueWindow window(instance, resources, showCommand);
        if (window.create())
            exitCode = window.run();
    }
    win::FreeLibrary(resources);
    return exitCode;
}

} // namespace

CORVEX_PROGRAM_MAIN(runSpoolManager)
