// inkdrv.drv: the printer driver's exports, its entry and its exit.
#include "platform/kernel/module.h"

#include "src/driver/driver.h"
#include "src/driver/entry/entries.h"
#include "src/driver/entry/library.h"
#include "src/driver/entry/model_services.h"
#include "src/driver/info/driver_entries.h"
#include "src/driver/pages/advanced.h"
#include "src/driver/pages/page_hook.h"
#include "src/driver/pages/sheet_entries.h"

using namespace inkdrv;

namespace {

// The spooling side's callbacks, by the names pagekit and the despooler know them.
inline constexpr win::Export<29, "DVADJUSTCOLOUR", pagekit::ColorAdjustLong> DVADJUSTCOLOUR;
// An export is declared in two steps: this constant joins a number, a name and a function type,
// and the module's export list further down pairs it with the function that does the work, here
// ChannelStatus. Taking the type from pagekit keeps the callback's signature in one place. The
// constant alone exports nothing, so both steps have to be kept together when an entry is added or
// removed.
inline constexpr win::Export<25, "DVCHNLCALLBACK", pagekit::ChannelStatusLong> DVCHNLCALLBACK;

} // namespace

// StartDriver and EndDriver are the module's entry and exit functions. In the export list after
// them one function may serve several names: BitBlt answers both BITBLT and DEVBITBLT, ExtTextOut
// both EXTTEXTOUT and DEVEXTTEXTOUT, and GetCharWidth both GETCHARWIDTH and DEVGETCHARWIDTH, so a
// change to one of them reaches both callers. The dialog and edit procedures of the settings
// pages, such as SettingDlgProc and EditProc, are exported next to the drawing functions.
CORVEX_LIBRARY_ENTRY(StartDriver)
CORVEX_LIBRARY_EXIT(EndDriver)

CORVEX_MODULE_EXPORTS(
    win::exported(win::ddi::BITBLT, &BitBlt), win::exported(win::ddi::CONTROL, &Control),
    win::exported(win::ddi::DISABLE, &Disable), win::exported(win::ddi::ENABLE, &Enable),
    win::exported(win::ddi::OUTPUT, &Output), win::exported(win::ddi::PIXEL, &Pixel),
    win::exported(win::ddi::REALIZEOBJECT, &RealizeObject), win::exported(win::ddi::EXTTEXTOUT, &ExtTextOut),
    win::exported(win::ddi::SETDIBITSTODEVICE, &SetDIBitsToDevice), win::exported(win::ddi::STRETCHBLT, &StretchBlt),
    win::exported(win::ddi::STRETCHDIBITS, &StretchDIBits), win::exported(IAMWHATIAMOK, &IAmWhatIAmOk),
    win::exported(DVCHNLCALLBACK, &ChannelStatus), win::exported(DVADJUSTCOLOUR, &AdjustColour),
    win::exported(EXTDEVICEMODE, &ExtDeviceMode), win::exported(GetDriverDdiTable, &FillDriverDdiTable),
    win::exported(DEVBITBLT, &BitBlt), win::exported(DEVEXTTEXTOUT, &ExtTextOut), win::exported(STRBLT, &StrBlt),
    win::exported(GETCHARWIDTH, &GetCharWidth), win::exported(DEVGETCHARWIDTH, &GetCharWidth),
    win::exported(ENUMOBJ, &EnumObj), win::exported(COLORINFO, &ColorInfo),
    win::exported(DEVICEBITMAPBITS, &DeviceBitmapBits), win::exported(CREATEDIBITMAP, &CreateDIBitmap),
    win::exported(SCANLR, &ScanLR), win::exported(SETATTRIBUTE, &SetAttribute),
    win::exported(DEVICEBITMAP, &DeviceBitmap), win::exported(FASTBORDER, &FastBorder),
    win::exported(ENUMDFONTS, &EnumDFonts), win::exported(DEVICEMODE, &DeviceModeEntryPoint),
    win::exported(DEVICECAPABILITIES, &DeviceCapabilitiesEntryPoint), win::exported(DEVINSTALL, &DevInstallEntryPoint),
    win::exported(GETDRIVERIMAGE, &GetDriverImageEntryPoint), win::exported(PAPERSIZEHANDLER, &PaperSizeHandler),
    win::exported(HALFTONINGHANDLER, &HalftoningHandler), win::exported(PRINTQUALITYHANDLER, &PrintQualityHandler),
    win::exported(PAPERTYPEHANDLER, &PaperTypeHandler), win::exported(MSGHOOKPROC, &MsgHookProc),
    win::exported(RELEASEPROPSHEETPROC, &ReleasePropSheetProc),
    win::exported(EXTDEVICEMODEPROPSHEET, &ExtDeviceModePropSheetEntryPoint),
    win::exported(ADVANCEDSETUPDIALOG, &AdvancedSetupDialogEntryPoint), win::exported(SETTINGDLGPROC, &SettingDlgProc),
    win::exported(SAVEBOXPROC, &SaveBoxProc), win::exported(EDITPROC, &EditProc),
    win::exported(SAVEDELETEEDITPROC, &SaveDeleteEditProc))
