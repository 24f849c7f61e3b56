// The small exports of the spooling side: the spool manager's family test, the despooler's table of direct entries,
// and the two callbacks the driver hands to pagekit.
#include "src/driver/entry/entries.h"
#include "src/driver/entry/model_services.h"

namespace inkdrv {

namespace {

constexpr const char* kFamilyAnswer = "jobdesk.exe";
constexpr win::WORD kOffLine = 0x08;
constexpr win::WORD kPaperOut = 0x20;
constexpr win::WORD kPortBusy = 9;

} // namespace

const char* IAmWhatIAmOk()
{
    return kFamilyAnswer;
}

win::WORD FillDriverDdiTable(DriverDdiTable* table)
{
    if (!table)
        return 0;
    table->bitBlt = &BitBlt;
    table->control = &Control;
    table->disable = &Disable;
    table->enable = &Enable;
    table->extDeviceMode = &ExtDeviceMode;
    table->extTextOut = &ExtTextOut;
    table->output = &Output;
    table->pixel = &Pixel;
    table->realizeObject = &RealizeObject;
    table->setDIBitsToDevice = &SetDIBitsToDevice;
    table->stretchBlt = &StretchBlt;
    table->stretchDIBits = &StretchDIBits;
    return 1;
}

// Each transformed colour carries its table number in its low byte: the pixel class by which the band's halftoning
// picks a halftoner. The colour's top byte is dropped.
win::DWORD AdjustColour(void*, win::WORD mode, win::WORD tableNumber, win::DWORD colour, win::DWORD)
{
    if (mode == 0)
        return colour;
    return colour << 8 | (tableNumber & 0xFF);
}

// The port took no byte: the trouble is reported as proposed when the printer is off line or out of paper, else as
// a port that is only busy.
win::WORD ChannelStatus(void*, win::WORD status, win::WORD proposed, win::WORD, const char**, win::WORD*)
{
    return (status & (kOffLine | kPaperOut)) ? proposed : kPortBusy;
}

} // namespace inkdrv
