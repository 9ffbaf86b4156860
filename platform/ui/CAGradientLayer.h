#pragma once

#include "platform/ui/CALayer.h"

#include <optional>
#include <vector>

namespace platform {

// A layer that fills itself with a linear gradient between its colours.
class CAGradientLayer : public CALayer {
public:
    const std::vector<UIColor>& colors() const { return colors_; }
    void setColors(std::vector<UIColor> colors) { colors_ = std::move(colors); }
    // Stops in 0...1 for each colour; unset spreads the colours evenly.
    const std::optional<std::vector<double>>& locations() const { return locations_; }
    void setLocations(std::optional<std::vector<double>> locations) { locations_ = std::move(locations); }
    // In the layer's unit coordinates; the default runs top to bottom.
    CGPoint startPoint() const { return start_; }
    void setStartPoint(CGPoint p) { start_ = p; }
    CGPoint endPoint() const { return end_; }
    void setEndPoint(CGPoint p) { end_ = p; }

private:
    std::vector<UIColor> colors_;
    std::optional<std::vector<double>> locations_;
    CGPoint start_ { 0.5, 0 };
    CGPoint end_ { 0.5, 1 };
};

} // namespace platform
