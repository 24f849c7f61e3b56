// The object table, stock objects, and the calls that create, select, describe and delete pens, brushes, fonts,
// bitmaps and regions.
#include "platform/gdi/device.h"
#include "platform/gdi/gdi.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace win::gdi {

namespace {

// Owns every GDI object, keyed by handle. A std::map never moves its elements, so a pointer from
// findObject stays good while other objects come and go, until its own object is removed. Handle 0
// means no object, also in the stock slots.
struct ObjectTable {
    std::map<HANDLE, Object> objects;
    HANDLE next = 0x0100;
    std::array<HGDIOBJ, SYSTEM_FIXED_FONT + 1> stock{};
    HBITMAP defaultBitmap = 0;
};

ObjectTable& table()
{
    static ObjectTable instance;
    return instance;
}

// The record starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the face name
// always ends in a zero.
LOGFONT stockFont(int height, int weight, BYTE pitchAndFamily, const char* face)
{
    LOGFONT font{};
    font.lfHeight = INT(height);
    font.lfWeight = INT(weight);
    font.lfPitchAndFamily = pitchAndFamily;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

// Fills the slots by stock number. Number 9 and DEFAULT_PALETTE get no object and stay 0.
void createStockObjects(ObjectTable& t)
{
    auto brush = [](UINT style, COLORREF colour) { return addObject(BrushObject{{style, colour, 0}, std::nullopt}); };
    auto pen = [](UINT style, COLORREF colour) { return addObject(PenObject{{style, {1, 0}, colour}}); };
    auto font = [](const LOGFONT& logical) { return addObject(FontObject{logical, nullptr, 0}); };
    t.stock[WHITE_BRUSH] = brush(BS_SOLID, RGB(255, 255, 255));
    t.stock[LTGRAY_BRUSH] = brush(BS_SOLID, RGB(192, 192, 192));
    t.stock[GRAY_BRUSH] = brush(BS_SOLID, RGB(128, 128, 128));
    t.stock[DKGRAY_BRUSH] = brush(BS_SOLID, RGB(64, 64, 64));
    t.stock[BLACK_BRUSH] = brush(BS_SOLID, RGB(0, 0, 0));
    t.stock[NULL_BRUSH] = brush(BS_NULL, 0);
    t.stock[WHITE_PEN] = pen(PS_SOLID, RGB(255, 255, 255));
    t.stock[BLACK_PEN] = pen(PS_SOLID, RGB(0, 0, 0));
    t.stock[NULL_PEN] = pen(PS_NULL, 0);
    t.stock[OEM_FIXED_FONT] = font(stockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Terminal"));
    t.stock[ANSI_FIXED_FONT] = font(stockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier"));
    t.stock[ANSI_VAR_FONT] = font(stockFont(12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "Helv"));
    t.stock[SYSTEM_FONT] = font(stockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"));
    t.stock[DEVICE_DEFAULT_FONT] = font(stockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"));
    t.stock[SYSTEM_FIXED_FONT] = font(stockFont(16, FW_BOLD, FIXED_PITCH | FF_MODERN, "Fixedsys"));
    // The one-pixel monochrome bitmap is kept outside the stock slots, so GetStockObject cannot
    // return it, but isStockObject counts it and DeleteObject leaves it alone.
    t.defaultBitmap = addObject(BitmapObject{Surface::make(1, 1, PixelFormat::Mono, White), 0});
}

ObjectTable& initialisedTable()
{
    ObjectTable& t = table();
    // The white brush's slot doubles as the mark that the stock objects exist, so that brush must
    // always be created.
    if (!t.stock[WHITE_BRUSH])
        createStockObjects(t);
    return t;
}

// Hatch rows, top row first; bit 7 is the pattern's left pixel.
constexpr std::array<std::array<BYTE, 8>, 6> hatches{{
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00}, // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08}, // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08}, // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // HS_DIAGCROSS
}};

// Saved states count as well as the current one, because RestoreDC can bring back a handle that
// only a saved state still holds.
bool isSelectedAnywhere(HANDLE handle)
{
    for (const auto& [h, object] : table().objects)
        if (const auto* dc = std::get_if<std::unique_ptr<DeviceContext>>(&object)) {
            auto uses = [handle](const DcState& s) {
                return s.pen == handle || s.brush == handle || s.font == handle || s.bitmap == handle;
            };
            if (uses((*dc)->state) || std::any_of((*dc)->saved.begin(), (*dc)->saved.end(), uses))
                return true;
        }
    return false;
}

} // namespace

HANDLE addObject(Object object)
{
    // Uses table() and not initialisedTable(): createStockObjects adds its objects through here
    // while the white brush's slot is still 0, so the other call would recurse without end.
    ObjectTable& t = table();
    // Handles count up and wrap, so a deleted handle stays stale for a long time.
    while (t.next == 0 || t.objects.contains(t.next))
        ++t.next;
    // If 0x0100 is handed out and then deleted, the next object still gets 0x0101 when that is
    // free, not 0x0100 again.
    const HANDLE handle = t.next++;
    t.objects.emplace(handle, std::move(object));
    return handle;
}

Object* findObject(HANDLE handle)
{
    // Going through initialisedTable means that the stock objects exist before the first lookup.
    ObjectTable& t = initialisedTable();
    auto found = t.objects.find(handle);
    return found == t.objects.end() ? nullptr : &found->second;
}

DeviceContext* findDc(HDC dc)
{
    auto* object = find<std::unique_ptr<DeviceContext>>(dc);
    return object ? object->get() : nullptr;
}

// Empty stock slots hold 0, so handle 0 answers true as well; DeleteObject has already turned it
// away by the time it asks.
bool isStockObject(HANDLE handle)
{
    const ObjectTable& t = initialisedTable();
    return handle == t.defaultBitmap || std::find(t.stock.begin(), t.stock.end(), handle) != t.stock.end();
}

// Erases without asking whether the object is stock or selected; DeleteObject makes those tests
// first. Pointers to the object are dead afterwards, and an unknown handle does nothing.
void removeObject(HANDLE handle)
{
    table().objects.erase(handle);
}

HBITMAP defaultBitmap()
{
    return initialisedTable().defaultBitmap;
}

// Works out the 8 by 8 cell that a brush paints with, in colours that the target format can show.
// None means that there is nothing to paint with: a null brush, an unknown style or a pattern
// brush without pixels. The text and background colours matter only to monochrome patterns, so the
// result for those holds only for the DC colours passed in.
std::optional<Pattern> patternOf(const BrushObject& brush, PixelFormat format, COLORREF textColour,
                                 COLORREF backgroundColour)
{
    const COLORREF colour = nearestColour(brush.logical.lbColor, format);
    switch (brush.logical.lbStyle) {
    case BS_SOLID:
        return Pattern::filled(colour);
    case BS_HATCHED: {
        Pattern pattern = Pattern::filled(colour);
        pattern.solid = false;
        const auto& rows = hatches[std::size_t(std::clamp<int>(brush.logical.lbHatch, 0, HS_DIAGCROSS))];
        // Marks the gaps between the hatch lines as background. For HS_BDIAGONAL, row 0 is 0x01,
        // which only 0x80 >> 7 meets, so the pixel at x = 7 is line and the other seven are
        // background.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pattern.background[std::size_t(y * 8 + x)] = !(rows[std::size_t(y)] & (0x80 >> x));
        return pattern;
    }
    case BS_PATTERN:
    case BS_DIBPATTERN: {
        // An empty surface must stop here, since the loop below takes remainders by its width and
        // height.
        if (!brush.pattern || brush.pattern->width == 0 || brush.pattern->height == 0)
            return std::nullopt;
        const Surface& source = *brush.pattern;
        Pattern pattern;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Small bitmaps repeat and large ones are cut to their top left 8 by 8 pixels:
                // with a width of 3, x = 7 reads column 1; with a width of 16, columns 8 to 15 are
                // never read.
                COLORREF pixel = source.at(x % source.width, y % source.height);
                // A monochrome pattern takes the DC's colours: black pixels the text colour, white the background.
                if (source.mono())
                    pixel = pixel == Black ? textColour : backgroundColour;
                pattern.colour[std::size_t(y * 8 + x)] = nearestColour(pixel, format);
            }
        // Judged after the colour mapping, so a pattern whose colours all come out alike, such as
        // a monochrome one when text and background colours match, counts as solid.
        pattern.solid = std::all_of(pattern.colour.begin(), pattern.colour.end(),
                                    [&](COLORREF c) { return c == pattern.colour[0]; });
        return pattern;
    }
    default:
        return std::nullopt;
    }
}

} // namespace win::gdi

namespace win {

using namespace gdi;

HGDIOBJ GetStockObject(int object)
{
    // Numbers inside the range that have no stock object pass this test and answer 0 from their
    // empty slot.
    if (object < 0 || object > SYSTEM_FIXED_FONT)
        return 0;
    return initialisedTable().stock[std::size_t(object)];
}

int IsGDIObject(HGDIOBJ object)
{
    const Object* found = findObject(object);
    if (!found)
        return 0;
    // In the order of the Object variant; icons belong to USER.
    static constexpr int kinds[] = {OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_REGION, 0, OBJ_DC};
    // Indexed by the variant's position, so a change to the order of Object's alternatives must be
    // made here too.
    return kinds[found->index()];
}

HPEN CreatePen(int style, int width, COLORREF colour)
{
    // A negative style becomes a very large unsigned one, which CreatePenIndirect then refuses.
    LOGPEN pen{UINT(style), {INT(width), 0}, colour};
    return CreatePenIndirect(&pen);
}

HPEN CreatePenIndirect(const LOGPEN* pen)
{
    if (!pen || pen->lopnStyle > PS_INSIDEFRAME)
        return 0;
    LOGPEN logical = *pen;
    // Keeps the three colour bytes and drops the top one: 0x02FF8000 becomes 0x00FF8000.
    logical.lopnColor &= 0xFFFFFF;
    return addObject(PenObject{logical});
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    LOGBRUSH brush{BS_SOLID, colour, 0};
    return CreateBrushIndirect(&brush);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF colour)
{
    LOGBRUSH brush{BS_HATCHED, colour, INT(hatch)};
    return CreateBrushIndirect(&brush);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    // The bitmap's handle travels in lbHatch, and CreateBrushIndirect turns it back into a handle.
    LOGBRUSH brush{BS_PATTERN, 0, INT(bitmap)};
    return CreateBrushIndirect(&brush);
}

// Checks the style and its data before anything is added, so a refused brush leaves no object
// behind. BS_DIBPATTERN is among the styles refused here.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (!brush)
        return 0;
    BrushObject object{*brush, std::nullopt};
    object.logical.lbColor &= 0xFFFFFF;
    switch (brush->lbStyle) {
    case BS_SOLID:
    case BS_NULL:
        break;
    case BS_HATCHED:
        if (brush->lbHatch < HS_HORIZONTAL || brush->lbHatch > HS_DIAGCROSS)
            return 0;
        break;
    case BS_PATTERN: {
        const auto* bitmap = find<BitmapObject>(HANDLE(brush->lbHatch));
        if (!bitmap || bitmap->surface.width == 0)
            return 0;
        // From here on the brush has its own surface to paint from; patternOf never looks up the
        // bitmap's handle again.
        object.pattern = bitmap->surface;
        break;
    }
    default:
        return 0;
    }
    return addObject(std::move(object));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                 BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                 const char* face)
{
    LOGFONT font{INT(height), INT(width), INT(escapement), INT(orientation), INT(weight), italic,         underline,
                 strikeOut,   charSet,    outPrecision,    clipPrecision,    quality,     pitchAndFamily, {}};
    // A null face leaves the name empty, as the record's last member starts zeroed.
    if (face)
        std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&font);
}

HFONT CreateFontIndirect(const LOGFONT* font)
{
    if (!font)
        return 0;
    LOGFONT logical = *font;
    // The caller's name may fill the whole array without a closing zero, so the last character is
    // given up for one.
    logical.lfFaceName[LF_FACESIZE - 1] = 0;
    return addObject(FontObject{logical, nullptr, 0});
}

// Answers the handle that was selected before, for the caller to put back later, or 0 when nothing
// changed. A region is different: it goes to SelectClipRgn and the answer is the region kind. DC
// and icon handles fall through to 0.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    DeviceContext* context = findDc(dc);
    Object* found = findObject(object);
    if (!context || !found)
        return 0;
    DcState& state = context->state;
    auto swap = [](HANDLE& slot, HANDLE value) { return std::exchange(slot, value); };
    if (std::holds_alternative<PenObject>(*found))
        return swap(state.pen, object);
    if (std::holds_alternative<BrushObject>(*found))
        return swap(state.brush, object);
    if (std::holds_alternative<FontObject>(*found))
        return swap(state.font, object);
    if (std::holds_alternative<RegionObject>(*found))
        return HGDIOBJ(SelectClipRgn(dc, object));
    if (auto* bitmap = std::get_if<BitmapObject>(found)) {
        // A bitmap goes into one memory DC at a time, and only one of the DC's own format or monochrome.
        if (context->kind != DcKind::Memory || (bitmap->selectedInto && bitmap->selectedInto != dc))
            return 0;
        if (!bitmap->surface.mono() && bitmap->surface.format != PixelFormat::Colour)
            return 0;
        // The old bitmap is released before the new one is marked. In the other order, selecting
        // the same bitmap again would clear its mark while the DC still holds it.
        if (auto* previous = find<BitmapObject>(state.bitmap); previous && state.bitmap != defaultBitmap())
            previous->selectedInto = 0;
        // The default bitmap is never marked, so many memory DCs can hold it at the same time.
        if (object != defaultBitmap())
            bitmap->selectedInto = dc;
        return swap(state.bitmap, object);
    }
    return 0;
}

