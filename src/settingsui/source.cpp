// The paper-source group (source list, printer picture, copies with their spin control, collate and reverse
// order) and the document-type item, whose presets set many settings at once.
#include "companions/resbank/settingskit.h"
#include "platform/user/controls.h"
#include "src/settingsui/kit.h"
#include "src/settingsui/widgetrylink.h"

#include <cstdio>
#include <cstring>

namespace settingsui {

using namespace resbank::kit;
namespace flag = inkdrv::settings_flag;

namespace {

// A page can carry its source list under either of two ids; initialiseSource tries SourceList
// first and takes the alternative only if that fails. NotAsPresetMarker is optional, and
// showDocumentType behaves differently on a page without it.
enum Control : int {
    SourceList = 20400,
    SourceListAlternative = 20417,
    PrinterPicture = 20416,
    Copies = 20401,
    CopiesSpin = 20420,
    Collate = 21105,
    ReversePrint = 21106,
    DocumentTypeList = 21200,
    DocumentPicture = 21203,
    NotAsPresetMarker = 21204,
};

// The floor of 1 keeps the range from 1 to the maximum from being empty: a model header with 0 or
// a negative count gives 1. copiesSpin relies on this, since std::clamp needs its lower bound not
// above its upper.
WORD maximumCopies(const SheetRecord& r)
{
    return WORD(std::max<SHORT>(r.model.header().maximumCopies, 1));
}

// On the system path the page is a child of the sheet, so the box is owned by the parent and
// disables the whole sheet while it is open, not just the page.
HWND messageOwner(HWND page, const SheetRecord& r)
{
    return r.systemPath ? GetParent(page) : page;
}

// Gives the typed count, or nothing if the text is no whole number. The range is left to the
// callers.
std::optional<long> copiesInField(HWND page)
{
    const auto parsed = parseNumber(fieldText(page, Copies));
    // The search for a point is needed besides the hundredths: a text such as "2.00" has no
    // hundredths left over, yet is not accepted as a count.
    if (!parsed || parsed->hundredths != 0 || fieldText(page, Copies).find('.') != std::string::npos)
        return std::nullopt;
    return parsed->whole;
}

// Swaps a control's own flat border for a painted one. The style bit is removed and frameBit
// remembers that it was there, so that the paint methods draw a sunken frame in its place; a
// control without WS_BORDER leaves frameBit as it was.
void frameIfBordered(SheetRecord& r, HWND control, bool& frameBit)
{
    if (!control || !r.systemPath || windows95())
        return;
    const LONG style = GetWindowLong(control, win::GWL_STYLE);
    if (style & win::WS_BORDER) {
        SetWindowLong(control, win::GWL_STYLE, style & ~LONG(win::WS_BORDER));
        frameBit = true;
    }
}

// ---- paper source group ----

void initialiseSource(HWND page, SheetRecord& r)
{
    // The || stops at the first list that can be set up, so only one of the two ids is bound. Each
    // entry carries its row number as its value, which lets selectedValue be stored directly as
    // paperSourceIndex.
    if (setUpList(r.paperSource, page, SourceList, r.systemPath, r.descriptor->pageStyle) ||
        setUpList(r.paperSource, page, SourceListAlternative, r.systemPath, r.descriptor->pageStyle)) {
        const auto rows = r.model.paperSources();
        for (WORD i = 0; i < rows.size(); ++i)
            addEntry(r.paperSource, i, rows[i].nameId, r.templates, rows[i].pictureId, rows[i].listExtra);
    }
    if (const HWND picture = GetDlgItem(page, PrinterPicture)) {
        r.printerPicture = picture;
        // The setup block lives on the stack; that works because SendMessage returns only after
        // the picture control has handled it. A posted message would find the block gone.
        PrinterImageSetup setup{r.templates, r.model.header().imageIds[2], r.modelBytes};
        SendMessage(picture, PIM_SETUP, 0, reinterpret_cast<LPARAM>(&setup));
        frameIfBordered(r, picture, r.framePrinter);
    }
    // The field gives up two pixels on each side for the sunken frame that paintSource draws
    // around it: a field of 40 by 20 becomes 36 by 16 at an offset of 2, 2. The rectangle is
    // mapped from screen to page coordinates first, because MoveWindow expects those of the
    // parent.
    if (const HWND copies = GetDlgItem(page, Copies); copies && r.systemPath && !windows95()) {
        win::RECT rect;
        GetWindowRect(copies, &rect);
        MapWindowPoints(0, page, reinterpret_cast<win::POINT*>(&rect), 2);
        MoveWindow(copies, rect.left + 2, rect.top + 2, rect.right - rect.left - 4, rect.bottom - rect.top - 4, FALSE);
        r.frameCopies = true;
    }
}

// Brings the controls in line with r.working, touching only what differs from r.shown unless
// r.dirty asks for everything. r.shown is only read here, so other methods force a redraw by
// putting an impossible value into it.
void showSource(HWND page, SheetRecord& r)
{
    if (r.dirty || r.shown.paperSourceIndex != r.working.paperSourceIndex) {
        selectValue(r.paperSource, r.working.paperSourceIndex);
        if (r.printerPicture)
            SendMessage(r.printerPicture, PIM_SELECT, r.working.paperSourceIndex, 0);
    }
    if ((r.dirty || r.shown.dm.dmCopies != r.working.dm.dmCopies) && exists(page, Copies))
        SetDlgItemInt(page, Copies, UINT(r.working.dm.dmCopies), FALSE);
    // The exclusive or leaves the bits that differ, and the mask limits them to these two, so a
    // change in another flag does not touch the check boxes.
    if (r.dirty || ((r.shown.flags ^ r.working.flags) & (flag::Collate | flag::ReversePrint))) {
        if (const HWND collate = GetDlgItem(page, Collate))
            SendMessage(collate, win::BM_SETCHECK, r.working.flags & flag::Collate ? 1 : 0, 0);
        if (const HWND reverse = GetDlgItem(page, ReversePrint))
            SendMessage(reverse, win::BM_SETCHECK, r.working.flags & flag::ReversePrint ? 1 : 0, 0);
    }
}

// On the system path the frames are painted into dc for controls that initialiseSource prepared.
// Otherwise the control library frames the picture, provided that 3D look is on and bit 8 of the
// page style is clear.
void paintSource(HWND page, SheetRecord& r, win::HDC dc)
{
    paintListFrame(r.paperSource, dc);
    if (r.systemPath) {
        if (r.framePrinter && r.printerPicture)
            sunkenFrame(dc, r.printerPicture);
        if (r.frameCopies && exists(page, Copies))
            sunkenFrame(dc, GetDlgItem(page, Copies));
        return;
    }
    if (wg::look3D() && !(r.descriptor->pageStyle & 8))
        wg::frameControl(page, PrinterPicture, 1);
}

// Common end of a choice in the list and in the picture. A negative value means no selection and
// is ignored, as is the present source, so neither marks the settings nor raises an event.
void chooseSource(SheetRecord& r, int value)
{
    if (value < 0 || value == r.working.paperSourceIndex)
        return;
    r.working.paperSourceIndex = WORD(value);
    mark(r);
    // 0xFFFF matches no row, so the next showSource selects the source in both the list and the
    // picture, whichever of them the choice came from.
    r.shown.paperSourceIndex = 0xFFFF;
    r.eventCode = changeEvent(SettingsItemSlot::PaperSource);
}

// Stores the typed count if it lies between 1 and the model's maximum; otherwise it reports the
// field and leaves the stored count alone. Called when the field loses the focus and by
// validateCopies.
void takeCopies(HWND page, SheetRecord& r)
{
    const auto copies = copiesInField(page);
    if (!copies || *copies < 1 || *copies > maximumCopies(r)) {
        reportInvalidField(page, r, GetDlgItem(page, Copies));
        return;
    }
    if (*copies != r.working.dm.dmCopies) {
        r.working.dm.dmCopies = SHORT(*copies);
        mark(r);
        // An accepted count is at least 1, so 0 in r.shown makes showSource write the field again.
        r.shown.dm.dmCopies = 0;
        r.eventCode = changeEvent(SettingsItemSlot::Copies);
    }
}

// Second half of a failed validateCopies, reached through the message posted there. With a maximum
// of 99 the text is the loaded string followed by "1 - 99".
void showCopiesRange(HWND page, SheetRecord& r)
{
    char text[256];
    std::snprintf(text, sizeof text, "%s%d - %d", loadString(resourceLibrary(), IDS_COPIES_RANGE).c_str(), 1,
                  int(maximumCopies(r)));
    win::MessageBox(messageOwner(page, r), text, nullptr, win::MB_ICONHAND);
    const HWND field = GetDlgItem(page, Copies);
    SetFocus(field);
    SendMessage(field, win::EM_SETSEL, 0, LPARAM(MAKELONG(0, 32767)));
    // Cleared last, after the box has closed: while it is open, validateCopies sees the flag,
    // fails at once and posts no second message.
    r.validationPending = false;
}

// Copies a check box into one bit of the flags. It counts on the button having changed its own
// state before the notification arrives; if box and bit already agree, nothing is marked and no
// event is raised.
void toggleFlag(HWND page, SheetRecord& r, int id, WORD bit, SettingsItemSlot slot)
{
    const bool checked = SendMessage(GetDlgItem(page, id), win::BM_GETCHECK, 0, 0) != 0;
    if (checked == bool(r.working.flags & bit))
        return;
    r.working.flags = WORD(checked ? r.working.flags | bit : r.working.flags & ~bit);
    mark(r);
    r.eventCode = changeEvent(slot);
}

// Returns true when the notification was dealt with, false to let it go to somebody else.
bool commandSource(HWND page, SheetRecord& r, WORD id, WORD code, HWND)
{
    // The record holds one source list although the sheet can have several pages, so the window is
    // compared too, not only the id.
    if (r.paperSource.window && (id == SourceList || id == SourceListAlternative) &&
        GetDlgItem(page, id) == r.paperSource.window) {
        if (!isSelectionChange(r.paperSource, code))
            return false;
        chooseSource(r, selectedValue(r.paperSource));
        return true;
    }
    switch (id) {
    case PrinterPicture:
        // The cast to SHORT turns an answer of 0xFFFF into -1, which chooseSource ignores; without
        // it the value would be taken as row 65535.
        if (code == 1)
            chooseSource(r, int(SHORT(SendMessage(r.printerPicture, PIM_GETSELECTED, 0, 0))));
        return code == 1;
    case Copies:
        if (code == win::EN_KILLFOCUS)
            takeCopies(page, r);
        else if (code == 0xFFFF && r.validationPending)
            showCopiesRange(page, r);
        else
            return false;
        return true;
    case Collate:
        toggleFlag(page, r, Collate, flag::Collate, SettingsItemSlot::Collate);
        return true;
    case ReversePrint:
        toggleFlag(page, r, ReversePrint, flag::ReversePrint, SettingsItemSlot::ReversePrint);
        return true;
    default:
        return false;
    }
}

// Puts defaults into r.working, for this page's controls or, with all, for the whole group. It
// neither marks the record nor touches the controls.
void restoreSource(HWND page, SheetRecord& r, bool all)
{
    if (all || onPage(page, r, SourceList) || onPage(page, r, SourceListAlternative))
        r.working.paperSourceIndex = r.model.header().paperSources.defaultIndex;
    if (all || onPage(page, r, Copies))
        r.working.dm.dmCopies = 1;
    if (all || onPage(page, r, Collate))
        r.working.flags &= WORD(~flag::Collate);
    if (all || onPage(page, r, ReversePrint))
        r.working.flags &= WORD(~flag::ReversePrint);
}

void destroySource(HWND page, SheetRecord& r)
{
    releaseList(r.paperSource, page);
    // The record outlives a single page, so the picture's handle is dropped only when the page
    // being destroyed is its parent.
    if (r.printerPicture && GetParent(r.printerPicture) == page)
        r.printerPicture = 0;
}

// Asks the handler about each source and applies the answers to list and picture. The result tells
// whether the chosen source itself changed, not whether entries did.
bool refreshSource(HWND, SheetRecord& r)
{
    // Read before the loop because askHandler gets the whole record and may change the chosen
    // source.
    const WORD before = r.working.paperSourceIndex;
    const auto rows = r.model.paperSources();
    bool changed = false;
    for (WORD i = 0; i < rows.size(); ++i) {
        const WORD state = askHandler(r, SettingsItemSlot::PaperSource, SHORT(i));
        // The call stands left of the || on purpose: with changed first, short-circuiting would
        // skip the remaining entries after the first change.
        changed = applyEntryState(r.paperSource, i, state, rows[i].nameId, r.templates, rows[i].pictureId,
                                  rows[i].listExtra) ||
                  changed;
        if (r.printerPicture)
            SendMessage(r.printerPicture, PIM_ENABLE, i, state & 1);
    }
    // Changed entries can upset the list's selection, so it is set anew at the next show even if
    // the index stayed the same.
    if (changed) {
        r.shown.paperSourceIndex = 0xFFFF;
        r.working.flags |= flag::PageChanged;
    }
    if (r.working.paperSourceIndex != before) {
        mark(r);
        return true;
    }
    return false;
}

// Copies, collate and reverse order: the handler's entry 0 enables and shows the control.
template <int Id, SettingsItemSlot Slot>
bool refreshControl(HWND page, SheetRecord& r)
{
    // The whole settings are copied before the handler is asked, as the comparison below needs the
    // values from before any change it makes.
    const DriverSettings before = r.working;
    const WORD state = askHandler(r, Slot, 0);
    if (onPage(page, r, Id)) {
        const HWND control = GetDlgItem(page, Id);
        // Bit 0 enables and bit 1 shows: 3 gives a usable control, 2 a visible but greyed one, 0 a
        // hidden one.
        EnableWindow(control, state & 1);
        ShowWindow(control, state & 2 ? win::SW_SHOW : win::SW_HIDE);
        // Off the system path the copies frame is handled by the control library, apart from the
        // control's window, so it must be told along with ShowWindow.
        if (Id == Copies && !r.systemPath)
            wg::frameControl(page, WORD(Id), state & 2);
    }
    // Only the field belonging to Slot is compared; what the handler changed elsewhere is not
    // reported. The last branch takes whatever is neither Copies nor Collate, so a further slot
    // would need a branch of its own.
    const bool changed = Slot == SettingsItemSlot::Copies    ? before.dm.dmCopies != r.working.dm.dmCopies
                         : Slot == SettingsItemSlot::Collate ? (before.flags ^ r.working.flags) & flag::Collate
                                                             : (before.flags ^ r.working.flags) & flag::ReversePrint;
    if (changed)
        mark(r);
    return changed;
}

// ---- document type ----

// The words of a row, as the presets name them.
WORD word(const model::DocumentTypeRow& row, int index)
{
    // Rows of 13 bytes lie at odd offsets of the model block, so the word is copied out, not read in place.
    WORD value = 0;
    // The index counts words, not bytes: word 4 starts at byte 8. The highest one used here, 23,
    // reads bytes 46 and 47 of the row.
    std::memcpy(&value, reinterpret_cast<const BYTE*>(&row) + 2 * index, sizeof value);
    return value;
}

// A model without document types leaves r.documentType unbound, and the command and show methods
// then return early because its window is 0.
void initialiseDocumentType(HWND page, SheetRecord& r)
{
    const auto rows = r.model.documentTypes();
    if (rows.empty() || !setUpList(r.documentType, page, DocumentTypeList, r.systemPath, r.descriptor->pageStyle))
        return;
    for (WORD i = 0; i < rows.size(); ++i)
        addEntry(r.documentType, i, rows[i].nameId, r.templates, rows[i].pictureId, word(rows[i], 3));
    // Its length decides how many bytes commandDocumentType copies out of r.working and back, so
    // devmodeSize must not exceed what is stored there.
    r.documentSnapshot.assign(r.devmodeSize, 0);
    const HWND picture = GetDlgItem(page, DocumentPicture);
    // The system path paints a frame only in place of a border the control had; the other path
    // goes by bit 2 of the page style.
    if (picture && r.systemPath)
        frameIfBordered(r, picture, r.frameDocumentType);
    else if (picture && !(r.descriptor->pageStyle & 2))
        r.frameDocumentType = true;
}

// Finds a row by the id in its first two bytes, so each Row type passed here has to begin with it.
// Of several rows with one id the first wins; -1 means the model has none.
template <typename Row>
int rowWithId(std::span<const Row> rows, WORD id)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (WORD(*reinterpret_cast<const SHORT*>(&rows[i])) == id)
            return int(i);
    return -1;
}

// A 2-bit preset field: 3 keeps, else its low bit is the value.
void presetBit(WORD field, WORD& flags, WORD bit)
{
    // Bits above the lowest two are ignored, so callers may pass the shifted word as it is. A
    // field of 2 clears the flag just as 0 does, since its low bit is 0.
    if ((field & 3) != 3)
        flags = WORD(field & 1 ? flags | bit : flags & ~bit);
}

// Returns a reference into r.working, so the caller can both read the old value and assign through
// it.
DWORD& icmField(SheetRecord& r, bool intent)
{
    return intent ? r.working.dm.dmICMIntent : r.working.dm.dmICMMethod;
}

// Settings up to version 0x1040 have only the low word of the two colour matching fields replaced
// by a preset; later ones have the full value replaced.
bool newLayout(const SheetRecord& r)
{
    return r.settingsVersion > 0x1040;
}

} // namespace

