#include "src/setup/dosstub/screens.h"

#include "platform/dos/codepage.h"
#include "src/setup/dosstub/console.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace dosstub {

namespace {

constexpr int screenColumns = dos::Vga::textColumns;
constexpr int fullScreenWidth = 70; // a full screen's texts, from column 5
constexpr int boxColumn = 15;       // a message box's frame, 50 columns wide from here
constexpr int boxWidth = 50;
constexpr int boxTopRow = 4;

constexpr std::string_view returnToDos1 = "  Pressione uma tecla qualquer para regressar";
constexpr std::string_view returnToDos2 = " ao indicador do DOS.";

constexpr std::array modelScreen{
    TemplateLine{5, 1, ".%0"},
    TemplateLine{5, 3, "Este programa serve para instalar todos os programas necessários no"},
    TemplateLine{5, 4, "destino especificado."},
    TemplateLine{5, 6, "Seleccione o modelo de impressora apropriado, usando as teclas do"},
    TemplateLine{5, 7, "cursor."},
    TemplateLine{5, 8, ".Pressione %1 para iniciar a instalação."},
    TemplateLine{5, 9, ".(Pressione %2 para cancelar a instalação.)"},
    TemplateLine{5, 10, "┌────────────────────────────────────────────────────────────────────┐"},
    TemplateLine{5, 11, "~│ @│"},
    TemplateLine{5, 12, "~│ @│"},
    TemplateLine{5, 13, "~│ @│"},
    TemplateLine{5, 14, "~│ @│"},
    TemplateLine{5, 15, "~│ @│"},
    TemplateLine{5, 16, "└────────────────────────────────────────────────────────────────────┘"},
};
constexpr std::array destinationScreen{
    TemplateLine{5, 1, ".%0"},
    TemplateLine{5, 3, "Especifique o destino onde pretende que o programa seja instalado."},
    TemplateLine{5, 4, ".Pressione %1 para iniciar a instalação."},
    TemplateLine{5, 5, ".(Pressione %2 para cancelar a instalação.)"},
    TemplateLine{5, 8, "$  [                                                              ]"},
};
constexpr std::array threeLines{
    TemplateLine{17, 5, ".%0"}, TemplateLine{17, 6, ".%1"},        TemplateLine{17, 7, ".%2"},
    TemplateLine{17, 8, ""},    TemplateLine{17, 9, returnToDos1}, TemplateLine{17, 10, returnToDos2},
};
constexpr std::array scriptMissing{
    TemplateLine{17, 5, "Falta o ficheiro OEMSETUP.INF ou não é"},
    TemplateLine{17, 6, "possível lê-lo."},
    TemplateLine{17, 7, ""},
    TemplateLine{17, 8, returnToDos1},
    TemplateLine{17, 9, returnToDos2},
};
constexpr std::array noMemory{
    TemplateLine{17, 5, "O Programa de Instalação não consegue"},
    TemplateLine{17, 6, "disponibilizar memória."},
    TemplateLine{17, 7, "Feche todas as aplicações TSR ou controladores"},
    TemplateLine{17, 8, "e tente novamente."},
    TemplateLine{17, 9, ""},
    TemplateLine{17, 10, returnToDos1},
    TemplateLine{17, 11, returnToDos2},
};
constexpr std::array directoryNotCreated{
    TemplateLine{17, 5, "O Programa de Instalação não consegue criar"},
    TemplateLine{17, 6, "a directoria."},
    TemplateLine{17, 7, "Por favor, verifique o estado do disco de"},
    TemplateLine{17, 8, "destino e repita a operação."},
    TemplateLine{17, 9, ""},
    TemplateLine{17, 10, returnToDos1},
    TemplateLine{17, 11, returnToDos2},
};
constexpr std::array fileNotCopied{
    TemplateLine{17, 5, "O Programa de Instalação não consegue copiar"},
    TemplateLine{17, 6, "o ficheiro."},
    TemplateLine{17, 7, "Reinicie o seu computador e tente novamente."},
    TemplateLine{17, 8, ""},
    TemplateLine{17, 9, returnToDos1},
    TemplateLine{17, 10, returnToDos2},
};
constexpr std::array diskFull{
    TemplateLine{17, 5, "O seu disco não tem espaço suficiente."},
    TemplateLine{17, 6, "Liberte algum espaço e repita a operação."},
    TemplateLine{17, 7, ""},
    TemplateLine{17, 8, returnToDos1},
    TemplateLine{17, 9, returnToDos2},
};
constexpr std::array sourceDamaged{
    TemplateLine{17, 5, "Não há ficheiros na disquete de partida ou"},
    TemplateLine{17, 6, "não é possível reconhecer os formatos dos"},
    TemplateLine{17, 7, " ficheiros."},
    TemplateLine{17, 8, "A sua disquete de instalação pode estar"},
    TemplateLine{17, 9, "danificada."},
    TemplateLine{17, 10, ""},
    TemplateLine{17, 11, returnToDos1},
    TemplateLine{17, 12, returnToDos2},
};
constexpr std::array nothingToInstall{
    TemplateLine{17, 5, "Não existe nenhuma aplicação para ser"},
    TemplateLine{17, 6, "instalada."},
    TemplateLine{17, 7, "Uma opção de instalação dará origem à "},
    TemplateLine{17, 8, "condição, mas não é um erro."},
    TemplateLine{17, 9, ""},
    TemplateLine{17, 10, returnToDos1},
    TemplateLine{17, 11, returnToDos2},
};
constexpr std::array copying{
    TemplateLine{17, 5, "  O Programa de Instalação copia os ficheiros."},
    TemplateLine{17, 6, ""},
    TemplateLine{17, 7, "   Por favor, aguarde..."},
    TemplateLine{17, 8, ""},
    TemplateLine{38, 9, ".%0%"},
};
constexpr std::array insertDiskByFile{
    TemplateLine{17, 5, ".Por favor, insira a disquete que contém %0."},
    TemplateLine{17, 6, ".Se quiser cancelar a instalação,"},
    TemplateLine{17, 7, ".pressione %1."},
    TemplateLine{17, 8, ""},
    TemplateLine{17, 9, "$ [                                           ]"},
};
constexpr std::array insertDiskByName{
    TemplateLine{17, 5, ".Insira a disquete %1 ou que contém %0."},
    TemplateLine{17, 6, "Se quiser cancelar a instalação,"},
    TemplateLine{17, 7, ".pressione %3."},
    TemplateLine{17, 8, ""},
    TemplateLine{17, 9, "$ [                                           ]"},
};
constexpr std::array cancelled{
    TemplateLine{17, 5, ""}, TemplateLine{17, 6, "Instalação anulada."},
    TemplateLine{17, 7, ""}, TemplateLine{17, 8, "  Pressione uma tecla qualquer."},
    TemplateLine{17, 9, ""},
};
constexpr std::array complete{
    TemplateLine{17, 5, ""}, TemplateLine{17, 6, "Instalação completa."},
    TemplateLine{17, 7, ""}, TemplateLine{17, 8, "  Pressione uma tecla qualquer."},
    TemplateLine{17, 9, ""},
};

bool isBox(Screen screen)
{
    return screen != Screen::Model && screen != Screen::Destination;
}

// Replaces %0 to %3 by the arguments; a percent sign before anything else stays.
std::string expandPlaceholders(std::string_view text, std::span<const std::string> arguments)
{
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '%' && at + 1 < text.size() && text[at + 1] >= '0' && text[at + 1] <= '3') {
            const auto index = std::size_t(text[at + 1] - '0');
            if (index < arguments.size())
                out += arguments[index];
            ++at;
            continue;
        }
        out += text[at];
    }
    return out;
}

