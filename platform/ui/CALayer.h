#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/ui/CGGeometry.h"
#include "platform/ui/UIColor.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {

class UIView;

// The drawing layer behind a view (and free-standing layers such as gradients). A view's layer lists the
// layers of its subviews among its sublayers, in the subviews' order, so a layer inserted at index 0 lies
// below every subview.
class CALayer : public NSObject {
public:
    CALayer() = default;

    CGRect frame() const { return frame_; }
    void setFrame(CGRect frame) { frame_ = frame; }
    CGRect bounds() const { return { 0, 0, frame_.size.width, frame_.size.height }; }

    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) { borderWidth_ = width < 0 ? 0 : width; }
    const std::optional<UIColor>& borderColor() const { return borderColor_; }
    void setBorderColor(std::optional<UIColor> color) { borderColor_ = std::move(color); }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius; }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks) { masksToBounds_ = masks; }
    const std::optional<UIColor>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<UIColor> color) { backgroundColor_ = std::move(color); }

    const std::optional<UIColor>& shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<UIColor> color) { shadowColor_ = std::move(color); }
    float shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(float opacity) { shadowOpacity_ = opacity; }
    CGSize shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(CGSize offset) { shadowOffset_ = offset; }
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double radius) { shadowRadius_ = radius; }

    // A layer whose shape clips this one (its alpha is what shows).
    const std::shared_ptr<CALayer>& mask() const { return mask_; }
    void setMask(std::shared_ptr<CALayer> mask) { mask_ = std::move(mask); }

    const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return sublayers_; }
    std::shared_ptr<CALayer> superlayer() const { return superlayer_.lock(); }
    void addSublayer(const std::shared_ptr<CALayer>& layer);
    // Index 0 is the bottom; an index past the end appends.
    void insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index);
    void insertSublayerBelow(const std::shared_ptr<CALayer>& layer, const std::shared_ptr<CALayer>& sibling);
    void removeFromSuperlayer();

    // The view this layer backs, when it backs one.
    std::shared_ptr<UIView> delegateView() const { return view_.lock(); }
    void setDelegateView(const std::shared_ptr<UIView>& view) { view_ = view; }

    // Stops the running animations of the view this layer backs (their completions report unfinished).
    void removeAllAnimations();

private:
    CGRect frame_;
    double borderWidth_ = 0;
    std::optional<UIColor> borderColor_;
    double cornerRadius_ = 0;
    bool masksToBounds_ = false;
    std::optional<UIColor> backgroundColor_;
    std::optional<UIColor> shadowColor_;
    float shadowOpacity_ = 0;
    CGSize shadowOffset_ { 0, -3 };
    double shadowRadius_ = 3;
    std::shared_ptr<CALayer> mask_;
    std::vector<std::shared_ptr<CALayer>> sublayers_;
    std::weak_ptr<CALayer> superlayer_;
    std::weak_ptr<UIView> view_;
};

} // namespace platform
