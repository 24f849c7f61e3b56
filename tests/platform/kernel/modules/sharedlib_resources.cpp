/*
 * Builds the library's strings, dialog, icon, raw data and version block in one script.
 */
#include "platform/kernel/resourcescript.h"
#include "tests/platform/kernel/modules/sharedlib.h"

using namespace win::res;

// The dialog's Static control names its picture by IDI_MARK, so the icon must be added under that
// same number. In the icon, pixel value 0 picks black and 1 picks 0xFF00FF, the colour that stands
// for transparent. SLOTS is stored under a string name, unlike the data entries before it, which
// go by number.
CORVEX_RESOURCES
{
    script.strings({{sharedlib::IDS_GREETING, "Hello"}, {sharedlib::IDS_LONG, "A longer text"}});

    DialogTemplate ask;
    ask.style = 0x80C80000;
    ask.cx = 120;
    ask.cy = 40;
    ask.caption = "Ask";
    ask.pointSize = 8;
    ask.faceName = "Helv";
    ask.items.push_back({8, 20, 40, 14, 1, 0x50010001, ControlClass::Button, std::string("OK"), {}});
    ask.items.push_back({4, 4, 16, 16, 0, 0x50000003, ControlClass::Static, win::WORD{sharedlib::IDI_MARK}, {}});
    script.dialog(sharedlib::IDD_ASK, ask);

    // A 16 x 2 icon: the left half black, the right half transparent.
    Picture mark{16, 2, 4, {}, {}};
    mark.palette = {0x000000, 0xFF00FF};
    for (int y = 0; y < 2; ++y)
        mark.rows.push_back({0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1});
    script.icon(sharedlib::IDI_MARK, mark);

    script.data(win::RT_RCDATA, sharedlib::RC_TABLE, {1, 2, 3});
    script.data(sharedlib::RT_HALFTONE, 1, {0x70});
    script.data(sharedlib::RT_WEAVE, "SLOTS", {0x10, 0x01});

    win::VersionInfo version;
    version.fileVersion = {2, 1, 0, 7};
    version.productVersion = {2, 1, 0, 0};
    version.fileType = win::VFT_DLL;
    version.strings = {{"CompanyName", "NORIK"}, {"FileDescription", "Shared counter"}};
    script.version(version);
}
