// Whether a printer's driver belongs to this printing system: only such queues are scheduled, set up or paused. The
// answer is asked of the driver once and then kept in jobdesk.ini [Drivers].
#pragma once

#include <string_view>

namespace jobdesk {

bool driverFamilyTest(std::string_view driver);

} // namespace jobdesk
