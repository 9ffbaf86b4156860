#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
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

private:
    std::filesystem::path resources_;
    nlohmann::json info_;
};

} // namespace platform
