/*
 * Runs two dialogs, the advanced print settings and the box that saves, replaces or deletes named
 * settings. Each dialog procedure allocates its state at WM_INITDIALOG, keeps the pointer in
 * DWL_USER and deletes it at WM_NCDESTROY. The advanced dialog edits a working PrintModeRecord;
 * fillPrintModeDialog brings record and controls into agreement after a choice that affects the
 * print mode, and OK applies the record to the driver settings. The save box stores nothing
 * itself: it ends with a result code and fills in the caller's parameters. The functions at the
 * end turn a record into text and back.
 */
#include "src/driver/pages/advanced.h"

#include "platform/commctrl/commctrl.h"
#include "platform/kernel/loader.h"
#include "platform/user/controls.h"
#include "platform/user/winhelp.h"
#include "src/driver/model/build_model_block.h"
#include "src/driver/pages/page_hook.h"
#include "src/driver/settings/mode_lists.h"
#include "src/settingsui/settingsui.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace inkdrv {

using namespace win;

namespace {

// Several groups are addressed by arithmetic: edit i is FirstEdit + 2 * i, its slider is one
// higher, sign i is FirstSign + i, and a management button is ManagementNone plus the stored
// value. The numbers inside such a group must stay in step when a control is added.
enum Control : WORD {
    Media = 30304,
    BlackInk = 30310,
    ColourInk = 30311,
    Level = 30312,
    QualityB = 30313,
    Halftoning = 30314,
    QualityA = 30315,
    Mirror = 30316,
    ManagementNone = 30318,
    ManagementDriver = 30319,
    ManagementPrinter = 30320,
    DocumentType = 30322,
    FirstEdit = 30323, // 30323, 30325, ... 30333; each slider is its edit + 1
    InkPicture = 30335,
    HalftonePicture = 30336,
    FinestDetail = 30346,
    FirstSign = 30352, // 30352-30357
    FullOverlap = 30358,
    HelpButton = 30351,
    NameEdit = 30402,
    NameList = 30403,
    DeleteButton = 30405,
    SaveButton = 30406,
};
constexpr int kAdjustments = 6;
// Adjustments run from -25 to 25, and slider positions are shifted up by this limit: an adjustment
// of -5 sits at position 20, and 0 at 25.
constexpr int kAdjustmentLimit = 25;
constexpr std::size_t kMostNamedSettings = 10;

HINSTANCE language()
{
    return GetModuleHandle("inklang.dll");
}

std::string text(UINT id)
{
    char buffer[256]{};
    LoadString(language(), id, buffer, sizeof buffer);
    return buffer;
}

void setBitmap(HWND dialog, int id, WORD bitmap)
{
    // The bitmap is loaded after the control is found, as it would have no owner otherwise. The
    // message returns the bitmap shown before, which is deleted once it has been replaced.
    if (const HWND control = GetDlgItem(dialog, id))
        if (const auto previous =
                HBITMAP(SendMessage(control, WM_USER + 112, LoadBitmap(language(), ResourceKey(bitmap)), 0)))
            DeleteObject(previous);
}

// Each open advanced dialog has its own state, kept with its window.
struct AdvancedState {
    AdvancedParameters parameters;
    model::ModelView view;
    PrintModes modes;
    ModeLists lists;
    // The copy that the controls edit; it is applied to the settings when the dialog is accepted.
    PrintModeRecord work{};
    // fillPrintModeDialog writes CURMANIDX straight into the settings, so the starting value is
    // held here for a cancel.
    WORD rowOnEntry = 0;
    HWND previousTipOwner = 0;
    HBRUSH face = 0;
    // The edits' own window procedures, to which EditProc passes what it does not handle itself.
    WNDPROC editProcedures[kAdjustments]{};
    // The sign is kept apart from the value because the edits show magnitudes, and a zero can
    // still carry a minus that the next typed digits take on.
    bool positive[kAdjustments]{};

