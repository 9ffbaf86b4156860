#pragma once

#include "platform/foundation/NSObject.h"

#include <memory>

namespace platform {

class UIView;

// A linear layout relation "first.attribute = second.attribute * multiplier + constant" (or "= constant"
// without a second item). Layout honours the kinds the platform's screens use: fixed sizes, sizes equal
// to another view's, centres and edges placed relative to the superview or a sibling.
class NSLayoutConstraint : public NSObject {
public:
    enum class Attribute { none, width, height, centerX, centerY, top, bottom, leading, trailing };

    static std::shared_ptr<NSLayoutConstraint> make(const std::shared_ptr<UIView>& first, Attribute attribute,
        const std::shared_ptr<UIView>& second, Attribute secondAttribute, double multiplier, double constant);

    std::shared_ptr<UIView> firstItem() const { return first_.lock(); }
    std::shared_ptr<UIView> secondItem() const { return second_.lock(); }
    Attribute firstAttribute() const { return attribute_; }
    Attribute secondAttribute() const { return secondAttribute_; }
    double multiplier() const { return multiplier_; }
    double constant() const { return constant_; }
    void setConstant(double constant);
    bool isActive() const { return active_; }
    // Activating installs the constraint on the nearest common ancestor of its items.
    void setActive(bool active);

private:
    std::weak_ptr<UIView> first_;
    std::weak_ptr<UIView> second_;
    Attribute attribute_ = Attribute::none;
    Attribute secondAttribute_ = Attribute::none;
    double multiplier_ = 1;
    double constant_ = 0;
    bool active_ = false;
    std::weak_ptr<UIView> installedOn_;
    friend class UIView;
};

// An attribute of a view, from which constraints are made: view.heightAnchor().constraintEqualToConstant(48).
struct NSLayoutAnchor {
    std::shared_ptr<UIView> view;
    NSLayoutConstraint::Attribute attribute;

    std::shared_ptr<NSLayoutConstraint> constraintEqualToConstant(double constant) const;
    std::shared_ptr<NSLayoutConstraint> constraintEqualTo(const NSLayoutAnchor& other, double constant = 0) const;
};

NSLayoutAnchor widthAnchor(const std::shared_ptr<UIView>& view);
NSLayoutAnchor heightAnchor(const std::shared_ptr<UIView>& view);
NSLayoutAnchor centerXAnchor(const std::shared_ptr<UIView>& view);
NSLayoutAnchor centerYAnchor(const std::shared_ptr<UIView>& view);
NSLayoutAnchor topAnchor(const std::shared_ptr<UIView>& view);
NSLayoutAnchor bottomAnchor(const std::shared_ptr<UIView>& view);
NSLayoutAnchor leadingAnchor(const std::shared_ptr<UIView>& view);
NSLayoutAnchor trailingAnchor(const std::shared_ptr<UIView>& view);

} // namespace platform
