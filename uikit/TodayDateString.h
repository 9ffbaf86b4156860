#pragma once

#include <string>

// Today's date as the user reads dates: year, month and day in the current locale's own order and
// separators, in the device's time zone. Made afresh on every call, so a changed locale shows at once.
std::string todayDateString();