    // view must stay declared before modes and lists, which are constructed from it. The block has
    // to hold at least kModelBlockSize bytes and to outlive the dialog.
    explicit AdvancedState(const AdvancedParameters& p)
        : parameters(p), view({p.block, model::kModelBlockSize}), modes(view), lists(view, language())
    {
    }
    DriverSettings& settings() { return *parameters.settings; }
    // The record is read as an array of 16-bit words with the six adjustments in words 10 to 15,
    // so moving a field of PrintModeRecord would shift them. Their order is that of limit():
    // brightness, contrast, saturation, cyan, magenta, yellow.
    std::int16_t& adjustment(int i) { return reinterpret_cast<std::int16_t*>(&work)[10 + i]; }
    // The limits are in slider positions, not in signed adjustments.
    const model::AdjustmentLimit& limit(int i) const
    {
        const auto& h = view.header();
        const model::AdjustmentLimit* limits[] = {&h.brightness, &h.contrast, &h.saturation,
                                                  &h.cyan,       &h.magenta,  &h.yellow};
        return *limits[i];
    }
};

// Null until WM_INITDIALOG has stored a state and again after WM_NCDESTROY has cleared it, so
// callers have to test it.
AdvancedState* stateOf(HWND dialog)
{
    return reinterpret_cast<AdvancedState*>(GetWindowLongPtr(dialog, DWL_USER));
}

// Selects the entry that carries the data value. If none does, the first entry is chosen, or the
// last one with orLast; in an empty box orLast gives index -1, which selects nothing.
void selectByData(HWND box, LPARAM data, bool orLast = false)
{
    const int count = int(SendMessage(box, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (SendMessage(box, CB_GETITEMDATA, WPARAM(i), 0) == data) {
            SendMessage(box, CB_SETCURSEL, WPARAM(i), 0);
            return;
        }
    SendMessage(box, CB_SETCURSEL, WPARAM(orLast ? count - 1 : 0), 0);
}

// Gives the data value of the chosen entry, or -1 when nothing is chosen.
LPARAM selectedData(HWND dialog, int id)
{
    const HWND box = GetDlgItem(dialog, id);
    const int index = int(SendMessage(box, CB_GETCURSEL, 0, 0));
    return index < 0 ? -1 : SendMessage(box, CB_GETITEMDATA, WPARAM(index), 0);
}

void redrawSign(HWND dialog, int i)
{
    InvalidateRect(GetDlgItem(dialog, FirstSign + i), nullptr, FALSE);
}

void showAdjustment(HWND dialog, AdvancedState& state, int i)
{
    const std::int16_t value = state.adjustment(i);
    // The sign is set before the text, because writing the edit sends EN_CHANGE and readEdit
    // rebuilds the value from this flag. For -7 it reads 7, makes -7 and finds no change; with a
    // stale plus it would store 7.
    state.positive[i] = value >= 0;
    SetDlgItemInt(dialog, FirstEdit + 2 * i, UINT(std::abs(value)), FALSE);
    SetScrollPos(GetDlgItem(dialog, FirstEdit + 2 * i + 1), SB_CTL, value + kAdjustmentLimit, TRUE);
    redrawSign(dialog, i);
}

// The adjustments are open with colour management 0 and a document type other than 3. Black
// printing then leaves brightness and contrast (i < 2), while colour opens all six.
void enableAdjustments(HWND dialog, AdvancedState& state)
{
    const bool colour = state.work.colourFormat == 1;
    const int management = state.work.colourManagement;
    for (int i = 0; i < kAdjustments; ++i) {
        bool enabled = false;
        if (management == 0 && state.work.documentType != 3)
            enabled = i < 2 || colour;
        for (int id : {FirstEdit + 2 * i, FirstEdit + 2 * i + 1, FirstSign + i})
            EnableWindow(GetDlgItem(dialog, id), enabled);
        if (enabled)
            SetScrollPos(GetDlgItem(dialog, FirstEdit + 2 * i + 1), SB_CTL, state.adjustment(i) + kAdjustmentLimit,
                         TRUE);
    }
    EnableWindow(GetDlgItem(dialog, DocumentType), management == 0 && colour);
}

// Brings the record, CURMANIDX in the settings and the controls into agreement. The record is
// first corrected to what the controls allow, then matched to a print mode row, and the checkboxes
// are set last, from the result. The argument changed names the checkbox just touched, which is
// passed on with its new value to the search for a row.
void fillPrintModeDialog(HWND dialog, AdvancedState& state, ModeControl changed)
{
    PrintModeRecord& w = state.work;
    DriverSettings& s = state.settings();
    for (int i = 0; i < kAdjustments; ++i)
        showAdjustment(dialog, state, i);
    selectByData(GetDlgItem(dialog, Level), w.resolutionLevel);
    const HWND media = GetDlgItem(dialog, Media);
    selectByData(media, w.mediaIndex);
    // selectByData falls back to entry 0 when the medium is not in the list, so the record takes
    // that entry's value. If entry 0 was the match, nothing changes.
    if (SendMessage(media, CB_GETCURSEL, 0, 0) == 0 && SendMessage(media, CB_GETCOUNT, 0, 0) > 0)
        w.mediaIndex = std::int16_t(SendMessage(media, CB_GETITEMDATA, 0, 0));
    CheckRadioButton(dialog, BlackInk, ColourInk, w.colourFormat == 1 ? ColourInk : BlackInk);
    // Bitmap 2012 goes with black and 2013 with colour.
    setBitmap(dialog, InkPicture, WORD(2012 + w.colourFormat));
    if (w.colourFormat == 0)
        w.documentType = 0;
    selectByData(GetDlgItem(dialog, DocumentType), w.documentType);
    EnableWindow(GetDlgItem(dialog, ManagementDriver), w.colourFormat == 1);
    // Driver management is disabled for black, and 2 belongs to the printer button that is
    // disabled below, so both cases return to 0 before the radio button is set.
    if (w.colourFormat == 0 || w.colourManagement == 2)
        w.colourManagement = 0;
    EnableWindow(GetDlgItem(dialog, ManagementPrinter), FALSE);
    CheckRadioButton(dialog, ManagementNone, ManagementDriver, ManagementNone + w.colourManagement);
    enableAdjustments(dialog, state);

    // A record that matches a print mode keeps its values. Otherwise GetManualIdx gives a row, and
    // the record takes over that row's quality, detail and overlap, so that the checkboxes show a
    // mode from the table.
    if (state.modes.IsCurrentPrintMode(w)) {
        s.CURMANIDX = WORD(state.modes.GetCurrentManualIdx(w));
    } else {
        std::int16_t value = 0;
        switch (changed) {
        case ModeControl::QualityB:
            // qualityIndex holds two bits: bit 1 is set when QualityB is on, and bit 0 is set when
            // QualityA is off. With both on the index is 2, with both off it is 1.
            value = std::int16_t((w.qualityIndex & 2) ? 1 : 0);
            break;
        case ModeControl::QualityA:
            value = std::int16_t((w.qualityIndex & 1) ? 0 : 1);
            break;
        case ModeControl::FinestDetail:
            value = w.finestDetail;
            break;
        case ModeControl::FullOverlap:
            value = w.fullOverlap;
            break;
        default:
            break;
        }
        const auto rows = state.view.printModes(std::uint16_t(w.colourFormat));
        s.CURMANIDX = WORD(state.modes.GetManualIdx(w, changed, value));
        // An index outside the table leaves the record's values as they are.
        if (s.CURMANIDX < rows.size()) {
            const auto& row = rows[s.CURMANIDX];
            w.qualityIndex = std::int16_t((row.qualityBitA ? 0 : 1) + (row.qualityBitB ? 2 : 0));
            w.finestDetail = row.finestDetail;
            w.fullOverlap = row.fullOverlap;
        }
    }
    // The order of these checks matters: the answer for QualityB goes into the question for
    // FullOverlap, and both answers go into those for QualityA and FinestDetail.
    const bool bothB = state.modes.CheckBothValuesOffered(ModeControl::QualityB, w, false, false);
    CheckDlgButton(dialog, QualityB, (w.qualityIndex & 2) ? 1 : 0);
    EnableWindow(GetDlgItem(dialog, QualityB), bothB);
    // An overlap of -2 hides the box altogether; 1 is the ticked state.
    ShowWindow(GetDlgItem(dialog, FullOverlap), w.fullOverlap == -2 ? SW_HIDE : SW_SHOW);
    CheckDlgButton(dialog, FullOverlap, w.fullOverlap == 1 ? 1 : 0);
    const bool bothOverlap = state.modes.CheckBothValuesOffered(ModeControl::FullOverlap, w, bothB, false);
    EnableWindow(GetDlgItem(dialog, FullOverlap), bothOverlap);
    CheckDlgButton(dialog, QualityA, (w.qualityIndex & 1) ? 0 : 1);
    EnableWindow(GetDlgItem(dialog, QualityA),
                 state.modes.CheckBothValuesOffered(ModeControl::QualityA, w, bothB, bothOverlap));
    CheckDlgButton(dialog, FinestDetail, w.finestDetail == 1 ? 1 : 0);
    EnableWindow(GetDlgItem(dialog, FinestDetail),
                 state.modes.CheckBothValuesOffered(ModeControl::FinestDetail, w, bothB, bothOverlap));
    CheckDlgButton(dialog, Mirror, w.mirror == 1 ? 1 : 0);

    // The halftoning the new print mode allows.
    DriverSettings probe = s;
    // The list is filled from a copy of the settings, so the colour format being tried does not
    // reach the real ones before OK. The copy is made after CURMANIDX was updated and so carries
    // the new row.
    probe.colourFormatIndex = std::uint16_t(w.colourFormat);
    const HWND renders = GetDlgItem(dialog, Halftoning);
    state.lists.FillRenderList(renders, probe);
    // If the earlier halftoning is no longer listed, the last entry is taken and read back into
    // the record. With an empty list the record keeps its value.
    selectByData(renders, w.renderIndex, true);
    const LPARAM render = selectedData(dialog, Halftoning);
    if (render >= 0)
        w.renderIndex = std::int16_t(render);
    setBitmap(dialog, HalftonePicture, WORD(2014 + w.renderIndex));
}

// Makes the window that was the page's tip window before the dialog opened the tip window again.
void giveTipBack(HWND dialog, AdvancedState& state)
{
    SendMessage(state.parameters.page, settingsui::SPM_SETTIPWINDOW, state.previousTipOwner, 0);
    (void)dialog;
}

void initialiseAdvanced(HWND dialog, AdvancedState& state)
{
    // The page answers with the earlier tip window, which giveTipBack needs later.
    state.previousTipOwner = HWND(SendMessage(state.parameters.page, settingsui::SPM_SETTIPWINDOW, dialog, 0));
    // One brush serves all WM_CTLCOLOR answers and is deleted at WM_NCDESTROY.
    state.face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    for (int i = 0; i < kAdjustments; ++i) {
        const HWND edit = GetDlgItem(dialog, FirstEdit + 2 * i);
        state.editProcedures[i] = SetWindowProc(edit, EditProc);
        const auto& limit = state.limit(i);
        // The ranges are set before the first showAdjustment, since a scroll position is clipped
        // to the range in force.
        SetScrollRange(GetDlgItem(dialog, FirstEdit + 2 * i + 1), SB_CTL, limit.minimum, limit.maximum, FALSE);
    }
    state.rowOnEntry = state.settings().CURMANIDX;
    // The capture comes before the media list, which is filled from the captured record, and after
    // rowOnEntry was saved, because the final fill may change CURMANIDX.
    state.work = state.modes.CaptureSettings(state.settings());
    state.lists.FillMediaCmbManual(GetDlgItem(dialog, Media), state.work);
    state.lists.FillResolutionLevelList(GetDlgItem(dialog, Level));
    state.lists.FillDocumentTypeList(GetDlgItem(dialog, DocumentType));
    // Pairs of a picture control and the number of its bitmap in the language library.
    const std::pair<int, WORD> pictures[] = {{30347, 2071}, {30337, 2017}, {30338, 2018}, {30339, 2019},
                                             {30340, 2020}, {30341, 2021}, {30342, 2022}, {30348, 2072},
                                             {30343, 2047}, {30344, 2048}, {30345, 2049}};
    for (const auto& [id, bitmap] : pictures)
        setBitmap(dialog, id, bitmap);
    fillPrintModeDialog(dialog, state, ModeControl::None);
}

// Draws one sign box: face colour inside, a frame, then plus or minus in grey when the control is
// disabled. The sign comes from state.positive, so whoever changes that flag has to call
// redrawSign.
void drawSign(HWND dialog, AdvancedState& state, const DRAWITEMSTRUCT& item)
{
    const int i = int(item.CtlID) - FirstSign;
    const HDC dc = item.hDC;
    const RECT& r = item.rcItem;
    RECT inner;
    SetRect(&inner, r.left + 1, r.top + 1, r.right - 1, r.bottom - 2);
    FillRect(dc, &inner, GetSysColorBrush(COLOR_BTNFACE));
    MoveTo(dc, r.right - 1, r.top);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.left, r.bottom - 1);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.right - 1, r.top);
    const bool disabled = !IsWindowEnabled(GetDlgItem(dialog, int(item.CtlID)));
    SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    RECT box = r;
    DrawText(dc, state.positive[i] ? "+" : "-", 1, &box, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

// Typed values are stored even when they are too large, so a 30 gets as far as this check. The
// first edit beyond 25 in either direction gets the focus, and OK is refused.
bool adjustmentsInRange(HWND dialog, AdvancedState& state)
{
    for (int i = 0; i < kAdjustments; ++i)
        if (std::abs(state.adjustment(i)) > kAdjustmentLimit) {
            MessageBox(dialog, text(20064).c_str(), text(20063).c_str(), MB_OK);
            SetFocus(GetDlgItem(dialog, FirstEdit + 2 * i));
            return false;
        }
    return true;
}

// The magnitude comes from the text and the sign from state.positive: with a minus set, typing 12
// stores -12 and moves the slider to 13. Text that cannot be read as a number, such as an emptied
// edit, leaves the last value in place.
void readEdit(HWND dialog, AdvancedState& state, int i)
{
    BOOL read = FALSE;
    const int value = int(SHORT(GetDlgItemInt(dialog, FirstEdit + 2 * i, &read, TRUE)));
    if (!read)
        return;
    const int signedValue = (state.positive[i] ? 1 : -1) * std::abs(value);
    if (signedValue != state.adjustment(i)) {
        state.adjustment(i) = std::int16_t(signedValue);
        SetScrollPos(GetDlgItem(dialog, FirstEdit + 2 * i + 1), SB_CTL, signedValue + kAdjustmentLimit, TRUE);
    }
}

BOOL commandAdvanced(HWND dialog, AdvancedState& state, WORD id, WORD code)
{
    PrintModeRecord& w = state.work;
    if (id >= FirstSign && id < FirstSign + kAdjustments) {
        const int i = id - FirstSign;
        // Value and flag are flipped separately, because a zero stays zero and the flag alone can
        // show its new sign. The edit shows a magnitude, so its text needs no change.
        state.adjustment(i) = std::int16_t(-state.adjustment(i));
        state.positive[i] = !state.positive[i];
        redrawSign(dialog, i);
        SetScrollPos(GetDlgItem(dialog, FirstEdit + 2 * i + 1), SB_CTL, state.adjustment(i) + kAdjustmentLimit, TRUE);
        SetFocus(GetDlgItem(dialog, FirstEdit + 2 * i));
        return TRUE;
    }
    // Even distances from FirstEdit are edits: 30327 gives (30327 - 30323) / 2 = 2, saturation.
    // Odd ones are sliders, which report through WM_HSCROLL instead.
    if (id >= FirstEdit && id < FirstEdit + 2 * kAdjustments && (id - FirstEdit) % 2 == 0) {
        if (code == EN_CHANGE)
            readEdit(dialog, state, (id - FirstEdit) / 2);
        return TRUE;
    }
    // The handler flips the tick itself and returns the new state, so these boxes must not be of
    // the kind that also tick themselves.
    auto toggle = [&](int control) {
        const bool now = !IsDlgButtonChecked(dialog, control);
        CheckDlgButton(dialog, control, now);
        return now;
    };
    switch (id) {
    case IDOK:
        giveTipBack(dialog, state);
        if (!adjustmentsInRange(dialog, state))
            return TRUE;
        // Apart from CURMANIDX, this is where the dialog's choices reach the caller's settings.
        state.modes.ApplyPrintMode(w, state.settings());
        EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL:
        giveTipBack(dialog, state);
        // The row the dialog found is put back: a cancelled choice leaves the settings as they were.
        state.settings().CURMANIDX = state.rowOnEntry;
        EndDialog(dialog, 0);
        return TRUE;
    case Media:
        if (code == CBN_SELCHANGE) {
            w.mediaIndex = std::int16_t(selectedData(dialog, Media));
            fillPrintModeDialog(dialog, state, ModeControl::None);
        }
        return TRUE;
    case BlackInk:
    case ColourInk:
        w.colourFormat = id == ColourInk ? 1 : 0;
        setBitmap(dialog, InkPicture, WORD(2012 + w.colourFormat));
        fillPrintModeDialog(dialog, state, ModeControl::None);
        return TRUE;
    case Level:
        if (code == CBN_SELCHANGE) {
            w.resolutionLevel = std::int16_t(selectedData(dialog, Level));
            // The media list is filled from the record, so it is rebuilt after the new level is
            // stored and before fillPrintModeDialog selects an entry in it.
            state.lists.FillMediaCmbManual(GetDlgItem(dialog, Media), w);
            fillPrintModeDialog(dialog, state, ModeControl::None);
        }
        return TRUE;
    case QualityB:
        // Ticking QualityB while QualityA is ticked gives 2 * 1 + 0 = 2. If no print mode fits the
        // new index, the refresh below may change it again.
        w.qualityIndex = std::int16_t(2 * toggle(QualityB) + (IsDlgButtonChecked(dialog, QualityA) ? 0 : 1));
        fillPrintModeDialog(dialog, state, ModeControl::QualityB);
        return TRUE;
    case QualityA:
        w.qualityIndex = std::int16_t((toggle(QualityA) ? 0 : 1) + 2 * (IsDlgButtonChecked(dialog, QualityB) ? 1 : 0));
        fillPrintModeDialog(dialog, state, ModeControl::QualityA);
        return TRUE;
    case Halftoning:
        if (code == CBN_SELCHANGE) {
            w.renderIndex = std::int16_t(selectedData(dialog, Halftoning));
            setBitmap(dialog, HalftonePicture, WORD(2014 + w.renderIndex));
        }
        return TRUE;
    case Mirror:
        w.mirror = toggle(Mirror) ? 1 : 0;
        return TRUE;
    case FinestDetail:
        w.finestDetail = toggle(FinestDetail) ? 1 : 0;
        fillPrintModeDialog(dialog, state, ModeControl::FinestDetail);
        return TRUE;
    case FullOverlap:
        w.fullOverlap = toggle(FullOverlap) ? 1 : 0;
        fillPrintModeDialog(dialog, state, ModeControl::FullOverlap);
        return TRUE;
    case ManagementNone:
    case ManagementDriver:
    case ManagementPrinter:
        CheckRadioButton(dialog, ManagementNone, ManagementDriver, id);
        w.colourManagement = std::int16_t(id - ManagementNone);
        enableAdjustments(dialog, state);
        return TRUE;
    case DocumentType:
        if (code == CBN_SELCHANGE) {
            w.documentType = std::int16_t(selectedData(dialog, DocumentType));
            enableAdjustments(dialog, state);
        }
        return TRUE;
    case HelpButton:
        WinHelp(dialog, "inkdrv.hlp", HELP_CONTEXT, 1025);
        return TRUE;
    default:
        return FALSE;
    }
}

void scrollAdvanced(HWND dialog, AdvancedState& state, WORD code, SHORT thumb, HWND bar)
{
    const int id = GetWindowWord(bar, GWW_ID);
    // Line and page steps start from the current position, thumb messages bring the position with
    // them, and other codes leave it unchanged.
    int position = GetScrollPos(bar, SB_CTL);
    switch (code) {
    case SB_LINEUP:
        position -= 1;
        break;
    case SB_LINEDOWN:
        position += 1;
        break;
    case SB_PAGEUP:
        position -= 5;
        break;
    case SB_PAGEDOWN:
        position += 5;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        position = thumb;
        break;
    default:
        break;
    }
    // A slider is one above its edit: 30326 gives (30326 - 30323 - 1) / 2 = 1, contrast. For a bar
    // that is not one of the sliders the index is meaningless, and the check below keeps it from
    // being used.
    const int i = (id - FirstEdit - 1) / 2;
    if (id >= FirstEdit + 1 && id <= FirstEdit + 11 && (id - FirstEdit) % 2 == 1) {
        position = std::clamp<int>(position, state.limit(i).minimum, state.limit(i).maximum);
        // Value and sign are stored before the edit is written, so the EN_CHANGE this causes finds
        // them already right. Position 20 becomes an adjustment of -5, shown as 5 with a minus.
        state.adjustment(i) = std::int16_t(position - kAdjustmentLimit);
        state.positive[i] = position - kAdjustmentLimit >= 0;
        redrawSign(dialog, i);
        SetDlgItemInt(dialog, id - 1, UINT(std::abs(position - kAdjustmentLimit)), FALSE);
    }
    SetScrollPos(bar, SB_CTL, position, TRUE);
}

// Gives the number of the help text for a control, or 0 when it has none.
WORD advancedTip(WORD control)
{
    static const std::pair<WORD, WORD> tips[] = {
        {2, 5045},     {30304, 5005}, {30310, 5008}, {30311, 5007}, {30312, 5017}, {30313, 5020},
        {30314, 5018}, {30315, 5021}, {30316, 5022}, {30318, 5024}, {30319, 5038}, {30320, 5039},
        {30322, 5025}, {30335, 5006}, {30346, 5023}, {30358, 5063},
    };
    // Edits and sliders have texts numbered in the same order as the controls: 30326 gives 5026 +
    // 3 = 5029.
    if (control >= 30323 && control <= 30334)
        return WORD(5026 + control - 30323);
    for (const auto& [id, tip] : tips)
        if (id == control)
            return tip;
    return 0;
}

// ---- the save box ----

std::string editText(HWND dialog, int id)
{
    char text[36]{};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// The index of an equal name in the box's list, -1 for a built-in preset's name, -2 for a new name.
int findSettingName(HWND dialog, std::string_view name, const model::ModelView& view)
{
    // Case is ignored, so "Draft" and "DRAFT" count as the same setting.
    auto same = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    };
    const HWND list = GetDlgItem(dialog, NameList);
    const int count = int(SendMessage(list, LB_GETCOUNT, 0, 0));
    // The listed names are searched before the built-in ones, so an entry of the list can still be
    // replaced or deleted even if a preset has the same name.
    for (int i = 0; i < count; ++i) {
        char entry[64]{};
        SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(entry));
        if (same(entry, name))
            return i;
    }
    const PrintModes modes(view);
    if (same(text(20045), name))
        return -1;
    // Ids up to the maximum need not all be presets, so each is tested before its text is
    // compared.
    for (std::int16_t id = 0; id <= modes.GetPresetMaxID(); ++id)
        if (modes.IsPreset(id) && same(text(WORD(20046 + id)), name))
            return -1;
    return -2;
}

struct SaveBoxState {
    // Points to the caller's own structure, which must live until the dialog ends: the name and
    // chosenId are written into it.
    SaveBoxParameters* parameters = nullptr;
    HWND previousTipOwner = 0;
    HBRUSH face = 0;
    WNDPROC editProcedure = nullptr;
};

SaveBoxState* saveStateOf(HWND dialog)
{
    return reinterpret_cast<SaveBoxState*>(GetWindowLongPtr(dialog, DWL_USER));
}

// Runs when the name edit changes. It drops leading spaces, copies the name to the caller's
// parameters and sets the buttons to match; the Delete and Save commands later work from that
// copy, not from the edit.
void nameChanged(HWND dialog, SaveBoxState& state)
{
    std::string name = editText(dialog, NameEdit);
    const auto first = name.find_first_not_of(' ');
    // A name made of spaces alone is left as it is here and then refused by IsStorableName.
    if (first != std::string::npos)
        name.erase(0, first);
    std::snprintf(state.parameters->name, sizeof state.parameters->name, "%s", name.c_str());
    const model::ModelView view({state.parameters->block, model::kModelBlockSize});
    // An unusable name is treated like a built-in one (-1), and both buttons go off. A listed name
    // (0 or more) can be deleted or saved over, and a new one (-2) can just be saved.
    const int found = IsStorableName(name) ? findSettingName(dialog, name, view) : -1;
    EnableWindow(GetDlgItem(dialog, DeleteButton), found >= 0);
    EnableWindow(GetDlgItem(dialog, SaveButton), found >= 0 || found == -2);
}

void endSaveBox(HWND dialog, SaveBoxState& state, SaveBoxResult result)
{
    SendMessage(state.parameters->page, settingsui::SPM_SETTIPWINDOW, state.previousTipOwner, 0);
    EndDialog(dialog, int(result));
}

BOOL commandSaveBox(HWND dialog, SaveBoxState& state, WORD id, WORD code)
{
    const model::ModelView view({state.parameters->block, model::kModelBlockSize});
    const HWND list = GetDlgItem(dialog, NameList);
    // Each list entry carries the id of its named setting as item data, put there by
    // initialiseSaveBox.
    auto chosenIdOf = [&](int index) { return std::int16_t(SendMessage(list, LB_GETITEMDATA, WPARAM(index), 0)); };
    switch (id) {
    case NameEdit:
        if (code == EN_CHANGE || code == EN_UPDATE)
            nameChanged(dialog, state);
        return TRUE;
    case NameList:
        if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
            char entry[64]{};
            SendMessage(list, LB_GETTEXT, WPARAM(SendMessage(list, LB_GETCURSEL, 0, 0)),
                        reinterpret_cast<LPARAM>(entry));
            // Setting the text makes the edit send its change notice, which runs nameChanged and
            // so updates the stored name and the buttons.
            SetDlgItemText(dialog, NameEdit, entry);
        }
        return TRUE;
    case DeleteButton: {
        // The entry is looked up from the name, since the list's selection may differ from what
        // has been typed since.
        const int found = findSettingName(dialog, state.parameters->name, view);
        if (found < 0)
            return TRUE;
        if (MessageBox(dialog, text(20057).c_str(), text(20061).c_str(), MB_OKCANCEL) == IDOK) {
            state.parameters->chosenId = chosenIdOf(found);
            endSaveBox(dialog, state, SaveBoxResult::Delete);
        }
        return TRUE;
    }
    case SaveButton: {
        if (!IsStorableName(state.parameters->name))
            return TRUE;
        const int found = findSettingName(dialog, state.parameters->name, view);
        // Replacing asks for consent and hands back the id of the existing setting.
        if (found >= 0) {
            if (MessageBox(dialog, text(20056).c_str(), text(20060).c_str(), MB_OKCANCEL) == IDOK) {
                state.parameters->chosenId = chosenIdOf(found);
                endSaveBox(dialog, state, SaveBoxResult::Replace);
            }
        } else if (found == -2 && std::size_t(SendMessage(list, LB_GETCOUNT, 0, 0)) < kMostNamedSettings) {
            // -1 tells the caller that the name has no id yet.
            state.parameters->chosenId = -1;
            endSaveBox(dialog, state, SaveBoxResult::SaveNew);
        } else if (found == -2) {
            // A new name is refused once the list holds ten entries; replacing a listed one is
            // still possible then.
            MessageBox(dialog, text(20058).c_str(), text(20062).c_str(), MB_OK);
        }
        return TRUE;
    }
    case IDCANCEL:
        state.parameters->chosenId = -1;
        endSaveBox(dialog, state, SaveBoxResult::Cancelled);
        return TRUE;
    default:
        return FALSE;
    }
}

void initialiseSaveBox(HWND dialog, SaveBoxState& state)
{
    state.face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    state.previousTipOwner = HWND(SendMessage(state.parameters->page, settingsui::SPM_SETTIPWINDOW, dialog, 0));
    state.editProcedure = SetWindowProc(GetDlgItem(dialog, NameEdit), SaveDeleteEditProc);
    const HWND list = GetDlgItem(dialog, NameList);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    const HWND presets = GetDlgItem(state.parameters->page, state.parameters->presetList);
    const int count = int(SendMessage(presets, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const auto id = std::int16_t(SendMessage(presets, CB_GETITEMDATA, WPARAM(i), 0));
        // The page's preset box can hold other entries too; those with ids 200 to 210 are the ones
        // copied into this list.
        if (id < 200 || id > 210)
            continue;
        char name[64]{};
        SendMessage(presets, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(name));
        const LRESULT at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        // A sorted list box may insert the name anywhere, so the id is attached at the index that
        // LB_ADDSTRING returned.
        SendMessage(list, LB_SETITEMDATA, WPARAM(at), id);
    }
    // The same limit of 16 characters that IsStorableName applies.
    SendDlgItemMessage(dialog, NameEdit, EM_LIMITTEXT, 16, 0);
    SetDlgItemText(dialog, NameEdit, "");
    // Both buttons stay off until nameChanged finds a name they can work on.
    EnableWindow(GetDlgItem(dialog, DeleteButton), FALSE);
    EnableWindow(GetDlgItem(dialog, SaveButton), FALSE);
}

WORD saveBoxTip(WORD control)
{
    static const std::pair<WORD, WORD> tips[] = {{2, 5045},     {30402, 5041}, {30403, 5040},
                                                 {30404, 5042}, {30405, 5043}, {30406, 5044}};
    for (const auto& [id, tip] : tips)
        if (id == control)
            return tip;
    return 0;
}

} // namespace

BOOL SettingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* state = new AdvancedState(*reinterpret_cast<const AdvancedParameters*>(lParam));
        // Stored before the dialog is initialised, because filling the edits sends messages that
        // reach commandAdvanced and EditProc through this pointer.
        SetWindowLongPtr(dialog, DWL_USER, reinterpret_cast<LPARAM>(state));
        initialiseAdvanced(dialog, *state);
        return FALSE;
    }
    AdvancedState* state = stateOf(dialog);
    // Messages that come before WM_INITDIALOG find no state and get the default handling.
    if (!state)
        return FALSE;
    switch (message) {
    case WM_CTLCOLOR:
        // The high word of lParam tells the kind of control. Edits keep their default colours; the
        // other kinds get the face brush, whose handle is returned directly as the answer and so
        // has to stay alive while the dialog is open.
        if (HIWORD(DWORD(lParam)) != CTLCOLOR_LISTBOX && HIWORD(DWORD(lParam)) != CTLCOLOR_EDIT)
            SetBkColor(HDC(wParam), GetSysColor(COLOR_BTNFACE));
        return HIWORD(DWORD(lParam)) == CTLCOLOR_EDIT ? FALSE : BOOL(state->face);
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlID >= FirstSign && item.CtlID < FirstSign + kAdjustments)
            drawSign(dialog, *state, item);
        return TRUE;
    }
    case WM_COMMAND:
        return commandAdvanced(dialog, *state, WORD(wParam), HIWORD(DWORD(lParam)));
    case WM_HSCROLL:
        scrollAdvanced(dialog, *state, WORD(wParam), SHORT(LOWORD(DWORD(lParam))), HWND(HIWORD(DWORD(lParam))));
        return TRUE;
    case settingsui::SPM_GETHELPTEXT:
        if (const WORD tip = advancedTip(WORD(wParam))) {
            // A dialog procedure returns such a result through DWL_MSGRESULT. The low word is the
            // text number and the high word the module that holds the text.
            SetWindowLongPtr(dialog, DWL_MSGRESULT, LPARAM(MAKELONG(tip, language())));
            return TRUE;
        }
        return FALSE;
    case WM_NCDESTROY:
        // This is the last message a window gets, and its child edits are already gone, so none of
        // them can still need the state. The pointer is cleared so that a later lookup finds null.
        DeleteObject(state->face);
        SetWindowLongPtr(dialog, DWL_USER, 0);
        delete state;
        return FALSE;
    default:
        return FALSE;
    }
}