// Overwrites r.working with what the chosen preset names and leaves the rest. The document type
// index has to be set beforehand, since the row is found through the record. Any new field here
// needs its counterpart in matchesPreset, or a deviation from it would go unnoticed.
void applyDocumentPreset(HWND page, SheetRecord& r)
{
    const auto* row = chosenDocumentType(r);
    if (!row) {
        // Even without a preset row the constraints are run, so callers can rely on that in both
        // cases.
        runConstraintLoop(page, r, true);
        return;
    }
    // Presets name rows by id, while the settings hold table indexes. An id that this model's
    // table lacks gives -1 and keeps the present index.
    auto set = [](WORD& index, int found) {
        if (found >= 0)
            index = WORD(found);
    };
    DriverSettings& w = r.working;
    // An id of 0 means that the preset leaves this setting alone; the same holds for the six
    // tables that follow.
    if (const WORD id = word(*row, 4))
        set(w.paperSourceIndex, rowWithId(r.model.paperSources(), id));
    if (const WORD id = word(*row, 5))
        set(w.mediaIndex, rowWithId(r.model.media(), id));
    if (const WORD id = word(*row, 6))
        set(w.paperSizeIndex, rowWithId(r.model.paperSizes(), id));
    if (const WORD id = word(*row, 7))
        set(w.resolutionIndex, rowWithId(r.model.resolutions(), id));
    if (const WORD id = word(*row, 8))
        set(w.qualityIndex, rowWithId(r.model.qualities(), id));
    if (const WORD id = word(*row, 9))
        set(w.colourFormatIndex, rowWithId(r.model.colourFormats(), id));
    if (const WORD id = word(*row, 10))
        set(w.renderIndex, rowWithId(r.model.renderTypes(), id));
    // One word packs five 2-bit fields. For 0x0007 the lowest field is 3 and keeps the
    // orientation, the next is 1 and turns collate on, and the others are 0 and turn their flags
    // off.
    const WORD fields = word(*row, 11);
    if ((fields & 3) != 3)
        w.dm.dmOrientation = SHORT((fields & 1) ? 2 : 1);
    presetBit(WORD(fields >> 2), w.flags, flag::Collate);
    presetBit(WORD(fields >> 4), w.flags, flag::ReversePrint);
    presetBit(WORD(fields >> 6), w.flags, flag::DotSizeAdjustment);
    presetBit(WORD(fields >> 8), w.flags, flag::DriverColourManaged);
    SHORT* adjustments[] = {&w.brightness, &w.contrast, &w.saturation, &w.redBalance, &w.greenBalance, &w.blueBalance};
    // Here 0x7FFF stands for no change, because 0 is a real adjustment that a preset can ask for.
    // The array's order must follow words 12 to 17 of the row.
    for (int i = 0; i < 6; ++i)
        if (const SHORT value = SHORT(word(*row, 12 + i)); value != 0x7FFF)
            *adjustments[i] = value;
    if (const WORD width = word(*row, 18))
        w.customWidth = SHORT(width);
    if (const WORD length = word(*row, 19))
        w.customLength = SHORT(length);
    if (const WORD copies = word(*row, 20))
        w.dm.dmCopies = SHORT(copies);
    // In the old layout the high word is preserved: 0x00050002 with method 3 becomes 0x00050003,
    // where the new layout gives plain 3.
    if (const WORD method = word(*row, 22))
        icmField(r, false) = newLayout(r) ? method : (icmField(r, false) & 0xFFFF0000u) | method;
    if (const WORD intent = word(*row, 23))
        icmField(r, true) = newLayout(r) ? intent : (icmField(r, true) & 0xFFFF0000u) | intent;
    // Runs after the last field is set, so the handler judges the complete preset and not a
    // mixture of old and new values.
    runConstraintLoop(page, r, true);
}

