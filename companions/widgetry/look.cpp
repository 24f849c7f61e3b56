// The look of a dialog, flat or 3-D, and the dialog item calls.
//
// The 3-D look paints a dialog, its static texts and its buttons in the button-face colour, and frames fields with a
// sunken edge; the flat look leaves every colour to the system's defaults (a window-coloured dialog).
#include "companions/widgetry/exports.h"
#include "companions/widgetry/library.h"
#include "platform/user/dialog.h"
#include "platform/user/draw3d.h"

namespace widgetry {
namespace {

// Where a dialog keeps the look it was switched to.
constexpr const char* kLookProperty = "widgetry3D";

bool paintsInFace(win::UINT kind)
{
    return kind == win::CTLCOLOR_DLG || kind == win::CTLCOLOR_STATIC || kind == win::CTLCOLOR_BTN ||
           kind == win::CTLCOLOR_MSGBOX;
}

} // namespace

win::WORD startControls(win::HINSTANCE)
{
    ++library().starts;
    return 1;
}

void stopControls()
{
    if (library().starts > 0)
        --library().starts;
}

win::WORD defaultIsFlat()
{
    return 1;
}

win::WORD setDialogLook(win::HWND dialog, win::WORD on)
{
    if (!win::IsWindow(dialog))
        return 0;
    const bool was = win::GetProp(dialog, kLookProperty) != 0;
    if (was == (on != 0))
        return 0;
    if (on)
        win::SetProp(dialog, kLookProperty, 1);
    else
        win::RemoveProp(dialog, kLookProperty);
    win::InvalidateRect(dialog, nullptr, 1);
    return 1;
}

win::LRESULT handleLookMessage(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam,
                               win::WORD look3d, win::WORD)
{
    const bool threeD = look3d != 0 || win::GetProp(window, kLookProperty) != 0;
    if (message != win::WM_CTLCOLOR || !threeD || !paintsInFace(win::HIWORD(win::DWORD(lParam))))
        return 0; // the frame and activation messages, and the flat look, keep the system's defaults
    const Library& state = library();
    const auto dc = win::HDC(wParam);
    win::SetBkColor(dc, state.face);
    win::SetTextColor(dc, state.text);
    return win::LRESULT(state.faceBrush);
}

void coloursChanged()
{
    makeBrushes();
}

win::BOOL frameControl(win::HWND dialog, win::WORD id, win::WORD draw)
{
    const win::HWND control = win::GetDlgItem(dialog, id);
    if (!control || !draw || !win::IsWindowVisible(control))
        return 0;
    win::RECT frame;
    win::GetWindowRect(control, &frame);
    win::POINT corners[2] = {{frame.left, frame.top}, {frame.right, frame.bottom}};
    win::ScreenToClient(dialog, &corners[0]);
    win::ScreenToClient(dialog, &corners[1]);
    frame = {win::INT(corners[0].x - 1), win::INT(corners[0].y - 1), win::INT(corners[1].x + 1),
             win::INT(corners[1].y + 1)};
    const win::HDC dc = win::GetDC(dialog);
    win::user::drawEdge(dc, frame, win::user::Edge::SunkenField);
    win::ReleaseDC(dialog, dc);
    return 1;
}

win::BOOL enableControl(win::HWND dialog, win::WORD id, win::WORD enable)
{
    const win::HWND control = win::GetDlgItem(dialog, id);
    return control ? win::EnableWindow(control, enable != 0) : 0;
}

win::HWND getControl(win::HWND dialog, win::WORD id)
{
    return win::GetDlgItem(dialog, id);
}

void checkRadio(win::HWND dialog, win::WORD first, win::WORD last, win::WORD checked)
{
    win::CheckRadioButton(dialog, first, last, checked);
}

win::UINT isChecked(win::HWND dialog, win::WORD id)
{
    return win::IsDlgButtonChecked(dialog, id);
}

void setChecked(win::HWND dialog, win::WORD id, win::UINT state)
{
    win::CheckDlgButton(dialog, id, state);
}

} // namespace widgetry
