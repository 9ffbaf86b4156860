#pragma once

#include "platform/foundation/Locale.h"

#include <chrono>
#include <memory>
#include <string>

namespace platform {

using Date = std::chrono::system_clock::time_point;

// Turns dates into text in a locale's own way. A template such as "yyyyMMdd" names the fields wanted;
// the locale decides their order and separators (ICU's pattern generator does the arranging). The time
// zone is the device's (TZ, else /etc/localtime) unless one is set.
class DateFormatter {
public:
    DateFormatter();
    ~DateFormatter();
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;

    void setLocale(const Locale& locale);
    const Locale& locale() const { return locale_; }
    // An Olson name such as "Europe/Berlin"; an unknown name leaves GMT, as ICU does.
    void setTimeZone(const std::string& identifier);
    std::string timeZoneIdentifier() const;

    // Sets the pattern to the locale's best arrangement of the template's fields.
    void setLocalizedDateFormatFromTemplate(const std::string& dateTemplate);
    void setDateFormat(const std::string& pattern);
    // The pattern in use (after template expansion), in ICU pattern syntax.
    const std::string& dateFormat() const { return pattern_; }

    std::string stringFromDate(Date date) const;

private:
    struct Impl;
    Locale locale_;
    std::string template_;
    std::string pattern_;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
