// setup.exe's templates of the custom, application and removal pages, and their texts.
#include "platform/kernel/resourcescript.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "src/setup/app/pagecontrols.h"
#include "src/setup/app/pagetexts.h"
#include "src/setup/app/setupids.h"

#include <string>

namespace {

using namespace setupapp;
using setup::PageString;
using setup::PageText;
using win::res::ControlClass;
using win::res::DialogItem;
using win::res::DialogTemplate;

constexpr win::DWORD kChild = win::WS_CHILD | win::WS_VISIBLE;
// The list keeps its scroll bar, disabled, when all its items fit.
constexpr win::DWORD kListKeepsScrollBar = 0x1000;

DialogItem control(ControlClass kind, int id, win::DWORD style, win::INT x, win::INT y, win::INT cx, win::INT cy,
                   std::string text = {})
{
    return {x, y, cx, cy, win::WORD(id), kChild | style, kind, std::move(text), {}};
}

std::string text(PageString id)
{
    return std::string(PageText(id));
}

// A page: no caption (the tab names it), the installer's template font.
DialogTemplate page(std::vector<DialogItem> items)
{
    DialogTemplate dialog;
    dialog.style = win::WS_CHILD;
    dialog.cx = 240;
    dialog.cy = 150;
    dialog.pointSize = 10;
    dialog.faceName = "System";
    dialog.items = std::move(items);
    return dialog;
}

// The port (a local one, or a network printer), the printer's name and the default printer.
DialogTemplate customPage()
{
    constexpr win::DWORD list =
        win::WS_TABSTOP | win::WS_VSCROLL | win::CBS_DROPDOWNLIST | win::CBS_OWNERDRAWFIXED | win::CBS_HASSTRINGS;
    return page({
        control(ControlClass::Button, IDC_LOCAL_PORT, win::BS_AUTORADIOBUTTON | win::WS_GROUP | win::WS_TABSTOP, 8, 10,
                72, 12, text(PageString::LocalPort)),
        control(ControlClass::ComboBox, IDC_LOCAL_PORTS, list | win::WS_GROUP, 84, 8, 148, 80),
        control(ControlClass::Button, IDC_NETWORK_PORT, win::BS_AUTORADIOBUTTON, 8, 30, 72, 12,
                text(PageString::NetworkPort)),
        control(ControlClass::ComboBox, IDC_NETWORK_PRINTERS, list, 84, 28, 148, 80),
        control(ControlClass::Static, IDC_DIRECTORY_LABEL, win::SS_LEFT | win::WS_GROUP, 8, 54, 224, 10,
                text(PageString::PrinterNameLabel)),
        control(ControlClass::ComboBox, IDC_PRINTER_NAME,
                win::WS_TABSTOP | win::WS_VSCROLL | win::CBS_DROPDOWN | win::CBS_AUTOHSCROLL, 8, 66, 224, 80),
        control(ControlClass::Button, IDC_DEFAULT_PRINTER, win::BS_AUTOCHECKBOX | win::WS_TABSTOP, 8, 90, 224, 12,
                text(PageString::DefaultPrinter)),
    });
}

// Install or not, the destination with its browse button, the startup item, and the description.
DialogTemplate applicationPage()
{
    return page({
        control(ControlClass::Button, IDC_INSTALL, win::BS_AUTOCHECKBOX | win::WS_TABSTOP, 8, 8, 224, 12,
                text(PageString::Install)),
        control(ControlClass::Static, IDC_DIRECTORY_LABEL, win::SS_LEFT, 8, 30, 50, 10,
                text(PageString::DestinationLabel)),
        control(ControlClass::Edit, IDC_DESTINATION, win::WS_BORDER | win::WS_TABSTOP | win::ES_AUTOHSCROLL, 60, 28,
                122, 13),
        control(ControlClass::Button, IDC_BROWSE, win::BS_PUSHBUTTON | win::WS_TABSTOP, 186, 27, 46, 15,
                text(PageString::Browse)),
        control(ControlClass::Button, IDC_STARTUP_GROUP, win::BS_AUTOCHECKBOX | win::WS_TABSTOP, 8, 50, 224, 12,
                text(PageString::StartupGroup)),
        control(ControlClass::Button, IDC_DESCRIPTION_BOX, win::BS_GROUPBOX, 8, 70, 224, 72,
                text(PageString::Description)),
        control(ControlClass::Static, IDC_DESCRIPTION, win::SS_LEFT | win::SS_NOPREFIX, 16, 84, 208, 52),
    });
}

// The installed applications with their check boxes, and the description of the one under the caret.
DialogTemplate removalPage()
{
    return page({
        control(ControlClass::ListBox, IDC_APPLICATION_LIST,
                win::LBS_NOTIFY | win::LBS_MULTIPLESEL | win::LBS_OWNERDRAWFIXED | win::LBS_HASSTRINGS |
                    kListKeepsScrollBar | win::WS_VSCROLL | win::WS_BORDER | win::WS_TABSTOP,
                8, 8, 224, 72),
        control(ControlClass::Button, IDC_DESCRIPTION_BOX, win::BS_GROUPBOX, 8, 86, 224, 56,
                text(PageString::Description)),
        control(ControlClass::Static, IDC_DESCRIPTION, win::SS_LEFT | win::SS_NOPREFIX, 16, 100, 208, 36),
    });
}

} // namespace

CORVEX_RESOURCES
{
    script.dialog(win::WORD(IDD_CUSTOM_PAGE), customPage());
    script.dialog(win::WORD(IDD_APPLICATION_PAGE), applicationPage());
    script.dialog(win::WORD(IDD_REMOVAL_PAGE), removalPage());
    // The browse button's text is the dialogs' own.
    for (const auto& [id, text] : setup::kPageTexts)
        if (id != PageString::Browse)
            script.strings({{win::WORD(id), text}});
}
