// The refresh routines of the constraint loop, one for each item slot in slot order.
#include "src/settingsui/kit.h"

namespace settingsui {

Refresh paperSizeRefresh();
Refresh paperSourceRefresh();
Refresh orientationRefresh();
Refresh copiesRefresh();
Refresh collateRefresh();
Refresh reversePrintRefresh();
Refresh colourFormatRefresh();
Refresh resolutionRefresh();
Refresh halftoningRefresh();
Refresh paperTypeRefresh();
Refresh qualityRefresh();
Refresh colourRefresh();
Refresh documentTypeRefresh();

Refresh refreshOf(SettingsItemSlot slot)
{
    static const Refresh table[kItemSlots] = {
        paperSizeRefresh(),    paperSourceRefresh(),  orientationRefresh(),  copiesRefresh(),     collateRefresh(),
        reversePrintRefresh(), colourFormatRefresh(), resolutionRefresh(),   halftoningRefresh(), paperTypeRefresh(),
        qualityRefresh(),      colourRefresh(),       documentTypeRefresh(),
    };
    return table[std::size_t(slot)];
}

} // namespace settingsui
