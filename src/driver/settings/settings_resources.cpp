// The driver module's texts that name the settings keys of a device's profile section.
#include "platform/kernel/resourcescript.h"
#include "src/driver/settings/settings_keys.h"

// Registers the text of each caption id in settings_keys.h as a string-table entry. The settings
// store looks a caption up by its id and uses the text as the key in a device's profile section,
// so changing a text here would leave values saved under the old one unread.
CORVEX_RESOURCES
{
    using namespace inkdrv;
    script.strings({
        {Copies, "Copies"},
        {Orientation, "Orientation"},
        {InTray, "In Tray"},
        {PaperType, "Paper Type"},
        {PaperSize, "Paper Size"},
        {Resolution, "Resolution"},
        {PrintQuality, "Print Quality"},
        {ColourFormat, "Colour Format"},
        {RenderType, "Render Type"},
        {Brightness, "Brightness"},
        {Contrast, "Contrast"},
        {Saturation, "Saturation"},
        {RedBalance, "Red Balance"},
        {GreenBalance, "Green Balance"},
        {BlueBalance, "Blue Balance"},
        {Collate, "Collate"},
        {ReversePrint, "Reverse Print"},
        {AdjDotSize, "Adj Dot Size"},
        {ColourControlBitmap, "Colour Control Bitmap"},
        {DocumentType, "Document Type"},
        {CustomWidth, "Custom Width"},
        {CustomHeight, "Custom Height"},
        {IcmMethod, "ICM Method"},
        {IcmIntent, "ICM Intent"},
    });
}
