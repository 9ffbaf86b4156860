/*
 * Formats dates through ICU from the locale plus a pattern, which is either set as is or expanded
 * from a template. Each stringFromDate call builds a SimpleDateFormat from pattern_ and the locale
 * identifier, then applies the zone kept in Impl. setLocale expands a stored template again, while
 * setDateFormat clears the template so that later locale changes keep the literal pattern. Keeping
 * the zone in Impl keeps ICU types out of the header.
 */
#include "platform/foundation/DateFormatter.h"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <iostream>

namespace platform {

namespace {
std::string toUTF8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Asks ICU's generator for the locale's best arrangement of the template's fields. If the
// generator cannot be made or cannot answer, the template text itself becomes the pattern.
std::string bestPattern(const Locale& locale, const std::string& dateTemplate)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu::Locale(locale.identifier().c_str()), status));
    if (U_FAILURE(status))
        return dateTemplate;
    auto pattern = generator->getBestPattern(icu::UnicodeString::fromUTF8(dateTemplate), status);
    return U_FAILURE(status) ? dateTemplate : toUTF8(pattern);
}
} // namespace

struct DateFormatter::Impl {
    // Starts as ICU's default zone and is replaced by setTimeZone; reset frees the previous zone.
    std::unique_ptr<icu::TimeZone> zone { icu::TimeZone::createDefault() };
};

DateFormatter::DateFormatter()
    : locale_(Locale::current())
    , impl_(std::make_unique<Impl>())
{
}
DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

void DateFormatter::setLocale(const Locale& locale)
{
    locale_ = locale;
    // The platform re-arranges a template pattern for the new locale.
    if (!template_.empty())
        pattern_ = bestPattern(locale_, template_);
}

void DateFormatter::setTimeZone(const std::string& identifier)
{
    impl_->zone.reset(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
}

std::string DateFormatter::timeZoneIdentifier() const
{
    icu::UnicodeString id;
    impl_->zone->getID(id);
    return toUTF8(id);
}

void DateFormatter::setLocalizedDateFormatFromTemplate(const std::string& dateTemplate)
{
    template_ = dateTemplate;
    pattern_ = bestPattern(locale_, template_);
}

void DateFormatter::setDateFormat(const std::string& pattern)
{
    // With the template cleared, setLocale leaves this pattern untouched.
    template_.clear();
    pattern_ = pattern;
}

std::string DateFormatter::stringFromDate(Date date) const
{
    UErrorCode status = U_ZERO_ERROR;
    // A fresh formatter is made on every call, so a change of locale, pattern or zone shows up at
    // the next call.
    icu::SimpleDateFormat format(
        icu::UnicodeString::fromUTF8(pattern_), icu::Locale(locale_.identifier().c_str()), status);
    if (U_FAILURE(status)) {
        std::cerr << "DateFormatter: unusable pattern \"" << pattern_ << "\": " << u_errorName(status) << "\n";
        return "";
    }
    format.setTimeZone(*impl_->zone);
    // Whole milliseconds since the epoch, truncated: a date 1.5004 s after the epoch becomes 1500,
    // formatted as UDate 1500.0.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    icu::UnicodeString text;
    format.format(static_cast<UDate>(millis), text);
    return toUTF8(text);
}

} // namespace platform