LRESULT EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND dialog = GetParent(edit);
    AdvancedState* state = stateOf(dialog);
    const int i = (GetDlgCtrlID(edit) - FirstEdit) / 2;
    // Without a state or a saved procedure there is nothing to pass the message on to, so the
    // default procedure answers.
    const WNDPROC own = state && i >= 0 && i < kAdjustments ? state->editProcedures[i] : nullptr;
    if (!own)
        return DefWindowProc(edit, message, wParam, lParam);
    if (message == WM_CHAR) {
        const char c = char(wParam);
        // Digits and control characters such as backspace go on to the edit; other characters are
        // swallowed here.
        if (std::isdigit(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) < 0x20)
            return CallWindowProc(own, edit, message, wParam, lParam);
        if (c == '-' || c == '+') {
            // A typed sign changes the flag and not the text. The posted EN_CHANGE makes readEdit
            // apply it to the number already there: 8 followed by a minus becomes -8.
            state->positive[i] = c == '+';
            redrawSign(dialog, i);
            PostMessage(dialog, WM_COMMAND, WORD(GetDlgCtrlID(edit)), LPARAM(MAKELONG(edit, EN_CHANGE)));
        }
        return 0;
    }
    return CallWindowProc(own, edit, message, wParam, lParam);
}

BOOL SaveBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* state = new SaveBoxState;
        state->parameters = reinterpret_cast<SaveBoxParameters*>(lParam);
        SetWindowLongPtr(dialog, DWL_USER, reinterpret_cast<LPARAM>(state));
        initialiseSaveBox(dialog, *state);
        return FALSE;
    }
    SaveBoxState* state = saveStateOf(dialog);
    if (!state)
        return FALSE;
    switch (message) {
    case WM_CTLCOLOR:
        // Edits and list boxes keep their default colours here, while the advanced dialog gives
        // its list boxes the face brush.
        if (HIWORD(DWORD(lParam)) == CTLCOLOR_EDIT || HIWORD(DWORD(lParam)) == CTLCOLOR_LISTBOX)
            return FALSE;
        SetBkColor(HDC(wParam), GetSysColor(COLOR_BTNFACE));
        return BOOL(state->face);
    case WM_COMMAND:
        return commandSaveBox(dialog, *state, WORD(wParam), HIWORD(DWORD(lParam)));
    case settingsui::SPM_GETHELPTEXT:
        if (const WORD tip = saveBoxTip(WORD(wParam))) {
            SetWindowLongPtr(dialog, DWL_MSGRESULT, LPARAM(MAKELONG(tip, language())));
            return TRUE;
        }
        return FALSE;
    case WM_NCDESTROY:
        DeleteObject(state->face);
        SetWindowLongPtr(dialog, DWL_USER, 0);
        delete state;
        return FALSE;
    default:
        return FALSE;
    }
}

