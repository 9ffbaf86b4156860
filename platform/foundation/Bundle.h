#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// The main bundle: the app's info values (resources/Info.json) and its resource folder.
class Bundle {
public:
    static Bundle& main();
    explicit Bundle(std::filesystem::path resources);

    // A text value of the info file, absent when the key is missing or holds no text.
    std::optional<std::string> infoString(const std::string& key) const;
    const std::filesystem::path& resourcePath() const { return resources_; }
    std::filesystem::path pathForResource(const std::string& name) const { return resources_ / name; }

    // The text for `key` in a localization table (default "Localizable"), read from
    // "<language>.lproj/<table>.json" for the first of the user's preferred languages that the bundle
    // has, else the development language. A missing key gives `value`, or the key itself when `value`
    // is empty, as the platform does.
    std::string localizedString(
        const std::string& key, const std::string& value = "", const std::string& table = "") const;
    // The language folder the tables are read from ("en"), empty when the bundle has none.
    std::string localization() const;

private:
    const nlohmann::json& tableNamed(const std::string& table) const;

    std::filesystem::path resources_;
    nlohmann::json info_;
    mutable std::mutex tablesMutex_;
    mutable std::map<std::string, nlohmann::json> tables_;
};

} // namespace platform
