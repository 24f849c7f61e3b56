// The picture choice items: resolution, colour format, paper type, print quality and halftoning. Each is a list of
// one table of the model beside a picture of the chosen entry; the pattern is one table of what differs.
#include "companions/resbank/settingskit.h"
#include "platform/user/controls.h"
#include "src/settingsui/kit.h"
#include "src/settingsui/widgetrylink.h"

#include <cstring>

namespace settingsui {

using namespace resbank::kit;

namespace {

// An entry as its list shows it: a text of a module, an icon and a tip.
struct EntryLook {
    WORD text = 0;
    HINSTANCE module = 0;
    WORD icon = 0;
    WORD extra = 0;
};

struct PictureItem {
    SettingsItemSlot slot;
    int list, alternativeList, pictureControl, extraControl;
    int overrideIndex; // of the automatic-colour overrides; -1: never kept off
    ChoiceList SheetRecord::*choice;
    WORD DriverSettings::*index;
    bool SheetRecord::*frame;
    std::size_t (*count)(const SheetRecord&);
    EntryLook (*look)(const SheetRecord&, WORD row);
    win::HBITMAP (*picture)(HWND page, const SheetRecord&, int row);
    WORD (*defaultIndex)(const SheetRecord&);
};

win::HBITMAP namedByText(HWND page, int control)
{
    char name[81]{};
    if (!exists(page, control))
        return 0;
    GetDlgItemText(page, control, name, sizeof name);
    return name[0] ? win::LoadBitmap(resourceLibrary(), win::ResourceKey(name)) : 0;
}

// ---- resolution: a row without a picture shows the "RES" picture coarsened to its dots per inch ----

win::HBITMAP coarsened(const SheetRecord& r, const model::ResolutionRow& row)
{
    const win::HBITMAP source = win::LoadBitmap(resourceLibrary(), win::ResourceKey("RES"));
    if (!source || r.largestXdpi == 0 || r.largestYdpi == 0)
        return source;
    win::BITMAP info{};
    win::GetObject(source, sizeof info, &info);
    const int width = std::max(1, info.bmWidth * row.xDpi / r.largestXdpi);
    const int height = std::max(1, info.bmHeight * row.yDpi / r.largestYdpi);
    const win::HDC screen = GetDC(0);
    const win::HDC from = win::CreateCompatibleDC(screen), small = win::CreateCompatibleDC(screen);
    const win::HBITMAP reduced = win::CreateCompatibleBitmap(screen, width, height);
    const win::HBITMAP result = win::CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight);
    ReleaseDC(0, screen);
    const win::HGDIOBJ oldFrom = win::SelectObject(from, source), oldSmall = win::SelectObject(small, reduced);
    win::StretchBlt(small, 0, 0, width, height, from, 0, 0, info.bmWidth, info.bmHeight, win::SRCCOPY);
    win::SelectObject(from, result);
    win::StretchBlt(from, 0, 0, info.bmWidth, info.bmHeight, small, 0, 0, width, height, win::SRCCOPY);
    win::SelectObject(from, oldFrom), win::SelectObject(small, oldSmall);
    win::DeleteDC(from), win::DeleteDC(small);
    win::DeleteObject(reduced), win::DeleteObject(source);
    return result;
}

const PictureItem kResolution{SettingsItemSlot::Resolution,
                              20600,
                              0,
                              20602,
                              0,
                              -1,
                              &SheetRecord::resolution,
                              &DriverSettings::resolutionIndex,
                              &SheetRecord::frameResolution,
                              [](const SheetRecord& r) { return r.model.resolutions().size(); },
                              [](const SheetRecord& r, WORD i) {
                                  const auto& row = r.model.resolutions()[i];
                                  return EntryLook{row.nameId, r.templates, row.pictureId, WORD(row.reserved13)};
                              },
                              [](HWND, const SheetRecord& r, int i) -> win::HBITMAP {
                                  const auto rows = r.model.resolutions();
                                  if (i < 0 || std::size_t(i) >= rows.size())
                                      return 0;
                                  if (const win::HBITMAP own = loadBitmap(r.templates, rows[std::size_t(i)].pictureId))
                                      return own;
                                  return coarsened(r, rows[std::size_t(i)]);
                              },
                              [](const SheetRecord& r) { return r.model.header().resolutions.defaultIndex; }};

const PictureItem kColourFormat{SettingsItemSlot::ColourFormat,
                                20601,
                                0,
                                20603,
                                21109,
                                0,
                                &SheetRecord::colourFormat,
                                &DriverSettings::colourFormatIndex,
                                &SheetRecord::frameColourFormat,
                                [](const SheetRecord& r) { return r.model.colourFormats().size(); },
                                [](const SheetRecord& r, WORD i) {
                                    const auto& row = r.model.colourFormats()[i];
                                    return EntryLook{row.nameId, r.templates, row.pictureId, row.commandTemplate};
                                },
                                [](HWND page, const SheetRecord& r, int i) -> win::HBITMAP {
                                    const auto rows = r.model.colourFormats();
                                    win::HBITMAP own = i >= 0 && std::size_t(i) < rows.size()
                                                           ? loadBitmap(r.templates, rows[std::size_t(i)].pictureId)
                                                           : 0;
                                    return own ? own : namedByText(page, 20603);
                                },
                                [](const SheetRecord& r) { return r.model.header().colourFormats.defaultIndex; }};

const PictureItem kPaperType{SettingsItemSlot::PaperType,
                             20801,
                             20804,
                             20802,
                             0,
                             -1,
                             &SheetRecord::paperType,
                             &DriverSettings::mediaIndex,
                             &SheetRecord::framePaperType,
                             [](const SheetRecord& r) { return r.model.media().size(); },
                             [](const SheetRecord& r, WORD i) {
                                 const auto& row = r.model.media()[i];
                                 return EntryLook{row.nameId, r.templates, row.pictureId, row.reserved3};
                             },
                             [](HWND page, const SheetRecord& r, int i) -> win::HBITMAP {
                                 const auto rows = r.model.media();
                                 win::HBITMAP own = i >= 0 && std::size_t(i) < rows.size()
                                                        ? loadBitmap(r.templates, rows[std::size_t(i)].pictureId)
                                                        : 0;
                                 return own ? own : namedByText(page, 20802);
                             },
                             [](const SheetRecord& r) { return r.model.header().media.defaultIndex; }};

const PictureItem kQuality{SettingsItemSlot::PrintQuality,
                           20800,
                           0,
                           20803,
                           21108,
                           1,
                           &SheetRecord::quality,
                           &DriverSettings::qualityIndex,
                           &SheetRecord::frameQuality,
                           [](const SheetRecord& r) { return r.model.qualities().size(); },
                           [](const SheetRecord& r, WORD i) {
                               const auto& row = r.model.qualities()[i];
                               return EntryLook{row.nameId, r.templates, row.pictureId, row.reserved[2]};
                           },
                           [](HWND page, const SheetRecord& r, int i) -> win::HBITMAP {
                               const auto rows = r.model.qualities();
                               win::HBITMAP own = i >= 0 && std::size_t(i) < rows.size()
                                                      ? loadBitmap(r.templates, rows[std::size_t(i)].pictureId)
                                                      : 0;
                               return own ? own : namedByText(page, 20803);
                           },
                           [](const SheetRecord& r) { return r.model.header().qualities.defaultIndex; }};

// Halftoning codes: bits 12-14 the group, the rest the number within it.
WORD groupOf(WORD code)
{
    return WORD((code >> 12) & 7);
}

const PictureItem kHalftoning{
    SettingsItemSlot::Halftoning,
    20700,
    0,
    20701,
    21111,
    2,
    &SheetRecord::halftoning,
    &DriverSettings::renderIndex,
    &SheetRecord::frameHalftoning,
    [](const SheetRecord& r) { return r.model.renderTypes().size(); },
    [](const SheetRecord& r, WORD i) {
        const auto& row = r.model.renderTypes()[i];
        if (SHORT(row.code) < 0 || row.nameId != 0)
            return EntryLook{row.nameId, r.templates, row.pictureId, WORD(row.reserved[4] | row.reserved[5] << 8)};
        const WORD g = groupOf(row.code), n = WORD(row.code & ~0x7000);
        const WORD base = g == 2 ? IDS_HALFTONE_GROUP2 : g == 3 ? IDS_HALFTONE_GROUP3 : IDS_HALFTONE_BASE;
        return EntryLook{WORD(base + n), resourceLibrary(), row.pictureId, 0};
    },
    [](HWND, const SheetRecord& r, int i) -> win::HBITMAP {
        const auto rows = r.model.renderTypes();
        if (i < 0 || std::size_t(i) >= rows.size())
            return 0;
        const auto& row = rows[std::size_t(i)];
        if (const win::HBITMAP own = loadBitmap(r.templates, row.pictureId))
            return own;
        const WORD g = groupOf(row.code), n = WORD(row.code & ~0x7000);
        WORD id = IDB_HALFTONE_DEFAULT;
        if (g == 2 && n >= 1 && n <= 4)
            id = WORD(20020 + n);
        else if (g == 3 && n >= 2 && n <= 4)
            id = WORD(20030 + n);
        return loadBitmap(resourceLibrary(), id);
    },
    [](const SheetRecord& r) { return r.model.header().renderTypes.defaultIndex; }};

ChoiceList& listOf(SheetRecord& r, const PictureItem& item)
{
    return r.*(item.choice);
}

bool keptOff(const SheetRecord& r, const PictureItem& item)
{
    return item.overrideIndex >= 0 && !r.model.documentTypes().empty() &&
           keptOffByAutomaticColour(r, std::size_t(item.overrideIndex));
}

template <const PictureItem& I>
void initialise(HWND page, SheetRecord& r)
{
    ChoiceList& list = listOf(r, I);
    if (setUpList(list, page, I.list, r.systemPath, r.descriptor->pageStyle) ||
        (I.alternativeList && setUpList(list, page, I.alternativeList, r.systemPath, r.descriptor->pageStyle))) {
        for (WORD i = 0; i < I.count(r); ++i) {
            const EntryLook look = I.look(r, i);
            addEntry(list, i, look.text, look.module, look.icon, look.extra);
        }
    }
    if (&I == &kResolution)
        for (const auto& row : r.model.resolutions())
            r.largestXdpi = std::max<WORD>(r.largestXdpi, WORD(row.xDpi)),
            r.largestYdpi = std::max<WORD>(r.largestYdpi, WORD(row.yDpi));
    if (const HWND picture = GetDlgItem(page, I.pictureControl)) {
        const LONG style = GetWindowLong(picture, win::GWL_STYLE);
        if (r.systemPath && !windows95() && (style & win::WS_BORDER)) {
            SetWindowLong(picture, win::GWL_STYLE, style & ~LONG(win::WS_BORDER));
            r.*(I.frame) = true;
        } else if (!r.systemPath && !(r.descriptor->pageStyle & 2)) {
            r.*(I.frame) = true;
        }
    }
    if (&I == &kHalftoning && list.variableHeights) {
        // Groups of entries are kept apart by a little room under the last entry of each.
        const auto rows = r.model.renderTypes();
        for (std::size_t i = 1; i < rows.size(); ++i)
            if (groupOf(rows[i].code) != groupOf(rows[i - 1].code))
                SendMessage(list.window, win::LB_SETITEMHEIGHT, WPARAM(i - 1), list.baseHeight + 2);
    }
}

template <const PictureItem& I>
void show(HWND page, SheetRecord& r)
{
    ChoiceList& list = listOf(r, I);
    const WORD index = r.working.*(I.index);
    bool changed = r.dirty || r.shown.*(I.index) != index;
    if (I.overrideIndex >= 0 && list.window) {
        const bool enable = !keptOff(r, I);
        if (enable != list.enabled) {
            enableList(list, enable);
            if (const HWND extra = GetDlgItem(page, I.extraControl))
                EnableWindow(extra, enable);
            changed = true;
        }
        if (changed) {
            selectValue(list, list.enabled ? int(index) : -1);
            if (&I != &kQuality)
                setPicture(page, I.pictureControl, I.picture(page, r, list.enabled ? index : I.defaultIndex(r)));
        }
    } else if (changed) {
        selectValue(list, index);
    }
    if (r.dirty || r.shown.*(I.index) != index)
        setPicture(page, I.pictureControl, I.picture(page, r, index));
    if (&I == &kColourFormat &&
        (r.shown.colourFormatIndex != index || r.shown.documentTypeIndex != r.working.documentTypeIndex))
        r.working.dm.dmColor = SHORT(colourTest(r) ? 2 : 1);
}

template <const PictureItem& I>
void paint(HWND page, SheetRecord& r, win::HDC dc)
{
    paintListFrame(listOf(r, I), dc);
    if (!(r.*(I.frame)) || !exists(page, I.pictureControl))
        return;
    if (r.systemPath)
        sunkenFrame(dc, GetDlgItem(page, I.pictureControl));
    else
        wg::frameControl(page, WORD(I.pictureControl), 1);
}

template <const PictureItem& I>
void destroy(HWND page, SheetRecord& r)
{
    releaseList(listOf(r, I), page);
}

template <const PictureItem& I>
void restore(HWND page, SheetRecord& r, bool all)
{
    if (all || onPage(page, r, I.list) || (I.alternativeList && onPage(page, r, I.alternativeList)))
        r.working.*(I.index) = I.defaultIndex(r);
}

template <const PictureItem& I>
bool command(HWND, SheetRecord& r, WORD id, WORD code, HWND control)
{
    ChoiceList& list = listOf(r, I);
    if (!list.window || control != list.window || (id != I.list && id != I.alternativeList))
        return false;
    if (!isSelectionChange(list, code))
        return false;
    const int value = selectedValue(list);
    if (value >= 0 && value != r.working.*(I.index)) {
        r.working.*(I.index) = WORD(value);
        mark(r);
        r.shown.*(I.index) = 0xFFFF;
        r.eventCode = changeEvent(I.slot);
    }
    return true;
}

template <const PictureItem& I>
bool refresh(HWND, SheetRecord& r)
{
    const WORD before = r.working.*(I.index);
    ChoiceList& list = listOf(r, I);
    bool changed = false;
    for (WORD i = 0; i < I.count(r); ++i) {
        const EntryLook look = I.look(r, i);
        changed =
            applyEntryState(list, i, askHandler(r, I.slot, SHORT(i)), look.text, look.module, look.icon, look.extra) ||
            changed;
    }
    if (changed) {
        r.shown.*(I.index) = 0xFFFF;
        r.working.flags |= inkdrv::settings_flag::PageChanged;
    }
    if (r.working.*(I.index) != before) {
        mark(r);
        return true;
    }
    return false;
}

template <const PictureItem& I>
const Item& itemOf()
{
    static const Item item{initialise<I>, show<I>, paint<I>, destroy<I>, restore<I>, command<I>};
    return item;
}

} // namespace

const Item& resolutionItem()
{
    return itemOf<kResolution>();
}
const Item& colourFormatItem()
{
    return itemOf<kColourFormat>();
}
const Item& paperTypeItem()
{
    return itemOf<kPaperType>();
}
const Item& qualityItem()
{
    return itemOf<kQuality>();
}
const Item& halftoningItem()
{
    return itemOf<kHalftoning>();
}

Refresh resolutionRefresh()
{
    return refresh<kResolution>;
}
Refresh colourFormatRefresh()
{
    return refresh<kColourFormat>;
}
Refresh paperTypeRefresh()
{
    return refresh<kPaperType>;
}
Refresh qualityRefresh()
{
    return refresh<kQuality>;
}
Refresh halftoningRefresh()
{
    return refresh<kHalftoning>;
}

} // namespace settingsui