// A template line as it is drawn: its text in the code page, without the control character.
struct Prepared {
    int column = 0;
    int row = 0;
    char control = 0;
    std::string text;
    bool highlight = false;
};

Prepared prepare(const TemplateLine& line, std::span<const std::string> arguments, std::size_t cut)
{
    Prepared out{line.column, line.row, 0, InCodePage(line.text)};
    if (!out.text.empty() && std::string_view(".$~").find(out.text.front()) != std::string_view::npos) {
        out.control = out.text.front();
        out.text.erase(0, 1);
    }
    if (out.control == '.') {
        out.text = expandPlaceholders(out.text, arguments);
        if (out.text.size() > cut)
            out.text.resize(cut);
    }
    if (!out.text.empty() && out.text.front() == '^') {
        out.highlight = true;
        out.text.erase(0, 1);
    }
    return out;
}

} // namespace

Template TemplateOf(Screen screen)
{
    switch (screen) {
    case Screen::Model:
        return modelScreen;
    case Screen::Destination:
        return destinationScreen;
    case Screen::ThreeLines:
        return threeLines;
    case Screen::ScriptMissing:
        return scriptMissing;
    case Screen::NoMemory:
        return noMemory;
    case Screen::DirectoryNotCreated:
        return directoryNotCreated;
    case Screen::FileNotCopied:
        return fileNotCopied;
    case Screen::DiskFull:
        return diskFull;
    case Screen::SourceDamaged:
        return sourceDamaged;
    case Screen::NothingToInstall:
        return nothingToInstall;
    case Screen::Copying:
        return copying;
    case Screen::InsertDiskByFile:
        return insertDiskByFile;
    case Screen::InsertDiskByName:
        return insertDiskByName;
    case Screen::Cancelled:
        return cancelled;
    case Screen::Complete:
        return complete;
    }
    return {};
}

