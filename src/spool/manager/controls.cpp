/*
 * Forwards the spool manager's dialog work to functions looked up in widgetry.dll at each call, so
 * no function pointer outlives the module. A successful bind() must come before start(), and
 * stop() runs before the module is freed. When a lookup yields null, the control helpers fall back
 * on the plain dialog functions of Windows, while the look calls do nothing.
 */
#include "src/spool/manager/controls.h"

#include "platform/kernel/loader.h"
#include "platform/user/controls.h"

namespace jobdesk {

namespace {

// The look style the spool manager's dialogs ask of the library.
constexpr win::WORD kLookStyle = 88;

} // namespace

ControlLibrary& controlLibrary()
{
    static ControlLibrary library;
    return library;
}

template <typename Declaration>
auto ControlLibrary::entry(Declaration declaration) const
{
    // LoadLibrary reports failure as a value below 32, so only handles from 32 up are searched.
    // Otherwise the result is a null pointer of the type GetProcAddress would have returned, which
    // lets callers test both cases alike.
    return module_ >= 32 ? win::GetProcAddress(module_, declaration)
                         : decltype(win::GetProcAddress(module_, declaration)){};
}

bool ControlLibrary::bind()
{
    // Binding again first lets go of the earlier module, so a failed load leaves module_ at 0.
    release();
    const win::HINSTANCE loaded = win::LoadLibrary("widgetry.dll");
    if (loaded < 32)
        return false;
    module_ = loaded;
    return true;
}

void ControlLibrary::release()
{
    // Must precede FreeLibrary, because the stop function is itself looked up through module_.
    stop();
    if (module_ >= 32)
        win::FreeLibrary(module_);
    module_ = 0;
}

bool ControlLibrary::start(win::HINSTANCE resources)
{
    const auto begin = entry(widgetry::StartForSheet);
    started_ = begin && begin(resources) != 0;
    return started_;
}

void ControlLibrary::stop()
{
    // Pairs the library's stop with a successful start; a second call does nothing.
    if (!started_)
        return;
    if (const auto end = entry(widgetry::StopForSheet))
        end();
    started_ = false;
}

bool ControlLibrary::defaultLook3D() const
{
    const auto flat = entry(widgetry::DefaultIsFlat);
    // A missing function also counts as 3-D.
    return !flat || flat() == 0;
}

std::optional<win::LRESULT> ControlLibrary::lookMessage(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                                        win::LPARAM lParam) const
{
    if (message != win::WM_CTLCOLOR && message != win::WM_ACTIVATEAPP && message != win::WM_NCPAINT &&
        message != win::WM_NCACTIVATE)
        return std::nullopt;
    const auto look = entry(widgetry::DialogMessage3D);
    if (!look)
        return std::nullopt;
    // A result of 0 is still an answer, distinct from nullopt.
    return look(dialog, message, wParam, lParam, look3D_ ? 1 : 0, kLookStyle);
}

void ControlLibrary::dialogLook(win::HWND dialog) const
{
    if (const auto look = entry(widgetry::SwitchWindow3D))
        look(dialog, look3D_ ? 1 : 0);
}

void ControlLibrary::drawNumericField(win::HWND dialog, win::WORD id) const
{
    if (const auto frame = entry(widgetry::FrameControl))
        frame(dialog, id, 1);
}

void ControlLibrary::coloursChanged() const
{
    if (const auto changed = entry(widgetry::SystemColoursChanged))
        changed();
}

int ControlLibrary::runDialog(const widgetry::DialogBlock& block) const
{
    const auto run = entry(widgetry::RunDialog);
    return run ? run(&block) : -1;
}

win::HWND ControlLibrary::item(win::HWND dialog, win::WORD id) const
{
    const auto find = entry(widgetry::DlgItem);
    return find ? find(dialog, id) : win::GetDlgItem(dialog, id);
}

void ControlLibrary::checkRadio(win::HWND dialog, win::WORD first, win::WORD last, win::WORD chosen) const
{
    if (const auto checkOne = entry(widgetry::CheckRadio))
        checkOne(dialog, first, last, chosen);
    else
        win::CheckRadioButton(dialog, first, last, chosen);
}

bool ControlLibrary::isChecked(win::HWND dialog, win::WORD id) const
{
    const auto checked = entry(widgetry::IsChecked);
    // Any nonzero state counts as checked, so the indeterminate state 2 of a three-state button
    // gives true.
    return (checked ? checked(dialog, id) : win::IsDlgButtonChecked(dialog, id)) != 0;
}

void ControlLibrary::check(win::HWND dialog, win::WORD id, bool on) const
{
    if (const auto checkIt = entry(widgetry::CheckButton))
        checkIt(dialog, id, on ? 1 : 0);
    else
        win::CheckDlgButton(dialog, id, on ? 1 : 0);
}

void ControlLibrary::enable(win::HWND dialog, win::WORD id, bool on) const
{
    if (const auto enableIt = entry(widgetry::EnableControl))
        enableIt(dialog, id, on ? 1 : 0);
    else
        win::EnableWindow(win::GetDlgItem(dialog, id), on);
}

} // namespace jobdesk
