// The page hook of the driver's settings pages: the print-mode choice on the main page, copies, order, orientation
// and printable area on the paper page, the maintenance buttons of the utility page, their owner-drawn controls,
// pictures and help.
#include "src/driver/pages/page_hook.h"

#include "companions/inklang/pages.h"
#include "platform/commctrl/commctrl.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/tasks.h"
#include "platform/user/controls.h"
#include "platform/user/winhelp.h"
#include "src/driver/model/build_model_block.h"
#include "src/driver/pages/advanced.h"
#include "src/driver/settings/mode_lists.h"
#include "src/driver/settings/print_modes.h"
#include "src/raster/resstrings.h"
#include "src/settingsui/settingsui.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace inkdrv {

using namespace win;
using namespace inklang::pages;

namespace {

// Answers the messages of the driver's three settings pages by moving values between the controls
// and one DriverSettings record. MsgHookProc builds a fresh Context over the caller's settings and
// model block for each message and passes it to a refresh, command, scrolling, drawing or help
// function. Commands change the settings and raise bits in their flags word; the controls are
// brought back in line with the settings when SPM_UPDATEPAGE arrives. Two function-level statics
// outlive a message: the work record that mode lookups and ApplyPrintMode pass between them, and
// the parts of the paper picture, which a refresh must set before drawing uses them.
constexpr WORD kMarkBoth = settings_flag::PageChanged | settings_flag::ModeChanged;
// The three marks are or-ed into the flags word of the settings, beside lasting bits such as
// Collate and ReversePrint. They must therefore be added with |= and not assigned, or the user's
// check boxes would be lost.
constexpr WORD kMarkReport = settings_flag::ModeChanged;
constexpr WORD kMarkRefresh = settings_flag::PageChanged;
constexpr const char* kHelpFile = "inkdrv.hlp";
constexpr const char* kDefaultPortEntry = "null,LPT1:,,";
constexpr const char* kModelText = "Corvex COLOR 5290";
// Ids 200 to 210 belong to named settings, and NMANUALINDEX holds either such an id or a preset's
// number. The tests against these bounds are what tells the two kinds apart, so a preset number
// must stay below 200.
constexpr std::int16_t kFirstNamedId = 200, kLastNamedId = 210;
constexpr WORD kHelpButton = 20105;
constexpr std::int16_t kCustomPaperId = 256;

// The hook's own print-mode record, between a message and the next.
PrintModeRecord& workRecord()
{
    // One record serves all pages and messages, so what it holds depends on the last function that
    // filled it. Fill it by a capture, a lookup or ReadNamedSetting before handing it to
    // ApplyPrintMode, and don't expect it to survive a call that runs messages.
    static PrintModeRecord record{};
    return record;
}

// The paper picture's parts, kept from a refresh to the drawing.
struct PaperPictureState {
    // The first three hold summands of a bitmap number and not plain flags: 0 or 2, 0 or 1, and 0
    // or 4. The shape is 0, 8 or 16. Since no two parts share a bit, each combination gives its
    // own number in drawItem.
    int areaOff = 0, maximumOff = 0, orientation = 0, shape = 0;
};
PaperPictureState& paperPicture()
{
    static PaperPictureState state;
    return state;
}

// GetModuleHandle takes no reference on the library, so the handle must not be freed, and
// inklang.dll has to be loaded already for the strings, bitmaps and dialogs to be found.
HINSTANCE language()
{
    return GetModuleHandle("inklang.dll");
}

std::string text(UINT id, int size = 256)
{
    // LoadString returns the number of characters it copied without the terminator, so the second
    // resize trims the buffer to the real text. A string that isn't found gives 0 and therefore an
    // empty result, never a buffer of zeros.
    std::string s(std::size_t(size), '\0');
    s.resize(std::size_t(std::max(0, LoadString(language(), id, s.data(), size))));
    return s;
}

void setBitmap(HWND page, int id, WORD bitmapId)
{
    const HWND control = GetDlgItem(page, id);
    // The test comes before the load, so that no bitmap is created for a control which the page
    // doesn't have and which could not take it over.
    if (!control)
        return;
    const HBITMAP bitmap = LoadBitmap(language(), ResourceKey(bitmapId));
    // The control answers with the bitmap it held before, and that one is deleted here. Refreshes
    // load a new bitmap each time, so without this step each refresh would leave one more GDI
    // object behind.
    if (const auto previous = HBITMAP(SendMessage(control, WM_USER + 112, bitmap, 0)))
        DeleteObject(previous);
}

void show(HWND page, int id, bool visible, bool enabled = true)
{
    // A control missing from the page is passed over. Visibility and enabling are set separately:
    // a control hidden with the default argument stays enabled.
    if (const HWND control = GetDlgItem(page, id)) {
        ShowWindow(control, visible ? SW_SHOW : SW_HIDE);
        EnableWindow(control, enabled);
    }
}

// A view of one message's surroundings. It holds the settings by reference, so changes land
// directly in the caller's record, and it reads the model from the caller's block, which must stay
// valid as long as the Context does.
struct Context {
    DriverSettings& s;
    // Members are initialised in the order of their declaration, and both modes and lists are
    // built from view, so view has to stay above them.
    model::ModelView view;
    PrintModes modes;
    ModeLists lists;
    HWND page;

