#pragma once

#include "platform/ui/CALayer.h"
#include "platform/ui/CGGeometry.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIResponder.h"

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace platform {

class NSLayoutConstraint;
class UIGestureRecognizer;
class UIViewController;
class UIWindow;

enum class UIViewContentMode { scaleToFill, scaleAspectFit, scaleAspectFill, center, top, bottom, left, right };

// Autoresizing: which of a view's dimensions follow its superview's size.
struct UIViewAutoresizing {
    bool flexibleWidth = false;
    bool flexibleHeight = false;
    static UIViewAutoresizing widthAndHeight() { return { true, true }; }
    bool operator==(const UIViewAutoresizing&) const = default;
};

// A rectangle in the view tree. Views are owned by their superview (subviews hold strong references, the
// superview link is weak) and must be created through std::make_shared.
class UIView : public UIResponder {
public:
    UIView() = default;
    explicit UIView(CGRect frame);
    ~UIView() override;

    // Block animation on the run loop's clock (see UIViewAnimation).
    static void animate(double duration, const std::function<void()>& animations,
        std::function<void(bool finished)> completion = {}, double delay = 0);

    // Geometry. The frame is in the superview's coordinates and includes the transform; the bounds are the
    // view's own coordinates (their origin is the scroll position of scroll views).
    CGRect frame() const;
    void setFrame(CGRect frame);
    CGRect bounds() const { return bounds_; }
    virtual void setBounds(CGRect bounds);
    CGPoint center() const { return center_; }
    void setCenter(CGPoint center);
    const CGAffineTransform& transform() const { return transform_; }
    void setTransform(CGAffineTransform transform);

    // Appearance.
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden);
    const std::optional<UIColor>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<UIColor> color);
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
    UIViewContentMode contentMode() const { return contentMode_; }
    void setContentMode(UIViewContentMode mode) { contentMode_ = mode; }
    const std::shared_ptr<CALayer>& layer();
    // Whether this view and every ancestor is shown (not hidden, alpha above 0.01).
    bool isVisibleInHierarchy() const;

    // Events.
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    void addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }
    // The deepest visible, interactive view under `point` (in this view's coordinates), as a touch finds it.
    virtual std::shared_ptr<UIView> hitTest(CGPoint point);
    virtual bool pointInside(CGPoint point) const;
    CGPoint convertPointToView(CGPoint point, const UIView* view) const;
    CGRect convertRectToView(CGRect rect, const UIView* view) const;
    // Ends editing in this subtree: the first responder inside it resigns.
    bool endEditing(bool force);

    // Tags and hierarchy.
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // This view or the first descendant (depth first, in subview order) with the tag.
    std::shared_ptr<UIView> viewWithTag(int tag);
    std::shared_ptr<UIView> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<UIView>& view);
    void insertSubview(const std::shared_ptr<UIView>& view, std::size_t index);
    void insertSubviewBelow(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling);
    void bringSubviewToFront(const std::shared_ptr<UIView>& view);
    void sendSubviewToBack(const std::shared_ptr<UIView>& view);
    void removeFromSuperview();
    bool isDescendantOf(const UIView* view) const;
    std::shared_ptr<UIWindow> window() const;

    // Layout.
    UIViewAutoresizing autoresizingMask() const { return autoresizing_; }
    void setAutoresizingMask(UIViewAutoresizing mask) { autoresizing_ = mask; }
    void setNeedsLayout();
    void layoutIfNeeded();
    virtual void layoutSubviews();
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesMask_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool value) { translatesMask_ = value; }
    void addConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint);
    void removeConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint);
    const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints() const { return constraints_; }
    // The constant of an active height (or width) constraint of this view, wherever it is installed.
    std::optional<double> fixedHeight() const;
    std::optional<double> fixedWidth() const;
    // The size the view would like; views without content have none (negative values).
    virtual CGSize intrinsicContentSize() const { return { -1, -1 }; }

    // The controller whose root view this is, if any.
    std::shared_ptr<UIViewController> owningViewController() const { return viewController_.lock(); }
    void setOwningViewController(const std::shared_ptr<UIViewController>& controller) { viewController_ = controller; }

    // The outlet name the scene loader bound this view to ("lblTitle"), for the test driver and dumps.
    const std::string& outletName() const { return outletName_; }
    // The object whose outlet this view is (a controller, a cell, a nib's owner).
    std::shared_ptr<NSObject> outletOwner() const { return outletOwner_.lock(); }
    void setOutlet(std::string name, std::weak_ptr<NSObject> owner)
    {
        outletName_ = std::move(name);
        outletOwner_ = std::move(owner);
    }
    // One line about this view for the tree dump; subclasses add their text and state.
    virtual void describe(std::ostream& out) const;
    // The text a person reads on this view (labels, buttons, fields), empty when none.
    virtual std::string visibleText() const { return ""; }

    // Hooks.
    // Runs once the scene loader has built this view and connected its file's outlets and actions.
    // What a person's dismiss gesture (Escape in the window) does to this view: true when it closed what the
    // view shows, as its cancel button would.
    virtual bool accessibilityPerformEscape() { return false; }

    virtual void awakeFromNib() { }
    virtual void didMoveToSuperview() { }
    virtual void didMoveToWindow() { }

protected:
    void setNeedsLayoutWithoutScheduling() { needsLayout_ = true; }

private:
    friend class UIWindow;
    friend class NSLayoutConstraint;
    void applyAutoresizing(CGSize oldSize, CGSize newSize);
    void applyConstraintsToSubviews();
    void notifyMovedToWindow(const std::shared_ptr<UIWindow>& oldWindow);
    void attachLayer(const std::shared_ptr<UIView>& view, std::ptrdiff_t subviewIndex);
    void sizeChanged(CGSize oldSize);
    void propertyAnimated();

    CGRect bounds_;
    CGPoint center_;
    CGAffineTransform transform_;
    double alpha_ = 1;
    bool hidden_ = false;
    std::optional<UIColor> backgroundColor_;
    UIViewContentMode contentMode_ = UIViewContentMode::scaleToFill;
    std::shared_ptr<CALayer> layer_ = std::make_shared<CALayer>();
    bool layerLinked_ = false;
    bool userInteractionEnabled_ = true;
    int tag_ = 0;
    std::weak_ptr<UIView> superview_;
    std::vector<std::shared_ptr<UIView>> subviews_;
    std::vector<std::shared_ptr<UIGestureRecognizer>> gestureRecognizers_;
    std::vector<std::shared_ptr<NSLayoutConstraint>> constraints_;
    UIViewAutoresizing autoresizing_;
    bool translatesMask_ = true;
    bool needsLayout_ = true;
    std::weak_ptr<UIViewController> viewController_;
    std::string outletName_;
    std::weak_ptr<NSObject> outletOwner_;
};

} // namespace platform
