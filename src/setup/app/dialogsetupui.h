// The installation engine's questions (texts in code page 1252, as the engine gives them) asked of the person at the PC
// through the installer's own dialogs: the source path dialog for a disk, the replace question, message boxes for yes
// or no and for notes, and the copy progress window. With the options that keep the installer silent (nodisp, and the
// runs of another installer) nothing is asked or shown and the engine gets the answers of an unattended run; with
// nocopygauge no progress window is shown.
#pragma once

#include "src/setup/app/copyprogress.h"
#include "src/setup/engine/setupcontext.h"

#include <functional>
#include <memory>

namespace setup {

class DialogSetupUi : public SetupUi {
public:
    // The dialogs are owned by the window given (the setup sheet), or by none.
    DialogSetupUi(const SetupContext& context, win::HWND owner, const CSetup32* setup32 = nullptr)
        : DialogSetupUi(
              context, [owner] { return owner; }, setup32)
    {
    }
    // The owner asked for at each question: the window that is the installer's main one at that moment.
    DialogSetupUi(const SetupContext& context, std::function<win::HWND()> owner, const CSetup32* setup32 = nullptr)
        : context_(context), owner_(std::move(owner)), setup32_(setup32)
    {
    }

    std::optional<std::string> askForSourceDisk(std::string_view message, std::string_view currentPath) override;
    ReplaceAnswer askReplace(std::string_view message) override;
    bool askYesNo(std::string_view message) override;
    void showMessage(std::string_view message) override;
    void showCaptionedMessage(std::string_view caption, std::string_view message) override;
    win::HWND ownerWindow() const override { return owner_(); }

    void beginProgress(std::size_t fileCount, bool cancellable) override;
    bool step(std::string_view sourcePath) override;
    void endProgress() override;

    // The progress window while the copy runs, else null.
    CCopyProgressWnd* progress() const { return progress_.get(); }

private:
    const SetupContext& context_;
    std::function<win::HWND()> owner_;
    const CSetup32* setup32_;
    std::unique_ptr<CCopyProgressWnd> progress_;
};

} // namespace setup
