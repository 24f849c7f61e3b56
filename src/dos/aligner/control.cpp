/*
 * Leads the user from the model screen, through the port screen if portScreenNeeded is set, to the
 * print confirmation and then the pattern choice. A screen procedure gets an event with the
 * widget's user data: the low word tells which button or list it was, the high word usually its
 * window. It acts on a click or Enter, opens the next screen and disposes of the old one. The
 * procedures share their state through app, above all the model, the port, the chosen patterns and
 * valuesSent. The program ends by a quit event to the root window.
 */
#include "src/dos/aligner/control.h"

#include "src/dos/aligner/aligner.h"
#include "src/dos/aligner/nkmisc.h"
#include "src/dos/aligner/printer.h"
#include "src/dos/aligner/screen.h"

namespace aligner {

using namespace bw;

namespace {

// Compared with all 16 bits of the key event's x, so a code that shares just the low byte does not
// count as Enter.
constexpr unsigned short enterKey = 0x1C0D;

BwLong listValue(short handle)
{
    RES_LIST list[1];
    BwSetRes(&list[0], BwResListValue, 0);
    BwGetResources(handle, list, 1);
    return BwLong(list[0].value);
}

// Ports count from 1 in app but from 0 in the printer calls: currentPort 1 gives 0.
short printer()
{
    return short(app.currentPort - 1);
}

// The error screen's button leads to AppEndProc, so a print error ends the program once the user
// confirms it.
void showPrintError(short screen)
{
    BwEraseWindow(screen);
    ErrorPrintMWin(app.root, AppEndProc);
    BwDestroyWindow(screen);
}

// Reads the current model's data file; a file that cannot be read or is malformed shows the data-file error.
bool readCurrentModel()
{
    const short result = NKGetPrintDataFile(app.currentModel);
    // The flag is needed because an unopenable file leaves the previous model's items in ItemDef;
    // without it, going on would print those under the new model's name.
    app.modelReadFailed = result != DataFileRead;
    if (app.modelReadFailed)
        ErrorInfoFileMWin(1, app.root, AppEndProc);
    return !app.modelReadFailed;
}

} // namespace

short isCustumSelect(const BwTEvent& ev)
{
    return ev.type == BwEvActivate || (ev.type == BwEvKey && static_cast<unsigned short>(ev.x) == enterKey) ? 1 : 0;
}

void Quit()
{
    BwTEvent ev{};
    ev.type = BwEvQuit;
    BwSetUserEvent(app.root, ev);
}

// Shared by the error screens: their OK button quits, and other events change nothing.
short AppEndProc(short, BwTEvent ev, BwLong data)
{
    if (isCustumSelect(ev) && identifierOf(data) == IdOk)
        Quit();
    return -1;
}

short ModelSelectProc(short handle, BwTEvent ev, BwLong data)
{
    const short id = identifierOf(data);
    // IdModelList equals IdFirstPatternList (768), so the number alone does not tell the lists
    // apart; each screen's own procedure does.
    if (ev.type == BwEvValueChanged && id == IdModelList) {
        app.currentModel = short(listValue(handle));
        if (readCurrentModel())
            refillModelInformation();
        return -1;
    }
    if (!isCustumSelect(ev))
        return -1;
    switch (id) {
    case IdQuit:
        Quit();
        break;
    case IdGoOn:
        // A model whose data could not be read is neither printed nor saved.
        if (app.modelReadFailed)
            break;
        BwEraseWindow(windowOf(data));
        [[fallthrough]];
    // SelPortProc also enters here, passing on its own IdNext event, so windowOf(data) may be the
    // port screen's window.
    case IdNext:
        if (app.portScreenNeeded)
            SelPortMWIN(app.root, SelPortProc, app.portCount, app.rememberedPort);
        else
            ConfirmSheetPrnMWIN(app.root, ConfirmSheetProc);
        BwDestroyWindow(windowOf(data));
        break;
    default:
        break;
    }
    return -1;
}

short SelPortProc(short handle, BwTEvent ev, BwLong data)
{
    if (!isCustumSelect(ev))
        return -1;
    const short window = windowOf(data);
    switch (identifierOf(data)) {
    case IdPortButton:
        // For a port button the high word holds the port counted from 0, not a window: data
        // 0x00010100 is identifier 256 and port 1, which IdNext turns into currentPort 2.
        app.chosenPort = windowOf(data);
        // Enter chooses the port as a click does: the button is pressed, the others released.
        if (ev.type == BwEvKey)
            BwSetPushedRadioButton(0, handle);
        break;
    case IdNext:
        // A chosenPort of -1 means that no button was used, so the remembered port stands.
        if (app.chosenPort < 0)
            app.chosenPort = short(app.rememberedPort - 1);
        app.currentPort = short(app.chosenPort + 1);
        setPortName(app.currentPort);
        // Must be cleared before the call to ModelSelectProc, which would otherwise open the port
        // screen again instead of the confirmation.
        app.portScreenNeeded = 0;
        BwEraseWindow(window);
        ModelSelectProc(handle, ev, data);
        SelPortDestroy(window);
        break;
    case IdBack:
        app.chosenPort = -1;
        BwEraseWindow(window);
        StartVireoMWin(app.root, ModelSelectProc, app.modelCount, app.names->pointers.data(), app.currentModel);
        SelPortDestroy(window);
        break;
    case IdCancel:
        BwEraseWindow(window);
        SelPortDestroy(window);
        Quit();
        break;
    default:
        break;
    }
    return -1;
}

short ConfirmSheetProc(short, BwTEvent ev, BwLong data)
{
    if (!isCustumSelect(ev))
        return -1;
    const short window = windowOf(data);
    switch (identifierOf(data)) {
    case IdPrint:
        BwEraseWindow(window);
        if (PrinterCheckMWIN(app.root, AppEndProc, app.currentPort) != 0)
            break;
        if (TestPatternPrint(0) != 1)
            ErrorPrintMWin(app.root, AppEndProc);
        else {
            // After a successful print each item's status goes back to 0, which marks it for the
            // next test-pattern job.
            for (short i = 0; i < NKGetNumItem(); ++i)
                NKSetInt(i, Status, 0);
            SelCategoryMWIN(app.root, SelCategoryProc, app.chosen.data());
        }
        BwDestroyWindow(window);
        break;
    case IdCancel:
        // Values can already have been sent here, as the reprint button of the pattern screen
        // leads back to this one.
        if (app.valuesSent)
            NKCanselGap(printer());
        Quit();
        break;
    default:
        break;
    }
    return -1;
}

short SelCategoryProc(short handle, BwTEvent ev, BwLong data)
{
    const short id = identifierOf(data);
    if (ev.type == BwEvValueChanged && id >= IdFirstPatternList && id < IdFirstPatternList + maxItems) {
        // The identifier gives the item: list 770 fills chosen[2]. The range check above keeps the
        // index within maxItems.
        app.chosen[std::size_t(id - IdFirstPatternList)] = short(listValue(handle));
        return -1;
    }
    if (!isCustumSelect(ev))
        return -1;
    const short window = windowOf(data);
    // The cap keeps the count within the array chosen, whose length is maxItems.
    const auto items = static_cast<unsigned short>(std::min<int>(NKGetNumItem(), maxItems));
    switch (id) {
    case IdOk:
        if (!NKSetGAPValue(printer(), items, app.chosen.data())) {
            showPrintError(window);
            AdjustPatternDestroy(window);
            break;
        }
        // Set between sending and saving, since from here on a cancel has something to take back
        // with NKCanselGap.
        app.valuesSent = 1;
        if (!NKSaveGap(printer())) {
            showPrintError(window);
            AdjustPatternDestroy(window);
            break;
        }
        AdjustPatternDestroy(window);
        // Reached only when the values were both sent and saved, so a failed run leaves the
        // remembered model and port alone.
        SetIniProfileString(IniName, PrinterDef[std::size_t(app.currentModel)].first, app.portName);
        Quit();
        break;
    case IdReprint:
        BwEraseWindow(window);
        // Sends the values without saving them, so that the next test pattern can be printed with
        // them and a later cancel still applies.
        if (!NKSetGAPValue(printer(), items, app.chosen.data())) {
            showPrintError(window);
            AdjustPatternDestroy(window);
            break;
        }
        app.valuesSent = 1;
        ConfirmSheetPrnMWIN(app.root, ConfirmSheetProc);
        BwDestroyWindow(window);
        AdjustPatternDestroy(window);
        break;
    case IdCancel:
        if (app.valuesSent)
            NKCanselGap(printer());
        AdjustPatternDestroy(window);
        Quit();
        break;
    default:
        break;
    }
    return -1;
}

} // namespace aligner
