/*
 * Keeps the table of fonts that programs or the [fonts] profile section have added to the running
 * PC, and writes the resource files that can name such fonts. AddFontResource and addedFontFile
 * both reach the table through fontTable, which rebuilds it from the profile on the first use
 * after each boot. Each addition goes through addFont, which follows a resource file to its
 * TrueType file and holds the files while the entry exists. CreateScalableFontResource only writes
 * a file; the font becomes available once that file is added.
 */
#include "platform/gdi/fontresources.h"

#include "platform/host/fonts.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel32.h"
#include "platform/kernel/profiles.h"
#include "platform/machine/machine.h"
#include "platform/machine/storage.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace win {

namespace {

// A font resource file as CreateScalableFontResource writes it.
#pragma pack(push, 1)
struct FontResourceFile {
    char signature[4];
    std::uint16_t hidden;
    char faceName[32];
    char fontFile[260]; // the TrueType file's full path on the PC
};
#pragma pack(pop)
// 4 + 2 + 32 + 260 bytes. The record is read and written as one raw block, so a changed layout
// would no longer match files already on disk.
static_assert(sizeof(FontResourceFile) == 298);

constexpr char kSignature[4] = {'F', 'O', 'T', 0x1A};

struct AddedFont {
    std::filesystem::path resource; // the file that was added: the TrueType file itself or its resource file
    std::filesystem::path fontFile;
    std::string family;
    // One hold for a TrueType file added directly, two when it was added through a resource file.
    std::vector<host::ShareLock> holds;
};

// The entries belong to one boot of the machine; a different boot number makes fontTable discard
// them all.
struct FontTable {
    std::uint64_t boot = 0;
    std::vector<AddedFont> fonts;
};

bool sameNoCase(std::string_view a, std::string_view b)
{
    // The cast keeps characters from 0x80 up from reaching toupper as negative values, for which
    // its behaviour is undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

std::string dosPathOf(const machine::Location& where)
{
    // Drive C with components WINDOWS and A.TTF gives C:\WINDOWS\A.TTF; without a drive the share
    // name takes the place of "C:".
    std::string path = where.drive ? std::string{where.drive, ':'} : where.share;
    for (const auto& component : where.components)
        path += "\\" + component;
    return path;
}

// A name without a folder is looked for by the search order, then in the fonts folder.
machine::Location locate(machine::Machine& pc, std::string_view file)
{
    auto where = pc.search(file);
    if (where.ok() && where.exists && !where.isDirectory)
        return where;
    if (file.find_first_of("\\/:") == std::string_view::npos)
        if (auto inFonts = pc.resolve(pc.windowsDirectory() + "\\FONTS\\" + std::string(file)); inFonts.exists)
            return inFonts;
    // The failed search result is handed back as it is, so callers must check it with isFile
    // before using it.
    return where;
}

bool isFile(const machine::Location& where)
{
    return where.ok() && where.exists && !where.isDirectory && !where.device;
}

// The family name of a TrueType file; none when the rasteriser cannot read it.
std::optional<std::string> familyOf(const std::filesystem::path& file)
{
    const auto font = host::ScaledFont::open(file, {.height = -16});
    // Refusing empty names also means that a LOGFONT without a face name never matches an added
    // font.
    if (!font || font->familyName().empty())
        return std::nullopt;
    return std::string(font->familyName());
}

// None means that the file could not be opened, is too short or lacks the signature. The caller
// then treats the path as a TrueType file itself.
std::optional<FontResourceFile> readResourceFile(const std::string& path)
{
    const HFILE file = _lopen(path.c_str(), 0);
    if (file == HFILE_ERROR)
        return std::nullopt;
    FontResourceFile record{};
    const UINT read = _lread(file, &record, sizeof record);
    _lclose(file);
    if (read != sizeof record || std::memcmp(record.signature, kSignature, sizeof kSignature) != 0)
        return std::nullopt;
    // The text comes from a file and is used as C strings, so both arrays are terminated here
    // whatever they contain.
    record.faceName[sizeof record.faceName - 1] = '\0';
    record.fontFile[sizeof record.fontFile - 1] = '\0';
    return record;
}

int addFont(FontTable& table, machine::Machine& pc, std::string_view file);

FontTable* fontTable()
{
    static FontTable table;
    auto* pc = machine::runningMachine();
    if (!pc)
        return nullptr;
    if (table.boot != pc->bootNumber()) {
        table = FontTable{};
        table.boot = pc->bootNumber();
        std::vector<char> keys(4096);
        // With a null key, GetProfileString returns all key names of the section, each ended by a
        // zero byte, so the loop steps by strlen + 1. Names that do not fit in the 4096 bytes are
        // not seen.
        const INT length = GetProfileString("fonts", nullptr, "", keys.data(), INT(keys.size()));
        for (const char* key = keys.data(); key < keys.data() + length && *key; key += std::strlen(key) + 1) {
            char value[260] = {};
            // The result is ignored, so an entry whose font cannot be loaded does not stop the
            // later ones.
            if (GetProfileString("fonts", key, "", value, sizeof value) > 0)
                addFont(table, *pc, value);
        }
    }
    return &table;
}

int addFont(FontTable& table, machine::Machine& pc, std::string_view file)
{
    const auto where = locate(pc, file);
    if (!isFile(where))
        return 0;
    const auto known = std::find_if(table.fonts.begin(), table.fonts.end(),
                                    [&](const AddedFont& font) { return font.resource == where.host; });
    // Adding the same file again succeeds without a second entry or further holds; additions are
    // not counted.
    if (known != table.fonts.end())
        return 1;
    AddedFont font;
    font.resource = where.host;
    machine::Location fontFile = where;
    if (const auto record = readResourceFile(dosPathOf(where))) {
        fontFile = pc.resolve(record->fontFile);
        if (!isFile(fontFile))
            return 0;
        auto hold = pc.storage().holdAsLoaded(where);
        if (!hold.ok())
            return 0;
        font.holds.push_back(std::move(*hold.value));
    }
    // The family is read from the TrueType file, not from the face name stored in the resource
    // record.
    const auto family = familyOf(fontFile.host);
    if (!family)
        return 0;
    auto hold = pc.storage().holdAsLoaded(fontFile);
    if (!hold.ok())
        return 0;
    font.holds.push_back(std::move(*hold.value));
    font.fontFile = fontFile.host;
    font.family = *family;
    // The entry joins the table only after every check and hold has succeeded, so a failure leaves
    // no partial entry behind.
    table.fonts.push_back(std::move(font));
    return 1;
}

} // namespace

int AddFontResource(const char* file)
{
    auto* table = fontTable();
    // A non-null table implies a running machine, which makes the dereference valid.
    return table && file ? addFont(*table, *machine::runningMachine(), file) : 0;
}

BOOL CreateScalableFontResource(UINT hidden, const char* resourceFile, const char* fontFile, const char* currentPath)
{
    auto* pc = machine::runningMachine();
    if (!pc || !resourceFile || !fontFile)
        return FALSE;
    const std::string named =
        currentPath && *currentPath ? std::string(currentPath) + "\\" + fontFile : std::string(fontFile);
    const auto font = pc->search(named);
    if (!isFile(font))
        return FALSE;
    const auto family = familyOf(font.host);
    const std::string path = dosPathOf(font);
    // The path must leave room for its terminator: 259 characters fit, 260 fail.
    if (!family || path.size() >= sizeof FontResourceFile::fontFile)
        return FALSE;
    FontResourceFile record{};
    std::memcpy(record.signature, kSignature, sizeof kSignature);
    record.hidden = std::uint16_t(hidden != 0);
    // Copies at most 31 characters; the zeroed record supplies the terminator, so a longer family
    // name is cut.
    std::strncpy(record.faceName, family->c_str(), sizeof record.faceName - 1);
    std::memcpy(record.fontFile, path.c_str(), path.size());
    const HFILE file = _lcreat(resourceFile, 0);
    if (file == HFILE_ERROR)
        return FALSE;
    const bool written = _lwrite(file, &record, sizeof record) == sizeof record;
    _lclose(file);
    // A partly written record is removed once the handle is closed, so a failed call leaves no
    // truncated resource file.
    if (!written)
        DeleteFileA(resourceFile);
    return written;
}

namespace gdi {

std::optional<std::filesystem::path> addedFontFile(std::string_view family)
{
    const auto* table = fontTable();
    if (!table)
        return std::nullopt;
    // When several added fonts share a family name, the one added first wins.
    for (const auto& font : table->fonts)
        if (sameNoCase(font.family, family))
            return font.fontFile;
    return std::nullopt;
}

} // namespace gdi

} // namespace win
