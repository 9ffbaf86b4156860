#pragma once

#include "platform/ui/CGGeometry.h"
#include "platform/ui/UIColor.h"

#include <optional>

namespace platform {

class UIView;

// What a view shows at one moment: its geometry, alpha and background colour. A view's own (model) values
// change at once; while an animation runs, what is on screen moves from where it started to the model values,
// and a front end that draws asks for these values (UIViewAnimation::presentation).
struct UIViewPresentation {
    CGPoint center;
    CGRect bounds;
    CGAffineTransform transform;
    double alpha = 1;
    std::optional<UIColor> backgroundColor;

    static UIViewPresentation of(const UIView& view);
    // The values `progress` (0...1) of the way to `to`.
    UIViewPresentation interpolated(const UIViewPresentation& to, double progress) const;
    // The frame these values make, as UIView::frame makes it.
    CGRect frame() const;
};

} // namespace platform
