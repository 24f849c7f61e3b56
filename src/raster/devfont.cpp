// Device fonts: the fonts a printer holds itself, listed from font resources (type 258) of a module, realised as
// the device font that best matches a logical font by a weighted penalty, enumerated, and measured.
#include "src/common/farmem.h"
#include "src/raster/context.h"
#include "src/raster/engine.h"
#include "src/raster/system.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace pagekit {

// One font of the list, linked in face order. The entry owns command and widths; face belongs
// jointly to the entries that hold the same pointer and is freed with the last of them.
struct DeviceFontEntry {
    DeviceFontEntry* next = nullptr;
    WORD resourceId = 0;
    const char* face = nullptr;    // shared by every entry with an equal name
    const BYTE* command = nullptr; // u16 length, then the selection command
    SHORT* widths = nullptr;       // built at the first width query of a variable-pitch font
    WORD flags = 0;                // bit 0 scalable
    WORD scalingClass = 0;
    SHORT masterUnits = 0;
    win::FONTINFO metrics{}; // dfType ... dfBreakChar
};

// model and devmode are borrowed and read only while the fonts load; module is needed later too,
// since widthTable goes back to the resource.
struct DeviceFontList {
    win::HINSTANCE module = 0;
    DWORD kept = 0;
    const BYTE* model = nullptr;
    const win::DEVMODE* devmode = nullptr;
    WORD flags = 0;       // bit 0 loaded
    DWORD resolution = 0; // low word horizontal dpi, high word vertical dpi
    DeviceFontEntry* first = nullptr;
};

