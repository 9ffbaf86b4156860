/*
 * Reads an app's resource folder: a parsed info dictionary, a choice of localization folder, and
 * string tables loaded lazily per name and cached behind a mutex. `localizedString` reads through
 * `tableNamed`, which reads through `localization`.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/Locale.h"
#include "platform/foundation/Settings.h"

#include <fstream>

namespace platform {

Bundle& Bundle::main()
{
    // Created on first call from the configured resources folder. The function-local static makes
    // that initialisation happen once, even with several threads.
    static Bundle bundle(Settings::resourcesDirectory());
    return bundle;
}

Bundle::Bundle(std::filesystem::path resources)
    : resources_(std::move(resources))
{
    std::ifstream in(resources_ / "Info.json");
    if (in) {
        // Parsing without exceptions yields a discarded value on bad JSON. Then `info_`, like a
        // non-object result, stays as it was, and `infoString` answers absent.
        auto parsed = nlohmann::json::parse(in, nullptr, false);
        if (!parsed.is_discarded() && parsed.is_object())
            info_ = std::move(parsed);
    }
}

std::optional<std::string> Bundle::infoString(const std::string& key) const
{
    if (!info_.is_object())
        return std::nullopt;
    auto it = info_.find(key);
    if (it == info_.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

std::string Bundle::localization() const
{
    std::vector<std::string> candidates;
    for (const auto& language : Locale::preferredLanguages()) {
        candidates.push_back(language);
        // Each tag is followed by its base language, so "pt-BR" tries "pt-BR.lproj" and then
        // "pt.lproj". The development region, or "en", comes last.
        candidates.push_back(language.substr(0, language.find('-')));
    }
    candidates.push_back(infoString("CFBundleDevelopmentRegion").value_or("en"));
    for (const auto& candidate : candidates) {
        std::error_code error;
        // Language tags come from the environment: only plain tags may become a folder name.
        bool plain = !candidate.empty()
            && candidate.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-")
                == std::string::npos;
        if (plain && std::filesystem::is_directory(resources_ / (candidate + ".lproj"), error))
            return candidate;
    }
    // An empty result means no folder matched, and `tableNamed` then loads nothing.
    return "";
}

const nlohmann::json& Bundle::tableNamed(const std::string& table) const
{
    std::lock_guard lock(tablesMutex_);
    auto found = tables_.find(table);
    if (found != tables_.end())
        return found->second;
    // A table that cannot be read is still cached as an empty object, so it is not looked up
    // again, and its lookups fall back to the given value.
    nlohmann::json strings = nlohmann::json::object();
    const bool plainName = !table.empty() && table[0] != '.' && table.find('/') == std::string::npos;
    if (auto language = localization(); plainName && !language.empty()) {
        std::ifstream in(resources_ / (language + ".lproj") / (table + ".json"));
        if (in) {
            auto parsed = nlohmann::json::parse(in, nullptr, false);
            if (!parsed.is_discarded() && parsed.is_object())
                strings = std::move(parsed);
        }
    }
    return tables_.emplace(table, std::move(strings)).first->second;
}

std::string Bundle::localizedString(const std::string& key, const std::string& value, const std::string& table) const
{
    const auto& strings = tableNamed(table.empty() ? "Localizable" : table);
    auto it = strings.find(key);
    if (it != strings.end() && it->is_string())
        return it->get<std::string>();
    // A missing or non-string entry yields the caller's value, or the key itself when that is
    // empty.
    return value.empty() ? key : value;
}

} // namespace platform
