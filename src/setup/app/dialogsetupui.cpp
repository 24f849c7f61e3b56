/*
 * Turns a request of the engine into a dialog or message box, and the person's answer into the
 * engine's return value. A question first looks at context_.silent(), and in a silent run the base
 * class SetupUi answers it. Otherwise owner_() is called at that moment for the window the dialog
 * belongs to. The copy progress is a sequence around progress_: beginProgress creates it, step
 * feeds it and endProgress destroys it.
 */
#include "src/setup/app/dialogsetupui.h"

#include "src/setup/app/setupdialogs.h"
#include "src/setup/app/setupresources.h"

namespace setup {

std::optional<std::string> DialogSetupUi::askForSourceDisk(std::string_view message, std::string_view currentPath)
{
    if (context_.silent())
        return SetupUi::askForSourceDisk(message, currentPath);
    CSourcePathDlg dialog(context_.title, std::string(message), std::string(currentPath), owner_());
    if (dialog.DoModal() != win::IDOK)
        return std::nullopt;
    return dialog.path();
}

ReplaceAnswer DialogSetupUi::askReplace(std::string_view message)
{
    if (context_.silent())
        return SetupUi::askReplace(message);
    // The engine puts the question's second line after the first line feed.
    const std::size_t split = message.find('\n');
    const std::string first(message.substr(0, split));
    // Without a line feed the whole message is the first text and the second stays empty.
    const std::string second(split == std::string_view::npos ? std::string_view() : message.substr(split + 1));
    SetInstallerTitle(context_.title);
    CReplaceFileDlg dialog(first, second, owner_());
    if (dialog.DoModal() != win::IDOK)
        return ReplaceAnswer::Cancel;
    switch (dialog.answer()) {
    case CReplaceFileDlg::Replace:
        return ReplaceAnswer::Replace;
    case CReplaceFileDlg::ReplaceAll:
        return ReplaceAnswer::ReplaceAll;
    case CReplaceFileDlg::Keep:
        break;
    }
    return ReplaceAnswer::KeepCurrent;
}

bool DialogSetupUi::askYesNo(std::string_view message)
{
    if (context_.silent())
        return SetupUi::askYesNo(message);
    return win::MessageBox(owner_(), std::string(message).c_str(), context_.title.c_str(),
                           win::MB_YESNO | win::MB_ICONQUESTION) == win::IDYES;
}

void DialogSetupUi::showMessage(std::string_view message)
{
    if (context_.silent())
        return SetupUi::showMessage(message);
    win::MessageBox(owner_(), std::string(message).c_str(), context_.title.c_str(),
                    win::MB_OK | win::MB_ICONINFORMATION);
}

void DialogSetupUi::beginProgress(std::size_t fileCount, bool cancellable)
{
    progress_ = std::make_unique<CCopyProgressWnd>(cancellable, setup32_);
    // The maximum is a 16-bit word: 70000 files count as 65535 instead of wrapping round to 4464.
    progress_->maximum = win::WORD(std::min<std::size_t>(fileCount, 0xFFFF));
    if (context_.has(OptionNoCopyGauge))
        return;
    if (progress_->Create(owner_()))
        win::ShowWindow(progress_->GetSafeHwnd(), win::SW_SHOW);
}

bool DialogSetupUi::step(std::string_view sourcePath)
{
    if (!progress_)
        return false;
    const bool going = progress_->SetText(std::string(sourcePath));
    // SetText has already run here, so its refusal does not keep StepIt from counting; one false
    // from either makes the result true.
    return !(progress_->StepIt() && going);
}

void DialogSetupUi::endProgress()
{
    progress_.reset();
}

} // namespace setup
