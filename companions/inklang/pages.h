// The driver's settings pages in inklang.dll: the ids of their templates, controls, texts and pictures, shared by the
// templates and the driver's page hook.
#pragma once

#include "platform/win/types.h"

namespace inklang::pages {

using win::WORD;

// Templates.
inline constexpr WORD IDD_MAIN_PAGE = 30001;
inline constexpr WORD IDD_PAPER_PAGE = 30101;
inline constexpr WORD IDD_UTILITY_PAGE = 30201;
inline constexpr WORD IDD_ADVANCED = 30301;
inline constexpr WORD IDD_SAVE_BOX = 30401;

// The main page.
enum MainControl : WORD {
    AutomaticMethod = 30003,
    CustomMethod = 30004,
    SlideFastLabel = 30005,
    SlideFineLabel = 30006,
    PresetList = 30007,
    AdvancedButton = 30008,
    SlideBar = 30009,
    MediaLabel = 30010,
    InkLabel = 30011,
    BlackInk = 30012,
    ColourInk = 30013,
    PrintModeLabel = 30015,
    PrintModePicture = 30016,
    InkPicture = 30017,
    SummaryPaperIcon = 30018, // 30018-30023 beside the texts 30024-30029
    SummaryPaper = 30024,
    SummaryOrientation = 30025,
    SummaryLevel = 30026,
    SummaryQuality = 30027,
    SummaryDirection = 30028,
    SummaryColour = 30029,
    SaveButton = 30030,
    MainLogo = 30032,
    SummaryLabel = 30035,
    SlideMiddleLabel = 30036,
    SlideOtherLabel = 30037,
    SlideMark1 = 30038, // 30038-30040
    MediaList = 30304,
};

// The paper page.
enum PaperControl : WORD {
    PaperPicture = 30102,
    CollatePicture = 30107,
    PaperLabel = 30108,
    Copies = 30109,
    CopiesSpin = 30110,
    Collate = 30111,
    ReverseOrder = 30112,
    Portrait = 30113,
    Landscape = 30114,
    StandardArea = 30115,
    NoStandardArea = 30116,
    NoMaximumArea = 30117,
    CopiesLabel = 30122,
    PaperLogo = 30033,
    PaperSizeList = 20402, // the kit's paper-size item
};

// The utility page.
enum UtilityControl : WORD {
    StatusButton = 30202,
    CleanButton = 30203,
    AlignButton = 30204,
    NozzleButton = 30205,
    UtilityText = 30206,
    UtilityLogo = 30034,
};

// Pictures.
inline constexpr WORD IDB_PRINTER = 2000;
inline constexpr WORD IDB_INK_BASE = 2012;       // + colour format
inline constexpr WORD IDB_RENDER_BASE = 2014;    // + render index
inline constexpr WORD IDB_SUMMARY_FIRST = 2017;  // 2017-2022
inline constexpr WORD IDB_PAPER_BASE = 2023;     // + area-off + maximum-off + orientation + shape, 126 x 132
inline constexpr WORD IDB_ADVANCED_FIRST = 2047; // 2047-2049
inline constexpr WORD IDB_UTILITY_BASE = 2050;   // three pictures for each of the four buttons
inline constexpr WORD IDB_COLLATE_BASE = 2065;   // + reverse + 2 x collate
inline constexpr WORD IDB_SUMMARY_PAPER = 2069;
inline constexpr WORD IDB_SUMMARY_ORIENTATION = 2070;
inline constexpr WORD IDB_ADVANCED_MEDIA = 2071;
inline constexpr WORD IDB_ADVANCED_LEVEL = 2072;
inline constexpr WORD IDB_PRESET_BASE = 2073; // + 2 x preset id (+ 13 for black), + 1 mirrored
inline constexpr WORD IDB_AUTO_COLOUR = 2007; // high resolution; 2009 the others; + 1 mirrored
inline constexpr WORD IDB_AUTO_BLACK = 2099;  // high resolution; 2101 the others
inline constexpr WORD IDB_CUSTOM_COLOUR = 2083;
inline constexpr WORD IDB_CUSTOM_BLACK = 2096;
inline constexpr WORD IDB_LOGO = 2103;
inline constexpr WORD IDB_SLIDE_MARK = 2104;

// Texts.
inline constexpr WORD IDS_PAGE_TITLE_FIRST = 20010; // 20010-20012
inline constexpr WORD IDS_WEAVE_ON = 20028;
inline constexpr WORD IDS_WEAVE_OFF = 20029;
inline constexpr WORD IDS_BIDIRECTIONAL = 20032; // + quality bit 0
inline constexpr WORD IDS_MANAGEMENT_PRINTER = 20034;
inline constexpr WORD IDS_MANAGEMENT_NONE = 20035;
inline constexpr WORD IDS_MANAGEMENT_DRIVER = 20036;
inline constexpr WORD IDS_LANDSCAPE = 20037;
inline constexpr WORD IDS_PORTRAIT = 20038;
inline constexpr WORD IDS_CUSTOM_SETTINGS = 20045;
inline constexpr WORD IDS_PRESET_BASE = 20046; // + preset id
inline constexpr WORD IDS_UTILITY_CAPTION = 20067;
inline constexpr WORD IDS_NO_MEMORY = 20068;
inline constexpr WORD IDS_NO_DESPOOLER = 20071;
inline constexpr WORD IDS_NO_FUNCTION = 20074; // one %s: the library
inline constexpr WORD IDS_NO_LIBRARY = 20075;  // one %s: the library
inline constexpr WORD IDS_AREA_CAPTION = 20077;
inline constexpr WORD IDS_AREA_WARNING = 20078;

} // namespace inklang::pages
