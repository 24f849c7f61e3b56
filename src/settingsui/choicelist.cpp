// Choice lists: an item's table entries in a list box, a picture list or a combo box, behind one interface.
#include "companions/resbank/settingskit.h"
#include "platform/user/controls.h"
#include "src/settingsui/kit.h"
#include "src/settingsui/sheet.h"
#include "src/settingsui/widgetrylink.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace settingsui {

using namespace resbank::kit;

namespace {

struct ListMessages {
    UINT insert, remove, count, selection, setSelection, text, setItemData, setItemHeight;
    WORD selectionChange, setFocus, killFocus;
};
constexpr ListMessages kListBox{win::LB_INSERTSTRING, win::LB_DELETESTRING, win::LB_GETCOUNT,    win::LB_GETCURSEL,
                                win::LB_SETCURSEL,    win::LB_GETTEXT,      win::LB_SETITEMDATA, win::LB_SETITEMHEIGHT,
                                win::LBN_SELCHANGE,   win::LBN_SETFOCUS,    win::LBN_KILLFOCUS};
constexpr ListMessages kComboBox{win::CB_INSERTSTRING, win::CB_DELETESTRING, win::CB_GETCOUNT,    win::CB_GETCURSEL,
                                 win::CB_SETCURSEL,    win::CB_GETLBTEXT,    win::CB_SETITEMDATA, win::CB_SETITEMHEIGHT,
                                 win::CBN_SELCHANGE,   win::CBN_SETFOCUS,    win::CBN_KILLFOCUS};

const ListMessages& messagesOf(const ChoiceList& list)
{
    return list.kind == ListKind::Combo ? kComboBox : kListBox;
}

std::string className(HWND window)
{
    char name[33]{};
    win::GetClassName(window, name, sizeof name);
    return name;
}

std::string entryText(WORD textId, HINSTANCE module)
{
    std::string text = loadString(module, textId, 128);
    return text.empty() ? loadString(resourceLibrary(), IDS_NO_NAME, 128) : text;
}

// The text of the selected entry after its first ";", for the caption of a picture list.
void updateCaption(const ChoiceList& list)
{
    if (!list.caption)
        return;
    const int index = int(SendMessage(list.window, messagesOf(list).selection, 0, 0));
    std::string shown = list.captionText;
    if (index >= 0) {
        char text[129]{};
        SendMessage(list.window, messagesOf(list).text, WPARAM(index), reinterpret_cast<LPARAM>(text));
        const std::string entry = text;
        if (const auto semicolon = entry.find(';'); semicolon != std::string::npos)
            shown += ": " + entry.substr(semicolon + 1);
    }
    SetWindowText(list.caption, shown.c_str());
}

void restoreColours(win::HDC dc, win::COLORREF text, win::COLORREF back, int mode)
{
    win::SetTextColor(dc, text);
    win::SetBkColor(dc, back);
    win::SetBkMode(dc, mode);
}

win::COLORREF faceColour()
{
    return win::GetSysColor(wg::look3D() ? win::COLOR_BTNFACE : win::COLOR_WINDOW);
}

void drawRadioEntry(const ChoiceList& list, const win::DRAWITEMSTRUCT& item, int bottom)
{
    const win::HDC dc = item.hDC;
    const bool selected = item.itemState & win::ODS_SELECTED;
    const bool disabled = !list.enabled || (item.itemState & win::ODS_DISABLED);
    const int cell = wg::radioCellWidth(), cellHeight = wg::radioCellHeight();
    const win::RECT area = box(item.rcItem.left, item.rcItem.top, item.rcItem.right, bottom);
    const win::HBRUSH face = win::CreateSolidBrush(faceColour());
    win::FillRect(dc, &area, face);
    win::DeleteObject(face);
    const win::HDC strip = win::CreateCompatibleDC(dc);
    const win::HGDIOBJ old = win::SelectObject(strip, list.systemPath ? wg::radioStripSystem() : wg::radioStrip());
    const int y = (area.top + area.bottom - cellHeight) / 2;
    win::BitBlt(dc, area.left + 3, y, cell, cellHeight, strip, selected && !disabled ? cell : 0, cellHeight,
                win::SRCCOPY);
    win::SelectObject(strip, old);
    win::DeleteDC(strip);
    char text[129]{};
    SendMessage(list.window, messagesOf(list).text, item.itemID, reinterpret_cast<LPARAM>(text));
    win::TEXTMETRIC metrics{};
    win::GetTextMetrics(dc, &metrics);
    const int textTop = (area.top + area.bottom - metrics.tmHeight) / 2;
    win::SetBkMode(dc, win::TRANSPARENT);
    win::SetTextColor(dc, win::GetSysColor(disabled ? win::COLOR_GRAYTEXT : win::COLOR_BTNTEXT));
    win::RECT clip = area;
    win::ExtTextOut(dc, area.left + cell + 8, textTop, win::ETO_CLIPPED, &clip, text, UINT(std::strlen(text)), nullptr);
    if (item.itemState & win::ODS_FOCUS) {
        const win::RECT focus = box(area.left + cell + 6, textTop - 1, area.right - 4, textTop + metrics.tmHeight + 3);
        win::DrawFocusRect(dc, &focus);
    }
}

void drawPictureEntry(const ChoiceList& list, const win::DRAWITEMSTRUCT& item)
{
    const win::HDC dc = item.hDC;
    const bool selected = item.itemState & win::ODS_SELECTED;
    const auto* entry = item.itemID < list.entries.size() ? &list.entries[item.itemID] : nullptr;
    const win::HBRUSH back = win::CreateSolidBrush(faceColour());
    win::FillRect(dc, &item.rcItem, back);
    win::DeleteObject(back);
    const int iconWidth = win::GetSystemMetrics(win::SM_CXICON), iconHeight = win::GetSystemMetrics(win::SM_CYICON);
    const int iconLeft = (item.rcItem.left + item.rcItem.right - iconWidth) / 2;
    if (entry && entry->icon)
        win::DrawIcon(dc, iconLeft, item.rcItem.top + 3, entry->icon);
    char text[129]{};
    SendMessage(list.window, messagesOf(list).text, item.itemID, reinterpret_cast<LPARAM>(text));
    std::string name = text;
    name = name.substr(0, name.find(';'));
    win::RECT label =
        box(item.rcItem.left + 1, item.rcItem.top + iconHeight + 6, item.rcItem.right - 1, item.rcItem.bottom - 1);
    win::SetBkMode(dc, win::OPAQUE);
    win::SetBkColor(dc, selected ? win::GetSysColor(win::COLOR_HIGHLIGHT) : faceColour());
    win::SetTextColor(dc, win::GetSysColor(selected ? win::COLOR_HIGHLIGHTTEXT : win::COLOR_BTNTEXT));
    win::DrawText(dc, name.c_str(), int(name.size()), &label, win::DT_CENTER | win::DT_WORDBREAK);
    if (item.itemState & win::ODS_FOCUS) {
        const win::RECT focus =
            box(iconLeft - 2, item.rcItem.top + 1, iconLeft + iconWidth + 1, item.rcItem.top + iconHeight + 4);
        win::DrawFocusRect(dc, &focus);
    }
}

} // namespace

