#pragma once

#include "platform/foundation/Expected.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class NSObject;
class UIView;

// A file of views (nibs/<Name>.json), loaded with an optional owner whose outlets and actions it
// connects. See docs/scenes.md.
class UINib {
public:
    static Expected<std::shared_ptr<UINib>, std::string> load(const std::string& name);
    static Expected<std::shared_ptr<UINib>, std::string> loadFile(const std::filesystem::path& path);
    // Null (with the reason on the error stream) when the nib cannot be read.
    static std::shared_ptr<UINib> named(const std::string& name);

    const std::string& name() const { return name_; }
    // The owner class the file expects, empty when it needs no owner.
    std::string ownerClass() const;
    // Builds the top-level views; with an owner, connects the owner's outlets (all it declares) and the
    // actions to it.
    Expected<std::vector<std::shared_ptr<UIView>>, std::string> instantiate(
        const std::shared_ptr<NSObject>& owner) const;

    UINib(std::string name, std::string file, std::shared_ptr<const nlohmann::json> document);

private:
    std::string name_;
    std::string file_;
    std::shared_ptr<const nlohmann::json> document_;
};

// Loads a nib with an owner (the usual way a view fills itself from its own nib).
Expected<std::vector<std::shared_ptr<UIView>>, std::string> loadNibNamed(
    const std::string& name, const std::shared_ptr<NSObject>& owner);

} // namespace platform
