// setup.exe's template of the printer page. The version block comes from the module's version number.
#include "platform/kernel/resourcescript.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "src/setup/app/setupids.h"

namespace {

using namespace setupapp;
using win::res::ControlClass;
using win::res::DialogItem;
using win::res::DialogTemplate;

// The printer page: the list of printers above the version and rights notice; no caption (the tab names it).
DialogTemplate printerPage()
{
    DialogTemplate page;
    page.style = win::WS_CHILD;
    page.cx = 240;
    page.cy = 150;
    page.pointSize = 10;
    page.faceName = "System";
    DialogItem list;
    list.control = ControlClass::ListBox;
    list.id = IDC_PRINTER_LIST;
    list.style = win::WS_CHILD | win::WS_VISIBLE | win::WS_TABSTOP | win::WS_BORDER | win::WS_VSCROLL |
                 win::LBS_NOTIFY | win::LBS_HASSTRINGS;
    list.x = 8;
    list.y = 8;
    list.cx = 224;
    list.cy = 100;
    DialogItem notice;
    notice.control = ControlClass::Static;
    notice.id = IDC_VERSION_NOTICE;
    notice.style = win::WS_CHILD | win::WS_VISIBLE | win::SS_LEFT | win::SS_NOPREFIX;
    notice.x = 8;
    notice.y = 114;
    notice.cx = 224;
    notice.cy = 30;
    page.items = {list, notice};
    return page;
}

} // namespace

CORVEX_RESOURCES
{
    script.dialog(win::WORD(IDD_PRINTER_PAGE), printerPage());
}
