#pragma once

#include <string>
#include <vector>

namespace platform {

// The user's locale, taken from the process environment (LC_ALL, LC_MESSAGES, LANG), as the phone
// takes it from the system settings.
class Locale {
public:
    static Locale current();
    explicit Locale(std::string identifier);

    // "en_US" for LANG=en_US.UTF-8; "en_US_POSIX"-style for C/POSIX.
    const std::string& identifier() const { return identifier_; }
    // The two-letter language code ("en"), empty when none.
    std::string languageCode() const;
    // The region code ("US"), empty when the locale names none.
    std::string regionCode() const;
    // The user's preferred languages, most wanted first ("en-US"), from LANGUAGE and the locale.
    static std::vector<std::string> preferredLanguages();

private:
    std::string identifier_;
};

} // namespace platform
