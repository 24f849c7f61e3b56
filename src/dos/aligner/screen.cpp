/*
 * Builds the utility's windows from lines of the message table, displays them and leaves their
 * events to the procedure passed in. The builders return the window handle, except
 * PrinterCheckMWIN, which only tells whether it had to show a message. Handles of the information
 * lines, port names and pattern labels stay in app after a builder returns; the two destroy
 * functions clear the names and labels. Padding and count substitution are done in place, so they
 * change the table's own text.
 */
#include "src/dos/aligner/screen.h"

#include "src/dos/aligner/aligner.h"
#include "src/dos/aligner/nkmisc.h"
#include "src/dos/aligner/pcat.h"

#include <cstdio>
#include <cstring>

namespace aligner {

using namespace bw;

namespace {

constexpr short buttonWidth = 120;
constexpr short buttonHeight = 20;
constexpr int infoWidth = 72;

// Blanks up to the width, so that a shorter text later covers a longer one on the screen.
void fillWithBlanks(char* text)
{
    // The buffer needs room for 73 bytes. A text of 70 characters gets two blanks, and one of 72
    // or more stays as it is.
    const std::size_t length = std::strlen(text);
    if (length < std::size_t(infoWidth)) {
        std::memset(text + length, ' ', std::size_t(infoWidth) - length);
        text[infoWidth] = 0;
    }
}

int informationBase()
{
    return NKGetNumItem() > 1 ? MsgItemsInfo : MsgOneItemInfo;
}

short messageScreen(short root, BwEventProc procedure, int first, int second)
{
    const short window = NKCreateWindow(root, 5, 145, 620, 205, line(MsgMessageSubtitle), line(MsgTitle));
    NKCreateText(window, 20, 40, line(first), 0);
    NKCreateText(window, 20, 80, line(second), 0);
    NKCreateButton(window, 250, 152, buttonWidth, buttonHeight, line(MsgOk), IdOk, procedure);
    BwDisplayWindow(window);
    return window;
}

} // namespace

// Scans once from left to right and fills in only the first count mark, while each %% shrinks to
// one %. With 7, "%2d of %d%%" becomes " 7 of %d%".
std::string substituteCount(const char* text, int count)
{
    std::string result;
    bool done = false;
    for (const char* c = text; *c; ++c) {
        if (c[0] == '%' && c[1] == '%') {
            result += '%';
            ++c;
        } else if (!done && c[0] == '%' && c[1] == 'd') {
            result += std::to_string(count);
            ++c;
            done = true;
        } else if (!done && c[0] == '%' && c[1] == '2' && c[2] == 'd') {
            // Pads to two places: 7 becomes " 7", while 12 and 123 keep their digits unchanged.
            const std::string digits = std::to_string(count);
            result += std::string(digits.size() < 2 ? 2 - digits.size() : 0, ' ') + digits;
            c += 2;
            done = true;
        } else
            result += *c;
    }
    return result;
}

// Needs the handles that StartVireoMWin stored in app.infoLines, so the model screen must have
// been built first.
void refillModelInformation()
{
    const int base = informationBase();
    for (int i = 0; i < 7; ++i) {
        fillWithBlanks(line(base + i));
        BwTCmChar cells[textCells]{};
        StrToCmStr(cells, line(base + i), 0, 7);
        RES_LIST list[1];
        BwSetRes(&list[0], BwResCmText, reinterpret_cast<std::intptr_t>(cells));
        BwSetResources(app.infoLines[std::size_t(i)], list, 1);
    }
}

short StartVireoMWin(short root, BwEventProc procedure, short models, const char* const* names, short selected)
{
    const int base = informationBase();
    // Pads before the text items are created, so that they start with the full width that
    // refillModelInformation also uses.
    for (int i = 0; i < 7; ++i)
        fillWithBlanks(line(base + i));
    const short window = NKCreateWindow(root, 5, 30, 620, 385, line(MsgModelSubtitle), line(MsgTitle));
    for (int i = 0; i < 7; ++i)
        app.infoLines[std::size_t(i)] = NKCreateText(window, 20, short(50 + 20 * i), line(base + i), 0);
    NKCreateText(window, 80, 290, line(MsgModelHint), 0);
    NKCreateButton(window, 180, 337, buttonWidth, buttonHeight, line(MsgGoOn), IdGoOn, procedure);
    NKCreateButton(window, 320, 337, buttonWidth, buttonHeight, line(MsgQuit), IdQuit, procedure);
    NKCreateList(window, 155, 195, 300, 80, models, names, selected, IdModelList, 1, procedure);
    BwDisplayWindow(window);
    return window;
}

short SelPortMWIN(short root, BwEventProc procedure, short ports, short remembered)
{
    const short window = NKCreateWindow(root, 5, 100, 620, 275, line(MsgStepSubtitle), line(MsgTitle));
    for (int i = 0; i < 3; ++i)
        NKCreateText(window, 20, short(40 + 20 * i), line(MsgPortText + i), 0);
    NKCreateButton(window, 250, 227, buttonWidth, buttonHeight, line(MsgNextOrPrint), IdNext, procedure);
    NKCreateButton(window, 380, 227, buttonWidth, buttonHeight, line(MsgCancel), IdCancel, procedure);
    NKCreateButton(window, 120, 227, buttonWidth, buttonHeight, line(MsgBack), IdBack, procedure);
    app.PortItem.clear();
    for (short i = 0; i < ports; ++i)
        app.PortItem.push_back(std::string(line(MsgPortPrefix)) + std::to_string(i + 1));
    // A second loop, because growing the vector can move the strings and invalidate pointers taken
    // earlier. The remembered port counts from 1: a value of 2 gives the button with index 1 the
    // argument 0 and the others 1.
    for (short i = 0; i < ports; ++i)
        NKCreaeteRadioButton(window, 250, short(120 + 20 * i), 1, app.PortItem[std::size_t(i)].c_str(),
                             i == remembered - 1 ? 0 : 1, userData(IdPortButton, i), procedure);
    BwDisplayWindow(window);
    return window;
}

short ConfirmSheetPrnMWIN(short root, BwEventProc procedure)
{
    const short window = NKCreateWindow(root, 5, 100, 620, 275, line(MsgStepSubtitle), line(MsgTitle));
    for (int i = 0; i < 8; ++i)
        NKCreateText(window, 20, short(40 + 20 * i), line(MsgPaperText + i), 0);
    NKCreateButton(window, 180, 227, buttonWidth, buttonHeight, line(MsgNextOrPrint), IdPrint, procedure);
    NKCreateButton(window, 320, 227, buttonWidth, buttonHeight, line(MsgCancel), IdCancel, procedure);
    BwDisplayWindow(window);
    return window;
}

short PrinterCheckMWIN(short root, BwEventProc procedure, short port)
{
    // A result of 0 means the printer is ready and no window was made; 1 means the message is on
    // the screen.
    if (isPrinterEnable(port) == 0)
        return 0;
    messageScreen(root, procedure, MsgNotReady, MsgNotReady + 1);
    return 1;
}

short ErrorPrintMWin(short root, BwEventProc procedure)
{
    return messageScreen(root, procedure, MsgPrintError, MsgPrintError + 1);
}

short ErrorInfoFileMWin(short kind, short root, BwEventProc procedure)
{
    return messageScreen(root, procedure, kind == 0 ? MsgNoDataFile : MsgBadDataFile, MsgDataFileHint);
}

short SelCategoryMWIN(short root, BwEventProc procedure, short* chosen)
{
    // The caller's chosen array needs room for this many entries, at most maxItems.
    const int n = std::min<int>(NKGetNumItem(), maxItems);
    for (auto& l : app.labels)
        l.reset();
    for (auto& p : app.labelPointers)
        p.reset();
    const short window = NKCreateWindow(root, 5, 30, 620, 385, line(MsgStepSubtitle), line(MsgTitle));
    const int base = n == 1 ? MsgOneItemPattern : MsgItemsPattern;
    for (int i = 0; i < 10; ++i) {
        char* text = line(base + i);
        // With a single item the lines come from their own block of the table and are used as they
        // stand.
        if (n != 1 && (std::strstr(text, "%d") || std::strstr(text, "%2d"))) {
            const std::string replaced = substituteCount(text, n);
            std::snprintf(text, lineBytes, "%s", replaced.c_str());
        }
        NKCreateText(window, 20, short(35 + 17 * i), text, 0);
    }
    for (int i = 0; i < n; ++i) {
        // Up to five items form one column; more are split into two, five rows each. With eight
        // items, index 6 puts its list at x 370 and y 235.
        const short offset = n > 5 ? (i < 5 ? -110 : 110) : 0;
        const short y = short(210 + 25 * (i % 5));
        const short count = NKGetInt(short(i), PatternCount);
        // Preselects the middle pattern, counted from 0: 15 patterns give 7, and 14 give 6.
        chosen[i] = short((count - 1) / 2);
        auto& labels = app.labels[std::size_t(i)].emplace();
        auto& pointers = app.labelPointers[std::size_t(i)].emplace();
        for (short k = 1; k <= count; ++k)
            labels.push_back(" " + std::to_string(k) + " ");
        // The pointers are collected only after the last label is in place, since a growing vector
        // may move its strings.
        for (const auto& label : labels)
            pointers.push_back(label.c_str());
        NKCreateList(window, short(260 + offset), y, 120, 18, count, pointers.data(), chosen[i],
                     short(IdFirstPatternList + i), 0, procedure);
        char number[16];
        std::snprintf(number, sizeof number, " #%d", i + 1);
        NKCreateText(window, short(210 + offset), y, number, 0);
    }
    NKCreateButton(window, 120, 337, buttonWidth, buttonHeight, line(MsgOk), IdOk, procedure);
    NKCreateButton(window, 250, 337, buttonWidth, buttonHeight, line(MsgReprint), IdReprint, procedure);
    NKCreateButton(window, 380, 337, buttonWidth, buttonHeight, line(MsgCancel), IdCancel, procedure);
    BwDisplayWindow(window);
    return window;
}

void SelPortDestroy(short window)
{
    // The window goes first, so the port names still exist while its buttons are taken down.
    BwDestroyWindow(window);
    app.PortItem.clear();
}

// Releases only the label storage; the window itself is not destroyed here.
void AdjustPatternDestroy(short)
{
    for (auto& l : app.labels)
        l.reset();
    for (auto& p : app.labelPointers)
        p.reset();
}

} // namespace aligner
