// The installer's text screens: each is a template of lines placed by column and row, whose texts begin with a
// control character that says how to draw them; message boxes are framed templates drawn over the screen and taken
// away again. Texts are written here in UTF-8 and shown in code page 860.
//
// Control characters at the start of a text: "." the text holds placeholders %0 to %3 for the screen's arguments;
// "$" an input field, the rest drawn as its frame and the field edited between "[" and "]"; "~" a row of the list,
// whose text the list fills in where "@" stands. An expanded text that starts with "^" is drawn highlighted.
#pragma once

#include "platform/dos/vga.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dosstub {

class Console;

struct TemplateLine {
    std::uint8_t column; // 255 centres the line on the 70 columns of a full screen
    std::uint8_t row;
    std::string_view text;
};
using Template = std::span<const TemplateLine>;

enum class Screen {
    Model,
    Destination,
    ThreeLines,
    ScriptMissing,
    NoMemory,
    DirectoryNotCreated,
    FileNotCopied,
    DiskFull,
    SourceDamaged,
    NothingToInstall,
    Copying,
    InsertDiskByFile,
    InsertDiskByName,
    Cancelled,
    Complete,
};

Template TemplateOf(Screen screen);

// The title the script gives none: stored cut, as the installer has always shown it.
inline constexpr std::string_view DefaultTitle = "Programa de Instalação do Controlador de Impress";

namespace Attribute {
constexpr std::uint8_t Screen = 0x1F;    // white on blue
constexpr std::uint8_t Highlight = 0x70; // black on light grey
constexpr std::uint8_t Box = 0x70;
constexpr std::uint8_t BoxField = 0x1F;
} // namespace Attribute

// An input field: where its text goes and how many columns it shows.
struct Field {
    int column = 0;
    int row = 0;
    int width = 0;
    std::uint8_t attribute = Attribute::Highlight;
};

// The list rows of a drawn template: where each row's frame starts and where its text goes.
struct ListRows {
    std::vector<int> rows;
    int column = 0;     // the row's left frame
    int textColumn = 0; // where the "@" stood
    int textWidth = 0;  // up to the right frame
};

struct DrawnTemplate {
    std::optional<Field> field;
    ListRows list;
};

// The text screen of the adapter in 80 x 25 text mode.
class TextScreen {
public:
    explicit TextScreen(dos::Vga& vga) : vga_(vga) {}

    // Sets the text mode anew, painted in the screen's colours, with the cursor hidden.
    void clear();
    // Back to the plain text mode DOS had, cursor shown.
    void leave();
    void hideCursor();
    void showCursorAt(int column, int row);

    // Bytes of the code page at a place, cut at the screen's right edge.
    void put(int column, int row, std::string_view bytes, std::uint8_t attribute);
    void fill(int column, int row, int count, char character, std::uint8_t attribute);

    using Snapshot = std::vector<dos::Vga::TextCell>;
    Snapshot save() const;
    void restore(const Snapshot& saved);

    // Draws a full screen, or a message box framed over what is there.
    DrawnTemplate draw(Screen screen, std::span<const std::string> arguments);

private:
    dos::Vga& vga_;
};

// A text of the program in code page 860.
std::string InCodePage(std::string_view utf8);

// Edits the text in the field: printable keys insert, Backspace and Del delete, Left, Right, Home and End move. The
// text on Enter, none on Esc.
std::optional<std::string> EditField(Console& console, TextScreen& screen, const Field& field, std::string text,
                                     std::size_t limit);

// Lets the user pick one of the names in the list rows with Up and Down: the index on Enter, none on Esc.
std::optional<std::size_t> ChooseFromList(Console& console, TextScreen& screen, const ListRows& list,
                                          std::span<const std::string> names);

// Draws a message box, empties the keyboard, waits for a key and takes the box away again.
void ShowMessage(Console& console, TextScreen& screen, Screen message, std::span<const std::string> arguments = {});

} // namespace dosstub
