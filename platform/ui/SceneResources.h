#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Where scene files live: <root>/storyboards/<Name>.json and <root>/nibs/<Name>.json, with the app's
// resource folder as the last root. Tests put folders of their own in front.
class SceneResources {
public:
    static std::optional<std::filesystem::path> locate(const std::string& kind, const std::string& name);
    // The parsed document (kept for later reads); null with `error` set when it cannot be read.
    static std::shared_ptr<const nlohmann::json> read(const std::filesystem::path& path, std::string& error);
    static std::vector<std::filesystem::path> roots();
    static void addRoot(const std::filesystem::path& root);
    static void resetRoots();
};

} // namespace platform
