// tabsheet.dll: property sheets for the systems before Windows 95, which have no common-control library. It offers
// the same calls under the same names, served by the same implementation.
#include "platform/commctrl/commctrl.h"
#include "platform/kernel/module.h"

CORVEX_MODULE_EXPORTS(win::exported(win::COMMCTRL_INITCOMMONCONTROLS, &win::InitCommonControls),
                      win::exported(win::COMMCTRL_CREATEPROPERTYSHEETPAGE, &win::CreatePropertySheetPage),
                      win::exported(win::COMMCTRL_DESTROYPROPERTYSHEETPAGE, &win::DestroyPropertySheetPage),
                      win::exported(win::COMMCTRL_PROPERTYSHEET, &win::PropertySheet))
