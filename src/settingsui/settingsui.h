// pagekit's settings kit: property sheets whose pages edit a driver's settings record through table-driven items.
//
// A driver hands the kit its settings, its ModelBlock, a PageSetDescriptor naming the pages, a PageHookProc that
// sees every page message first, and an ItemHandlerTable that says which entries of each item are allowed and which
// items depend on which. The kit shows the pages as a modal sheet (ShowPropertySheet) or adds them to a host's sheet
// (AddPropertySheetPages), edits its own copies of the record and gives the result back.
#pragma once

#include "platform/commctrl/commctrl.h"
#include "platform/kernel/exports.h"
#include "src/driver/settings/driver_settings.h"
#include "src/driver/settings/item_handlers.h"

#include <array>
#include <cstdint>

namespace settingsui {

using inkdrv::DriverSettings;
using win::BYTE;
using win::DWORD;
using win::HINSTANCE;
using win::HWND;
using win::LPARAM;
using win::SHORT;
using win::UINT;
using win::WORD;
using win::WPARAM;

// The items, the handlers' table and their answers are the driver's: the kit asks them as the driver declares them.
using inkdrv::ItemHandler;
using inkdrv::ItemHandlerTable;
using inkdrv::SettingsItemSlot;
inline constexpr int kItemSlots = int(inkdrv::kSettingsItemSlots);
inline constexpr WORD kEntryAllowed = inkdrv::kEntryAllowed;

// The event code an item handler is asked with after the user changed the item of a slot.
constexpr SHORT changeEvent(SettingsItemSlot slot)
{
    return inkdrv::ChangedEvent(slot);
}

// Sees every page message before the kit: nonzero = handled. Answers travel in the page's DWL_MSGRESULT.
using PageHookProc = WORD(DriverSettings* working, const BYTE* model, HWND page, UINT message, WPARAM wParam,
                          LPARAM lParam);

// Private page messages.
inline constexpr UINT SPM_CONSTRAINTPASS = 0; // to the hook: the end of a pass of the constraint loop
inline constexpr UINT SPM_MARKDIRTY = 1145;
inline constexpr UINT SPM_GETPAGEHELP = 1152;
inline constexpr UINT SPM_CHECKCUSTOMSIZE = 1524;
inline constexpr UINT SPM_GETHELPTABLE = 3024;
inline constexpr UINT SPM_GETHELPTEXT = 3025;
inline constexpr UINT SPM_SETTIPWINDOW = 3026;
inline constexpr UINT SPM_UPDATEPAGE = 3027;

// A pair of a driver's context-help table: ended by a zero control id.
struct HelpPair {
    DWORD controlId = 0;
    DWORD context = 0;
};

struct PageEntry {
    WORD present = 0; // the low byte is the page's flag byte
    WORD templateId = 0;
};

namespace descriptor_flag {
inline constexpr BYTE SystemSheet = 1 << 0;
inline constexpr BYTE HelpTips = 1 << 1;
} // namespace descriptor_flag

inline constexpr SHORT kDefaultPageSet = -1;

// What the driver says of its pages.
struct PageSetDescriptor {
    WORD version = 0; // the kit takes 3 and above
    WORD entryCount = 0;
    WORD gridA = 0;
    WORD gridB = 0; // gridA x gridB pages on the system sheet
    WORD firstPage = 0;
    char* pathBuffer = nullptr; // 260 characters, for settings of version 0x1040 and below
    SHORT aboutTemplate = 0;    // 0: the kit's own; kDefaultPageSet: the kit's default pages
    std::array<PageEntry, 6> pages{};
    BYTE flags = 0;
    DWORD style = 0;        // the tabbed dialog's style
    WORD colouringMask = 0; // bit n: WM_CTLCOLOR kind n gets the face colour on system pages; bit 7 drop-downs
    WORD pageStyle = 0;
    WORD customSizeTemplate = 0;
};

// The driver's release callback: called once when a host lets go of the pages; it stores the edited copy.
using SheetReleaseProc = WORD(const BYTE* model, ItemHandlerTable* handlers, PageSetDescriptor* descriptor,
                              DriverSettings* edited, const char* port, WORD reserved);

using ShowPropertySheetEntry = WORD(HWND parent, HINSTANCE driver, HINSTANCE templates, DriverSettings* settings,
                                    const BYTE* model, PageSetDescriptor* descriptor, PageHookProc* hook,
                                    ItemHandlerTable* handlers);
using AddPropertySheetPagesEntry = WORD(HWND parent, HINSTANCE driver, HINSTANCE templates, DriverSettings* settings,
                                        const BYTE* model, PageSetDescriptor* descriptor, PageHookProc* hook,
                                        ItemHandlerTable* handlers, win::LPFNADDPROPSHEETPAGE addPage,
                                        LPARAM addPageData, const char* port, SheetReleaseProc* release);

inline constexpr win::Export<33, "", ShowPropertySheetEntry> ShowPropertySheet;
inline constexpr win::Export<35, "", AddPropertySheetPagesEntry> AddPropertySheetPages;
inline constexpr win::Export<42, "", WORD(HWND page, UINT message, WPARAM, LPARAM, LPARAM userValue)> PageDialogProc;
inline constexpr win::Export<43, "", win::BOOL(HWND, UINT, WPARAM, LPARAM)> SystemPageProc;
inline constexpr win::Export<44, "", win::LRESULT(HWND, UINT, WPARAM, LPARAM)> ImageControlProc;
inline constexpr win::Export<45, "", win::BOOL(HWND, UINT, WPARAM, LPARAM)> PlainSubDialogProc;
inline constexpr win::Export<46, "", UINT(HWND, UINT, win::PROPSHEETPAGE*)> PageReleaseProc;
inline constexpr win::Export<53, "", const char*(HINSTANCE moduleA, HINSTANCE moduleB)> GetPackageVersionText;
inline constexpr win::Export<58, "", win::BOOL(HWND, UINT, WPARAM, LPARAM)> AboutDialogProc;
inline constexpr win::Export<59, "", win::BOOL(HWND, UINT, WPARAM, LPARAM)> CustomSizeDialogProc;
inline constexpr win::Export<61, "", win::BOOL(HWND, LPARAM)> SubclassChildProc;

} // namespace settingsui
