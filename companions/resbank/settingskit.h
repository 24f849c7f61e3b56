// The texts, pictures and templates of resbank.dll that pagekit's settings kit shows.
#pragma once

#include "platform/win/types.h"

namespace resbank::kit {

using win::WORD;

// Texts.
inline constexpr WORD IDS_3D_SECTION = 5;
// The spool manager's texts use 5 and 6 for the same section and key (managertexts.h), so one pair
// of strings serves both; renumber them together or not at all.
inline constexpr WORD IDS_3D_KEY = 6;
inline constexpr WORD IDS_NO_VERSION = 20000;
inline constexpr WORD IDS_NO_DESCRIPTION = 20001;
inline constexpr WORD IDS_DEBUG_BUILD = 20002;
inline constexpr WORD IDS_LABEL_MODULE_A = 20003;
inline constexpr WORD IDS_LABEL_MODULE_B = 20004;
inline constexpr WORD IDS_LABEL_SPOOLREC = 20005;
inline constexpr WORD IDS_LABEL_PAGEKIT = 20006;
inline constexpr WORD IDS_LABEL_JOBDESK = 20007;
inline constexpr WORD IDS_LABEL_DRAINER = 20008;
inline constexpr WORD IDS_LABEL_RESBANK = 20009;
inline constexpr WORD IDS_PICTURE_FILTER = 20010;
inline constexpr WORD IDS_PICTURE_TITLE = 20011;
inline constexpr WORD IDS_DEFAULT_PICTURE_PATH = 20013;
inline constexpr WORD IDS_NO_NAME = 20015;
inline constexpr WORD IDS_3D_MENU = 20017;
inline constexpr WORD IDS_UNIT_MM = 20018;
inline constexpr WORD IDS_UNIT_INCH = 20019;
inline constexpr WORD IDS_COPIES_RANGE = 20020;
inline constexpr WORD IDS_WIDTH_RANGE = 20021;
inline constexpr WORD IDS_LENGTH_RANGE = 20022;
inline constexpr WORD IDS_OLD_CONTROL_LIBRARY = 20023; // (number, text, number)
inline constexpr WORD IDS_SHEET_ERROR_CAPTION = 20024;
inline constexpr WORD IDS_OLD_DESCRIPTOR = 20025;
inline constexpr WORD IDS_SHOW_BALANCE = 20026;
inline constexpr WORD IDS_SHOW_ICM = 20027;
inline constexpr WORD IDS_LABEL_WIDGETRY = 20028;
inline constexpr WORD IDS_NO_PICTURE_CHOICE_31 = 20029;
inline constexpr WORD IDS_NO_PICTURE_CHOICE_95 = 20030;
inline constexpr WORD IDS_SHEET_TITLE = 20100;
// resources.cpp stores the paper names from an equal constant in resbank.h, so the two must change
// together. A4, id 9, is text 20109. The sheet title can share the base number because standard
// paper ids start at 1.
inline constexpr WORD IDS_PAPER_NAME_BASE = 20100;    // + a standard paper id
inline constexpr WORD IDS_PAPER_PICTURE_NAME = 20400; // + a standard paper id, for picture lists
// Groups 0 and 1 have the numbers 20200 to 20219 before group 2 begins at 20220.
inline constexpr WORD IDS_HALFTONE_BASE = 20200;      // + the code, group 0 and 1
inline constexpr WORD IDS_HALFTONE_GROUP2 = 20220;
inline constexpr WORD IDS_HALFTONE_GROUP3 = 20230;
inline constexpr WORD IDS_TIP_BASE = 20300;

// Pictures.
inline constexpr WORD IDB_RESOLUTION = 1; // named "RES"
// A module numbers its bitmaps, icons, cursors, dialogs and strings separately, so 20001 can be
// both this bitmap and the text IDS_NO_DESCRIPTION.
inline constexpr WORD IDB_HALFTONE_DEFAULT = 20001;
inline constexpr WORD IDI_PORTRAIT = 20011;
inline constexpr WORD IDI_LANDSCAPE = 20012;
inline constexpr WORD IDC_HAND = 20010;
inline constexpr WORD IDI_PAPER_BASE = 20500; // + a standard paper id
// For A4, id 9, the bitmap is 21009 and the icon 20509.
inline constexpr WORD IDB_PAPER_BASE = 21000; // + a standard paper id

// Templates.
inline constexpr WORD IDD_TABBED_FRAME = 20000;
inline constexpr WORD IDD_DEFAULT_FRAME = 20002;
inline constexpr WORD IDD_ABOUT = 20110;
// Page templates numbered from here must stay below IDD_CUSTOM_SIZE, which leaves 20200 to 20219.
inline constexpr WORD IDD_DEFAULT_PAGE_BASE = 20200;
inline constexpr WORD IDD_CUSTOM_SIZE = 20220;

} // namespace resbank::kit
