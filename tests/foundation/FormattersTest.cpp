/*
 * Checks that DateFormatter turns the "yyyyMMdd" template into a locale's own field order and
 * shows one instant in a chosen zone, that it follows LC_ALL by default and rebuilds its pattern
 * when the locale changes, and that NumberFormatter formats percentages and grouped decimals by
 * locale. The parameterised suites run one case per locale.
 */
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NumberFormatter.h"

#include <gtest/gtest.h>

#include <cstdlib>

using platform::DateFormatter;
using platform::Locale;
using platform::NumberFormatter;

namespace {
// 2024-03-07 23:30 UTC: already the 8th east of Greenwich, still the 7th in America.
const platform::Date lateEvening = std::chrono::sys_days { std::chrono::year { 2024 } / 3 / 7 }
    + std::chrono::hours { 23 } + std::chrono::minutes { 30 };

struct DateCase {
    const char* locale;
    const char* zone;
    const char* text;
};

class TemplateDates : public testing::TestWithParam<DateCase> { };

TEST_P(TemplateDates, followTheLocaleAndZone)
{
    const auto& c = GetParam();
    DateFormatter formatter;
    formatter.setLocale(Locale(c.locale));
    // The zone decides the day: 23:30 UTC is 18:30 on the 7th in New York, but 00:30 on the 8th in
    // Berlin and 08:30 on the 8th in Tokyo.
    formatter.setTimeZone(c.zone);
    formatter.setLocalizedDateFormatFromTemplate("yyyyMMdd");
    // On failure the message shows the pattern the template produced.
    EXPECT_EQ(formatter.stringFromDate(lateEvening), c.text) << c.locale << " pattern " << formatter.dateFormat();
}

// The last case gives a POSIX locale name with a codeset, which must read like "en_US".
INSTANTIATE_TEST_SUITE_P(Locales, TemplateDates,
    testing::Values(DateCase { "en_US", "America/New_York", "03/07/2024" },
        DateCase { "de_DE", "Europe/Berlin", "08.03.2024" }, DateCase { "ja_JP", "Asia/Tokyo", "2024/03/08" },
        DateCase { "en_US.UTF-8", "UTC", "03/07/2024" }));

TEST(DateFormatter, takesTheDeviceZoneAndLocaleByDefault)
{
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    DateFormatter formatter;
    formatter.setLocalizedDateFormatFromTemplate("yyyyMMdd");
    ::unsetenv("LC_ALL");
    EXPECT_EQ(formatter.dateFormat(), "dd.MM.yyyy");
    // Only a non-empty zone identifier is required, since the device zone differs from machine to
    // machine.
    EXPECT_FALSE(formatter.timeZoneIdentifier().empty());
    // A later locale re-arranges the template, as the platform does.
    formatter.setLocale(Locale("ja_JP"));
    EXPECT_EQ(formatter.dateFormat(), "yyyy/MM/dd");
}

struct PercentCase {
    const char* locale;
    double value;
    const char* text;
};

class Percentages : public testing::TestWithParam<PercentCase> { };

TEST_P(Percentages, useTheLocaleStyle)
{
    const auto& c = GetParam();
    NumberFormatter formatter;
    formatter.setNumberStyle(NumberFormatter::Style::percent);
    // With no fraction digits, 0.456 is 45.6 % and rounds to 46.
    formatter.setMaximumFractionDigits(0);
    formatter.setLocale(Locale(c.locale));
    EXPECT_EQ(formatter.stringFromNumber(c.value), c.text) << c.locale << " " << c.value;
}

// "de_DE" puts a no-break space (UTF-8 C2 A0) before the sign; "tr_TR" puts the sign first.
INSTANTIATE_TEST_SUITE_P(Locales, Percentages,
    testing::Values(PercentCase { "en_US", 0.456, "46%" }, PercentCase { "en_US", 0, "0%" },
        PercentCase { "en_US", 1, "100%" },
        // Half-even rounding: 0.5 % goes down, 1.5 % up.
        PercentCase { "en_US", 0.005, "0%" }, PercentCase { "en_US", 0.015, "2%" },
        PercentCase { "de_DE", 0.456, "46\xC2\xA0%" }, PercentCase { "tr_TR", 0.456, "%46" }));

TEST(NumberFormatter, decimalStyleGroupsDigits)
{
    NumberFormatter formatter;
    formatter.setLocale(Locale("de_DE"));
    // "de_DE" groups thousands with "." and writes the decimal part after ","; the three fraction
    // digits survive.
    EXPECT_EQ(formatter.stringFromNumber(1234567.891), "1.234.567,891");
}
} // namespace
