// What every item of the pages uses: handler questions, the document-type and colour tests, strings, pictures, the
// sunken frame, number fields and the report of an invalid field.
#include "src/settingsui/kit.h"
#include "src/settingsui/widgetrylink.h"

#include <cctype>

namespace settingsui {

ItemHandler* handlerOf(const SheetRecord& r, SettingsItemSlot slot)
{
    return r.handlers ? r.handlers->handlers[std::size_t(slot)] : nullptr;
}

// A slot without a handler counts as allowed, so callers need no test of their own. The handler
// gets the address of the working copy itself, with const cast away, not a duplicate.
WORD askHandler(const SheetRecord& r, SettingsItemSlot slot, SHORT entry)
{
    ItemHandler* handler = handlerOf(r, slot);
    return handler ? handler(const_cast<DriverSettings*>(&r.working), r.modelBytes, entry) : kEntryAllowed;
}

bool exists(HWND page, int id)
{
    return GetDlgItem(page, id) != 0;
}

// On the system path each page is a dialog of its own, so finding the control is enough. On the
// tabbed dialog the library decides, by the tab that is shown.
bool onPage(HWND page, const SheetRecord& r, int id)
{
    return r.systemPath ? exists(page, id) : wg::controlOnShownPage(page, WORD(id)) != 0;
}

// An index at or above the count (0xFFFF among them) names no document type.
const model::DocumentTypeRow* chosenDocumentType(const SheetRecord& r)
{
    const auto types = r.model.documentTypes();
    return r.working.documentTypeIndex < types.size() ? &types[r.working.documentTypeIndex] : nullptr;
}

bool keptOffByAutomaticColour(const SheetRecord& r, std::size_t overrideIndex)
{
    const auto* type = chosenDocumentType(r);
    // An override of -1 exempts the list from the rule. Without a valid document type nothing is
    // kept off.
    return type && type->autoColourAnalysis != 0 && r.model.header().autoColourOverrides[overrideIndex] != -1;
}

bool colourTest(const SheetRecord& r)
{
    const auto formats = r.model.colourFormats();
    if (r.working.colourFormatIndex < formats.size() && formats[r.working.colourFormatIndex].channelCount != 1)
        return true;
    // One channel, or an index past the formats, is not colour by itself; the automatic-colour
    // rule with override 0 then decides.
    return keptOffByAutomaticColour(r, 0);
}

bool sameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Equal lengths make b[i] valid here. The casts matter: a negative char passed to tolower is
    // undefined behaviour.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string loadString(HINSTANCE module, UINT id, int size)
{
    std::string text(std::size_t(size), '\0');
    const int length = win::LoadString(module, id, text.data(), size);
    // LoadString returns the length without the terminator, so a string that is not found shrinks
    // to an empty one.
    text.resize(std::size_t(std::max(length, 0)));
    return text;
}

win::HBITMAP loadBitmap(HINSTANCE module, WORD id)
{
    return id ? win::LoadBitmap(module, win::ResourceKey(id)) : 0;
}

// Takes ownership of the bitmap: the control keeps it, or it is deleted at once when the page has
// no such control. Callers must not delete it afterwards.
void setPicture(HWND page, int id, win::HBITMAP bitmap)
{
    const HWND control = GetDlgItem(page, id);
    if (!control) {
        if (bitmap)
            win::DeleteObject(bitmap);
        return;
    }
    if (const auto previous = win::HBITMAP(SendMessage(control, widgetry::IMG_SETBITMAP, bitmap, 0)))
        win::DeleteObject(previous);
}

void sunkenFrame(win::HDC dc, HWND control)
{
    win::RECT r;
    GetWindowRect(control, &r);
    // The rectangle is mapped as two points into the parent's client area, so dc must belong to
    // the parent window.
    MapWindowPoints(0, GetParent(control), reinterpret_cast<win::POINT*>(&r), 2);
    auto line = [dc](int colourIndex, std::initializer_list<std::pair<int, int>> points) {
        const win::HPEN pen = win::CreatePen(win::PS_SOLID, 1, colourIndex < 0 ? 0 : win::GetSysColor(colourIndex));
        const win::HGDIOBJ old = win::SelectObject(dc, pen);
        const auto* p = points.begin();
        win::MoveTo(dc, p->first, p->second);
        // LineTo leaves out its end point. For a control at (10,10)-(50,30) the first line runs
        // from (9,29) up to (9,9) and right to x = 49.
        for (++p; p != points.end(); ++p)
            win::LineTo(dc, p->first, p->second);
        // The old pen goes back first, because a pen still selected into a dc must not be deleted.
        win::SelectObject(dc, old);
        win::DeleteObject(pen);
    };
    line(-1, {{r.left - 1, r.bottom - 1}, {r.left - 1, r.top - 1}, {r.right, r.top - 1}});
    line(win::COLOR_BTNFACE, {{r.right, r.top - 1}, {r.right, r.bottom}, {r.left - 2, r.bottom}});
    line(win::COLOR_BTNSHADOW, {{r.left - 2, r.bottom}, {r.left - 2, r.top - 2}, {r.right + 1, r.top - 2}});
    line(win::COLOR_BTNHIGHLIGHT, {{r.right + 1, r.top - 2}, {r.right + 1, r.bottom + 1}, {r.left - 3, r.bottom + 1}});
}

void reportInvalidField(HWND page, SheetRecord& r, HWND field)
{
    // One report at a time: further invalid fields are ignored until the flag is cleared, as
    // reset() does.
    if (r.validationPending)
        return;
    // With the focus on a cancel button the user is leaving, and a bad field must not hold him
    // back.
    const HWND focus = GetFocus();
    const int focusId = focus ? GetDlgCtrlID(focus) : 0;
    if (focusId == win::IDCANCEL || focusId == 20103)
        return;
    if (!r.systemPath && WORD(focusId) == widgetry::kTabStripId)
        wg::selectTab(page, wg::tabOfControl(page, field));
    r.validationPending = true;
    // Posted, not sent, so that it arrives after the current message is finished. It looks like a
    // command of the field with code 0xFFFF, the window in the low word and the code in the high
    // one.
    PostMessage(page, win::WM_COMMAND, WORD(GetDlgCtrlID(field)), LPARAM(MAKELONG(field, 0xFFFF)));
}

// Takes digits, then optionally a point and up to two decimals: "8.5" gives 8 and 50, "8.25" gives
// 8 and 25, "8.255" is refused. An empty text gives zero, not a failure.
std::optional<ParsedNumber> parseNumber(std::string_view text)
{
    text = text.substr(0, std::min<std::size_t>(text.size(), 20));
    ParsedNumber number;
    std::size_t at = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        // Twenty digits overflow every length and count: such a number is out of range.
        if (number.whole > 100000000)
            return std::nullopt;
        // The test above lets at most 100000000 through, so the result stays at or below
        // 1000000009 and fits a 32-bit long.
        number.whole = number.whole * 10 + (text[at] - '0');
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        int digits = 0;
        for (; at < text.size() && digits < 2 && std::isdigit(static_cast<unsigned char>(text[at])); ++at, ++digits)
            number.hundredths = number.hundredths * 10 + (text[at] - '0');
        if (digits == 1)
            number.hundredths *= 10;
    }
    // Whatever is left over, such as a sign, a blank, a letter or a third decimal, makes the whole
    // text invalid.
    if (at != text.size())
        return std::nullopt;
    return number;
}

std::string fieldText(HWND page, int id)
{
    // Zeroed first, so a read that writes nothing gives an empty string. Longer texts are cut to
    // 63 characters.
    char text[64]{};
    GetDlgItemText(page, id, text, sizeof text);
    return text;
}

} // namespace settingsui