// Refuses DCs and icons, which are not deleted through this call.
BOOL DeleteObject(HGDIOBJ object)
{
    Object* found = findObject(object);
    if (!found || std::holds_alternative<std::unique_ptr<DeviceContext>>(*found) ||
        std::holds_alternative<IconObject>(*found))
        return FALSE;
    // Comes before the test for use, so a stock object answers TRUE even while a DC has it
    // selected; it is not removed.
    if (isStockObject(object))
        return TRUE;
    // An object that a DC still uses stays: deleting it would leave the DC drawing with a dead object.
    if (isSelectedAnywhere(object))
        return FALSE;
    removeObject(object);
    return TRUE;
}

// Changes nothing: the answer only says whether the handle is a brush or a font.
BOOL UnrealizeObject(HGDIOBJ object)
{
    return find<BrushObject>(object) || find<FontObject>(object) ? TRUE : FALSE;
}

// Copies the object's logical record, cut to the buffer's size, and answers the bytes copied. With
// a null buffer it answers the full size of the record, whatever size was passed, so callers can
// ask how much room they need. Regions, DCs and icons answer 0.
int GetObject(HGDIOBJ object, int size, void* buffer)
{
    const Object* found = findObject(object);
    if (!found || size < 0)
        return 0;
    auto give = [&](const auto& record) {
        const int length = std::min<int>(size, int(sizeof(record)));
        if (buffer)
            std::memcpy(buffer, &record, std::size_t(length));
        return buffer ? length : int(sizeof(record));
    };
    if (const auto* pen = std::get_if<PenObject>(found))
        return give(pen->logical);
    if (const auto* brush = std::get_if<BrushObject>(found))
        return give(brush->logical);
    if (const auto* font = std::get_if<FontObject>(found))
        return give(font->logical);
    if (const auto* bitmap = std::get_if<BitmapObject>(found)) {
        BITMAP record;
        record.bmWidth = WORD(bitmap->surface.width);
        record.bmHeight = WORD(bitmap->surface.height);
        record.bmPlanes = 1;
        record.bmBitsPixel = BYTE(bitmap->surface.bitsPixel());
        // Rows are rounded up to whole 16-bit words: 17 monochrome pixels give (17 + 15) / 16 = 2
        // words, so 4 bytes, while 16 pixels fit in 2 bytes.
        record.bmWidthBytes = WORD(((bitmap->surface.width * record.bmBitsPixel + 15) / 16) * 2);
        return give(record);
    }
    return 0;
}

} // namespace win
