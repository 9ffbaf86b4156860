#pragma once

#include "platform/ui/UIColor.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {
class CAGradientLayer;
class UIView;
}

// Puts a horizontal gradient (left edge to right edge) below everything else in the view's layer, sized to
// the view's bounds at this moment; it is not resized later, and every call adds another layer.
std::shared_ptr<platform::CAGradientLayer> applyGradient(platform::UIView& view,
    const std::vector<platform::UIColor>& colors, const std::optional<std::vector<double>>& locations = std::nullopt);
