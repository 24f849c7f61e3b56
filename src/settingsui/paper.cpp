// The paper item: the paper-size list, the orientation buttons and icon, the scaled preview of the paper with its
// printable area, and the custom size in fields on the page or in a small dialog.
#include "companions/resbank/settingskit.h"
#include "platform/kernel/profiles.h"
#include "platform/user/controls.h"
#include "src/settingsui/kit.h"
#include "src/settingsui/lengths.h"
#include "src/settingsui/sheet.h"
#include "src/settingsui/widgetrylink.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace settingsui {

using namespace resbank::kit;

namespace {

// A page may hold only some of these controls. The code looks for them by id and leaves out the
// work that belongs to absent ones, so one set of functions serves the page and the small dialog.
enum Control : int {
    PaperList = 20402,
    Portrait = 21102,
    Landscape = 21103,
    OrientationIcon = 20419,
    Preview = 20415,
    CustomGroup = 20405,
    CustomWidth = 20403,
    CustomLength = 20404,
    WidthUnit = 20406,
    LengthUnit = 20407,
    WidthLabel = 21113,
    LengthLabel = 21114,
};
// The controls that checkCustomSize shows and hides together. CustomGroup is left out because its
// frame is painted by hand in paintCustomGroup, which also invalidates these controls afterwards.
constexpr int kCustomGroupControls[] = {WidthLabel, CustomLength, LengthLabel, CustomWidth, WidthUnit, LengthUnit};
constexpr SHORT kCustomPaperId = 256;
constexpr BYTE kTrueTypeOnly = 7; // OUT_TT_ONLY_PRECIS
constexpr BYTE kProofQuality = 2;

// Gives null for an index past the table, which includes the 0xFFFF used elsewhere as a "nothing
// shown" mark. The pointer outlives the local rows, so it relies on paperSizes handing out a view
// of the model's table.
const model::PaperSizeRow* paperRow(const SheetRecord& r, WORD index)
{
    const auto rows = r.model.paperSizes();
    return index < rows.size() ? &rows[index] : nullptr;
}

bool customPaperChosen(const SheetRecord& r)
{
    const auto* row = paperRow(r, r.working.paperSizeIndex);
    return row && row->paperId == kCustomPaperId;
}

// Paper units per inch, raised to at least 1 because the conversions and the preview scale divide
// by it.
LONG units(const SheetRecord& r)
{
    return std::max<LONG>(r.model.header().paperUnitsPerInch, 1);
}

// A row's list entry: its own name for ids above 256 or a named row, else the standard paper texts.
void listEntryOf(const SheetRecord& r, const model::PaperSizeRow& row, bool pictureList, WORD& text, HINSTANCE& module,
                 WORD& icon)
{
    // Row 256 without a name of its own still takes the standard texts below, while row 257 takes
    // the model's name even if its nameId is 0.
    if (row.paperId > kCustomPaperId || row.nameId != 0) {
        text = row.nameId, module = r.templates, icon = row.reserved18;
        return;
    }
    text = WORD((pictureList ? IDS_PAPER_PICTURE_NAME : IDS_PAPER_NAME_BASE) + row.paperId);
    module = resourceLibrary();
    icon = WORD(IDI_PAPER_BASE + row.paperId);
}

// The index must be in range, since the row is used without a null test; both callers loop over
// the table's own size. The call stands left of the || so that each entry is applied even when an
// earlier one has already set changed.
void updateEntry(SheetRecord& r, WORD index, WORD state, bool& changed)
{
    const auto* row = paperRow(r, index);
    WORD text = 0, icon = 0;
    HINSTANCE module = 0;
    listEntryOf(r, *row, r.paperSize.kind == ListKind::PictureList, text, module, icon);
    changed = applyEntryState(r.paperSize, index, state, text, module, icon, 0) || changed;
}

LONG lengthFromField(const SheetRecord& r, const ParsedNumber& n, bool inches)
{
    return lengthFromNumber(n, inches, units(r));
}

std::string lengthText(const SheetRecord& r, LONG value, bool inches)
{
    return lengthAsText(value, inches, units(r));
}

void writeCustomFields(HWND page, SheetRecord& r)
{
    if (exists(page, CustomWidth))
        SetDlgItemText(page, CustomWidth, lengthText(r, r.working.customWidth, r.inches).c_str());
    if (exists(page, CustomLength))
        SetDlgItemText(page, CustomLength, lengthText(r, r.working.customLength, r.inches).c_str());
    const std::string unit = loadString(resourceLibrary(), r.inches ? IDS_UNIT_INCH : IDS_UNIT_MM, 30);
    for (int id : {WidthUnit, LengthUnit})
        if (exists(page, id))
            SetDlgItemText(page, id, unit.c_str());
}

// Both ends are allowed values, in paper units.
struct Limits {
    LONG minimum, maximum;
};
// An id other than CustomWidth gets the length limits, so callers pass one of the two field ids.
Limits limitsOf(const SheetRecord& r, int field)
{
    const auto& h = r.model.header();
    return field == CustomWidth ? Limits{h.minimumCustomWidth, h.maximumCustomWidth}
                                : Limits{h.minimumCustomLength, h.maximumCustomLength};
}

// A typed value at a shown limit counts as that limit: the shown figure is rounded, so it may parse a little beyond.
std::optional<LONG> validLength(const SheetRecord& r, int field, const std::string& text)
{
    // Text that does not parse gives the same empty result as a value out of range, and the user
    // sees the same range message for both.
    const auto parsed = parseNumber(text);
    if (!parsed)
        return std::nullopt;
    const LONG value = lengthFromField(r, *parsed, r.inches);
    const Limits limits = limitsOf(r, field);
    // For example, with 1000 units per inch a minimum of 3000 is shown as 76 mm, and 76 mm
    // converts back to 2992. Comparing the text first returns 3000 instead of refusing the very
    // figure the message names.
    for (const LONG limit : {limits.minimum, limits.maximum})
        if (text == lengthText(r, limit, r.inches))
            return limit;
    if (value < limits.minimum || value > limits.maximum)
        return std::nullopt;
    return value;
}

// A limit in the range message: inches always with two decimals.
std::string limitText(const SheetRecord& r, LONG limit)
{
    if (!r.inches)
        return lengthText(r, limit, false);
    // Rounds half up to hundredths: 3000 units at 1000 per inch give h = 300 and the text "3.00",
    // where lengthAsText would write "3".
    const long long u = units(r), h = (limit * 100LL + u / 2) / u;
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld", h / 100, h % 100);
    return text;
}

HWND messageOwner(HWND page, const SheetRecord& r)
{
    return r.systemPath && r.customGroupPresent ? GetParent(page) : page;
}

// Runs from the posted 0xFFFF command, not from the check itself. It names both limits in the
// current unit and then puts the user back in the field.
void showRangeMessage(HWND page, SheetRecord& r, int field)
{
    const Limits limits = limitsOf(r, field);
    const std::string unit = loadString(resourceLibrary(), r.inches ? IDS_UNIT_INCH : IDS_UNIT_MM, 40);
    const std::string text = loadString(resourceLibrary(), field == CustomWidth ? IDS_WIDTH_RANGE : IDS_LENGTH_RANGE) +
                             limitText(r, limits.minimum) + " - " + limitText(r, limits.maximum) + " " + unit;
    win::MessageBox(messageOwner(page, r), text.c_str(), nullptr, win::MB_ICONHAND);
    // The fields of the group may have been hidden and disabled by now, and a disabled window
    // cannot take the focus, so the field is enabled before SetFocus.
    const HWND control = GetDlgItem(page, field);
    if (r.customGroupPresent && !r.customFieldsShown)
        EnableWindow(control, TRUE);
    SetFocus(control);
    // The 16-bit form of the message, with start and end packed in lParam. The range 0 to 32767
    // covers the whole text, so the next key typed replaces it.
    SendMessage(control, win::EM_SETSEL, 0, LPARAM(MAKELONG(0, 32767)));
}

// Stores a field that passes; reports one that does not. True when it passed.
bool takeField(HWND page, SheetRecord& r, int field)
{
    const auto value = validLength(r, field, fieldText(page, field));
    if (!value) {
        reportInvalidField(page, r, GetDlgItem(page, field));
        return false;
    }
    // The record is marked only when the stored number differs, so leaving a field whose value is
    // unchanged does not count as an edit.
    SHORT& stored = field == CustomWidth ? r.working.customWidth : r.working.customLength;
    if (stored != SHORT(*value)) {
        stored = SHORT(*value);
        mark(r);
    }
    return true;
}

// ---- the preview ----

void computePreviewScale(HWND page, SheetRecord& r)
{
    // Finds the preview's rectangle in page coordinates and the scale for drawing in it.
    // paintPreview and the InvalidateRect calls use the stored rectangle, so this has to run
    // before them.
    const HWND preview = GetDlgItem(page, Preview);
    if (!preview)
        return;
    GetWindowRect(preview, &r.preview);
    // A RECT is passed as two points, and the null source window stands for the screen, so both
    // corners move to page coordinates in one call.
    MapWindowPoints(0, page, reinterpret_cast<win::POINT*>(&r.preview), 2);
    // Starting at 1 keeps the division below from dividing by zero when the table is empty or its
    // areas are all zero.
    unsigned largest = 1;
    const bool portrait = r.working.dm.dmOrientation != 2;
    for (const auto& row : r.model.paperSizes()) {
        const auto& area = portrait ? row.portrait : row.landscape;
        // The WORD casts read the stored sizes as unsigned, so a side above 32767 units does not
        // turn negative and drop out of the maximum.
        largest = std::max({largest, unsigned(WORD(area.width)), unsigned(WORD(area.length))});
    }
    const long long height = r.preview.bottom - r.preview.top;
    // The scale is in pixels per inch and lets the largest side fill 11/16 of the preview's
    // height. With a height of 160, 300 units per inch and a largest side of 3300: 160 * 300 * 11
    // / (3300 * 16) = 10, so that side's 11 inches take 110 pixels.
    r.previewScale = WORD(height * units(r) * 11 / (largest * 16LL));
}

// The direction is a unit step along one axis, pointing from the tip towards the base. For (50,
// 20) and (0, 1) the corners are (50, 20), (47, 30) and (53, 30). The fill is the brush selected
// in dc, so the caller selects a black one first.
void arrowHead(win::HDC dc, int x, int y, int dx, int dy)
{
    // A filled triangle 10 pixels long and 6 wide, its point at (x, y), opening along (dx, dy).
    const win::POINT points[] = {at(x, y), at(x + dx * 10 - dy * 3, y + dy * 10 - dx * 3),
                                 at(x + dx * 10 + dy * 3, y + dy * 10 + dx * 3)};
    win::Polygon(dc, points, 3);
}

void drawLabel(win::HDC dc, const std::string& text, int x, int y, int height, int escapement)
{
    win::LOGFONT logical{};
    logical.lfHeight = SHORT(height);
    logical.lfWeight = 100;
    // Escapement is in tenths of a degree, counter-clockwise. The TrueType-only precision below
    // matters for the turned label, because raster fonts generally cannot be rotated.
    logical.lfEscapement = SHORT(escapement);
    logical.lfOutPrecision = kTrueTypeOnly;
    logical.lfQuality = kProofQuality;
    logical.lfPitchAndFamily = win::VARIABLE_PITCH | win::FF_SWISS;
    std::strcpy(logical.lfFaceName, "Arial");
    const win::HFONT font = win::CreateFontIndirect(&logical);
    const win::HGDIOBJ old = win::SelectObject(dc, font);
    // Without this the text cell would be filled with the background colour, over lines already
    // drawn.
    win::SetBkMode(dc, win::TRANSPARENT);
    win::TextOut(dc, x, y, text.c_str(), int(text.size()));
    // The font has to leave the device context before it is deleted, since a selected object must
    // not be deleted.
    win::SelectObject(dc, old);
    win::DeleteObject(font);
}

// Measures the text as if it ran horizontally. For the label turned by 270 degrees the caller
// therefore uses cy as the extent across the page and cx as the extent down it.
win::SIZE labelSize(win::HDC dc, const std::string& text, int height)
{
    win::LOGFONT logical{};
    logical.lfHeight = SHORT(height);
    logical.lfWeight = 100;
    logical.lfPitchAndFamily = win::VARIABLE_PITCH | win::FF_SWISS;
    std::strcpy(logical.lfFaceName, "Arial");
    const win::HFONT font = win::CreateFontIndirect(&logical);
    const win::HGDIOBJ old = win::SelectObject(dc, font);
    win::SIZE size{};
    win::GetTextExtentPoint(dc, text.c_str(), int(text.size()), &size);
    win::SelectObject(dc, old);
    win::DeleteObject(font);
    return size;
}

// The custom-size group's rectangle in page coordinates, as the control library adjusts it; empty without one.
win::RECT customGroupRect(HWND page)
{
    win::RECT box{};
    const HWND group = GetDlgItem(page, CustomGroup);
    // The empty rectangle also makes paintCustomGroup return at its size test.
    if (!group)
        return box;
    GetWindowRect(group, &box);
    win::MapWindowPoints(0, page, reinterpret_cast<win::POINT*>(&box), 2);
    wg::adjustGroupRect(&box);
    return box;
}

// Draws in page coordinates from the rectangle and scale that computePreviewScale left in the
// record. SaveDC and RestoreDC enclose the clipping and the stock objects, so each way out after
// SaveDC must restore.
void paintPreview(HWND page, SheetRecord& r, win::HDC dc)
{
    if (!exists(page, Preview))
        return;
    const auto* row = paperRow(r, r.working.paperSizeIndex);
    win::RECT box = r.preview;
    win::SaveDC(dc);
    win::IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
    // Keeps the preview from drawing over the group. The lowest 8 pixels stay open because the
    // group's shadow there is a stipple through which the preview shows.
    if (r.customGroupPresent && r.customFieldsShown) {
        const win::RECT group = customGroupRect(page);
        win::ExcludeClipRect(dc, group.left, group.top, group.right, group.bottom - 8);
    }
    // The chosen index can lie outside the table, for instance when the table is empty; nothing is
    // drawn then.
    if (!row) {
        win::RestoreDC(dc, -1);
        return;
    }
    win::SelectObject(dc, win::GetStockObject(win::WHITE_BRUSH));
    win::SelectObject(dc, win::GetStockObject(win::BLACK_PEN));
    win::Rectangle(dc, box.left, box.top, box.right, box.bottom);
    if (wg::look3D())
        wg::frameControl(page, Preview, 1);
    // Narrows the clip by the one-pixel border, so a large custom paper or its labels cannot draw
    // over the frame.
    win::IntersectClipRect(dc, box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
    const bool landscape = r.working.dm.dmOrientation == 2;
    const auto& area = landscape ? row->landscape : row->portrait;
    LONG width = row->width, length = row->length;
    LONG printableWidth = area.width, printableLength = area.length, left = area.left, top = area.top;
    // A row stores its paper size for portrait only, but has a printable area for each
    // orientation, so only these two are swapped.
    if (landscape)
        std::swap(width, length);
    if (row->paperId == kCustomPaperId) {
        // The custom row's words give the right and bottom margins; its sizes cap the printable area.
        width = landscape ? r.working.customLength : r.working.customWidth;
        length = landscape ? r.working.customWidth : r.working.customLength;
        // Here area.width is the right margin. A custom width of 2550 with margins of 75 on both
        // sides leaves 2550 - 75 - 75 = 2400 printable.
        printableWidth = width - left - area.width;
        printableLength = length - top - area.length;
        const LONG capWidth = landscape ? row->length : row->width;
        const LONG capLength = landscape ? row->width : row->length;
        // A cap of 0 means no cap. With the 2400 above and a cap of 2000, the printable width
        // becomes 2000; at rotation 90 or 180 it lies against the right margin, so left moves to
        // 2550 - 75 - 2000 = 475. At other rotations left stays 75.
        if (capWidth != 0 && capWidth < printableWidth) {
            printableWidth = capWidth;
            if (area.rotation == 90 || area.rotation == 180)
                left = width - area.width - capWidth;
        }
        // The same for the length: at rotation 180 or 270 the capped area lies against the bottom
        // margin, otherwise against the top one.
        if (capLength != 0 && capLength < printableLength) {
            printableLength = capLength;
            if (area.rotation == 270 || area.rotation == 180)
                top = length - area.length - capLength;
        }
    }
    const long long u = units(r), scale = r.previewScale;
    // Rounds to the nearest pixel; the products are long long so that a large length times the
    // scale does not overflow. At 10 pixels per inch and 300 units per inch, 2550 units give 85
    // pixels.
    auto pixels = [&](LONG v) { return int((v * scale + u / 2) / u); };
    const int W = pixels(width), H = pixels(length);
    const int d = (box.right - box.left) / 16;
    // The paper is centred, then moved left by d and down by 6 to leave room for the length label
    // on the right and the width label above. In a box from 0 to 160 with W = 85, d is 10 and x0
    // is 37 - 10 = 27.
    const int x0 = (box.left + box.right - W) / 2 - d, y0 = (box.top + box.bottom - H) / 2 + 6;
    const int x1 = x0 + W, y1 = y0 + H;
    const int marginTop = y0 + pixels(top), marginLeft = x0 + pixels(left);
    const int marginRight = marginLeft + pixels(printableWidth), marginBottom = marginTop + pixels(printableLength);
    // The shadow, the paper, the margin lines.
    const win::HPEN shadow = win::CreatePen(win::PS_SOLID, 2, win::GetSysColor(win::COLOR_BTNSHADOW));
    win::HGDIOBJ old = win::SelectObject(dc, shadow);
    win::MoveTo(dc, x0 + 4, y1 + 1);
    win::LineTo(dc, x1 + 1, y1 + 1);
    win::LineTo(dc, x1 + 1, y0 + 4);
    win::SelectObject(dc, old);
    win::DeleteObject(shadow);
    // A hollow brush draws the outline alone and keeps the white ground and the shadow lines
    // beneath it.
    win::SelectObject(dc, win::GetStockObject(win::HOLLOW_BRUSH));
    win::Rectangle(dc, x0, y0, x1, y1);
    // A dotted pen works only at width 1. The lines run d pixels past the paper on both sides,
    // which takes them out to the dimension lines.
    const win::HPEN dotted = win::CreatePen(win::PS_DOT, 1, RGB(0, 0, 0));
    old = win::SelectObject(dc, dotted);
    win::SetBkMode(dc, win::TRANSPARENT);
    // The bottom and right edges are exclusive, so the last printable pixel is one less; the
    // arrowheads below follow the same rule.
    for (const int y : {marginTop, marginBottom - 1})
        win::MoveTo(dc, x0 - d, y), win::LineTo(dc, x1 + d, y);
    for (const int x : {marginLeft, marginRight - 1})
        win::MoveTo(dc, x, y0 - d), win::LineTo(dc, x, y1 + d);
    win::SelectObject(dc, old);
    win::DeleteObject(dotted);
    // Dimension lines with arrowheads.
    win::SelectObject(dc, win::GetStockObject(win::BLACK_BRUSH));
    // The dimension lines stand d pixels off the paper, at the ends of the margin lines, and
    // measure the printable area instead of the sheet.
    win::MoveTo(dc, x1 + d, marginBottom), win::LineTo(dc, x1 + d, marginTop);
    arrowHead(dc, x1 + d, marginTop, 0, 1), arrowHead(dc, x1 + d, marginBottom - 1, 0, -1);
    win::MoveTo(dc, marginLeft, y0 - d), win::LineTo(dc, marginRight, y0 - d);
    arrowHead(dc, marginLeft, y0 - d, 1, 0), arrowHead(dc, marginRight - 1, y0 - d, -1, 0);
    // The printable width above the paper, the printable length turned along its right edge.
    const std::string widthText = wg::formatLength(printableWidth, WORD(u));
    const win::SIZE widthSize = labelSize(dc, widthText, 14);
    // Centred over the paper, not over the printable area, with its lower edge on the dimension
    // line at y0 - d.
    drawLabel(dc, widthText, (x0 + x1 - widthSize.cx) / 2, y0 - widthSize.cy - d, 14, 0);
    const std::string lengthLabel = wg::formatLength(printableLength, WORD(u));
    const win::SIZE lengthSize = labelSize(dc, lengthLabel, 12);
    // At 270 degrees the text reads downwards with the tops of its letters to the right. The
    // starting point is therefore the label's upper right corner, which is why cy is added to x
    // and half of cx is used to centre it in y.
    drawLabel(dc, lengthLabel, x1 + d + 2 + lengthSize.cy, (y0 + y1 - lengthSize.cx) / 2, 12, 2700);
    win::RestoreDC(dc, -1);
}

// ---- the custom-size sub-dialog ----

void openCustomSizeDialog(HWND page, SheetRecord& r)
{
    const auto& d = *r.descriptor;
    // The descriptor's template field is read only from version 4 on, and a zero there also
    // selects the built-in dialog.
    const WORD templateId = d.version >= 4 && d.customSizeTemplate ? d.customSizeTemplate : IDD_CUSTOM_SIZE;
    // The number of the template decides its source: up to 30000 it is loaded from the resource
    // library, above that from the model's templates.
    const HINSTANCE module = templateId <= 30000 ? resourceLibrary() : r.templates;
    // The dialog's fields write to the working record as soon as they lose the focus, so Cancel
    // can only be honoured by putting these copies back.
    const SHORT keptWidth = r.working.customWidth, keptLength = r.working.customLength;
    // Tells validateCustomSize to check the fields although the page has no group showing. It must
    // be set before the dialog runs.
    r.customDialogOpen = true;
    const int result = win::DialogBoxParam(module, win::ResourceKey(templateId), r.systemPath ? GetParent(page) : page,
                                           customSizeDialogProc, reinterpret_cast<LPARAM>(&r));
    // Only OK ends the dialog with 1. Cancel gives 0, and a dialog that could not be created also
    // ends up here, so the old sizes come back in both cases.
    if (result != 1) {
        r.working.customWidth = keptWidth;
        r.working.customLength = keptLength;
    } else {
        mark(r);
    }
    // The dialog took over the help tip while it started; the tip must return to a window that
    // still exists.
    setHelpTipOwner(r.tip.get(), page);
    r.customDialogOpen = false;
    // A message of a field that was left pending when the dialog went does not block the page.
    r.validationPending = false;
    InvalidateRect(page, &r.preview, FALSE);
}

// ---- the item ----

void fillPaperList(HWND page, SheetRecord& r)
{
    if (!setUpList(r.paperSize, page, PaperList, r.systemPath, r.descriptor->pageStyle))
        return;
    const auto rows = r.model.paperSizes();
    bool changed = false;
    // Entries start out as allowed; refreshPaperSize later asks the handler about each one. The
    // changed result is not needed for a first fill.
    for (WORD i = 0; i < rows.size(); ++i)
        updateEntry(r, i, kEntryAllowed, changed);
}

void initialise(HWND page, SheetRecord& r)
{
    // The record's paper state belongs to the page that holds the item; the others leave it alone (the control
    // library's tabbed dialog makes every page at once).
    if (!exists(page, PaperList) && !exists(page, Preview) && !exists(page, CustomGroup) && !exists(page, Portrait))
        return;
    fillPaperList(page, r);
    // The unit has to be known before writeCustomFields, which formats the sizes in it. The small
    // dialog opened later relies on the same value.
    r.inches = wg::measurementUnits() == WORD(widgetry::Units::Inches);
    computePreviewScale(page, r);
    r.customGroupPresent = exists(page, CustomGroup);
    if (r.customGroupPresent)
        writeCustomFields(page, r);
}

void show(HWND page, SheetRecord& r)
{
    bool changed = false;
    if (r.dirty || r.shown.paperSizeIndex != r.working.paperSizeIndex) {
        selectValue(r.paperSize, r.working.paperSizeIndex);
        changed = true;
    }
    if (r.dirty || r.shown.dm.dmOrientation != r.working.dm.dmOrientation) {
        const bool landscape = r.working.dm.dmOrientation == 2;
        if (exists(page, Portrait))
            CheckRadioButton(page, Portrait, Landscape, landscape ? Landscape : Portrait);
        if (const HWND icon = GetDlgItem(page, OrientationIcon))
            SendMessage(icon, win::STM_SETICON,
                        win::LoadIcon(resourceLibrary(), win::ResourceKey(landscape ? IDI_LANDSCAPE : IDI_PORTRAIT)),
                        0);
        changed = true;
    }
    // A new custom size redraws the preview but leaves the fields' text alone, so what the user
    // typed stays as typed.
    if (customPaperChosen(r) &&
        (r.shown.customWidth != r.working.customWidth || r.shown.customLength != r.working.customLength))
        changed = true;
    if (changed && exists(page, Preview))
        InvalidateRect(page, &r.preview, FALSE);
}

// The raised frame of the custom-size group, with a stippled shadow 8 pixels wide along its right and bottom.
void paintCustomGroup(HWND page, SheetRecord& r, win::HDC dc)
{
    const win::RECT g = customGroupRect(page);
    // The shadow takes 8 pixels and the strips below use the width less 16, so a smaller or absent
    // group has no room for a frame.
    if (g.right - g.left <= 16 || g.bottom - g.top <= 16)
        return;
    constexpr int kShadow = 8;
    const win::RECT box{g.left, g.top, SHORT(g.right - kShadow), SHORT(g.bottom - kShadow)};
    win::SaveDC(dc);
    win::SelectObject(dc, wg::framePen());
    win::SelectObject(dc, wg::faceBrush());
    win::Rectangle(dc, box.left, box.top, box.right, box.bottom);
    // Light along the left and top, dark along the right and bottom, one pixel inside the frame:
    // this makes the box look raised.
    win::SelectObject(dc, wg::lightPen());
    win::MoveTo(dc, box.left + 1, box.bottom - 2);
    win::LineTo(dc, box.left + 1, box.top + 1);
    win::LineTo(dc, box.right - 1, box.top + 1);
    win::SelectObject(dc, wg::darkPen());
    win::MoveTo(dc, box.right - 2, box.top + 1);
    win::LineTo(dc, box.right - 2, box.bottom - 2);
    win::LineTo(dc, box.left + 1, box.bottom - 2);
    // The shadow: where the 50% stipple is set the shadow colour, elsewhere what lies below (DSPDxax).
    const int width = g.right - g.left, height = g.bottom - g.top;
    // CreateBitmap wants each row padded to 16 bits: a width of 17 gives (17 + 15) / 16 * 2 = 4
    // bytes.
    const int rowBytes = (width + 15) / 16 * 2;
    std::vector<BYTE> bits(std::size_t(rowBytes * height));
    // Alternate rows of 0xAA and 0x55 shift the dots by one pixel, which makes a checkerboard.
    for (int y = 0; y < height; ++y)
        std::fill_n(bits.begin() + y * rowBytes, rowBytes, BYTE(y % 2 ? 0x55 : 0xAA));
    const win::HBITMAP stipple = win::CreateBitmap(width, height, 1, 1, bits.data());
    const win::HDC source = win::CreateCompatibleDC(dc);
    const win::HGDIOBJ old = win::SelectObject(source, stipple);
    const win::HBRUSH shadow = win::CreateSolidBrush(win::GetSysColor(win::COLOR_BTNSHADOW));
    win::SelectObject(dc, shadow);
    // When a monochrome source is copied to a colour device, 0 bits take the text colour and 1
    // bits the background colour. Black and white turn them into all zeros and all ones, which the
    // raster operation needs as a clean mask.
    win::SetTextColor(dc, RGB(0, 0, 0));
    win::SetBkColor(dc, RGB(255, 255, 255));
    // The right strip includes the lower right corner and the bottom strip stops before it. For a
    // group of 100 by 50 they cover x 92 to 100, y 8 to 50, and x 8 to 92, y 42 to 50. Both start
    // 8 pixels in, so the shadow looks cast from the upper left.
    win::BitBlt(dc, box.right, g.top + kShadow, kShadow, height - kShadow, source, width - kShadow, kShadow,
                win::DSPDxax);
    win::BitBlt(dc, g.left + kShadow, box.bottom, width - 2 * kShadow, kShadow, source, kShadow, height - kShadow,
                win::DSPDxax);
    // The restore comes first because it takes the shadow brush out of dc; likewise the stipple is
    // deselected before its context and bitmap go.
    win::RestoreDC(dc, -1);
    win::SelectObject(source, old);
    win::DeleteDC(source);
    win::DeleteObject(stipple);
    win::DeleteObject(shadow);
    // The face-coloured box was filled over the area of these controls, so they have to draw
    // themselves again.
    for (const int id : kCustomGroupControls)
        if (const HWND control = GetDlgItem(page, id))
            InvalidateRect(control, nullptr, TRUE);
    if (wg::look3D()) {
        wg::frameControl(page, CustomLength, 1);
        wg::frameControl(page, CustomWidth, 1);
    }
    (void)r;
}

// The preview comes before the group, since the group lies on top and its stippled shadow mixes
// with the pixels already there.
void paint(HWND page, SheetRecord& r, win::HDC dc)
{
    paintListFrame(r.paperSize, dc);
    paintPreview(page, r, dc);
    if (r.customGroupPresent && r.customFieldsShown)
        paintCustomGroup(page, r, dc);
}

void destroy(HWND page, SheetRecord& r)
{
    releaseList(r.paperSize, page);
}

// Takes the model's default when it is a valid index. Otherwise country code 1, also assumed when
// the setting is missing, selects Letter (1) and any other country A4 (9). If no row has that id,
// the first row is used.
WORD defaultPaper(const SheetRecord& r)
{
    const auto rows = r.model.paperSizes();
    if (r.model.header().paperSizes.defaultIndex < rows.size())
        return r.model.header().paperSizes.defaultIndex;
    const SHORT wanted = win::GetProfileInt("intl", "icountry", 1) == 1 ? 1 : 9;
    for (WORD i = 0; i < rows.size(); ++i)
        if (rows[i].paperId == wanted)
            return i;
    return 0;
}

void restore(HWND page, SheetRecord& r, bool all)
{
    // The paper index is reset before the custom sizes, because these are taken from the row it
    // selects. Without all, only settings whose control is on this page are reset.
    if (all || onPage(page, r, PaperList))
        r.working.paperSizeIndex = defaultPaper(r);
    if (all || onPage(page, r, Portrait))
        r.working.dm.dmOrientation = r.model.header().defaultOrientation;
    if (const auto* row = paperRow(r, r.working.paperSizeIndex)) {
        if (all || onPage(page, r, CustomWidth))
            r.working.customWidth = row->width;
        if (all || onPage(page, r, CustomLength))
            r.working.customLength = row->length;
    }
    writeCustomFields(page, r);
}

// True means the notification is dealt with; false leaves it open to the caller. The list is
// handled only once it has a window.
bool command(HWND page, SheetRecord& r, WORD id, WORD code, HWND)
{
    if (id == PaperList && r.paperSize.window) {
        if (isSelectionChange(r.paperSize, code)) {
            const int value = selectedValue(r.paperSize);
            if (value >= 0 && value != r.working.paperSizeIndex) {
                r.working.paperSizeIndex = WORD(value);
                mark(r);
                // No row has this index, so show sees a difference and selects the entry again.
                r.shown.paperSizeIndex = 0xFFFF;
                r.eventCode = changeEvent(SettingsItemSlot::PaperSize);
                // Posted instead of called, so that checkCustomSize, which reads the focus, can
                // run after the list has finished its notification.
                if (r.customGroupPresent)
                    PostMessage(page, SPM_CHECKCUSTOMSIZE, 0, 0);
            }
            // Choosing the custom size again opens its dialog again.
            if (!r.customGroupPresent && value >= 0 && customPaperChosen(r))
                openCustomSizeDialog(page, r);
            return true;
        }
        // Both kill-focus codes are tested because the list may be a combo box or a list box. The
        // answer stays false, since this only schedules a check.
        if (r.customGroupPresent &&
            (isSetFocus(r.paperSize, code) || code == win::CBN_KILLFOCUS || code == win::LBN_KILLFOCUS))
            PostMessage(page, SPM_CHECKCUSTOMSIZE, 0, 0);
        return false;
    }
    if (id == Portrait || id == Landscape) {
        const SHORT wanted = id == Portrait ? 1 : 2;
        // Clicking the button that is already chosen is handled but neither marks the record nor
        // raises an event.
        if (r.working.dm.dmOrientation != wanted) {
            r.working.dm.dmOrientation = wanted;
            mark(r);
            r.eventCode = changeEvent(SettingsItemSlot::Orientation);
        }
        return true;
    }
    return false;
}

bool refreshPaperSize(HWND, SheetRecord& r)
{
    // The handler receives the record and may change the selection while it is asked about the
    // entries; comparing with this copy detects that.
    const WORD before = r.working.paperSizeIndex;
    const auto rows = r.model.paperSizes();
    bool changed = false;
    for (WORD i = 0; i < rows.size(); ++i)
        updateEntry(r, i, askHandler(r, SettingsItemSlot::PaperSize, SHORT(i)), changed);
    if (changed) {
        // Changed entries need a fresh selection in the list even if the index is the same, so
        // show is made to see a difference. The return value reports only a changed index.
        r.shown.paperSizeIndex = 0xFFFF;
        r.working.flags |= inkdrv::settings_flag::PageChanged;
    }
    if (r.working.paperSizeIndex != before) {
        mark(r);
        return true;
    }
    return false;
}

bool refreshOrientation(HWND page, SheetRecord& r)
{
    const SHORT before = r.working.dm.dmOrientation;
    for (const auto& [id, entry] : {std::pair{Landscape, 2}, std::pair{Portrait, 1}}) {
        const WORD state = askHandler(r, SettingsItemSlot::Orientation, SHORT(entry));
        if (const HWND control = GetDlgItem(page, id)) {
            // Bit 1 of the state enables a button and bit 2 shows it: 3 is usable, 2 is visible
            // but greyed, 0 is hidden. The handler is asked even when the button is not on this
            // page.
            EnableWindow(control, state & 1);
            ShowWindow(control, state & 2 ? win::SW_SHOW : win::SW_HIDE);
        }
    }
    if (r.working.dm.dmOrientation != before) {
        mark(r);
        return true;
    }
    return false;
}

} // namespace

// Rounds to the nearest unit. At 300 units per inch, 8.50 inches give (850 * 300 + 50) / 100 =
// 2550, and 210 mm give (210 * 300 * 10 + 127) / 254 = 2480. Hundredths count only in inches; in
// millimetres they are dropped.
LONG lengthFromNumber(const ParsedNumber& n, bool inches, LONG unitsPerInch)
{
    const long long u = unitsPerInch;
    if (inches)
        return LONG(((n.whole * 100LL + n.hundredths) * u + 50) / 100);
    return LONG((n.whole * u * 10 + 127) / 254);
}

// The reverse of lengthFromNumber, up to rounding. At 300 units per inch, 2550 becomes "8.50",
// 2400 becomes "8" because whole inches lose their decimals, and 2480 becomes "210" in
// millimetres.
std::string lengthAsText(LONG value, bool inches, LONG unitsPerInch)
{
    const long long u = unitsPerInch;
    char text[32];
    if (inches) {
        const long long h = (value * 100LL + u / 2) / u;
        if (h % 100)
            std::snprintf(text, sizeof text, "%lld.%02lld", h / 100, h % 100);
        else
            std::snprintf(text, sizeof text, "%lld", h / 100);
    } else {
        std::snprintf(text, sizeof text, "%lld", (value * 254LL + u * 5) / (u * 10));
    }
    return text;
}

const Item& paperSizeItem()
{
    static const Item item{initialise, show, paint, destroy, restore, command};
    return item;
}

Refresh paperSizeRefresh()
{
    return refreshPaperSize;
}

Refresh orientationRefresh()
{
    return refreshOrientation;
}

// Serves the two size fields on the page and in the small dialog. Every code from these fields
// counts as handled; other controls are refused at once.
bool customSizeCommand(HWND page, SheetRecord& r, WORD id, WORD code, HWND)
{
    if (id != CustomWidth && id != CustomLength)
        return false;
    // Leaving a field stores its value if it passes. Only a page with the group then needs a check
    // whether the fields should stay visible.
    if (code == win::EN_KILLFOCUS) {
        if (takeField(page, r, id) && r.customGroupPresent)
            PostMessage(page, SPM_CHECKCUSTOMSIZE, 0, 0);
    } else if (code == 0xFFFF) {
        // The code 0xFFFF is the request that validateCustomSize posts. The flag is cleared only
        // after the message box closes, so validation keeps refusing while the box is open.
        if (r.validationPending) {
            showRangeMessage(page, r, id);
            r.validationPending = false;
        }
    } else if (code == win::EN_SETFOCUS && r.customGroupPresent) {
        PostMessage(page, SPM_CHECKCUSTOMSIZE, 0, 0);
    }
    return true;
}

// False keeps the page or dialog open. It stops at the first field that fails, width before
// length, so the user gets one message at a time.
bool validateCustomSize(HWND page, SheetRecord& r)
{
    if (r.validationPending)
        return false;
    // Fields that are neither shown nor in the open dialog cannot hold a pending entry, so they
    // must not block the page.
    if (!r.customFieldsShown && !r.customDialogOpen)
        return true;
    // A field that passes is stored: Enter then keeps what was typed.
    for (const int field : {CustomWidth, CustomLength}) {
        if (!exists(page, field))
            continue;
        if (!validLength(r, field, fieldText(page, field))) {
            r.validationPending = true;
            // Packed as a 16-bit command, with the control in the low word of lParam and the code
            // in the high word. Posting lets this call return its refusal before the message box
            // appears.
            PostMessage(page, win::WM_COMMAND, WORD(field), LPARAM(MAKELONG(GetDlgItem(page, field), 0xFFFF)));
            return false;
        }
        takeField(page, r, field);
    }
    return true;
}

// The custom fields are visible while the focus is in one of them, or in the paper list with the
// custom size chosen. IsChild covers a list whose inner window holds the focus.
void checkCustomSize(HWND page, SheetRecord& r)
{
    const HWND focus = GetFocus();
    const int focusId = focus ? GetDlgCtrlID(focus) : 0;
    const bool wanted = focusId == CustomWidth || focusId == CustomLength ||
                        (focus == r.paperSize.window && customPaperChosen(r)) ||
                        (r.paperSize.window && focus && IsChild(r.paperSize.window, focus) && customPaperChosen(r));
    // Several notifications may post this check for one change of focus; when nothing differs it
    // ends here without repainting.
    if (wanted == r.customFieldsShown)
        return;
    // On the control library's tabbed dialog the dialog shows and enables them; on the system sheet the page does.
    for (const int id : kCustomGroupControls)
        if (const HWND control = GetDlgItem(page, id)) {
            if (r.systemPath) {
                ShowWindow(control, wanted ? win::SW_SHOW : win::SW_HIDE);
                EnableWindow(control, wanted);
            } else {
                SendMessage(page, widgetry::TDM_SHOWCONTROL, WPARAM(id), wanted);
                SendMessage(page, widgetry::TDM_ENABLECONTROL, WPARAM(id), wanted);
            }
        }
    r.customFieldsShown = wanted;
    InvalidateRect(page, &r.preview, FALSE);
    const win::RECT group = customGroupRect(page);
    InvalidateRect(page, &group, TRUE); // the group's frame is drawn, or erased, with the page
}

// A null section is treated as a possible change of units; a named one counts only if it is
// "Intl".
void unitsChanged(HWND page, SheetRecord& r, const char* section)
{
    if (section && !sameText(section, "Intl"))
        return;
    const bool inches = wg::measurementUnits() == WORD(widgetry::Units::Inches);
    if (inches == r.inches)
        return;
    // The texts are converted, not the stored sizes, so an entry still being typed survives. This
    // must precede the change of r.inches, which tells how to read the old text. At 300 units per
    // inch "8.50" becomes 2550 units and then "216". Text that does not parse is left as it is.
    for (const int field : {CustomWidth, CustomLength})
        if (exists(page, field))
            if (const auto parsed = parseNumber(fieldText(page, field)))
                SetDlgItemText(page, field, lengthText(r, lengthFromField(r, *parsed, r.inches), inches).c_str());
    r.inches = inches;
    const std::string unit = loadString(resourceLibrary(), inches ? IDS_UNIT_INCH : IDS_UNIT_MM, 30);
    for (int id : {WidthUnit, LengthUnit})
        if (exists(page, id))
            SetDlgItemText(page, id, unit.c_str());
    InvalidateRect(page, &r.preview, FALSE);
}

win::BOOL customSizeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // These colour, activation and frame messages go to the control library for the 3D look, and
    // need no record.
    if (message == win::WM_CTLCOLOR || message == win::WM_ACTIVATEAPP || message == win::WM_NCPAINT ||
        message == win::WM_NCACTIVATE)
        return win::BOOL(wg::dialogMessage3D(dialog, message, wParam, lParam, wg::look3D(), 92));
    if (message == win::WM_INITDIALOG) {
        // Stored first, because setting up the fields can already send notifications to this
        // procedure, which finds the record only here.
        SetWindowLongPtr(dialog, win::DWL_USER, lParam);
        auto& r = *reinterpret_cast<SheetRecord*>(lParam);
        const auto& ids = r.model.header().pageTextIds;
        // The labels' texts: the model's when it names them (words 144 and 146 of its block).
        for (const auto& [control, index] : {std::pair{WidthLabel, 22}, std::pair{LengthLabel, 23}})
            if (ids[std::size_t(index)])
                SetDlgItemText(dialog, control, loadString(r.templates, ids[std::size_t(index)], 128).c_str());
        writeCustomFields(dialog, r);
        setHelpTipOwner(r.tip.get(), dialog);
        return TRUE;
    }
    // Null for messages that arrive before WM_INITDIALOG; the test below turns those away.
    auto* r = reinterpret_cast<SheetRecord*>(GetWindowLongPtr(dialog, win::DWL_USER));
    if (message != win::WM_COMMAND || !r)
        return FALSE;
    const WORD id = WORD(wParam), code = HIWORD(DWORD(lParam));
    if (customSizeCommand(dialog, *r, id, code, HWND(LOWORD(DWORD(lParam)))))
        return TRUE;
    // If a field fails, the dialog stays open and the posted request shows the range message. If
    // both pass they are already stored, so result 1 only tells the caller to keep them.
    if (id == win::IDOK && validateCustomSize(dialog, *r)) {
        EndDialog(dialog, 1);
        return TRUE;
    }
    if (id == win::IDCANCEL) {
        // Result 0 makes openCustomSizeDialog put back the sizes from before, including any stored
        // when a field lost the focus.
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

} // namespace settingsui