namespace {

// Whether the settings still match the chosen preset in every field it sets.
bool matchesPreset(const SheetRecord& r)
{
    // With no document type chosen there is nothing to deviate from, so the settings count as
    // matching.
    const auto* row = chosenDocumentType(r);
    if (!row)
        return true;
    const DriverSettings& w = r.working;
    auto tableMatches = [](auto rows, WORD index, WORD id) {
        // An id the model does not have counts as a match, because applyDocumentPreset could not
        // set it either; otherwise such a preset would look altered straight after being applied.
        // The size test guards the read against an index beyond the table.
        return id == 0 || rowWithId(rows, id) < 0 ||
               (index < rows.size() && WORD(*reinterpret_cast<const SHORT*>(&rows[index])) == id);
    };
    if (!tableMatches(r.model.paperSources(), w.paperSourceIndex, word(*row, 4)) ||
        !tableMatches(r.model.media(), w.mediaIndex, word(*row, 5)) ||
        !tableMatches(r.model.paperSizes(), w.paperSizeIndex, word(*row, 6)) ||
        !tableMatches(r.model.resolutions(), w.resolutionIndex, word(*row, 7)) ||
        !tableMatches(r.model.qualities(), w.qualityIndex, word(*row, 8)) ||
        !tableMatches(r.model.colourFormats(), w.colourFormatIndex, word(*row, 9)) ||
        !tableMatches(r.model.renderTypes(), w.renderIndex, word(*row, 10)))
        return false;
    const WORD fields = word(*row, 11);
    if ((fields & 3) != 3 && w.dm.dmOrientation != ((fields & 1) ? 2 : 1))
        return false;
    // The shifts are those of applyDocumentPreset, and a field of 3 is again skipped. Both
    // operands become bool, since a masked flag is its bit's value and not 1.
    const std::pair<int, WORD> bits[] = {
        {2, flag::Collate}, {4, flag::ReversePrint}, {6, flag::DotSizeAdjustment}, {8, flag::DriverColourManaged}};
    for (const auto& [shift, bit] : bits)
        if (((fields >> shift) & 3) != 3 && bool((fields >> shift) & 1) != bool(w.flags & bit))
            return false;
    const SHORT values[] = {w.brightness, w.contrast, w.saturation, w.redBalance, w.greenBalance, w.blueBalance};
    for (int i = 0; i < 6; ++i)
        if (SHORT(word(*row, 12 + i)) != 0x7FFF && SHORT(word(*row, 12 + i)) != values[i])
            return false;
    if ((word(*row, 18) && SHORT(word(*row, 18)) != w.customWidth) ||
        (word(*row, 19) && SHORT(word(*row, 19)) != w.customLength) ||
        (word(*row, 20) && SHORT(word(*row, 20)) != w.dm.dmCopies))
        return false;
    const DWORD method = w.dm.dmICMMethod, intent = w.dm.dmICMIntent;
    // A value above 0xFFFF is not compared: the row's word could never equal it, for instance when
    // the old layout has kept a high word.
    if (word(*row, 22) && method <= 0xFFFF && method != word(*row, 22))
        return false;
    if (word(*row, 23) && intent <= 0xFFFF && intent != word(*row, 23))
        return false;
    return true;
}

// Runs in two stages: gaining the focus saves the settings, and each selection change made while
// the list has the focus goes back to them before applying the new preset. Browsing through
// several types therefore does not pile up their effects.
bool commandDocumentType(HWND page, SheetRecord& r, WORD id, WORD code, HWND)
{
    if (id != DocumentTypeList || !r.documentType.window)
        return false;
    if (isSetFocus(r.documentType, code)) {
        std::memcpy(r.documentSnapshot.data(), &r.working, r.documentSnapshot.size());
        // Saved with the settings, because the flag lives in the record and is not part of the
        // copied bytes.
        r.notAsPresetAtFocus = r.notAsPreset;
        return true;
    }
    if (!isSelectionChange(r.documentType, code))
        return true;
    if (GetFocus() == r.documentType.window && !r.documentSnapshot.empty()) {
        // Each choice made while browsing starts from the settings the list found.
        const WORD keptFlags = r.working.flags;
        std::memcpy(&r.working, r.documentSnapshot.data(), r.documentSnapshot.size());
        // The marks noted since the snapshot must survive the copying back, or the record would
        // forget that it had been changed.
        r.working.flags = WORD((r.working.flags & ~kMarkBoth) | (keptFlags & kMarkBoth));
        r.notAsPreset = r.notAsPresetAtFocus;
    }
    const int value = selectedValue(r.documentType);
    // Choosing the present type again is worth something only when the settings have drifted from
    // it; then the preset is applied afresh.
    if (value >= 0 && (r.notAsPreset || value != r.working.documentTypeIndex)) {
        r.working.documentTypeIndex = WORD(value);
        applyDocumentPreset(page, r);
        mark(r);
        r.shown.documentTypeIndex = 0xFFFF;
        r.eventCode = changeEvent(SettingsItemSlot::DocumentType);
    } else {
        // No preset is applied, but the snapshot may have just undone an earlier choice, so list
        // and page still have to be shown again.
        r.shown.documentTypeIndex = 0xFFFF;
        r.working.flags |= flag::PageChanged;
    }
    return true;
}

// Also decides whether the settings still fit the preset, so a change made in another group shows
// up here at the next display.
void showDocumentType(HWND page, SheetRecord& r)
{
    if (!r.documentType.window)
        return;
    const bool wasNotAsPreset = r.notAsPreset;
    r.notAsPreset = !matchesPreset(r);
    const bool indexChanged = r.shown.documentTypeIndex != r.working.documentTypeIndex;
    if (r.dirty || indexChanged || wasNotAsPreset != r.notAsPreset) {
        const bool noMarker = !exists(page, NotAsPresetMarker);
        // Without a marker control the only way to show a deviation is to clear the selection with
        // -1. With one, the list keeps the type and the marker appears beside it.
        selectValue(r.documentType, r.notAsPreset && noMarker ? -1 : int(r.working.documentTypeIndex));
        if (const HWND marker = GetDlgItem(page, NotAsPresetMarker))
            ShowWindow(marker, r.notAsPreset ? win::SW_SHOW : win::SW_HIDE);
    }
    // The picture depends on the type alone, so a mere change of the deviation does not reload it.
    if (r.dirty || indexChanged) {
        const auto* row = chosenDocumentType(r);
        win::HBITMAP bitmap = row ? loadBitmap(r.templates, row->pictureId) : 0;
        // Fallback when the row has no bitmap: the text of the picture control is taken as a
        // resource name in the kit's library. An empty text gives no bitmap at all.
        if (!bitmap && exists(page, DocumentPicture)) {
            char name[81]{};
            GetDlgItemText(page, DocumentPicture, name, sizeof name);
            bitmap = name[0] ? win::LoadBitmap(resourceLibrary(), win::ResourceKey(name)) : 0;
        }
        setPicture(page, DocumentPicture, bitmap);
    }
}

// Works like refreshSource, but if the handler moved the choice to another type, that type's
// preset is applied as well.
bool refreshDocumentType(HWND page, SheetRecord& r)
{
    const WORD before = r.working.documentTypeIndex;
    const auto rows = r.model.documentTypes();
    bool changed = false;
    for (WORD i = 0; i < rows.size(); ++i)
        changed = applyEntryState(r.documentType, i, askHandler(r, SettingsItemSlot::DocumentType, SHORT(i)),
                                  rows[i].nameId, r.templates, rows[i].pictureId, word(rows[i], 3)) ||
                  changed;
    if (changed) {
        r.shown.documentTypeIndex = 0xFFFF;
        r.working.flags |= flag::PageChanged;
    }
    if (r.working.documentTypeIndex != before) {
        applyDocumentPreset(page, r);
        mark(r);
        return true;
    }
    return false;
}

// Resets only the index. The values of the default type's preset are not applied here.
void restoreDocumentType(HWND page, SheetRecord& r, bool all)
{
    if (all || onPage(page, r, DocumentTypeList))
        r.working.documentTypeIndex = r.model.header().documentTypes.defaultIndex;
}

void paintDocumentType(HWND page, SheetRecord& r, win::HDC dc)
{
    paintListFrame(r.documentType, dc);
    if (!r.frameDocumentType)
        return;
    if (r.systemPath)
        sunkenFrame(dc, GetDlgItem(page, DocumentPicture));
    else
        wg::frameControl(page, DocumentPicture, 1);
}

void destroyDocumentType(HWND page, SheetRecord& r)
{
    // Tested before releaseList, while the record still tells whether the list sits on this page.
    // Pages without it leave the snapshot alone.
    if (r.documentType.window && GetParent(r.documentType.window) == page)
        r.documentSnapshot.clear();
    releaseList(r.documentType, page);
}

} // namespace

