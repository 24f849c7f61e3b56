/*
 * Turns declared resources into their stored bytes and reads dialog templates back. The encode
 * functions write through Writer, while decodeDialog uses Reader and must take the fields in the
 * same order as encodeDialog writes them. A Script encodes menus, dialogs and pictures as they are
 * added, but holds strings back until resources() is called, since a string block can be laid out
 * only when its texts are known. Registrar objects collect the script functions in one shared
 * list, and runDeclaredScripts later passes a single Script through that list.
 */
#include "platform/kernel/resourcescript.h"

#include "platform/gdi/font.h"
#include "platform/host/png.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

namespace win::res {

namespace {

// Appends fields low byte first with no alignment padding between them: word(0x1234) adds 34 12.
// Callers also append raw runs of bytes straight to out.
class Writer {
public:
    void byte(BYTE value) { out.push_back(value); }
    void word(WORD value)
    {
        byte(LOBYTE(value));
        byte(HIBYTE(value));
    }
    void dword(DWORD value)
    {
        word(LOWORD(value));
        word(HIWORD(value));
    }
    void text(std::string_view value)
    {
        out.insert(out.end(), value.begin(), value.end());
        byte(0);
    }
    void nameOrOrdinal(const std::variant<std::string, WORD>& value)
    {
        // The 0xFF marker tells the reader that a word follows instead of a text: ordinal 5
        // becomes FF 05 00, while an empty string is a single zero byte.
        if (const auto* ordinal = std::get_if<WORD>(&value)) {
            byte(0xFF);
            word(*ordinal);
        } else {
            text(std::get<std::string>(value));
        }
    }
    std::vector<BYTE> out;
};

// Reads beyond the end give 0 and clear ok_, which is never set again, so a decoder can read a run
// of fields and check ok() once afterwards. The bytes are not copied and must outlive the reader.
class Reader {
public:
    explicit Reader(std::span<const BYTE> bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    BYTE byte()
    {
        if (at_ >= bytes_.size()) {
            ok_ = false;
            return 0;
        }
        return bytes_[at_++];
    }
    WORD word()
    {
        // The low byte is read in its own statement because C++ does not fix the order in which
        // the operands of | are evaluated.
        const BYTE low = byte();
        return WORD(low | (byte() << 8));
    }
    DWORD dword()
    {
        const WORD low = word();
        return MAKELONG(low, word());
    }
    std::string text()
    {
        std::string value;
        // Input without a terminator ends the loop too, as byte() then returns 0; the partial text
        // is returned and ok() reports the shortage.
        while (ok_) {
            const BYTE c = byte();
            if (c == 0)
                break;
            value.push_back(char(c));
        }
        return value;
    }
    std::variant<std::string, WORD> nameOrOrdinal()
    {
        if (at_ < bytes_.size() && bytes_[at_] == 0xFF) {
            ++at_;
            return word();
        }
        return text();
    }
    // Neither consumes the byte nor changes ok_. The 0 given at the end is harmless to the
    // decoder, whose next real read clears ok_.
    BYTE peek() const { return at_ < bytes_.size() ? bytes_[at_] : 0; }

private:
    std::span<const BYTE> bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

void writeMenuItems(Writer& out, const std::vector<MenuItem>& items)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& entry = items[i];
        WORD flags = entry.flags;
        // No item count is stored, so MF_END on the last entry of each level is what marks where
        // that level stops. The flag goes into a copy, leaving the caller's items unchanged.
        if (i + 1 == items.size())
            flags |= MF_END;
        // A non-empty popup list selects the popup form, whatever the entry's flags say. That form
        // has no id word, and its items follow directly, depth first. A menu's only item "OK" with
        // id 100 becomes 80 00 64 00 4F 4B 00.
        if (!entry.popup.empty()) {
            out.word(flags | MF_POPUP);
            out.text(entry.text);
            writeMenuItems(out, entry.popup);
        } else {
            out.word(flags);
            out.word(entry.id);
            out.text(entry.text);
        }
    }
}

const std::vector<DWORD>& vgaPalette()
{
    // The order matters: a colour's position here is the pixel value that nearest() returns and
    // the encoders store.
    static const std::vector<DWORD> palette = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                               0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                               0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    return palette;
}

// Compares squared RGB distances, so no root is needed. On a tie the lower index wins: 0x404040
// lies 12288 from both black (index 0) and 0x808080 (index 8) in the VGA palette, and gives 0. The
// palette must not be empty.
BYTE nearest(const std::vector<DWORD>& palette, DWORD colour)
{
    const auto distance = [colour](DWORD entry) {
        const int dr = int((entry >> 16) & 0xFF) - int((colour >> 16) & 0xFF);
        const int dg = int((entry >> 8) & 0xFF) - int((colour >> 8) & 0xFF);
        const int db = int(entry & 0xFF) - int(colour & 0xFF);
        return dr * dr + dg * dg + db * db;
    };
    std::size_t best = 0;
    for (std::size_t i = 1; i < palette.size(); ++i)
        if (distance(palette[i]) < distance(palette[best]))
            best = i;
    return BYTE(best);
}

// Packs a row of indices at the given depth, most significant bits first, padded to a multiple of `align` bytes.
std::vector<BYTE> packRow(const std::vector<BYTE>& pixels, int bitsPerPixel, std::size_t align)
{
    std::vector<BYTE> row;
    if (bitsPerPixel == 24) {
        // Picture rows hold R, G, B, but the stored order is B, G, R, so each triple is reversed.
        for (std::size_t i = 0; i + 2 < pixels.size(); i += 3) {
            row.push_back(pixels[i + 2]);
            row.push_back(pixels[i + 1]);
            row.push_back(pixels[i]);
        }
    } else {
        // The leftmost pixel takes the highest bits. At 4 bits the indices 1, 2, 3 need two bytes:
        // 1 is shifted by 4, 2 by 0 and 3 by 4 again, giving 12 30, which padding to 4 bytes
        // extends to 12 30 00 00. An index must fit the depth, or its bits would spill into its
        // neighbour.
        const int perByte = 8 / bitsPerPixel;
        row.assign((pixels.size() + std::size_t(perByte) - 1) / std::size_t(perByte), 0);
        for (std::size_t x = 0; x < pixels.size(); ++x) {
            const int shift = 8 - bitsPerPixel * (int(x % std::size_t(perByte)) + 1);
            row[x / std::size_t(perByte)] |= BYTE(pixels[x] << shift);
        }
    }
    while (row.size() % align)
        row.push_back(0);
    return row;
}

} // namespace

MenuItem item(std::string text, WORD id, WORD flags)
{
    return {std::move(text), id, flags, {}};
}

MenuItem popup(std::string text, std::vector<MenuItem> items, WORD flags)
{
    return {std::move(text), 0, flags, std::move(items)};
}

MenuItem separator()
{
    // Empty text, id 0 and no flags encode as five zero bytes; as the last entry of its level it
    // would also carry MF_END.
    return {};
}

std::vector<BYTE> encodeMenu(const std::vector<MenuItem>& items)
{
    Writer out;
    out.word(0); // version
    out.word(0); // header size
    writeMenuItems(out, items);
    return out.out;
}

std::vector<BYTE> encodeDialog(const DialogTemplate& dialog)
{
    Writer out;
    const bool hasFont = !dialog.faceName.empty();
    // The style bit must agree with the font fields written below, because decodeDialog reads them
    // only when it is set. A stray DS_SETFONT without a face name is therefore cleared.
    out.dword(hasFont ? dialog.style | DS_SETFONT : dialog.style & ~DS_SETFONT);
    out.byte(BYTE(dialog.items.size()));
    out.word(WORD(dialog.x));
    out.word(WORD(dialog.y));
    out.word(WORD(dialog.cx));
    out.word(WORD(dialog.cy));
    out.nameOrOrdinal(dialog.menu);
    out.text(dialog.className);
    out.text(dialog.caption);
    if (hasFont) {
        out.word(dialog.pointSize);
        out.text(dialog.faceName);
    }
    for (const auto& control : dialog.items) {
        out.word(WORD(control.x));
        out.word(WORD(control.y));
        out.word(WORD(control.cx));
        out.word(WORD(control.cy));
        out.word(control.id);
        out.dword(control.style);
        // A known class is one byte with its top bit set and no terminator; a named class is a
        // zero-ended text. decodeDialog tells them apart by that bit.
        if (const auto* known = std::get_if<ControlClass>(&control.control))
            out.byte(BYTE(*known));
        else
            out.text(std::get<std::string>(control.control));
        out.nameOrOrdinal(control.text);
        // The extra bytes may contain zeros, so a length byte goes before them.
        out.byte(BYTE(control.extra.size()));
        out.out.insert(out.out.end(), control.extra.begin(), control.extra.end());
    }
    return out.out;
}

std::optional<DialogTemplate> decodeDialog(std::span<const BYTE> bytes)
{
    Reader in(bytes);
    DialogTemplate dialog;
    dialog.style = in.dword();
    const BYTE count = in.byte();
    dialog.x = INT(in.word());
    dialog.y = INT(in.word());
    dialog.cx = INT(in.word());
    dialog.cy = INT(in.word());
    dialog.menu = in.nameOrOrdinal();
    dialog.className = in.text();
    dialog.caption = in.text();
    if (dialog.style & DS_SETFONT) {
        dialog.pointSize = in.word();
        dialog.faceName = in.text();
    }
    // Checking ok() on each round stops a short template early instead of filling the list with up
    // to 255 empty items.
    for (BYTE i = 0; i < count && in.ok(); ++i) {
        DialogItem control;
        control.x = INT(in.word());
        control.y = INT(in.word());
        control.cx = INT(in.word());
        control.cy = INT(in.word());
        control.id = in.word();
        control.style = in.dword();
        if (in.peek() & 0x80)
            control.control = ControlClass(in.byte());
        else
            control.control = in.text();
        control.text = in.nameOrOrdinal();
        const BYTE extra = in.byte();
        for (BYTE k = 0; k < extra; ++k)
            control.extra.push_back(in.byte());
        dialog.items.push_back(std::move(control));
    }
    // One check covers all the reads above. Bytes left over after the last item are ignored.
    if (!in.ok())
        return std::nullopt;
    return dialog;
}

std::optional<Picture> pictureFromPng(const std::filesystem::path& file, int bitsPerPixel)
{
    const auto image = host::readPng(file);
    // An unreadable image and an unsupported depth give the same empty result, so packRow later
    // gets only depths it can divide a byte into, or 24.
    if (!image || !(bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 24))
        return std::nullopt;
    Picture picture;
    picture.width = image->width;
    picture.height = image->height;
    picture.bitsPerPixel = bitsPerPixel;
    if (bitsPerPixel == 1)
        picture.palette = {0x000000, 0xFFFFFF};
    else if (bitsPerPixel == 4)
        picture.palette = vgaPalette();
    std::map<DWORD, BYTE> entries; // for 8 bits: colour to index, in order of first use
    for (int y = 0; y < image->height; ++y) {
        std::vector<BYTE> row;
        for (int x = 0; x < image->width; ++x) {
            const auto* p = &image->pixels[std::size_t((y * image->width + x) * 3)];
            if (bitsPerPixel == 24) {
                row.insert(row.end(), p, p + 3);
                continue;
            }
            const DWORD colour = DWORD(p[0]) << 16 | DWORD(p[1]) << 8 | p[2];
            if (bitsPerPixel == 8) {
                // A new colour takes the next free index, which is the palette's current size.
                // With 256 entries that cast would wrap to 0, but the check below rejects the
                // picture before the index is used; colours already known still pass.
                auto [entry, added] = entries.try_emplace(colour, BYTE(picture.palette.size()));
                if (added) {
                    if (picture.palette.size() == 256)
                        return std::nullopt;
                    picture.palette.push_back(colour);
                }
                row.push_back(entry->second);
            } else {
                row.push_back(nearest(picture.palette, colour));
            }
        }
        picture.rows.push_back(std::move(row));
    }
    return picture;
}

std::vector<BYTE> encodeBitmap(const Picture& picture)
{
    Writer out;
    std::vector<std::vector<BYTE>> rows;
    // Rows are stored bottom up, so they are walked in reverse. At 24 bits a row 3 pixels wide
    // takes 9 bytes, padded to 12.
    for (auto row = picture.rows.rbegin(); row != picture.rows.rend(); ++row)
        rows.push_back(packRow(*row, picture.bitsPerPixel, 4));
    // Taking the first row's size for all of them requires rows of equal width.
    const DWORD imageSize = rows.empty() ? 0 : DWORD(rows.size() * rows[0].size());
    out.dword(40);
    out.dword(DWORD(picture.width));
    out.dword(DWORD(picture.height));
    out.word(1);
    out.word(WORD(picture.bitsPerPixel));
    out.dword(0); // uncompressed
    out.dword(imageSize);
    out.dword(0);
    out.dword(0);
    out.dword(DWORD(picture.palette.size()));
    out.dword(0);
    // Each entry is stored as blue, green, red and a zero: 0x800000 becomes 00 00 80 00.
    for (const DWORD colour : picture.palette) {
        out.byte(BYTE(colour));
        out.byte(BYTE(colour >> 8));
        out.byte(BYTE(colour >> 16));
        out.byte(0);
    }
    for (const auto& row : rows)
        out.out.insert(out.out.end(), row.begin(), row.end());
    return out.out;
}

std::vector<BYTE> encodeIcon(const Picture& picture, POINT hotSpot)
{
    Writer out;
    // Transparency is decided through the palette, not by a fixed index. With the VGA palette
    // 0xFF00FF is entry 13, so pixels of value 13 get mask bit 1 and colour index 0.
    const auto transparent = [&](BYTE index) {
        return picture.bitsPerPixel != 24 && index < picture.palette.size() &&
               picture.palette[index] == transparentColour;
    };
    std::vector<std::vector<BYTE>> mask, colour;
    for (const auto& row : picture.rows) {
        std::vector<BYTE> maskBits, colours;
        for (const BYTE index : row) {
            maskBits.push_back(transparent(index) ? 1 : 0);
            colours.push_back(transparent(index) ? 0 : index);
        }
        mask.push_back(packRow(maskBits, 1, 2));
        colour.push_back(packRow(colours, picture.bitsPerPixel, 2));
    }
    out.word(WORD(hotSpot.x));
    out.word(WORD(hotSpot.y));
    out.word(WORD(picture.width));
    out.word(WORD(picture.height));
    // This is the row size of the colour image, not of the mask. An icon 32 pixels wide at 4 bits
    // has 16 bytes a row here and 4 in the mask.
    out.word(colour.empty() ? 0 : WORD(colour[0].size()));
    out.byte(1);
    out.byte(BYTE(picture.bitsPerPixel));
    for (const auto& row : mask)
        out.out.insert(out.out.end(), row.begin(), row.end());
    for (const auto& row : colour)
        out.out.insert(out.out.end(), row.begin(), row.end());
    return out.out;
}

std::string codePage1252(std::string_view utf8)
{
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        // C0 and C1 could only begin overlong forms, and F5 upwards would exceed U+10FFFF, so
        // these count as single bytes, like ASCII and stray continuation bytes.
        const std::size_t length = lead < 0xC2 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 1;
        const auto continued = [&] {
            for (std::size_t i = 1; i < length; ++i)
                if ((static_cast<unsigned char>(utf8[at + i]) & 0xC0) != 0x80)
                    return false;
            return true;
        };
        // A byte that starts no sequence stays as it is: the text is in the code page already.
        if (length == 1 || at + length > utf8.size() || !continued()) {
            out += char(lead);
            ++at;
            continue;
        }
        // The mask keeps the payload bits of the lead byte. For E2 82 AC it is 0x0F, leaving 2;
        // adding six bits from each following byte gives 0x82 and then 0x20AC, the euro sign.
        char32_t code = lead & (0x3F >> (length - 1));
        for (std::size_t i = 1; i < length; ++i)
            code = code << 6 | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
        at += length;
        char shown = '?';
        for (int byte = 0x80; byte <= 0xFF; ++byte)
            if (gdi::unicodeOf1252(BYTE(byte)) == code)
                shown = char(byte);
        out += shown;
    }
    return out;
}