bool setUpList(ChoiceList& list, HWND page, int id, bool systemPath, WORD pageStyle)
{
    list = ChoiceList{};
    list.window = GetDlgItem(page, id);
    if (!list.window)
        return false;
    list.systemPath = systemPath;
    const std::string name = className(list.window);
    const DWORD style = DWORD(GetWindowLong(list.window, win::GWL_STYLE));
    if (sameText(name, "ListBox"))
        list.kind = style & win::LBS_MULTICOLUMN ? ListKind::PictureList : ListKind::OwnerDrawnList;
    else if (sameText(name, "ComboBox"))
        list.kind = ListKind::Combo;
    switch (list.kind) {
    case ListKind::OwnerDrawnList: {
        const int height = int(SendMessage(list.window, win::LB_GETITEMHEIGHT, 0, 0));
        SendMessage(list.window, win::LB_SETITEMHEIGHT, 0, std::max(height, wg::radioCellHeight() + 6));
        list.framed = !(pageStyle & 1);
        list.variableHeights = style & win::LBS_OWNERDRAWVARIABLE;
        break;
    }
    case ListKind::Combo:
        list.framed = !(pageStyle & 0x10);
        break;
    case ListKind::PictureList: {
        win::RECT rect;
        GetClientRect(list.window, &rect);
        const int height = int(SendMessage(list.window, win::LB_GETITEMHEIGHT, 0, 0));
        SendMessage(list.window, win::LB_SETITEMHEIGHT, 0, rect.bottom);
        SendMessage(list.window, win::LB_SETCOLUMNWIDTH, WPARAM(height * 63 / 16), 0);
        if (const HWND before = GetWindow(list.window, win::GW_HWNDPREV)) {
            const std::string beforeClass = className(before);
            if (sameText(beforeClass, "Static") || sameText(beforeClass, widgetry::kFrameClass)) {
                list.caption = before;
                char text[129]{};
                GetWindowText(before, text, sizeof text);
                list.captionText = text;
            }
        }
        list.framed = true;
        break;
    }
    case ListKind::Other:
        break;
    }
    if (systemPath) {
        // The system sheet draws its own frames.
        list.framed = false;
    }
    list.baseHeight = WORD(SendMessage(
        list.window,
        messagesOf(list).setItemHeight == win::LB_SETITEMHEIGHT ? win::LB_GETITEMHEIGHT : win::CB_GETITEMHEIGHT, 0, 0));
    list.enabled = IsWindowEnabled(list.window);
    return true;
}

