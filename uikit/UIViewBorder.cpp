/*
 * Reads and writes a view's border width and colour through its layer, and teaches the scene
 * loader two UIView properties that feed the setters. A null borderColor in a scene clears the
 * border colour, and any other value is converted as a colour. The width is converted by the
 * scene's number rule, which decides what input it accepts.
 */
#include "uikit/UIViewBorder.h"

#include "platform/ui/CALayer.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/SceneValues.h"
#include "platform/ui/UIView.h"

double borderWidth(platform::UIView& view) { return view.layer()->borderWidth(); }

void setBorderWidth(platform::UIView& view, double width) { view.layer()->setBorderWidth(width); }

std::optional<platform::UIColor> borderColor(platform::UIView& view) { return view.layer()->borderColor(); }

void setBorderColor(platform::UIView& view, std::optional<platform::UIColor> color)
{
    view.layer()->setBorderColor(std::move(color));
}

void registerViewBorderProperties()
{
    using platform::UIView;
    platform::ClassBuilder<UIView>(platform::ClassRegistry::shared().extend("UIView"))
        .property("borderWidth",
            [](UIView& view, const nlohmann::json& value) {
                setBorderWidth(view, platform::scenevalues::number(value));
            })
        .property("borderColor", [](UIView& view, const nlohmann::json& value) {
            // The optional is built only for a non-null value, so a null clears the colour instead
            // of reaching the colour conversion.
            setBorderColor(view, value.is_null() ? std::nullopt : std::optional(platform::scenevalues::color(value)));
        });
}
