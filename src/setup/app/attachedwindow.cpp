#include "src/setup/app/attachedwindow.h"

#include <map>

namespace setup {

namespace {

std::map<win::HWND, CAttachedWindow*>& attached()
{
    static std::map<win::HWND, CAttachedWindow*> windows;
    return windows;
}

} // namespace

CAttachedWindow::~CAttachedWindow()
{
    Detach();
}

bool CAttachedWindow::Attach(win::HWND window)
{
    if (!window || window_ || attached().contains(window))
        return false;
    window_ = window;
    attached()[window] = this;
    previous_ = win::SetWindowProc(window, &CAttachedWindow::procedure);
    return true;
}

void CAttachedWindow::Detach()
{
    if (!window_)
        return;
    if (win::GetWindowProc(window_) == &CAttachedWindow::procedure)
        win::SetWindowProc(window_, previous_);
    attached().erase(window_);
    window_ = 0;
    previous_ = nullptr;
}

CAttachedWindow* CAttachedWindow::FromHandle(win::HWND window)
{
    const auto found = attached().find(window);
    return found == attached().end() ? nullptr : found->second;
}

bool CAttachedWindow::ReflectOwnerDraw(win::UINT message, win::LPARAM lParam)
{
    if (message != win::WM_DRAWITEM || !lParam)
        return false;
    const auto& item = *reinterpret_cast<const win::DRAWITEMSTRUCT*>(lParam);
    CAttachedWindow* control = FromHandle(item.hwndItem);
    if (!control || !control->HandlesOwnerDraw())
        return false;
    control->DrawItem(item);
    return true;
}

win::LRESULT CAttachedWindow::WindowProc(win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    return Default(message, wParam, lParam);
}

win::LRESULT CAttachedWindow::Default(win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    return previous_ ? win::CallWindowProc(previous_, window_, message, wParam, lParam)
                     : win::DefWindowProc(window_, message, wParam, lParam);
}

win::LRESULT CAttachedWindow::procedure(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    CAttachedWindow* object = FromHandle(window);
    if (!object)
        return win::DefWindowProc(window, message, wParam, lParam);
    if (message == win::WM_NCDESTROY) {
        const win::WNDPROC previous = object->previous_;
        object->Detach();
        return previous ? win::CallWindowProc(previous, window, message, wParam, lParam)
                        : win::DefWindowProc(window, message, wParam, lParam);
    }
    return object->WindowProc(message, wParam, lParam);
}

} // namespace setup
