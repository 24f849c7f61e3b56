// Building resbank's dialog templates: one function for each kind of control, in dialog units, so that a template
// reads as its layout. Every dialog uses the 8-point MS Sans Serif of the system's own dialogs.
#pragma once

#include "platform/kernel/resourcescript.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"

#include <string>
#include <vector>

namespace resbank::layout {

using win::res::ControlClass;
using win::res::DialogItem;
using win::res::DialogTemplate;

// Makes dialog items and templates as plain values: the helpers choose the style bits and fixed
// heights for their kind of control and pass through control(), which fills in the item. dialog()
// then takes the finished list and adds caption, font and position. The visible child bits defined
// here are joined to each item's style, so a caller who wants a hidden control has to clear
// WS_VISIBLE afterwards.
inline constexpr win::DWORD kChild = win::WS_CHILD | win::WS_VISIBLE;

// kind is either a built-in ControlClass or the name of a window class. Both it and the text are
// taken by value and moved into the item.
inline DialogItem control(int x, int y, int cx, int cy, win::WORD id, win::DWORD style,
                          std::variant<ControlClass, std::string> kind, std::string text = {})
{
    DialogItem item;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.id = id;
    item.style = kChild | style;
    item.control = std::move(kind);
    item.text = std::move(text);
    return item;
}

inline DialogItem label(int x, int y, int cx, int cy, win::WORD id, std::string text, win::DWORD style = win::SS_LEFT)
{
    return control(x, y, cx, cy, id, style, ControlClass::Static, std::move(text));
}

inline DialogItem frame(int x, int y, int cx, int cy, win::WORD id, win::DWORD style = win::SS_GRAYFRAME)
{
    return control(x, y, cx, cy, id, style, ControlClass::Static);
}

inline DialogItem icon(int x, int y, win::WORD id)
{
    return control(x, y, 20, 20, id, win::SS_ICON, ControlClass::Static);
}

inline DialogItem button(int x, int y, int cx, int cy, win::WORD id, std::string text, bool isDefault = false)
{
    return control(x, y, cx, cy, id, (isDefault ? win::BS_DEFPUSHBUTTON : win::BS_PUSHBUTTON) | win::WS_TABSTOP,
                   ControlClass::Button, std::move(text));
}

inline DialogItem checkBox(int x, int y, int cx, win::WORD id, std::string text)
{
    return control(x, y, cx, 10, id, win::BS_AUTOCHECKBOX | win::WS_TABSTOP, ControlClass::Button, std::move(text));
}

// Pass firstOfGroup for the first radio of a set only. It opens the keyboard group and holds the
// set's one tab stop; true on a second radio would split the set, and both halves could then be
// checked at once.
inline DialogItem radio(int x, int y, int cx, win::WORD id, std::string text, bool firstOfGroup)
{
    return control(x, y, cx, 10, id, win::BS_AUTORADIOBUTTON | (firstOfGroup ? win::WS_GROUP | win::WS_TABSTOP : 0),
                   ControlClass::Button, std::move(text));
}

// WORD(-1) is 0xFFFF, the usual id for a control that is never addressed.
inline DialogItem group(int x, int y, int cx, int cy, std::string text)
{
    return control(x, y, cx, cy, win::WORD(-1), win::BS_GROUPBOX, ControlClass::Button, std::move(text));
}

// style is added to the bits here and cannot take any of them away.
inline DialogItem edit(int x, int y, int cx, win::WORD id, win::DWORD style = 0)
{
    return control(x, y, cx, 12, id, win::WS_BORDER | win::ES_AUTOHSCROLL | win::WS_TABSTOP | style,
                   ControlClass::Edit);
}

// A style passed in replaces the whole default, so a child page can be made by passing WS_CHILD
// alone, without caption or frame. The items keep their order, which is also the tab order.
inline DialogTemplate dialog(std::string caption, int cx, int cy, std::vector<DialogItem> items,
                             win::DWORD style = win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::DS_MODALFRAME)
{
    DialogTemplate made;
    made.style = style;
    made.x = 40;
    made.y = 30;
    made.cx = cx;
    made.cy = cy;
    made.caption = std::move(caption);
    made.pointSize = 8;
    made.faceName = "MS Sans Serif";
    made.items = std::move(items);
    return made;
}

} // namespace resbank::layout