std::string InCodePage(std::string_view utf8)
{
    const auto bytes = dos::encodeText(utf8, 860);
    if (!bytes)
        throw std::logic_error("a text of the installer has a character outside code page 860");
    return *bytes;
}

void TextScreen::clear()
{
    vga_.setTextMode();
    for (int row = 0; row < dos::Vga::textRows; ++row)
        fill(0, row, screenColumns, ' ', Attribute::Screen);
    hideCursor();
}

void TextScreen::leave()
{
    vga_.setTextMode();
}

void TextScreen::hideCursor()
{
    vga_.setCursorShape(0x20, 0);
}

void TextScreen::showCursorAt(int column, int row)
{
    vga_.setCursorShape(14, 15);
    vga_.setCursorPosition(column, row);
}

void TextScreen::put(int column, int row, std::string_view bytes, std::uint8_t attribute)
{
    if (row < 0 || row >= dos::Vga::textRows)
        return;
    for (const char byte : bytes) {
        if (column >= screenColumns)
            break;
        if (column >= 0)
            vga_.cell(column, row) = {std::uint8_t(byte), attribute};
        ++column;
    }
}

void TextScreen::fill(int column, int row, int count, char character, std::uint8_t attribute)
{
    put(column, row, std::string(std::size_t(std::max(count, 0)), character), attribute);
}

TextScreen::Snapshot TextScreen::save() const
{
    Snapshot cells;
    for (int row = 0; row < dos::Vga::textRows; ++row)
        for (int column = 0; column < screenColumns; ++column)
            cells.push_back(vga_.cell(column, row));
    return cells;
}

void TextScreen::restore(const Snapshot& saved)
{
    std::size_t at = 0;
    for (int row = 0; row < dos::Vga::textRows; ++row)
        for (int column = 0; column < screenColumns && at < saved.size(); ++column)
            vga_.cell(column, row) = saved[at++];
}

DrawnTemplate TextScreen::draw(Screen screen, std::span<const std::string> arguments)
{
    const bool boxed = isBox(screen);
    std::vector<Prepared> lines;
    // Full screens cut an expanded text at their 70 columns; a box grows to hold it (below), up to the screen's width.
    const auto cut = std::size_t(boxed ? screenColumns - 4 : fullScreenWidth);
    for (const auto& line : TemplateOf(screen))
        lines.push_back(prepare(line, arguments, cut));

    // A box is 50 columns wide; one whose text runs longer grows, centred, rather than lose the end of the text.
    int shift = 0;
    std::uint8_t attribute = Attribute::Screen;
    if (boxed) {
        std::size_t longest = 0;
        for (const auto& line : lines)
            longest = std::max(longest, std::size_t(line.column - boxColumn) + line.text.size() + 2);
        const int width = std::max(boxWidth, int(longest));
        const int left = width == boxWidth ? boxColumn : (screenColumns - width) / 2;
        shift = left - boxColumn;
        attribute = Attribute::Box;
        int bottom = boxTopRow;
        for (const auto& line : lines)
            bottom = std::max(bottom, line.row + 1);
        const std::string horizontal = InCodePage("═");
        std::string top = InCodePage("╔"), lower = InCodePage("╚");
        for (int k = 0; k < width - 2; ++k) {
            top += horizontal;
            lower += horizontal;
        }
        top += InCodePage("╗");
        lower += InCodePage("╝");
        put(left, boxTopRow, top, attribute);
        put(left, bottom, lower, attribute);
        for (int row = boxTopRow + 1; row < bottom; ++row) {
            put(left, row, InCodePage("║"), attribute);
            fill(left + 1, row, width - 2, ' ', attribute);
            put(left + width - 1, row, InCodePage("║"), attribute);
        }
    }

    DrawnTemplate drawn;
    for (const auto& line : lines) {
        int column = line.column == 255 ? 5 + (fullScreenWidth - int(line.text.size())) / 2 : line.column + shift;
        if (line.control == '~') {
            const auto at = line.text.find('@');
            const std::string left = line.text.substr(0, at);
            const std::string right = at == std::string::npos ? "" : line.text.substr(at + 1);
            const int rightColumn = column + fullScreenWidth - int(right.size());
            put(column, line.row, left, attribute);
            put(rightColumn, line.row, right, attribute);
            drawn.list.rows.push_back(line.row);
            drawn.list.column = column;
            drawn.list.textColumn = column + int(left.size());
            drawn.list.textWidth = rightColumn - drawn.list.textColumn;
            continue;
        }
        put(column, line.row, line.text, line.highlight ? Attribute::Highlight : attribute);
        if (line.control == '$') {
            const auto open = line.text.find('[');
            const auto close = line.text.rfind(']');
            if (open != std::string::npos && close != std::string::npos && close > open)
                drawn.field = Field{column + int(open) + 1, line.row, int(close - open - 1),
                                    boxed ? Attribute::BoxField : Attribute::Highlight};
        }
    }
    return drawn;
}

