#pragma once

#include "platform/ui/CGGeometry.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIImage.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>

namespace platform::scenevalues {

// Readers of property values in scene files; each throws SceneError naming what it expected.
bool boolean(const nlohmann::json& value);
double number(const nlohmann::json& value);
int integer(const nlohmann::json& value);
std::string text(const nlohmann::json& value);
// [x, y, width, height]
CGRect rect(const nlohmann::json& value);
// [width, height]
CGSize size(const nlohmann::json& value);
// [top, left, bottom, right]
UIEdgeInsets insets(const nlohmann::json& value);
// "#RRGGBB", "#RRGGBBAA", a plain name, {"named": "Asset"} or
// {"red":..,"green":..,"blue":..,"alpha":..,"space":"displayP3"}
UIColor color(const nlohmann::json& value);
// {"size": 17, "weight": "semibold", "design": "rounded"}
UIFont font(const nlohmann::json& value);
// An image asset name; the asset must exist.
std::shared_ptr<UIImage> image(const nlohmann::json& value);

template <class E> E choice(const nlohmann::json& value, const std::map<std::string, E>& choices)
{
    auto name = text(value);
    auto it = choices.find(name);
    if (it == choices.end()) {
        std::string allowed;
        for (auto& [key, v] : choices)
            allowed += (allowed.empty() ? "" : ", ") + key;
        throw SceneError("\"" + name + "\" is not one of " + allowed);
    }
    return it->second;
}

} // namespace platform::scenevalues
