/*
 * Reads a locale identifier from the environment and splits it into language and region codes.
 * `current` takes the first non-empty value of LC_ALL, LC_MESSAGES or LANG. The constructor strips
 * the codeset and modifier, maps C and POSIX to en_US_POSIX and turns hyphens into underscores, so
 * the accessors see only underscore-separated subtags. `preferredLanguages` prefers the LANGUAGE
 * list and falls back to the current locale.
 */
#include "platform/foundation/Locale.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace platform {

namespace {
std::string environmentLocale()
{
    // The order gives precedence. An empty value counts as unset and falls through to the next
    // name, and with none set the result is "".
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        if (const char* value = std::getenv(name); value && *value)
            return value;
    }
    return "";
}

// "de_DE.UTF-8@euro" -> "de_DE"; "C" and "POSIX" name no language.
std::string stripCodeset(std::string raw)
{
    // "sr_RS@latin" has no '.', so the '@' pass cuts it to "sr_RS"; in "de_DE.UTF-8@euro" the '.'
    // pass has already removed the '@'.
    for (char stop : { '.', '@' }) {
        if (auto at = raw.find(stop); at != std::string::npos)
            raw.erase(at);
    }
    if (raw == "C" || raw == "POSIX")
        return "en_US_POSIX";
    for (char& c : raw) {
        if (c == '-')
            c = '_';
    }
    return raw;
}
} // namespace

Locale::Locale(std::string identifier)
    : identifier_(stripCodeset(std::move(identifier)))
{
}

Locale Locale::current() { return Locale(environmentLocale()); }

// With no '_', find gives npos and substr keeps the whole identifier: "fr" gives "fr", and ""
// gives "".
std::string Locale::languageCode() const { return identifier_.substr(0, identifier_.find('_')); }

std::string Locale::regionCode() const
{
    // Without this, en_US_POSIX would report "US" from its subtags.
    if (identifier_ == "en_US_POSIX" || identifier_.empty())
        return "";
    auto first = identifier_.find('_');
    if (first == std::string::npos)
        return "";
    std::string rest = identifier_.substr(first + 1);
    // A script subtag (zh_Hant_TW) comes before the region.
    std::string region;
    std::istringstream parts(rest);
    std::string part;
    while (std::getline(parts, part, '_')) {
        // A region is two letters or three digits. In "zh_Hant_TW", "Hant" has four letters and is
        // skipped, so "TW" is taken; "es_419" gives "419".
        bool letters = part.size() == 2, digits = part.size() == 3;
        for (char c : part) {
            letters = letters && std::isalpha(static_cast<unsigned char>(c));
            digits = digits && std::isdigit(static_cast<unsigned char>(c));
        }
        if (letters || digits) {
            region = part;
            break;
        }
    }
    for (char& c : region)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return region;
}

std::vector<std::string> Locale::preferredLanguages()
{
    std::vector<std::string> languages;
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::istringstream parts(list);
        std::string part;
        // "de_DE::en" gives "de-DE" and "en"; the empty part between the colons is skipped.
        while (std::getline(parts, part, ':')) {
            if (part.empty())
                continue;
            for (char& c : part) {
                if (c == '_')
                    c = '-';
            }
            languages.push_back(part);
        }
    }
    if (languages.empty()) {
        Locale locale = current();
        std::string tag = locale.languageCode();
        if (auto region = locale.regionCode(); !region.empty())
            tag += "-" + region;
        // An empty environment leaves the identifier "", so the language code is empty and "en" is
        // used.
        languages.push_back(tag.empty() ? "en" : tag);
    }
    return languages;
}

} // namespace platform
