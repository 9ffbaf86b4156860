/*
 * Formats the current moment as year, month and day with a formatter built fresh on each call.
 */
#include "uikit/TodayDateString.h"

#include "platform/foundation/DateFormatter.h"

#include <chrono>

std::string todayDateString()
{
    platform::DateFormatter formatter;
    formatter.setLocale(platform::Locale::current());
    // The template fixes which fields appear, while the locale picks their order and separators.
    formatter.setLocalizedDateFormatFromTemplate("yyyyMMdd");
    return formatter.stringFromDate(std::chrono::system_clock::now());
}
