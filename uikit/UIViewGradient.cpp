/*
 * Builds a gradient layer from the given colours and optional stops and inserts it at the bottom
 * of a view's layer. It returns the layer so the caller can resize or remove it.
 */
#include "uikit/UIViewGradient.h"

#include "platform/ui/CAGradientLayer.h"
#include "platform/ui/UIView.h"

std::shared_ptr<platform::CAGradientLayer> applyGradient(platform::UIView& view,
    const std::vector<platform::UIColor>& colors, const std::optional<std::vector<double>>& locations)
{
    auto gradient = std::make_shared<platform::CAGradientLayer>();
    gradient->setFrame(view.bounds());
    gradient->setColors(colors);
    // Without locations the layer keeps its default spacing of the colours.
    if (locations)
        gradient->setLocations(locations);
    // Start and end share y = 1, so the colour changes only along x.
    gradient->setStartPoint({ 0, 1 });
    gradient->setEndPoint({ 1, 1 });
    view.layer()->insertSublayer(gradient, 0);
    return gradient;
}