void Script::strings(std::initializer_list<std::pair<WORD, std::string_view>> table)
{
    // The cut to 255 bytes lets the length fit the single byte that resources() writes. It comes
    // after the conversion, so it counts code page characters: 200 euro signs are 600 bytes of
    // UTF-8 but stay whole.
    for (const auto& [id, text] : table)
        strings_.emplace_back(id, codePage1252(text).substr(0, 255));
}

void Script::menu(block::ResourceKey id, const std::vector<MenuItem>& items)
{
    resources_.push_back({RT_MENU, std::move(id), encodeMenu(items)});
}

void Script::dialog(block::ResourceKey id, const DialogTemplate& dialog)
{
    resources_.push_back({RT_DIALOG, std::move(id), encodeDialog(dialog)});
}

void Script::bitmap(block::ResourceKey id, const Picture& picture)
{
    resources_.push_back({RT_BITMAP, std::move(id), encodeBitmap(picture)});
}

void Script::icon(block::ResourceKey id, const Picture& picture, POINT hotSpot)
{
    resources_.push_back({RT_ICON, std::move(id), encodeIcon(picture, hotSpot)});
}

void Script::data(block::ResourceKey type, block::ResourceKey id, std::vector<BYTE> bytes)
{
    resources_.push_back({std::move(type), std::move(id), std::move(bytes)});
}