void addEntry(ChoiceList& list, WORD value, WORD textId, HINSTANCE module, WORD iconId, WORD extra)
{
    applyEntryState(list, value, kEntryAllowed, textId, module, iconId, extra);
}

bool applyEntryState(ChoiceList& list, WORD value, WORD state, WORD textId, HINSTANCE module, WORD iconId, WORD extra)
{
    if (!list.window)
        return false;
    const auto& m = messagesOf(list);
    auto at = std::lower_bound(list.entries.begin(), list.entries.end(), value,
                               [](const ListEntry& e, WORD v) { return e.value < v; });
    const bool present = at != list.entries.end() && at->value == value;
    const int index = int(at - list.entries.begin());
    if (state & 3) {
        if (present)
            return false;
        ListEntry entry{value, module, extra, 0};
        if (list.kind == ListKind::PictureList && iconId)
            entry.icon = win::LoadIcon(module, win::ResourceKey(iconId));
        list.entries.insert(at, entry);
        const std::string text = entryText(textId, module);
        SendMessage(list.window, m.insert, WPARAM(index), reinterpret_cast<LPARAM>(text.c_str()));
        SendMessage(list.window, m.setItemData, WPARAM(index), value);
        return true;
    }
    if (!present)
        return false;
    if (at->icon)
        win::DestroyIcon(at->icon);
    list.entries.erase(at);
    SendMessage(list.window, m.remove, WPARAM(index), 0);
    return true;
}

int selectedValue(const ChoiceList& list)
{
    if (!list.window)
        return -1;
    const int index = int(SHORT(SendMessage(list.window, messagesOf(list).selection, 0, 0)));
    return index >= 0 && index < int(list.entries.size()) ? list.entries[std::size_t(index)].value : -1;
}

int indexOfValue(const ChoiceList& list, int value)
{
    for (std::size_t i = 0; i < list.entries.size(); ++i)
        if (list.entries[i].value == value)
            return int(i);
    return -1;
}

void selectValue(ChoiceList& list, int value)
{
    if (!list.window)
        return;
    const int index = value < 0 ? -1 : indexOfValue(list, value);
    SendMessage(list.window, messagesOf(list).setSelection, WPARAM(SHORT(index)), 0);
    updateCaption(list);
}

bool isSelectionChange(const ChoiceList& list, WORD code)
{
    return code == messagesOf(list).selectionChange;
}

bool isSetFocus(const ChoiceList& list, WORD code)
{
    return code == messagesOf(list).setFocus;
}

void enableList(ChoiceList& list, bool enable)
{
    if (list.window && list.enabled != enable)
        EnableWindow(list.window, enable);
    list.enabled = enable;
}

void paintListFrame(const ChoiceList& list, win::HDC dc)
{
    if (list.window && list.framed && IsWindowVisible(list.window))
        sunkenFrame(dc, list.window);
}

void releaseList(ChoiceList& list, HWND page)
{
    if (!list.window || GetParent(list.window) != page)
        return;
    for (const auto& entry : list.entries)
        if (entry.icon)
            win::DestroyIcon(entry.icon);
    list = ChoiceList{};
}

bool drawListEntry(const ChoiceList& list, const win::DRAWITEMSTRUCT& item)
{
    if (item.itemID == UINT(-1) || item.itemID == 0xFFFF)
        return true;
    const win::COLORREF text = win::GetTextColor(item.hDC), back = win::GetBkColor(item.hDC);
    const int mode = win::GetBkMode(item.hDC);
    const win::HGDIOBJ font =
        win::SelectObject(item.hDC, win::HGDIOBJ(SendMessage(GetParent(list.window), win::WM_GETFONT, 0, 0)));
    if (list.kind == ListKind::PictureList) {
        drawPictureEntry(list, item);
    } else {
        const int bottom = list.variableHeights && list.baseHeight
                               ? std::min<int>(item.rcItem.bottom, item.rcItem.top + list.baseHeight)
                               : item.rcItem.bottom;
        drawRadioEntry(list, item, bottom);
        if (bottom < item.rcItem.bottom) {
            // The separator between two groups of entries.
            const win::HBRUSH face = win::CreateSolidBrush(faceColour());
            const win::RECT below = box(item.rcItem.left, bottom, item.rcItem.right, item.rcItem.bottom);
            win::FillRect(item.hDC, &below, face);
            win::DeleteObject(face);
            win::HPEN dark = win::CreatePen(win::PS_SOLID, 1, wg::separatorDark());
            win::HGDIOBJ old = win::SelectObject(item.hDC, dark);
            win::MoveTo(item.hDC, item.rcItem.left, item.rcItem.bottom - 2);
            win::LineTo(item.hDC, item.rcItem.right, item.rcItem.bottom - 2);
            win::SelectObject(item.hDC, old);
            win::DeleteObject(dark);
        }
    }
    restoreColours(item.hDC, text, back, mode);
    win::SelectObject(item.hDC, font);
    return true;
}

