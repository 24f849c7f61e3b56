/*
 * Turns plain numbers and strings into the resource lists from which the toolkit creates windows,
 * buttons, lists and coloured texts. The creating functions fill a local RES_LIST through
 * setNormalResource, whose running index ends up as the number of entries, and return the handle
 * from BwCreateWindow. Buttons and lists also get their identifier and parent window packed into
 * the user data, which the screen procedures later take apart to choose an action.
 */
#include "src/dos/aligner/nkmisc.h"

#include <cstring>

namespace aligner {

using namespace bw;

namespace {

constexpr short textBackground = 7;

// Resource values are integers of pointer size, so strings, cells and procedures are passed as
// their addresses.
std::intptr_t pointer(const void* p)
{
    return reinterpret_cast<std::intptr_t>(p);
}

} // namespace

// The cells must be initialised, since part of each font byte is kept, and there must be room for
// textCells of them. A null text gives just the end cell.
void StrToCmStr(BwTCmChar* cells, const char* text, short foreground, short background)
{
    int n = 0;
    for (; text && text[n] && n < textCells - 1; ++n) {
        // Keeps the top three bits of the font byte and sets the lower five to 1.
        cells[n].fontByte = static_cast<unsigned char>((cells[n].fontByte & 0xE0) | 1);
        // Foreground goes in the low four bits and background in the high four: 0 on 7 gives 0x70.
        cells[n].colours = static_cast<unsigned char>((foreground & 15) | (background & 15) << 4);
        cells[n].character = static_cast<unsigned char>(text[n]);
    }
    // A default cell ends the text; the limit of 99 characters in the loop reserves its place.
    cells[n] = BwTCmChar{};
}

std::string& StrCatNum(std::string& text, long number)
{
    text += std::to_string(number);
    return text;
}

// Leaves its argument unchanged and returns a new string, where StrCatNum extends the string it is
// given.
std::string StrCopyNum(const std::string& text, long number)
{
    return text + std::to_string(number);
}

// Returns the next free index, so calls can be chained and optional entries skipped without gaps.
// The caller's array must be large enough, as nothing is checked here.
int setNormalResource(RES_LIST* list, int i, short key, std::intptr_t value)
{
    BwSetRes(&list[i], key, value);
    return i + 1;
}

short NKCreateText(short parent, short x, short y, const char* text, short foreground)
{
    // This array ends with the function, so the address put in the list is good only until then.
    BwTCmChar cells[textCells]{};
    StrToCmStr(cells, text, foreground, textBackground);
    RES_LIST list[3];
    int n = setNormalResource(list, 0, BwResX1, x);
    n = setNormalResource(list, n, BwResY1, y);
    n = setNormalResource(list, n, BwResCmText, pointer(cells));
    return BwCreateWindow(BwTypeText, parent, list, short(n));
}

short NKCreateWindow(short parent, short x, short y, short w, short h, const char* subtitle, const char* title)
{
    RES_LIST list[5];
    int n = setNormalResource(list, 0, BwResX1, x);
    n = setNormalResource(list, n, BwResY1, y);
    n = setNormalResource(list, n, BwResX2, x + w);
    // The window is 5 units taller than h, while the line and subtitle are placed by h itself.
    n = setNormalResource(list, n, BwResY2, y + h + 5);
    n = setNormalResource(list, n, BwResText, pointer(title));
    const short window = BwCreateWindow(BwTypeTitleWin2, parent, list, short(n));
    // A negative handle means that the window was not created, so nothing may be placed in it; a
    // null subtitle leaves out both line and text.
    if (window < 0 || !subtitle)
        return window;
    RES_LIST line[4];
    n = setNormalResource(line, 0, BwResX1, 0);
    n = setNormalResource(line, n, BwResY1, h - 20);
    n = setNormalResource(line, n, BwResX2, w);
    n = setNormalResource(line, n, BwResY2, h - 20);
    BwCreateWindow(BwTypeLine, window, line, short(n));
    // Halved as an unsigned 16-bit difference: a subtitle wider than the window lands outside it.
    const auto centred = short(std::uint16_t(w - 8 * short(std::strlen(subtitle))) / 2);
    // With 8 units a character, 10 characters in a width of 400 start at (400 - 80) / 2 = 160. For
    // 20 characters in a width of 100 the difference of -60 becomes 65476, and the text starts at
    // 32738.
    NKCreateText(window, centred, short(h - 15), subtitle, 0);
    return window;
}

short NKCreateButton(short parent, short x, short y, short w, short h, const char* text, short identifier,
                     BwEventProc procedure)
{
    RES_LIST list[7];
    int n = setNormalResource(list, 0, BwResX1, x);
    n = setNormalResource(list, n, BwResY1, y);
    n = setNormalResource(list, n, BwResX2, x + w);
    n = setNormalResource(list, n, BwResY2, y + h);
    n = setNormalResource(list, n, BwResText, pointer(text));
    // The parent goes into the high word, which is how a screen procedure learns the window to
    // erase or destroy.
    n = setNormalResource(list, n, BwResUserData, userData(identifier, parent));
    if (procedure)
        n = setNormalResource(list, n, BwResProc, pointer(reinterpret_cast<const void*>(procedure)));
    return BwCreateWindow(BwTypePushButton, parent, list, short(n));
}

short NKCreateList(short parent, short x, short y, short w, short h, short count, const char* const* items,
                   short selected, short identifier, short kind, BwEventProc procedure)
{
    RES_LIST list[10];
    int n = setNormalResource(list, 0, BwResX1, x);
    n = setNormalResource(list, n, BwResY1, y);
    n = setNormalResource(list, n, BwResX2, x + w);
    n = setNormalResource(list, n, BwResY2, y + h);
    n = setNormalResource(list, n, BwResScrollTotal, count);
    n = setNormalResource(list, n, BwResListItems, pointer(items));
    // The selection is passed only when it is not 0, so for the first entry the widget's own
    // starting value applies.
    if (selected != 0)
        n = setNormalResource(list, n, BwResListValue, selected);
    if (procedure)
        n = setNormalResource(list, n, BwResProc, pointer(reinterpret_cast<const void*>(procedure)));
    n = setNormalResource(list, n, BwResUserData, userData(identifier, parent));
    return BwCreateWindow(kind == 0 ? BwTypePListBox : BwTypeListBox, parent, list, short(n));
}

// The user data is taken ready-made, unlike for buttons and lists, so the high word need not be
// the parent: SelPortProc reads a port number from it.
short NKCreaeteRadioButton(short parent, short x, short y, short group, const char* text, short state, BwLong data,
                           BwEventProc procedure)
{
    RES_LIST list[7];
    int n = setNormalResource(list, 0, BwResX1, x);
    n = setNormalResource(list, n, BwResY1, y);
    n = setNormalResource(list, n, BwResGroupId, group);
    n = setNormalResource(list, n, BwResText, pointer(text));
    n = setNormalResource(list, n, BwResState, state);
    if (data != 0)
        n = setNormalResource(list, n, BwResUserData, data);
    if (procedure)
        n = setNormalResource(list, n, BwResProc, pointer(reinterpret_cast<const void*>(procedure)));
    return BwCreateWindow(BwTypeRadioButton, parent, list, short(n));
}

} // namespace aligner