// The initialisers are positional and have to keep the order of Item's members. One object serves
// all sheets, since the state is held in each SheetRecord.
const Item& paperSourceItem()
{
    static const Item item{initialiseSource, showSource, paintSource, destroySource, restoreSource, commandSource};
    return item;
}

const Item& documentTypeItem()
{
    static const Item item{initialiseDocumentType, showDocumentType,    paintDocumentType,
                           destroyDocumentType,    restoreDocumentType, commandDocumentType};
    return item;
}

// Hands out the method itself without calling it; whoever holds the Refresh runs it with a page
// and its record.
Refresh paperSourceRefresh()
{
    return refreshSource;
}
// The three simple controls share one template, so each of these getters only fixes the control id
// and the slot.
Refresh copiesRefresh()
{
    return refreshControl<Copies, SettingsItemSlot::Copies>;
}
Refresh collateRefresh()
{
    return refreshControl<Collate, SettingsItemSlot::Collate>;
}
Refresh reversePrintRefresh()
{
    return refreshControl<ReversePrint, SettingsItemSlot::ReversePrint>;
}
Refresh documentTypeRefresh()
{
    return refreshDocumentType;
}

// Returns false if the page must not be left yet. A page without the copies field passes, and a
// failure still waiting for its message fails again without further ado.
bool validateCopies(HWND page, SheetRecord& r)
{
    if (r.validationPending)
        return false;
    if (!exists(page, Copies))
        return true;
    const auto copies = copiesInField(page);
    if (!copies || *copies <= 0 || *copies > maximumCopies(r)) {
        r.validationPending = true;
        // Posted, not sent, so the box opens only after the message now being handled is finished.
        // commandSource recognises the 0xFFFF in the high word and calls showCopiesRange.
        PostMessage(page, win::WM_COMMAND, Copies, LPARAM(MAKELONG(GetDlgItem(page, Copies), 0xFFFF)));
        return false;
    }
    // A count that passes is stored, so that Enter keeps what was typed.
    takeCopies(page, r);
    return true;
}

// One click on the arrows. It starts from what is typed, or from the stored count if that is
// unreadable: an empty field with 4 stored goes up to 5. Returns 0 if the page has no spin
// control.
win::LRESULT copiesSpin(HWND page, SheetRecord& r, WORD code)
{
    if (!exists(page, CopiesSpin))
        return 0;
    long value = r.working.dm.dmCopies;
    if (const auto typed = copiesInField(page)) {
        value = *typed;
        if (value != r.shown.dm.dmCopies)
            r.shown.dm.dmCopies = 0;
    } else {
        r.shown.dm.dmCopies = 0;
    }
    if (code == win::SB_LINEUP)
        ++value;
    else if (code == win::SB_LINEDOWN)
        --value;
    // Clamping comes after the step, so the ends hold and bad input is drawn in: with a maximum of
    // 99, a typed 500 becomes 99 on either arrow. Working in long keeps the step from overflowing
    // a SHORT.
    value = std::clamp<long>(value, 1, maximumCopies(r));
    r.working.dm.dmCopies = SHORT(value);
    mark(r);
    r.shown.dm.dmCopies = 0;
    r.eventCode = changeEvent(SettingsItemSlot::Copies);
    return 1;
}

} // namespace settingsui