LRESULT SaveDeleteEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    SaveBoxState* state = saveStateOf(GetParent(edit));
    if (!state || !state->editProcedure)
        return DefWindowProc(edit, message, wParam, lParam);
    // The semicolon separates name and id in NamedSettingKey, so it cannot be typed into a name.
    if (message == WM_CHAR && wParam == ';')
        return 0;
    return CallWindowProc(state->editProcedure, edit, message, wParam, lParam);
}

// The name "Photo" with id 203 gives "Photo;203". A name with a semicolon of its own would make
// the key ambiguous.
std::string NamedSettingKey(std::string_view name, int id)
{
    return std::string(name) + ";" + std::to_string(id);
}

std::string FormatNamedSetting(const PrintModeRecord& record)
{
    std::string value;
    // The record is written as 16 words in memory order, so the order of its fields is part of the
    // stored format. Each number, the last one included, is followed by a semicolon, without which
    // ReadNamedSetting would not take it.
    const auto* words = reinterpret_cast<const std::int16_t*>(&record);
    for (int i = 0; i < 16; ++i)
        value += std::to_string(words[i]) + ";";
    return value;
}

bool ReadNamedSetting(PrintModeRecord& record, std::string_view value, const model::ModelView& block)
{
    // Reading works on a copy, so a refused value leaves the caller's record untouched. Fields
    // missing at the end keep what the record held before.
    PrintModeRecord read = record;
    auto* words = reinterpret_cast<std::int16_t*>(&read);
    int word = 0;
    for (std::size_t start = 0; word < 16;) {
        const auto end = value.find(';', start);
        if (end == std::string_view::npos)
            break;
        const std::string_view part = value.substr(start, end - start);
        long number = 0;
        // Characters other than digits are skipped, and the number stops growing once it has
        // reached 100000, so it cannot overflow: 123456789 is read as 123456 and then clamped to
        // 32767.
        for (const char c : part)
            if (std::isdigit(static_cast<unsigned char>(c)) && number < 100000)
                number = number * 10 + (c - '0');
        // A minus anywhere in the field makes the number negative.
        if (part.find('-') != std::string_view::npos)
            number = -number;
        words[word++] = std::int16_t(std::clamp<long>(number, -32768, 32767));
        start = end + 1;
    }
    const auto inRange = [](int v, std::size_t count) { return v >= 0 && std::size_t(v) < count; };
    const bool levelKnown = std::ranges::any_of(block.header().resolutionLevels,
                                                [&](const auto& l) { return l.level == read.resolutionLevel; });
    // A stored value can come from a model with other tables, so the indexes are checked against
    // this block before the record is accepted. A document type of -1 is let through as well as a
    // row of the table.
    if (!inRange(read.mediaIndex, block.media().size()) || !inRange(read.colourFormat, 2) || !levelKnown ||
        !inRange(read.qualityIndex, block.qualities().size()) ||
        !inRange(read.renderIndex, block.renderTypes().size()) || !inRange(read.colourManagement, 3) ||
        !(read.documentType == -1 || inRange(read.documentType, block.documentTypes().size())))
        return false;
    record = read;
    return true;
}

// The rules keep a name usable as a key: a semicolon would clash with the separator before the id,
// and an equals sign or a leading bracket has a meaning of its own in a profile file. nameChanged
// and the Save command both ask here.
bool IsStorableName(std::string_view name)
{
    return !name.empty() && name.size() <= 16 && name.find_first_not_of(' ') != std::string_view::npos &&
           name.find('=') == std::string_view::npos && name.find(';') == std::string_view::npos && name.front() != '[';
}

} // namespace inkdrv
