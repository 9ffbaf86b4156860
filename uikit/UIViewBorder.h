#pragma once

#include "platform/ui/UIColor.h"

#include <optional>

namespace platform {
class UIView;
}

// A view's border, kept by its layer. Scene files set it by the names "borderWidth" and "borderColor".
double borderWidth(platform::UIView& view);
void setBorderWidth(platform::UIView& view, double width);
std::optional<platform::UIColor> borderColor(platform::UIView& view);
void setBorderColor(platform::UIView& view, std::optional<platform::UIColor> color);

// Makes the two names known to the scene loader (done once by linkUIKitClasses).
void registerViewBorderProperties();
