#include "platform/kernel/resources.h"
#include "src/setup/app/setupresources.h"

namespace setup {

namespace {

win::HINSTANCE& installerInstance()
{
    static win::HINSTANCE instance = 0;
    return instance;
}

} // namespace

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
    const int length = win::LoadString(InstallerInstance(), id, text, sizeof text);
    return std::string(text, std::size_t(length > 0 ? length : 0));
}

} // namespace setup
