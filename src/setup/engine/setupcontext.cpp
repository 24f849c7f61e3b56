#include "src/setup/engine/setupcontext.h"

namespace setup {

std::optional<std::string> SetupUi::askForSourceDisk(std::string_view, std::string_view)
{
    return std::nullopt;
}

ReplaceAnswer SetupUi::askReplace(std::string_view)
{
    return ReplaceAnswer::KeepCurrent;
}

bool SetupUi::askYesNo(std::string_view)
{
    return true;
}

void SetupUi::showMessage(std::string_view) {}

void SetupUi::showCaptionedMessage(std::string_view, std::string_view message)
{
    showMessage(message);
}

void SetupUi::beginProgress(std::size_t, bool) {}

bool SetupUi::step(std::string_view)
{
    return false;
}

void SetupUi::endProgress() {}

} // namespace setup
