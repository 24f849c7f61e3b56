/*
 * Holds the installer's instance, title and message pump for the setup code. Each lives in a
 * function's static, made at first use. The instance should be set before strings are loaded.
 */
#include "platform/kernel/messages.h"
#include "platform/kernel/resources.h"
#include "src/setup/app/setupresources.h"

namespace setup {

namespace {

win::HINSTANCE& installerInstance()
{
    static win::HINSTANCE instance = 0;
    return instance;
}

std::string& installerTitle()
{
    static std::string title;
    return title;
}

void (*&messagePump())()
{
    static void (*pump)() = nullptr;
    return pump;
}

} // namespace

void SetMessagePump(void (*pump)())
{
    messagePump() = pump;
}

void LetMessagesThrough()
{
    // A registered pump takes over entirely; the plain loop below serves without one.
    if (messagePump()) {
        messagePump()();
        return;
    }
    win::MSG message;
    while (win::PeekMessage(&message, 0, 0, 0, win::PM_REMOVE)) {
        win::TranslateMessage(&message);
        win::DispatchMessage(&message);
    }
}

const std::string& InstallerTitle()
{
    return installerTitle();
}

void SetInstallerTitle(std::string title)
{
    installerTitle() = std::move(title);
}

win::HINSTANCE InstallerInstance()
{
    return installerInstance();
}

void SetInstallerInstance(win::HINSTANCE instance)
{
    installerInstance() = instance;
}

std::string LoadInstallerString(win::UINT id)
{
    char text[256] = {};
    // A missing string has length 0 and yields an empty text; one beyond 255 characters is cut.
    const int length = win::LoadString(InstallerInstance(), id, text, sizeof text);
    return std::string(text, std::size_t(length > 0 ? length : 0));
}

} // namespace setup