namespace {

constexpr WORD fontResourceType = 258;
constexpr WORD scalable = 0x1;
constexpr std::size_t metricsBytes = 33; // dfType through dfBreakChar

// A read past the end gives 0, which for a table offset means none, so a short resource does not
// cause an overrun.
WORD word(const std::vector<BYTE>& r, std::size_t at)
{
    return at + 2 <= r.size() ? WORD(r[at] | r[at + 1] << 8) : 0;
}
SHORT sword(const std::vector<BYTE>& r, std::size_t at)
{
    return SHORT(word(r, at));
}

// Face names compared as lstrcmpi does: ignoring case.
bool sameFace(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

int horizontalDpi(const DeviceFontList& list)
{
    return std::max<int>(win::LOWORD(list.resolution), 1);
}
int verticalDpi(const DeviceFontList& list)
{
    // At least 1, because fillRealized divides by it.
    return std::max<int>(win::HIWORD(list.resolution), 1);
}

void* subAlloc(std::size_t bytes)
{
    return library().heap.allocate(bytes);
}
void subFree(const void* block)
{
    if (block)
        library().heap.free(const_cast<void*>(block));
}

// Rounds to nearest for values of 0 and up: 7 from 180 to 300 dpi is (2100 + 90) / 180 = 12. A
// source resolution of 0 leaves the value as it is.
int scaled(int value, int to, int from)
{
    return from ? (value * to + from / 2) / from : value;
}

// Where a resource keeps its extension table, and what that table points at.
struct FontLayout {
    std::size_t extension;
    std::size_t extendedMetrics; // 0: none
    std::size_t extentTable;     // 0: none
    std::size_t driverInfo;
    std::size_t command;
    WORD commandLength;
};

// A variable-pitch font has a table of last - first + 2 width words at 52, and the extension table
// follows it: characters 32 to 255 take 225 words, so it starts at 52 + 450 = 502. The command is
// reached in hops, from the extension table to the driver info, then to a record with the length
// at 4 and the bytes at 6.
FontLayout layoutOf(const std::vector<BYTE>& r)
{
    FontLayout l{};
    const bool variable = r.size() > 24 && (r[24] & 1);
    l.extension = 52 + (variable ? std::size_t(r[30] - r[29] + 2) * 2 : 0);
    l.extendedMetrics = word(r, l.extension + 2);
    l.extentTable = word(r, l.extension + 6);
    l.driverInfo = word(r, l.extension + 22);
    const std::size_t record = word(r, l.driverInfo + 20);
    l.commandLength = word(r, record + 4);
    l.command = record + 6;
    return l;
}

bool isScalable(const std::vector<BYTE>& r, const FontLayout& l)
{
    return l.extendedMetrics && sword(r, l.extendedMetrics + 8) < sword(r, l.extendedMetrics + 10);
}

// Equal names go behind those already there, so they keep their load order. The order matters:
// realizeDeviceFont gives a tie to the earlier entry. strcmp minds case although sameFace does
// not.
void insertSorted(DeviceFontList& list, DeviceFontEntry* entry)
{
    DeviceFontEntry** at = &list.first;
    while (*at && std::strcmp((*at)->face, entry->face) <= 0)
        at = &(*at)->next;
    entry->next = *at;
    *at = entry;
}

// Adds one font resource to the list. A font whose command is already listed counts as loaded and
// adds nothing; false means a missing or too short resource or no memory, and the list is then
// unchanged.
bool loadFont(DeviceFontList& list, WORD id)
{
    const auto resource = sys::moduleResource(list.module, fontResourceType, id);
    if (!resource || resource->size() < 52)
        return false;
    const std::vector<BYTE>& r = *resource;
    const FontLayout l = layoutOf(r);
    if (l.command + l.commandLength > r.size())
        return false;
    // Lengths are compared first, so memcmp does not run past the stored command.
    for (const DeviceFontEntry* e = list.first; e; e = e->next)
        if (WORD(e->command[0] | e->command[1] << 8) == l.commandLength &&
            std::memcmp(e->command + 2, r.data() + l.command, l.commandLength) == 0)
            return true; // the same font under another id
    auto* entry = static_cast<DeviceFontEntry*>(subAlloc(sizeof(DeviceFontEntry)));
    if (!entry)
        return false;
    new (entry) DeviceFontEntry;
    entry->resourceId = id;
    const DWORD faceAt = word(r, 39);
    std::string face;
    if (faceAt)
        for (std::size_t i = faceAt; i < r.size() && r[i]; ++i)
            face += char(r[i]);
    // Equal names share one pointer, which destroyDeviceFontList relies on to find the last user;
    // the comparison is exact, case included.
    for (const DeviceFontEntry* e = list.first; e && !entry->face; e = e->next)
        if (face == e->face)
            entry->face = e->face;
    char* ownFace = nullptr;
    if (!entry->face) {
        ownFace = static_cast<char*>(subAlloc(face.size() + 1));
        if (ownFace)
            common::farCopy(ownFace, face.c_str(), std::uint16_t(face.size() + 1));
        entry->face = ownFace;
    }
    auto* command = static_cast<BYTE*>(subAlloc(std::size_t(l.commandLength) + 2));
    // ownFace is null when the name is shared, so a failure does not free another entry's name.
    if (!entry->face || !command) {
        subFree(command);
        subFree(ownFace);
        subFree(entry);
        return false;
    }
    command[0] = BYTE(l.commandLength);
    command[1] = BYTE(l.commandLength >> 8);
    common::farCopy(command + 2, r.data() + l.command, l.commandLength);
    entry->command = command;
    std::memcpy(&entry->metrics, r.data(), metricsBytes);
    win::FONTINFO& m = entry->metrics;
    // Scalable fonts keep their master metrics, since one entry serves many sizes; others are
    // converted to device pixels once, here. dfVertRes and dfHorizRes stay as they were, because
    // widthTable still needs the original resolution for the widths.
    if (isScalable(r, l)) {
        entry->flags = scalable;
        entry->masterUnits = sword(r, l.extendedMetrics + 12);
        entry->scalingClass = word(r, l.driverInfo + 2) >= 0x200 ? word(r, l.driverInfo + 32) : 0;
    } else {
        const int v = verticalDpi(list), h = horizontalDpi(list);
        m.dfAscent = SHORT(scaled(m.dfAscent, v, m.dfVertRes));
        m.dfInternalLeading = SHORT(scaled(m.dfInternalLeading, v, m.dfVertRes));
        m.dfExternalLeading = SHORT(scaled(m.dfExternalLeading, v, m.dfVertRes));
        m.dfPixHeight = SHORT(scaled(m.dfPixHeight, v, m.dfVertRes));
        m.dfPixWidth = SHORT(scaled(m.dfPixWidth, h, m.dfHorizRes));
        m.dfAvgWidth = SHORT(scaled(m.dfAvgWidth, h, m.dfHorizRes));
        m.dfMaxWidth = SHORT(scaled(m.dfMaxWidth, h, m.dfHorizRes));
    }
    insertSorted(list, entry);
    return true;
}

// Loads on first use. The loaded bit is set only after the whole table succeeded, so after a
// failure the next call starts over and loadFont passes over the fonts already listed. The
// orientation is read at this time only; a later change in devmode does not alter the list.
bool loadFonts(DeviceFontList& list)
{
    if (list.flags & 1)
        return true;
    if (list.model) {
        const WORD tableAt = WORD(list.model[288] | list.model[289] << 8);
        if (tableAt) {
            const BYTE* table = list.model + tableAt;
            const WORD count = WORD(table[4] | table[5] << 8);
            // This offset, like tableAt, counts from the start of the model data, not from the
            // table.
            const BYTE* entries = list.model + WORD(table[6] | table[7] << 8);
            // Each four-byte entry holds an id and orientation bits, 1 for portrait and 2 for
            // landscape; 3 serves both.
            const WORD mask = list.devmode && list.devmode->dmOrientation == win::DMORIENT_LANDSCAPE ? 2 : 1;
            for (WORD i = 0; i < count; ++i) {
                const BYTE* e = entries + 4 * i;
                if ((WORD(e[2] | e[3] << 8) & mask) && !loadFont(list, WORD(e[0] | e[1] << 8)))
                    return false;
            }
        }
    }
    list.flags |= 1;
    return true;
}

// Sums weighted mismatches, 0 being none. After each of the costly tests it returns as soon as the
// total exceeds best, so a large result can be a partial sum, good only for being rejected.
DWORD penalty(const win::FONTINFO& m, const win::LOGFONT& lf, const char* face, DWORD best, bool isScalableFont,
              const DeviceFontList& list)
{
    DWORD total = 0;
    if (lf.lfCharSet != m.dfCharSet) {
        total += 65000;
        if (total > best)
            return total;
    }
    const int pitch = lf.lfPitchAndFamily & 0x0F;
    const bool fixedFont = (m.dfPitchAndFamily & 0x0F) == 0;
    if (pitch == win::FIXED_PITCH && !fixedFont)
        total += 15000;
    else if (pitch == win::VARIABLE_PITCH && fixedFont)
        total += 350;
    else if (pitch != win::FIXED_PITCH && pitch != win::VARIABLE_PITCH && fixedFont)
        total += 1;
    if (total > best)
        return total;
    if (lf.lfPitchAndFamily & 0xF0) {
        const int family = m.dfPitchAndFamily & 0xF0, wanted = lf.lfPitchAndFamily & 0xF0;
        // A font with no stated family costs less than one of the wrong family. Crossing the line
        // between 0x30 and the families above it, script and decorative, adds a further 50.
        if (family == 0)
            total += 8000;
        else if (family != wanted) {
            total += 9000;
            if ((family > 0x30) != (wanted > 0x30))
                total += 50;
        }
        if (total > best)
            return total;
    }
    if (lf.lfFaceName[0]) {
        if (!face || !face[0] || !sameFace(face, lf.lfFaceName))
            total += 10000;
        if (total > best)
            return total;
    }
    if (!isScalableFont) {
        int h = lf.lfHeight;
        // Height 0 means 10 points, rounded: at 300 dpi -3036 / 72 = -42.
        if (h == 0)
            h = (-36 - 10 * verticalDpi(list)) / 72;
        // A negative height leaves out internal leading, so it is converted to a full cell height:
        // with a 50-pixel cell and 8 of leading, -42 becomes (2100 + 21) / 42 = 50.
        const int cell = m.dfPixHeight - m.dfInternalLeading;
        if (h < 0 && cell > 0)
            h = (-h * m.dfPixHeight + cell / 2) / cell;
        // Too tall costs 4 pixels more than too short: 2 pixels under is 300, 2 over is 900.
        if (m.dfPixHeight < h)
            total += DWORD(h - m.dfPixHeight) * 150;
        else if (m.dfPixHeight > h)
            total += DWORD(m.dfPixHeight - h + 4) * 150;
        if (lf.lfWidth && lf.lfWidth != m.dfAvgWidth)
            total += DWORD(std::abs(m.dfAvgWidth - lf.lfWidth)) * 50;
        if (total > best)
            return total;
    }
    if (!(m.dfType & 0x80))
        total += 2;
    if (lf.lfItalic != m.dfItalic)
        total += 4;
    // A wanted weight of 0 accepts any; 400 against 700 costs 300 / 10 * 3 = 90.
    if (lf.lfWeight && lf.lfWeight != m.dfWeight)
        total += DWORD(std::abs(int(m.dfWeight) - lf.lfWeight) / 10) * 3;
    return total;
}

// The 92-byte physical font: FONTINFO fields at 0, the face name at 54, the entry's id at 86, the size at 90.
constexpr std::size_t realizedFaceAt = 54, realizedIdAt = 86, realizedSizeAt = 90;

// Writes the first 51 bytes, the id and, for scalable fonts of class 0, the size. Other bytes keep
// what the caller put there, so the block must come zeroed. dfFace falls within the 51 bytes, so
// setFace has to run afterwards or its offset is lost.
void fillRealized(BYTE* out, const DeviceFontEntry& entry, const DeviceFontList& list, int h)
{
    win::FONTINFO f{};
    const win::FONTINFO& m = entry.metrics;
    f.dfType = m.dfType;
    f.dfVertRes = m.dfVertRes;
    f.dfHorizRes = m.dfHorizRes;
    f.dfItalic = m.dfItalic;
    f.dfUnderline = m.dfUnderline;
    f.dfStrikeOut = m.dfStrikeOut;
    f.dfWeight = m.dfWeight;
    f.dfCharSet = m.dfCharSet;
    f.dfPitchAndFamily = m.dfPitchAndFamily;
    f.dfFirstChar = m.dfFirstChar;
    f.dfLastChar = m.dfLastChar;
    f.dfDefaultChar = m.dfDefaultChar;
    f.dfBreakChar = m.dfBreakChar;
    if (!(entry.flags & scalable)) {
        f.dfPoints = m.dfPoints;
        f.dfAscent = m.dfAscent;
        f.dfInternalLeading = m.dfInternalLeading;
        f.dfExternalLeading = m.dfExternalLeading;
        f.dfPixWidth = m.dfPixWidth;
        f.dfPixHeight = m.dfPixHeight;
        f.dfAvgWidth = m.dfAvgWidth;
        f.dfMaxWidth = m.dfMaxWidth;
    } else {
        const int master = std::max<int>(m.dfPixHeight, 1), v = verticalDpi(list);
        if (h == 0)
            h = (-36 - 10 * v) / 72;
        const int cell = master - m.dfInternalLeading;
        if (h < 0 && cell > 0)
            h = (-h * master + cell / 2) / cell;
        if (entry.scalingClass == 0) {
            // Hundredths of a point, rounded to a quarter point: h 50 at 300 dpi gives 360300 /
            // 300 = 1201, then 1213 / 25 * 25 = 1200.
            const WORD size = WORD((((7200 * h + v) / v) + 12) / 25 * 25);
            std::memcpy(out + realizedSizeAt, &size, 2);
        }
        f.dfPoints = WORD((h * 72 + v / 2) / v);
        f.dfPixHeight = SHORT(h);
        const auto scale = [&](int value) { return SHORT((value * h + master / 2) / master); };
        f.dfAscent = scale(m.dfAscent);
        f.dfInternalLeading = scale(m.dfInternalLeading);
        f.dfExternalLeading = scale(m.dfExternalLeading);
        f.dfPixWidth = scale(m.dfPixWidth);
        f.dfAvgWidth = scale(m.dfAvgWidth);
        f.dfMaxWidth = scale(m.dfMaxWidth);
    }
    std::memcpy(out, &f, 51);
    const DWORD id = entry.resourceId;
    std::memcpy(out + realizedIdAt, &id, 4);
}

// The 32-byte field ends where the id begins, so 31 characters and a terminator are the limit.
// dfFace holds an offset within the block, not a pointer, so it stays valid when the block is
// copied.
void setFace(BYTE* out, const char* face)
{
    char* name = reinterpret_cast<char*>(out + realizedFaceAt);
    std::strncpy(name, face, 31);
    name[31] = 0;
    const DWORD offset = realizedFaceAt;
    std::memcpy(out + offsetof(win::FONTINFO, dfFace), &offset, 4);
}

const DeviceFontEntry* entryOf(const DeviceFontList& list, const BYTE* realized)
{
    DWORD id;
    std::memcpy(&id, realized + realizedIdAt, 4);
    for (const DeviceFontEntry* e = list.first; e; e = e->next)
        if (e->resourceId == id)
            return e;
    return nullptr;
}

// Builds and caches the widths of a variable-pitch font; null means fixed pitch, no memory or no
// resource. Scalable widths stay in master units because the entry serves many sizes, while others
// are scaled to the device here.
SHORT* widthTable(const DeviceFontList& list, DeviceFontEntry& entry)
{
    if (!(entry.metrics.dfPitchAndFamily & 1) || entry.widths)
        return entry.widths;
    const int n = entry.metrics.dfLastChar - entry.metrics.dfFirstChar + 2;
    auto* table = static_cast<SHORT*>(subAlloc(std::size_t(n) * 2));
    if (!table)
        return nullptr;
    const auto resource = sys::moduleResource(list.module, fontResourceType, entry.resourceId);
    if (!resource) {
        subFree(table);
        return nullptr;
    }
    std::size_t from = 52;
    if (entry.flags & scalable) {
        const FontLayout l = layoutOf(*resource);
        if (l.extentTable)
            from = l.extentTable;
    }
    for (int i = 0; i < n; ++i) {
        int w = sword(*resource, from + std::size_t(2 * i));
        if (!(entry.flags & scalable))
            w = scaled(w, horizontalDpi(list), entry.metrics.dfHorizRes);
        table[i] = SHORT(w);
    }
    entry.widths = table;
    return table;
}

// Goes through tenths of a pixel to round late: size 1200 at 300 dpi gives t = 3603615 / 7231 =
// 498; a master width of 500 in 1000 units then gives 249 tenths, and (249 + 5) / 10 = 25 pixels.
int classZeroWidth(int masterWidth, int hdpi, const BYTE* realized, int masterUnits)
{
    WORD size;
    std::memcpy(&size, realized + realizedSizeAt, 2);
    const int t = (int(size) * hdpi * 10 + 3615) / 7231;
    const int units = std::max(masterUnits, 1);
    return ((t * masterWidth + units / 2) / units + 5) / 10;
}

} // namespace

DeviceFontList* createDeviceFontList(win::HINSTANCE module, DWORD kept, const BYTE* model, const win::DEVMODE* devmode,
                                     DWORD resolution)
{
    void* block = subAlloc(sizeof(DeviceFontList));
    if (!block)
        return nullptr;
    auto* list = new (block) DeviceFontList;
    list->module = module;
    list->kept = kept;
    list->model = model;
    list->devmode = devmode;
    list->resolution = resolution;
    return list;
}

WORD destroyDeviceFontList(DeviceFontList* list)
{
    if (!list)
        return 0;
    if (list->flags & 1) {
        while (DeviceFontEntry* e = list->first) {
            // The entry is unlinked first, so the scan meets only the remaining users of its name.
            list->first = e->next;
            bool shared = false;
            for (const DeviceFontEntry* later = list->first; later; later = later->next)
                shared = shared || later->face == e->face;
            if (!shared)
                subFree(e->face);
            subFree(e->command);
            subFree(e->widths);
            subFree(e);
        }
        list->flags &= ~1;
    }
    return library().heap.free(list) ? 1 : 0;
}

// Returns the block size, 92, or 0 when there is no font to give. With a null out it only reports
// the size, but loads the fonts first. Requests for the OEM character set are refused before any
// matching.
DWORD realizeDeviceFont(DeviceFontList* list, const win::LOGFONT* logical, BYTE* out, win::TEXTXFORM* xform)
{
    if (!list || !logical || logical->lfCharSet == win::OEM_CHARSET)
        return 0;
    if (!loadFonts(*list) || !list->first)
        return 0;
    if (!out)
        return 92;
    DWORD best = 0xFFFFFFFF;
    const DeviceFontEntry* chosen = nullptr;
    for (const DeviceFontEntry* e = list->first; e; e = e->next) {
        const DWORD p = penalty(e->metrics, *logical, e->face, best, e->flags & scalable, *list);
        if (p < best) {
            best = p;
            chosen = e;
        }
        if (p == 0)
            break;
    }
    std::memset(out, 0, 92);
    fillRealized(out, *chosen, *list, logical->lfHeight);
    setFace(out, chosen->face);
    if (xform) {
        win::FONTINFO f;
        std::memcpy(&f, out, sizeof f);
        // The transform repeats what the font itself has, so it asks for no synthetic bold:
        // getDeviceFontWidths adds the overhang only when ftWeight exceeds the font's weight.
        xform->ftHeight = f.dfPixHeight;
        xform->ftWidth = f.dfAvgWidth;
        xform->ftEscapement = 0;
        xform->ftOrientation = logical->lfOrientation;
        xform->ftWeight = SHORT(f.dfWeight);
        xform->ftItalic = f.dfItalic;
        xform->ftOutPrecision = 2;
        xform->ftClipPrecision = 1;
        xform->ftAccelerator = 1;
        xform->ftOverhang = 0;
    }
    return 92;
}

DWORD deviceFontSize(WORD, WORD, WORD, WORD, WORD, WORD)
{
    return 92;
}

// A null face lists every font that has a name, otherwise those with the given one. The result is
// 0 only when the callback returned 0; null arguments and a failed load give 1 without a call.
SHORT enumDeviceFonts(DeviceFontList* list, const char* face, DeviceFontEnumProc* callback, void* clientData)
{
    if (!list || !callback || !loadFonts(*list))
        return 1;
    for (const DeviceFontEntry* e = list->first; e; e = e->next) {
        if (face ? !sameFace(face, e->face) : !e->face[0])
            continue;
        BYTE realized[92] = {};
        // Height 0 shows scalable fonts at the default 10 points.
        fillRealized(realized, *e, *list, 0);
        win::FONTINFO f;
        std::memcpy(&f, realized, sizeof f);
        // The low bits differ between the structures: a font's 0 means fixed and becomes 1,
        // anything else becomes 2, so 0x30 turns into 0x31 and 0x21 into 0x22.
        const BYTE pitch = BYTE(((f.dfPitchAndFamily & 0x0F) ? 2 : 1) | (f.dfPitchAndFamily & 0xF0));
        win::LOGFONT lf{};
        lf.lfHeight = f.dfPixHeight;
        lf.lfWidth = f.dfAvgWidth;
        lf.lfWeight = SHORT(f.dfWeight);
        lf.lfItalic = f.dfItalic;
        lf.lfUnderline = f.dfUnderline;
        lf.lfStrikeOut = f.dfStrikeOut;
        lf.lfCharSet = f.dfCharSet;
        lf.lfOutPrecision = 2;
        lf.lfClipPrecision = 1;
        lf.lfPitchAndFamily = pitch;
        std::strncpy(lf.lfFaceName, e->face, 31);
        win::TEXTMETRIC tm{};
        tm.tmHeight = f.dfPixHeight;
        tm.tmAscent = f.dfAscent;
        tm.tmDescent = SHORT(f.dfPixHeight - f.dfAscent);
        tm.tmInternalLeading = f.dfInternalLeading;
        tm.tmExternalLeading = f.dfExternalLeading;
        tm.tmAveCharWidth = f.dfAvgWidth;
        tm.tmMaxCharWidth = f.dfMaxWidth;
        tm.tmWeight = SHORT(f.dfWeight);
        tm.tmItalic = f.dfItalic;
        tm.tmUnderlined = f.dfUnderline;
        tm.tmStruckOut = f.dfStrikeOut;
        tm.tmFirstChar = f.dfFirstChar;
        tm.tmLastChar = f.dfLastChar;
        // The font stores these relative to its first character: first 32 and default 14 give 46.
        tm.tmDefaultChar = BYTE(f.dfFirstChar + f.dfDefaultChar);
        tm.tmBreakChar = BYTE(f.dfFirstChar + f.dfBreakChar);
        tm.tmPitchAndFamily = pitch;
        tm.tmCharSet = f.dfCharSet;
        tm.tmDigitizedAspectX = SHORT(f.dfHorizRes);
        tm.tmDigitizedAspectY = SHORT(f.dfVertRes);
        const WORD type = (e->flags & scalable) ? win::DEVICE_FONTTYPE : win::DEVICE_FONTTYPE | win::RASTER_FONTTYPE;
        if (callback(&lf, &tm, type, clientData) == 0)
            return 0;
    }
    return 1;
}

// buffer must have room for last - first + 1 words. A fixed-pitch font can do without its list
// entry; a variable one without entry or table returns 0 before anything is written.
WORD getDeviceFontWidths(DeviceFontList* list, WORD* buffer, WORD first, WORD last, const BYTE* realized,
                         const win::DRAWMODE*, const win::TEXTXFORM* xform)
{
    if (!list || !buffer || !realized)
        return 0;
    win::FONTINFO f;
    std::memcpy(&f, realized, sizeof f);
    DeviceFontEntry* entry = const_cast<DeviceFontEntry*>(entryOf(*list, realized));
    const bool variable = f.dfPitchAndFamily & 1;
    const SHORT* table = nullptr;
    if (variable) {
        table = entry ? widthTable(*list, *entry) : nullptr;
        if (!table)
            return 0;
    }
    const int extra = xform && xform->ftWeight > SHORT(f.dfWeight) ? xform->ftOverhang : 0;
    const bool isScalableFont = entry && (entry->flags & scalable);
    for (int c = first; c <= last; ++c) {
        // A code outside the font gets the width of the default character.
        const int code = (c >= f.dfFirstChar && c <= f.dfLastChar) ? c : BYTE(f.dfFirstChar + f.dfDefaultChar);
        int width;
        if (variable) {
            width = table[code - f.dfFirstChar];
            if (isScalableFont && entry->scalingClass == 0)
                width = classZeroWidth(width, horizontalDpi(*list), realized, entry->masterUnits);
        } else {
            width = isScalableFont ? f.dfAvgWidth : f.dfPixWidth;
        }
        *buffer++ = WORD(width + extra);
    }
    return 1;
}

DWORD deviceFontTextOut(WORD, WORD, WORD, WORD, WORD, WORD, WORD, WORD, WORD, WORD, WORD, WORD, WORD, WORD, WORD, WORD,
                        WORD, WORD, WORD, WORD)
{
    return 0x00100010;
}

} // namespace pagekit
