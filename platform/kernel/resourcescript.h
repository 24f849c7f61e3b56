// Declaring a module's resources in C++: string tables, menus, dialogs, bitmaps, icons, raw data and the version
// block, turned into the exact bytes that the 16-bit resource formats have.
//
// A module's resource source declares them in one or more CORVEX_RESOURCES blocks, sharing the ids with the code:
//
//     CORVEX_RESOURCES
//     {
//         script.strings({{IDS_TITLE, "Spool Manager"}, {IDS_READY, "Ready"}});
//         script.dialog(IDD_ABOUT, aboutDialog());
//         script.data(270, 5, halftoneTable());
//     }
//
// The build compiles these sources into a small program that writes the resources out, and the module packer puts
// them into the module's data block. The template builders are also used at run time to make dialogs from memory.
#pragma once

#include "platform/kernel/moduleblock.h"
#include "platform/kernel/version.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace win {

inline constexpr WORD RT_CURSOR = 1;
inline constexpr WORD RT_BITMAP = 2;
inline constexpr WORD RT_ICON = 3;
inline constexpr WORD RT_MENU = 4;
inline constexpr WORD RT_DIALOG = 5;
inline constexpr WORD RT_STRING = 6;
inline constexpr WORD RT_ACCELERATOR = 9;
inline constexpr WORD RT_RCDATA = 10;
inline constexpr WORD RT_VERSION = 16;

} // namespace win

namespace win::res {

// ---- menus ----

inline constexpr WORD MF_GRAYED = 0x0001;
inline constexpr WORD MF_DISABLED = 0x0002;
inline constexpr WORD MF_CHECKED = 0x0008;
inline constexpr WORD MF_POPUP = 0x0010;
inline constexpr WORD MF_SEPARATOR = 0x0800;
inline constexpr WORD MF_END = 0x0080;

struct MenuItem {
    std::string text; // empty with id 0: a separator
    WORD id = 0;
    WORD flags = 0;
    std::vector<MenuItem> popup; // a popup's items; a popup has no id
};

MenuItem item(std::string text, WORD id, WORD flags = 0);
MenuItem popup(std::string text, std::vector<MenuItem> items, WORD flags = 0);
MenuItem separator();

std::vector<BYTE> encodeMenu(const std::vector<MenuItem>& items);

// ---- dialogs ----

// The classes that a dialog template names by a single byte.
enum class ControlClass : BYTE {
    Button = 0x80,
    Edit = 0x81,
    Static = 0x82,
    ListBox = 0x83,
    ScrollBar = 0x84,
    ComboBox = 0x85
};

inline constexpr DWORD DS_SETFONT = 0x00000040;

struct DialogItem {
    INT x = 0, y = 0, cx = 0, cy = 0; // dialog units
    WORD id = 0;
    DWORD style = 0;
    std::variant<ControlClass, std::string> control = ControlClass::Static;
    std::variant<std::string, WORD> text; // a text, or the ordinal of a resource (a static's icon)
    std::vector<BYTE> extra;
    bool operator==(const DialogItem&) const = default;
};

struct DialogTemplate {
    DWORD style = 0; // DS_SETFONT is added when a font is given
    INT x = 0, y = 0, cx = 0, cy = 0;
    std::variant<std::string, WORD> menu; // empty text: none
    std::string className;                // empty: the dialog class
    std::string caption;
    WORD pointSize = 0; // with a face name: the dialog's font
    std::string faceName;
    std::vector<DialogItem> items;
    bool operator==(const DialogTemplate&) const = default;
};

// The template in the 16-bit form: style, item count, position and size, menu, class, caption, font, then the items.
std::vector<BYTE> encodeDialog(const DialogTemplate& dialog);
// Reads a template made by encodeDialog or found in a module. Empty when the bytes are short or malformed.
std::optional<DialogTemplate> decodeDialog(std::span<const BYTE> bytes);

// ---- pictures ----

// A device-independent bitmap as a bitmap resource holds it: a 40-byte BITMAPINFOHEADER, the colour table and rows
// bottom up, each padded to 4 bytes. Pixels are indices for 1, 4 and 8 bits a pixel, BGR for 24.
struct Picture {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 24;
    std::vector<DWORD> palette;          // 0x00RRGGBB, for 1, 4 and 8 bits
    std::vector<std::vector<BYTE>> rows; // top down; one index or three bytes (R, G, B) a pixel
};

// Reads a PNG drawn for the resource; with 1 or 4 bits a pixel its colours are mapped to the nearest colour of the
// black-and-white or the 16-colour VGA palette, with 8 bits each distinct colour gets an entry (at most 256).
std::optional<Picture> pictureFromPng(const std::filesystem::path& file, int bitsPerPixel);
std::vector<BYTE> encodeBitmap(const Picture& picture);

// An icon as the 16-bit system holds it once loaded: a 12-byte header (hot spot x and y, width, height, bytes per
// row, all 16-bit; planes and bits per pixel, 8-bit each), the monochrome AND mask, then the colour image, rows top
// down and padded to 16 bits. Pixels of the transparent colour have their mask bit set and colour 0.
inline constexpr DWORD transparentColour = 0xFF00FF;
std::vector<BYTE> encodeIcon(const Picture& picture, POINT hotSpot = {});

// ---- the script ----

// Texts are written in UTF-8 and kept in code page 1252, as the system shows them; a character that the code page
// lacks becomes "?", and a byte that begins no UTF-8 sequence stays, so text in the code page already passes as it is.
std::string codePage1252(std::string_view utf8);

class Script {
public:
    // The texts are converted to code page 1252.
    void strings(std::initializer_list<std::pair<WORD, std::string_view>> table);
    void menu(block::ResourceKey id, const std::vector<MenuItem>& items);
    void dialog(block::ResourceKey id, const DialogTemplate& dialog);
    void bitmap(block::ResourceKey id, const Picture& picture);
    void icon(block::ResourceKey id, const Picture& picture, POINT hotSpot = {});
    void data(block::ResourceKey type, block::ResourceKey id, std::vector<BYTE> bytes);
    void version(const VersionInfo& info);

    // The resources declared so far; string tables are grouped into their blocks of 16 here.
    std::vector<block::Resource> resources() const;

private:
    std::vector<block::Resource> resources_;
    std::vector<std::pair<WORD, std::string>> strings_;
};

using ScriptFunction = void (*)(Script&);

// Collects the CORVEX_RESOURCES blocks of a resource program.
struct Registrar {
    explicit Registrar(ScriptFunction declare);
    static std::vector<ScriptFunction>& all();
};

// Runs every declared block into one script.
Script runDeclaredScripts();

} // namespace win::res

#define CORVEX_RES_CAT2(a, b) a##b
#define CORVEX_RES_CAT(a, b) CORVEX_RES_CAT2(a, b)
#define CORVEX_RESOURCES                                                                                               \
    static void CORVEX_RES_CAT(corvexResources, __LINE__)(win::res::Script & script);                                  \
    static const win::res::Registrar CORVEX_RES_CAT(corvexRegistrar,                                                   \
                                                    __LINE__){&CORVEX_RES_CAT(corvexResources, __LINE__)};             \
    static void CORVEX_RES_CAT(corvexResources, __LINE__)([[maybe_unused]] win::res::Script & script)
