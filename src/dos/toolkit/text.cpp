/*
 * Holds the text side of the widgets: owned plain and coloured strings, their colours and font,
 * and the editor behind TextBox. Settings travel as key/value lists through setResources and
 * getResources, where unknown keys are skipped and changes are reported by OR-ing flags into the
 * caller's byte. TextBox passes keys to EditBase::edit, which changes the buffer, scrolls by
 * moving start, and redraws. A focused TextBox shows either reversed text (plain 0) or a caret
 * (plain 1), and each switch of plain must go with one call of gc.reverse().
 */
#include "src/dos/toolkit/text.h"

#include "src/dos/toolkit/comfunc.h"
#include "src/dos/toolkit/group.h"
#include "src/dos/toolkit/winapi.h"

#include <cstring>
#include <new>

namespace bw {

namespace {

bool isControl(unsigned char c)
{
    return c < 32 || c == 127;
}

} // namespace

// The holder must contain null or an array from new[], since the old text is deleted. Null text
// empties the holder. If allocation fails the old text is lost as well: the holder becomes null
// and the result is -1.
short BwSetText(char** holder, const char* text)
{
    // The copy is made before the old text goes: the caller may hand back the pointer it read from us.
    char* copy = nullptr;
    if (text) {
        copy = new (std::nothrow) char[std::strlen(text) + 1];
        if (!copy) {
            delete[] * holder;
            *holder = nullptr;
            return -1;
        }
        std::strcpy(copy, text);
    }
    delete[] * holder;
    *holder = copy;
    return 0;
}

// The string ends at the first cell whose character is 0; a null pointer counts as empty.
short BwCmStrLen(const BwTCmChar* cells)
{
    short n = 0;
    while (cells && cells[n].character != 0)
        ++n;
    return n;
}

// Copies the ending cell too, so the destination needs room for length + 1 cells. The source must
// not be null.
void BwCmStrCpy(BwTCmChar* destination, const BwTCmChar* source)
{
    const short n = BwCmStrLen(source);
    std::memcpy(destination, source, sizeof(BwTCmChar) * std::size_t(n + 1));
}

short BwCmSetText(BwTCmChar** holder, const BwTCmChar* cells)
{
    BwTCmChar* copy = nullptr;
    if (cells) {
        copy = new (std::nothrow) BwTCmChar[std::size_t(BwCmStrLen(cells) + 1)];
        if (!copy) {
            delete[] * holder;
            *holder = nullptr;
            return -1;
        }
        BwCmStrCpy(copy, cells);
    }
    delete[] * holder;
    *holder = copy;
    return 0;
}

short T_GC::setResources(RES_LIST* list, int count, char* changed)
{
    for (int i = 0; i < count; ++i) {
        const auto v = list[i].value;
        bool differs = false;
        switch (list[i].key) {
        case BwResTextColor:
            differs = v != textColor;
            textColor = short(v);
            break;
        case BwResTextBackColor:
            differs = v != textBackColor;
            textBackColor = short(v);
            break;
        case BwResFont:
            differs = v != font;
            font = static_cast<unsigned char>(v);
            break;
        default:
            break;
        }
        if (differs && changed)
            *changed |= BwChangedContent;
    }
    return 0;
}

short T_GC::getResources(RES_LIST* list, int count) const
{
    for (int i = 0; i < count; ++i) {
        if (list[i].key == BwResTextColor)
            list[i].value = textColor;
        else if (list[i].key == BwResTextBackColor)
            list[i].value = textBackColor;
        else if (list[i].key == BwResFont)
            list[i].value = font;
    }
    return 0;
}

short TextBase::setResources(RES_LIST* list, int count, char* changed)
{
    gc.setResources(list, count, changed);
    for (int i = 0; i < count; ++i)
        if (list[i].key == BwResText) {
            if (changed)
                *changed |= BwChangedContent;
            // The change flag is set before the copy and without comparing, so setting the same
            // text again still reports changed content.
            if (BwSetText(&text, reinterpret_cast<const char*>(list[i].value)) != 0)
                return -1;
        }
    return 0;
}

short TextBase::getResources(RES_LIST* list, int count) const
{
    gc.getResources(list, count);
    // Hands out the stored pointer, not a copy; the next BwResText set deletes what it points to.
    for (int i = 0; i < count; ++i)
        if (list[i].key == BwResText)
            list[i].value = reinterpret_cast<std::intptr_t>(text);
    return 0;
}

short CmTextBase::setResources(RES_LIST* list, int count, char* changed)
{
    for (int i = 0; i < count; ++i)
        if (list[i].key == BwResCmText) {
            if (changed)
                *changed |= BwChangedContent;
            if (BwCmSetText(&cells, reinterpret_cast<const BwTCmChar*>(list[i].value)) != 0)
                return -1;
        }
    return 0;
}

short CmTextBase::getResources(RES_LIST* list, int count) const
{
    for (int i = 0; i < count; ++i)
        if (list[i].key == BwResCmText)
            list[i].value = reinterpret_cast<std::intptr_t>(cells);
    return 0;
}

// EditBase

int EditBase::length() const
{
    return int(std::strlen(buffer));
}

// An owner that is not a FocusTool counts as editable.
bool EditBase::editable() const
{
    const auto* control = dynamic_cast<const FocusTool*>(owner);
    return !control || control->editable == 1;
}

short EditBase::setResources(RES_LIST* list, int count, char*)
{
    for (int i = 0; i < count; ++i) {
        const auto v = list[i].value;
        switch (list[i].key) {
        case BwResPassword:
            password = short(v);
            break;
        case BwResMaxLength:
            maxLength = static_cast<unsigned char>(v);
            break;
        case BwResCursor:
            // The cursor is held to the current text length, so it cannot land beyond the
            // terminator.
            cursor = static_cast<unsigned char>(std::min<std::intptr_t>(v, length()));
            if (cursor == 0)
                start = 0;
            break;
        case BwResAlign:
            align = static_cast<unsigned char>(v);
            break;
        default:
            break;
        }
    }
    return 0;
}

short EditBase::getResources(RES_LIST* list, int count) const
{
    for (int i = 0; i < count; ++i) {
        if (list[i].key == BwResPassword)
            list[i].value = password;
        else if (list[i].key == BwResMaxLength)
            list[i].value = maxLength;
        else if (list[i].key == BwResCursor)
            list[i].value = cursor;
    }
    return 0;
}

// Lays out the text from start onwards in rows, leaving 4 pixels free at each side. A row ends
// when its columns are full or at character 13, which is consumed and not shown. With a width of
// 88 and 8-pixel characters there are 80 / 8 = 10 columns.
void EditBase::draw(bool disabled)
{
    short w = 0, h = 0;
    BwGetCharSize(owner->font, char(gc.font), &w, &h);
    const short width = owner->areaWidth(), height = owner->areaHigh();
    if (width - 8 < w)
        return;
    const int columns = (width - 8) / w;
    const int rows = std::max(1, height / h);
    char shown[257];
    const int total = length();
    int n = 0;
    for (int i = start; i < total; ++i)
        shown[n++] = password ? '*' : buffer[i];
    shown[n] = 0;
    const char* text = shown;
    for (int row = 0; row < rows && *text; ++row) {
        char line[257];
        int k = 0;
        while (*text && k < columns) {
            if (*text == 13) {
                ++text;
                break;
            }
            line[k++] = *text++;
        }
        line[k] = 0;
        const rect band{4, short(row * h), short(width - 5), short(row * h + h - 1)};
        BwDrawLabel(owner, band, char(gc.font), disabled ? BwInvalidColor : gc.textColor, gc.textBackColor, line,
                    char(align));
    }
}

// Draws the caret as an xor line, so it has to be removed while cursor, start and the text still
// have the values that placed it. That is why edit() calls eraseCursol before it changes them.
void EditBase::dispCursol()
{
    if (!editable())
        return;
    short w = 0, h = 0;
    BwGetCharSize(owner->font, char(gc.font), &w, &h);
    const short width = owner->areaWidth();
    if (width < 8 + w)
        return;
    const int c = (width - 8) / w;
    int n = cursor - start, row = 0;
    // The comparison is strict so that a caret after the last column stays at the end of its row:
    // with 10 columns, offset 20 gives row 1, column 10, not row 2, column 0.
    while (n > c) {
        n -= c;
        ++row;
    }
    short x = short(w * n + 4);
    if (align == Centred || align == Right) {
        if (cursor - start == capacity)
            n = c;
        const int total = length();
        // From here n counts the characters to the right of the caret. With 7 characters, 10
        // columns and the caret after 3, n is 4; at width 88 and 8-pixel characters x is 88 - 36 =
        // 52.
        n = total < (row + 1) * c ? (total % c) - n : c - n;
        x = short(width - (w * n + 4));
    }
    BwSetMode(1);
    BwSetColor(BwXorWinColor, 0);
    BwSetLineStyle(0, 1);
    BwLine(owner, {x, short(row * h + 1), x, short((row + 1) * h - 2)});
    BwSetMode(0);
}

// True when the view must scroll to show the cursor. With start 0 and capacity 10, cursor 11 is
// out of view, while 10 is still the place after the last column; centred and right-aligned text
// scrolls at 10 too if more text follows.
bool EditBase::isThereCursol() const
{
    if (start + capacity < cursor)
        return true;
    return (align == Centred || align == Right) && start + capacity == cursor && buffer[cursor] != 0;
}

// Scrolls just far enough to put the cursor after the last column: cursor 11 with capacity 10
// gives start 1.
void EditBase::modifyStart()
{
    start = static_cast<unsigned char>(std::max(0, cursor - capacity));
    if (buffer[cursor] == 0)
        clear();
}

void EditBase::clear()
{
    if (!owner->parent)
        return;
    // A transparent field has no background of its own, so the parent repaints that area.
    if (owner->transparent) {
        rect r;
        owner->getRect(&r);
        owner->parent->expose(r);
        return;
    }
    // Drawing through the parent already follows its scroll offsets.
    BwDrawBackGround(owner->parent, owner->area, owner->fillPattern, owner->backColor, 4);
}

// Returns 0 when the key is dealt with and -1 when it is refused: a control character other than
// 13, or a full buffer. In a read-only field the arrows still move the cursor, while other keys
// return 0 and change nothing.
short EditBase::edit(int key)
{
    const bool mayEdit = editable();
    const int total = length();
    switch (key) {
    case BwKeyBackspace:
        if (mayEdit && cursor > 0) {
            eraseCursol();
            --cursor;
            // The count takes in the terminator: deleting the last of 5 characters moves 1 byte.
            std::memmove(buffer + cursor, buffer + cursor + 1, std::size_t(total - cursor));
            if (cursor < start)
                start = cursor;
            if (align == Right && length() - start < capacity)
                start = 0;
            clear();
            draw(false);
            dispCursol();
        }
        return 0;
    case BwKeyDelete:
        if (mayEdit && buffer[cursor] != 0) {
            eraseCursol();
            std::memmove(buffer + cursor, buffer + cursor + 1, std::size_t(total - cursor));
            if (align == Right && length() - start < capacity)
                start = 0;
            clear();
            draw(false);
            dispCursol();
        }
        return 0;
    case BwKeyLeft:
        if (cursor > 0) {
            eraseCursol();
            --cursor;
            if (cursor < start) {
                start = cursor;
                clear();
                draw(false);
            }
            dispCursol();
        }
        return 0;
    case BwKeyRight:
        eraseCursol();
        if (buffer[cursor] != 0 && cursor + 1 <= maxLength)
            ++cursor;
        if (isThereCursol()) {
            modifyStart();
            draw(false);
        }
        dispCursol();
        return 0;
    default:
        break;
    }
    if (!mayEdit)
        return 0;
    const unsigned char c = static_cast<unsigned char>(key & 0xFF);
    // 13 is let through because draw() breaks the row at it.
    if (isControl(c) && c != 13)
        return -1;
    if (total >= maxLength)
        return -1;
    eraseCursol();
    // Opens a gap and moves the terminator along: 5 characters with the cursor at 2 move 4 bytes.
    // The length check above keeps the result within maxLength.
    std::memmove(buffer + cursor + 1, buffer + cursor, std::size_t(total - cursor + 1));
    buffer[cursor] = char(c);
    if (cursor < maxLength)
        ++cursor;
    if (isThereCursol())
        modifyStart();
    draw(false);
    dispCursol();
    return 0;
}

// The order matters: the base call sets maxLength before the text is cut to it, and the font is
// set before capacity is worked out from its character size. Text in the list also puts the cursor
// at its end, overriding a BwResCursor in the same list.
short EditText::setResources(RES_LIST* list, int count, char* changed)
{
    EditBase::setResources(list, count, changed);
    gc.setResources(list, count, changed);
    if (owner) {
        short w = 0, h = 0;
        BwGetCharSize(owner->font, char(gc.font), &w, &h);
        const int columns = std::max(0, (owner->areaWidth() - 8) / w);
        const int rows = (owner->areaHigh() - 1) / h;
        int fit = columns;
        // 10 columns and 2 rows give a capacity of 20; an area too low for a whole row still
        // counts as one.
        if (rows != 0)
            fit = columns * rows;
        capacity = static_cast<unsigned char>(std::min(fit, 255));
    }
    for (int i = 0; i < count; ++i)
        if (list[i].key == BwResText) {
            const char* text = reinterpret_cast<const char*>(list[i].value);
            const std::size_t n = text ? std::min(std::strlen(text), std::size_t(maxLength)) : 0;
            // getResources hands out this very buffer, so the caller's text may overlap it;
            // memmove allows that.
            std::memmove(buffer, text ? text : "", n);
            buffer[n] = 0;
            cursor = static_cast<unsigned char>(n);
            start = 0;
            if (changed)
                *changed |= BwChangedContent;
        }
    return 0;
}

short EditText::getResources(RES_LIST* list, int count) const
{
    EditBase::getResources(list, count);
    gc.getResources(list, count);
    for (int i = 0; i < count; ++i)
        if (list[i].key == BwResText)
            list[i].value = reinterpret_cast<std::intptr_t>(buffer);
    return 0;
}

// TextBox

TextBox::TextBox(short h, Group* p, RES_LIST* list, int count)
{
    // The owner is set before init because the editor reads the font and area through it.
    edit.owner = this;
    FocusTool::init(h, p, list, count);
}

short TextBox::setResources(RES_LIST* list, int count, char* changed)
{
    // The widget's own settings go first, since the editor derives its capacity from the owner's
    // area and font.
    if (FocusTool::setResources(list, count, changed) != 0 || edit.setResources(list, count, changed) != 0)
        return -1;
    // Empty text has nothing to show reversed, so the field goes back to caret mode.
    if (plain == 0 && edit.length() == 0) {
        edit.gc.reverse();
        plain = 1;
    }
    return 0;
}

short TextBox::getResources(RES_LIST* list, int count)
{
    if (FocusTool::getResources(list, count) != 0)
        return -1;
    return edit.getResources(list, count);
}

// Climbs to the ancestor directly under ShellPtr and passes it to the shell with the field's
// rectangle, as focus changes repaint the field on their own.
void TextBox::repaintWindowsAbove()
{
    if (!parent || !ShellPtr)
        return;
    rect r;
    getRect(&r);
    Core* window = this;
    while (window->parent && window->parent != ShellPtr)
        window = window->parent;
    ShellPtr->overdraw(window, r);
}

// A disabled field passes the focus on. Existing editable text is shown reversed, without a caret,
// so that the next key can replace it.
void TextBox::focusIn()
{
    if (disabled) {
        nextField();
        return;
    }
    if (edit.length() > 0 && editable == 1) {
        plain = 0;
        edit.gc.reverse();
        draw();
    } else
        edit.dispCursol();
    repaintWindowsAbove();
}

void TextBox::focusOut()
{
    if (plain == 1)
        edit.eraseCursol();
    else {
        plain = 1;
        edit.gc.reverse();
        draw();
    }
    repaintWindowsAbove();
}

void TextBox::select(pos)
{
    if (!disabled && parent)
        parent->getFocus(this);
}

// The base class sees the key first, and 0 from it means the key is used up. Enter and
// BwKeyAltAlone are returned as -1 without touching the text.
short TextBox::keyPress(int key)
{
    if (FocusTool::keyPress(key) == 0)
        return 0;
    if (key == BwKeyEnter || key == BwKeyAltAlone)
        return -1;
    if (plain == 0) {
        edit.gc.reverse();
        // The first key on reversed text replaces it: typing x over abc leaves x. Left and right
        // keep the text and only end the reversed state.
        if (key != BwKeyLeft && key != BwKeyRight) {
            edit.buffer[0] = 0;
            edit.cursor = edit.start = 0;
            edit.clear();
        }
        // Set before draw() so that the caret is on the screen when edit() starts by erasing it.
        plain = 1;
        draw();
    }
    return edit.edit(key);
}

void TextBox::draw()
{
    if (!parent)
        return;
    if (!transparent)
        BwDrawBackGround(parent, area, fillPattern, backColor, 4);
    if (!noBorder)
        BwShadow(parent, area, borderWidth, 0, 0, 0);
    edit.draw(disabled != 0);
    // The caret comes last, on top of the finished text, because it is combined with the pixels
    // already there.
    if (focused() && plain == 1)
        edit.dispCursol();
}

} // namespace bw