std::optional<ListEntry> entryAtPoint(const ChoiceList& list, win::POINT screen)
{
    if (!list.window || (list.kind != ListKind::OwnerDrawnList && list.kind != ListKind::PictureList))
        return std::nullopt;
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        win::RECT rect{};
        if (SendMessage(list.window, win::LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&rect)) == win::LB_ERR)
            continue;
        MapWindowPoints(list.window, 0, reinterpret_cast<win::POINT*>(&rect), 2);
        if (PtInRect(&rect, screen) && list.entries[i].tip)
            return list.entries[i];
    }
    return std::nullopt;
}

// ---- page utilities ----

namespace {

struct TipRow {
    WORD control, tip, textIndex;
};
constexpr TipRow kTips[] = {
    {20102, 20300, 49}, {20103, 20301, 50}, {20104, 20302, 51}, {20105, 20303, 52}, {20106, 20304, 53},
    {20400, 20305, 54}, {20417, 20305, 54}, {21102, 20306, 55}, {21103, 20307, 56}, {20401, 20308, 57},
    {21105, 20309, 58}, {21106, 20310, 59}, {20402, 20311, 60}, {20415, 20312, 61}, {20416, 20313, 62},
    {20600, 20314, 63}, {20601, 20315, 64}, {20700, 20316, 65}, {20800, 20317, 66}, {20420, 20308, 57},
    {20801, 20318, 67}, {20804, 20318, 67}, {20900, 20319, 68}, {20901, 20320, 69}, {20902, 20321, 70},
    {20903, 20322, 71}, {20904, 20323, 72}, {20905, 20324, 73}, {21118, 20325, 74}, {21119, 20326, 75},
    {20980, 20327, 76}, {21200, 20328, 77}, {20107, 20329, 41}, {20976, 20330, 42}, {20911, 20331, 43},
    {20912, 20332, 44}, {20913, 20333, 45}, {20921, 20334, 46}, {20922, 20335, 47}, {20923, 20336, 48},
};

const char* const kRestoredClasses[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar"};

std::array<win::WNDPROC, 5>& standardProcedures()
{
    static std::array<win::WNDPROC, 5> procedures{};
    return procedures;
}

} // namespace

void setTipProperties(HWND page, const SheetRecord& r, bool add)
{
    for (const auto& row : kTips) {
        const HWND control = GetDlgItem(page, row.control);
        if (!control)
            continue;
        if (!add) {
            win::RemoveProp(control, "I");
            win::RemoveProp(control, "S");
            continue;
        }
        const WORD override = r.model.valid() ? r.model.header().pageTextIds[row.textIndex] : 0;
        win::SetProp(control, "I", override ? r.templates : resourceLibrary());
        win::SetProp(control, "S", override ? override : row.tip);
    }
}

win::BOOL subclassChildProc(HWND child, LPARAM)
{
    const std::string name = className(child);
    for (std::size_t i = 0; i < std::size(kRestoredClasses); ++i)
        if (sameText(name, kRestoredClasses[i]) && standardProcedures()[i])
            win::SetWindowProc(child, standardProcedures()[i]);
    return TRUE;
}

void restoreStandardProcedures(HWND page)
{
    auto& procedures = standardProcedures();
    if (!procedures[0])
        for (std::size_t i = 0; i < procedures.size(); ++i) {
            win::WNDCLASS info;
            if (win::GetClassInfo(0, kRestoredClasses[i], &info))
                procedures[i] = info.lpfnWndProc;
        }
    win::EnumChildWindows(page, subclassChildProc, 0);
}

void send3DEffects(HWND page, bool on)
{
    const UINT message = win::RegisterWindowMessage(widgetry::k3DEffectsMessage);
    for (HWND child = GetWindow(page, win::GW_CHILD); child; child = GetWindow(child, win::GW_HWNDNEXT))
        SendMessage(child, message, on ? 1 : 0, 0);
}

} // namespace settingsui
