#pragma once

#include "platform/ui/UIView.h"

#include <memory>

namespace platform {

class UIViewController;

// The top of a view tree: shows its root controller's view, and above it the views of presented
// controllers and anything added to it directly (overlays). It keeps the keyboard focus and runs layout
// passes on the main run loop when views ask for one.
class UIWindow : public UIView {
public:
    UIWindow();
    explicit UIWindow(CGRect frame);

    std::shared_ptr<UIViewController> rootViewController() const { return root_; }
    // Replaces the root at once: the old root (with what it presents) disappears, the new one appears when
    // the window is visible.
    void setRootViewController(const std::shared_ptr<UIViewController>& controller);
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    bool isVisible() const { return visible_; }

    std::shared_ptr<UIResponder> firstResponder() const { return firstResponder_.lock(); }
    // Gives the focus to `responder`, taking it from the current first responder (false if that refuses).
    bool makeFirstResponder(const std::shared_ptr<UIResponder>& responder);
    void clearFirstResponder(const UIResponder* responder);

    // Asks for one layout pass of the whole window on the next turn of the main run loop.
    void scheduleLayout();
    void layoutSubviews() override;

private:
    friend class UIView;
    void viewLeftWindow(UIView& view);
    void dismissPresentationsOf(const std::shared_ptr<UIViewController>& controller);

    std::shared_ptr<UIViewController> root_;
    std::weak_ptr<UIResponder> firstResponder_;
    bool visible_ = false;
    bool layoutScheduled_ = false;
};

} // namespace platform
