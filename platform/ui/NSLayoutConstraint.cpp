/*
 * Builds layout constraints from anchors and installs them on a host view or removes them from it.
 * make keeps only weak references to both views, so a constraint never keeps its views alive.
 * setActive picks the host, which is the nearest view holding both items, and hands the constraint
 * to it. setConstant asks the view it is installed on, if any, to lay out again.
 */
#include "platform/ui/NSLayoutConstraint.h"

#include "platform/ui/UIView.h"

namespace platform {

std::shared_ptr<NSLayoutConstraint> NSLayoutConstraint::make(const std::shared_ptr<UIView>& first, Attribute attribute,
    const std::shared_ptr<UIView>& second, Attribute secondAttribute, double multiplier, double constant)
{
    auto c = std::make_shared<NSLayoutConstraint>();
    c->first_ = first;
    c->second_ = second;
    c->attribute_ = attribute;
    // Without a second view the second attribute is forced to none, so a fixed-size constraint
    // never carries a stray attribute.
    c->secondAttribute_ = second ? secondAttribute : Attribute::none;
    c->multiplier_ = multiplier;
    c->constant_ = constant;
    return c;
}

void NSLayoutConstraint::setConstant(double constant)
{
    constant_ = constant;
    if (auto host = installedOn_.lock())
        host->setNeedsLayout();
}

void NSLayoutConstraint::setActive(bool active)
{
    if (active == active_)
        return;
    // The host stores and removes this shared pointer, so the constraint must already be held by a
    // shared_ptr, as make returns it.
    auto self = sharedAs<NSLayoutConstraint>();
    if (!active) {
        if (auto host = installedOn_.lock())
            host->removeConstraint(self);
        active_ = false;
        return;
    }
    auto first = first_.lock();
    // If the first view is gone, activation does nothing.
    if (!first)
        return;
    // The nearest common ancestor of both items (or the first item itself for a fixed size).
    std::shared_ptr<UIView> host = first;
    if (auto second = second_.lock()) {
        host = first;
        // Climbs from the first view until it reaches the second view or one of its ancestors. For
        // example, with siblings A and B under S, the loop starts at A, moves to S, and stops
        // there because B descends from S.
        while (host && second != host && !second->isDescendantOf(host.get()))
            host = host->superview();
        // When the two views share no ancestor, the constraint falls back to the first view.
        if (!host)
            host = first;
    }
    host->addConstraint(self);
}

std::shared_ptr<NSLayoutConstraint> NSLayoutAnchor::constraintEqualToConstant(double constant) const
{
    return NSLayoutConstraint::make(view, attribute, nullptr, NSLayoutConstraint::Attribute::none, 1, constant);
}

std::shared_ptr<NSLayoutConstraint> NSLayoutAnchor::constraintEqualTo(
    const NSLayoutAnchor& other, double constant) const
{
    return NSLayoutConstraint::make(view, attribute, other.view, other.attribute, 1, constant);
}

using A = NSLayoutConstraint::Attribute;
NSLayoutAnchor widthAnchor(const std::shared_ptr<UIView>& v) { return { v, A::width }; }
NSLayoutAnchor heightAnchor(const std::shared_ptr<UIView>& v) { return { v, A::height }; }
NSLayoutAnchor centerXAnchor(const std::shared_ptr<UIView>& v) { return { v, A::centerX }; }
NSLayoutAnchor centerYAnchor(const std::shared_ptr<UIView>& v) { return { v, A::centerY }; }
NSLayoutAnchor topAnchor(const std::shared_ptr<UIView>& v) { return { v, A::top }; }
NSLayoutAnchor bottomAnchor(const std::shared_ptr<UIView>& v) { return { v, A::bottom }; }
NSLayoutAnchor leadingAnchor(const std::shared_ptr<UIView>& v) { return { v, A::leading }; }
NSLayoutAnchor trailingAnchor(const std::shared_ptr<UIView>& v) { return { v, A::trailing }; }

} // namespace platform
