// Writing dialog templates as the resource libraries declare them: one call per control, positions in dialog units.
#pragma once

#include "platform/kernel/resourcescript.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"

#include <string>

namespace artwork {

using win::res::ControlClass;

inline win::res::DialogItem control(int x, int y, int cx, int cy, win::WORD id, win::DWORD style,
                                    std::variant<ControlClass, std::string> kind, std::string text = "")
{
    win::res::DialogItem item;
    item.x = win::INT(x), item.y = win::INT(y), item.cx = win::INT(cx), item.cy = win::INT(cy);
    item.id = id;
    item.style = win::WS_CHILD | win::WS_VISIBLE | style;
    item.control = std::move(kind);
    item.text = std::move(text);
    return item;
}

// A modal dialog, or with `page` a child page of a property sheet, in the pages' font.
inline win::res::DialogTemplate dialogShape(std::string caption, int cx, int cy, bool page = false)
{
    win::res::DialogTemplate d;
    d.style = page ? win::WS_CHILD : win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::DS_MODALFRAME;
    d.x = page ? 0 : 30, d.y = page ? 0 : 20, d.cx = win::INT(cx), d.cy = win::INT(cy);
    d.caption = std::move(caption);
    d.pointSize = 8;
    d.faceName = "MS Sans Serif";
    return d;
}

} // namespace artwork