std::optional<std::string> EditField(Console& console, TextScreen& screen, const Field& field, std::string text,
                                     std::size_t limit)
{
    if (text.size() > limit)
        text.resize(limit);
    std::size_t cursor = text.size();
    std::size_t first = 0; // the first character the field shows
    for (;;) {
        if (cursor < first)
            first = cursor;
        if (cursor >= first + std::size_t(field.width))
            first = cursor - std::size_t(field.width) + 1;
        const std::string shown = text.substr(std::min(first, text.size()), std::size_t(field.width));
        screen.fill(field.column, field.row, field.width, ' ', field.attribute);
        screen.put(field.column, field.row, shown, field.attribute);
        screen.showCursorAt(field.column + int(cursor - first), field.row);

        const std::uint16_t key = console.readKey();
        switch (key) {
        case KeyEnter:
            screen.hideCursor();
            return text;
        case KeyEscape:
            screen.hideCursor();
            return std::nullopt;
        case KeyBackspace:
            if (cursor > 0)
                text.erase(--cursor, 1);
            break;
        case KeyDelete:
            if (cursor < text.size())
                text.erase(cursor, 1);
            break;
        case KeyLeft:
            if (cursor > 0)
                --cursor;
            break;
        case KeyRight:
            if (cursor < text.size())
                ++cursor;
            break;
        case KeyHome:
            cursor = 0;
            break;
        case KeyEnd:
            cursor = text.size();
            break;
        default:
            if (key >= 32 && key <= 0xFF && key != 127 && text.size() < limit)
                text.insert(cursor++, 1, char(key));
            break;
        }
    }
}

std::optional<std::size_t> ChooseFromList(Console& console, TextScreen& screen, const ListRows& list,
                                          std::span<const std::string> names)
{
    const std::size_t visible = list.rows.size();
    std::size_t top = 0;     // the model in the first row
    std::size_t current = 0; // the highlighted model
    for (;;) {
        for (std::size_t k = 0; k < visible; ++k) {
            const std::size_t index = top + k;
            const auto attribute = index == current ? Attribute::Highlight : Attribute::Screen;
            screen.fill(list.textColumn, list.rows[k], list.textWidth, ' ', attribute);
            if (index < names.size())
                screen.put(list.textColumn, list.rows[k], names[index].substr(0, std::size_t(list.textWidth - 1)),
                           attribute);
            else
                screen.fill(list.textColumn, list.rows[k], list.textWidth, ' ', Attribute::Screen);
        }
        switch (console.readKey()) {
        case KeyEnter:
            return current;
        case KeyEscape:
            return std::nullopt;
        case KeyUp:
            if (current > 0) {
                --current;
                top = std::min(top, current);
            }
            break;
        case KeyDown:
            if (current + 1 < names.size()) {
                ++current;
                if (current >= top + visible)
                    top = current - visible + 1;
            }
            break;
        default:
            break;
        }
    }
}

void ShowMessage(Console& console, TextScreen& screen, Screen message, std::span<const std::string> arguments)
{
    const auto saved = screen.save();
    screen.draw(message, arguments);
    console.flushKeys();
    console.readKey();
    screen.restore(saved);
}

} // namespace dosstub
