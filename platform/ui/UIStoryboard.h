#pragma once

#include "platform/foundation/Expected.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class UIViewController;

// A file of scenes (storyboards/<Name>.json, plus one file per scene in storyboards/<Name>/), each a controller class
// with its view tree, outlets and actions, instantiated by its identifier (equal to the class name). See
// docs/scenes.md.
class UIStoryboard : public std::enable_shared_from_this<UIStoryboard> {
public:
    static Expected<std::shared_ptr<UIStoryboard>, std::string> load(const std::string& name);
    static Expected<std::shared_ptr<UIStoryboard>, std::string> loadFile(const std::filesystem::path& path);

    const std::string& name() const { return name_; }
    std::vector<std::string> sceneIdentifiers() const;
    std::string initialSceneIdentifier() const;

    Expected<std::shared_ptr<UIViewController>, std::string> instantiateViewController(const std::string& identifier);
    Expected<std::shared_ptr<UIViewController>, std::string> instantiateInitialViewController();
    // Typed convenience: null (with the reason on the error stream) when the scene cannot be made as T.
    template <class T> std::shared_ptr<T> instantiate(const std::string& identifier)
    {
        auto made = instantiateViewController(identifier);
        if (!made) {
            std::cerr << made.error() << '\n';
            return nullptr;
        }
        auto typed = std::dynamic_pointer_cast<T>(made.value());
        if (!typed)
            std::cerr << name_ << ".json: scene " << identifier << " is not of the expected class\n";
        return typed;
    }

    UIStoryboard(std::string name, std::string file, std::shared_ptr<const nlohmann::json> document);

private:
    static Expected<std::shared_ptr<const nlohmann::json>, std::string> addSceneFolder(
        const std::filesystem::path& file, std::shared_ptr<const nlohmann::json> document);

    std::string name_;
    std::string file_;
    std::shared_ptr<const nlohmann::json> document_;
};

} // namespace platform