    Context(DriverSettings& settings, const std::uint8_t* block, HWND window)
        : s(settings), view({block, model::kModelBlockSize}), modes(view), lists(view, language()), page(window)
    {
    }
};

// Pages are told apart by the controls they contain, not by a page number. Either of two controls
// is enough here, so a page with just one of them still counts as the main page.
bool onMainPage(HWND page)
{
    return GetDlgItem(page, PresetList) || GetDlgItem(page, AutomaticMethod);
}
bool onPaperPage(HWND page)
{
    return GetDlgItem(page, PaperSizeList) != 0;
}
bool onUtilityPage(HWND page)
{
    return GetDlgItem(page, NozzleButton) != 0;
}

// ---- the lists ----

void addEntry(HWND box, const std::string& name, LPARAM data)
{
    // The index comes from the box itself because a sorted list may insert the string anywhere.
    // The data must go to that index, since later code finds entries by their data and not by
    // their position.
    const LRESULT index = SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessage(box, CB_SETITEMDATA, WPARAM(index), data);
}

void fillNamedSettings(HWND box)
{
    std::vector<char> keys(1000);
    // With a null key the call returns the names of all keys in the section, each ended by a zero
    // and the list by a second zero. The loop steps over one name and its zero at a time and stops
    // at the empty name, so an empty section adds nothing.
    GetPrivateProfileString(kNamedSettingsSection, nullptr, "", keys.data(), int(keys.size()), kNamedSettingsFile);
    for (const char* key = keys.data(); *key; key += std::strlen(key) + 1) {
        const std::string entry = key;
        const auto semicolon = entry.find(';');
        // Keys have the form name;id. One without a semicolon, or with more than 16 characters
        // before it, is passed over, which matches the name length that IsStorableName allows.
        if (semicolon == std::string::npos || semicolon > 16)
            continue;
        const int id = std::atoi(entry.c_str() + semicolon + 1);
        // The range test also drops the "DEFAULT;-1" key that initialise writes: its id reads as
        // -1. A key such as "Draft;203" passes and becomes the entry "Draft" with data 203.
        if (id >= kFirstNamedId && id <= kLastNamedId)
            addEntry(box, entry.substr(0, semicolon), id);
    }
}

void fillPresetList(const Context& c, HWND box)
{
    // The named settings are added through a callback, so FillPresetCmb decides at which moment
    // they join the list.
    c.lists.FillPresetCmb(box, fillNamedSettings);
}

// The media list: with the automatic method the media that have a slide bar, with a preset the media of that
// preset, else every medium with print modes at the record's resolution level.
void fillMediaList(const Context& c, HWND box, bool automatic, bool preset)
{
    // The automatic method wins over the preset flag, so a caller may pass both as true. The last
    // branch reads the work record and not the settings, which is why updateMainPage captures the
    // settings before it comes here.
    if (automatic)
        c.lists.FillMediaCmbAuto(box, c.s);
    else if (preset)
        c.lists.FillMediaCmbPreset(box, c.s);
    else
        c.lists.FillMediaCmbManual(box, workRecord());
}

void selectByData(HWND box, LPARAM data)
{
    const int count = int(SendMessage(box, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (SendMessage(box, CB_GETITEMDATA, WPARAM(i), 0) == data) {
            SendMessage(box, CB_SETCURSEL, WPARAM(i), 0);
            return;
        }
    // Selecting -1 clears the box. Without it the box would go on showing an earlier choice that
    // no longer agrees with the settings.
    SendMessage(box, CB_SETCURSEL, WPARAM(SHORT(-1)), 0);
}

// True while the settings still follow a built-in preset. A named setting fails the first test,
// and a mode changed by hand fails the second, because the commands then set NISCURRENTSETTING to
// 0.
bool currentPreset(const DriverSettings& s)
{
    return s.NMANUALINDEX < kFirstNamedId && s.NISCURRENTSETTING == 1;
}

// ---- refresh of the main page ----

std::string paperName(const Context& c)
{
    const auto papers = c.view.paperSizes();
    const WORD index = WORD(c.s.paperSizeIndex);
    if (index >= papers.size())
        return "";
    const auto& paper = papers[index];
    std::string name;
    // Names of ids up to 256 come from pagekit.dll, higher ones from the language library. If
    // pagekit.dll isn't loaded or lacks the function, the zeroed buffer gives an empty name.
    if (paper.paperId < 257) {
        char buffer[128]{};
        if (const HINSTANCE kit = GetModuleHandle("pagekit.dll"))
            if (const auto load = GetProcAddress(kit, pagekit::LoadResString))
                load(WORD(paper.paperId), buffer, sizeof buffer);
        name = buffer;
    } else {
        name = text(paper.nameId);
    }
    // "A4 210 x 297 mm" reads as "A4": cut at a space followed by a digit.
    if (paper.paperId != 271)
        for (std::size_t i = 2; i + 1 < name.size(); ++i)
            if (name[i] == ' ' && std::isdigit(static_cast<unsigned char>(name[i + 1]))) {
                name.resize(i);
                break;
            }
    return name.substr(0, 22);
}

// Builds the bitmap number by adding offsets, so the resources must keep their order. Preset 3 in
// black gives IDB_PRESET_BASE + 6 + 13, that is base + 19, and mirrored printing makes it base +
// 20. With the automatic method, a mode that isn't high resolution lies 2 further on, leaving room
// for the mirrored picture between them.
WORD printModePicture(const Context& c)
{
    const bool black = c.s.colourFormatIndex == 0;
    WORD id;
    if (c.s.NSETTINGMETHOD == 0)
        id = c.modes.IsHighResolutionMode(c.s) ? (black ? IDB_AUTO_BLACK : IDB_AUTO_COLOUR)
                                               : WORD((black ? IDB_AUTO_BLACK : IDB_AUTO_COLOUR) + 2);
    else if (currentPreset(c.s))
        id = WORD(IDB_PRESET_BASE + 2 * c.s.NMANUALINDEX + (black ? 13 : 0));
    else
        id = black ? IDB_CUSTOM_BLACK : IDB_CUSTOM_COLOUR;
    return WORD(id + (c.s.NMIRROR == 1 ? 1 : 0));
}

void showSlideBar(const Context& c)
{
    const HWND bar = GetDlgItem(c.page, SlideBar);
    const int points = c.modes.GetSlideBarPoints(c.s);
    // Positions count from 0, so three points give the range 0 to 2. The max keeps the range at 0
    // to 0 when there are no points. Range and position are set even when the bar is then hidden.
    SetScrollRange(bar, SB_CTL, 0, std::max(points - 1, 0), FALSE);
    SetScrollPos(bar, SB_CTL, c.s.NSCRPRIORITY, TRUE);
    const bool automatic = c.s.NSETTINGMETHOD == 0;
    const bool hidden = !automatic || c.modes.GetSlideBarInfo(c.s) == -1;
    for (int id : {SlideFastLabel, SlideFineLabel, SlideBar})
        show(c.page, id, !hidden);
    const bool middle = !hidden && c.modes.SlideStartsWithLevel3Or5(c.s);
    show(c.page, SlideMiddleLabel, middle);
    show(c.page, SlideOtherLabel, false);
    for (int i = 0; i < 3; ++i) {
        // The three marks belong to a bar with exactly three points. Their picture is loaded just
        // when they are shown, which spares the loading on refreshes that hide them.
        show(c.page, SlideMark1 + i, !hidden && points == 3);
        if (!hidden && points == 3)
            setBitmap(c.page, SlideMark1 + i, IDB_SLIDE_MARK);
    }
}

void updateMainPage(Context& c)
{
    // The capture must come first: for a mode set by hand, fillMediaList picks the media from this
    // record.
    workRecord() = c.modes.CaptureSettings(c.s);
    const HWND media = GetDlgItem(c.page, MediaList);
    fillMediaList(c, media, c.s.NSETTINGMETHOD == 0, currentPreset(c.s));
    selectByData(media, c.s.mediaIndex);
    CheckRadioButton(c.page, BlackInk, ColourInk, c.s.colourFormatIndex == 1 ? ColourInk : BlackInk);
    setBitmap(c.page, InkPicture, WORD(IDB_INK_BASE + (c.s.colourFormatIndex == 1 ? 1 : 0)));
    const HWND presets = GetDlgItem(c.page, PresetList);
    fillPresetList(c, presets);
    const int count = int(SendMessage(presets, CB_GETCOUNT, 0, 0));
    bool found = false;
    for (int i = 0; i < count && !found; ++i)
        found = SendMessage(presets, CB_GETITEMDATA, WPARAM(i), 0) == c.s.NMANUALINDEX;
    // An id that is no longer in the list, for instance that of a named setting just deleted, is
    // replaced by the model's first colour preset. This changes the settings themselves, so the
    // selection and the picture below agree with each other.
    if (!found)
        c.s.NMANUALINDEX = c.view.header().colourPresets[0].choice;
    // The entry whose data is the id, not the entry at the id's position.
    selectByData(presets, c.s.NMANUALINDEX);
    setBitmap(c.page, PrintModePicture, printModePicture(c));
    const auto levels = std::span(c.view.header().resolutionLevels);
    // Levels are searched by their number, not used as an index. The two methods have separate
    // names for the same level, and if no level matches, the text already on the page stays.
    for (const auto& level : levels)
        if (level.level == c.s.NRESOLUTIONID)
            SetDlgItemText(c.page, SummaryLevel,
                           text(c.s.NSETTINGMETHOD == 1 ? level.customNameId : level.automaticNameId).c_str());
    // Two bits of qualityIndex are shown on this page: bit 1 chooses the weave text, and bit 0 the
    // direction text, where a set bit takes the string after IDS_BIDIRECTIONAL. A value of 3 thus
    // shows weave on and that following string.
    SetDlgItemText(c.page, SummaryQuality, text(c.s.qualityIndex & 2 ? IDS_WEAVE_ON : IDS_WEAVE_OFF).c_str());
    SetDlgItemText(c.page, SummaryPaper, paperName(c).c_str());
    SetDlgItemText(c.page, SummaryOrientation, text(c.s.dm.dmOrientation == 2 ? IDS_LANDSCAPE : IDS_PORTRAIT).c_str());
    SetDlgItemText(c.page, SummaryDirection, text(IDS_BIDIRECTIONAL + (c.s.qualityIndex & 1)).c_str());
    const WORD management[] = {IDS_MANAGEMENT_NONE, IDS_MANAGEMENT_DRIVER, IDS_MANAGEMENT_PRINTER};
    // The clamp keeps the array index valid whatever the settings hold: -1 is shown as the first
    // text and 7 as the third.
    SetDlgItemText(c.page, SummaryColour, text(management[std::clamp<int>(c.s.NCOLORMANAGEMENT, 0, 2)]).c_str());
    CheckRadioButton(c.page, AutomaticMethod, CustomMethod, c.s.NSETTINGMETHOD == 1 ? CustomMethod : AutomaticMethod);
    // The preset list and the advanced and save buttons work on a mode chosen by hand, so they are
    // enabled with the custom method alone.
    for (int id : {PresetList, AdvancedButton, SaveButton})
        EnableWindow(GetDlgItem(c.page, id), c.s.NSETTINGMETHOD == 1);
    showSlideBar(c);
}

// ---- refresh of the paper page ----

void updatePaperPicture(Context& c)
{
    auto& state = paperPicture();
    // The parts are read from the controls, not from the settings, so updatePaperPage has to set
    // the buttons before it calls this function.
    state.areaOff = IsDlgButtonChecked(c.page, NoStandardArea) ? 2 : 0;
    state.maximumOff = IsDlgButtonChecked(c.page, NoMaximumArea) ? 1 : 0;
    state.orientation = IsDlgButtonChecked(c.page, Landscape) ? 4 : 0;
    state.shape = 0;
    const auto papers = c.view.paperSizes();
    if (c.s.paperSizeIndex < papers.size()) {
        const auto id = papers[c.s.paperSizeIndex].paperId;
        // Certain papers get their own set of pictures, 8 further on. A custom paper that is wider
        // than long, say length 1000 and width 2000, takes the set 16 further on.
        if (id == 20 || id == 27 || id == 31 || id == 271)
            state.shape = 8;
        else if (id == kCustomPaperId && c.s.customLength < c.s.customWidth)
            state.shape = 16;
    }
    // Nothing is drawn here. The invalidated control asks for its picture through WM_DRAWITEM, and
    // drawItem then reads the kept state.
    InvalidateRect(GetDlgItem(c.page, PaperPicture), nullptr, FALSE);
}

void updatePaperPage(Context& c)
{
    const int most = std::max<int>(c.view.header().maximumCopies, 1);
    // The stored count is limited before it is written to the edit control. If the write raises a
    // change notice, the Copies case of command then finds the same number and doesn't mark the
    // settings as changed.
    c.s.dm.dmCopies = SHORT(std::clamp<int>(c.s.dm.dmCopies, 1, std::min(most, 9999)));
    SetDlgItemInt(c.page, Copies, UINT(c.s.dm.dmCopies), FALSE);
    CheckDlgButton(c.page, Collate, c.s.flags & settings_flag::Collate ? 1 : 0);
    CheckDlgButton(c.page, ReverseOrder, c.s.flags & settings_flag::ReversePrint ? 1 : 0);
    CheckRadioButton(c.page, Portrait, Landscape, c.s.dm.dmOrientation == 2 ? Landscape : Portrait);
    // The two lowest bits of paperSizeIndex mirror the area flags inverted: bit 0 is set without
    // the maximum area and bit 1 without the standard area. An index of 22 with FMAXAREA 0 and
    // FSTANDARDAREA 1 becomes 20 + 1 = 21. The upper bits, which tell the paper, are kept.
    c.s.paperSizeIndex = WORD((c.s.paperSizeIndex & ~3u) | (c.s.FMAXAREA ? 0 : 1) | (c.s.FSTANDARDAREA ? 0 : 2));
    CheckRadioButton(c.page, StandardArea, NoStandardArea, c.s.FSTANDARDAREA ? StandardArea : NoStandardArea);
    CheckDlgButton(c.page, NoMaximumArea, c.s.FMAXAREA ? 0 : 1);
    const bool reverse = IsDlgButtonChecked(c.page, ReverseOrder), collate = IsDlgButtonChecked(c.page, Collate);
    // Reverse order adds 1 and collating adds 2, so the four combinations need four bitmaps in a
    // row from IDB_COLLATE_BASE.
    setBitmap(c.page, CollatePicture, WORD(IDB_COLLATE_BASE + (reverse ? 1 : 0) + (collate ? 2 : 0)));
    updatePaperPicture(c);
}

// ---- commands ----

void applyAutomatic(Context& c)
{
    // The bar position is stored before the lookup, the same order as in slide. The lookup's index
    // goes into CURMANIDX and its work record is then applied to the settings; the other mode
    // changes below follow this pattern too.
    c.s.NSCRPRIORITY = c.modes.GetSlideBarInfo(c.s);
    c.s.CURMANIDX = WORD(c.modes.SetAutoPrintMode(c.s, workRecord()));
    c.modes.ApplyPrintMode(workRecord(), c.s);
}

void choosePreset(Context& c)
{
    const HWND box = GetDlgItem(c.page, PresetList);
    const int index = int(SendMessage(box, CB_GETCURSEL, 0, 0));
    if (index < 0)
        return;
    const auto chosen = std::int16_t(SendMessage(box, CB_GETITEMDATA, WPARAM(index), 0));
    c.s.NMANUALINDEX = chosen;
    if (chosen < kFirstNamedId || chosen > kLastNamedId) {
        // There are two ink choices, so when the preset doesn't go with the current one, switching
        // to the other is enough. This is settled before the medium is tested.
        if (!c.modes.IsPresetAndInk(c.s))
            c.s.colourFormatIndex = WORD(c.s.colourFormatIndex == 0 ? 1 : 0);
        if (!c.modes.IsPresetAndMedia(c.s)) {
            const HWND media = GetDlgItem(c.page, MediaList);
            // The list is refilled with the media of the new preset, and its first entry replaces
            // a medium the preset doesn't have. If the list comes out empty, the old medium index
            // stays.
            fillMediaList(c, media, false, true);
            if (SendMessage(media, CB_GETCOUNT, 0, 0) > 0)
                c.s.mediaIndex = WORD(SendMessage(media, CB_GETITEMDATA, 0, 0));
        }
        c.s.CURMANIDX = WORD(c.modes.SetPresetPrintMode(c.s, workRecord()));
    } else {
        char name[64]{};
        SendMessage(box, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(name));
        // Rebuilds the key in the form in which fillNamedSettings took it apart: the entry "Draft"
        // with data 203 is read from "Draft;203". The id in the key lets two settings share a
        // name.
        const std::string key = std::string(name) + ";" + std::to_string(chosen);
        char value[256]{};
        GetPrivateProfileString(kNamedSettingsSection, key.c_str(), "0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;", value,
                                sizeof value, kNamedSettingsFile);
        // A value that names nothing of this model leaves the settings as they are.
        if (!ReadNamedSetting(workRecord(), value, c.view))
            return;
        c.s.CURMANIDX = WORD(c.modes.GetCurrentManualIdx(workRecord()));
    }
    c.modes.ApplyPrintMode(workRecord(), c.s);
    c.s.NISCURRENTSETTING = 1;
    c.s.flags |= kMarkBoth;
}

void chooseMedium(Context& c)
{
    const HWND box = GetDlgItem(c.page, MediaList);
    const int index = int(SendMessage(box, CB_GETCURSEL, 0, 0));
    if (index < 0)
        return;
    c.s.mediaIndex = WORD(SendMessage(box, CB_GETITEMDATA, WPARAM(index), 0));
    if (c.s.NSETTINGMETHOD == 0) {
        // The automatic and preset branches look up a full mode for the new medium. In the last
        // branch the user's own mode is kept if the model has it for this medium, and otherwise
        // replaced by a row that fits.
        applyAutomatic(c);
    } else if (currentPreset(c.s)) {
        c.s.CURMANIDX = WORD(c.modes.SetPresetPrintMode(c.s, workRecord()));
        c.modes.ApplyPrintMode(workRecord(), c.s);
    } else {
        c.s.NISCURRENTSETTING = 0;
        // Captured after mediaIndex has changed, so the record describes the wished mode on the
        // new medium.
        workRecord() = c.modes.CaptureSettings(c.s);
        if (c.modes.IsCurrentPrintMode(workRecord())) {
            c.s.CURMANIDX = WORD(c.modes.GetCurrentManualIdx(workRecord()));
        } else {
            c.s.CURMANIDX = WORD(c.modes.GetManualIdx(workRecord(), ModeControl::None, std::int16_t(c.s.mediaIndex)));
            // The wished mode doesn't exist for this medium, so the details of the row found in
            // its place are copied back. Bit 0 of qualityIndex is the inverse of qualityBitA and
            // bit 1 equals qualityBitB: with both set the result is 0 + 2 = 2. The rendering is
            // changed only if it isn't allowed.
            if (const auto* row = c.modes.currentRow(c.s)) {
                c.s.NFINESTDETAIL = row->finestDetail;
                c.s.qualityIndex = WORD((row->qualityBitA ? 0 : 1) + (row->qualityBitB ? 2 : 0));
                c.s.FFULLOVL = row->fullOverlap;
                if (!c.modes.IsRenderAllowed(c.s))
                    c.s.renderIndex = WORD(row->defaultRender);
            }
        }
        c.s.resolutionIndex = c.modes.GetPrintModeResolution(c.s);
    }
    c.s.flags |= kMarkBoth;
}

void chooseInk(Context& c, bool colour)
{
    c.s.colourFormatIndex = colour ? 1 : 0;
    if (c.s.NSETTINGMETHOD == 0) {
        c.s.CURMANIDX = WORD(c.modes.SetAutoPrintMode(c.s, workRecord()));
        c.modes.ApplyPrintMode(workRecord(), c.s);
    } else if (c.s.NMANUALINDEX > kFirstNamedId - 1 || c.s.NISCURRENTSETTING != 1 || !c.modes.IsPresetAndInk(c.s)) {
        c.s.NISCURRENTSETTING = 0;
    } else {
        c.s.CURMANIDX = WORD(c.modes.SetPresetPrintMode(c.s, workRecord()));
        c.modes.ApplyPrintMode(workRecord(), c.s);
    }
    // Reached with a custom mode alone. The automatic method may also leave NISCURRENTSETTING at
    // 0, hence the second test.
    if (c.s.NISCURRENTSETTING == 0 && c.s.NSETTINGMETHOD == 1) {
        workRecord() = c.modes.CaptureSettings(c.s);
        c.s.CURMANIDX = WORD(c.modes.GetCurrentManualIdx(workRecord()));
        c.s.resolutionIndex = c.modes.GetPrintModeResolution(c.s);
    }
    // Black ink resets colour management and the document type. Choosing colour again doesn't
    // bring the earlier values back.
    if (!colour) {
        c.s.NCOLORMANAGEMENT = 0;
        c.s.documentTypeIndex = 1;
    }
    // Checked after CURMANIDX is final, because the new mode may not allow the rendering chosen
    // under the old one. Without a row there is no default to take, and the rendering stays.
    if (const auto* row = c.modes.currentRow(c.s); row && !c.modes.IsRenderAllowed(c.s))
        c.s.renderIndex = WORD(row->defaultRender);
    c.s.flags |= kMarkBoth;
}

// The port of the device: the second field of its win.ini [PrinterPorts] entry, LPT1: when it has none.
std::string portOf(const DriverSettings& s)
{
    char entry[256]{};
    GetProfileString("PrinterPorts", s.dm.dmDeviceName, kDefaultPortEntry, entry, sizeof entry);
    std::string value = entry;
    const auto first = value.find(',');
    if (first == std::string::npos)
        return "LPT1:";
    const auto second = value.find(',', first + 1);
    // For the default entry "null,LPT1:,," the commas lie at 4 and 10, so five characters from
    // position 5 are taken: "LPT1:". An entry with just one comma gives all that follows it.
    std::string port = value.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    return port.empty() ? "LPT1:" : port;
}

void message(HWND owner, const std::string& body)
{
    MessageBox(owner, body.c_str(), text(IDS_UTILITY_CAPTION).c_str(), MB_OK);
}

void startDespooler(Context& c)
{
    const std::string command = std::string("drainer") + ".exe " + portOf(c.s) + " " + c.s.dm.dmDeviceName;
    // WinExec reports failure by small numbers: 0 for lack of memory, 2 and 3 for a file or path
    // not found, 11 for an invalid program file. Other results bring no message.
    const UINT result = WinExec(command.c_str(), SW_SHOWNORMAL);
    if (result == 0)
        message(c.page, text(IDS_NO_MEMORY));
    else if (result == 2 || result == 3 || result == 11)
        message(c.page, text(IDS_NO_DESPOOLER));
}

using Maintenance = void(DriverSettings*, const char* model, const char* port, const char* modelText);

// Loads the maintenance library for the length of one call and frees it again. The functions named
// by command are all called through the Maintenance signature, so a further one must have the same
// parameters. A library or function that can't be found ends in a message to the user.
void runMaintenance(Context& c, const char* function)
{
    const std::string port = portOf(c.s);
    const HINSTANCE library = LoadLibrary("headkit.dll");
    char body[256];
    if (loadFailed(library)) {
        std::snprintf(body, sizeof body, text(IDS_NO_LIBRARY).c_str(), "headkit.dll");
        message(GetParent(c.page), body);
        return;
    }
    if (const auto call = reinterpret_cast<Maintenance*>(GetProcAddress(library, std::string_view(function))))
        call(&c.s, c.s.modelName, port.c_str(), kModelText);
    else
        std::snprintf(body, sizeof body, text(IDS_NO_FUNCTION).c_str(), "headkit.dll"),
            message(GetParent(c.page), body);
    FreeLibrary(library);
}

// After the printable area changed the kit refreshes the page at its activation; the posted notice must outlive
// the post, so it lives here.
void refreshAfterAreaChange(Context& c)
{
    static NMHDR notice{};
    notice = {GetParent(c.page), 0, PSN_SETACTIVE};
    PostMessage(c.page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice));
    const DWORD start = GetTickCount();
    // Runs the message queue for about 30 milliseconds, so the posted notice can be handled before
    // the caller goes on. Other messages can reach the hook meanwhile and change the settings or
    // the work record. The unsigned subtraction stays right when the tick counter wraps: from
    // 0xFFFFFFF0 to 10 it gives 26.
    while (GetTickCount() - start < 30) {
        MSG m;
        if (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        } else {
            Yield();
        }
    }
}

// The smallest id from 200 up that no entry of the page's preset list carries.
std::int16_t nextNamedSettingId(HWND page)
{
    const HWND box = GetDlgItem(page, PresetList);
    const int count = int(SendMessage(box, CB_GETCOUNT, 0, 0));
    for (std::int16_t id = kFirstNamedId;; ++id) {
        bool taken = false;
        for (int i = 0; i < count && !taken; ++i)
            taken = SendMessage(box, CB_GETITEMDATA, WPARAM(i), 0) == id;
        if (!taken)
            return id;
    }
}

void saveNamedSetting(Context& c)
{
    SaveBoxParameters parameters;
    parameters.page = c.page;
    parameters.presetList = PresetList;
    parameters.block = c.view.bytes().data();
    // The dialog is modal, so the parameters can live on the stack while the box fills in the name
    // and chosen id. A result outside the four cases, such as the -1 of a dialog that couldn't be
    // opened, writes nothing.
    const auto result = SaveBoxResult(DialogBoxParam(language(), ResourceKey(IDD_SAVE_BOX), GetParent(c.page),
                                                     SaveBoxProc, reinterpret_cast<LPARAM>(&parameters)));
    auto& s = c.s;
    auto write = [&](std::int16_t id) {
        // The id and the current mark are set before the capture, so the settings already stand
        // for the named one when the record is taken and written.
        s.NMANUALINDEX = id;
        s.NISCURRENTSETTING = 1;
        workRecord() = c.modes.CaptureSettings(s);
        WritePrivateProfileString(kNamedSettingsSection, NamedSettingKey(parameters.name, id).c_str(),
                                  FormatNamedSetting(workRecord()).c_str(), kNamedSettingsFile);
    };
    switch (result) {
    case SaveBoxResult::SaveNew:
        write(nextNamedSettingId(c.page));
        break;
    case SaveBoxResult::Delete:
        // A null value removes the key from the file. NMANUALINDEX still holds the deleted id at
        // this point; updateMainPage replaces it once the refilled list no longer contains it.
        WritePrivateProfileString(kNamedSettingsSection, NamedSettingKey(parameters.name, parameters.chosenId).c_str(),
                                  nullptr, kNamedSettingsFile);
        s.NISCURRENTSETTING = 0;
        break;
    case SaveBoxResult::Replace:
        write(parameters.chosenId);
        break;
    case SaveBoxResult::Cancelled:
        break;
    }
    s.flags |= kMarkRefresh;
}

// Handles one control notice. The result is 1 for the Help button and 0 for everything else.
WORD command(Context& c, WORD id, WORD code)
{
    auto& s = c.s;
    switch (id) {
    case StatusButton:
        startDespooler(c);
        return 0;
    case CleanButton:
        runMaintenance(c, "UtCleanHead");
        return 0;
    case AlignButton:
        runMaintenance(c, "UtAlignGap");
        return 0;
    case NozzleButton:
        runMaintenance(c, "UtPrintNozzleTestPattern");
        return 0;
    case kHelpButton: {
        const DWORD contexts[] = {257, 513, 769};
        const WORD tab = onMainPage(c.page) ? 0 : onPaperPage(c.page) ? 1 : 2;
        WinHelp(c.page, kHelpFile, HELP_CONTEXT, LPARAM(contexts[tab]));
        return 1;
    }
    case AutomaticMethod:
        s.NSETTINGMETHOD = 0;
        applyAutomatic(c);
        // Cleared so that a later return to the custom method doesn't pass for a preset still in
        // force. Choosing CustomMethod changes just the method and keeps the mode values as they
        // are.
        s.NISCURRENTSETTING = 0;
        s.flags |= kMarkBoth;
        return 0;
    case CustomMethod:
        s.NSETTINGMETHOD = 1;
        s.flags |= kMarkBoth;
        return 0;
    case AdvancedButton: {
        AdvancedParameters parameters{&s, c.view.bytes().data(), c.page};
        if (DialogBoxParam(language(), ResourceKey(IDD_ADVANCED), GetParent(c.page), SettingDlgProc,
                           reinterpret_cast<LPARAM>(&parameters))) {
            // A nonzero result means the mode may no longer be that of the chosen preset or named
            // setting, so the tie to it is dropped.
            s.NISCURRENTSETTING = 0;
            s.flags |= kMarkBoth;
        }
        return 0;
    }
    case SaveButton:
        saveNamedSetting(c);
        return 0;
    case PresetList:
        if (code == CBN_SELCHANGE)
            choosePreset(c);
        return 0;
    case MediaList:
        if (code == CBN_SELCHANGE)
            chooseMedium(c);
        return 0;
    case BlackInk:
    case ColourInk:
        chooseInk(c, id == ColourInk);
        return 0;
    case Copies:
    case CopiesSpin:
        if (code == EN_CHANGE || id == CopiesSpin) {
            BOOL read = FALSE;
            const int typed = int(GetDlgItemInt(c.page, Copies, &read, FALSE));
            const int copies = std::clamp(typed, 1, 9999);
            // Text that isn't a number, such as an empty field during typing, leaves the stored
            // count alone, while a typed 0 is stored as 1. Comparing with the stored count keeps a
            // refresh of the field from being reported as a change.
            if (read && copies != s.dm.dmCopies) {
                s.dm.dmCopies = SHORT(copies);
                s.flags |= kMarkReport;
            }
        }
        return 0;
    case Collate:
    case ReverseOrder: {
        // The new state is worked out and set here, as the inverse of what the box shows. This
        // relies on boxes that don't toggle themselves; with automatic check boxes the two changes
        // would cancel out.
        const bool checked = !IsDlgButtonChecked(c.page, id);
        CheckDlgButton(c.page, id, checked);
        const WORD bit = id == Collate ? settings_flag::Collate : settings_flag::ReversePrint;
        s.flags = WORD(checked ? s.flags | bit : s.flags & ~bit);
        s.flags |= kMarkBoth;
        return 0;
    }
    case Portrait:
    case Landscape:
        s.dm.dmOrientation = SHORT(id == Portrait ? 1 : 2);
        s.flags |= kMarkBoth;
        return 0;
    case StandardArea:
    case NoStandardArea:
        s.FSTANDARDAREA = id == StandardArea ? 1 : 0;
        if (s.FSTANDARDAREA) {
            // FSTANDARDAREA and bit 1 of paperSizeIndex must change together, with opposite
            // senses, as updatePaperPage writes them. The warning appears just when the standard
            // area is given up.
            s.paperSizeIndex = WORD(s.paperSizeIndex & ~2u);
        } else {
            s.paperSizeIndex = WORD(s.paperSizeIndex | 2u);
            MessageBox(GetParent(c.page), text(IDS_AREA_WARNING).c_str(), text(IDS_AREA_CAPTION).c_str(), MB_OK);
        }
        refreshAfterAreaChange(c);
        s.flags |= kMarkReport;
        return 0;
    case NoMaximumArea: {
        const bool checked = !IsDlgButtonChecked(c.page, NoMaximumArea);
        CheckDlgButton(c.page, NoMaximumArea, checked);
        // Bit 0 of paperSizeIndex is set when the maximum area is turned off, and FMAXAREA is its
        // inverse. Both are stored before the refresh, which can run the page's update while it
        // waits.
        s.paperSizeIndex = WORD(checked ? s.paperSizeIndex | 1u : s.paperSizeIndex & ~1u);
        s.FMAXAREA = checked ? 0 : 1;
        refreshAfterAreaChange(c);
        s.flags |= kMarkBoth;
        return 0;
    }
    default:
        return 0;
    }
}

// ---- drawing ----

void drawPresetEntry(const Context& c, const DRAWITEMSTRUCT& item)
{
    // A combo box without a selection asks for item -1, which in 16 bits arrives as 0xFFFF. There
    // is no text to fetch for it.
    if (item.itemID == UINT(-1) || item.itemID == 0xFFFF)
        return;
    const HDC dc = item.hDC;
    const bool selected = item.itemState & ODS_SELECTED, disabled = item.itemState & ODS_DISABLED;
    const COLORREF oldText = SetTextColor(dc, GetSysColor(selected   ? COLOR_HIGHLIGHTTEXT
                                                          : disabled ? COLOR_GRAYTEXT
                                                                     : COLOR_WINDOWTEXT));
    const COLORREF oldBack = SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    char name[128]{};
    const bool editField = item.itemState & 0x1000;
    const bool dropped = SendMessage(item.hwndItem, CB_GETDROPPEDSTATE, 0, 0) != 0;
    if ((editField || c.s.NISCURRENTSETTING == 0) && !dropped)
        std::snprintf(name, sizeof name, "%s", text(IDS_CUSTOM_SETTINGS).c_str());
    else
        SendMessage(item.hwndItem, CB_GETLBTEXT, item.itemID, reinterpret_cast<LPARAM>(name));
    // The entries are written in the page's font, as the combo box's own edit field is.
    const HGDIOBJ oldFont = SelectObject(dc, HGDIOBJ(SendMessage(GetParent(item.hwndItem), WM_GETFONT, 0, 0)));
    // Measured after the page's font is selected, since the height used for centring depends on
    // it. The font belongs to the page and isn't deleted here.
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    // The low word of the base units is the average character width, equal to four horizontal
    // dialog units, so the text starts two units in: 4 pixels for a width of 8.
    const int x = 2 * (LOWORD(DWORD(GetDialogBaseUnits())) / 4);
    const int y = (item.rcItem.top + item.rcItem.bottom - metrics.tmHeight) / 2;
    // ETO_OPAQUE fills the whole rectangle with the background colour, so the entry needs no
    // erasing beforehand.
    ExtTextOut(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &item.rcItem, name, UINT(std::strlen(name)), nullptr);
    const auto data = std::int16_t(SendMessage(item.hwndItem, CB_GETITEMDATA, item.itemID, 0));
    const int current = int(SendMessage(item.hwndItem, CB_GETCURSEL, 0, 0));
    // Draws a dotted line above the first named setting to part it from the presets. With 8
    // presets at positions 0 to 7 that is entry 8, provided its data is 200 or more. The selected
    // entry gets no line.
    if (data > kFirstNamedId - 1 && int(item.itemID) == c.modes.GetPresetNumbers() && int(item.itemID) != current) {
        const HPEN dotted = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
        const HGDIOBJ old = SelectObject(dc, dotted);
        MoveTo(dc, 0, item.rcItem.top);
        LineTo(dc, item.rcItem.right, item.rcItem.top);
        SelectObject(dc, old);
        DeleteObject(dotted);
    }
    SelectObject(dc, oldFont);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
}

// Takes over the bitmap and deletes it, so callers can pass the result of LoadBitmap directly but
// mustn't use it afterwards. A null handle draws nothing.
void drawBitmapAt(HDC dc, HBITMAP bitmap, int x, int y)
{
    if (!bitmap)
        return;
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    const HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory context first, since GDI doesn't delete a bitmap that is
    // still selected.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

void drawItem(const Context& c, const DRAWITEMSTRUCT& item)
{
    if (item.CtlID == PresetList) {
        drawPresetEntry(c, item);
    } else if (item.CtlID == PaperPicture) {
        const auto& state = paperPicture();
        FillRect(item.hDC, &item.rcItem, HBRUSH(GetStockObject(WHITE_BRUSH)));
        // The parts add up to one number: no standard area (2), landscape (4) and shape 8 give
        // IDB_PAPER_BASE + 14. The subtractions of 126 and 132 centre the picture: in a control
        // 200 wide it starts at 37.
        const WORD id = WORD(IDB_PAPER_BASE + state.areaOff + state.maximumOff + state.shape + state.orientation);
        drawBitmapAt(item.hDC, LoadBitmap(language(), ResourceKey(id)),
                     (item.rcItem.left + item.rcItem.right - 126) / 2,
                     (item.rcItem.top + item.rcItem.bottom - 132) / 2);
    } else if (item.CtlID >= StatusButton && item.CtlID <= NozzleButton) {
        // The state is compared as a whole, so a button with any further state bit gets the plain
        // picture. Each button has three bitmaps in a row, and the control ids from StatusButton
        // to NozzleButton must be consecutive: the third button when pressed with the focus uses
        // base + 3 * 2 + 2, or base + 8.
        const int variant = item.itemState == ODS_FOCUS ? 1 : item.itemState == (ODS_FOCUS | ODS_SELECTED) ? 2 : 0;
        const HBRUSH face = CreateSolidBrush(RGB(192, 192, 192));
        FillRect(item.hDC, &item.rcItem, face);
        DeleteObject(face);
        const WORD id = WORD(IDB_UTILITY_BASE + 3 * (item.CtlID - StatusButton) + variant);
        drawBitmapAt(item.hDC, LoadBitmap(language(), ResourceKey(id)), item.rcItem.left, item.rcItem.top);
    }
}

// ---- help ----

const settingsui::HelpPair kContextHelp[] = {
    {30016, 261}, {30038, 261}, {30039, 261}, {30040, 261}, {30003, 277}, {30005, 277}, {30006, 277},
    {30009, 277}, {30004, 288}, {30007, 288}, {30008, 288}, {30030, 288}, {30010, 272}, {30304, 272},
    {30011, 293}, {30012, 293}, {30013, 293}, {30017, 293}, {30015, 309}, {30035, 304}, {30018, 304},
    {30019, 304}, {30020, 304}, {30021, 304}, {30022, 304}, {30023, 304}, {30024, 304}, {30025, 304},
    {30026, 304}, {30027, 304}, {30028, 304}, {30029, 304}, {20402, 517}, {30107, 533}, {30108, 533},
    {30109, 533}, {30110, 533}, {30111, 533}, {30112, 533}, {30113, 544}, {30114, 544}, {30115, 549},
    {30116, 549}, {30117, 549}, {30202, 773}, {30203, 789}, {30204, 800}, {30205, 784}, {0, 0},
};

// Gives the string id of a control's tip, or 0 for a control without one, which the caller takes
// as no answer.
WORD tipOf(WORD control)
{
    static const std::pair<WORD, WORD> tips[] = {
        {2, 5045},     {20106, 5016}, {20402, 5046}, {30003, 5000}, {30004, 5001}, {30007, 5002},
        {30008, 5003}, {30012, 5008}, {30013, 5007}, {30017, 5006}, {30030, 5004}, {30035, 5009},
        {30102, 5048}, {30107, 5052}, {30109, 5049}, {30110, 5049}, {30111, 5050}, {30112, 5051},
        {30113, 5053}, {30114, 5054}, {30115, 5055}, {30116, 5056}, {30117, 5057}, {30122, 5047},
        {30202, 5058}, {30203, 5059}, {30204, 5060}, {30205, 5061}, {30206, 5062}, {30304, 5005},
    };
    for (const auto& [id, tip] : tips)
        if (id == control)
            return tip;
    return 0;
}

void initialise(Context& c)
{
    if (onMainPage(c.page)) {
        // Writing this key makes sure the named-settings section exists. Its id of -1 keeps it out
        // of the preset list.
        WritePrivateProfileString(kNamedSettingsSection, "DEFAULT;-1", "0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;",
                                  kNamedSettingsFile);
        const std::pair<int, WORD> pictures[] = {{30018, 2069}, {30019, 2070}, {30020, 2017},       {30021, 2018},
                                                 {30022, 2020}, {30023, 2022}, {MainLogo, IDB_LOGO}};
        for (const auto& [id, bitmap] : pictures)
            setBitmap(c.page, id, bitmap);
        fillPresetList(c, GetDlgItem(c.page, PresetList));
        const auto& range = c.view.header().slideBarRange;
        SetScrollRange(GetDlgItem(c.page, SlideBar), SB_CTL, range[0], range[1], FALSE);
    } else if (onPaperPage(c.page)) {
        // Four characters are enough for 9999, the upper limit that the spin range and command use
        // as well.
        SendDlgItemMessage(c.page, Copies, EM_LIMITTEXT, 4, 0);
        SetScrollRange(GetDlgItem(c.page, CopiesSpin), SB_CTL, 1, 9999, FALSE);
        setBitmap(c.page, PaperLogo, IDB_LOGO);
    } else if (onUtilityPage(c.page)) {
        setBitmap(c.page, UtilityLogo, IDB_LOGO);
    }
}

void slide(Context& c, WORD code, SHORT thumb, HWND bar)
{
    // Scroll messages of other bars on the page end here, before anything is changed.
    if (GetWindowWord(bar, GWW_ID) != SlideBar)
        return;
    int position = GetScrollPos(bar, SB_CTL);
    switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP:
        --position;
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        ++position;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        position = thumb;
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = 1;
        break;
    default:
        break;
    }
    // The position is limited to the points of the current settings before it is stored: with
    // three points, a thumb value of 5 becomes 2. With no points it becomes 0.
    position = std::clamp(position, 0, std::max(c.modes.GetSlideBarPoints(c.s) - 1, 0));
    c.s.NSCRPRIORITY = std::int16_t(position);
    c.s.CURMANIDX = WORD(c.modes.SetAutoPrintMode(c.s, workRecord()));
    c.modes.ApplyPrintMode(workRecord(), c.s);
    c.s.flags |= kMarkBoth;
    SetScrollPos(bar, SB_CTL, position, TRUE);
}

// Changes just the number shown. The count in the settings follows through the Copies case of
// command. An empty or unreadable field reads as 0, which neither branch accepts, and the count
// stops at 1 and at 9999.
void spin(Context& c, WORD code)
{
    BOOL read = FALSE;
    const int copies = int(SHORT(GetDlgItemInt(c.page, Copies, &read, TRUE)));
    if (code == SB_LINEUP && copies > 0 && copies < 9999)
        SetDlgItemInt(c.page, Copies, UINT(copies + 1), FALSE);
    else if (code == SB_LINEDOWN && copies > 1 && copies <= 9999)
        SetDlgItemInt(c.page, Copies, UINT(copies - 1), FALSE);
}

// The help topic of one of the driver's pages, 0 on another.
DWORD pageHelpContext(HWND page)
{
    return onMainPage(page) ? 257 : onPaperPage(page) ? 513 : onUtilityPage(page) ? 769 : 0;
}

} // namespace

// Entry point of the hook. A result of 1 means the message was answered, with any value placed in
// DWL_MSGRESULT beforehand; 0 leaves it to the caller. Without settings or a model block nothing
// is handled, since Context needs both.
WORD MsgHookProc(DriverSettings* working, const std::uint8_t* block, HWND page, UINT message, WPARAM wParam,
                 LPARAM lParam)
{
    if (!working || !block)
        return 0;
    Context c(*working, block, page);
    switch (message) {
    case WM_DRAWITEM:
        drawItem(c, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Notices other than the help request are left alone, including the PSN_SETACTIVE that
        // refreshAfterAreaChange posts.
        if (!header || header->code != PSN_HELP)
            return 0;
        if (const DWORD context = pageHelpContext(page))
            WinHelp(page, kHelpFile, HELP_CONTEXT, LPARAM(context));
        return 1;
    }
    case settingsui::SPM_GETPAGEHELP:
        // Before Windows 95 F1 asks the kit for the page's help, and the kit asks here: the topic is the Help
        // button's, not one of the kit's own that this help file does not hold.
        if (const DWORD context = pageHelpContext(page)) {
            SetWindowLongPtr(page, DWL_MSGRESULT, LPARAM(context));
            return 1;
        }
        return 0;
    case WM_INITDIALOG:
        initialise(c);
        return 0;
    case WM_COMMAND:
        // These messages use the 16-bit layout: wParam holds the control id or scroll code, and
        // the high word of lParam the notice code or the scroll bar's window. With the 32-bit
        // layout the words would have to be taken from other places.
        return command(c, WORD(wParam), HIWORD(DWORD(lParam)));
    case WM_HSCROLL:
        slide(c, WORD(wParam), SHORT(LOWORD(DWORD(lParam))), HWND(HIWORD(DWORD(lParam))));
        return 0;
    case WM_VSCROLL:
        if (HWND(HIWORD(DWORD(lParam))) == GetDlgItem(page, CopiesSpin))
            spin(c, WORD(wParam));
        return 0;
    case settingsui::SPM_GETHELPTABLE:
        SetWindowLongPtr(page, DWL_MSGRESULT, reinterpret_cast<LPARAM>(kContextHelp));
        return 1;
    case settingsui::SPM_GETHELPTEXT:
        if (const WORD tip = tipOf(WORD(wParam))) {
            // The answer packs two values: the string id in the low word and, in the high word,
            // the module that holds the string.
            SetWindowLongPtr(page, DWL_MSGRESULT, LPARAM(MAKELONG(tip, language())));
            return 1;
        }
        return 0;
    case settingsui::SPM_UPDATEPAGE:
        if (GetDlgItem(page, AutomaticMethod))
            updateMainPage(c);
        else if (onPaperPage(page))
            updatePaperPage(c);
        return 0;
    default:
        return 0;
    }
}

} // namespace inkdrv
