// The dialog runner: a block names a frame template and the templates of its pages, a procedure and a user value.
// The frame is made from the resource library (templates up to 30000) or the driver's language library (above);
// its procedure is called with the user value as a fifth argument.
//
// A block whose page templates are not in the library runs its frame alone, which is how the spool manager's queue
// dialog comes: the frame holds all its controls. The tab messages then have no tab to act on.
#include "companions/widgetry/widgetry.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/resourcescript.h"
#include "platform/user/dialog.h"

#include <map>

namespace widgetry {
namespace {

constexpr win::WORD kHighestSharedTemplate = 30000;
constexpr win::UINT kEnableTabMessage = 0x400 + 118;
constexpr win::UINT kShowTabMessage = 0x400 + 119;

// The frame dialogs made from a block, and the one being made now (its messages come before the map knows it).
struct Frames {
    std::map<win::HWND, DialogBlock> byWindow;
    const DialogBlock* creating = nullptr;
};

Frames& frames()
{
    static Frames all;
    return all;
}

const DialogBlock* blockOf(win::HWND dialog)
{
    Frames& all = frames();
    if (const auto found = all.byWindow.find(dialog); found != all.byWindow.end())
        return &found->second;
    if (!all.creating)
        return nullptr;
    const DialogBlock* block = &(all.byWindow[dialog] = *all.creating);
    all.creating = nullptr;
    return block;
}

win::BOOL frameProcedure(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    const DialogBlock* block = blockOf(dialog);
    if (!block)
        return 0;
    if (message == kEnableTabMessage || message == kShowTabMessage)
        return 1;                    // a frame without pages has no tabs
    const DialogBlock copy = *block; // the procedure may end the dialog and with it the entry
    if (message == win::WM_NCDESTROY)
        frames().byWindow.erase(dialog);
    return win::BOOL(copy.procedure(dialog, message, wParam, lParam, copy.user));
}

win::HINSTANCE templateLibrary(const DialogBlock& block)
{
    if (block.frameTemplate > kHighestSharedTemplate && block.templates)
        return block.templates;
    return block.resources;
}

bool usable(const DialogBlock* block)
{
    return block && block->procedure && block->frameTemplate != 0 &&
           win::FindResource(templateLibrary(*block), block->frameTemplate, win::RT_DIALOG);
}

} // namespace

win::INT runDialog(const DialogBlock* block)
{
    if (!usable(block))
        return -1;
    frames().creating = block;
    const int result =
        win::DialogBoxParam(templateLibrary(*block), block->frameTemplate, block->owner, &frameProcedure, block->user);
    frames().creating = nullptr;
    return win::INT(result);
}

win::HWND createFramedWindow(const DialogBlock* block)
{
    if (!usable(block))
        return 0;
    frames().creating = block;
    const win::HWND window = win::CreateDialogParam(templateLibrary(*block), block->frameTemplate, block->owner,
                                                    &frameProcedure, block->user);
    frames().creating = nullptr;
    return window;
}

} // namespace widgetry