void Script::version(const VersionInfo& info)
{
    // A module keeps one version block, so a later declaration replaces an earlier one, including
    // one added through data().
    std::erase_if(resources_, [](const block::Resource& r) { return r.type == block::ResourceKey(RT_VERSION); });
    resources_.push_back({RT_VERSION, WORD{1}, encodeVersion(info)});
}

std::vector<block::Resource> Script::resources() const
{
    // Strings go sixteen to a block: block n + 1 holds ids 16n to 16n + 15, each a length byte and the text.
    std::map<WORD, std::array<std::string, 16>> blocks;
    std::set<WORD> declared;
    for (const auto& [id, text] : strings_) {
        // Two texts under one id would leave the module with whichever came last: a mistake in the sources.
        if (!declared.insert(id).second)
            throw std::invalid_argument("string " + std::to_string(id) + " is declared twice");
        // Id 100 goes to block key 6, slot 4, and is stored under resource number 7.
        blocks[WORD(id >> 4)][id & 15] = text;
    }
    // Working on a copy leaves the script unchanged, so more can be declared and resources()
    // called again.
    auto all = resources_;
    for (const auto& [number, texts] : blocks) {
        std::vector<BYTE> bytes;
        // All sixteen slots are written, an unused one as a zero length byte, because a string is
        // found by counting past the slots before it.
        for (const auto& text : texts) {
            bytes.push_back(BYTE(text.size()));
            bytes.insert(bytes.end(), text.begin(), text.end());
        }
        all.push_back({RT_STRING, WORD(number + 1), std::move(bytes)});
    }
    return all;
}

Registrar::Registrar(ScriptFunction declare)
{
    all().push_back(declare);
}

std::vector<ScriptFunction>& Registrar::all()
{
    // A function-local static is built on first use, so the list exists even when a Registrar in
    // another source file is constructed before this file's own statics.
    static std::vector<ScriptFunction> functions;
    return functions;
}

Script runDeclaredScripts()
{
    Script script;
    // Since the blocks share one script, an id repeated in two of them is still caught by
    // resources().
    for (const auto declare : Registrar::all())
        declare(script);
    return script;
}

} // namespace win::res
