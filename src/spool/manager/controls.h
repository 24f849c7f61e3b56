// The maker's control library (widgetry.dll) as the spool manager uses it, bound by ordinal at the start: the 3-D
// look of its dialogs, the numeric fields of the timer dialog, and the dialog runner of the queue setup. Without the
// library the dialogs still run, plain and flat.
#pragma once

#include "companions/widgetry/widgetry.h"

#include <optional>

namespace jobdesk {

class ControlLibrary {
public:
    // Loads the library; false when it is not there.
    bool bind();
    void release();
    bool present() const { return module_ >= 32; }

    // Starts it for the resource library (ordinal 10); false when it refuses, which ends the program.
    bool start(win::HINSTANCE resources);
    void stop();

    // The look the library starts in when win.ini says nothing: 3-D unless its own default is flat.
    bool defaultLook3D() const;
    bool look3D() const { return look3D_; }
    void setLook3D(bool on) { look3D_ = on; }

    // A dialog's colouring and frame messages in the program's look; nullopt for every other message.
    std::optional<win::LRESULT> lookMessage(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                            win::LPARAM lParam) const;
    void dialogLook(win::HWND dialog) const;                     // ordinal 46
    void drawNumericField(win::HWND dialog, win::WORD id) const; // ordinal 22
    void coloursChanged() const;                                 // ordinal 75

    // The tabbed dialog (ordinal 21); -1 when it cannot be shown.
    int runDialog(const widgetry::DialogBlock& block) const;
    // Controls of a dialog of the runner, on whichever page they lie (ordinals 101, 102, 107, 108, 26).
    win::HWND item(win::HWND dialog, win::WORD id) const;
    void checkRadio(win::HWND dialog, win::WORD first, win::WORD last, win::WORD chosen) const;
    bool isChecked(win::HWND dialog, win::WORD id) const;
    void check(win::HWND dialog, win::WORD id, bool on) const;
    void enable(win::HWND dialog, win::WORD id, bool on) const;

private:
    template <typename Declaration>
    auto entry(Declaration declaration) const;

    win::HINSTANCE module_ = 0;
    bool started_ = false;
    bool look3D_ = false;
};

// The program's one library, for the dialog procedures.
ControlLibrary& controlLibrary();

} // namespace jobdesk
